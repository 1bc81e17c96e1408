// The pages of the portable safe builder: welcome, medium, size, working folder and password of
// the CD/DVD road, the formatting page, and the pages still to come on both roads.
#pragma once
#include "core/resources/BitmapResource.h"
#include "core/resources/StringTable.h"
#include "features/portablesafe/builder/BuildContext.h"
#include "passwordpages/pages/TaskGetNewPassword.h"
#include "product/ui/TaskProgress.h"
#include "product/task/TTask.h"
#include "ui/devicechange/DeviceChangeWnd.h"
#include "ui/form/FileIcon.h"
#include <memory>

namespace Velmorak {

class CConfig;
class CUI;

namespace PortableSafe {

// Control ids of the pages.
enum : int {
    WELCOME_DONTSHOW_BOX = 0,
    MEDIUM_HELP_LINK = 100,
    SIZE_PICTURE_CD = 1,
    SIZE_PICTURE_DVD = 2,
    SIZE_PICTURE_DVD_DL = 3,
    SIZE_SLIDER = 4,
    SIZE_SLIDER_MINIMUM = 5,
    SIZE_SLIDER_MAXIMUM = 6,
    SIZE_TEXT = 7,
    SIZE_ERROR_ICON = 8,
    SIZE_WARNING_ICON = 9,
    SIZE_MESSAGE = 10,
    TEMPDIR_FOLDER_EDIT = 100,
    TEMPDIR_STATUS_LABEL = 101,
    TEMPDIR_STATUS_TEXT = 102,
    TEMPDIR_MAKEISO_BOX = 103,
    CHOOSEDRIVE_LIST = 0,
    MOUNTED_SHOW_LINK = 0,
    FINISH_SHOWFILES_LINK = 0,
    FINISH_BURN_BOX = 1,
    CHOOSEREMOVABLE_LIST = 0,
    CHOOSEREMOVABLE_NOTE = 1,
    CHOOSEREMOVABLE_REFRESH = 2,
    FINISHREMOVABLE_OPENSAFE_LINK = 0,
};

// The don't-show values the builder keeps under "DontShowDialogs".
extern const wchar_t DONTSHOW_WELCOME[];          // "PortableSafe_Welcome"
extern const wchar_t DONTSHOW_WARNING_FAT32[];    // "PortableSafe_Warning_FAT32"
extern const wchar_t DONTSHOW_WARNING_9X[];       // "PortableSafe_Warning_9X"
// The feature's key below the policies path and its two prohibitions.
extern const wchar_t REGISTRYKEY_PORTABLESAFE[];                        // "PortableSafe"
extern const wchar_t VALUENAME_PROHIBIT_PORTABLESAFE_READONLY_USE[];    // "ProhibitPortableSafeReadOnlyUse"
extern const wchar_t VALUENAME_PROHIBIT_PORTABLESAFE_REWRITEABLE_USE[]; // "ProhibitPortableSafeRewriteableUse"
// Whether an administrator forbids the medium of the choice page (0 CD/DVD and ISO images,
// 1 removable drives), read from the policy locations only.
bool IsMediumProhibited(CConfig* config, int medium);

// Every page holds the run's context and the builder's UI service, takes its texts from
// IDS_DLG_PORTABLESAFE_BUILDER_<page>_<part>, and asks the builder's cancel question.
template <class T, class BASE>
class CTaskPortableSafeImpl : public BASE {
public:
    using BASE::BASE;

    void SetContext(CPortableSafeBuildContext* context, CUI* ui)
    {
        m_context = context;
        m_ui = ui;
    }
    virtual TStrW GetPageName() = 0;
    TStrW GetText(const wchar_t* part)
    {
        const TStrW key = TStrW(L"IDS_DLG_PORTABLESAFE_BUILDER_") + GetPageName() + L"_" + part;
        const TStrW text = LoadStringTableText(key);
        return text == key ? TStrW() : text;
    }
    virtual TStrW GetDetailTitlePart() { return TStrW(L"SUBTITLE"); }
    // The part of the extra text; empty for a page that shows its content itself.
    virtual TStrW GetContentPart() { return TStrW(L"CONTENT"); }

    [[nodiscard]] int CreateControls() override
    {
        NoteBuilderWindow();
        const TStrW title = GetText(L"TITLE"), detail = GetText(GetDetailTitlePart());
        const TStrW contentPart = GetContentPart();
        const TStrW content = contentPart.IsEmpty() ? TStrW() : GetText(contentPart);
        this->SetTitleText(TaskText(title));
        this->SetDetailTitleText(TaskText(detail));
        this->SetExtraText(TaskText(content));
        return BASE::CreateControls();
    }
    [[nodiscard]] int VetoCancel() override { return AskCancelBuild(m_ui); }

protected:
    void NoteBuilderWindow();

    CPortableSafeBuildContext* m_context = nullptr;
    CUI* m_ui = nullptr;
};

template <class T>
using CTaskPortableSafe = CTaskPortableSafeImpl<T, CTaskDefault<T>>;

class CTaskPortableSafeBuilderWelcome : public CTaskPortableSafe<CTaskPortableSafeBuilderWelcome> {
public:
    CTaskPortableSafeBuilderWelcome() { SetTaskStyle(TASK_STYLE_COVER); }
    // The tick takes effect from the next run on.
    ~CTaskPortableSafeBuilderWelcome() override;
    TStrW GetPageName() override { return TStrW(L"WELCOME"); }
    [[nodiscard]] int OnActivate() override;
    [[nodiscard]] int IsSkipped() override;
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnNext() override;
    void OnDontShowClicked();

private:
    DWORD ReadStored();

    int32_t m_dontShow = 0;
    int32_t m_loaded = 0;
};

class CTaskPortableSafeBuilderChooseMedium : public CTaskPortableSafe<CTaskPortableSafeBuilderChooseMedium> {
public:
    TStrW GetPageName() override { return TStrW(L"CHOOSEMEDIUM"); }
    TStrW GetDetailTitlePart() override { return TStrW(L"TITLE_DETAIL"); }
    // The first option added is preselected and becomes the next page.
    void AddOption(ITask* target, const wchar_t* textKey);
    [[nodiscard]] int GetSelectedIndex() const { return m_selected; }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    void OnOptionClicked();
    void OnHelpLink();

private:
    void ApplySelection();

    TArray<ITask*, ITask*> m_targets;
    TArray<TStrW> m_texts;
    int m_selected = -1;
};

class CTaskPortableSafeBuilderSize : public CTaskPortableSafe<CTaskPortableSafeBuilderSize> {
public:
    // removable: the page of the removable-drive road, whose limits are the drive's.
    explicit CTaskPortableSafeBuilderSize(int removable = 0);
    TStrW GetPageName() override { return TStrW(L"SIZE"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    void OnSliderMoved();
    // The size of a slider position, snapped to CD (650) and DVD (4482) within a 96th of the
    // span on the CD/DVD road.
    static uint32_t SizeAt(double percent, uint32_t minimum, uint32_t maximum, int removable);
    void ShowSizeText();
    uint32_t GetSize() const { return m_size; }
    uint32_t GetMinimum() const { return m_minimum; }
    uint32_t GetMaximum() const { return m_maximum; }
    // Tests put their own format in place of the system's.
    void SetByteCountFormat(const TStrW& format) { m_byteCountFormat = format; }

private:
    void LiveCheck();
    void AddMediumPictures();

    uint32_t m_size = 0;
    uint32_t m_minimum = 0;
    uint32_t m_maximum = 0;
    int32_t m_removable = 0;
    TStrW m_byteCountFormat;
    std::unique_ptr<CBitmapResource> m_pictures[3];
};

class CTaskPortableSafeBuilderTempdir : public CTaskPortableSafe<CTaskPortableSafeBuilderTempdir> {
public:
    TStrW GetPageName() override { return TStrW(L"TEMPDIR"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    void OnMakeIsoClicked();
    void OnFolderChanged();
    void OnBrowse();
    [[nodiscard]] int IsIsoOffered() const { return m_isoOffered; }

private:
    TStrW ShownFolder();
    void UpdateMediumKind();
    [[nodiscard]] int Validate();

    int32_t m_isoOffered = 0;
    int m_browseId = -1;
};

class CTaskPortableSafeBuilderGetNewPassword
    : public CTaskPortableSafeImpl<CTaskPortableSafeBuilderGetNewPassword, CTaskGetNewPassword> {
public:
    CTaskPortableSafeBuilderGetNewPassword();
    TStrW GetPageName() override { return TStrW(L"GETNEWPASSWORD"); }
    [[nodiscard]] int OnActivate() override;
    [[nodiscard]] int VetoNext() override;
};

// A working page of the builder: the work runs on the wizard's thread and reports through the
// page's dispatcher, which keeps the window alive; the page hears the step names and percents.
template <class T>
class CTaskPortableSafeWorking
    : public CTaskPortableSafeImpl<T, CTaskProgressImpl<T, CTaskDefault<T>>> {
public:
    [[nodiscard]] int CreateControls() override
    {
        (void)CTaskPortableSafeImpl<T, CTaskProgressImpl<T, CTaskDefault<T>>>::CreateControls();   // a plain page always builds
        this->EnableBack(FALSE);
        this->EnableNext(FALSE);
        m_lastPercent = -1;
        return 0;
    }

protected:
    virtual void OnStepName(const wchar_t* name) { m_step = name; }
    virtual void OnPercent(int percent) = 0;
    void Percent(int percent)
    {
        if (percent == m_lastPercent || this->GetAbortState() != 0 || !this->GetForm())
            return;
        m_lastPercent = percent;
        OnPercent(percent);
    }
    // Step names go to the page, every report to the dispatcher, and the page hears the
    // percent the dispatcher made of it.
    class CSink : public ICBFX {
    public:
        explicit CSink(CTaskPortableSafeWorking& page) : m_page(page) {}
        [[nodiscard]] int Notify(int code, CBFXARG argument) override
        {
            if (code == CBFX_PHASE_NAME && m_page.GetAbortState() == 0)
                m_page.OnStepName(argument.text ? argument.text : L"");
            const int result = m_page.GetDispatcher().Dispatch(code, argument);
            m_page.Percent(int(m_page.GetDispatcher().GetModel().GetPercent()));
            return result;
        }

    private:
        CTaskPortableSafeWorking& m_page;
    };
    void SetStatus(const TStrW& text)
    {
        if (this->HasControl(this->GetStatusId()))
            this->SetControlText(this->GetStatusId(), TaskText(text));
    }

    TStrW m_step;
    int m_lastPercent = -1;
};

class CTaskPortableSafeBuilderFormatting : public CTaskPortableSafeWorking<CTaskPortableSafeBuilderFormatting> {
public:
    TStrW GetPageName() override { return TStrW(L"FORMATTING"); }
    [[nodiscard]] int OnPageShown() override;

protected:
    void OnPercent(int percent) override;
};

class CTaskPortableSafeBuilderChooseDrive : public CTaskPortableSafe<CTaskPortableSafeBuilderChooseDrive> {
public:
    TStrW GetPageName() override { return TStrW(L"CHOOSEDRIVE"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
};

class CTaskPortableSafeBuilderMounted : public CTaskPortableSafe<CTaskPortableSafeBuilderMounted> {
public:
    TStrW GetPageName() override { return TStrW(L"MOUNTED"); }
    TStrW GetContentPart() override { return TStrW(); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    void OnShowDrive();
};

class CTaskPortableSafeBuilderFinalize : public CTaskPortableSafeWorking<CTaskPortableSafeBuilderFinalize> {
public:
    // The image's texts on the ISO road; none otherwise, where the page passes on at once.
    TStrW GetPageName() override;
    [[nodiscard]] int OnPageShown() override;

protected:
    void OnPercent(int percent) override;
};

class CTaskPortableSafeBuilderFinish : public CTaskPortableSafe<CTaskPortableSafeBuilderFinish> {
public:
    CTaskPortableSafeBuilderFinish();
    TStrW GetPageName() override { return TStrW(L"FINISH"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    void OnShowFiles();
    // The image to the burning program; an information message when it is missing (1).
    [[nodiscard]] int OpenIsoInBurningProgram();
    [[nodiscard]] int StartBurningProgram(const TStrW& imagePath);
    const TStrW& GetBurningProgram() const { return m_burningProgram; }

private:
    TStrW Prefixed(const wchar_t* part) const;

    int32_t m_mediumKind = 0;
    TStrW m_burningProgram;
};

// The registered CD/DVD burning program ("nero.exe" in the folder of HKLM
// "SOFTWARE\Ahead\shared\" "NeroAPI") when it exists; empty otherwise.
TStrW FindBurningProgram();

// The removable-drive road: the drives that may carry the safe, kept current while the page
// shows; a note tells of a drive that holds a safe already or has too little room.
class CTaskPortableSafeBuilderChooseRemovableDrive
    : public CTaskPortableSafe<CTaskPortableSafeBuilderChooseRemovableDrive>,
      public Zuli::CDeviceChangeWndEventHandler {
public:
    CTaskPortableSafeBuilderChooseRemovableDrive();
    ~CTaskPortableSafeBuilderChooseRemovableDrive() override;
    TStrW GetPageName() override { return TStrW(L"CHOOSEREMOVABLEDRIVE"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    [[nodiscard]] int OnDeactivate() override;
    [[nodiscard]] int OnPageShown() override;
    virtual void UpdateDriveNote();
    virtual void OnDriveNoteAction();
    void OnDeviceArrival(Zuli::IDeviceChangeWnd* sender, LPARAM record) override;
    void OnDeviceRemoved(Zuli::IDeviceChangeWnd* sender, LPARAM record) override;

    // Reads the drives again; the rows are rebuilt when they changed or with force set.
    void RefreshDriveList(bool force);
    // The removable drives ("E:") but A:, each large enough for the starter files and a safe.
    TArray<TStrW> ListRemovableDrives();
    void UpdateSelection();
    void OnRefreshClicked();
    void OnListItemChanged();
    const TArray<TStrW>& GetDriveList() const { return m_drives; }
    const TStrW& GetSelectedDrive() const { return m_selected; }

private:
    HWND m_list = nullptr;
    Zuli::CIconCache m_icons{16};
    TArray<TStrW> m_drives;
    TStrW m_selected;
    Zuli::CDeviceChangeWnd m_deviceWindow;
    bool m_holdsSafe = false;
    bool m_tooSmall = false;
    bool m_filling = false;
};

class CTaskPortableSafeBuilderSizeRemovable : public CTaskPortableSafeBuilderSize {
public:
    CTaskPortableSafeBuilderSizeRemovable() : CTaskPortableSafeBuilderSize(1) {}
    TStrW GetPageName() override { return TStrW(L"SIZEREMOVABLE"); }
};

class CTaskPortableSafeBuilderGetNewPasswordRemovable : public CTaskPortableSafeBuilderGetNewPassword {
public:
    TStrW GetPageName() override { return TStrW(L"GETNEWPASSWORDREMOVABLE"); }
};

class CTaskPortableSafeBuilderFormattingRemovable : public CTaskPortableSafeBuilderFormatting {
public:
    TStrW GetPageName() override { return TStrW(L"FORMATTINGREMOVABLE"); }
};

class CTaskPortableSafeBuilderFinishRemovable : public CTaskPortableSafe<CTaskPortableSafeBuilderFinishRemovable> {
public:
    TStrW GetPageName() override { return TStrW(L"FINISHREMOVABLE"); }
    TStrW GetContentPart() override { return TStrW(L"CONTENT1"); }
    [[nodiscard]] int CreateControls() override;
    // Finish: the drive's root in Explorer.
    [[nodiscard]] int VetoNext() override;
    // Starts the drive's starter when the safe and the starter lie in its root.
    void OpenSafe();
};

// How the pages start a program and go on without waiting; tests record it instead.
using ProgramRunner = int (*)(const wchar_t* commandLine);
ProgramRunner SetProgramRunner(ProgramRunner runner);
[[nodiscard]] int RunProgram(const wchar_t* commandLine);
// Whether both files can be read and have the same SHA-256.
bool IsSameFile(const wchar_t* first, const wchar_t* second);

// The window of the builder's wizard in this process while a page shows; null otherwise.
HWND GetBuilderWindow();
void SetBuilderWindow(HWND window);

template <class T, class BASE>
void CTaskPortableSafeImpl<T, BASE>::NoteBuilderWindow()
{
    HWND form = this->GetFormWindow();
    SetBuilderWindow(form ? GetAncestor(form, GA_ROOT) : nullptr);
}

} // namespace PortableSafe
} // namespace Velmorak
