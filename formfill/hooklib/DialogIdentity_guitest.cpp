// The identity of a dialog and its log-in fields, on windows of this process.
#include "formfill/hooklib/DialogIdentity.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::HookLib;

namespace {

// A hidden top-level window with children created in the order given: (class, text, style).
struct CChildSpec {
    const wchar_t* m_class;
    const wchar_t* m_text;
    DWORD m_style;
};

class CTestDialog {
public:
    CTestDialog(const wchar_t* title, const std::vector<CChildSpec>& children)
    {
        m_window = CreateWindowExW(0, L"#32770", title, WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        int id = 100;
        for (const CChildSpec& child : children)
            m_children.push_back(CreateWindowExW(0, child.m_class, child.m_text, WS_CHILD | child.m_style, 0, 0, 50, 10,
                                                 m_window, reinterpret_cast<HMENU>(INT_PTR(id++)), nullptr, nullptr));
    }
    ~CTestDialog() { DestroyWindow(m_window); }
    CTestDialog(const CTestDialog&) = delete;
    CTestDialog& operator=(const CTestDialog&) = delete;
    HWND Window() const { return m_window; }
    HWND Child(size_t i) const { return m_children[i]; }

private:
    HWND m_window;
    std::vector<HWND> m_children;
};

// A class of the window library's own controls ("Zuli..."), whose text counts after the statics.
void RegisterZuliClass()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"ZuliLabel";
    RegisterClassW(&wc);
}

std::wstring Str(const TStrW& text) { return text.GetBuffer() ? text.GetBuffer() : L""; }

} // namespace

TEST(DialogIdentity, TextAndHashFollowTheRule)
{
    RegisterZuliClass();
    // SHA-256 of the UTF-8 bytes, computed apart from the product's code
    CTestDialog bare(L"Logon", {});
    EXPECT_EQ(L"app.exe:Logon", Str(DialogIdentityText(bare.Window(), L"app.exe")));
    EXPECT_EQ(L"d93f175959650da16b90ad6c348aa64f83c295867303a1f3fa833b6924f74840",
              Str(DialogIdentityHash(bare.Window(), L"app.exe")));
    CTestDialog labelled(L"Logon", {{L"Static", L"User:", 0}});
    EXPECT_EQ(L"0ce77b712b4484dc6803f5549873534ad7d3c1e97529afb0c0a8ce3c95fda997",
              Str(DialogIdentityHash(labelled.Window(), L"app.exe")));

    // window-library controls come after every static, whatever their order among the
    // children; empty texts and other classes do not count
    CTestDialog mixed(L"Logon", {{L"ZuliLabel", L"Z1", 0},
                                 {L"STATIC", L"User:", 0},
                                 {L"Edit", L"typed", 0},
                                 {L"static", L"", 0},
                                 {L"Button", L"OK", 0},
                                 {L"STATIC", L"Password:", 0}});
    EXPECT_EQ(L"app.exe:Logon:User::Password::Z1", Str(DialogIdentityText(mixed.Window(), L"app.exe")));
}

TEST(DialogIdentity, AlikeDialogsHashAlikeAndAStaticChangesIt)
{
    CTestDialog first(L"Sign in", {{L"STATIC", L"Account", 0}, {L"Edit", L"a", 0}});
    CTestDialog second(L"Sign in", {{L"STATIC", L"Account", 0}, {L"Edit", L"other text", 0}});
    const TStrW hash = DialogIdentityHash(first.Window(), L"prog.exe");
    EXPECT_EQ(64, hash.GetLength());
    EXPECT_EQ(Str(hash), Str(DialogIdentityHash(second.Window(), L"prog.exe")));
    SetWindowTextW(second.Child(0), L"Account:");
    EXPECT_NE(Str(hash), Str(DialogIdentityHash(second.Window(), L"prog.exe")));
    EXPECT_NE(Str(hash), Str(DialogIdentityHash(first.Window(), L"other.exe")));
}

TEST(DialogIdentity, FieldsOfALogIn)
{
    CTestDialog dialog(L"Logon", {{L"Edit", L"", WS_VISIBLE},                                    // 0 user
                                  {L"Edit", L"", WS_VISIBLE | ES_PASSWORD},                      // 1 password
                                  {L"Edit", L"", WS_VISIBLE | ES_PASSWORD | ES_READONLY},        // 2 neither
                                  {L"Edit", L"", ES_PASSWORD},                                   // 3 hidden
                                  {L"Edit", L"", WS_VISIBLE | ES_MULTILINE},                     // 4 neither
                                  {L"Edit", L"", WS_VISIBLE | ES_READONLY},                      // 5 neither
                                  {L"EditLike", L"", WS_VISIBLE},                                // 6 not registered
                                  {L"Edit", L"", WS_VISIBLE | ES_PASSWORD | ES_MULTILINE},       // 7 password
                                  {L"Edit", L"", WS_VISIBLE}});                                  // 8 user
    ShowWindow(dialog.Window(), SW_SHOWNA);
    CDialogFields fields;
    CollectDialogFields(dialog.Window(), fields);
    ASSERT_EQ(2, fields.m_passwords.GetCount());
    EXPECT_EQ(dialog.Child(1), fields.m_passwords[0]);
    EXPECT_EQ(dialog.Child(7), fields.m_passwords[1]);
    ASSERT_EQ(2, fields.m_userNames.GetCount());
    EXPECT_EQ(dialog.Child(0), fields.m_userNames[0]);
    EXPECT_EQ(dialog.Child(8), fields.m_userNames[1]);
}

TEST(DialogIdentity, AProcessShowsADialogOnlyOfItsIdentity)
{
    CTestDialog dialog(L"Vault login", {{L"STATIC", L"Key:", 0}});
    const TStrW hash = DialogIdentityHash(dialog.Window(), OwnProgramName());
    EXPECT_TRUE(ProcessShowsDialog(GetCurrentProcessId(), hash));
    // a dialog inside another window counts too
    CTestDialog host(L"Host", {{L"#32770", L"Inner", 0}});
    EXPECT_TRUE(ProcessShowsDialog(GetCurrentProcessId(), DialogIdentityHash(host.Child(0), OwnProgramName())));
    const TStrW other = DialogIdentityHash(dialog.Window(), L"app.exe");
    EXPECT_FALSE(ProcessShowsDialog(GetCurrentProcessId(), other));
    EXPECT_FALSE(ProcessShowsDialog(GetCurrentProcessId(), L"not a hash"));
    DWORD systemProcess = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &systemProcess);
    EXPECT_FALSE(ProcessShowsDialog(systemProcess, hash));
}
