// New safe containers: the engine creates the encrypted file while its progress goes to the
// caller's sink; on the systems that need it the new drive then gets its file system from
// format.com (FormatBatch.h).
#pragma once
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

class CPassword;
class ICBFX;

namespace LiveEncryptionEngine {

class CEngineSystem;
class ILiveEncryptionEngine;

// path: the container file, '/' form. 0; RESULT_DEVICE_SIZE (outside 2 MiB ... the drive's
// limit) and RESULT_DEVICE_FREESPACE before anything touches the disk; RESULT_PASSWORD_INVALID
// for a password without an exact ANSI form; RESULT_USER_CANCELED; RESULT_ERROR when the engine
// failed or the formatted drive turned out unusable (the container is deleted once the engine let
// go of it); the code of the refused unmount (RESULT_DEVICE_INUSE when a window or a program
// holds the drive) when the formatted container could not be unmounted from its temporary letter,
// where it stays mounted; or the code of creating the container's folder. A folder made here goes
// again when no container came of it.
[[nodiscard]] int FormatContainer(ILiveEncryptionEngine& engine, CEngineSystem& system, TStrW path,
                                  const CPassword& password, uint32_t sizeMiB, ICBFX* sink);

// The engine's progress callback: kind 1 hands a value to keep in *store; any other kind is a
// percentage for the sink. 1 asks the engine to stop (the sink answered RESULT_USER_CANCELED).
int __stdcall EngineProgressCallback(int value, int kind, void* sink, int* store);

} // namespace LiveEncryptionEngine
} // namespace Velmorak
