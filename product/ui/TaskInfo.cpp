// The about page and the UI service's about and admin-lock messages.
#include "product/ui/TaskInfo.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/Url.h"
#include "product/framework/Product.h"
#include "product/ui/CommonDlg.h"
#include "ui/drawing/LabelRenderer.h"
#include "ui/units/DialogFont.h"
#include "ui/units/DlgRect.h"

namespace Velmorak {

namespace {

// Points of the name's first word, of the rest, and of the copyright line.
constexpr int NAME_FIRST_POINTS = 13;
constexpr int NAME_REST_POINTS = 18;
constexpr int COPYRIGHT_POINTS = 10;
// Dialog units: the copyright line's top; the link's width; the logo of the background picture.
constexpr int COPYRIGHT_TOP = 122;
constexpr int LINK_WIDTH = 100;
constexpr RECT LOGO_AREA = {9, 11, 114, 37};

} // namespace

CTaskInfo::CTaskInfo(CProduct* product)
{
    TStrW name = product->GetName(PRODUCT_NAME_INFO);
    TArray<TStrW> words;
    for (int start = 0; start < name.GetLength();) {
        int end = name.Find(L" ", start);
        if (end < 0)
            end = name.GetLength();
        if (end > start)
            words.Add(name.Mid(start, end - start));
        start = end + 1;
    }
    if (words.GetCount() >= 2) {
        m_nameFirst = words[0];
        for (int i = 1; i < words.GetCount(); ++i)
            m_nameRest += (i > 1 ? TStrW(L" ") : TStrW(L"")) + words[i];
    } else {
        m_nameRest = name;
    }

    int major = 0, minor = 0, fix = 0, build = 0;
    (void)product->GetVersion(major, minor, fix, build); // the numbers stay 0 when it has none
    CTagMap tags;
    tags.SetTag(L"VERSION", product->FormatVersion(VERSIONLEVEL_SMART) + L" " + product->GetName(PRODUCT_NAME_TAIL));
    tags.SetTag(L"COPYRIGHT", product->GetCopyrightYears());
    tags.SetTagNumber(L"REVISION", build);
    m_copyright = tags.Expand(LoadStringTableText(L"IDS_DLG_INFO_COPYRIGHT"));
    m_logoUrl = product->GetWebUrl(L"logo");
}

CTaskInfo::~CTaskInfo()
{
    m_nameFirst.Empty();
    m_nameRest.Empty();
    m_copyright.Empty();
    m_logoUrl.Empty();
}

// Drawn anti-aliased in black, in the dialog font's face; the form keeps the font.
void CTaskInfo::AddNameLabel(int id, const TStrW& text, int points)
{
    TStrW face = GetDialogFontFaceName();
    HFONT font = CreateFontW(FontPointsToHeight(nullptr, points), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                             0, 0, face.IsEmpty() ? L"" : face.GetBuffer());
    SetCurrentFont(font);
    AddGdiplusLabel(id, text, Zuli::LABEL_PLAIN, Zuli::LABEL_ALIGN_NEAR);
    SetLabelFont(id, font);
    SetCurrentFont(nullptr);
    SetLabelColor(id, RGB(0, 0, 0));
}

int CTaskInfo::CreateControls()
{
    if (!m_nameFirst.IsEmpty())
        AddNameLabel(NAME_FIRST_ID, m_nameFirst, NAME_FIRST_POINTS);
    if (!m_nameRest.IsEmpty())
        AddNameLabel(NAME_REST_ID, m_nameRest, NAME_REST_POINTS);
    AddNameLabel(COPYRIGHT_ID, m_copyright, COPYRIGHT_POINTS);
    RECT copyright = GetControlRect(COPYRIGHT_ID);
    OffsetRect(&copyright, 0, COPYRIGHT_TOP - copyright.top);
    SetControlRect(COPYRIGHT_ID, copyright);

    // on the button row at the left, beside OK
    AddHyperlink(DIAGNOSTICS_ID, LoadStringTableText(L"IDS_DLG_DIAGS"));
    RECT link = GetControlRect(DIAGNOSTICS_ID);
    RECT row = link;
    if (HWND ok = GetControlWindow(COMMONDLG_ACCEPT_BUTTON))
        CDlgRect::FromWindow(ok, row);
    row.left = link.left;
    row.right = row.left + LINK_WIDTH;
    SetControlRect(DIAGNOSTICS_ID, row);
    AddHandler(DIAGNOSTICS_ID, &CTaskInfo::OnDiagnostics, BN_CLICKED);

    AddImageButtonFromIcon(LOGO_ID, nullptr);
    SetControlRect(LOGO_ID, LOGO_AREA);
    AddHandler(LOGO_ID, &CTaskInfo::OnLogo, BN_CLICKED);
    return 0;
}

void CTaskInfo::OnDiagnostics()
{
    if (CUI* ui = GetHostUI())
        (void)ui->ShowDiagnostics(); // the report shows its own failures
}

void CTaskInfo::OnLogo()
{
    (void)OpenUrl(m_logoUrl); // the shell tells the user when the browser does not start
}

int CUI::ShowAbout()
{
    CProduct* product = GetProductObject();
    if (!product)
        return RESULT_PRODUCT_NOTFOUND;
    CUI copy;
    copy.CopyFrom(this);
    std::unique_ptr<CBitmapResource> picture = GetResourceProvider().LoadBitmapResource(L"BMP_PRODUCT");
    if (picture && !picture->IsEmpty())
        copy.GetContext().m_picture.SetImage(picture->GetImage());
    CTaskInfo page(product);
    // the about page has OK alone: its answer says nothing
    (void)copy.RunCommonDlg(&page, COMMONDLG_BUTTONS_INFO, COMMONDLG_ICON_PICTURE, COMMONDLG_LAYOUT_ICON_LOW, L"", 0,
                            RESULT_SUCCESS);
    return RESULT_SUCCESS;
}

int CUI::ShowLockedByAdmin(int allowed)
{
    if (!allowed)
        (void)ShowWarning(LoadString(L"IDS_DLG_FUNCTION_LOCKED_BY_ADMIN"), L"", 0); // OK alone
    return RESULT_SUCCESS;
}

} // namespace Velmorak
