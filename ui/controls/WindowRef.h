// Zuli::CWindowRef: a borrowed window handle under the typed layer of a control wrapper.
#pragma once
#include <windows.h>

namespace Velmorak::Zuli {

// The base that lets the typed layers (CListViewCtrlT, CEditT...) send their messages to a
// window that some other object owns: it neither binds, subclasses nor destroys the window.
// The borrowing wrappers (CListViewRef, CEditRef...) are those layers over this base.
class CWindowRef {
public:
    explicit CWindowRef(HWND window = nullptr) : m_hWnd(window) {}
    HWND GetHandle() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    HWND m_hWnd;
};

} // namespace Velmorak::Zuli
