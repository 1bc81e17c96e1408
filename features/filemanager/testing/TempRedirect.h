// TMP and TEMP pointed at a folder of the test's own while the object lives: the working
// folders and trial copies a test leaves behind are seen there, and nothing of other tests is
// counted.
#pragma once
#include "core/files/Path.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak::FileManager::Testing {

class CTempRedirect {
public:
    explicit CTempRedirect(const wchar_t* folder)
    {
        const TStrW shown = MakeBackslashPath(folder);
        for (Saved& saved : m_saved) {
            saved.present = GetEnvironmentVariableW(saved.name, saved.value, MAX_PATH) != 0;
            SetEnvironmentVariableW(saved.name, shown);
        }
    }
    ~CTempRedirect()
    {
        for (const Saved& saved : m_saved)
            SetEnvironmentVariableW(saved.name, saved.present ? saved.value : nullptr);
    }
    CTempRedirect(const CTempRedirect&) = delete;
    CTempRedirect& operator=(const CTempRedirect&) = delete;

private:
    struct Saved {
        const wchar_t* name;
        wchar_t value[MAX_PATH];
        bool present;
    };
    Saved m_saved[2] = {{L"TMP", {}, false}, {L"TEMP", {}, false}};
};

} // namespace Velmorak::FileManager::Testing
