// Test helper: acts on the temp-files details dialog from a timer of the test's thread while the
// dialog runs modally, then closes it with the given command (IDOK or IDCANCEL).
#pragma once
#include "features/tracecatalogue/windows/DlgITDDetailsTempFiles.h"
#include "ui/window/Wnd.h"
#include <functional>

namespace Velmorak {

class CTempFilesDetailsDriver {
public:
    using Steps = std::function<void(CDlgITDDetailsTempFiles&)>;
    CTempFilesDetailsDriver(Steps steps, WPARAM closeWith) : m_steps(std::move(steps)), m_close(closeWith)
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 50, &CTempFilesDetailsDriver::Tick);
    }
    ~CTempFilesDetailsDriver()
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

private:
    static BOOL CALLBACK Match(HWND window, LPARAM found)
    {
        auto* object = static_cast<Zuli::CWnd*>(GetPropW(window, Zuli::PROP_CWND));
        auto* dialog = dynamic_cast<CDlgITDDetailsTempFiles*>(object);
        if (dialog && IsWindowVisible(window)) {
            *reinterpret_cast<CDlgITDDetailsTempFiles**>(found) = dialog;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CTempFilesDetailsDriver* self = s_current;
        if (!self || self->m_ran)
            return;
        CDlgITDDetailsTempFiles* dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &CTempFilesDetailsDriver::Match, reinterpret_cast<LPARAM>(&dialog));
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
    static inline CTempFilesDetailsDriver* s_current = nullptr;
};

} // namespace Velmorak
