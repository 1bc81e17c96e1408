// Test helper: acts on the temp-files details dialog from a timer of the test's thread while the
// dialog runs modally, then closes it with the given command (IDOK or IDCANCEL).
#pragma once
#include "features/tracecatalogue/testing/DialogDriver.h"
#include "features/tracecatalogue/windows/DlgITDDetailsTempFiles.h"

namespace Velmorak {

using CTempFilesDetailsDriver = TDialogDriver<CDlgITDDetailsTempFiles>;

} // namespace Velmorak
