// Velmorak::Zuli::CDDEdit: an edit box that takes text dropped onto it.
#pragma once
#include "ui/controls/DropTarget.h"
#include "ui/controls/Edit.h"

namespace Velmorak::Zuli {

// Registers itself as drop target when its window is created and revokes that when the window
// is destroyed (OLE must be initialised on the thread). A text drop replaces the whole text;
// anything else (a file list) is refused.
class CDDEdit : public CEdit, public CDropTargetImpl<CDDEdit> {
public:
    explicit CDDEdit(HWND existing = nullptr) : CEdit(existing) {}
    ZULI_DECLARE_CTRL_CLASS()

    ZULI_BEGIN_MSG_MAP(CEdit)
    ZULI_MESSAGE_HANDLER(WM_CREATE, OnCreate)
    ZULI_MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    ZULI_END_MSG_MAP()

    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // The result of RegisterDragDrop at creation.
    [[nodiscard]] HRESULT GetRegistrationResult() const { return m_registration; }

    // The drop target's questions (CDropTargetImpl).
    bool AcceptsFormat(CLIPFORMAT format) const { return format == CF_UNICODETEXT || format == CF_TEXT; }
    // Puts the caret under the pointer (screen coordinates) and scrolls it into view.
    void OnDragOverPoint(int x, int y);
    // Replaces the whole text with the dropped one: DROPEFFECT_COPY when the text was set.
    DWORD OnDropData(CLIPFORMAT format, int x, int y, const void* data, SIZE_T bytes);
    void OnDropStarting() {}

private:
    HRESULT m_registration = E_FAIL;
};

} // namespace Velmorak::Zuli
