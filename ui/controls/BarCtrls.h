// The bar wrappers: up-down, progress bar, track bar, tool bar, rebar and status bar.
#pragma once
#include "ui/controls/CtrlImpl.h"

namespace Velmorak::Zuli {

template <class TBase>
class CUpDownCtrlT : public TBase {
public:
    explicit CUpDownCtrlT(HWND existing = nullptr) : TBase(existing) {}
};

template <class TBase>
class CProgressBarCtrlT : public TBase {
public:
    explicit CProgressBarCtrlT(HWND existing = nullptr) : TBase(existing) {}
    // The previous range, packed as PBM_SETRANGE answers it.
    DWORD SetRange(int low, int high)
    {
        return DWORD(SendMessageW(this->m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(low, high)));
    }
};

template <class TBase>
class CTrackBarCtrlT : public TBase {
public:
    explicit CTrackBarCtrlT(HWND existing = nullptr) : TBase(existing) {}
    void SetRange(int low, int high, BOOL redraw = TRUE)
    {
        SendMessageW(this->m_hWnd, TBM_SETRANGE, WPARAM(redraw), MAKELPARAM(low, high));
    }
};

template <class TBase>
class CToolBarCtrlT : public TBase {
public:
    explicit CToolBarCtrlT(HWND existing = nullptr) : TBase(existing) {}
};

template <class TBase>
class CReBarCtrlT : public TBase {
public:
    explicit CReBarCtrlT(HWND existing = nullptr) : TBase(existing) {}
};

template <class TBase>
class CStatusBarCtrlT : public TBase {
public:
    explicit CStatusBarCtrlT(HWND existing = nullptr) : TBase(existing) {}
};

class CUpDownCtrl : public CCtrlImpl<CUpDownCtrl, CUpDownCtrlT<CWnd>> {
public:
    explicit CUpDownCtrl(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return UPDOWN_CLASSW; }
};

class CProgressBarCtrl : public CCtrlImpl<CProgressBarCtrl, CProgressBarCtrlT<CWnd>> {
public:
    explicit CProgressBarCtrl(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return PROGRESS_CLASSW; }
};

class CTrackBarCtrl : public CCtrlImpl<CTrackBarCtrl, CTrackBarCtrlT<CWnd>> {
public:
    explicit CTrackBarCtrl(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return TRACKBAR_CLASSW; }
};

class CToolBarCtrl : public CCtrlImpl<CToolBarCtrl, CToolBarCtrlT<CWnd>> {
public:
    explicit CToolBarCtrl(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return TOOLBARCLASSNAMEW; }
};

class CReBarCtrl : public CCtrlImpl<CReBarCtrl, CReBarCtrlT<CWnd>> {
public:
    explicit CReBarCtrl(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return REBARCLASSNAMEW; }
};

class CStatusBarCtrl : public CCtrlImpl<CStatusBarCtrl, CStatusBarCtrlT<CWnd>> {
public:
    explicit CStatusBarCtrl(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return STATUSCLASSNAMEW; }
};

} // namespace Velmorak::Zuli
