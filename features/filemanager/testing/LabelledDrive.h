// A fixed drive letter of Wine's mount manager on a test folder whose volume label the test
// chooses, removed again at the end: Wine reads the label of a drive on a folder from the file
// ".windows-label" in that folder when the letter is made.
#pragma once
#include "core/files/Path.h"
#include "core/testing/TestDrive.h"
#include <cstring>
#include <string>

namespace Velmorak::FileManager::Testing {

namespace Detail {

// The folder with its label file, made before the letter.
struct CLabelFolder {
    explicit CLabelFolder(const char* label)
    {
        if (m_labelFolder.WriteFile(L".windows-label", label, DWORD(strlen(label))))
            m_labelUnixPath = TestDriveDetail::UnixPathOf(MakeBackslashPath(m_labelFolder.Path()));
    }
    CTestFolder m_labelFolder;
    std::string m_labelUnixPath;
};

} // namespace Detail

class CLabelledDrive : private Detail::CLabelFolder, public CTestDrive {
public:
    explicit CLabelledDrive(const char* label) : CLabelFolder(label), CTestDrive(DRIVE_FIXED, m_labelUnixPath, false) {}
    // The folder behind the letter, where the test puts its files.
    const CTestFolder& Folder() const { return m_labelFolder; }
};

} // namespace Velmorak::FileManager::Testing
