// A task-page host for tests without a window: it counts button refreshes and answers with the
// UI service it is given; it lends no form, so pages under it must not build controls.
#pragma once
#include "product/task/TaskUI.h"

namespace Velmorak::Testing {

class CTestTaskHost : public CFormHatchImpl<ITaskUI, IForm> {
public:
    explicit CTestTaskHost(CUI* ui = nullptr) : m_ui(ui) {}

    void EnableBack(BOOL) override {}
    void EnableNext(BOOL) override {}
    void EnableCancel(BOOL) override {}
    void GoNext() override {}
    void GoBack() override {}
    void CancelTask() override {}
    void SetTaskTitle(const wchar_t*) override {}
    void SetTaskDetailTitle(const wchar_t*) override {}
    void UpdateButtons() override { ++m_updates; }
    void SetWizardBitmap(int, Gdiplus::Bitmap*) override {}
    void ShowTaskHelp() override {}
    CUI* GetHostUI() override { return m_ui; }

    int m_updates = 0;

private:
    CUI* m_ui;
};

} // namespace Velmorak::Testing
