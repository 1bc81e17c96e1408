// The product's help: one compiled HTML help file per product, language and channel beside the
// program, opened at a topic in the Windows help viewer.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

// "<folder><product id><language>_<channel id>.chm"; the folder ends with its separator.
TStrW MakeHelpFilePath(const wchar_t* folder, const wchar_t* productId, const wchar_t* language,
                       const wchar_t* channelId);

// The viewer's command line: the file (with '\') in quotes, so that a path with spaces stays one
// argument, then "::/" and the sub-file name (when there is one and a topic), then "::/", the
// topic and ".htm" (when there is a topic).
TStrW MakeHelpViewerArguments(const wchar_t* path, const wchar_t* subFile, const wchar_t* topic);

// The folder the help files are installed in (the program's) and the help viewer, "hh.exe" of
// the Windows folder, named by its full path: a bare name would be looked for in the current
// folder first, where anybody may have put a program of that name.
TStrW GetHelpFolder();
TStrW GetHelpViewerPath();
// Tests put both somewhere of their own; null or empty texts bring back the real ones.
void SetHelpFoldersForTests(const wchar_t* helpFolder, const wchar_t* windowsFolder);

// Starts the help viewer on the file at the topic; RESULT_EXECUTE_FAILED when it cannot be
// started.
[[nodiscard]] int ShowHtmlHelp(HWND owner, const wchar_t* path, const wchar_t* subFile, const wchar_t* topic);

} // namespace Velmorak
