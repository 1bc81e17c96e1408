// Zuli::CUIFramework: the resident program's hidden frame window, which owns a tray icon and
// turns its clicks into four operations.
#pragma once
#include "ui/tray/SystemTray.h"

namespace Velmorak::Zuli {

// A window that owns one tray icon with left double-click detection on.
template <class T, class TBase = CWnd>
class CSystemTrayDialogImpl : public TBase {
public:
    // The nested icon hands its events to the frame that owns it.
    class CUIFrameworkSystemTray : public CSystemTray {
    public:
        CUIFrameworkSystemTray() : CSystemTray(true, false) {}
        void SetFrame(CSystemTrayDialogImpl* frame) { m_frame = frame; }
        void OnTrayEvent(int code) override
        {
            if (!m_frame)
                return;
            switch (code) {
            case TRAY_LEFT_CLICK: m_frame->OnTrayLeftClick(); break;
            case TRAY_LEFT_DOUBLECLICK: m_frame->OnTrayLeftDoubleClick(); break;
            case TRAY_RIGHT_CLICK: m_frame->OnTrayRightClick(); break;
            case TRAY_RIGHT_DOUBLECLICK: m_frame->OnTrayRightDoubleClick(); break;
            default: break;
            }
        }

    private:
        CSystemTrayDialogImpl* m_frame = nullptr;
    };

    virtual void OnTrayLeftClick() {}
    virtual void OnTrayLeftDoubleClick() {}
    virtual void OnTrayRightClick() {}
    virtual void OnTrayRightDoubleClick() {}

    CUIFrameworkSystemTray& GetTray() { return m_tray; }

protected:
    CUIFrameworkSystemTray m_tray;
};

template <class T, class TBase = CWnd>
class CUIFrameworkImpl : public CSystemTrayDialogImpl<T, TBase> {};

class CUIFramework : public CUIFrameworkImpl<CUIFramework, CWnd> {
public:
    // Creates the frame as a hidden pop-up window titled "UIFramework", bound to this object;
    // null on failure.
    virtual HWND Create();
};

} // namespace Velmorak::Zuli
