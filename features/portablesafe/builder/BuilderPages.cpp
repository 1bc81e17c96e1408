// The builder's pages of the CD/DVD road up to the password.
#include "features/portablesafe/builder/BuilderPages.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/files/FileQuery.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/system/ProcessStart.h"
#include "features/safe/drive/VolumeLabel.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include "core/resources/ResourceProvider.h"
#include "ui/drawing/Gdiplus.h"
#include "features/portablesafe/builder/SizeText.h"
#include "passwords/policy/PasswordPolicy.h"
#include "product/framework/Product.h"
#include "product/ui/OpenFileDialog.h"
#include "product/ui/UI.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <shlwapi.h>

namespace Velmorak {
namespace PortableSafe {

const wchar_t DONTSHOW_WELCOME[] = L"PortableSafe_Welcome";
const wchar_t DONTSHOW_WARNING_FAT32[] = L"PortableSafe_Warning_FAT32";
const wchar_t DONTSHOW_WARNING_9X[] = L"PortableSafe_Warning_9X";
const wchar_t REGISTRYKEY_PORTABLESAFE[] = L"PortableSafe";
const wchar_t VALUENAME_PROHIBIT_PORTABLESAFE_READONLY_USE[] = L"ProhibitPortableSafeReadOnlyUse";
const wchar_t VALUENAME_PROHIBIT_PORTABLESAFE_REWRITEABLE_USE[] = L"ProhibitPortableSafeRewriteableUse";

namespace {

HWND g_builderWindow = nullptr;

// Layout units: room the form leaves the status icons left of the indent, and the gap after them.
const int kStatusIconRoom = 24;
const int kStatusIconGap = 6;
// Each medium's picture stands above the slider's place of its capacity in MB (a CD, a DVD and,
// at the slider's end, a double-layer DVD): fixed offsets ran past a slider that the labels
// beside it in the product's font made narrower.
const uint32_t kPictureSizes[] = {650, 4482, MAXIMUM_MEDIUM_SIZE_MB};
const wchar_t* const kPictureNames[] = {L"BMP_MEDIUM_CDROM", L"BMP_MEDIUM_DVD", L"BMP_MEDIUM_DVD_DL"};

CConfig* ConfigOf(CPortableSafeBuildContext* context)
{
    return context && context->m_product ? context->m_product->GetConfig() : nullptr;
}


TStrW ByteSizeText(uint64_t bytes)
{
    return FormatShortSize(bytes);
}

} // namespace

HWND GetBuilderWindow()
{
    return g_builderWindow && IsWindow(g_builderWindow) ? g_builderWindow : nullptr;
}

void SetBuilderWindow(HWND window)
{
    g_builderWindow = window;
}

// ---- welcome

CTaskPortableSafeBuilderWelcome::~CTaskPortableSafeBuilderWelcome()
{
    CConfig* config = ConfigOf(m_context);
    if (config && m_loaded)
        WriteDontShowDialogs(*config, DONTSHOW_WELCOME, DWORD(m_dontShow));
}

DWORD CTaskPortableSafeBuilderWelcome::ReadStored()
{
    CConfig* config = ConfigOf(m_context);
    return config ? ReadDontShowDialogs(*config, DONTSHOW_WELCOME) : 0;
}

int CTaskPortableSafeBuilderWelcome::OnActivate()
{
    if (!m_loaded) {
        m_dontShow = ReadStored() ? 1 : 0;
        m_loaded = 1;
    }
    return CTaskPortableSafe<CTaskPortableSafeBuilderWelcome>::OnActivate();
}

int CTaskPortableSafeBuilderWelcome::IsSkipped()
{
    return ReadStored() != 0 ? 1 : 0;
}

int CTaskPortableSafeBuilderWelcome::CreateControls()
{
    (void)CTaskPortableSafe<CTaskPortableSafeBuilderWelcome>::CreateControls();   // a plain page always builds
    AdvanceLayout(10);
    AddCheckBox(WELCOME_DONTSHOW_BOX, TaskText(GetText(L"DONTSHOWOPTION")), m_dontShow != 0);
    (void)AddClickNextLabel();   // the id: the label is not touched again
    AddHandler(WELCOME_DONTSHOW_BOX, &CTaskPortableSafeBuilderWelcome::OnDontShowClicked, BN_CLICKED);
    if (ReadStored())
        GoNext();
    return 0;
}

void CTaskPortableSafeBuilderWelcome::OnDontShowClicked()
{
    m_dontShow = GetCheck(WELCOME_DONTSHOW_BOX) == BST_CHECKED ? 1 : 0;
}

int CTaskPortableSafeBuilderWelcome::OnNext()
{
    // a run that opens past this page has nowhere to go back to
    if (ReadStored() && GetNextTask())
        GetNextTask()->SetPreviousTask(nullptr);
    return CTaskPortableSafe<CTaskPortableSafeBuilderWelcome>::OnNext();
}

// ---- choice of the medium

void CTaskPortableSafeBuilderChooseMedium::AddOption(ITask* target, const wchar_t* textKey)
{
    m_targets.Add(target);
    m_texts.Add(LoadStringTableText(textKey));
    if (m_selected < 0) {
        m_selected = 0;
        SetNextTask(target);
    }
}

void CTaskPortableSafeBuilderChooseMedium::ApplySelection()
{
    if (m_selected >= 0)
        SetNextTask(m_targets[m_selected]);
}

int CTaskPortableSafeBuilderChooseMedium::CreateControls()
{
    (void)CTaskPortableSafe<CTaskPortableSafeBuilderChooseMedium>::CreateControls();   // a plain page always builds
    for (int i = 0; i < m_texts.GetCount(); ++i) {
        AddRadioButton(i, TaskText(m_texts[i]), i == m_selected);
        AddHandler(i, &CTaskPortableSafeBuilderChooseMedium::OnOptionClicked, BN_CLICKED);
    }
    AdvanceLayout(10);
    AddHyperlink(MEDIUM_HELP_LINK, TaskText(GetText(L"SELECT_HELPLINK")));
    AddHandler(MEDIUM_HELP_LINK, &CTaskPortableSafeBuilderChooseMedium::OnHelpLink);
    ApplySelection();
    return 0;
}

void CTaskPortableSafeBuilderChooseMedium::OnOptionClicked()
{
    const int id = GetCurrentControlId();
    if (id < 0 || id >= m_texts.GetCount())
        return;
    m_selected = id;
    for (int i = 0; i < m_texts.GetCount(); ++i)
        SetCheck(i, i == id ? BST_CHECKED : BST_UNCHECKED);
    ApplySelection();
}

void CTaskPortableSafeBuilderChooseMedium::OnHelpLink()
{
    if (m_context && m_context->m_product && m_ui)
        (void)m_context->m_product->ShowHelp(m_ui, L"IDH_PORTABLESAFE_INDEX");   // no help: nothing shown
}

// Policies only: a user must not lock himself out, nor let himself in, through his own settings.
bool IsMediumProhibited(CConfig* config, int medium)
{
    const wchar_t* value = medium == 0   ? VALUENAME_PROHIBIT_PORTABLESAFE_READONLY_USE
                           : medium == 1 ? VALUENAME_PROHIBIT_PORTABLESAFE_REWRITEABLE_USE
                                         : nullptr;
    return config && value && config->ReadDWORDFromRoots(REGISTRYKEY_PORTABLESAFE, value, CONFIG_ITEM_POLICY) != 0;
}

int CTaskPortableSafeBuilderChooseMedium::VetoNext()
{
    if (IsMediumProhibited(ConfigOf(m_context), m_selected)) {
        if (m_ui)
            (void)m_ui->ShowLockedByAdmin(0);   // always 0
        return 1;
    }
    ApplySelection();
    return 0;
}

// ---- size

CTaskPortableSafeBuilderSize::CTaskPortableSafeBuilderSize(int removable)
    : m_removable(removable), m_byteCountFormat(LoadByteCountFormat())
{
}

uint32_t CTaskPortableSafeBuilderSize::SizeAt(double percent, uint32_t minimum, uint32_t maximum, int removable)
{
    if (maximum <= minimum)
        return minimum;
    uint32_t size = minimum + uint32_t(std::floor(percent * 0.01 * double(maximum - minimum) + 0.5));
    if (!removable) {
        const long step = long((maximum - minimum) / 96);
        if (std::labs(long(size) - 650) < step)
            size = 650;
        if (std::labs(long(size) - 4482) < step)
            size = 4482;
    }
    return size;
}

void CTaskPortableSafeBuilderSize::AddMediumPictures()
{
    const RECT slider = GetControlRect(SIZE_SLIDER);
    const bool shown = m_maximum == MAXIMUM_MEDIUM_SIZE_MB;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<CBitmapResource> picture = GetResourceProvider().LoadBitmapResource(kPictureNames[i]);
        if (!picture || !picture->GetImage())
            continue;
        const int id = SIZE_PICTURE_CD + i;
        m_pictures[i] = std::move(picture);
        AddImageFromObject(id, m_pictures[i]->GetImage());
        RECT place = GetControlRect(id);
        const int width = place.right - place.left, height = place.bottom - place.top;
        const int span = int(slider.right - slider.left);
        const int at = m_maximum > m_minimum && kPictureSizes[i] > m_minimum
                           ? int(uint64_t(kPictureSizes[i] - m_minimum) * uint64_t(span) / (m_maximum - m_minimum))
                           : 0;
        place.left = std::max<int>(slider.left, std::min<int>(slider.left + at - width / 2, slider.right - width));
        place.right = place.left + width;
        place.bottom = slider.top - 2;
        place.top = place.bottom - height;
        SetControlRect(id, place);
        ShowControl(id, shown);
    }
}

int CTaskPortableSafeBuilderSize::CreateControls()
{
    (void)CTaskPortableSafe<CTaskPortableSafeBuilderSize>::CreateControls();   // a plain page always builds
    m_minimum = m_context->GetMinimumSize();
    if (m_removable) {
        // the drive's room, and a start in its middle: the drive page's first value is no choice
        m_maximum = m_context->GetUsableFreeSpaceMB(m_context->m_workingFolder, 0);
        m_size = uint32_t((uint64_t(m_maximum) + m_minimum) / 2);
    } else {
        m_maximum = m_context->GetConfiguredMaximum();
        m_size = m_context->m_size;
    }
    if (m_size < m_minimum)
        m_size = m_minimum;
    if (m_size > m_maximum)
        m_size = m_maximum;
    const double span = m_maximum > m_minimum ? double(m_maximum - m_minimum) : 1.0;
    if (!m_removable)
        AdvanceLayout(40);   // room for the medium pictures above the slider
    AddTrackBar(SIZE_SLIDER, float(double(m_size - m_minimum) / span * 100.0), SIZE_SLIDER_MINIMUM,
                TaskText(FormatSizeMB(m_minimum)), SIZE_SLIDER_MAXIMUM, TaskText(FormatSizeMB(m_maximum)), SIZE_TEXT,
                L" ");
    AdvanceLayout(10);
    // the icons go left of the indent; the message starts after them and fills their height
    const int indent = GetLeftIndent();
    SetLeftIndent(indent + kStatusIconRoom);
    ArrangeMessageIcons(SIZE_WARNING_ICON, SIZE_ERROR_ICON, SIZE_MESSAGE, L"");
    SetLeftIndent(indent);
    const RECT icon = GetControlRect(SIZE_ERROR_ICON);
    RECT text = GetControlRect(SIZE_MESSAGE);
    if (text.left < icon.right + kStatusIconGap)
        text.left = icon.right + kStatusIconGap;
    const int lineHeight = text.bottom - text.top;
    text.top = icon.top;
    text.bottom = std::max(text.bottom, icon.bottom);
    SetControlRect(SIZE_MESSAGE, text);
    if (icon.bottom - icon.top > lineHeight)
        AdvanceLayout(icon.bottom - icon.top - lineHeight);
    (void)AddClickNextLabel();   // as on the first page
    // last: a picture moves the layout's cursor down as it is added, but stands in the room
    // left above the slider
    if (!m_removable)
        AddMediumPictures();
    AddHandler(SIZE_SLIDER, &CTaskPortableSafeBuilderSize::OnSliderMoved);
    ShowSizeText();
    ShowControl(SIZE_ERROR_ICON, FALSE);
    ShowControl(SIZE_WARNING_ICON, FALSE);
    ShowControl(SIZE_MESSAGE, FALSE);
    LiveCheck();
    // Back stays: nothing is made before this page, and a user who chose the wrong medium goes
    // back to choose again
    return 0;
}

void CTaskPortableSafeBuilderSize::ShowSizeText()
{
    SetControlText(SIZE_TEXT, TaskText(m_removable ? FormatSizeMB(m_size) : MakeSizeText(m_size, m_byteCountFormat)));
}

void CTaskPortableSafeBuilderSize::OnSliderMoved()
{
    m_size = SizeAt(GetProgress(SIZE_SLIDER), m_minimum, m_maximum, m_removable);
    ShowSizeText();
    LiveCheck();
}

void CTaskPortableSafeBuilderSize::LiveCheck()
{
    const int code = m_context->CheckSize(m_size, m_removable);
    const bool acceptable = code == RESULT_SUCCESS || code == SIZE_WARNING_FAT32 || code == SIZE_WARNING_9X;
    ShowControl(SIZE_ERROR_ICON, FALSE);
    ShowControl(SIZE_WARNING_ICON, FALSE);
    if (code == RESULT_SUCCESS) {
        ShowControl(SIZE_MESSAGE, FALSE);
    } else {
        SetControlText(SIZE_MESSAGE, TaskText(m_context->GetSizeMessage(code, m_removable)));
        ShowControl(SIZE_MESSAGE, TRUE);
        ShowControl(acceptable ? SIZE_WARNING_ICON : SIZE_ERROR_ICON, TRUE);
    }
    EnableNext(acceptable);
}

int CTaskPortableSafeBuilderSize::VetoNext()
{
    const int code = m_context->CheckSize(m_size, m_removable);
    if (code == SIZE_WARNING_FAT32 || code == SIZE_WARNING_9X) {
        if (m_ui)
            // a warning: the size stays the user's choice
            (void)m_ui->ShowInformation(m_context->GetSizeMessage(code, m_removable),
                                        code == SIZE_WARNING_FAT32 ? DONTSHOW_WARNING_FAT32 : DONTSHOW_WARNING_9X, 1);
    } else if (code != RESULT_SUCCESS) {
        if (m_ui)
            m_ui->ErrorDlg(m_context->GetSizeMessage(code, m_removable), 0);
        return code;
    }
    m_context->m_size = m_size;
    return 0;
}

// ---- working folder

TStrW CTaskPortableSafeBuilderTempdir::ShownFolder()
{
    const TStrW text = GetControlText(TEMPDIR_FOLDER_EDIT);
    return text.IsEmpty() ? TStrW() : MakeSlashDirectoryPath(text);
}

void CTaskPortableSafeBuilderTempdir::UpdateMediumKind()
{
    m_context->m_mediumKind = HasControl(TEMPDIR_MAKEISO_BOX) && GetCheck(TEMPDIR_MAKEISO_BOX) == BST_CHECKED ? 1 : 0;
}

int CTaskPortableSafeBuilderTempdir::CreateControls()
{
    (void)CTaskPortableSafe<CTaskPortableSafeBuilderTempdir>::CreateControls();   // a plain page always builds
    AddLabel(AllocateControlId(), TaskText(GetText(L"LABEL_FOLDER")));
    m_browseId = AllocateControlId();
    AddBrowseEdit(TEMPDIR_FOLDER_EDIT, m_browseId);
    SetControlText(TEMPDIR_FOLDER_EDIT, TaskText(MakeBackslashPath(RemoveTrailingSlash(m_context->m_workingFolder))));
    m_isoOffered = IsIsoMakerPresent(m_context->m_programFolder) && m_context->m_size <= MAXIMUM_ISO_SIZE_MB ? 1 : 0;
    if (m_isoOffered)
        AddCheckBox(TEMPDIR_MAKEISO_BOX, TaskText(GetText(L"MAKEISO")), m_context->m_mediumKind != 0);
    AdvanceLayout(10);
    AddLabel(TEMPDIR_STATUS_LABEL, TaskText(GetText(L"STATUS")));
    AddLabel(TEMPDIR_STATUS_TEXT, L" ");
    ShowControl(TEMPDIR_STATUS_LABEL, FALSE);
    ShowControl(TEMPDIR_STATUS_TEXT, FALSE);
    SetEditSelection(TEMPDIR_FOLDER_EDIT, 0, -1, FALSE);
    AddHandler(TEMPDIR_MAKEISO_BOX, &CTaskPortableSafeBuilderTempdir::OnMakeIsoClicked, BN_CLICKED);
    AddHandler(TEMPDIR_FOLDER_EDIT, &CTaskPortableSafeBuilderTempdir::OnFolderChanged, EN_CHANGE);
    AddHandler(m_browseId, &CTaskPortableSafeBuilderTempdir::OnBrowse, BN_CLICKED);
    (void)Validate();   // it shows the refusal and enables Next itself
    return 0;
}

int CTaskPortableSafeBuilderTempdir::Validate()
{
    const TStrW folder = ShownFolder();
    const int code = m_context->CheckTarget(folder, 0);
    if (code != RESULT_SUCCESS)
        SetControlText(TEMPDIR_STATUS_TEXT, TaskText(m_context->GetTargetErrorText(code, folder, 0)));
    ShowControl(TEMPDIR_STATUS_LABEL, code != RESULT_SUCCESS);
    ShowControl(TEMPDIR_STATUS_TEXT, code != RESULT_SUCCESS);
    EnableNext(code == RESULT_SUCCESS);
    return code;
}

void CTaskPortableSafeBuilderTempdir::OnMakeIsoClicked()
{
    UpdateMediumKind();
    (void)Validate();   // as on creation
}

void CTaskPortableSafeBuilderTempdir::OnFolderChanged()
{
    (void)Validate();   // as on creation
}

void CTaskPortableSafeBuilderTempdir::OnBrowse()
{
    HWND form = GetFormWindow();
    TStrW chosen;
    if (GetOpenFileDialog().BrowseForFolder(form ? GetAncestor(form, GA_ROOT) : nullptr,
                                            LoadStringTableText(L"IDS_WUX_DLG_BROWSENEWTEMPDIR"), chosen) != 0)
        return;   // cancelled, or no existing folder
    const TStrW proposal = m_context->MakeDefaultFolder(chosen);
    SetControlText(TEMPDIR_FOLDER_EDIT, TaskText(MakeBackslashPath(RemoveTrailingSlash(proposal))));
    (void)Validate();   // as on creation
    SetEditSelection(TEMPDIR_FOLDER_EDIT, 0, -1, FALSE);
}

int CTaskPortableSafeBuilderTempdir::VetoNext()
{
    UpdateMediumKind();
    return m_context->SetTarget(m_ui, ShownFolder(), 0);
}

// ---- password

CTaskPortableSafeBuilderGetNewPassword::CTaskPortableSafeBuilderGetNewPassword()
    : CTaskPortableSafeImpl<CTaskPortableSafeBuilderGetNewPassword, CTaskGetNewPassword>(nullptr)
{
    // The medium's starter opens the safe on any computer with nothing but what the user types
    // into its window: the safe takes the password as typed.
    SetPlainPassword(1);
}

int CTaskPortableSafeBuilderGetNewPassword::OnActivate()
{
    CProduct* product = m_context ? m_context->m_product : nullptr;
    SetPolicy(product ? product->GetPasswordPolicy() : nullptr);
    SetInitialPassword(m_context ? m_context->m_password : CPassword());
    return CTaskPortableSafeImpl::OnActivate();
}

int CTaskPortableSafeBuilderGetNewPassword::VetoNext()
{
    const int result = ValidateNewPassword();
    if (result != RESULT_SUCCESS)
        return result;
    m_context->m_password = *this;
    (void)m_context->SetBuildStage(1);   // an empty password was refused above
    return RESULT_SUCCESS;
}

// ---- formatting

int CTaskPortableSafeBuilderFormatting::OnPageShown()
{
    // the page is painted and can be cancelled before anything is touched
    for (int waited = 0; waited < 1000 && GetAbortState() == 0; ++waited)
        SleepWithMessagePump(1);
    if (GetAbortState() != 0)
        return 0;
    CSink sink(*this);
    const int result = m_context->CreateContainer(m_ui, &sink);
    if (result == RESULT_USER_CANCELED && GetAbortState() != 0)
        return 0;   // the wizard is ending already
    if (result != RESULT_SUCCESS) {
        // a failure, or the user's No to replacing a file of his: nothing is left to do here, so
        // the run ends as cancelled and the builder cleans up
        CancelTask();
        return 1;
    }
    GoNext();
    return 0;
}

void CTaskPortableSafeBuilderFormatting::OnPercent(int percent)
{
    CTagMap tags;
    if (m_step == L"COPY") {
        const uint64_t total = m_context->GetStarterFilesSize();
        tags.SetTag(L"TOTAL", ByteSizeText(total));
        tags.SetTag(L"CURRENT", ByteSizeText(uint64_t(percent) * total / 100));
        SetStatus(tags.ExpandText(LoadStringTableText(L"IDS_DLG_PORTABLESAFE_BUILDER_FORMATTING_COPYREDIST_STATUS")));
    } else if (m_step == L"FORMAT") {
        const uint32_t total = m_context->m_size;
        tags.SetTag(L"TOTAL", FormatSizeMB(total));
        tags.SetTag(L"CURRENT", FormatSizeMB(uint32_t(uint64_t(percent) * total / 100)));
        SetStatus(tags.ExpandText(LoadStringTableText(L"IDS_DLG_PORTABLESAFE_BUILDER_FORMATTING_STATUS")));
    }
}

// ---- choose drive

int CTaskPortableSafeBuilderChooseDrive::CreateControls()
{
    (void)CTaskPortableSafe<CTaskPortableSafeBuilderChooseDrive>::CreateControls();   // a plain page always builds
    TArray<TStrW> letters;
    if (m_context->m_engine)
        (void)m_context->m_engine->GetFreeDriveLetters(letters);   // the list is what it filled
    AddComboBox(CHOOSEDRIVE_LIST, letters.GetCount() ? letters[letters.GetCount() - 1].GetBuffer() : L"", &letters,
                CBS_DROPDOWNLIST);
    EnableBack(FALSE);
    EnableNext(letters.GetCount() != 0);   // no free letter: nothing to mount on
    return 0;
}

int CTaskPortableSafeBuilderChooseDrive::VetoNext()
{
    m_context->m_mountDrive = GetControlText(CHOOSEDRIVE_LIST);
    if (m_context->m_mountDrive.IsEmpty())
        return 1;
    const int result =
        m_context->m_engine->Mount(m_context->m_mountDrive, m_context->GetContainerPath(), m_context->m_password, 0);
    if (result != RESULT_SUCCESS) {
        if (m_ui)
            m_ui->ErrorDlg(LoadStringTableText(L"IDS_WUX_ERR_MOUNT"), result);
        return result;
    }
    (void)Safe::SetDriveLabel(m_context->m_mountDrive, LoadStringTableText(L"IDS_WUX_DEVICELABEL"));   // a name only
    if (m_ui)
        (void)m_ui->ShowInformation(LoadStringTableText(L"IDS_WUX_MSG_NT_COMPAT"), DONTSHOW_NT_COMPATIBILITY, 1);   // a notice
    (void)m_context->SetBuildStage(3);   // the container made and mounted is what stage 3 asks for
    return RESULT_SUCCESS;
}

// ---- mounted

int CTaskPortableSafeBuilderMounted::CreateControls()
{
    (void)CTaskPortableSafe<CTaskPortableSafeBuilderMounted>::CreateControls();   // a plain page always builds
    const CTagMap tags(L"DEVICE", m_context->m_mountDrive);
    AddLabel(AllocateControlId(), TaskText(tags.ExpandText(GetText(L"CONTENT"))));
    AdvanceLayout(10);
    AddLabel(AllocateControlId(), TaskText(GetText(L"LABEL_SHOW")));
    AddHyperlink(MOUNTED_SHOW_LINK, TaskText(GetText(L"BUTTON_SHOW")));
    AddHandler(MOUNTED_SHOW_LINK, &CTaskPortableSafeBuilderMounted::OnShowDrive);
    AdvanceLayout(10);
    AddLabel(AllocateControlId(), TaskText(GetText(L"LABEL_NEXT")));
    EnableBack(FALSE);
    return 0;
}

void CTaskPortableSafeBuilderMounted::OnShowDrive()
{
    OpenFolder(m_context->m_mountDrive + L"/");
}

int CTaskPortableSafeBuilderMounted::VetoNext()
{
    return m_context->UnmountSafe(m_ui, 1);
}

// ---- finalize

TStrW CTaskPortableSafeBuilderFinalize::GetPageName()
{
    return TStrW(m_context && m_context->m_mediumKind == 1 ? L"MAKEISO" : L"FINALIZE");
}

int CTaskPortableSafeBuilderFinalize::OnPageShown()
{
    if (m_context->m_mediumKind != 1) {
        GoNext();
        return 0;
    }
    if (GetAbortState() != 0)
        return 0;
    CSink sink(*this);
    const int result = m_context->FinalizeMedium(m_ui, &sink);
    if (result == RESULT_USER_CANCELED)
        return 0;
    if (result != RESULT_SUCCESS) {
        CancelTask();
        return 1;
    }
    // only the image is left of the working folder
    (void)m_context->DeleteCreatedFiles(m_context->m_workingFolder, 0);
    GoNext();
    return 0;
}

void CTaskPortableSafeBuilderFinalize::OnPercent(int percent)
{
    if (m_context->m_mediumKind != 1)
        return;
    CTagMap tags;
    tags.SetTagNumber(L"PERCENTAGE", percent);
    SetStatus(tags.ExpandText(GetText(L"PROGRESS")));
}

// ---- finish

TStrW FindBurningProgram()
{
    TStrW folder;
    if (RegistryReadString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Ahead\\shared\\", L"NeroAPI", folder) != RESULT_SUCCESS ||
        folder.IsEmpty())
        return TStrW();
    const TStrW program = MakeSlashDirectoryPath(folder) + L"nero.exe";
    return IsFile(program) ? program : TStrW();
}

CTaskPortableSafeBuilderFinish::CTaskPortableSafeBuilderFinish() : m_burningProgram(FindBurningProgram())
{
    SetTaskStyle(TASK_STYLE_COVER);
}

TStrW CTaskPortableSafeBuilderFinish::Prefixed(const wchar_t* part) const
{
    return LoadStringTableText(TStrW(m_mediumKind == 1 ? L"IDS_DLG_PORTABLESAFE_BUILDER_FINISHISO_"
                                                       : L"IDS_DLG_PORTABLESAFE_BUILDER_FINISH_") +
                               part);
}

int CTaskPortableSafeBuilderFinish::CreateControls()
{
    NoteBuilderWindow();
    m_mediumKind = m_context->m_mediumKind;
    SetTitleText(TaskText(LoadStringTableText(L"IDS_DLG_PORTABLESAFE_BUILDER_FINISH_TITLE")));
    SetDetailTitleText(L"");
    SetExtraText(TaskText(Prefixed(L"CONTENT1")));
    (void)CTaskDefault<CTaskPortableSafeBuilderFinish>::CreateControls();   // a plain page always builds
    AddHyperlink(FINISH_SHOWFILES_LINK, TaskText(Prefixed(L"SHOWFILES")));
    AddHandler(FINISH_SHOWFILES_LINK, &CTaskPortableSafeBuilderFinish::OnShowFiles);
    AdvanceLayout(15);
    AddLabel(AllocateControlId(), TaskText(Prefixed(L"CONTENT2")));
    if (m_mediumKind == 1 && !m_burningProgram.IsEmpty()) {
        AdvanceLayout(20);
        AddCheckBox(FINISH_BURN_BOX,
                    TaskText(LoadStringTableText(L"IDS_DLG_PORTABLESAFE_BUILDER_FINISHISO_CHECK_START_BURNING_PROGRAM")),
                    TRUE);
    }
    EnableBack(FALSE);
    return 0;
}

void CTaskPortableSafeBuilderFinish::OnShowFiles()
{
    OpenFolder(m_context->m_workingFolder);
}

int CTaskPortableSafeBuilderFinish::VetoNext()
{
    if (m_mediumKind == 1) {
        if (HasControl(FINISH_BURN_BOX) && GetCheck(FINISH_BURN_BOX) == BST_CHECKED)
            (void)OpenIsoInBurningProgram();   // it tells the user when the image or the program is missing
    } else if (m_mediumKind == 0) {
        OpenFolder(m_context->m_workingFolder);
    }
    return RESULT_SUCCESS;   // the wizard finishes in every case
}

int CTaskPortableSafeBuilderFinish::OpenIsoInBurningProgram()
{
    const TStrW image = m_context->GetImagePath();
    if (IsFile(image))
        return StartBurningProgram(image);
    if (m_ui) {
        const CTagMap tags(L"FILEPATH", image);
        (void)m_ui->ShowInformation(   // a notice: the refusal is returned below
            tags.ExpandText(LoadStringTableText(L"IDS_DLG_PORTABLESAFE_BUILDER_FINISHISO_ERR_ISO_NOT_FOUND")), L"", 0);
    }
    return RESULT_ERROR;
}

int CTaskPortableSafeBuilderFinish::StartBurningProgram(const TStrW& imagePath)
{
    TStrW commandLine;
    if (int refused = MakeCommandLine(m_burningProgram, L"\"" + MakeBackslashPath(imagePath) + L"\"", commandLine))
        return refused;
    CProcessStartContext process;
    return ExecuteProcess(commandLine, false, false, nullptr, nullptr, nullptr, process);
}

} // namespace PortableSafe
} // namespace Velmorak
