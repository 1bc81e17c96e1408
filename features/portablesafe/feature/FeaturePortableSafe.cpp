// The portable safe feature: names, pictures, help, setup files, the engine check and the builder.
#include "features/portablesafe/feature/FeaturePortableSafe.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/WindowsVersion.h"
#include "features/portablesafe/builder/BuilderPages.h"
#include "features/portablesafe/builder/PortableSafeBuilder.h"
#include "features/safe/interface/EngineSystem.h"
#include "product/feature/HelpTopic.h"
#include "ui/menu/EZMenuItem.h"
#include <memory>

namespace Velmorak {

namespace {
const wchar_t kIconName[] = L"IDI_FEATURE_PORTABLESAFE";
} // namespace

int CFeaturePortableSafe::CWindowAnswer::OnQueryDialogWindow(IIPCStation*, HWND, uint32_t* window)
{
    HWND builder = PortableSafe::GetBuilderWindow();
    if (!builder)
        return RESULT_NOT_IMPLEMENTED;
    *window = WindowToWire(builder);
    return RESULT_SUCCESS;
}

CFeaturePortableSafe::CFeaturePortableSafe() = default;

CFeaturePortableSafe::~CFeaturePortableSafe()
{
    if (m_answering)
        GetIPCStation()->RemoveHandler(&m_windowAnswer);
}

int CFeaturePortableSafe::GetMergeModules(TArray<TStrW>& modules)
{
    modules.Add(TStrW(L"[RELEASEDIR]") + VELMORAK_ENGINE_MODULE);
    return RESULT_SUCCESS;
}

TStrW CFeaturePortableSafe::GetName(int kind)
{
    switch (kind) {
    case PRODUCT_NAME_TINY:
    case PRODUCT_NAME_SHORT:
        return GetStringTableText(L"IDS_PORTABLESAFE_NAME_SHORT");
    case PRODUCT_NAME_SUITE:
        return GetStringTableText(L"IDS_PORTABLESAFE_NAME_SUITE");
    default:
        return GetStringTableText(L"IDS_PORTABLESAFE_NAME");
    }
}

int CFeaturePortableSafe::GetHelpTopics(CHelpTopic& topic, TArray<TStrW>&)
{
    CProduct* product = GetProduct();
    topic = CHelpTopic(L"IDH_PORTABLESAFE_INDEX", product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_SHORT)
                                                          : GetName(PRODUCT_NAME_SHORT));
    // the index is not needed
    (void)topic.AddChild(CHelpTopic(L"IDH_PORTABLESAFE_INDEX", GetText(L"IDS_HELP_PORTABLESAFE_INDEX")));
    (void)topic.AddChild(CHelpTopic(L"IDH_PORTABLESAFE_SETUP_READONLY", GetText(L"IDS_HELP_PORTABLESAFE_SETUP_READONLY")));
    (void)topic.AddChild(CHelpTopic(L"IDH_PORTABLESAFE_SETUP_REWRITABLE", GetText(L"IDS_HELP_PORTABLESAFE_SETUP_REWRITABLE")));
    return RESULT_SUCCESS;
}

int CFeaturePortableSafe::GetAdditionalFiles(TArray<TStrW>& targets, TArray<TStrW>& sources)
{
    static const wchar_t* const kFiles[][2] = {
        {L"[RELEASEDIR]mkisofs.exe", L"[INSTALLDIR]"},
        {L"[RELEASEDIR]cygwin1.dll", L"[INSTALLDIR]"},
        {L"[RELEASEDIR]badpasswordlist.bpl", L"[INSTALLDIR]"},
        {L"[RELEASEDIR]wux/autorun.inf", L"[INSTALLDIR]wux"},
        {L"[RELEASEDIR]wux/starter.exe", L"[INSTALLDIR]wux"},
        // the engine's set-up program, which the build places beside the starter
        {L"[RELEASEDIR]wux/kryvolsetup.exe", L"[INSTALLDIR]wux"},
        // what the starter draws with on systems without it, copied onto the medium
        {L"[RELEASEDIR]gdiplus.dll", L"[INSTALLDIR]"},
    };
    for (const auto& file : kFiles) {
        sources.Add(TStrW(file[0]));
        targets.Add(TStrW(file[1]));
    }
    return RESULT_SUCCESS;
}

int CFeaturePortableSafe::ShowMainUI()
{
    CUI ui;
    ui.CopyFrom(GetUI());
    PortableSafe::RunPortableSafeBuilder(GetProduct(), &m_engine, &ui);
    return RESULT_SUCCESS;
}

int CFeaturePortableSafe::AddTrayMenuItems(CEZMenuItemArray& items)
{
    CProduct* product = GetProduct();
    const TStrW title = product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_FULL) : GetName(PRODUCT_NAME_FULL);
    if (items.AddItem(TRAY_OPEN, title, GetSmallIcon(), GetIcon(), 0) < 0)
        return RESULT_MEMORY_LOW;
    return RESULT_SUCCESS;
}

int CFeaturePortableSafe::ExecuteTrayCommand(int command)
{
    if (command == TRAY_OPEN)
        (void)ExecuteCommand(L"");   // the feature's process reports its own failures
    return RESULT_SUCCESS;
}

const CBitmapResource* CFeaturePortableSafe::GetLogoBitmap()
{
    if (m_logo.IsEmpty()) {
        std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(L"BMP_LOGO_PORTABLESAFE");
        if (loaded)
            m_logo.SetImage(loaded->GetImage());
    }
    return &m_logo;
}

HICON CFeaturePortableSafe::GetIcon()
{
    return GetResourceProvider().LoadIcon(kIconName);
}

HICON CFeaturePortableSafe::GetSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(kIconName);
}

int CFeaturePortableSafe::GetIdentifiers(TArray<TStrW>& names)
{
    names.Add(TStrW(L"FeaturePortableSafeMounter"));
    names.Add(TStrW(L"Feature") + GetID());
    return RESULT_SUCCESS;
}

int CFeaturePortableSafe::OnInit()
{
    if (!m_answering) {
        GetIPCStation()->AddHandler(&m_windowAnswer);
        m_answering = 1;
    }
    const int mode = GetRunMode();
    if (mode == RUNMODE_NONE || mode == RUNMODE_EXPORT)
        return RESULT_SUCCESS;
    if (GetWindowsVersion() & 0x10000) {
        // right after the engine's installation its driver waits for the restart
        if (m_engine.EnsureReady(GetUI(), 0) == RESULT_SUCCESS)
            return RESULT_SUCCESS;
        const int answer = GetUI()->AskYesNo(GetText(L"IDS_MSG_NEEDREBOOT_AFTERINSTALL"), 1, nullptr, 0);
        // a question that could not be shown is no Yes
        if (answer != 0 && answer != RESULT_NOT_IMPLEMENTED)
            (void)m_engine.GetSystem().RestartWindows();   // no restart without the privilege
        return RESULT_EXPECTED_ERROR;
    }
    return m_engine.EnsureReady(GetUI(), 1) == RESULT_SUCCESS ? RESULT_SUCCESS : RESULT_EXPECTED_ERROR;
}

} // namespace Velmorak
