// A task-page host dialog for tests: it binds, activates and builds its page at initialisation
// (when it is given one), shows it right after the dialog appears, keeps the titles the page
// sets, and has a Cancel button (IDCANCEL) that starts disabled.
#pragma once
#include "product/task/TaskUIImpl.h"
#include <gtest/gtest.h>
#include <string>

namespace Velmorak::Testing {

class CTestTaskDialog : public CTaskUIImpl<Zuli::TForm<ITaskUI, CDialogEx>> {
public:
    explicit CTestTaskDialog(ITask* page = nullptr) : m_page(page) {}

    void GetInitialRect(RECT& rect) override { rect = {0, 0, 240, 160}; }
    BOOL OnInitDialog() override
    {
        BeginForm(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
        CDialogEx::OnInitDialog();
        HWND cancel = CreateWindowExW(0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_DISABLED, 150, 120, 80, 24,
                                      m_hWnd, reinterpret_cast<HMENU>(INT_PTR(IDCANCEL)), nullptr, nullptr);
        EXPECT_NE(nullptr, cancel);
        if (m_page) {
            BindTask(m_page);
            (void)m_page->OnActivate();
            (void)m_page->CreateControls();
        }
        return TRUE;
    }
    // Right after the dialog is shown (its post-initialisation step).
    void OnDialogReady() override
    {
        if (m_page)
            (void)m_page->OnPageShown();
    }

    void SetTaskTitle(const wchar_t* text) override { m_title = text; }
    void SetTaskDetailTitle(const wchar_t* text) override { m_detailTitle = text; }

    std::wstring m_title;
    std::wstring m_detailTitle;

private:
    ITask* m_page;
};

} // namespace Velmorak::Testing
