// Shutting Windows down after a free-space wipe. Tests put a recorder in place: the real call
// would end the session the tests run in.
#pragma once

namespace Velmorak::Shredder {

using ShutdownFunction = int (*)();

// Enables the shutdown privilege and asks Windows to shut down: 0 on success, the privilege's
// code when it could not be enabled (20 without ADVAPI32, 21 when a function is missing, 1), 1
// when Windows refused.
[[nodiscard]] int ShutdownWindows();
// Null restores the real one; answers the one replaced.
ShutdownFunction SetShutdownFunction(ShutdownFunction function);

} // namespace Velmorak::Shredder
