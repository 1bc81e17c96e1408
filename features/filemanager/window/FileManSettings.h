// CFileManSettings: the values the file manager window keeps under its feature key: the window
// rectangle ("Pos"), the simple mode switch, the folder list's view ("Cols", "FolderSettings"),
// the last folder chosen in a folder or file dialog ("MRUDir0") and what the carrier search
// skips ("CarrierSearchExclude").
#pragma once
#include "core/base/Wipe.h"
#include "core/text/Str.h"
#include "features/filemanager/views/ViewSettings.h"
#include <windows.h>

namespace Velmorak {
namespace FileManager {

class CFileManSettings {
public:
    // root and keyPath ('/' or '\' form) name the feature key, e.g. the product's configuration
    // path followed by "FileManager".
    CFileManSettings(HKEY root, const wchar_t* keyPath) : m_root(root), m_key(keyPath ? keyPath : L"") {}

    // False (rectangle empty) when "Pos" is missing or holds no usable rectangle.
    bool ReadPosition(RECT& rect) const;
    void WritePosition(const RECT& rect) const;
    bool ReadSimpleMode() const;
    TStrW ReadColumnWidths() const;
    // The name patterns the carrier search skips, ';'-separated; empty when none are set.
    TStrW ReadCarrierSearchExclude() const;
    void WriteColumnWidths(const wchar_t* text) const;
    CFolderSettings ReadFolderSettings() const;
    void WriteFolderSettings(const CFolderSettings& settings) const;

    // The stored folder when it still exists, else the user's documents folder (or empty). index
    // is ignored: there is one recent folder whatever the caller asks for.
    TStrW ReadRecentFolder(int index = 0) const;
    // Stores the folder of path (path itself when it is a folder); nothing for what does not
    // exist. The value is sealed for the current user (DPAPI).
    void WriteRecentFolder(const wchar_t* path, int index = 0) const;

private:
    HKEY m_root;
    TStrW m_key;
};

// The centred default rectangle: 75 % x 60 % of a screen of cx x cy pixels.
RECT DefaultWindowRect(int cx, int cy);
// The numbers of a "Pos" text; false when it does not give a non-empty rectangle.
bool ParsePositionText(const wchar_t* text, RECT& rect);

namespace Detail {
// The recent folder's value as earlier versions wrote it (Blowfish CBC under a key made from
// the value name, 512 bytes); read still, never written. Exposed for the tests.
void SealLegacyRecentFolder(const wchar_t* text, CWipedBuffer<unsigned char>& value);
TStrW OpenLegacyRecentFolder(const unsigned char* bytes, size_t count);
} // namespace Detail

} // namespace FileManager
} // namespace Velmorak
