// Services of the service control manager: a driver service made and started, and a service
// stopped and deleted.
#pragma once

namespace Velmorak {
namespace LiveEncryptionEngine {

// Creates the service (one that exists counts as created) and starts it. 0 when the service
// exists now, whether it runs or starts with the next boot (a start that fails is left to the
// boot); RESULT_FILE_NOTFOUND when the image file is missing; RESULT_SERVICE_MANAGER,
// RESULT_SERVICE_CREATE or RESULT_SERVICE_OPEN when there is no service to start.
// imagePath: '\' form.
[[nodiscard]] int CreateAndStartService(const wchar_t* name, const wchar_t* displayName, const wchar_t* imagePath,
                                        unsigned long type, unsigned long startType);
// Waits while the service is pending (three tries a second apart), stops it, waits again and
// deletes it. 0 also when there is no such service; RESULT_ACCESSDENIED when the manager or the
// service cannot be opened; RESULT_ERROR when the deletion fails.
[[nodiscard]] int DeleteNamedService(const wchar_t* name);

} // namespace LiveEncryptionEngine
} // namespace Velmorak
