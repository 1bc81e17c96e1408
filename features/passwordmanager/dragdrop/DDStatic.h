// Velmorak::TDDStatic: an image from which the user drags a text (a user name or a password) into
// another program. Pressing the left button on it starts an OLE drag of the text as CF_TEXT and
// CF_UNICODETEXT; after every drag, dropped or cancelled, its listeners are told.
#pragma once
#include "core/text/Str.h"
#include "features/passwordmanager/dragdrop/DragDropEvents.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include <objidl.h>

namespace Velmorak {

// The data of a drag of the text: CF_TEXT (the ANSI code page) then CF_UNICODETEXT, each
// DVASPECT_CONTENT, lindex -1, in a zero-filled global block. E_OUTOFMEMORY, E_INVALIDARG.
[[nodiscard]] HRESULT MakeTextDataObject(const wchar_t* text, IDataObject** out);
// Runs one OLE drag of the text (DROPEFFECT_COPY | DROPEFFECT_MOVE allowed) on this thread, which
// must have initialised OLE. False when no drag took place: an empty text, or the data object or
// drop source could not be made (result: that failure). Else true with DoDragDrop's answer in
// result. The effect is not used: a move takes nothing from the database.
bool RunTextDrag(const wchar_t* text, HRESULT* result = nullptr);

template <class BASE>
class TDDStatic : public BASE, public CEventSenderImpl<IDragDropEventSender, IDragDropEventHandler> {
public:
    using DragSender = CEventSenderImpl<IDragDropEventSender, IDragDropEventHandler>;
    using BASE::AddHandler;
    using BASE::RemoveHandler;
    using DragSender::AddHandler;
    using DragSender::RemoveHandler;

    // The focused entry's user name or password; empty when no entry is focused.
    void SetDragText(const wchar_t* text) { m_dragText = text ? text : L""; }
    bool HasDragText() const { return !m_dragText.IsEmpty(); }

    ZULI_BEGIN_MSG_MAP(BASE)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnButtonDown)
    ZULI_END_MSG_MAP()

    // The image's own press first; with a text, the drag, then the release of the press at
    // the press's position, then the listeners. The press is not passed on.
    LRESULT OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        BASE::OnLButtonDown(message, wParam, lParam, handled);
        handled = TRUE;
        if (m_dragText.IsEmpty())
            return 0;
        if (!RunTextDrag(m_dragText))
            return 0;  // no drag took place: the press stays an ordinary click
        SendMessageW(this->m_hWnd, WM_LBUTTONUP, wParam, lParam);
        DragSender::FireEvent(&IDragDropEventHandler::OnDragDropDone);
        return 0;
    }

private:
    TStrW m_dragText;
};

} // namespace Velmorak
