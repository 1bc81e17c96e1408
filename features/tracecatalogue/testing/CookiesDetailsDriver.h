// Test helper: drives the cookies details dialog while it runs modally.
#pragma once
#include "features/tracecatalogue/browsers/DlgITDDetailsCookies.h"
#include "features/tracecatalogue/testing/DialogDriver.h"

namespace Velmorak {

using CCookiesDetailsDriver = TDialogDriver<CDlgITDDetailsCookies>;

} // namespace Velmorak
