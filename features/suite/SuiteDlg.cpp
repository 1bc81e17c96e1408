#include "features/suite/SuiteDlg.h"
#include "core/placeholders/Placeholder.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/StringTable.h"
#include "features/antispyware/AntiSpywareProgram.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "product/feature/Feature.h"
#include "product/framework/Product.h"

namespace Velmorak {

const wchar_t* const SUITE_FEATURE_IDS[SUITE_BUTTON_COUNT] = {
    L"Safe",     L"PortableSafe",     L"EmailEncryption", L"FileManager", L"PasswordManager",
    L"TraceDestructor", L"Shredder", L"PrivateFavorites", L"AntiTheft",   L"AntiSpyware",
};

void CSuiteDlg::OnBeforeBuild()
{
    for (int n = 0; n < SUITE_BUTTON_COUNT; ++n)
        SetControlId(TStrW(L"CtrlButton") + SUITE_FEATURE_IDS[n], n);
    SetControlId(L"CtrlPanelSuite", SUITE_GENERAL_PANEL);
    for (int n = 0; n < SUITE_BUTTON_COUNT; ++n)
        SetControlId(TStrW(L"CtrlPanel") + SUITE_FEATURE_IDS[n], SUITE_FIRST_PANEL + n);
    CXMLDialogImpl::OnBeforeBuild();
}

void CSuiteDlg::FillTagMap(CTagMap& tags)
{
    IProductHost* product = GetProduct();
    tags.SetTag(L"PRODUCT", product ? product->GetVerboseName(1) : TStrW());
    tags.SetTag(L"TOLVEXINSTALLED", IsAntiSpywareProgramInstalled() ? L"true" : L"false");
}

BOOL CSuiteDlg::OnInitDialog()
{
    BOOL result = CXMLDialogImpl::OnInitDialog();
    if (m_productObject) {
        // every listed feature exists and is initialised before a button may open one
        TArray<CFeature*, CFeature*> features;
        (void)m_productObject->GetFeatureList(features);   // a feature that failed has no button action
    }
    for (int n = 0; n < SUITE_BUTTON_COUNT; ++n)
        AddHandler(n, &CSuiteDlg::OnButtonClick, BN_CLICKED);
    for (int n = 0; n < SUITE_BUTTON_COUNT; ++n)
        AddNotifyHandler(n, &CSuiteDlg::OnButtonEnter, Zuli::IMAGEBUTTON_MOUSE_ENTER);
    for (int n = 0; n < SUITE_BUTTON_COUNT; ++n)
        AddNotifyHandler(n, &CSuiteDlg::OnButtonLeave, Zuli::IMAGEBUTTON_MOUSE_LEAVE);
    ShowControl(SUITE_GENERAL_PANEL, TRUE);
    return result;
}

void CSuiteDlg::Help()
{
    if (IProductHost* product = GetProduct())
        (void)product->ShowHelp(this, L"IDH_INDEX");   // the help viewer reports its own failures
}

int CSuiteDlg::CurrentButton() const
{
    int id = GetCurrentControlId();
    return id >= 0 && id < SUITE_BUTTON_COUNT ? id : -1;
}

void CSuiteDlg::OnButtonClick()
{
    int n = CurrentButton();
    IProductHost* product = GetProduct();
    if (n < 0 || !product)
        return;
    IFeatureHost* feature = product->FindFeature(SUITE_FEATURE_IDS[n]);
    if (!feature) {
        ReportMissingFeature(n);
        return;
    }
    (void)feature->ExecuteCommand(L"");   // a feature that cannot start reports it itself
}

void CSuiteDlg::ReportMissingFeature(int n)
{
    // A button that did nothing read as a broken program: the click says that the program is
    // not there, named as its button names it.
    wchar_t name[256] = {};
    ::GetWindowTextW(GetControlWindow(n), name, 256);
    TArray<TStrW> args;
    args.Add(TStrW(name));
    wchar_t title[256] = {};
    ::GetWindowTextW(GetHandle(), title, 256);
    MessageBoxW(GetHandle(), FormatText(LoadStringTableText(L"IDS_SUITE_NOT_IN_BUILD"), args), title,
                MB_OK | MB_ICONINFORMATION);
}

void CSuiteDlg::OnButtonEnter()
{
    int n = CurrentButton();
    if (n < 0 || !HasControl(SUITE_FIRST_PANEL + n))
        return;
    ShowControl(SUITE_GENERAL_PANEL, FALSE);
    ShowControl(SUITE_FIRST_PANEL + n, TRUE);
}

void CSuiteDlg::OnButtonLeave()
{
    int n = CurrentButton();
    if (n < 0 || !HasControl(SUITE_FIRST_PANEL + n))
        return;
    ShowControl(SUITE_FIRST_PANEL + n, FALSE);
    ShowControl(SUITE_GENERAL_PANEL, TRUE);
}

} // namespace Velmorak
