// The quality scale of password strengths: levels 0 to 5 and their text keys.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// QualityPercentOfBits (PasswordPolicy.h) / 20: 0 below 10 bits ... 5 from 128 bits.
[[nodiscard]] int PasswordQualityLevel(unsigned bits);
// "IDS_DLG_PW_QUALITY_INFO_<level>", the string-table key of the level's text.
TStrW PasswordQualityTextKey(int level);

} // namespace Velmorak
