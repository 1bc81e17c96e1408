// The names the form-fill agent PwFillAgent and the program share: its file, the station it
// calls, the calls, and the mapping in which it says that it runs.
//
//   "PasswordManager.GetHookURLData"(URL, name-field id buffer, user-name buffer,
//       password-field id buffer, password buffer), the buffers 2050 bytes (1025 characters);
//   "PasswordManager.SetHookURLData"(URL, location, title, name-field id, user name,
//       password-field id, password), all input texts.
// Every argument is named "unsigned short*".
#pragma once
#include <cstdint>

namespace Velmorak {

extern const wchar_t PWFILLAGENT_FILE[];        // "PwFillAgent.exe"
extern const wchar_t PWFILLAGENT_STATION[];     // "PasswordManagerAutoFill-E3544660-6B08-4401-914E-B33CBE48081E"
extern const wchar_t PWFILLAGENT_CALL_GET[];    // "PasswordManager.GetHookURLData"
extern const wchar_t PWFILLAGENT_CALL_SET[];    // "PasswordManager.SetHookURLData"
extern const wchar_t PWFILLAGENT_MAPPING[];     // "9E948246-4F29-4097-8248-38385F78F174", 4 bytes
constexpr uint32_t PWFILLAGENT_TEXT_BYTES = 2050;

} // namespace Velmorak
