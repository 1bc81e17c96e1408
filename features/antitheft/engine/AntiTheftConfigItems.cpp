// The registry names of the anti-theft feature's setting.
#include "features/antitheft/engine/AntiTheftConfigItems.h"

namespace Velmorak {

const wchar_t ANTITHEFT_CONFIGKEY[] = L"AntiTheft";
const wchar_t ANTITHEFT_ENABLESERVICE[] = L"EnableService";

} // namespace Velmorak
