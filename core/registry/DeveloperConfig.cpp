// The developer settings and the developer-only message box.
#include "core/registry/DeveloperConfig.h"
#include "core/system/ProcessObjects.h"
#include <cstdarg>

namespace Velmorak {

namespace {
const wchar_t DEVELOPER_SETTINGS[] = L"Software/Velmorak/DeveloperSettings";

VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_DEVELOPER_CONFIG)
TProcessObject<CDeveloperConfig, PROCESS_OBJECT_DEVELOPER_CONFIG> s_developerConfig;
} // namespace

CDeveloperConfig& GetDeveloperConfig()
{
    return s_developerConfig.Get();
}

CDeveloperConfig::CDeveloperConfig() : CDeveloperConfig(DEVELOPER_SETTINGS) {}

CDeveloperConfig::CDeveloperConfig(const wchar_t* basePath) : CConfig(basePath)
{
    Reload();
}

CDeveloperConfig::~CDeveloperConfig()
{
    m_dialogFontName.Empty();
}

bool CDeveloperConfig::IsDebug()
{
    return ReadBool(HKEY_CURRENT_USER, L"", L"Debug");
}

bool CDeveloperConfig::Gated(const wchar_t* name)
{
    return IsDebug() && ReadBool(HKEY_CURRENT_USER, L"", name);
}

TStrW CDeveloperConfig::GatedString(const wchar_t* name)
{
    return IsDebug() ? ReadString(HKEY_CURRENT_USER, L"", name) : TStrW(L"");
}

TStrW CDeveloperConfig::GetLanguage()
{
    return GatedString(L"Language");
}

TStrW CDeveloperConfig::GetChannel()
{
    return GatedString(L"Channel");
}

void CDeveloperConfig::Reload()
{
    m_drawTFormBaseRect = Gated(L"DrawTFormBaseRect");
    m_useLargerFonts = Gated(L"UseLargerFonts");
    m_showCoords = Gated(L"ShowCoords");
    m_copyControlToClipboard = Gated(L"CopyControlToClipboard");
    m_useFlickerFreeRendering = Gated(L"UseFlickerFreeRendering");
    m_debugWindowCreation = Gated(L"DebugWindowCreation");
    m_dialogFontName = GatedString(L"DialogFontName");
    m_dialogFontSize = IsDebug() ? ReadDWORD(HKEY_CURRENT_USER, L"", L"DialogFontSize") : 0;
    m_writeUserLog = ReadBool(HKEY_CURRENT_USER, L"", L"WriteUserLog");
}

namespace {
void ShowFormatted(CDeveloperConfig& config, const wchar_t* format, va_list args)
{
    if (!config.IsShowInternalMessageBox())
        return;
    TStrW text;
    text.FormatV(format, args);
    MessageBoxW(nullptr, text, L"Internal Error", MB_TASKMODAL);
}
} // namespace

void ShowInternalMessage(TStrW format, ...)
{
    va_list args;
    va_start(args, format);
    ShowFormatted(GetDeveloperConfig(), format, args);
    va_end(args);
    format.Empty();
}

void ShowInternalMessageWith(CDeveloperConfig& config, TStrW format, ...)
{
    va_list args;
    va_start(args, format);
    ShowFormatted(config, format, args);
    va_end(args);
    format.Empty();
}

} // namespace Velmorak
