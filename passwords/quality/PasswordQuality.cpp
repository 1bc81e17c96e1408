// The quality scale of password strengths.
#include "passwords/quality/PasswordQuality.h"
#include "core/text/FormatChecked.h"
#include "passwords/policy/PasswordPolicy.h"

namespace Velmorak {

int PasswordQualityLevel(unsigned bits)
{
    return QualityPercentOfBits(bits) / 20;
}

TStrW PasswordQualityTextKey(int level)
{
    return FormatChecked(L"IDS_DLG_PW_QUALITY_INFO_%i", {level});
}

} // namespace Velmorak
