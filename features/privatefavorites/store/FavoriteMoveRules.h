// CFavoriteMoveRules: what a move between the store and the favourites folder may do to names and
// files, without a window: names made safe for the file system and compared as it compares them,
// a store item's rename checked against its siblings, and a favourite's file written, read back
// and put in place before the favourite may leave the store.
#pragma once
#include "core/text/Str.h"
#include <windows.h>
#include <vector>

namespace Velmorak {
namespace PrivateFavorites {

// The path without its final '\\' or '/' separators.
TStrW WithoutTrailingSeparators(const TStrW& path);
// The path with '\\' separators only.
TStrW WithBackslashes(const TStrW& path);

// What writes one key of an initialisation file: WritePrivateProfileStringW, or a test's failing writer.
using ShortcutWriter = BOOL(WINAPI*)(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);

class CFavoriteMoveRules {
public:
    explicit CFavoriteMoveRules(ShortcutWriter writer = nullptr);

    // Every ':' removed, each of / \\ ? * < > | and '"' turned into '-'.
    static TStrW SanitizeName(const wchar_t* text);
    // A name the file system keeps as it is: SanitizeName, control characters turned into '-',
    // trailing dots and spaces dropped ("." and ".." name no folder of their own), an empty
    // name "_", and a device name (CON, NUL, COM1...) with a leading '_'.
    static TStrW FileSafeName(const wchar_t* label);
    // Whether two labels end up as one file name: after FileSafeName, without regard to case.
    static bool SameFileName(const wchar_t* first, const wchar_t* second);
    // The path a store item takes below folder when it is exported (before any numbering).
    static TStrW ExportedPath(const wchar_t* folder, const wchar_t* label, bool favorite);

    // A store item's new label among its siblings' labels (of its kind): 0; RESULT_PARAMETER_INVALID
    // for an empty label or a '/' in a folder's (the store joins folder labels with '/');
    // RESULT_ITEM_EXISTS for a sibling's label in any case (both would load as one item).
    [[nodiscard]] static int CheckStoreRename(bool folder, const wchar_t* label, const std::vector<TStrW>& siblings);

    // The folder a store folder is exported to below folder: an existing folder of its name
    // takes the contents, a file of that name makes "name (2)" and so on. 0 and the path, or
    // RESULT_FILE_WRITE_ERROR.
    [[nodiscard]] int MakeExportFolder(const wchar_t* folder, const wchar_t* label, TStrW& path) const;
    // A favourite's ".url" file below folder: written under a temporary name, read back, and
    // moved to its safe name; with replace over a file of that name (the user agreed), else to
    // "name (2)" and so on. 0 and the path once the file holds the address; otherwise
    // RESULT_FILE_WRITE_ERROR and nothing is left behind: the favourite must stay in the store.
    [[nodiscard]] int ExportFavorite(const wchar_t* folder, const wchar_t* label, const wchar_t* url, bool replace,
                                     TStrW& path) const;

private:
    // The file written under a temporary name in folder and read back; empty when either failed.
    TStrW WriteCheckedShortcut(const TStrW& folder, const TStrW& url) const;

    ShortcutWriter m_writer;
};

} // namespace PrivateFavorites
} // namespace Velmorak
