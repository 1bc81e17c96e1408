// The bar wrappers: up-down, progress bar, track bar, tool bar, rebar and status bar.
#pragma once
#include "ui/controls/CtrlImpl.h"
#include "ui/controls/WindowRef.h"

namespace Velmorak::Zuli {

template <class TBase>
class CUpDownCtrlT : public TBase {
public:
    explicit CUpDownCtrlT(HWND existing = nullptr) : TBase(existing) {}

    // The previous buddy window.
    HWND SetBuddy(HWND buddy)
    {
        return reinterpret_cast<HWND>(SendMessageW(this->m_hWnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0));
    }
    void SetRange32(int low, int high) { SendMessageW(this->m_hWnd, UDM_SETRANGE32, WPARAM(low), LPARAM(high)); }
    // The previous position.
    [[nodiscard]] int SetPos32(int position) { return int(SendMessageW(this->m_hWnd, UDM_SETPOS32, 0, LPARAM(position))); }
    [[nodiscard]] int GetPos32() const { return int(SendMessageW(this->m_hWnd, UDM_GETPOS32, 0, 0)); }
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
    // The previous position.
    [[nodiscard]] int SetPos(int position) { return int(SendMessageW(this->m_hWnd, PBM_SETPOS, WPARAM(position), 0)); }
    UINT GetPos() const { return UINT(SendMessageW(this->m_hWnd, PBM_GETPOS, 0, 0)); }
    // The previous background colour.
    COLORREF SetBkColor(COLORREF colour) { return COLORREF(SendMessageW(this->m_hWnd, PBM_SETBKCOLOR, 0, LPARAM(colour))); }
};

template <class TBase>
class CTrackBarCtrlT : public TBase {
public:
    explicit CTrackBarCtrlT(HWND existing = nullptr) : TBase(existing) {}
    void SetRange(int low, int high, BOOL redraw = TRUE)
    {
        SendMessageW(this->m_hWnd, TBM_SETRANGE, WPARAM(redraw), MAKELPARAM(low, high));
    }
    void SetPos(int position, BOOL redraw = TRUE) { SendMessageW(this->m_hWnd, TBM_SETPOS, WPARAM(redraw), LPARAM(position)); }
    [[nodiscard]] int GetPos() const { return int(SendMessageW(this->m_hWnd, TBM_GETPOS, 0, 0)); }
    void SetTicFreq(int frequency) { SendMessageW(this->m_hWnd, TBM_SETTICFREQ, WPARAM(frequency), 0); }
};

template <class TBase>
class CToolBarCtrlT : public TBase {
public:
    explicit CToolBarCtrlT(HWND existing = nullptr) : TBase(existing) {}

    void SetButtonStructSize() { SendMessageW(this->m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0); }
    BOOL AddButtons(int count, const TBBUTTON* buttons)
    {
        return BOOL(SendMessageW(this->m_hWnd, TB_ADDBUTTONSW, WPARAM(count), reinterpret_cast<LPARAM>(buttons)));
    }
    BOOL InsertButton(int index, const TBBUTTON& button)
    {
        return BOOL(SendMessageW(this->m_hWnd, TB_INSERTBUTTONW, WPARAM(index), reinterpret_cast<LPARAM>(&button)));
    }
    [[nodiscard]] int GetButtonCount() const { return int(SendMessageW(this->m_hWnd, TB_BUTTONCOUNT, 0, 0)); }
    BOOL HideButton(int command, BOOL hide)
    {
        return BOOL(SendMessageW(this->m_hWnd, TB_HIDEBUTTON, WPARAM(command), MAKELPARAM(hide, 0)));
    }
    BOOL EnableButton(int command, BOOL enable)
    {
        return BOOL(SendMessageW(this->m_hWnd, TB_ENABLEBUTTON, WPARAM(command), MAKELPARAM(enable, 0)));
    }
    HIMAGELIST SetImageList(HIMAGELIST list)
    {
        return reinterpret_cast<HIMAGELIST>(SendMessageW(this->m_hWnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
    }
    HIMAGELIST SetHotImageList(HIMAGELIST list)
    {
        return reinterpret_cast<HIMAGELIST>(
            SendMessageW(this->m_hWnd, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
    }
    HIMAGELIST SetDisabledImageList(HIMAGELIST list)
    {
        return reinterpret_cast<HIMAGELIST>(
            SendMessageW(this->m_hWnd, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
    }
    BOOL SetButtonSize(int width, int height)
    {
        return BOOL(SendMessageW(this->m_hWnd, TB_SETBUTTONSIZE, 0, MAKELONG(width, height)));
    }
    BOOL SetIndent(int indent) { return BOOL(SendMessageW(this->m_hWnd, TB_SETINDENT, WPARAM(indent), 0)); }
};

template <class TBase>
class CReBarCtrlT : public TBase {
public:
    explicit CReBarCtrlT(HWND existing = nullptr) : TBase(existing) {}

    BOOL SetBarInfo(const REBARINFO& info)
    {
        return BOOL(SendMessageW(this->m_hWnd, RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info)));
    }
    // index -1: at the end.
    BOOL InsertBand(int index, const REBARBANDINFOW& band)
    {
        return BOOL(SendMessageW(this->m_hWnd, RB_INSERTBANDW, WPARAM(index), reinterpret_cast<LPARAM>(&band)));
    }
    // band.cbSize and band.fMask say what to read.
    BOOL GetBandInfo(int index, REBARBANDINFOW& band) const
    {
        return BOOL(SendMessageW(this->m_hWnd, RB_GETBANDINFOW, WPARAM(index), reinterpret_cast<LPARAM>(&band)));
    }
    BOOL SetBandInfo(int index, const REBARBANDINFOW& band)
    {
        return BOOL(SendMessageW(this->m_hWnd, RB_SETBANDINFOW, WPARAM(index), reinterpret_cast<LPARAM>(&band)));
    }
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

// Borrowing wrappers: the typed calls on a bar some other object owns.
using CUpDownRef = CUpDownCtrlT<CWindowRef>;
using CProgressBarRef = CProgressBarCtrlT<CWindowRef>;
using CTrackBarRef = CTrackBarCtrlT<CWindowRef>;
using CToolBarRef = CToolBarCtrlT<CWindowRef>;
using CReBarRef = CReBarCtrlT<CWindowRef>;

} // namespace Velmorak::Zuli
