// CTraceListCtrl: the trace destructor's list of groups and traces, a tree view with check boxes
// that draws its rows itself. It mirrors the tick and open states of the traces and groups both
// ways: a change of the model posts a message that updates the row, a click or a key on a row
// posts a message that copies the row's state into the model once the tree has changed it.
#pragma once
#include "core/resources/BitmapResource.h"
#include "core/system/GdiObjects.h"
#include "features/tracedestructor/interfaces/TraceGroup.h"
#include "ui/controls/CtrlImpl.h"
#include "ui/controls/ListCtrls.h"
#include <map>
#include <memory>

namespace Velmorak {

class CTraceDestructor;

class CTraceListCtrl : public Zuli::CCtrlImpl<CTraceListCtrl, Zuli::CTreeViewCtrlT<Zuli::CWnd>>,
                       public CCheckableEventHandler {
public:
    explicit CTraceListCtrl(CTraceDestructor& controller);
    ~CTraceListCtrl() override;
    static const wchar_t* ControlClassName() { return WC_TREEVIEWW; }

    DWORD GetWndStyle(DWORD style) override { return style | 0x56308110; }
    DWORD GetWndExStyle(DWORD exStyle) override { return exStyle | 0x2200; }

    // Every group and trace of the controller again, in catalogue order; those without an
    // installed trace only when the setting does not hide them.
    void Fill();
    // The handle of the object's row, or null when the list does not show it.
    HTREEITEM GetItemOf(ITraceBase* object);
    ITraceBase* GetObjectOf(HTREEITEM item);
    // Registers the list with every group and trace, whether shown or not.
    void ListenToAll();
    // The x of the details links, in client pixels.
    [[nodiscard]] int GetLinkColumn();

    void OnCheckChanged(ICheckable* sender, BOOL checked) override;
    void OnExpandChanged(ICheckable* sender, BOOL expanded) override;

    bool ReflectsNotification(int code) override { return code == int(NM_CUSTOMDRAW) || code == int(NM_CLICK); }
    LRESULT OnPrePaint(int id, NMCUSTOMDRAW* cd) override;
    LRESULT OnItemPrePaint(int id, NMCUSTOMDRAW* cd) override;
    LRESULT OnItemPostPaint(int id, NMCUSTOMDRAW* cd) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HTREEITEM Insert(HTREEITEM parent, ITraceBase* object, int rows);
    void PostStateChange(ITraceBase* object);
    void OnUpdateItem(HTREEITEM item);
    void OnStateChange(HTREEITEM item);
    bool OnLeftButtonDown(POINT point);
    void UpdateCursor(POINT point);
    HTREEITEM HitTest(POINT point, UINT* flags);
    RECT GetTextRect(HTREEITEM item);
    RECT GetGroupRect(HTREEITEM item);
    bool InLinkBand(int x);
    void EnsureFonts();
    void DrawTraceName(HDC dc, ITrace* trace, const RECT& text, COLORREF color);
    void DrawGroup(HDC dc, ITraceGroup* group, HTREEITEM item, const RECT& row, const RECT& text);

    CTraceDestructor& m_controller;
    CGdiFont m_boldFont;
    CGdiFont m_underlinedFont;
    // Each list keeps its own rows of the objects it shows.
    std::map<ITraceBase*, HTREEITEM> m_items;
    COLORREF m_background = RGB(255, 255, 255);
    HCURSOR m_hand = nullptr;
    HCURSOR m_arrow = nullptr;
    std::unique_ptr<CBitmapResource> m_contract;
    std::unique_ptr<CBitmapResource> m_expand;
    std::unique_ptr<CBitmapResource> m_contractGray;
    std::unique_ptr<CBitmapResource> m_expandGray;
    BOOL m_hideUnsupported = FALSE;
    RECT m_client = {};
    bool m_clientKnown = false;
    bool m_painted = false;
    // Where the last press of the left button was: the tree reports the click after the press,
    // by which time the mouse may have moved on.
    POINT m_pressed = {-1, -1};
};

} // namespace Velmorak
