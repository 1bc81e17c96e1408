#include "ui/xmldialog/XmlFlow.h"
#include "ui/xmldialog/XmlAttributes.h"

namespace Velmorak {

CXmlFlow::CXmlFlow(int version) : m_state(), m_version(version)
{
}

void CXmlFlow::Reset(const RECT& area)
{
    m_state = CXmlFlowState();
    m_state.area = area;
    m_state.cursor = {area.left, area.top, area.left, area.top};
}

void CXmlFlow::ApplySize(RECT& rect, const wchar_t* width, const wchar_t* height) const
{
    const RECT& area = m_state.area;
    const RECT& cursor = m_state.cursor;
    if (width && *width) {
        int reference = m_version >= 2 ? area.right - cursor.right : area.right - area.left;
        rect.right = rect.left + ParseLengthAttribute(width, reference);
    }
    if (height && *height) {
        int reference = m_version >= 2 ? area.bottom - cursor.top : area.bottom - area.top;
        rect.bottom = rect.top + ParseLengthAttribute(height, reference);
    }
}

void CXmlFlow::NewLine(int extra)
{
    RECT& cursor = m_state.cursor;
    cursor.right = m_state.area.left;
    cursor.bottom += extra + m_state.vspacing;
    cursor.top = cursor.bottom;
}

void CXmlFlow::Break(const wchar_t* size)
{
    NewLine(ParseLengthAttribute(size, m_state.area.bottom - m_state.area.top));
}

void CXmlFlow::Place(RECT& rect, bool move, bool endsLine)
{
    RECT& cursor = m_state.cursor;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // The test is made even at the start of a line, so a control wider than the whole area
    // first adds an empty line.
    if (cursor.right + width > m_state.area.right)
        NewLine(0);
    if (move)
        rect = {cursor.right, cursor.top, cursor.right + width, cursor.top + height};
    if (rect.right > cursor.right)
        cursor.right = rect.right + m_state.spacing;
    if (height > cursor.bottom - cursor.top)
        cursor.bottom = cursor.top + height;
    if (endsLine)
        NewLine(0);
}

} // namespace Velmorak
