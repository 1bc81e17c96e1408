// Item kinds from names, and the carrier checks over the probe of the encrypted-file code.
#include "features/filemanager/items/FileManItem.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "crypto/carriers/CarrierType.h"
#include <cwchar>

namespace Velmorak {
namespace FileManager {

namespace Stego = Encryption::Steganography;

namespace {

const wchar_t kBadNameChars[] = L"\\/:*?<>|";

bool IsValidName(const TStrW& name)
{
    return !name.IsEmpty() && !wcspbrk(name, kBadNameChars);
}

TStrW LastComponent(const TStrW& path)
{
    TStrW trimmed = path;
    if (!trimmed.IsEmpty() && trimmed[trimmed.GetLength() - 1] == L'/')
        trimmed = trimmed.Left(trimmed.GetLength() - 1);
    const int slash = trimmed.ReverseFind(L'/');
    return slash < 0 ? trimmed : trimmed.Mid(slash + 1);
}

} // namespace

CFileManItem CFileManItem::Of(const wchar_t* path)
{
    CFileManItem item;
    item.SetPath(path);
    return item;
}

void CFileManItem::SetPath(const wchar_t* newPath)
{
    path = newPath ? newPath : L"";
    kind = ITEM_NONE;
    if (IsFolder()) {
        name = LastComponent(path);
        kind = ITEM_FOLDER;
        return;
    }
    if (!IsValidFilePath())
        return;
    name = LastComponent(path);
    const int dot = path.ReverseFind(L'.');
    const TStrW extension = dot < 0 ? TStrW() : path.Mid(dot + 1).ToLower();
    struct CKindOf {
        const wchar_t* extension;
        int32_t kind;
    };
    static const CKindOf kKinds[] = {
        {L"zub", ITEM_ENCRYPTED_FILE}, {L"bmp", ITEM_PICTURE_CARRIER}, {L"jpg", ITEM_PICTURE_CARRIER},
        {L"jpeg", ITEM_PICTURE_CARRIER}, {L"wav", ITEM_SOUND_CARRIER}, {L"lnk", ITEM_SHORTCUT},
    };
    kind = ITEM_OTHER_FILE;
    for (const CKindOf& row : kKinds)
        if (extension.Compare(row.extension) == 0) {
            kind = row.kind;
            break;
        }
}

void CFileManItem::SetPaths(const TArray<TStrW>& list)
{
    paths = list;
    if (list.GetCount() == 0) {
        path.Empty();
        name.Empty();
        kind = ITEM_NONE;
    } else if (list.GetCount() == 1) {
        SetPath(list[0]);
    } else {
        path = list[0];
        name = LastComponent(path);
        kind = ITEM_SEVERAL;
    }
}

TStrW CFileManItem::GetPath(bool backslashes) const
{
    TStrW copy = path;
    return backslashes ? copy.Replace(L'/', L'\\') : copy;
}

bool CFileManItem::IsFolder() const
{
    return IsFolderPath(path);
}

bool CFileManItem::IsValidFilePath() const
{
    if (path.IsEmpty() || path.Find(L"::") >= 0)
        return false;
    const int slash = path.ReverseFind(L'/');
    const TStrW fileName = slash < 0 ? path : path.Mid(slash + 1);
    if (slash >= 0 && !IsFolderPath(path.Left(slash + 1)))
        return false;
    return IsValidName(fileName);
}

bool CFileManItem::HasValidName() const
{
    return IsValidName(name);
}

bool CFileManItem::Exists() const
{
    return IsFile(path);
}

bool CFileManItem::IsPlainItem() const
{
    if (kind == ITEM_ENCRYPTED_FILE || kind == ITEM_PICTURE_CARRIER || kind == ITEM_SOUND_CARRIER ||
        kind == ITEM_SHORTCUT)
        return false;
    return IsValidFilePath() || IsFolder() || kind == ITEM_OTHER_FILE;
}

bool CFileManItem::CanEncrypt() const
{
    return IsPlainItem() || kind == ITEM_SEVERAL || IsCarrier();
}

bool CFileManItem::CanHide() const
{
    return kind == ITEM_FOLDER || CanEncrypt();
}

int CFileManItem::ValidateEncryptedTarget(bool mustExist) const
{
    if (!IsValidFilePath())
        return RESULT_FILESYS_PATH_INVALID;
    if (!HasValidName() || kind != ITEM_ENCRYPTED_FILE)
        return RESULT_FILESYS_FILENAME_INVALID;
    if (mustExist && !Exists())
        return RESULT_FILE_NOTFOUND;
    return RESULT_SUCCESS;
}

bool FitsInCarrier(uint64_t dataSize, uint32_t capacity)
{
    return dataSize < uint64_t(capacity / 2) + 1000;
}

void CFileManCarrierItem::ResetData()
{
    dataSize = 0;
    if (carrierSource.IsEmpty())
        carrierSource = path;
}

bool CFileManCarrierItem::FitsInCarrier() const
{
    return FileManager::FitsInCarrier(dataSize, Stego::GetCarrierCapacity(carrierSource));
}

bool CFileManCarrierItem::IsUsableCarrier() const
{
    switch (Stego::DetectCarrierType(carrierSource)) {
    case Stego::CARRIER_BMP8:
    case Stego::CARRIER_BMP24:
    case Stego::CARRIER_WAV8:
    case Stego::CARRIER_WAV16:
    case Stego::CARRIER_JPEG:
        return true;
    default:
        return false;
    }
}

int CFileManCarrierItem::ValidateHidingTarget() const
{
    if (!IsValidFilePath())
        return RESULT_FILESYS_PATH_INVALID;
    if (!HasValidName())
        return RESULT_FILESYS_FILENAME_INVALID;
    if (!Exists())
        return RESULT_FILE_NOTFOUND;
    if (!IsUsableCarrier())
        return RESULT_CARRIER_FORMAT_NOT_SUPPORTED;
    return FitsInCarrier() ? RESULT_SUCCESS : RESULT_CARRIER_CAPACITY_LOW;
}

} // namespace FileManager
} // namespace Velmorak
