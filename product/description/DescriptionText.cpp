// Reading descriptions from the program folder and the resource archives.
#include "product/description/DescriptionText.h"
#include "core/base/Wipe.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "core/resources/ZipResources.h"
#include "core/system/GlobalBlock.h"
#include "core/text/TextConversion.h"
#include <cstring>
#include <cwchar>

namespace Velmorak {

bool IsDescriptionName(const wchar_t* name)
{
    if (!name || !*name || wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0)
        return false;
    return !wcspbrk(name, L"/\\:");
}

namespace {

bool IsPlainFile(const TStrW& path)
{
    DWORD attributes = GetFileAttributesW(TStrW(path).Replace(L'/', L'\\'));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TStrW DecodeEntry(unsigned char* bytes, size_t size, DescriptionCoding coding)
{
    if (coding == DESCRIPTION_SCRAMBLED)
        DescrambleBytes(bytes, size);
    if (coding == DESCRIPTION_UNICODE_OR_ANSI && size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        size_t units = (size - 2) / 2;
        CWipedBuffer<wchar_t> wide(units + 1);
        for (size_t i = 0; wide.Get() && i < units; ++i)
            wide.Get()[i] = wchar_t(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        return wide.Get() ? TStrW(wide.Get()) : TStrW();
    }
    CWipedBuffer<char> narrow(size + 1);
    if (!narrow.Get())
        return TStrW();
    memcpy(narrow.Get(), bytes, size);
    return AnsiToWide(narrow.Get(), CP_ACP);
}

} // namespace

TStrW LoadDescriptionText(CZipResources& resources, const wchar_t* type, const wchar_t* name,
                          const wchar_t* extension, DescriptionCoding coding)
{
    if (!IsDescriptionName(name))
        return TStrW();
    TStrW plain = resources.GetFolder() + name;
    if (IsPlainFile(plain))
        return LoadStringTableFile(plain, GetCurrentLanguage());
    CGlobalBlock block(resources.Load(MakeResourcePath(type, name, extension)));
    if (!block.Get())
        return TStrW();
    CGlobalLock lock(block.Get());
    if (!lock.Data())
        return TStrW();
    size_t size = block.Size();
    CWipedBuffer<unsigned char> bytes(size + 1);
    if (!bytes.Get())
        return TStrW();
    memcpy(bytes.Get(), lock.Data(), size);
    return DecodeEntry(bytes.Get(), size, coding);
}

} // namespace Velmorak
