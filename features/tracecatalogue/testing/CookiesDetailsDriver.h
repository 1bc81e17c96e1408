// Test helper: acts on the cookies details dialog from a timer of the test's thread while the
// dialog runs modally, then closes it with the given command (IDOK or IDCANCEL).
#pragma once
#include "features/tracecatalogue/browsers/DlgITDDetailsCookies.h"
#include "ui/window/Wnd.h"
#include <functional>
#include <string>

namespace Velmorak {

class CCookiesDetailsDriver {
public:
    using Steps = std::function<void(CDlgITDDetailsCookies&)>;
    CCookiesDetailsDriver(Steps steps, WPARAM closeWith) : m_steps(std::move(steps)), m_close(closeWith)
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 50, &CCookiesDetailsDriver::Tick);
    }
    ~CCookiesDetailsDriver()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    bool Ran() const { return m_ran; }

    // The button of the dialog with that caption.
    static HWND Button(HWND dialog, const wchar_t* caption)
    {
        std::pair<const wchar_t*, HWND> search(caption, nullptr);
        EnumChildWindows(dialog, &CCookiesDetailsDriver::MatchCaption, reinterpret_cast<LPARAM>(&search));
        return search.second;
    }

private:
    static BOOL CALLBACK MatchCaption(HWND child, LPARAM data)
    {
        auto* found = reinterpret_cast<std::pair<const wchar_t*, HWND>*>(data);
        wchar_t text[64] = {};
        GetWindowTextW(child, text, 64);
        if (wcscmp(text, found->first))
            return TRUE;
        found->second = child;
        return FALSE;
    }
    static BOOL CALLBACK Match(HWND window, LPARAM found)
    {
        auto* object = static_cast<Zuli::CWnd*>(GetPropW(window, Zuli::PROP_CWND));
        auto* dialog = dynamic_cast<CDlgITDDetailsCookies*>(object);
        if (dialog && IsWindowVisible(window)) {
            *reinterpret_cast<CDlgITDDetailsCookies**>(found) = dialog;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CCookiesDetailsDriver* self = s_current;
        if (!self || self->m_ran)
            return;
        CDlgITDDetailsCookies* dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &CCookiesDetailsDriver::Match, reinterpret_cast<LPARAM>(&dialog));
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
    static inline CCookiesDetailsDriver* s_current = nullptr;
};

} // namespace Velmorak
