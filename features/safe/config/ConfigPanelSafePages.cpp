// The Location, OnOpen and Resize pages of a safe's settings, and the placing of a control
// beside its label that the pages share.
#include "features/safe/config/ConfigPanelSafePages.h"
#include "core/files/FileQuery.h"
#include "product/ui/OpenFileDialog.h"
#include "ui/form/EnableControls.h"
#include <string>

namespace Velmorak {
namespace Safe {

namespace {
const int kBesideGap = 6;
} // namespace

void PlaceBeside(IForm& form, int id, int labelId, int extraHeight)
{
    const RECT label = form.GetControlRect(labelId);
    const RECT control = form.GetControlRect(id);
    const int height = control.bottom - control.top;
    RECT placed = {};
    // a gap, so that the rounding of control rectangles to dialog units never lays the control
    // over its label's text
    placed.left = label.right + kBesideGap;
    placed.right = form.GetClientRect().right;
    placed.top = (label.top + label.bottom) / 2 - height / 2;
    placed.bottom = placed.top + height + extraHeight;
    // the height read in layout units is rounded down: the control keeps its pixels, so that a
    // field stays as high as a line of its font
    HWND window = form.GetControlWindow(id);
    RECT pixels = {};
    GetWindowRect(window, &pixels);
    const int pixelHeight = pixels.bottom - pixels.top;
    form.SetControlRect(id, placed);
    GetWindowRect(window, &pixels);
    if (pixels.bottom - pixels.top < pixelHeight)
        SetWindowPos(window, nullptr, 0, 0, pixels.right - pixels.left, pixelHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TStrW ToDisplayPath(const TStrW& path)
{
    TStrW shown(path);
    shown.Replace(L'/', L'\\');
    int length = shown.GetLength();
    const bool driveRoot = length == 3 && shown.GetBuffer()[1] == L':';
    while (!driveRoot && length > 1 && shown.GetBuffer()[length - 1] == L'\\')
        --length;
    return shown.Left(length);
}

void CConfigPanelSafeLocation::CreatePanelControls()
{
    SetFormFlags(10, TRUE);
    AddSeparator(-1, GetPanelTitle());
    AddImage(-1, GetIcon());
    AddLabel(LABEL_PATH, LoadStringTableText(L"IDS_SAFE_CONFIG_STATIC_MOVEFILE"));
    SetLayoutColumn(100);
    AddEdit(EDIT_PATH, L"", FORM_EDIT_READONLY);
    ShowContainerPath();
    AddPushButton(BUTTON_MOVE, LoadStringTableText(L"IDS_SAFE_CONFIG_BUTTON_MOVEFILE"), 0);
    AddHandler(BUTTON_MOVE, &CConfigPanelSafeLocation::OnMoveFile, BN_CLICKED);
    const RECT edit = GetControlRect(EDIT_PATH);
    const RECT button = GetControlRect(BUTTON_MOVE);
    const RECT moved = {edit.right - (button.right - button.left), edit.bottom + 5, edit.right,
                        edit.bottom + 5 + (button.bottom - button.top)};
    SetControlRect(BUTTON_MOVE, moved);
    EnableControl(BUTTON_MOVE, m_safe->IsClosed() ? TRUE : FALSE);
}

void CConfigPanelSafeLocation::ShowContainerPath()
{
    const TStrW file = m_safe->GetConfig().GetFile();
    SetControlText(EDIT_PATH, !file.IsEmpty() && IsFile(file) ? ToDisplayPath(file).GetBuffer() : L"");
}

void CConfigPanelSafeLocation::OnMoveFile()
{
    (void)m_safe->MoveContainer(GetPanelUI()); // the move reports its own failures
    ShowContainerPath();
}

void CConfigPanelSafeOnOpen::CreatePanelControls()
{
    CSecureDriveConfig& config = m_safe->GetConfig();
    SetFormFlags(10, TRUE);
    AddSeparator(-1, GetPanelTitle());
    AddImage(-1, GetIcon());
    SetRightIndent(0);
    AddLabel(-1, LoadStringTableText(L"IDS_SAFE_CONFIG_STATIC_ONOPEN_INFO"));
    AdvanceLayout(5);
    AddLabel(-1, LoadStringTableText(L"IDS_SAFE_CONFIG_STATIC_EXECUTEONOPEN"));
    AddBrowseEdit(EDIT_PROGRAM, BUTTON_BROWSE);
    SetControlText(EDIT_PROGRAM, config.GetExecuteOnOpen());
    AddHandler(BUTTON_BROWSE, &CConfigPanelSafeOnOpen::OnBrowse, BN_CLICKED);
    AdvanceLayout(5);
    AddCheckBox(BOX_DISPLAY, LoadStringTableText(L"IDS_SAFE_CONFIG_CHECK_DISPLAYONOPEN"), config.GetDisplayOnOpen());
    AdvanceLayout(0); // the last control of a page takes its place only when the row is closed
}

void CConfigPanelSafeOnOpen::OnBrowse()
{
    // each name and pattern ends with a zero, and a further zero ends the list
    std::wstring filter(LoadStringTableText(L"IDS_FILTER_ALLFILES").GetBuffer());
    filter += L'\0';
    filter += L"*.*";
    filter += L'\0';
    filter += LoadStringTableText(L"IDS_DLG_EXECUTABLE_FILES").GetBuffer();
    filter += L'\0';
    filter += L"*.exe";
    filter += L'\0';
    filter += L'\0';
    CUI* ui = GetPanelUI();
    TArray<TStrW> files;
    if (ShowOpenFileDialog(ui ? ui->GetContext().m_owner : nullptr, filter.c_str(), 0, files) != 0 ||
        !files.GetCount())
        return;
    SetControlText(EDIT_PROGRAM, ToDisplayPath(files[0]));
}

void CConfigPanelSafeOnOpen::ApplyPanel()
{
    CSecureDriveConfig& config = m_safe->GetConfig();
    config.SetDisplayOnOpen(GetCheck(BOX_DISPLAY));
    const TStrW program = GetControlText(EDIT_PROGRAM);
    config.SetExecuteOnOpen(program.IsEmpty() ? L"" : program.GetBuffer());
}

void CConfigPanelSafeResize::CreatePanelControls()
{
    SetFormFlags(10, TRUE);
    AddSeparator(-1, GetPanelTitle());
    AddImage(-1, GetIcon());
    SetRightIndent(ClientWidth() / 3);
    AddLabel(LABEL_RESIZE, LoadStringTableText(L"IDS_SAFE_CONFIG_STATIC_RESIZE"));
    SetRightIndent(0);
    AddPushButton(BUTTON_RESIZE, LoadStringTableText(L"IDS_SAFE_CONFIG_BUTTON_RESIZE"), 0);
    AddHandler(BUTTON_RESIZE, &CConfigPanelSafeResize::OnResize, BN_CLICKED);
    PlaceBeside(Form(), BUTTON_RESIZE, LABEL_RESIZE);
    EnableControl(BUTTON_RESIZE, m_safe->IsClosed() ? TRUE : FALSE);
}

void CConfigPanelSafeResize::OnResize()
{
    (void)m_safe->Resize(GetPanelUI()); // the wizard reports its own failures
}

} // namespace Safe
} // namespace Velmorak
