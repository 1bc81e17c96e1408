// The layout check of shown windows: walks a window's child controls and reports each control
// that lies outside its parent's client area, each two visible sibling controls that overlap
// where the layout does not mean it, each text of a static, button, check box, radio button or
// group box that does not fit its control when measured with the control's own font, each
// one-line field lower than a line of its font and each tree item cut by the tree's edge. Also:
// a push button's text that touches its edge, a list's column header whose title is cut, a tree
// or list that needs a horizontal scroll bar for its own labels, a window with a caption but no
// icon of its own and a tool bar button without a picture. A label the product draws itself
// (anti-aliased with GDI+) is measured as it is drawn: its font, its word wrap and the size
// its picture is rendered at. A size grip in the window's corner
// is no control of the layout. CheckTranslated finds English texts shown where a translation
// exists.
// The picture tests run it over every window they open, in each language, so that a cut text
// fails a test instead of waiting for someone to look at the picture.
#pragma once
#include "ui/drawing/LabelRenderer.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace Velmorak::TestWindows {

// What a window's layout means and the check cannot know.
struct CLayoutAllowance {
    // Controls (by id) whose overlaps with their siblings are meant: a picture behind texts, a
    // band drawn over by its tool bar.
    std::vector<int> m_overlapping;
    // Controls (by id) whose texts are meant to be cut (an ellipsis, a path that scrolls).
    std::vector<int> m_cutText;
    // Controls (by id) that may reach beyond their parent (the content of a window with scroll
    // bars always may).
    std::vector<int> m_outside;
    // The later classes as well: a button text touching its edge, cut column titles, sideways
    // scrolling lists and trees, missing icons and tool bar pictures. Off until every picture
    // test's window passes them.
    bool m_extended = false;
};

// The allowance with the later classes switched on and nothing else allowed.
inline CLayoutAllowance ExtendedLayout()
{
    CLayoutAllowance allowance;
    allowance.m_extended = true;
    return allowance;
}

namespace LayoutDetail {

// The room a standard control's frame takes from its text, in pixels, as Wine and Windows draw
// them at 96 dpi: a push button's edge and focus rectangle on each side; a check box's or radio
// button's mark (13) and the gap before its text; a group box's caption indent on both sides.
constexpr int PUSH_MARGIN = 3;
// The least room between a push button's frame and its text: less reads as touching the edge.
constexpr int PUSH_GAP = 3;
// A list header's padding on each side of a column title.
constexpr int HEADER_PADDING = 6;
constexpr int CHECK_ROOM = 13 + 4;
constexpr int GROUP_ROOM = 2 * 8;

inline std::wstring ClassOf(HWND window)
{
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    // the window library's controls are superclasses named "<class>:<guid>"
    std::wstring lower(name);
    if (lower.find(L':') != std::wstring::npos)
        lower.resize(lower.find(L':'));
    for (wchar_t& c : lower)
        c = wchar_t(towlower(c));
    return lower;
}

inline std::wstring TextOf(HWND window)
{
    int length = GetWindowTextLengthW(window);
    std::wstring text(size_t(length) + 1, L'\0');
    GetWindowTextW(window, &text[0], length + 1);
    text.resize(wcslen(text.c_str()));
    return text;
}

inline std::wstring Describe(HWND window)
{
    wchar_t line[160];
    std::wstring text = TextOf(window);
    if (text.size() > 40)
        text = text.substr(0, 40) + L"...";
    swprintf(line, 160, L"%ls %d \"%ls\"", ClassOf(window).c_str(), GetDlgCtrlID(window), text.c_str());
    return line;
}

inline std::wstring DescribeRect(const RECT& r)
{
    wchar_t line[80];
    swprintf(line, 80, L"(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return line;
}

inline bool Listed(const std::vector<int>& ids, HWND window)
{
    return std::find(ids.begin(), ids.end(), GetDlgCtrlID(window)) != ids.end();
}

// Classes that manage children of their own (an edit in a combo box, a list's header): their
// insides are theirs, not the layout's.
inline bool KeepsOwnChildren(const std::wstring& name)
{
    static const wchar_t* const classes[] = {
        L"combobox", L"comboboxex32", L"syslistview32", L"systreeview32", L"sysheader32", L"edit", L"listbox",
        L"msctls_updown32", L"msctls_trackbar32", L"toolbarwindow32", L"rebarwindow32", L"msctls_statusbar32",
        L"systabcontrol32", L"scrollbar", L"richedit20w", L"richedit50w", L"sysdatetimepick32", L"sysipaddress32",
    };
    for (const wchar_t* c : classes)
        if (name == c)
            return true;
    return false;
}

// A size grip: the window's corner, drawn over whatever lies there.
inline bool IsSizeGrip(HWND window)
{
    return ClassOf(window) == L"scrollbar" && (GetWindowLongW(window, GWL_STYLE) & SBS_SIZEGRIP);
}

inline bool IsGroupBox(HWND window)
{
    return ClassOf(window) == L"button" && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// A static that draws a picture, a rectangle or a frame: meant to lie behind what it contains.
inline bool IsBackdrop(HWND window)
{
    if (ClassOf(window) != L"static")
        return false;
    DWORD type = GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK;
    return (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type == SS_BITMAP || type == SS_ENHMETAFILE ||
           type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME;
}

inline bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The size the text takes in the control's font: on one line, or broken into lines of width.
inline SIZE Measure(HWND window, const std::wstring& text, int width, bool wrap, bool noPrefix)
{
    HDC dc = GetDC(window);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    RECT r = {0, 0, wrap ? std::max(width, 1) : 0, 0};
    UINT flags = DT_CALCRECT | DT_EXPANDTABS | (wrap ? DT_WORDBREAK : DT_SINGLELINE) | (noPrefix ? DT_NOPREFIX : 0);
    DrawTextW(dc, text.c_str(), int(text.size()), &r, flags);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

inline int LineHeight(HWND window)
{
    HDC dc = GetDC(window);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return metrics.tmHeight;
}

// Whether the control's font is underlined, as a link's is.
inline bool DrawsUnderlined(HWND window)
{
    LOGFONTW font = {};
    HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
    return handle && GetObjectW(handle, sizeof(font), &font) && font.lfUnderline;
}

// Whether the text fits the room (width x height) it has; the fault's line when not.
inline void CheckRoom(HWND window, SIZE needed, int width, int height, std::vector<std::wstring>& faults)
{
    if (needed.cx <= width && needed.cy <= height)
        return;
    wchar_t line[120];
    swprintf(line, 120, L": the text needs %ldx%ld pixels and has %dx%d", needed.cx, needed.cy, width, height);
    faults.push_back(Describe(window) + line);
}

// The tree's items in view: a text that runs past the tree's right edge is cut.
inline void CheckTreeItems(HWND tree, int width, std::vector<std::wstring>& faults)
{
    for (HTREEITEM item = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)); item;
         item = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, LPARAM(item)))) {
        RECT r = {};
        *reinterpret_cast<HTREEITEM*>(&r) = item;
        if (!SendMessageW(tree, TVM_GETITEMRECT, TRUE, LPARAM(&r)) || r.right <= width)
            continue;
        wchar_t text[128] = {};
        TVITEMW data = {};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = 128;
        SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&data));
        wchar_t line[200];
        swprintf(line, 200, L": the item \"%ls\" ends at %ld, past the tree's width %d", text, r.right, width);
        faults.push_back(Describe(tree) + line);
    }
}

// The width of a text in the font of the window (one line).
inline int TextWidth(HWND window, const std::wstring& text)
{
    return int(Measure(window, text, 0, false, true).cx);
}

// A list in report view: each column's title fits its column beside the header's padding.
inline void CheckListHeaders(HWND list, std::vector<std::wstring>& faults)
{
    if ((GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT)
        return;
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    if (!header || !(GetWindowLongW(header, GWL_STYLE) & WS_VISIBLE))
        return;
    const int count = int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        HDITEMW item = {};
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.pszText = text;
        item.cchTextMax = 128;
        if (!SendMessageW(header, HDM_GETITEMW, WPARAM(i), LPARAM(&item)) || !*text)
            continue;
        const int needed = TextWidth(header, text) + 2 * HEADER_PADDING;
        if (needed <= item.cxy)
            continue;
        wchar_t line[200];
        swprintf(line, 200, L": the column title \"%ls\" needs %d pixels and has %d", text, needed, item.cxy);
        faults.push_back(Describe(list) + line);
    }
}

// A tree or list that shows a horizontal scroll bar: its own labels are wider than it.
inline void CheckScrollsSideways(HWND window, std::vector<std::wstring>& faults)
{
    SCROLLBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    const bool shown = (GetWindowLongW(window, GWL_STYLE) & WS_HSCROLL) &&
                       (!GetScrollBarInfo(window, OBJID_HSCROLL, &bar) ||
                        !(bar.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)));
    if (shown)
        faults.push_back(Describe(window) + L": needs a horizontal scroll bar for its own labels");
}

// A tool bar's buttons each show a picture of its image list (a text-only button says so by
// I_IMAGENONE).
inline void CheckToolbarPictures(HWND toolbar, std::vector<std::wstring>& faults)
{
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0));
    const int pictures = images ? ImageList_GetImageCount(images) : 0;
    const int count = int(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button = {};
        if (!SendMessageW(toolbar, TB_GETBUTTON, WPARAM(i), LPARAM(&button)) || (button.fsStyle & BTNS_SEP) ||
            (button.fsState & TBSTATE_HIDDEN) || button.iBitmap == I_IMAGENONE)
            continue;
        if (button.iBitmap >= 0 && button.iBitmap < pictures)
            continue;
        wchar_t line[120];
        swprintf(line, 120, L": button %d (command %d) has no picture", i, button.idCommand);
        faults.push_back(Describe(toolbar) + line);
    }
}

// A window with a caption and a system menu draws an icon in its title bar: its own, not the
// system's default.
inline void CheckWindowIcon(HWND window, std::vector<std::wstring>& faults)
{
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if ((style & WS_CHILD) || (style & WS_CAPTION) != WS_CAPTION || !(style & WS_SYSMENU) ||
        (GetWindowLongW(window, GWL_EXSTYLE) & (WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW)))
        return;
    if (SendMessageW(window, WM_GETICON, ICON_SMALL, 0) || SendMessageW(window, WM_GETICON, ICON_BIG, 0) ||
        GetClassLongPtrW(window, GCLP_HICONSM) || GetClassLongPtrW(window, GCLP_HICON))
        return;
    faults.push_back(Describe(window) + L": a title bar without an icon of its own");
}

// A label that draws its own text answers what it draws with; its text is laid out the way its
// picture lays it out, and what runs past the label's rectangle is not drawn.
inline bool CheckDrawnLabel(HWND window, int width, int height, std::vector<std::wstring>& faults)
{
    static const UINT request = RegisterWindowMessageW(Zuli::LABEL_LOOK_MESSAGE);
    const LRESULT look = SendMessageW(window, request, 0, 0);
    if (!look)
        return false;
    const std::wstring text = TextOf(window);
    if (text.empty() || text == L" ")
        return true;
    // an image button draws its text within its margins
    static const UINT marginsRequest = RegisterWindowMessageW(Zuli::LABEL_MARGINS_MESSAGE);
    const LRESULT margins = SendMessageW(window, marginsRequest, 0, 0);
    width -= LOWORD(margins);
    height -= HIWORD(margins);
    HDC dc = GetDC(window);
    const SIZE needed = Zuli::MeasureLabelText(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)),
                                               text.c_str(), width, HIWORD(look), LOWORD(look));
    ReleaseDC(window, dc);
    CheckRoom(window, needed, width, height, faults);
    return true;
}

inline void CheckText(HWND window, std::vector<std::wstring>& faults, bool extended)
{
    const int gap = extended ? PUSH_GAP : 0;
    std::wstring name = ClassOf(window);
    DWORD style = GetWindowLongW(window, GWL_STYLE);
    RECT client;
    GetClientRect(window, &client);
    int width = client.right, height = client.bottom;
    if (CheckDrawnLabel(window, width, height, faults))
        return;
    if (name == L"edit") {
        // a one-line field shorter than its font cuts every letter at the bottom
        if (!(style & ES_MULTILINE) && LineHeight(window) > height) {
            wchar_t line[100];
            swprintf(line, 100, L": a line of its font is %d pixels high, the field %d", LineHeight(window), height);
            faults.push_back(Describe(window) + line);
        }
        return;
    }
    if (name == L"systreeview32") {
        CheckTreeItems(window, width, faults);
        if (extended)
            CheckScrollsSideways(window, faults);
        return;
    }
    if (name == L"syslistview32" && extended) {
        CheckListHeaders(window, faults);
        CheckScrollsSideways(window, faults);
        return;
    }
    if (name == L"toolbarwindow32" && extended) {
        CheckToolbarPictures(window, faults);
        return;
    }
    std::wstring text = TextOf(window);
    if (text.empty())
        return;
    if (name == L"static") {
        DWORD type = style & SS_TYPEMASK;
        bool wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
        bool single = type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE;
        if ((!wraps && !single && type != SS_OWNERDRAW) || (style & SS_ELLIPSISMASK))
            return;
        CheckRoom(window, Measure(window, text, width, !single, (style & SS_NOPREFIX) != 0), width, height, faults);
        return;
    }
    if (name != L"button")
        return;
    if (style & (BS_BITMAP | BS_ICON))
        return;
    bool wrap = (style & BS_MULTILINE) != 0;
    switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
    case BS_PUSHBOX:
    case BS_OWNERDRAW: {
        // a link (drawn in its underlined font) has no frame: its text may take the whole width
        int room = width - (DrawsUnderlined(window) ? 0 : 2 * (PUSH_MARGIN + gap));
        CheckRoom(window, Measure(window, text, room, wrap, false), room, height, faults);
        break;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        if (style & BS_PUSHLIKE) {
            int room = width - 2 * (PUSH_MARGIN + gap);
            CheckRoom(window, Measure(window, text, room, wrap, false), room, height, faults);
            break;
        }
        int room = width - CHECK_ROOM;
        CheckRoom(window, Measure(window, text, room, wrap, false), room, height, faults);
        break;
    }
    case BS_GROUPBOX: {
        int room = width - GROUP_ROOM;
        SIZE needed = Measure(window, text, room, false, false);
        CheckRoom(window, needed, room, std::max<int>(height, needed.cy), faults);
        break;
    }
    default:
        break;
    }
}

// The visible direct children of the window, in z order.
inline std::vector<HWND> VisibleChildren(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)
            children.push_back(child);
    return children;
}

inline RECT RectInParent(HWND child, HWND parent)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Whether the two siblings' overlap is one the layout means: a group box around the other, a
// picture or frame behind it, or one the test names.
inline bool MeantOverlap(HWND a, const RECT& ra, HWND b, const RECT& rb, const CLayoutAllowance& allowance)
{
    if (Listed(allowance.m_overlapping, a) || Listed(allowance.m_overlapping, b) || IsSizeGrip(a) || IsSizeGrip(b))
        return true;
    if ((IsGroupBox(a) || IsBackdrop(a)) && Contains(ra, rb))
        return true;
    if ((IsGroupBox(b) || IsBackdrop(b)) && Contains(rb, ra))
        return true;
    return false;
}

inline void Walk(HWND parent, const CLayoutAllowance& allowance, std::vector<std::wstring>& faults)
{
    RECT client;
    GetClientRect(parent, &client);
    // a window with scroll bars shows a part of its content: the rest lies outside it by design
    const bool scrolls = (GetWindowLongW(parent, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) != 0;
    std::vector<HWND> children = VisibleChildren(parent);
    std::vector<RECT> rects;
    for (HWND child : children)
        rects.push_back(RectInParent(child, parent));
    for (size_t i = 0; i < children.size(); ++i) {
        HWND child = children[i];
        const RECT& r = rects[i];
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        // bars that align themselves to their parent's edge, and a size grip in its corner,
        // place themselves
        const std::wstring name = ClassOf(child);
        const bool aligns = name == L"rebarwindow32" || name == L"msctls_statusbar32" || IsSizeGrip(child);
        if (!scrolls && !aligns && !Contains(client, r) && !Listed(allowance.m_outside, child))
            faults.push_back(Describe(child) + L": lies at " + DescribeRect(r) + L", outside its parent's client area " +
                             DescribeRect(client));
        for (size_t j = i + 1; j < children.size(); ++j) {
            RECT common;
            if (IntersectRect(&common, &r, &rects[j]) && !MeantOverlap(child, r, children[j], rects[j], allowance))
                faults.push_back(Describe(child) + L" at " + DescribeRect(r) + L" overlaps " + Describe(children[j]) +
                                 L" at " + DescribeRect(rects[j]));
        }
        if (!Listed(allowance.m_cutText, child))
            CheckText(child, faults, allowance.m_extended);
        if (!KeepsOwnChildren(ClassOf(child)))
            Walk(child, allowance, faults);
    }
}

} // namespace LayoutDetail

// The faults of the window's layout, one readable line each ("<control>: <fault>"); empty
// when it has none. Hidden controls and their children are left out; the window itself is not
// checked against its own parent.
inline std::vector<std::wstring> CheckLayout(HWND window, const CLayoutAllowance& allowance = {})
{
    std::vector<std::wstring> faults;
    if (window) {
        if (allowance.m_extended)
            LayoutDetail::CheckWindowIcon(window, faults);
        LayoutDetail::Walk(window, allowance, faults);
    }
    return faults;
}

// The faults as one text for a test's message.
inline std::wstring JoinLayoutFaults(const std::vector<std::wstring>& faults)
{
    std::wstring text;
    for (const std::wstring& fault : faults)
        text += fault + L"\n";
    return text;
}

// Fails the running test with the window's layout faults, under the window's title.
inline void ExpectLayoutFits(HWND window, const CLayoutAllowance& allowance = {})
{
    std::wstring faults = JoinLayoutFaults(CheckLayout(window, allowance));
    std::wstring title = LayoutDetail::TextOf(window);
    std::string narrow;
    for (wchar_t c : title + L":\n" + faults)
        narrow += c < 128 ? char(c) : '?';
    EXPECT_TRUE(faults.empty()) << narrow;
}

// A string table's text in one language and the other: the shown texts that are the first
// language's where the second has its own (an English text in a German window).
struct CTranslation {
    std::wstring m_source;
    std::wstring m_translated;
};

// The window's title and the texts of its visible controls that are the source text of a
// translation that differs from it, one line each ("<control>: ...").
inline std::vector<std::wstring> CheckTranslated(HWND window, const std::vector<CTranslation>& translations)
{
    std::vector<std::wstring> faults;
    std::vector<HWND> shown{window};
    for (size_t i = 0; i < shown.size(); ++i)
        for (HWND child : LayoutDetail::VisibleChildren(shown[i]))
            shown.push_back(child);
    for (HWND control : shown) {
        const std::wstring text = LayoutDetail::TextOf(control);
        if (text.empty())
            continue;
        for (const CTranslation& translation : translations)
            if (translation.m_source != translation.m_translated &&
                (text == translation.m_source || text.find(translation.m_source + L" ") == 0 ||
                 (text.size() > translation.m_source.size() &&
                  text.compare(text.size() - translation.m_source.size(), std::wstring::npos, translation.m_source) ==
                      0 &&
                  text[text.size() - translation.m_source.size() - 1] == L' '))) {
                faults.push_back(LayoutDetail::Describe(control) + L": shows \"" + translation.m_source +
                                 L"\" where the translation is \"" + translation.m_translated + L"\"");
                break;
            }
    }
    return faults;
}

// The languages the picture tests check their windows in, and a language's code for a trace.
inline const wchar_t* const PICTURE_LANGUAGES[] = {L"EN", L"DE"};

inline std::string LanguageName(const wchar_t* language)
{
    std::string name;
    for (const wchar_t* c = language; *c; ++c)
        name += char(*c);
    return name;
}

} // namespace Velmorak::TestWindows
