// Test support: this test program started once more as a second process for one of its disabled
// cases (a helper case that only tests start), with values handed over in the environment, and
// named events through which the two processes wait for each other. A second process is what a
// test needs when the system must see another program: a file held open by somebody else, or
// two programs racing for the same names.
#pragma once
#include "core/testing/TestPeerProcess.h"
#include <windows.h>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Velmorak {

// A value the parent handed to its child case; empty when there is none.
inline std::wstring TestChildValue(const wchar_t* name)
{
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length && length < 1024 ? std::wstring(value, length) : std::wstring();
}

// A manual-reset event shared by the two processes. The parent makes it under a name of its own
// process id; the child opens the name it was handed.
class CTestSignal {
public:
    // The parent's event: the name is the tag and the parent's process id.
    explicit CTestSignal(const wchar_t* tag)
        : m_name(std::wstring(L"VelmorakTest.") + tag + L"." + std::to_wstring(GetCurrentProcessId())),
          m_event(CreateEventW(nullptr, TRUE, FALSE, m_name.c_str()))
    {
    }
    // The child's side of an event the parent made.
    explicit CTestSignal(const std::wstring& name)
        : m_name(name), m_event(OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name.c_str()))
    {
    }
    ~CTestSignal()
    {
        if (m_event)
            CloseHandle(m_event);
    }
    CTestSignal(const CTestSignal&) = delete;
    CTestSignal& operator=(const CTestSignal&) = delete;

    const std::wstring& Name() const { return m_name; }
    bool IsOpen() const { return m_event != nullptr; }
    void Set() { SetEvent(m_event); }
    // Waits for the other side, or for the other process to end (then false): a child that
    // failed before it could answer does not keep the parent waiting.
    bool Wait(HANDLE otherProcess = nullptr, DWORD milliseconds = 300000) const
    {
        HANDLE handles[2] = {m_event, otherProcess};
        return m_event && WaitForMultipleObjects(otherProcess ? 2 : 1, handles, FALSE, milliseconds) == WAIT_OBJECT_0;
    }

private:
    std::wstring m_name;
    HANDLE m_event;
};

// This program once more, running only the disabled case testCase ("Suite.DISABLED_Case"), with
// the values set in its environment. When the object goes, a child that has not ended is ended.
class CTestChild {
public:
    using Values = std::vector<std::pair<std::wstring, std::wstring>>;

    CTestChild(const char* testCase, const Values& values)
        : m_values(values), m_process(OwnFileName().c_str(), Arguments(testCase, m_values))
    {
        for (const auto& value : m_values)
            SetEnvironmentVariableW(value.first.c_str(), nullptr);
    }

    bool Started() const { return m_process.Started(); }
    HANDLE Process() const { return m_process.Handle(); }
    // Waits for the child's end: true when its case passed.
    bool Passed(DWORD milliseconds = 300000) const
    {
        return m_process.Started() && m_process.Ended(milliseconds) && m_process.ExitCode() == 0;
    }

private:
    static std::wstring OwnFileName()
    {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const wchar_t* slash = wcsrchr(self, L'\\');
        return slash ? slash + 1 : self;
    }
    // The child's command line; the values go into the environment it inherits.
    static TStrW Arguments(const char* testCase, const Values& values)
    {
        for (const auto& value : values)
            SetEnvironmentVariableW(value.first.c_str(), value.second.c_str());
        return TStrW(L"--gtest_also_run_disabled_tests --gtest_filter=") +
               std::wstring(testCase, testCase + strlen(testCase)).c_str();
    }

    Values m_values;
    CPeerProcess m_process;
};

// A file that another program holds open without sharing, for as long as the object lives. The
// holder is this program's child case holderCase, whose body is HoldFileForParent().
class CFileHeldElsewhere {
public:
    CFileHeldElsewhere(const char* holderCase, const std::wstring& path)
        : m_ready(L"HeldFileReady"), m_release(L"HeldFileRelease"),
          m_child(holderCase, {{L"VELMORAK_TEST_HELD_FILE", path},
                               {L"VELMORAK_TEST_HELD_READY", m_ready.Name()},
                               {L"VELMORAK_TEST_HELD_RELEASE", m_release.Name()}})
    {
        m_held = m_child.Started() && m_ready.Wait(m_child.Process());
    }
    ~CFileHeldElsewhere()
    {
        m_release.Set();
        (void)m_child.Passed();
    }
    CFileHeldElsewhere(const CFileHeldElsewhere&) = delete;
    CFileHeldElsewhere& operator=(const CFileHeldElsewhere&) = delete;

    // True once the other program holds the file.
    bool IsHeld() const { return m_held; }
    // Lets the file go and waits for the holder's end: true when it held the file throughout.
    bool Release()
    {
        m_release.Set();
        return m_child.Passed();
    }

private:
    CTestSignal m_ready;
    CTestSignal m_release;
    CTestChild m_child;
    bool m_held = false;
};

// The body of the holder case: opens the file it was handed for reading without any sharing,
// tells the parent, and keeps it open until the parent lets it go. False when the file could
// not be opened or the parent never answered.
inline bool HoldFileForParent()
{
    const std::wstring path = TestChildValue(L"VELMORAK_TEST_HELD_FILE");
    CTestSignal ready(TestChildValue(L"VELMORAK_TEST_HELD_READY"));
    CTestSignal release(TestChildValue(L"VELMORAK_TEST_HELD_RELEASE"));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE || !ready.IsOpen() || !release.IsOpen())
        return false;
    ready.Set();
    const bool released = release.Wait();
    CloseHandle(file);
    return released;
}

} // namespace Velmorak
