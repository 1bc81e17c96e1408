// The diagnostics report: a banner, the introduction, twelve sections about the computer, the
// user, the running program and the product, and a summary, sent line by line to a report sink.
// Sink codes: DIAG_STATUS a status text, DIAG_LINE a report line (a text holding CR LF counts as
// several lines), DIAG_POLL asks whether to go on (0: go on; anything else, the dialog answers
// RESULT_USER_CANCELED, stops the run at that poll).
#pragma once
#include "core/text/Str.h"
#include "crypto/base/Progress.h"
#include <windows.h>

namespace Velmorak {

class CProduct;

enum : int {
    DIAG_POLL = 0,
    DIAG_STATUS = 1,
    DIAG_LINE = 2,
};

// 0 when the report is complete, RESULT_USER_CANCELED when the sink stopped it. The window is
// the dialog's (for its dialog-unit ratios); the product is kept process-wide for the [Client]
// section and stays there after the run. A null sink hears nothing and stops nothing.
[[nodiscard]] int RunDiagnostics(ICBFX* sink, HWND window, CProduct* product);

// true without a sink or when the sink answers a poll with 0.
bool ReportContinue(ICBFX* sink);

// The sections; each returns its error count (all 0), a stop answer ends a section at once.
[[nodiscard]] int WriteReportInformationSection(ICBFX* sink);
[[nodiscard]] int WriteProcessesSection(ICBFX* sink);
[[nodiscard]] int WriteWindowsSection(ICBFX* sink);
[[nodiscard]] int WriteUserSection(ICBFX* sink);
[[nodiscard]] int WriteVisualAspectsSection(ICBFX* sink, HWND window);
[[nodiscard]] int WriteClientSection(ICBFX* sink);
// folder: '/' form with a final '/'.
[[nodiscard]] int WriteDirectorySection(const wchar_t* folder, bool recursive, ICBFX* sink);
[[nodiscard]] int WriteDrivesSection(ICBFX* sink);
// device: a drive name, "C:".
[[nodiscard]] int WriteDriveSection(const wchar_t* device, ICBFX* sink);
[[nodiscard]] int WriteRegistrySection(ICBFX* sink);
[[nodiscard]] int WriteExplorerSection(ICBFX* sink);
[[nodiscard]] int WriteWindowHandlesSection(ICBFX* sink);

// Appends the key, its values and, depth first, its subkeys in the form of a registry export
// file ("\n" line ends). With redact set, the data of binary values and of values whose names
// hold "Password", "Key", "Hash" or "PIN" (in any case) is written as "<redacted>" after its
// type's mark. 0; 1 when the key cannot be opened (nothing is appended).
[[nodiscard]] int DumpRegistryKey(HKEY root, const wchar_t* path, TStrW& text, bool redact = false);

// The dialog-unit ratios of a window in percent of the standard font's (100 for 8-point
// MS Sans Serif): horizontal and vertical.
[[nodiscard]] int GetDialogPixelRatioX(HWND window);
[[nodiscard]] int GetDialogPixelRatioY(HWND window);

} // namespace Velmorak
