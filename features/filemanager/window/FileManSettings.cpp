// The file manager window's registry values.
#include "features/filemanager/window/FileManSettings.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/registry/UserFolders.h"
#include "crypto/ciphers/Blowfish.h"
#include <cstring>
#include <cwchar>
#include <shlobj.h>
#include <wincrypt.h>

namespace Velmorak {
namespace FileManager {

namespace {

const wchar_t* const kPos = L"Pos";
const wchar_t* const kSimpleMode = L"SimpleMode";
const wchar_t* const kCols = L"Cols";
const wchar_t* const kFolderSettings = L"FolderSettings";
const wchar_t* const kRecentFolder = L"MRUDir0";
const size_t kLegacyBytes = 512;

uint32_t ReadLittle32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void WriteLittle32(unsigned char* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The legacy key: the value name's UTF-16LE bytes, the chain starting from zero.
bool LegacyCipher(Encryption::CBlowfish& cipher)
{
    unsigned char key[32] = {};
    const size_t length = wcslen(kRecentFolder);
    for (size_t i = 0; i < length; ++i) {
        key[2 * i] = static_cast<unsigned char>(kRecentFolder[i] & 0xFF);
        key[2 * i + 1] = static_cast<unsigned char>(kRecentFolder[i] >> 8);
    }
    return cipher.SetKey(key, 2 * length);
}

// UTF-16LE text up to its zero, never past count bytes.
TStrW TextFromBytes(const unsigned char* bytes, size_t count)
{
    const size_t chars = count / 2;
    CWipedBuffer<wchar_t> buffer(chars + 1);
    if (!buffer.Get())
        return TStrW();
    for (size_t i = 0; i < chars; ++i) {
        const wchar_t c = wchar_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (!c)
            break;
        buffer.Get()[i] = c;
    }
    return TStrW(buffer.Get());
}

bool IsExistingFolder(const wchar_t* path)
{
    return path && *path && IsDirectory(MakeSlashDirectoryPath(path));
}

TStrW DocumentsFolder()
{
    TStrW folder = GetShellFolderDir(CSIDL_PERSONAL);
    if (!IsExistingFolder(folder))
        folder = GetUserShellFoldersValue(L"Personal");
    return IsExistingFolder(folder) ? folder : TStrW();
}

} // namespace

RECT DefaultWindowRect(int cx, int cy)
{
    const int width = cx * 75 / 100;
    const int height = cy * 60 / 100;
    const int left = cx / 2 - width / 2;
    const int top = cy / 2 - height / 2;
    return RECT{left, top, left + width, top + height};
}

bool ParsePositionText(const wchar_t* text, RECT& rect)
{
    long numbers[4] = {};
    const wchar_t* p = text ? text : L"";
    for (int i = 0; i < 4 && *p; ++i) {
        while (*p == L' ')
            ++p;
        wchar_t* end = nullptr;
        numbers[i] = wcstol(p, &end, 10);
        if (end == p)
            break;
        p = end;
    }
    rect = RECT{numbers[0], numbers[1], numbers[2], numbers[3]};
    return !IsRectEmpty(&rect);
}

bool CFileManSettings::ReadPosition(RECT& rect) const
{
    TStrW text;
    if (RegistryReadString(m_root, m_key, kPos, text) != RESULT_SUCCESS)
        text.Empty();
    return ParsePositionText(text, rect);
}

void CFileManSettings::WritePosition(const RECT& rect) const
{
    TStrW text;
    text.Format(L"%d %d %d %d", int(rect.left), int(rect.top), int(rect.right), int(rect.bottom));
    (void)RegistryWriteString(m_root, m_key, kPos, text);   // the next start centres the window
}

bool CFileManSettings::ReadSimpleMode() const
{
    DWORD value = 0;
    return RegistryReadDWORD(m_root, m_key, kSimpleMode, value) == RESULT_SUCCESS && value != 0;
}

TStrW CFileManSettings::ReadColumnWidths() const
{
    TStrW text;
    if (RegistryReadString(m_root, m_key, kCols, text) != RESULT_SUCCESS)
        text.Empty();
    return text;
}

TStrW CFileManSettings::ReadCarrierSearchExclude() const
{
    TStrW text;
    if (RegistryReadString(m_root, m_key, L"CarrierSearchExclude", text) != RESULT_SUCCESS)
        text.Empty();
    return text;
}

void CFileManSettings::WriteColumnWidths(const wchar_t* text) const
{
    (void)RegistryWriteString(m_root, m_key, kCols, text ? text : L"");   // the defaults apply next time
}

CFolderSettings CFileManSettings::ReadFolderSettings() const
{
    CFolderSettings settings;
    CWipedBuffer<unsigned char> data(0);
    if (RegistryReadBinary(m_root, m_key, kFolderSettings, data) != RESULT_SUCCESS || data.Size() < 8)
        return settings;
    const uint32_t mode = ReadLittle32(data.Get());
    const uint32_t flags = ReadLittle32(data.Get() + 4);
    if (mode || flags) {
        settings.m_viewMode = mode;
        settings.m_flags = flags;
    }
    return settings;
}

void CFileManSettings::WriteFolderSettings(const CFolderSettings& settings) const
{
    unsigned char bytes[8];
    WriteLittle32(bytes, settings.m_viewMode);
    WriteLittle32(bytes + 4, settings.m_flags);
    (void)RegistryWriteBinary(m_root, m_key, kFolderSettings, bytes, 8);   // the details view applies next time
}

TStrW CFileManSettings::ReadRecentFolder(int) const
{
    CWipedBuffer<unsigned char> data(0);
    TStrW folder;
    if (RegistryReadBinary(m_root, m_key, kRecentFolder, data) == RESULT_SUCCESS && data.Size() > 0) {
        DATA_BLOB in = {DWORD(data.Size()), data.Get()};
        DATA_BLOB out = {};
        if (CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
            folder = TextFromBytes(out.pbData, out.cbData);
            SecureZeroMemory(out.pbData, out.cbData);
            LocalFree(out.pbData);
        } else {
            folder = Detail::OpenLegacyRecentFolder(data.Get(), data.Size());
        }
    }
    if (IsExistingFolder(folder))
        return folder;
    return DocumentsFolder();
}

void CFileManSettings::WriteRecentFolder(const wchar_t* path, int) const
{
    if (!path || !*path)
        return;
    TStrW folder = IsExistingFolder(path) ? TStrW(path) : GetParentFolder(path);
    if (!IsExistingFolder(folder))
        return;
    folder = MakeBackslashPath(RemoveTrailingSlash(MakeSlashPath(folder)));
    const size_t length = size_t(folder.GetLength());
    CWipedBuffer<unsigned char> plain(2 * (length + 1));
    if (!plain.Get())
        return;
    for (size_t i = 0; i < length; ++i) {
        plain.Get()[2 * i] = static_cast<unsigned char>(folder[int(i)] & 0xFF);
        plain.Get()[2 * i + 1] = static_cast<unsigned char>(folder[int(i)] >> 8);
    }
    DATA_BLOB in = {DWORD(plain.Size()), plain.Get()};
    DATA_BLOB out = {};
    if (!CryptProtectData(&in, L"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return;   // nothing remembered: the dialogs start in the documents folder
    // best effort: unremembered, the dialogs start in the documents folder
    (void)RegistryWriteBinary(m_root, m_key, kRecentFolder, out.pbData, out.cbData);
    LocalFree(out.pbData);
}

namespace Detail {

void SealLegacyRecentFolder(const wchar_t* text, CWipedBuffer<unsigned char>& value)
{
    value.Reset(kLegacyBytes);
    const size_t length = text ? wcslen(text) : 0;
    for (size_t i = 0; i < length && 2 * i + 1 < kLegacyBytes; ++i) {
        value.Get()[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
        value.Get()[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
    Encryption::CBlowfish cipher;
    if (!LegacyCipher(cipher))
        return;
    uint8_t iv[Encryption::CBlowfish::kBlockSize] = {};
    cipher.EncryptCbc(value.Get(), kLegacyBytes, iv);
}

TStrW OpenLegacyRecentFolder(const unsigned char* bytes, size_t count)
{
    const size_t usable = (count < kLegacyBytes ? count : kLegacyBytes) & ~size_t(Encryption::CBlowfish::kBlockSize - 1);
    if (!usable)
        return TStrW();
    CWipedBuffer<unsigned char> plain(usable);
    Encryption::CBlowfish cipher;
    if (!plain.Get() || !LegacyCipher(cipher))
        return TStrW();
    memcpy(plain.Get(), bytes, usable);
    uint8_t iv[Encryption::CBlowfish::kBlockSize] = {};
    cipher.DecryptCbc(plain.Get(), usable, iv);
    return TextFromBytes(plain.Get(), usable);
}

} // namespace Detail

} // namespace FileManager
} // namespace Velmorak
