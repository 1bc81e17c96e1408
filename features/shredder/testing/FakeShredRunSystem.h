// Test helper: the shredder runs' engine and Windows replaced while it lives. It records every
// engine call, answers the results a test sets per path, and plays the administrator test and
// the drives' free bytes.
#pragma once
#include "crypto/base/Progress.h"
#include "features/shredder/runs/ShredRunSystem.h"
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Velmorak::Shredder {

class CFakeShredRunSystem : public IShredRunSystem {
public:
    struct Call {
        std::string kind;   // "path", "folder", "device"
        std::wstring path;
        uint8_t scheme;
        uint32_t options;   // devices only
        int keepRoot;       // folders only
    };

    CFakeShredRunSystem() { m_previous = SetShredRunSystem(this); }
    ~CFakeShredRunSystem() { SetShredRunSystem(m_previous); }
    CFakeShredRunSystem(const CFakeShredRunSystem&) = delete;
    CFakeShredRunSystem& operator=(const CFakeShredRunSystem&) = delete;

    int ShredPath(const wchar_t* path, uint8_t scheme, ICBFX* sink) override
    {
        calls.push_back({"path", path, scheme, 0, 0});
        return Answer(path, sink);
    }
    int ShredFolder(const wchar_t* path, uint8_t scheme, ICBFX* sink, int keepRoot) override
    {
        calls.push_back({"folder", path, scheme, 0, keepRoot});
        return Answer(path, sink);
    }
    int RunDevice(const wchar_t* device, uint8_t scheme, ICBFX* sink, uint32_t options) override
    {
        calls.push_back({"device", device, scheme, options, 0});
        return Answer(device, sink);
    }
    bool IsUserAdmin() override { return admin; }
    bool GetFreeBytes(const wchar_t* device, uint64_t& bytes) override
    {
        const auto found = freeBytes.find(device);
        if (found == freeBytes.end())
            return false;
        bytes = found->second;
        return true;
    }

    std::vector<Call> calls;
    std::map<std::wstring, int> results;        // path or device -> result; else 0
    std::map<std::wstring, uint64_t> freeBytes; // device -> free bytes; else unknown
    bool admin = true;
    std::function<void(const Call&)> onCall; // runs inside each engine call
    bool reportProgress = false;             // each call reports its part as done

private:
    int Answer(const wchar_t* path, ICBFX* sink) const
    {
        if (onCall)
            onCall(calls.back());
        // as the engine: the whole of its part done, a cancel heard in its report
        if (reportProgress) {
            (void)NotifyCBFX(sink, CBFX_BEGIN_RANGE, 100.0);
            const int answer = NotifyCBFX(sink, CBFX_POSITION, 100.0);
            (void)NotifyCBFX(sink, CBFX_END_RANGE, 0.0);
            if (answer)
                return answer;
        }
        const auto found = results.find(path);
        return found == results.end() ? 0 : found->second;
    }

    IShredRunSystem* m_previous = nullptr;
};

} // namespace Velmorak::Shredder
