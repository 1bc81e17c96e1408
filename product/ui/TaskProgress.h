// Velmorak::CTaskProgressImpl: a task page with a progress bar and a status line fed by a
// progress dispatcher, which the page hands to the engine doing its work. Every report keeps the
// window alive by dispatching the thread's pending messages, so that the Cancel button works
// while the engine runs on the same thread; after a cancel every report is answered with
// RESULT_USER_CANCELED.
#pragma once
#include "core/threads/MessagePump.h"
#include "crypto/base/ProgressDispatcher.h"
#include "product/ui/TaskCommonMessage.h"

namespace Velmorak {

// Puts a control at the bottom of the common dialog's content area, across its full width,
// keeping its height; its new rectangle.
inline RECT PlaceAtContentBottom(IForm& form, int id)
{
    // the content area ends above the button row and, at its full width, 10 units from the right
    const int contentBottomMargin = 43;
    const int contentRightMargin = 10;
    RECT client = form.GetClientRect();
    RECT r = form.GetControlRect(id);
    int height = r.bottom - r.top;
    r.bottom = client.bottom - contentBottomMargin;
    r.top = r.bottom - height;
    r.right = client.right - contentRightMargin;
    form.SetControlRect(id, r);
    return r;
}

// BASE: the message page (CTaskCommonMessageImpl<TTask<T>>) for the progress dialog, or the
// plain page CTaskDefault<T> for wizard pages that work.
template <class T, class BASE>
class CTaskProgressImpl : public BASE {
public:
    using Clock = DWORD(WINAPI*)();
    // The status line changes at most this often (except at 100 percent).
    static constexpr DWORD STATUS_INTERVAL = 500;
    // Dialog units between the status line and the bar.
    static constexpr int STATUS_GAP = 3;

    CTaskProgressImpl() : m_dispatcher(*this) {}

    CCBFXProcessDispatcher& GetDispatcher() { return m_dispatcher; }
    [[nodiscard]] int GetAbortState() const { return m_dispatcher.GetAbortState(); }
    void SetAbortState(int state) { m_dispatcher.SetAbortState(state); }
    [[nodiscard]] int GetBarId() const { return m_barId; }
    [[nodiscard]] int GetStatusId() const { return m_statusId; }
    // The time source of the status line's interval (GetTickCount by default).
    void SetClock(Clock clock) { m_clock = clock; }
    DWORD Now() const { return m_clock(); }

    [[nodiscard]] int CreateControls() override
    {
        (void)BASE::CreateControls(); // the base page always builds
        m_barId = this->AllocateControlId();
        m_statusId = this->AllocateControlId();
        this->AddProgressBarEx(m_barId, 0, 100, FORM_PROGRESS_SEGMENTED);
        this->AddLabel(m_statusId, L" ");
        PlaceAtBottom();
        return 0;
    }
    // A page shown again starts from nothing.
    [[nodiscard]] int OnActivate() override
    {
        m_dispatcher.ResetModel();
        SetAbortState(0);
        m_statusShown = 0;
        return BASE::OnActivate();
    }
    [[nodiscard]] int OnBack() override
    {
        SetAbortState(RESULT_USER_CANCELED);
        return BASE::OnBack();
    }
    [[nodiscard]] int OnNext() override
    {
        SetAbortState(RESULT_USER_CANCELED);
        return BASE::OnNext();
    }
    [[nodiscard]] int OnCancel() override
    {
        SetAbortState(RESULT_USER_CANCELED);
        return BASE::OnCancel();
    }
    [[nodiscard]] int OnDeactivate() override
    {
        SetAbortState(RESULT_USER_CANCELED);
        return BASE::OnDeactivate();
    }

    // The bar, when the whole percent changed.
    void ShowPercent(int percent)
    {
        if (GetAbortState() != 0)
            return;
        m_lastPercent = percent;
        if (IsShown(m_barId) && int(this->GetProgress(m_barId)) != percent)
            this->SetProgress(m_barId, double(percent));
        PumpMessages();
    }
    // The status line, at most every STATUS_INTERVAL ms unless the work is done.
    void ShowStatus(const wchar_t* text)
    {
        if (GetAbortState() != 0)
            return;
        DWORD now = m_clock();
        // the first text always shows: the clock may stand below the interval (shortly after
        // the system started) and the line would stay empty until the next text
        if (!m_statusShown || m_lastPercent >= 100 || now - m_lastStatusTime >= STATUS_INTERVAL) {
            m_statusShown = 1;
            m_lastStatusTime = now;
            if (IsShown(m_statusId) && this->GetControlText(m_statusId).Compare(text ? text : L"") != 0) {
                // the label fits itself to the text at its width, from its top: it is made as
                // wide as the bar first, and grows up from the bar after
                RECT bar = this->GetControlRect(m_barId);
                PlaceStatusAbove(bar);
                this->SetControlText(m_statusId, text);
                PlaceStatusAbove(bar);
            }
        }
        PumpMessages();
    }

private:
    class CDispatcher : public CCBFXProcessDispatcher {
    public:
        explicit CDispatcher(CTaskProgressImpl& page) : m_page(page) {}

    protected:
        void SetPercent(int percent) override { m_page.ShowPercent(percent); }
        void SetText(const wchar_t* text) override { m_page.ShowStatus(text); }

    private:
        CTaskProgressImpl& m_page;
    };

    // Reports may come before the page is shown or after it was left.
    bool IsShown(int id) { return id != -1 && this->GetForm() && this->HasControl(id); }

    void PlaceAtBottom()
    {
        PlaceStatusAbove(PlaceAtContentBottom(*this, m_barId));
    }
    void PlaceStatusAbove(const RECT& bar)
    {
        // as wide as the bar: the label was fitted to its first text, a blank, and a status
        // text would show cut to that width
        RECT status = this->GetControlRect(m_statusId);
        int statusHeight = status.bottom - status.top;
        status.left = bar.left;
        status.right = bar.right;
        status.bottom = bar.top - STATUS_GAP;
        status.top = status.bottom - statusHeight;
        HWND window = this->GetControlWindow(m_statusId);
        RECT fitted = {};
        if (window)
            GetWindowRect(window, &fitted);
        this->SetControlRect(m_statusId, status);
        // the fitted height stays to the pixel: the way through layout units rounds it down where
        // a unit is not a whole number of pixels, and a line of text would be cut
        RECT placed = {};
        if (!window || !GetWindowRect(window, &placed))
            return;
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&placed), 2);
        const int height = fitted.bottom - fitted.top;
        MoveWindow(window, placed.left, placed.bottom - height, placed.right - placed.left, height, TRUE);
    }

    CDispatcher m_dispatcher;
    int m_barId = -1;
    int m_statusId = -1;
    DWORD m_lastStatusTime = 0;
    int m_statusShown = 0;
    int m_lastPercent = 0;
    Clock m_clock = GetTickCount;
};

// The progress dialog's page: the message above, bar and status line below.
template <class T>
using CTaskCommonMessageProgress = CTaskProgressImpl<T, CTaskCommonMessageImpl<TTask<T, ITask, ITask>>>;

} // namespace Velmorak
