// The value names of a safe's key.
#include "features/safe/drive/SecureDriveConfig.h"

namespace Velmorak {
namespace Safe {

const wchar_t kSafeValueID[] = L"ID";
const wchar_t kSafeValueDevice[] = L"Device";
const wchar_t kSafeValueFile[] = L"File";
const wchar_t kSafeValueDisplayOnOpen[] = L"DisplayOnOpen";
const wchar_t kSafeValueExecuteOnOpen[] = L"ExecuteOnOpen";
const wchar_t kSafeValueFirstOpen[] = L"FirstOpen";
const wchar_t kSafeValueColor[] = L"Color";
const wchar_t kSafeValueUseCustomColor[] = L"UseCustomColor";
const wchar_t kSafeKeyToken[] = L"Token";
const wchar_t kSafeValueOpenOnTokenPlugin[] = L"OpenOnTokenPlugin";
const wchar_t kSafeValueCloseOnTokenPlugout[] = L"CloseOnTokenPlugout";

} // namespace Safe
} // namespace Velmorak
