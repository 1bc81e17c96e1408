// The description of a window class that one C++ window class registers.
#pragma once
#include <windows.h>

namespace Velmorak::Zuli {

// One static description per C++ window class, returned by CWnd::GetWndClassInfo. The module
// registers it once (together with the wrapped system class name, if any) and reuses the atom
// for every later window of that class.
struct CWndClassInfo {
    WNDCLASSEXW m_wc;                  // no class name and no window procedure: the module sets them
    const wchar_t* m_cursorId;         // loaded when the class wraps no system class
    BOOL m_systemCursor;               // the cursor is a system cursor (else from the module)
    const wchar_t* m_fixedName;        // the class's own name, when outside code looks for it; else generated
};

// The library's default: redraw on resize, double clicks, window background, arrow cursor.
inline CWndClassInfo MakeWndClassInfo(UINT style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                      int background = COLOR_WINDOW + 1)
{
    CWndClassInfo info = {};
    info.m_wc.cbSize = sizeof(WNDCLASSEXW);
    info.m_wc.style = style;
    info.m_wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background));
    info.m_cursorId = IDC_ARROW;
    info.m_systemCursor = TRUE;
    return info;
}

} // namespace Velmorak::Zuli

// Gives a CWnd subclass a window class of its own, with the given class style and background.
#define ZULI_DECLARE_WND_CLASS(style, background)                                          \
    ::Velmorak::Zuli::CWndClassInfo& GetWndClassInfo() override                             \
    {                                                                                      \
        static ::Velmorak::Zuli::CWndClassInfo s_info = ::Velmorak::Zuli::MakeWndClassInfo(style, background); \
        return s_info;                                                                     \
    }

// The same with a fixed class name, for a window that other programs find by its class.
#define ZULI_DECLARE_NAMED_WND_CLASS(name, style, background)                              \
    ::Velmorak::Zuli::CWndClassInfo& GetWndClassInfo() override                             \
    {                                                                                      \
        static ::Velmorak::Zuli::CWndClassInfo s_info = [] {                               \
            ::Velmorak::Zuli::CWndClassInfo info = ::Velmorak::Zuli::MakeWndClassInfo(style, background); \
            info.m_fixedName = name;                                                       \
            return info;                                                                   \
        }();                                                                               \
        return s_info;                                                                     \
    }
