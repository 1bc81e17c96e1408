// The stub's view of the system: the Windows version, its folders, the current folder, drives,
// short paths, libraries loaded from their own folder, and what the shell opens.
#pragma once
#include <windows.h>
#include "sfx/common/SfxString.h"

namespace Velmorak {
namespace Sfx {

// The family in the high word (0x10000 Windows 9x, 0x20000 the NT line), the release below:
// 0x10032 95, 0x10033 95 OSR2, 0x10050 98, 0x10051 98 SE, 0x1005A ME, 0x20003 NT 3, 0x20004
// NT 4, 0x20005 2000, 0x2003C XP Home, 0x2003D XP Professional; 0 for any other system.
unsigned long WindowsVersionOf(const OSVERSIONINFOEXA& info);
unsigned long GetWindowsVersion();
bool IsWindows9x();
bool IsWindowsNT4();

CSfxString GetSystemDir();
// The stub's own executable: its path, its folder (final '/'), its file name.
CSfxString GetModulePath();
CSfxString GetModuleFolder();
CSfxString GetModuleName();

// The current directory as a folder path ("" when Windows gives none).
CSfxString GetCurrentDir();
// 221 for a folder that does not exist, 1 when Windows refuses it.
[[nodiscard]] int SetCurrentDir(const char* folder);

// The short (8.3) form of an existing path, or the path unchanged when Windows gives none.
CSfxString GetShortPath(const char* path);

// For a drive ("C:"): any drive with a root; a CD-ROM drive; a removable drive.
bool IsDriveReal(const char* drive);
bool IsDriveCDROM(const char* drive);
bool IsDriveRemovable(const char* drive);

// A library loaded with its own folder as the current directory, so that the libraries it
// needs are found beside it; the directory is restored afterwards. Freed when it goes.
class CSfxLibrary {
public:
    CSfxLibrary() {}
    ~CSfxLibrary() { Free(); }
    CSfxLibrary(const CSfxLibrary&) = delete;
    CSfxLibrary& operator=(const CSfxLibrary&) = delete;

    // 22 when this holder has a library already, 201 when the file is missing, 20 when Windows
    // cannot load it.
    [[nodiscard]] int LoadLibraryFrom(const char* path);
    HMODULE Get() const { return m_module; }
    void Free();

private:
    HMODULE m_module = nullptr;
};

// What OpenUrl hands to the shell: the text, with "http://" before it when it has no ':'; a text
// with a scheme only when it is http, https or mailto (any case), else 30 and an empty url: the
// shell's "open" would start the programs and documents that other texts name ("C:\x.exe",
// "file:").
[[nodiscard]] int MakeUrl(const char* text, CSfxString& url);
// Opens the address with the shell's verb "open": 30 for an empty or refused text (nothing is
// started), 1 when the shell refuses it.
[[nodiscard]] int OpenUrl(const char* text);
// Starts the Explorer of the Windows folder on the folder, without waiting: 221 when the folder
// does not exist.
[[nodiscard]] int OpenFolderInExplorer(const char* folder);

} // namespace Sfx
} // namespace Velmorak
