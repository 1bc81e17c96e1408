// The tool bar's window, image lists and buttons.
#include "features/filemanager/window/FileManToolBar.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/system/GdiObjects.h"
#include "features/filemanager/window/PopupMenu.h"

namespace Velmorak {
namespace FileManager {

namespace {

const COLORREF kMaskColour = 0x00FF00FF;
const DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TBSTYLE_TRANSPARENT |
                            TBSTYLE_LIST | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | 0x10 |
                            CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_TOP;
const int kToolBarHeight = 47;
const int kHotItem = 3;

struct CButtonRow {
    UINT m_id;   // 0: a separator
    int m_image;
    const wchar_t* m_text;
    bool m_showText;
};

const CButtonRow kButtons[] = {
    {FM_CMD_FILE_NEW, 2, L"IDS_CMD_FILE_NEW", false},
    {FM_CMD_FILE_OPEN, 4, L"IDS_CMD_FILE_OPEN", false},
    {0, 0, nullptr, false},
    {FM_CMD_ACTIONS_ADD, 15, L"IDS_CMD_ACTIONS_ADD", true},
    {FM_CMD_ACTIONS_ADD_FOLDER, 16, L"IDS_CMD_ACTIONS_ADD_FOLDER", true},
    {FM_CMD_ACTIONS_REMOVE, 9, L"IDS_CMD_ACTIONS_REMOVE", false},
    {FM_CMD_ACTIONS_EXTRACT, 7, L"IDS_CMD_ACTIONS_EXTRACT", false},
    {0, 0, nullptr, false},
    {FM_CMD_VIEW_PARENT_FOLDER, 0, L"IDS_CMD_VIEW_PARENT_FOLDER", false},
    {FM_CMD_FILE_CLOSE, 5, L"IDS_CMD_FILE_CLOSE_SHORT", true},
};

} // namespace

TStrW MakeToolBarText(const wchar_t* text)
{
    TStrW shown = text ? text : L"";
    shown.Replace(L'\n', L' ');
    shown = shown.Replace(L"...", L"");
    shown = shown.Replace(L"&", L"");
    return shown;
}

CFileManToolBar::~CFileManToolBar()
{
    DestroyImages();
}

void CFileManToolBar::DestroyImages()
{
    for (HIMAGELIST& list : m_images) {
        if (list)
            ImageList_Destroy(list);
        list = nullptr;
    }
}

bool CFileManToolBar::Create(HWND parent, UINT id)
{
    m_bitmapNames[0] = L"IDB_TOOLBAR";
    m_bitmapNames[1] = L"IDB_TOOLBAR_COLD";
    m_bitmapNames[2] = L"IDB_TOOLBAR_DISABLED";
    m_id = id;
    m_hWnd = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", kToolBarStyle, 0, 0, 0, 0, parent, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!m_hWnd)
        return false;
    SetWindowLongW(m_hWnd, GWL_ID, LONG(id));
    SetButtonStructSize();
    // the default padding would make a button of a 38-pixel image wider than 42 pixels
    SendMessageW(m_hWnd, TB_SETPADDING, 0, MAKELPARAM(m_buttonSize.cx - m_imageSize.cx, m_buttonSize.cy - m_imageSize.cy));
    SetButtonSize(m_buttonSize.cx, m_buttonSize.cy);
    SendMessageW(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELONG(m_imageSize.cx, m_imageSize.cy));
    RECT client = {};
    GetClientRect(parent, &client);
    RECT desktop = {};
    GetWindowRect(GetDesktopWindow(), &desktop);
    MoveWindow(m_hWnd, client.left + 2, client.top, desktop.right - (client.left + 2), kToolBarHeight, TRUE);
    SetWindowPos(parent, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    LoadImages();
    for (const CButtonRow& row : kButtons) {
        if (row.m_id)
            AddButton(row.m_id, row.m_image, row.m_text, row.m_showText);
        else
            AddSeparator();
    }
    SendMessageW(m_hWnd, TB_SETHOTITEM, kHotItem, 0);
    return true;
}

void CFileManToolBar::LoadImages()
{
    DestroyImages();
    // normal: the cold strip, hot: the full-colour one, then the disabled one
    const TStrW* order[3] = {&m_bitmapNames[1], &m_bitmapNames[0], &m_bitmapNames[2]};
    for (int i = 0; i < 3; ++i) {
        m_images[i] = ImageList_Create(m_imageSize.cx, m_imageSize.cy, ILC_COLOR32 | ILC_MASK, 0, 1);
        const CGdiBitmap bitmap(GetResourceProvider().LoadBitmap(*order[i]));
        if (m_images[i] && bitmap)
            ImageList_AddMasked(m_images[i], bitmap, kMaskColour);
    }
    SetImageList(m_images[0]);
    SetHotImageList(m_images[1]);
    SetDisabledImageList(m_images[2]);
}

void CFileManToolBar::AddButton(UINT id, int image, const wchar_t* textKey, bool showText)
{
    TStrW& text = m_texts[m_textCount < 7 ? m_textCount++ : 7];
    text = MakeToolBarText(LoadStringTableText(textKey));
    TBBUTTON button = {};
    button.iBitmap = image;
    button.idCommand = int(id);
    button.fsState = 0;
    button.fsStyle = showText ? BYTE(BTNS_AUTOSIZE | BTNS_SHOWTEXT) : BYTE(0);
    button.dwData = 0;
    button.iString = reinterpret_cast<INT_PTR>(static_cast<const wchar_t*>(text));
    AddButtons(1, &button);
    SetButtonSize(m_buttonSize.cx, m_buttonSize.cy);
}

void CFileManToolBar::AddSeparator()
{
    TBBUTTON button = {};
    button.fsStyle = BTNS_SEP;
    AddButtons(1, &button);
}

} // namespace FileManager
} // namespace Velmorak
