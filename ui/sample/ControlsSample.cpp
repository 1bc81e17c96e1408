// A dialog with every control kind of the window library, for pictures of what a user sees.
//   controls_sample.exe [--disabled]   (--disabled: every control disabled)
// The dialog closes itself after a minute, so a script that forgets it does not wait forever.
#include "core/system/WindowHelpers.h"
#include "core/system/GdiObjects.h"
#include "ui/controls/BarCtrls.h"
#include "ui/controls/Button.h"
#include "ui/controls/ButtonEx.h"
#include "ui/controls/DDEdit.h"
#include "ui/dialog/DialogEx.h"
#include "ui/form/FileIcon.h"
#include "ui/testing/ShotReady.h"
#include "ui/controls/Edit.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "ui/controls/GdiplusImageCtrl.h"
#include "ui/controls/GdiplusLabelCtrl.h"
#include "ui/controls/IUICtrl.h"
#include "ui/controls/ListCtrls.h"
#include "ui/controls/Static.h"
#include "ui/controls/ToolTipCtrl.h"
#include "ui/controls/WaitBarCtrl.h"
#include <commctrl.h>
#include <objbase.h>
#include <memory>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

constexpr UINT_PTR CLOSE_TIMER = 1;

std::unique_ptr<Gdiplus::Bitmap> GradientPicture(int width, int height, Gdiplus::Color from, Gdiplus::Color to)
{
    std::unique_ptr<Gdiplus::Bitmap> picture(new Gdiplus::Bitmap(width, height, PixelFormat32bppARGB));
    Gdiplus::Graphics g(picture.get());
    Gdiplus::LinearGradientBrush brush(Gdiplus::Point(0, 0), Gdiplus::Point(width, height), from, to);
    g.FillRectangle(&brush, 0, 0, width, height);
    Gdiplus::Pen pen(Gdiplus::Color(255, 255, 255, 255), 2);
    g.DrawEllipse(&pen, 3, 3, width - 7, height - 7);
    return picture;
}

// A small GDI bitmap: a red square on the button face, which the disabled look turns white.
HBITMAP SquareBitmap()
{
    CWindowDC screen(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    CMemoryDC dc(screen);
    CSelectObject select(dc, bitmap);
    RECT all = {0, 0, 16, 16}, inner = {3, 3, 13, 13};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    FillRect(dc, &inner, CGdiBrush(CreateSolidBrush(RGB(200, 30, 30))));
    return bitmap;
}

// A named CALLBACK function: a lambda converts only to the compiler's default calling
// convention, which on 32-bit Windows is not the stdcall the system calls back with.
BOOL CALLBACK DisableChild(HWND child, LPARAM)
{
    EnableWindow(child, FALSE);
    return TRUE;
}

class CSampleDialog : public CDialogEx {
public:
    explicit CSampleDialog(bool disabled) : m_disabled(disabled) {}

    BOOL OnInitDialog() override
    {
        GetContext().m_text = L"Tavrix";
        SetWindowTextW(m_hWnd, L"Every control - %s");
        BOOL result = CDialogEx::OnInitDialog();
        SetClientSize(m_hWnd, 530, 330);
        CenterWindow();
        // a band behind the first rows shows which controls draw over their parent's background
        m_band = GradientPicture(560, 66, Gdiplus::Color(255, 250, 236, 200), Gdiplus::Color(255, 205, 225, 250));
        SetBackgroundImage(m_band.get(), 2, 0, FALSE);
        m_font.Reset(CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
        AddSystemControls();
        AddListsAndBars();
        AddDrawnControls();
        AddOwnerDrawnButtons();
        if (m_disabled)
            EnumChildWindows(m_hWnd, DisableChild, 0);
        SetTimer(m_hWnd, CLOSE_TIMER, 60000, nullptr);
        ArmShotReady(m_hWnd);
        return result;
    }
    void OnNamedTimer(const wchar_t*, int) override {}
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (IsShotReadyTimer(m_hWnd, message, wParam))
            return 0;
        if (message == WM_TIMER && wParam == CLOSE_TIMER)
            EndDialog(m_hWnd, IDCANCEL);
        if (message == WM_DESTROY)
            m_font.Reset();
        return CDialogEx::OnMessage(message, wParam, lParam);
    }

private:
    template <class T>
    T& Add(const RECT& r, const wchar_t* text, DWORD style, DWORD exStyle = 0)
    {
        auto* control = new T;
        m_controls.emplace_back(control);
        control->CreateAndTag(m_hWnd, &r, text, WS_CHILD | WS_VISIBLE | style, exStyle,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(1000 + m_controls.size())));
        SendMessageW(*control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), FALSE);
        return *control;
    }

    void AddSystemControls()
    {
        Add<CStatic>({10, 10, 110, 26}, L"Static text:", SS_LEFT);
        Add<CEdit>({110, 8, 260, 28}, L"An edit box", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
        Add<CDDEdit>({270, 8, 420, 28}, L"Drop text here", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
        Add<CButton>({430, 6, 520, 30}, L"Push", BS_PUSHBUTTON | WS_TABSTOP);
        auto& check = Add<CTransparentButton>({10, 36, 130, 54}, L"Check box", BS_AUTOCHECKBOX | WS_TABSTOP);
        check.SetCheck(BST_CHECKED);
        Add<CTransparentButton>({140, 36, 240, 54}, L"Radio one", BS_AUTORADIOBUTTON | WS_GROUP);
        auto& radio = Add<CTransparentButton>({240, 36, 340, 54}, L"Radio two", BS_AUTORADIOBUTTON);
        radio.SetCheck(BST_CHECKED);
        auto& combo = Add<CComboBox>({350, 34, 520, 200}, L"", CBS_DROPDOWNLIST | WS_TABSTOP);
        for (const wchar_t* item : {L"English", L"Deutsch", L"Francais"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
    }

    void AddListsAndBars()
    {
        auto& list = Add<CListBox>({10, 62, 130, 130}, L"", LBS_NOTIFY | WS_VSCROLL, WS_EX_CLIENTEDGE);
        for (const wchar_t* item : {L"Safe", L"Shredder", L"Password manager", L"File manager"})
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // the icons come from the resource provider, through the icon cache the forms use
        auto& view = Add<CListViewCtrl>({140, 62, 340, 130}, L"", LVS_REPORT | LVS_SHAREIMAGELISTS, WS_EX_CLIENTEDGE);
        SendMessageW(view, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_icons.GetImageList()));
        const wchar_t* titles[] = {L"Name", L"Folder"};
        for (int i = 0; i < 2; ++i) {
            LVCOLUMNW column = {};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = 95;
            column.pszText = const_cast<wchar_t*>(titles[i]);
            SendMessageW(view, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        }
        (void)view.SetItemTextOrInsert(0, 0, L"report.txt", m_icons.GetIconIndex(L"IDI_HELP_XP"));  // a text that cannot be set leaves that cell empty
        (void)view.SetItemTextOrInsert(0, 1, L"C:\\Temp");  // a text that cannot be set leaves that cell empty
        (void)view.SetItemTextOrInsert(1, 0, L"favorites.zub", m_icons.GetIconIndex(L"IDI_APP"));  // a text that cannot be set leaves that cell empty
        (void)view.SetItemTextOrInsert(1, 1, L"C:\\Safe");  // a text that cannot be set leaves that cell empty
        auto& tree = Add<CTreeViewCtrl>({350, 62, 520, 130}, L"", TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT,
                                        WS_EX_CLIENTEDGE);
        SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_icons.GetImageList()));
        TVINSERTSTRUCTW insert = {};
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        auto item = [&](const wchar_t* text, const wchar_t* icon) {
            insert.item.pszText = const_cast<wchar_t*>(text);
            insert.item.iImage = insert.item.iSelectedImage = m_icons.GetIconIndex(icon);
            return tree.InsertItem(insert);
        };
        HTREEITEM root = item(L"Features", L"IDI_APP");
        insert.hParent = root;
        item(L"Safes", L"IDI_CONFIG_XP");
        item(L"Traces", L"IDI_HELP_XP");
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));

        auto& buddy = Add<CEdit>({10, 138, 60, 158}, L"3", ES_NUMBER, WS_EX_CLIENTEDGE);
        auto& updown = Add<CUpDownCtrl>({60, 138, 76, 158}, L"", UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS);
        SendMessageW(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy.GetHandle()), 0);
        SendMessageW(updown, UDM_SETRANGE32, 0, 9);
        auto& progress = Add<CProgressBarCtrl>({90, 140, 250, 156}, L"", 0);
        progress.SetRange(0, 100);
        SendMessageW(progress, PBM_SETPOS, 60, 0);
        auto& track = Add<CTrackBarCtrl>({260, 136, 420, 162}, L"", TBS_AUTOTICKS);
        track.SetRange(0, 10);
        SendMessageW(track, TBM_SETPOS, TRUE, 7);
        AddToolBarInReBar();
        Add<CStatusBarCtrl>({0, 0, 0, 0}, L"Status bar: ready", SBARS_SIZEGRIP);
        Add<CToolTipCtrl>({0, 0, 0, 0}, L"", WS_POPUP | TTS_ALWAYSTIP);
    }

    // A band of three standard tool buttons in the space beside the track bar.
    void AddToolBarInReBar()
    {
        constexpr DWORD PLACED = CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
        auto& rebar = Add<CReBarCtrl>({430, 136, 520, 162}, L"", CCS_NOPARENTALIGN | CCS_NODIVIDER | RBS_BANDBORDERS);
        auto* toolbar = new CToolBarCtrl;
        m_controls.emplace_back(toolbar);
        RECT r = {0, 0, 84, 24};
        toolbar->CreateAndTag(rebar, &r, L"", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | PLACED, 0,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(1999)));
        SendMessageW(*toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBADDBITMAP standard = {HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
        SendMessageW(*toolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&standard));
        TBBUTTON buttons[3] = {};
        const int images[3] = {STD_FILENEW, STD_FILEOPEN, STD_FILESAVE};
        for (int i = 0; i < 3; ++i)
            buttons[i] = {images[i], 3000 + i, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
        SendMessageW(*toolbar, TB_ADDBUTTONSW, 3, reinterpret_cast<LPARAM>(buttons));
        REBARBANDINFOW band = {};
        band.cbSize = sizeof(band);
        band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE;
        band.fStyle = RBBS_NOGRIPPER;
        band.hwndChild = *toolbar;
        band.cxMinChild = 72;
        band.cyMinChild = 24;
        SendMessageW(rebar, RB_INSERTBANDW, WPARAM(-1), reinterpret_cast<LPARAM>(&band));
    }

    void AddDrawnControls()
    {
        auto& plain = Add<CGdiplusLabelCtrl>({10, 170, 200, 190}, L"Anti-aliased label", 0);
        plain.SetTextColor(RGB(0, 0, 140));
        auto& separator = Add<CGdiplusLabelCtrl>({210, 170, 520, 190}, L"Separator", 0);
        separator.SetStyle(LABEL_SEPARATOR);
        separator.SetTextColor(RGB(90, 90, 90));
        auto& system = Add<CGdiplusLabelCtrl>({10, 192, 200, 212}, L"System rendering", 0);
        system.SetStyle(LABEL_SYSTEM);
        auto& shadow = Add<CGdiplusLabelCtrl>({210, 192, 400, 212}, L"Shadowed, centred", 0);
        shadow.SetStyle(LABEL_SHADOW);
        shadow.SetAlignment(LABEL_ALIGN_CENTER);
        shadow.SetTextColor(RGB(40, 110, 200));

        auto picture = GradientPicture(40, 40, Gdiplus::Color(255, 30, 120, 200), Gdiplus::Color(255, 20, 40, 90));
        auto hover = GradientPicture(40, 40, Gdiplus::Color(255, 60, 180, 90), Gdiplus::Color(255, 20, 90, 40));
        auto* image = new TGdiplusImageCtrl<CWnd>;
        m_controls.emplace_back(image);
        image->Create(m_hWnd, picture.get(), 2001);
        MoveWindow(*image, 10, 218, 40, 40, FALSE);
        auto* button = new TGdiplusImageButtonCtrl<>;
        m_controls.emplace_back(button);
        button->Create(m_hWnd, picture.get(), 2002);
        button->SetHoverImage(hover.get());
        MoveWindow(*button, 60, 218, 120, 40, FALSE);
        SendMessageW(*button, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), FALSE);
        button->SetTextColor(RGB(255, 255, 255));
        button->SetAlignment(LABEL_ALIGN_CENTER);
        button->SetTextMargins({0, 12, 0, 0});
        SetWindowTextW(*button, L"Image button");

        auto* wait = new TWaitBarCtrl<>;
        m_controls.emplace_back(wait);
        wait->Create(m_hWnd, 2003);
        MoveWindow(*wait, 190, 222, 160, 18, FALSE);
        auto& panel = Add<CIUICtrl>({360, 218, 520, 260}, L"", 0);
        auto logo = GradientPicture(32, 32, Gdiplus::Color(255, 255, 255, 255), Gdiplus::Color(255, 255, 200, 0));
        panel.SetPicture(logo.get());
    }

    void AddOwnerDrawnButtons()
    {
        HICON icon = LoadIconW(nullptr, IDI_INFORMATION);
        auto& standard = Add<CButtonEx>({10, 264, 120, 304}, L"Standard", BS_PUSHBUTTON | WS_TABSTOP);
        standard.InitOwnerDraw(CButtonEx::TYPE_STANDARD, FALSE, TRUE, CopyIcon(icon), nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR,
                               CButtonEx::KEEP_COLOR, nullptr, 0);
        auto& flat = Add<CButtonEx>({130, 268, 220, 296}, L"Flat", BS_PUSHBUTTON | WS_TABSTOP);
        flat.InitOwnerDraw(CButtonEx::TYPE_FLAT, TRUE, TRUE, nullptr, nullptr, nullptr, nullptr, SquareBitmap(),
                           nullptr, nullptr, nullptr, RGB(0, 90, 0), RGB(200, 0, 0), CButtonEx::KEEP_COLOR, nullptr, 0);
        auto& hot = Add<CButtonEx>({230, 268, 330, 296}, L"Hot-track", BS_PUSHBUTTON | WS_TABSTOP);
        hot.InitOwnerDraw(CButtonEx::TYPE_HOTTRACK, FALSE, TRUE, nullptr, nullptr, nullptr, nullptr, SquareBitmap(),
                          nullptr, nullptr, nullptr, CButtonEx::KEEP_COLOR, CButtonEx::KEEP_COLOR,
                          CButtonEx::KEEP_COLOR, nullptr, 0);
        auto& link = Add<CButtonEx>({340, 272, 520, 292}, L"A hyperlink", BS_PUSHBUTTON | BS_LEFT | WS_TABSTOP);
        link.InitAsHyperlink(LoadCursorW(nullptr, IDC_HAND));
    }

    bool m_disabled;
    CGdiFont m_font;
    CIconCache m_icons{16};
    std::unique_ptr<Gdiplus::Bitmap> m_band;
    std::vector<std::unique_ptr<CWnd>> m_controls;
};

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    if (FAILED(OleInitialize(nullptr)))
        return 1;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    GetAppModule().Init(instance);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    {
        CSampleDialog dialog(commandLine && wcsstr(commandLine, L"--disabled"));
        dialog.DoModal();
    }
    Gdiplus::GdiplusShutdown(token);
    OleUninitialize();
    return 0;
}
