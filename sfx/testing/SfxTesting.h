// Test helpers of the self-extractor: scratch folders, files as bytes, serialised records.
#pragma once
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxPath.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

namespace Velmorak {
namespace Sfx {

// A scratch folder of its own ('/' form, final '/'), deleted with its content.
class CSfxScratch {
public:
    CSfxScratch()
    {
        static LONG serial = 0;
        m_path.Format("%ssfxtest_%lu_%lu_%ld/", GetTempDir().c_str(), GetCurrentProcessId(), GetTickCount(),
                      InterlockedIncrement(&serial));
        EXPECT_EQ(CreateFolder(m_path), RESULT_SUCCESS);
    }
    ~CSfxScratch() { (void)DeleteFolder(m_path); }
    const CSfxString& Path() const { return m_path; }
    std::string operator/(const char* relative) const { return std::string(m_path.c_str()) + relative; }

private:
    CSfxString m_path;
};

inline bool PutBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(ToWindowsPath(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    const bool ok = bytes.empty() || (WriteFile(file, bytes.data(), DWORD(bytes.size()), &put, nullptr) && put == bytes.size());
    CloseHandle(file);
    return ok;
}

inline std::string GetBytes(const std::string& path)
{
    HANDLE file = CreateFileA(ToWindowsPath(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes;
    char block[4096];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof(block), &got, nullptr) && got)
        bytes.append(block, got);
    CloseHandle(file);
    return bytes;
}

// A serialised record: type, key, size, payload.
inline std::string Record(uint16_t type, uint16_t key, uint32_t size, const std::string& payload)
{
    std::string bytes;
    for (uint32_t v : {uint32_t(type), uint32_t(key)})
        bytes += std::string{char(v & 0xFF), char(v >> 8)};
    for (int i = 0; i < 4; ++i)
        bytes += char((size >> (8 * i)) & 0xFF);
    return bytes + payload;
}

inline std::string Count(uint32_t n)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char((n >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace Sfx
} // namespace Velmorak
