// Tests of the key notification of buttons and edits: the parent hears NM_KEYDOWN and the
// control still handles the key.
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::TestWindows;

namespace {

class CKeyListeningParent : public CWnd {
public:
    CKeyListeningParent()
    {
        RECT r = {0, 0, 300, 100};
        Create(nullptr, &r, L"", WS_POPUP | WS_VISIBLE);
    }
    ~CKeyListeningParent() override { DestroyWindow(m_hWnd); }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* key = reinterpret_cast<NMKEY*>(lParam);
            if (key->hdr.code == UINT(NM_KEYDOWN)) {
                m_keys.push_back(*key);
                m_ids.push_back(int(wParam));
            }
        }
        return CWnd::OnMessage(message, wParam, lParam);
    }
    std::vector<NMKEY> m_keys;
    std::vector<int> m_ids;
};

// Posts a key press as the keyboard would, so translation and the control's own handling run.
void PressKey(HWND hwnd, UINT vk)
{
    UINT scan = MapVirtualKeyW(vk, 0);
    PostMessageW(hwnd, WM_KEYDOWN, vk, LPARAM(1 | (scan << 16)));
    PostMessageW(hwnd, WM_KEYUP, vk, LPARAM(1 | (scan << 16) | (3u << 30)));
    PumpPending();
}

} // namespace

TEST(KeyNotify, ButtonsAndEditsNotifyAndStillHandleTheKey)
{
    const struct {
        const char* name;
        bool edit;
        DWORD style;
        UINT vk;
    } rows[] = {
        {"edit types the letter", true, WS_CHILD | WS_VISIBLE | ES_LEFT, 'A'},
        {"check box toggles on space", false, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, VK_SPACE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CKeyListeningParent parent;
        std::unique_ptr<CWnd> control(row.edit ? static_cast<CWnd*>(new CEdit) : new CButton);
        RECT r = {0, 0, 200, 24};
        HWND hwnd = control->CreateAndTag(parent, &r, L"", row.style, 0, reinterpret_cast<HMENU>(UINT_PTR(42)));
        ASSERT_TRUE(hwnd);
        SetFocus(hwnd);
        PressKey(hwnd, row.vk);

        ASSERT_EQ(parent.m_keys.size(), 1u);
        const NMKEY& key = parent.m_keys[0];
        EXPECT_EQ(parent.m_ids[0], 42);
        EXPECT_EQ(key.hdr.hwndFrom, hwnd);
        EXPECT_EQ(key.hdr.idFrom, 42u);
        EXPECT_EQ(int(key.hdr.code), -15);
        EXPECT_EQ(key.nVKey, row.vk);
        EXPECT_EQ(HIWORD(key.uFlags), MapVirtualKeyW(row.vk, 0));
        if (row.edit) {
            wchar_t text[8] = {};
            GetWindowTextW(hwnd, text, 8);
            EXPECT_STREQ(text, L"a");
        } else {
            EXPECT_EQ(SendMessageW(hwnd, BM_GETCHECK, 0, 0), BST_CHECKED);
        }
        DestroyWindow(hwnd);
    }
}
