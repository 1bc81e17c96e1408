// CDeveloperConfig: the developer settings, all off unless "Debug" is set.
#pragma once
#include "core/registry/Config.h"

namespace Velmorak {

// Values directly below HKEY_CURRENT_USER "Software/Velmorak/DeveloperSettings", read there
// only (no location search). Every value but "Debug" and "WriteUserLog" reads as 0 or empty
// while "Debug" is 0 or missing. Nine values are kept from construction (and Reload); the
// others are read on every question.
class CDeveloperConfig : public CConfig {
public:
    CDeveloperConfig();
    // Below another key, for tools and tests that must not touch the user's settings.
    explicit CDeveloperConfig(const wchar_t* basePath);
    ~CDeveloperConfig() override;

    // Reads the kept values again; the developer settings panel calls it after writing.
    void Reload();

    bool IsDebug();
    bool IsShowInternalMessageBox() { return Gated(L"ShowInternalMessageBox"); }
    bool IsShowErrorString() { return Gated(L"ShowErrorString"); }
    bool IsShowInitTimes() { return Gated(L"ShowInitTimes"); }
    bool IsDisableUpdateService() { return Gated(L"DisableUpdateService"); }
    bool IsDebugUpdate() { return Gated(L"DebugUpdate"); }
    bool IsDisableShellExtension() { return Gated(L"DisableShellExtension"); }
    // An erase does everything but the change itself and reports success.
    bool IsSimulateErase() { return Gated(L"SimulateErase"); }
    TStrW GetLanguage();
    // The channel a developer build runs with, as written.
    TStrW GetChannel();

    bool IsDrawTFormBaseRect() const { return m_drawTFormBaseRect; }
    bool IsUseLargerFonts() const { return m_useLargerFonts; }
    bool IsShowCoords() const { return m_showCoords; }
    bool IsCopyControlToClipboard() const { return m_copyControlToClipboard; }
    bool IsUseFlickerFreeRendering() const { return m_useFlickerFreeRendering; }
    bool IsDebugWindowCreation() const { return m_debugWindowCreation; }
    bool IsWriteUserLog() const { return m_writeUserLog; }
    const TStrW& GetDialogFontName() const { return m_dialogFontName; }
    DWORD GetDialogFontSize() const { return m_dialogFontSize; }

private:
    bool Gated(const wchar_t* name);
    TStrW GatedString(const wchar_t* name);

    bool m_drawTFormBaseRect = false;
    bool m_useLargerFonts = false;
    bool m_showCoords = false;
    bool m_copyControlToClipboard = false;
    bool m_useFlickerFreeRendering = false;
    bool m_debugWindowCreation = false;
    bool m_writeUserLog = false;
    TStrW m_dialogFontName;
    DWORD m_dialogFontSize = 0;
};

// The module's developer configuration, built at start-up.
CDeveloperConfig& GetDeveloperConfig();

// When the developer configuration asks for it, shows the formatted text in a task-modal box
// captioned "Internal Error"; otherwise nothing. The format is wiped afterwards.
void ShowInternalMessage(TStrW format, ...);
// The same with a given developer configuration.
void ShowInternalMessageWith(CDeveloperConfig& config, TStrW format, ...);

} // namespace Velmorak
