// The anti-theft feature: names, pictures, help, the service's installation and the start check.
#include "features/antitheft/feature/FeatureAntiTheft.h"
#include "core/placeholders/TagMap.h"
#include "core/resources/ResourceProvider.h"
#include "features/antitheft/dialog/AntiTheftDlg.h"
#include "features/antitheft/engine/AntiTheftService.h"
#include "product/feature/HelpTopic.h"
#include "product/ui/CommonDlg.h"
#include "ui/menu/EZMenuItem.h"

namespace Velmorak {

namespace {
const wchar_t kFeatureIcon[] = L"IDI_FEATURE_ANTITHEFT";
const wchar_t kDeprecatedDontShowKey[] = L"AntiTheft_DeprecatedWarning";

// A run started hidden, as setup programs start their steps, has nobody to answer a message: a
// failure shows in its exit code alone.
bool StartedHidden()
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) && startup.wShowWindow == SW_HIDE;
}
} // namespace

CFeatureAntiTheft::CFeatureAntiTheft() : m_engine(new AntiTheftEngine::CAntiTheftEngine) {}

TStrW CFeatureAntiTheft::GetName(int kind)
{
    switch (kind) {
    case PRODUCT_NAME_TINY:
    case PRODUCT_NAME_SHORT:
        return GetStringTableText(L"IDS_ANTITHEFT_NAME_SHORT");
    case PRODUCT_NAME_SUITE:
        return GetStringTableText(L"IDS_ANTITHEFT_NAME_SUITE");
    default:
        return GetStringTableText(L"IDS_ANTITHEFT_NAME");
    }
}

int CFeatureAntiTheft::GetHelpTopics(CHelpTopic& topic, TArray<TStrW>&)
{
    topic = CHelpTopic(L"IDH_ANTITHEFT_INDEX", GetText(L"IDS_HELP_ANTITHEFT_INDEX"));
    return RESULT_SUCCESS;
}

int CFeatureAntiTheft::GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels)
{
    CProduct* product = GetProduct();
    m_panel.Bind(product ? product->GetConfig() : nullptr);
    panels.Add(&m_panel);
    return RESULT_SUCCESS;
}

int CFeatureAntiTheft::ShowMainUI()
{
    CUI* ui = GetUI();
    if (!ui)
        return RESULT_ERROR;
    (void)CAntiTheftDlg::Run(*ui);  // closing is the user's; there is nothing to report
    return RESULT_SUCCESS;
}

int CFeatureAntiTheft::AddTrayMenuItems(CEZMenuItemArray& items)
{
    if (items.AddItem(TRAY_COMMAND_OPEN, GetStringTableText(L"IDS_ANTITHEFT_TRAY_NAME"), GetSmallIcon(), GetIcon(), 0) < 0)
        return RESULT_MEMORY_LOW;
    return RESULT_SUCCESS;
}

int CFeatureAntiTheft::ExecuteTrayCommand(int command)
{
    if (command == TRAY_COMMAND_OPEN)
        (void)ExecuteCommand(L"");  // the feature process reports its own failures
    return RESULT_SUCCESS;
}

int CFeatureAntiTheft::OnInstall()
{
    if (!m_engine)
        return RESULT_ERROR;
    const int prepared = AntiTheftEngine::PrepareService(GetProduct(), m_engine.get());
    if (prepared == RESULT_SUCCESS)
        (void)m_engine->Enable();  // the reply says nothing more than the service's state
    else if (prepared == RESULT_FILE_NOTFOUND && GetUI() && !StartedHidden()) {
        // setup puts the service's program beside this one; without it there is nothing to install
        const TStrW program = AntiTheftEngine::CAntiTheftEngine().GetServiceProgramPath();
        CTagMap file(L"FILE", program.IsEmpty() ? AntiTheftEngine::kServiceProgram : program.GetBuffer());
        GetUI()->ErrorDlg(file.Expand(GetStringTableText(L"IDS_ANTITHEFT_MSG_ERR_NOSERVICEPROGRAM")), prepared);
    }
    return prepared;
}

int CFeatureAntiTheft::GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources)
{
    // the service's program, beside the product's, where the installation takes it from
    sources.Add(TStrW(L"[RELEASEDIR]") + VELMORAK_SERVICE_MODULE);
    targets.Add(TStrW(L"[INSTALLDIR]"));
    return RESULT_SUCCESS;
}

int CFeatureAntiTheft::OnUninstall()
{
    if (!m_engine)
        return RESULT_SUCCESS;
    // the removal stops the service again and reports whatever stands in its way
    (void)m_engine->StopService();
    return m_engine->UninstallService();
}

int CFeatureAntiTheft::OnInit()
{
    if (!m_engine)
        return RESULT_SUCCESS;
    // a service that cannot be put in place leaves the feature running: it shows what it hears
    if (!m_engine->IsServiceRunning())
        (void)AntiTheftEngine::PrepareService(GetProduct(), m_engine.get());  // see above
    if (m_engine->IsDeprecated()) {
        // the message shows the feature's icon at 48 pixels in its context's place
        CUIContext& context = GetUI()->GetContext();
        const HICON previous = context.m_bigIcon;
        const HICON icon = GetResourceProvider().LoadIconLarge(kFeatureIcon);
        if (icon)
            context.m_bigIcon = icon;
        // information only: OK is the one answer
        (void)GetUI()->ShowMessage(GetStringTableText(L"IDS_ANTITHEFT_MSG_ERR_DEPRECATED"), COMMONDLG_BUTTONS_OK,
                                   COMMONDLG_ICON_CAPTION, COMMONDLG_LAYOUT_ICON_RIGHT, kDeprecatedDontShowKey, 0,
                                   RESULT_SUCCESS);  // information only
        context.m_bigIcon = previous;
        if (icon)
            DestroyIcon(icon);
    }
    return RESULT_SUCCESS;
}

const CBitmapResource* CFeatureAntiTheft::GetLogoBitmap()
{
    if (m_logo.IsEmpty()) {
        std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(L"BMP_LOGO_ANTITHEFT");
        if (loaded)
            m_logo.SetImage(loaded->GetImage());
    }
    return m_logo.IsEmpty() ? nullptr : &m_logo;
}

HICON CFeatureAntiTheft::GetIcon()
{
    return GetResourceProvider().LoadIcon(kFeatureIcon);
}

HICON CFeatureAntiTheft::GetSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(kFeatureIcon);
}

int CFeatureAntiTheft::GetIdentifiers(TArray<TStrW>& names)
{
    names.Add(TStrW(L"Feature") + GetID());
    return RESULT_SUCCESS;
}

} // namespace Velmorak
