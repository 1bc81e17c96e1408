// Test helper: acts on a modal dialog of the given class from a timer of the test's thread
// while it runs, then closes it with the given command (IDOK or IDCANCEL).
#pragma once
#include "ui/window/Wnd.h"
#include <functional>
#include <string>

namespace Velmorak {

template <class DIALOG>
class TDialogDriver {
public:
    using Steps = std::function<void(DIALOG&)>;
    TDialogDriver(Steps steps, WPARAM closeWith) : m_steps(std::move(steps)), m_close(closeWith)
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 50, &TDialogDriver::Tick);
    }
    ~TDialogDriver()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool Ran() const { return m_ran; }

    static std::wstring Text(HWND control)
    {
        wchar_t text[64] = {};
        GetWindowTextW(control, text, 64);
        return text;
    }
    // The child of the dialog with that caption (a button), or null.
    static HWND Button(HWND dialog, const wchar_t* caption)
    {
        std::pair<const wchar_t*, HWND> search(caption, nullptr);
        EnumChildWindows(dialog, &TDialogDriver::MatchCaption, reinterpret_cast<LPARAM>(&search));
        return search.second;
    }

private:
    static BOOL CALLBACK MatchCaption(HWND child, LPARAM data)
    {
        auto* found = reinterpret_cast<std::pair<const wchar_t*, HWND>*>(data);
        if (Text(child) != found->first)
            return TRUE;
        found->second = child;
        return FALSE;
    }
    static BOOL CALLBACK Match(HWND window, LPARAM found)
    {
        auto* object = static_cast<Zuli::CWnd*>(GetPropW(window, Zuli::PROP_CWND));
        auto* dialog = dynamic_cast<DIALOG*>(object);
        if (dialog && IsWindowVisible(window)) {
            *reinterpret_cast<DIALOG**>(found) = dialog;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        TDialogDriver* self = s_current;
        if (!self || self->m_ran)
            return;
        DIALOG* dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &TDialogDriver::Match, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog)
            return;
        self->m_ran = true;
        self->m_steps(*dialog);
        PostMessageW(dialog->GetHandle(), WM_COMMAND, self->m_close, 0);
    }

    Steps m_steps;
    WPARAM m_close;
    bool m_ran = false;
    UINT_PTR m_timer = 0;
    static inline TDialogDriver* s_current = nullptr;
};

} // namespace Velmorak
