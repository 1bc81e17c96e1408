// CShellSelection and CMenuItem: what Explorer selected, as the shell extension hands it to the
// features, and the context-menu commands the features offer for it.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

class CShellSelection {
public:
    TArray<TStrW> m_files;       // full paths as Explorer gives them ('\' form)
    TArray<TStrW> m_folders;     // folders that are not drive roots
    TArray<TStrW> m_driveRoots;  // "C:\"
    TArray<TStrW> m_drives;      // every drive of the items once, "C:"
    int m_count = 0;             // all selected items
};

class CMenuItem {
public:
    int m_command = 0;
    TStrW m_text;
    bool m_forFiles = false;
    bool m_forFolders = false;
    bool m_forDriveRoots = false;
    bool m_singleOnly = false;
    bool m_askFeature = false;
    // Shown beside the text in both states; the feature owns it.
    HBITMAP m_bitmap = nullptr;
    HBITMAP m_checkedBitmap = nullptr;
};

using CMenuItemArray = TArray<CMenuItem>;

} // namespace Velmorak
