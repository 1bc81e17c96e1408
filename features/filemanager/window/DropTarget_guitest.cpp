// The file manager's drop target driven as OLE drives it, with a data object of the test's own
// (a real drag needs X input): which formats it takes, the effects by the keys held, and the
// paths the window receives.
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "features/filemanager/window/DropTarget.h"
#include "features/filemanager/window/FileManCtrl.h"
#include "ui/testing/FakeDataObject.h"
#include <gtest/gtest.h>
#include <shellapi.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;

namespace {

using TestWindows::CFakeDataObject;

// The owner's side: every list it receives.
std::vector<std::vector<std::wstring>> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_FM_ITEMSDROPPED) {
        const auto& paths = *reinterpret_cast<const TArray<TStrW>*>(lParam);
        std::vector<std::wstring> list;
        for (int i = 0; i < paths.GetCount(); ++i)
            list.push_back(static_cast<const wchar_t*>(paths[i]));
        g_received.push_back(list);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class FileManagerDropTarget : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"DropOwner";
        RegisterClassW(&windowClass);
        m_owner = CreateWindowW(L"DropOwner", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, m_owner);
        m_target = new CDropTargetFileBrowser(m_owner, m_owner);
        m_target->AddRef();
        FORMATETC files = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        ASSERT_TRUE(m_target->AddSupportedFormat(files));
        g_received.clear();
        ASSERT_TRUE(m_folder.WriteFile(L"a.txt", "x", 1));
        ASSERT_TRUE(m_folder.MakeFolder(L"Sub"));
        ASSERT_TRUE(m_folder.WriteFile(L"link.lnk", "x", 1));
    }
    void TearDown() override
    {
        m_target->Release();
        DestroyWindow(m_owner);
        OleUninitialize();
    }
    std::wstring Shown(const wchar_t* name) { return static_cast<const wchar_t*>(MakeBackslashPath(m_folder / name)); }
    std::wstring Slashed(const wchar_t* name) { return static_cast<const wchar_t*>(m_folder / name); }
    // One whole drag: enter, over, drop; the effects shown and the one the source is told.
    DWORD DragAndDrop(IDataObject& data, DWORD keys, DWORD* shown)
    {
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        const POINTL point = {1, 1};
        EXPECT_EQ(S_OK, m_target->DragEnter(&data, keys, point, &effect));
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        EXPECT_EQ(S_OK, m_target->DragOver(keys, point, &effect));
        *shown = effect;
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        EXPECT_EQ(S_OK, m_target->Drop(&data, keys, point, &effect));
        return effect;
    }

    CTestFolder m_folder;
    HWND m_owner = nullptr;
    CDropTargetFileBrowser* m_target = nullptr;
};

} // namespace

TEST_F(FileManagerDropTarget, FilesAndFoldersReachTheWindowOnlyWhenCopied)
{
    CFakeDataObject data = CFakeDataObject::Files({Shown(L"a.txt"), Shown(L"Sub"), Shown(L"link.lnk"), Shown(L"gone.txt")});
    struct Case {
        const char* name;
        DWORD keys;
        DWORD shown;
        bool sent;
    };
    const Case cases[] = {
        {"no key", 0, DROPEFFECT_COPY, true},
        {"ctrl", MK_CONTROL, DROPEFFECT_COPY, true},
        {"shift", MK_SHIFT, DROPEFFECT_MOVE, false},
        {"ctrl and shift", MK_CONTROL | MK_SHIFT, DROPEFFECT_LINK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_received.clear();
        DWORD shown = 0;
        EXPECT_EQ(DWORD(DROPEFFECT_NONE), DragAndDrop(data, c.keys, &shown));
        EXPECT_EQ(c.shown, shown);
        if (c.sent) {
            ASSERT_EQ(1u, g_received.size());
            EXPECT_EQ(std::vector<std::wstring>({Slashed(L"a.txt"), Slashed(L"Sub/")}), g_received[0]);
        } else {
            EXPECT_TRUE(g_received.empty());
        }
    }
}

TEST_F(FileManagerDropTarget, OtherDataAndVanishedFilesDropNothing)
{
    CFakeDataObject text(CF_UNICODETEXT, L"text", sizeof(L"text"));
    DWORD shown = 1;
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), DragAndDrop(text, 0, &shown));
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), shown);
    CFakeDataObject gone = CFakeDataObject::Files({Shown(L"gone.txt"), Shown(L"link.lnk")});
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), DragAndDrop(gone, 0, &shown));
    EXPECT_EQ(DWORD(DROPEFFECT_COPY), shown);
    EXPECT_TRUE(g_received.empty());
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(E_INVALIDARG, m_target->Drop(nullptr, 0, POINTL{0, 0}, &effect));
}
