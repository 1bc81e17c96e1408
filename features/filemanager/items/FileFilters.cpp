// The file manager's filter lists, texts from the string table.
#include "features/filemanager/items/FileFilters.h"
#include "core/text/FormatChecked.h"
#include "product/ui/LocalizedText.h"

namespace Velmorak {
namespace FileManager {

TStrW GetEncryptedFilesPattern() { return L"*.zub"; }
TStrW GetPictureFilesPattern() { return L"*.bmp;*.jpg;*.jpeg"; }
TStrW GetSoundFilesPattern() { return L"*.wav"; }
TStrW GetMediaFilesPattern() { return GetPictureFilesPattern() + L";" + GetSoundFilesPattern(); }
TStrW GetFileManagerFilesPattern() { return GetEncryptedFilesPattern() + L";" + GetMediaFilesPattern(); }

void AddFileFilter(TArray<TStrW>& list, const wchar_t* text, const wchar_t* pattern, uint32_t identifier,
                   bool showPattern)
{
    list.Add(showPattern ? FormatChecked(L"%s (%s)", {text, pattern}) : TStrW(text));
    list.Add(TStrW(pattern));
    list.Add(FormatChecked(L"%u", {identifier}));
}

void AddFileFilters(TArray<TStrW>& list, uint8_t mask, bool showPattern)
{
    if (mask == 0)
        mask = 0xFF;
    struct CFilter {
        uint8_t bit;
        const wchar_t* textId;
        TStrW (*pattern)();
    };
    static const CFilter kFilters[] = {
        {0x20, L"IDS_FILEFILTERNAME_FILEMANAGER_FILES", GetFileManagerFilesPattern},
        {0x02, L"IDS_FILEFILTERNAME_VELMORAK_ENCRYPTED_FILES", GetEncryptedFilesPattern},
        {0x04, L"IDS_FILEFILTERNAME_MEDIA_FILES", GetMediaFilesPattern},
        {0x08, L"IDS_FILEFILTERNAME_PICTURE_FILES", GetPictureFilesPattern},
        {0x10, L"IDS_FILEFILTERNAME_SOUND_FILES", GetSoundFilesPattern},
        {0x01, L"IDS_FILEFILTERNAME_ALL_FILES", [] { return TStrW(L"*.*"); }},
    };
    for (const CFilter& filter : kFilters)
        if (mask & filter.bit)
            AddFileFilter(list, LoadStringFormated(filter.textId), filter.pattern(), filter.bit, showPattern);
}

} // namespace FileManager
} // namespace Velmorak
