// The names shared with the form-fill agent and the window-hook library.
#include "formfill/protocol/FormFillNames.h"
#include "formfill/protocol/PwHookLib.h"

namespace Velmorak {

const wchar_t PWFILLAGENT_FILE[] = L"PwFillAgent.exe";
const wchar_t PWFILLAGENT_STATION[] = L"PasswordManagerAutoFill-E3544660-6B08-4401-914E-B33CBE48081E";
const wchar_t PWFILLAGENT_CALL_GET[] = L"PasswordManager.GetHookURLData";
const wchar_t PWFILLAGENT_CALL_SET[] = L"PasswordManager.SetHookURLData";
const wchar_t PWFILLAGENT_MAPPING[] = L"9E948246-4F29-4097-8248-38385F78F174";
const wchar_t PWHOOKLIB_FILE[] = L"PwHookLib.dll";
const wchar_t PWHOOKLIB_STATION[] = L"PwHookLib-F7FA8437-8D67-4F5D-8B3F-50B4F4A756A8";
const wchar_t PWHOOKLIB_CALL_GET[] = L"Velmorak.PasswordManager.Hook.Get";
const wchar_t PWHOOKLIB_CALL_SET[] = L"Velmorak.PasswordManager.Hook.Set";

} // namespace Velmorak
