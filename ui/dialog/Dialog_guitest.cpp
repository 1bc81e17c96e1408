// Tests of the dialog class: the in-memory template, binding from the first message, modal and
// modeless ends.
#include "ui/dialog/Dialog.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::Zuli::MFC;

namespace {

// Records what it sees at WM_INITDIALOG and ends itself with a posted command.
class CProbeDialog : public CDialog {
public:
    using CDialog::CDialog;
    BOOL OnInitDialog() override
    {
        m_boundAtInit = GetHandle() != nullptr;
        m_style = DWORD(GetWindowLongW(m_hWnd, GWL_STYLE));
        GetClientRect(m_hWnd, &m_client);
        m_owner = GetWindow(m_hWnd, GW_OWNER);
        BOOL result = CDialog::OnInitDialog();
        m_tagged = CWnd::FromHandle(m_hWnd) == this;
        if (m_endWith)
            PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(m_endWith, BN_CLICKED), 0);
        return result;
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back(message);
        return CDialog::OnMessage(message, wParam, lParam);
    }

    WORD m_endWith = IDOK;
    bool m_boundAtInit = false;
    bool m_tagged = false;
    DWORD m_style = 0;
    RECT m_client = {};
    HWND m_owner = nullptr;
    std::vector<UINT> m_messages;
};

class CSizedDialog : public CProbeDialog {
public:
    void GetInitialRect(RECT& rect) override { rect = {10, 20, 110, 70}; }
};

} // namespace

TEST(Dialog, TemplateLessModalDialogHasTheDefaultStyle)
{
    CProbeDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.m_boundAtInit);
    EXPECT_TRUE(dialog.m_tagged);
    // WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU and DS_CENTER |
    // DS_MODALFRAME | DS_SETFONT
    EXPECT_EQ(dialog.m_style & ~DWORD(WS_VISIBLE | DS_3DLOOK), 0x86C808C0u); // the system adds DS_3DLOOK
    // the default rectangle makes an empty template: the layout sizes the dialog later
    EXPECT_EQ(dialog.m_client.right, 0);
    EXPECT_EQ(dialog.m_client.bottom, 0);
    EXPECT_EQ(dialog.GetHandle(), nullptr);
}

TEST(Dialog, ModalEndsWithTheCommand)
{
    const struct {
        const char* name;
        WORD command;
        INT_PTR result;
    } rows[] = {
        {"OK", IDOK, IDOK},
        {"cancel", IDCANCEL, IDCANCEL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CSizedDialog dialog;
        dialog.m_endWith = row.command;
        EXPECT_EQ(dialog.DoModal(), row.result);
        EXPECT_GT(dialog.m_client.right, 0); // the template's size in dialog units
        EXPECT_TRUE(dialog.IsModal());
    }
}

TEST(Dialog, OwnerObjectIsTheDefaultParent)
{
    CWnd owner;
    RECT r = {0, 0, 50, 50};
    ASSERT_TRUE(owner.Create(nullptr, &r, L"", WS_POPUP | WS_VISIBLE));
    CProbeDialog dialog(&owner);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_owner, owner.GetHandle());
    DestroyWindow(owner);
}

TEST(Dialog, ModelessOkDestroysTheWindow)
{
    CProbeDialog dialog;
    dialog.m_endWith = 0;
    HWND hwnd = dialog.Create();
    ASSERT_NE(hwnd, nullptr) << "error " << GetLastError();
    EXPECT_FALSE(dialog.IsModal());
    EXPECT_EQ(CWnd::FromHandle(hwnd), &dialog);
    EXPECT_TRUE(dialog.m_boundAtInit);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(dialog.GetHandle(), nullptr);

    // the same object can be shown again
    hwnd = dialog.Create();
    ASSERT_NE(hwnd, nullptr);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Dialog, EveryMessageAfterBindingReachesTheObjectOnce)
{
    CProbeDialog dialog;
    dialog.m_endWith = 0;
    HWND hwnd = dialog.Create();
    ASSERT_NE(hwnd, nullptr) << "error " << GetLastError();
    dialog.m_messages.clear();
    SendMessageW(hwnd, WM_USER + 7, 0, 0);
    int seen = 0;
    for (UINT m : dialog.m_messages)
        seen += m == WM_USER + 7;
    EXPECT_EQ(seen, 1);
    DestroyWindow(hwnd);
}
