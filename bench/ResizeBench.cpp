// Speed of a safe's resize for bench/run-resize.sh: a safe on the stand-in engine is filled with
// a folder tree, then given a container of a new size by the resize run (new container, its
// mount, the copy of every file, the swap of the containers), timed from the run's start to its
// end.
//   resize_bench.exe <work folder> <tree folder> <MiB of the old container> <MiB of the new one>
//   prints "files <n>" and "seconds <s>"; the work folder holds the containers and the engine's
//   working area, and is left for the script to remove
//   resize_bench.exe floor <tree folder> <new folder>
//   prints "floor <s>": one bare copy of the tree (bench/BareCopy.h), the least that Wine's own
//   file calls cost for these files
#include "BareCopy.h"
#include "BenchTiming.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/Path.h"
#include "core/registry/Config.h"
#include "crypto/fileops/FileCopy.h"
#include "features/safe/drive/SecureDrive.h"
#include "features/safe/engine/LiveEncryptionEngine.h"
#include "features/safe/interface/EngineSystem.h"
#include "features/safe/resize/ResizeContext.h"
#include "product/framework/XMLProduct.h"
#include "product/ui/UI.h"
#include <cstdio>
#include <cwchar>

using namespace Velmorak;

namespace {

const wchar_t kPassword[] = L"bench password 1";

// No formatting program is run and no question is asked: the stand-in needs neither.
class CQuietSystem : public LiveEncryptionEngine::CEngineSystem {
public:
    int RunAndWait(const wchar_t*, bool) override { return RESULT_SUCCESS; }
    bool IsUserAdmin() override { return true; }
    int RestartWindows() override { return RESULT_SUCCESS; }
};

class CBenchProduct : public CXMLProduct {
public:
    CConfig* GetConfig() override { return &m_config; }
    CConfig m_config{TStrW(L"Software/Velmorak/ResizeBench")};
};

// Failures go to the error stream; nothing waits for an answer.
class CBenchUI : public CUI {
public:
    void ErrorDlg(const wchar_t* message, int code) override
    {
        fwprintf(stderr, L"error %d: %ls\n", code, message ? message : L"");
        m_failed = 1;
    }
    int ShowInformation(const wchar_t* text, const wchar_t*, int) override
    {
        fwprintf(stderr, L"information: %ls\n", text ? text : L"");
        return RESULT_SUCCESS;
    }
    IWaitDlg* CreateWaitDlg(const wchar_t*, int, int) override { return nullptr; }
    TStrW LoadString(const wchar_t* id) override { return TStrW(id); }
    int m_failed = 0;
};

CPassword BenchPassword()
{
    CPassword password;
    password.SetPassword(kPassword);
    return password;
}

wchar_t FreeLetter()
{
    for (wchar_t letter = L'S'; letter > L'D'; --letter)
        if (!((GetLogicalDrives() >> (letter - L'A')) & 1))
            return letter;
    return 0;
}

int Fail(const char* what, int result)
{
    fprintf(stderr, "%s: %d\n", what, result);
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 4 && !wcscmp(argv[1], L"floor")) {
        const double start = Bench::Now();
        if (!Bench::BareCopy(MakeBackslashPath(MakeSlashDirectoryPath(argv[2])),
                             MakeBackslashPath(MakeSlashDirectoryPath(argv[3]))))
            return Fail("bare copy", int(GetLastError()));
        printf("floor %.3f\n", Bench::Now() - start);
        return 0;
    }
    if (argc != 5)
        return Fail("usage: resize_bench.exe <work folder> <tree folder> <old MiB> <new MiB>", 1);
    const TStrW work = MakeSlashDirectoryPath(argv[1]);
    const TStrW tree = MakeSlashDirectoryPath(argv[2]);
    const uint32_t oldMiB = uint32_t(_wtoi(argv[3])), newMiB = uint32_t(_wtoi(argv[4]));
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_WORKAREA", MakeBackslashPath(work + L"area"));

    CQuietSystem system;
    LiveEncryptionEngine::CLiveEncryptionEngine engine;
    engine.SetSystem(&system);
    if (int r = engine.Initialize())
        return Fail("engine", r);
    const TStrW container = work + L"Bench.kbn";
    if (int r = engine.Format(container, BenchPassword(), oldMiB, nullptr))
        return Fail("format", r);

    // the safe's content: the tree, copied onto its drive
    const wchar_t letter = FreeLetter();
    const wchar_t device[] = {letter, L':', 0};
    if (int r = engine.Mount(device, container, BenchPassword(), 0))
        return Fail("mount", r);
    const int copied = Encryption::CopyFolderTree(tree, TStrW(device) + L"/", 0, 1, 0, nullptr);
    if (int r = engine.Unmount(device, 1))
        return Fail("unmount", r);
    if (copied)
        return Fail("copy of the tree", copied);

    CBenchProduct product;
    CBenchUI ui;
    Safe::CSecureDrive drive(nullptr, &product, &engine, nullptr, TStrW(L"bench"), 0);
    drive.GetConfig().SetFile(container);
    (void)drive.SetID(L"Bench");
    CPassword password = BenchPassword();
    if (int r = drive.OpenWithOwnerLists(&ui, &password, 1, 1))
        return Fail("open", r);

    TArray<TStrW> files, names;
    Safe::CSafeResizeContext context(&engine, 0, &files, &names, work + L"<SAFEID/>.kbn", &product, &drive);
    context.SetPassword(BenchPassword());
    context.m_openedByWizard = 1;
    context.SetSize(newMiB);
    context.m_newContainerPath = context.MakeNewContainerPath();
    context.m_tempDrive = context.PickTempDrive();
    const double start = Bench::Now();
    const int result = context.Run(&ui, nullptr);
    const double seconds = Bench::Now() - start;
    (void)drive.DeleteConfiguration();   // the bench's key goes; its folder is the script's
    if (result != RESULT_SUCCESS || ui.m_failed)
        return Fail("resize", result);
    printf("files %d\n", context.CountFiles());
    printf("seconds %.3f\n", seconds);
    return 0;
}
