// CConfigPanelSafeMaintain: the first settings page of a safe: its name, its own colour, its
// drive letter and key-device options, which OK writes, and the password change and deletion,
// which act at once. The letter, the password and the deletion need a closed safe.
#pragma once
#include "features/safe/config/ConfigPanelSafe.h"

namespace Velmorak {
namespace Safe {

class CConfigPanelSafeMaintain : public TConfigPanelSafe<CConfigPanelSafeMaintain> {
public:
    static constexpr const wchar_t* kTitleKey = L"IDS_SAFE_CONFIG_STATIC_SECUREDRIVE";
    static constexpr const wchar_t* kIconName = L"IDI_FEATURE_SAFE";
    // The colour of a safe that has none of its own.
    static constexpr COLORREF kDefaultColour = 0x0000AEFF;
    // Names longer than this are refused.
    static constexpr int kMaxNameLength = 30;

    enum : int {
        BUTTON_DELETE = 0,
        EDIT_NAME = 8,
        BUTTON_PASSWORD = 11,
        LIST_LETTER = 14,
        BUTTON_COLOUR = 18,
        BOX_OPEN_ON_PLUGIN = 19,
        BOX_CLOSE_ON_PLUGOUT = 20,
        LABEL_NAME = 21,
        LABEL_LETTER = 22,
        LABEL_PASSWORD = 23,
        LABEL_DELETE = 24,
        BOX_OWN_COLOUR = 27,
    };

    using TConfigPanelSafe::TConfigPanelSafe;

    void CreatePanelControls();
    // Colour first; a refused name stops the name, the letter and the key-device options.
    void ApplyPanel();

    COLORREF GetColour() const { return m_colour; }

private:
    void OnUseColorClicked();
    void OnChangeColor();
    void OnChangePassword();
    void OnDelete();
    // Boxes 19 and 20 are usable only for a key-device password; their state stays either way.
    void UpdateTokenOptions();
    // The free letters into list 14 with the stored one (else X:) selected, or the highest free
    // one after telling the user.
    void FillDriveLetters();
    [[nodiscard]] int ApplyName();

    COLORREF m_colour = kDefaultColour;
};

} // namespace Safe
} // namespace Velmorak
