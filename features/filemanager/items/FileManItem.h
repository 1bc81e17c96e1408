// A path or an Explorer selection as the file manager sees it: its kind, and, for a carrier,
// whether the data to hide can go into it.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {
namespace FileManager {

enum : int32_t {
    ITEM_FOLDER = 0,
    ITEM_SEVERAL = 1,
    ITEM_PICTURE_CARRIER = 2,
    ITEM_SHORTCUT = 3,
    ITEM_ENCRYPTED_FILE = 4,
    ITEM_SOUND_CARRIER = 5,
    ITEM_OTHER_FILE = 6,
    ITEM_NONE = 7,
};

// The kind follows from the name alone, so building a menu for a selection reads no file.
class CFileManItem {
public:
    // The item of one path.
    static CFileManItem Of(const wchar_t* path);

    void SetPath(const wchar_t* path);
    void SetPaths(const TArray<TStrW>& paths);
    TStrW GetPath(bool backslashes) const;

    bool IsFolder() const;
    bool IsValidFilePath() const;
    bool HasValidName() const;
    bool Exists() const;
    bool IsCarrier() const { return kind == ITEM_PICTURE_CARRIER || kind == ITEM_SOUND_CARRIER; }
    bool IsPlainItem() const;
    bool CanEncrypt() const;
    bool CanHide() const;
    // 251 no valid file path, 252 a bad name or no ".zub", 201 missing (when it must exist).
    [[nodiscard]] int ValidateEncryptedTarget(bool mustExist) const;

    TStrW name;
    TStrW path;
    TArray<TStrW> paths;
    int32_t kind = ITEM_NONE;
};

class CFileManCarrierItem : public CFileManItem {
public:
    void ResetData();
    bool FitsInCarrier() const;
    bool IsUsableCarrier() const;
    // The hiding target checks of the window: the encrypted-target checks, then 782 for a file
    // that cannot hold data and 780 when the data does not fit.
    [[nodiscard]] int ValidateHidingTarget() const;

    // 64-bit: data of several GiB must not wrap into a size that "fits".
    uint64_t dataSize = 0;
    TStrW carrierSource;
};

// B bytes fit a carrier of capacity K when B < K/2 + 1000; below 2000 bytes of capacity this
// admits more than the estimate and the embedding decides.
bool FitsInCarrier(uint64_t dataSize, uint32_t capacity);

} // namespace FileManager
} // namespace Velmorak
