// Velmorak::Zuli::CDDEdit.
#include "ui/controls/DDEdit.h"
#include "core/text/Str.h"
#include "core/base/Wipe.h"

namespace Velmorak::Zuli {

namespace {

// The characters of a block up to its first zero or its end, whichever comes first, with a
// terminator: a dropped block need not be terminated.
template <class C>
bool CopyBounded(const void* data, SIZE_T bytes, CWipedBuffer<C>& out)
{
    const C* text = static_cast<const C*>(data);
    size_t capacity = bytes / sizeof(C);
    size_t length = 0;
    while (length < capacity && text[length])
        ++length;
    if (!out.Reset(length + 1))
        return false;
    for (size_t i = 0; i < length; ++i)
        out.Get()[i] = text[i];
    return true;
}

} // namespace

LRESULT CDDEdit::OnCreate(UINT, WPARAM, LPARAM, BOOL& handled)
{
    m_registration = RegisterDragDrop(m_hWnd, this);
    handled = FALSE;
    return 0;
}

LRESULT CDDEdit::OnDestroy(UINT, WPARAM, LPARAM, BOOL&)
{
    if (SUCCEEDED(m_registration))
        RevokeDragDrop(m_hWnd);
    m_registration = E_FAIL;
    DefWindowProc();
    return 0;
}

void CDDEdit::OnDragOverPoint(int x, int y)
{
    POINT point = {x, y};
    ScreenToClient(m_hWnd, &point);
    int index = CharFromPos(point.x, point.y);
    SetSel(index, index);
    ScrollCaret();
}

DWORD CDDEdit::OnDropData(CLIPFORMAT format, int, int, const void* data, SIZE_T bytes)
{
    BOOL set = FALSE;
    if (format == CF_UNICODETEXT) {
        CWipedBuffer<wchar_t> text(0);
        set = CopyBounded(data, bytes, text) && SetWindowTextW(m_hWnd, text.Get());
    } else if (format == CF_TEXT) {
        CWipedBuffer<char> narrow(0);
        if (CopyBounded(data, bytes, narrow)) {
            TStrW text(narrow.Get());
            set = SetWindowTextW(m_hWnd, text.IsEmpty() ? L"" : text.GetBuffer());
        }
    }
    return set ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

} // namespace Velmorak::Zuli
