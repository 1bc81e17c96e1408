// The run every application trace's erase test makes: the trace through the logging executor
// (its lines compared with the expected table, nothing may change), through the counting one,
// then for real; the answer is what the real run changed in the watched folders and keys.
#pragma once
#include "features/tracecatalogue/testing/GroundErase.h"
#include "tests/ground/Ground.h"
#include <string>
#include <vector>

namespace Velmorak::GroundRuns {

// The folders ('/' form, final '/') and keys ("HKCU\..." or "HKLM\...") a test watches.
struct CWatched {
    std::vector<std::wstring> folders;
    std::vector<std::wstring> keys;

    Ground::CSnapshot Take() const
    {
        Ground::CSnapshot snapshot;
        for (const std::wstring& folder : folders)
            Ground::AddFolder(snapshot, folder);
        for (const std::wstring& key : keys) {
            const bool user = key.compare(0, 5, L"HKCU\\") == 0;
            Ground::AddKey(snapshot, user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, key.substr(5), key.substr(0, 5));
        }
        return snapshot;
    }
};

// A REG_SZ fixture value, its key created when missing.
inline void PutText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value = L"x")
{
    ASSERT_TRUE(Ground::PutString(root, key, name, value.c_str())) << testing::PrintToString(key);
}

// Fixture entries below a base: a name ending in '/' is a folder, any other a small file.
inline void MakeEntries(const std::wstring& base, std::initializer_list<const wchar_t*> relatives)
{
    for (const wchar_t* relative : relatives) {
        const std::wstring path = base + relative;
        if (path.back() == L'/')
            ASSERT_TRUE(Ground::MakeFolder(path)) << testing::PrintToString(path);
        else
            ASSERT_TRUE(Ground::WriteFile(path, "F")) << testing::PrintToString(path);
    }
}

// linesInAnyOrder: for traces that walk a folder, whose entries come in the file system's order.
inline std::vector<std::wstring> ErasedFor(const CWatched& watched, ITrace* trace,
                                           const std::vector<std::wstring>& expectedLines,
                                           bool linesInAnyOrder = false)
{
    const CErased run = DryThenReal(trace, [&watched] { return watched.Take(); });
    if (linesInAnyOrder)
        EXPECT_EQ(Sorted(run.lines), Sorted(expectedLines)) << Text(trace->GetId());
    else
        EXPECT_EQ(run.lines, expectedLines) << Text(trace->GetId());
    EXPECT_EQ(run.result, 0) << Text(trace->GetId());
    return run.changed;
}

} // namespace Velmorak::GroundRuns
