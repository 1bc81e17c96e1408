// The trace destructor feature: names, pictures, help, the built-in presets, the one-click erase
// and the entries into the controller.
#include "features/tracedestructor/feature/FeatureTraceDestructor.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/resources/ResourceProvider.h"
#include "features/tracedestructor/maindlg/TraceDestructorMainDlg.h"
#include "product/feature/HelpTopic.h"
#include "ui/menu/EZMenuItem.h"
#include <cwchar>

namespace Velmorak {

namespace {

const wchar_t kIcon[] = L"IDI_FEATURE_TRACEDESTRUCTOR";
const wchar_t kOneClickEntry[] = L"oneclickerase";

// The controller whose main dialog is the trace destructor's main window.
class CTraceDestructorWithMainDlg : public CTraceDestructor {
protected:
    int RunMainDialog(int detect) override { return RunTraceDestructorMainDialog(*this, detect); }
};

} // namespace

CFeatureTraceDestructor::~CFeatureTraceDestructor()
{
    // the controller goes before the logo and the framework part, its page in the dialog first
    m_page.reset();
    m_controller.reset();
}

std::unique_ptr<CTraceDestructor> CFeatureTraceDestructor::CreateController()
{
    return std::make_unique<CTraceDestructorWithMainDlg>();
}

CTraceDestructor& CFeatureTraceDestructor::GetController()
{
    if (!m_controller)
        m_controller = CreateController();
    (void)m_controller->Init(this);  // at once when done before
    return *m_controller;
}

int CFeatureTraceDestructor::GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels)
{
    // the controller tells its page whether the erase on browser exit is offered
    TArray<CConfigPanelTraceDestructor*, CConfigPanelTraceDestructor*> pages;
    CTraceDestructor& controller = GetController();
    (void)controller.RegisterConfigPanel(pages); // the page works without the offer
    if (!m_page)
        m_page = std::make_unique<CTraceDestructorConfigPage>(controller.GetConfigPanel());
    panels.Add(m_page.get());
    return RESULT_SUCCESS;
}

bool CFeatureTraceDestructor::IsOneClickActivated()
{
    CProduct* product = GetProduct();
    return !product || product->GetNumberProperty(L"TraceDestructor_bIsOneClickDestructionActivated", 1) != 0;
}

int CFeatureTraceDestructor::OnFirstTimeInit()
{
    CProduct* product = GetProduct();
    CConfig* configuration = product ? product->GetConfig() : nullptr;
    const CConfig none;
    WriteBuiltInPreset(configuration ? *configuration : none, L"IDS_TRACEDESTRUCTOR_PRESETNAME_WINDOWSTRACES");
    WriteBuiltInPreset(configuration ? *configuration : none, L"IDS_TRACEDESTRUCTOR_PRESETNAME_BROWSERTRACES");
    return RESULT_SUCCESS;
}

TStrW CFeatureTraceDestructor::GetName(int kind)
{
    switch (kind) {
    case PRODUCT_NAME_TINY: return GetStringTableText(L"IDS_TRACEDESTRUCTOR_NAME_TINY");
    case PRODUCT_NAME_SHORT: return GetStringTableText(L"IDS_TRACEDESTRUCTOR_NAME_SHORT");
    case PRODUCT_NAME_SUITE: return GetStringTableText(L"IDS_TRACEDESTRUCTOR_NAME_SUITE");
    case PRODUCT_NAME_TOOLBAR: return GetStringTableText(L"IDS_TRACEDESTRUCTOR_NAME_TOOLBAR");
    default: return GetStringTableText(L"IDS_TRACEDESTRUCTOR_NAME");
    }
}

int CFeatureTraceDestructor::GetHelpTopics(CHelpTopic& topic, TArray<TStrW>&)
{
    CProduct* product = GetProduct();
    topic = CHelpTopic(L"IDH_TRACEDESTRUCTOR_INDEX", product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_SHORT)
                                                               : GetName(PRODUCT_NAME_SHORT));
    // the index is not needed
    (void)topic.AddChild(CHelpTopic(L"IDH_TRACEDESTRUCTOR_INDEX", GetText(L"IDS_HELP_TRACEDESTRUCTOR_INDEX")));
    (void)topic.AddChild(CHelpTopic(L"IDH_TRACEDESTRUCTOR_XPPRIVACY", GetText(L"IDS_HELP_TRACEDESTRUCTOR_XPPRIVACY")));
    (void)topic.AddChild(CHelpTopic(L"IDH_TRACEDESTRUCTOR_COOKIES", GetText(L"IDS_HELP_TRACEDESTRUCTOR_COOKIES")));
    return RESULT_SUCCESS;
}

int CFeatureTraceDestructor::GetStartMenuShortcuts(TArray<CShortcutRecord>& records)
{
    if (!IsOneClickActivated())
        return RESULT_SUCCESS;
    CProduct* product = GetProduct();
    CShortcutRecord record;
    record.m_name = GetText(L"IDS_MENU_ONECLICKDESTRUCTION");
    record.m_target = TStrW(L"[INSTALLDIR]") + (product ? product->GetID() : TStrW()) + L".exe";
    record.m_arguments = TStrW(L"-entry ") + kOneClickEntry + L" -feature " + GetID();
    record.m_icon = MakeBackslashPath(GetExePath());
    record.m_iconIndex = 1;
    records.Add(record);
    return RESULT_SUCCESS;
}

int CFeatureTraceDestructor::ShowMainUI()
{
    return GetController().ShowMainDialog(1);
}

int CFeatureTraceDestructor::AddTrayMenuItems(CEZMenuItemArray& items)
{
    CProduct* product = GetProduct();
    if (items.AddItem(COMMAND_OPEN, product ? product->GetFeatureTitleOf(this, PRODUCT_NAME_FULL) : GetName(PRODUCT_NAME_FULL),
                      GetSmallIcon(), GetIcon(), 0) < 0)
        return RESULT_MEMORY_LOW;
    if (IsOneClickActivated() && items.AddItem(COMMAND_ONECLICK, GetText(L"IDS_MENU_ONECLICKDESTRUCTION"), nullptr,
                                               GetResourceProvider().LoadIcon(L"IDI_ONECLICKDESTRUCTION"), 0) < 0)
        return RESULT_MEMORY_LOW;
    return RESULT_SUCCESS;
}

int CFeatureTraceDestructor::ExecuteTrayCommand(int command)
{
    if (command == COMMAND_ONECLICK && IsOneClickActivated())
        (void)ExecuteCommand(kOneClickEntry); // the command shows its own failures
    else if (command == COMMAND_OPEN)
        (void)ExecuteCommand(L""); // the command shows its own failures
    return RESULT_SUCCESS;
}

int CFeatureTraceDestructor::RunEntry(const wchar_t* entry)
{
    if (!entry || wcscmp(entry, kOneClickEntry) != 0 || !IsOneClickActivated())
        return RESULT_SUCCESS;
    // declined, nothing to erase or failed: the user picks the traces in the main window
    if (GetController().DestroySelected(nullptr, TRUE) != RESULT_SUCCESS)
        (void)ShowMainUI(); // the window shows its own failures
    return RESULT_SUCCESS;
}

int CFeatureTraceDestructor::GetEntries(TArray<TStrW>& entries)
{
    if (IsOneClickActivated())
        entries.Add(TStrW(kOneClickEntry));
    return RESULT_SUCCESS;
}

const CBitmapResource* CFeatureTraceDestructor::GetLogoBitmap()
{
    if (m_logo.IsEmpty()) {
        std::unique_ptr<CBitmapResource> loaded = GetResourceProvider().LoadBitmapResource(L"BMP_LOGO_TRACEDESTRUCTOR");
        if (loaded)
            m_logo.SetImage(loaded->GetImage());
    }
    return m_logo.IsEmpty() ? nullptr : &m_logo;
}

int CFeatureTraceDestructor::StayResident()
{
    CTraceDestructorConfig& settings = GetController().GetSettings();
    return settings.GetAutoDestroyOnBrowserExit() || settings.GetAutoDestroyOnBrowserExitIfPornDetected() ? 1 : 0;
}

void CFeatureTraceDestructor::OnTimer()
{
    GetController().AutoDestroyOnBrowserExit();
}

HICON CFeatureTraceDestructor::GetIcon()
{
    return GetResourceProvider().LoadIcon(kIcon);
}

HICON CFeatureTraceDestructor::GetSmallIcon()
{
    return GetResourceProvider().LoadIconSmall(kIcon);
}

} // namespace Velmorak
