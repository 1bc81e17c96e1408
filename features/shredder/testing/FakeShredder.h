// Test helper: the shredder's service as its wizard pages see it, recording what they give it;
// each run runs an optional step of the test, and answers a result the test sets.
#pragma once
#include "features/shredder/feature/Shredder.h"
#include <functional>
#include <string>
#include <vector>

namespace Velmorak::Shredder {

class CFakeShredder : public IShredder {
public:
    int GetFileList(TArray<TStrW>& items) override
    {
        items = files;
        return 0;
    }
    int SetFileList(const TArray<TStrW>& items) override
    {
        files = items;
        calls.push_back(L"SetFileList");
        return 0;
    }
    int ShredFiles(ICBFX* sink) override
    {
        calls.push_back(L"ShredFiles");
        if (duringFiles)
            duringFiles(sink);
        return filesResult;
    }
    int GetDeviceList(TArray<TStrW>& items) override
    {
        items = devices;
        return 0;
    }
    int SetDeviceList(const TArray<TStrW>& items) override
    {
        devices = items;
        calls.push_back(L"SetDeviceList");
        return 0;
    }
    int ShredFreeSpace(ICBFX* sink) override
    {
        calls.push_back(L"ShredFreeSpace");
        if (duringFreeSpace)
            duringFreeSpace(sink);
        return freeSpaceResult;
    }
    CTaskChain* CreateShredFileTaskChain(int) override { return nullptr; }
    CTaskChain* CreateShredFreespaceTaskChain() override { return nullptr; }
    CTaskChain* CreateShredderTaskChain() override { return nullptr; }

    TArray<TStrW> files;
    TArray<TStrW> devices;
    std::vector<std::wstring> calls;
    int filesResult = 0;
    int freeSpaceResult = 0;
    std::function<void(ICBFX*)> duringFreeSpace;
    std::function<void(ICBFX*)> duringFiles;
};

} // namespace Velmorak::Shredder
