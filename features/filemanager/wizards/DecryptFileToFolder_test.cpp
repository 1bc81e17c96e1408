// Decrypting a container into a folder: what a failure leaves behind.
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "crypto/fileops/Shredder.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "crypto/testing/TestPassword.h"
#include "features/filemanager/core/FileManCore.h"
#include "features/filemanager/testing/TempRedirect.h"
#include "features/filemanager/window/FileManWin.h"
#include "features/filemanager/wizards/DecryptFileToFolder.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;
namespace Files = Velmorak::CarrierTestFiles;

namespace {

// The engine in use, with every folder it is asked to shred written down.
class CRecordingShredder : public IShredder {
public:
    CRecordingShredder() : m_engine(GetShredder()) { SetShredder(this); }
    ~CRecordingShredder() { SetShredder(&m_engine); }
    CRecordingShredder(const CRecordingShredder&) = delete;
    CRecordingShredder& operator=(const CRecordingShredder&) = delete;
    int ShredFile(const wchar_t* path, ICBFX* sink) override { return m_engine.ShredFile(path, sink); }
    int ShredFolderTree(ICBFX* sink, const wchar_t* folder, uint8_t wipeMode, int countOnly, int keepRoot) override
    {
        m_folders.push_back(MakeSlashDirectoryPath(folder).GetBuffer());
        return m_engine.ShredFolderTree(sink, folder, wipeMode, countOnly, keepRoot);
    }
    bool Shredded(const TStrW& folder) const
    {
        for (const std::wstring& shredded : m_folders)
            if (CompareNoCase(shredded.c_str(), MakeSlashDirectoryPath(folder)) == 0)
                return true;
        return false;
    }

private:
    IShredder& m_engine;
    std::vector<std::wstring> m_folders;
};

// Once one of the container's two files stands in the target, the other's name is taken there
// by a folder, as another program could take it: its copy fails half-way through the content.
class CClashingProgress : public IProgressView {
public:
    explicit CClashingProgress(const TStrW& target) : m_target(target) {}
    void ShowProgress(int) override
    {
        if (m_clashed || !IsDirectory(m_target))
            return;
        const wchar_t* names[] = {L"a.txt", L"b.txt"};
        for (int i = 0; i < 2; ++i) {
            const TStrW other = m_target + names[1 - i];
            if (IsFile(m_target + names[i]) && !IsFile(other) && !IsDirectory(other + L"/")) {
                m_clashed = CreateDirectoryW(MakeBackslashPath(other), nullptr) != FALSE;
                return;
            }
        }
    }
    bool m_clashed = false;

private:
    TStrW m_target;
};

} // namespace

// A decrypt-to that fails after part of the content reached the new folder it made takes that
// folder away again through the shredder: what it held was the container's plain content.
TEST(DecryptFileToFolder, FailureShredsTheNewFolder)
{
    CTestFolder temp;
    CTestFolder data;
    Testing::CTempRedirect redirect(temp.Path());
    ASSERT_TRUE(data.MakeFolder(L"src"));
    ASSERT_TRUE(Files::WriteBytes(data / L"src/a.txt", Files::Noise(70000, 1)));
    ASSERT_TRUE(Files::WriteBytes(data / L"src/b.txt", Files::Noise(70000, 2)));
    const TStrW container = data / L"x.zub";
    {
        CFileManCoreImpl core;
        ASSERT_EQ(RESULT_SUCCESS, core.New());
        TArray<TStrW> sources(data / L"src/a.txt", data / L"src/b.txt");
        ASSERT_EQ(RESULT_SUCCESS, core.Add(sources, 0, 1));
        core.SetContainerPath(container);
        ASSERT_EQ(RESULT_SUCCESS, core.SetContainerPassword(TestPassword(L"secret")));
        ASSERT_EQ(RESULT_SUCCESS, core.Save(1));
        ASSERT_EQ(RESULT_SUCCESS, core.Close(0, 0));
    }

    const TStrW target = data / L"out/";
    CClashingProgress progress(target);
    CRecordingShredder shredder;
    EXPECT_NE(RESULT_SUCCESS, DecryptFileToFolder(container, TestPassword(L"secret"), target, &progress));
    EXPECT_TRUE(progress.m_clashed) << "the failure came before any file reached the folder";
    EXPECT_TRUE(shredder.Shredded(target));
    EXPECT_FALSE(IsDirectory(target));
    EXPECT_EQ(0, Files::CountFiles(temp / L"QALT_*"));
}
