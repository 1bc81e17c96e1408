// The three further settings pages of a safe: where its container lies (and moving it), what
// happens after it was opened, and changing its size. Moving and resizing act at once and need
// a closed safe; the OnOpen page writes its two values on OK.
#pragma once
#include "features/safe/config/ConfigPanelSafe.h"

namespace Velmorak {
namespace Safe {

class CConfigPanelSafeLocation : public TConfigPanelSafe<CConfigPanelSafeLocation> {
public:
    static constexpr const wchar_t* kTitleKey = L"IDS_SAFE_CONFIG_STATIC_MOVEFILE_TITLE";
    static constexpr const wchar_t* kIconName = L"IDI_FOLDER_XP";
    enum : int { EDIT_PATH = 10, BUTTON_MOVE = 12, LABEL_PATH = 25 };

    using TConfigPanelSafe::TConfigPanelSafe;
    void CreatePanelControls();
    void ApplyPanel() {}

private:
    void OnMoveFile();
    // The container's path with '\' separators while the file exists, else nothing.
    void ShowContainerPath();
};

class CConfigPanelSafeOnOpen : public TConfigPanelSafe<CConfigPanelSafeOnOpen> {
public:
    static constexpr const wchar_t* kTitleKey = L"IDS_SAFE_CONFIG_STATIC_ONOPEN_TITLE";
    static constexpr const wchar_t* kIconName = L"IDI_SAFE_FILE_TYPES";
    enum : int { EDIT_PROGRAM = 9, BOX_DISPLAY = 15, BUTTON_BROWSE = 16 };

    using TConfigPanelSafe::TConfigPanelSafe;
    void CreatePanelControls();
    // "DisplayOnOpen" from box 15, "ExecuteOnOpen" as typed (an empty text too).
    void ApplyPanel();

private:
    void OnBrowse();
};

class CConfigPanelSafeResize : public TConfigPanelSafe<CConfigPanelSafeResize> {
public:
    static constexpr const wchar_t* kTitleKey = L"IDS_SAFE_CONFIG_STATIC_RESIZE_TITLE";
    static constexpr const wchar_t* kIconName = L"IDI_SAFE_RESIZE_KUCHEN";
    enum : int { BUTTON_RESIZE = 17, LABEL_RESIZE = 26 };

    using TConfigPanelSafe::TConfigPanelSafe;
    void CreatePanelControls();
    void ApplyPanel() {}

private:
    void OnResize();
};

// '\' separators, and no separator at the end unless the path is a drive root ("D:\").
TStrW ToDisplayPath(const TStrW& path);

} // namespace Safe
} // namespace Velmorak
