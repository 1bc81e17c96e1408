// A fixed drive letter of Wine's mount manager on a test folder whose volume label the test
// chooses, removed again at the end: Wine reads the label of a drive on a folder from the file
// ".windows-label" in that folder when the letter is made.
#pragma once
#include "core/files/Path.h"
#include "core/testing/TestDrive.h"
#include <cstring>

namespace Velmorak::FileManager::Testing {

class CLabelledDrive {
public:
    explicit CLabelledDrive(const char* label)
    {
        if (!m_folder.WriteFile(L".windows-label", label, DWORD(strlen(label))))
            return;
        const std::string target = TestDriveDetail::UnixPathOf(MakeBackslashPath(m_folder.Path()));
        for (const wchar_t* l = L"ONMLKJIHG"; *l && !m_letter && !target.empty(); ++l) {
            if (TestDriveDetail::IsLetterFree(*l) && TestDriveDetail::SendToMountManager(*l, DRIVE_FIXED, target))
                m_letter = *l;
        }
    }
    ~CLabelledDrive()
    {
        if (m_letter)
            (void)TestDriveDetail::SendToMountManager(m_letter, DRIVE_NO_ROOT_DIR, std::string());
    }
    CLabelledDrive(const CLabelledDrive&) = delete;
    CLabelledDrive& operator=(const CLabelledDrive&) = delete;

    bool IsMapped() const { return m_letter != 0; }
    // "O:" and "O:/".
    TStrW Device() const
    {
        const wchar_t name[] = {m_letter, L':', 0};
        return TStrW(name);
    }
    TStrW Root() const { return Device() + L"/"; }
    // The folder behind the letter, where the test puts its files.
    const CTestFolder& Folder() const { return m_folder; }

private:
    TestDriveDetail::CDriveLock m_lock;
    CTestFolder m_folder;
    wchar_t m_letter = 0;
};

} // namespace Velmorak::FileManager::Testing
