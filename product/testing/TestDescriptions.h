// Test support: product and channel descriptions in archives of a test folder, scrambled as the
// build stores them.
#pragma once
#include "core/system/Guid.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestZip.h"
#include "core/text/TextConversion.h"
#include <string>
#include <vector>

namespace Velmorak {

inline std::string Scrambled(std::string text)
{
    DescrambleBytes(reinterpret_cast<unsigned char*>(&text[0]), text.size());
    return text;
}

inline std::string ProductXml(const std::string& id, const std::string& body)
{
    return "<productframework><product name=\"" + id + "\">" + body + "</product></productframework>";
}

inline std::string ChannelXml(const std::string& id, const std::string& body)
{
    return "<productframework><channel name=\"" + id + "\">" + body + "</channel></productframework>";
}

// An entry res/<type>/<name>.<extension> holding the scrambled text.
inline CTestZipEntry DescriptionEntry(const char* type, const std::string& name, const char* extension,
                                      const std::string& text)
{
    return {std::string("res/") + type + "/" + name + "." + extension, Scrambled(text), true};
}

// A product id no other test or test run uses, so its stations meet no one else's.
inline std::string UniqueProductId(const char* prefix)
{
    TStrA guid(NewGuidString(false));
    std::string id = prefix;
    for (const char* p = guid.GetBuffer(); p && *p; ++p)
        if (*p != '-')
            id += *p;
    return id;
}

inline bool WriteArchive(const CTestFolder& folder, const wchar_t* name, const std::vector<CTestZipEntry>& entries)
{
    std::string zip = MakeTestZip(entries);
    return folder.WriteFile(name, zip.data(), DWORD(zip.size()));
}

inline std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace Velmorak
