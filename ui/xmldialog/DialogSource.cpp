#include "ui/xmldialog/DialogSource.h"
#include "core/files/File.h"
#include "core/system/GlobalBlock.h"
#include "core/resources/Language.h"
#include "core/text/TextConversion.h"
#include "core/resources/ZipResources.h"
#include <cstring>
#include <cwchar>
#include <string>
#include <windows.h>

namespace Velmorak {

namespace {

bool IsUnsafeRelativeName(const wchar_t* name)
{
    if (!*name || name[0] == L'/' || name[0] == L'\\' || wcschr(name, L':'))
        return true;
    // ".." as a whole path component.
    for (const wchar_t* p = name; (p = wcsstr(p, L"..")) != nullptr; p += 2) {
        bool startsComponent = p == name || p[-1] == L'/' || p[-1] == L'\\';
        bool endsComponent = !p[2] || p[2] == L'/' || p[2] == L'\\';
        if (startsComponent && endsComponent)
            return true;
    }
    return false;
}

bool ReadWholeFile(const wchar_t* path, std::string& bytes)
{
    CFile file;
    if (!file.Open(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING))
        return false;
    DWORD high = 0;
    DWORD size = GetFileSize(file.Handle(), &high);
    if (size == INVALID_FILE_SIZE || high)
        return false;
    bytes.resize(size);
    DWORD read = 0;
    return size == 0 || (file.Read(&bytes[0], size, &read, nullptr) && read == size);
}

// Loose files are 8-bit text in the code page of the UI language unless marked as UTF-16.
TStrW DecodeLooseText(const std::string& bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return DecodeDialogText(bytes.data(), bytes.size());
    if (bytes.empty())
        return TStrW();
    UINT codePage = GetCodePageFromLanguage(GetCurrentLanguage());
    int count = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (count <= 0)
        return TStrW();
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], count);
    return TStrW(wide.c_str());
}

TStrW LoadLooseDescription(const wchar_t* name, const TStrW& folder)
{
    if (IsUnsafeRelativeName(name))
        return TStrW();
    TStrW path = folder + name;
    path.Replace(L'/', L'\\');
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TStrW();
    std::string bytes;
    return ReadWholeFile(path, bytes) ? DecodeLooseText(bytes) : TStrW();
}

TStrW LoadArchivedDescription(const wchar_t* name, CZipResources& resources)
{
    CGlobalBlock block(resources.Load(MakeDialogResourcePath(name)));
    if (!block.Get())
        return TStrW();
    CGlobalLock lock(block.Get());
    return DecodeDialogText(lock.Data(), block.Size());
}

TStrW LoadModuleDescription(const wchar_t* name)
{
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, name, L"XMLDIALOG");
    if (!resource)
        return TStrW();
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data ? DecodeDialogText(data, SizeofResource(module, resource)) : TStrW();
}

} // namespace

TStrW MakeDialogResourcePath(const wchar_t* name)
{
    return TStrW(L"res/XMLDIALOG/") + name + L".qyd";
}

TStrW DecodeDialogText(const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (!bytes || size == 0)
        return TStrW();
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        std::wstring wide((size - 2) / sizeof(wchar_t), L'\0');
        if (!wide.empty())
            memcpy(&wide[0], bytes + 2, wide.size() * sizeof(wchar_t));
        return TStrW(wide.c_str());
    }
    std::string narrow(reinterpret_cast<const char*>(bytes), size);
    return DecodeNarrowText(narrow.c_str());
}

TStrW LoadDialogSource(const wchar_t* name, CZipResources& resources)
{
    if (!name || !*name)
        return TStrW();
    TStrW text = LoadLooseDescription(name, resources.GetFolder());
    if (text.IsEmpty())
        text = LoadArchivedDescription(name, resources);
    if (text.IsEmpty())
        text = LoadModuleDescription(name);
    return text;
}

TStrW LoadDialogSource(const wchar_t* name)
{
    return LoadDialogSource(name, GetZipResources());
}

} // namespace Velmorak
