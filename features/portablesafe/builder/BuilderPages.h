// The pages of the portable safe builder: welcome, medium, size, working folder and password of
// the CD/DVD road, the formatting page, and the pages still to come on both roads.
#pragma once
#include "core/resources/BitmapResource.h"
#include "core/resources/StringTable.h"
#include "features/portablesafe/builder/BuildContext.h"
#include "passwordpages/pages/TaskGetNewPassword.h"
#include "product/task/TTask.h"
#include <memory>

namespace Velmorak {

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
};

// The don't-show values the builder keeps under "DontShowDialogs".
extern const wchar_t DONTSHOW_WELCOME[];          // "PortableSafe_Welcome"
extern const wchar_t DONTSHOW_WARNING_FAT32[];    // "PortableSafe_Warning_FAT32"
extern const wchar_t DONTSHOW_WARNING_9X[];       // "PortableSafe_Warning_9X"
// The feature's key below the policies path and its two prohibitions.
extern const wchar_t REGISTRYKEY_PORTABLESAFE[];                        // "PortableSafe"
extern const wchar_t VALUENAME_PROHIBIT_PORTABLESAFE_READONLY_USE[];    // "ProhibitPortableSafeReadOnlyUse"
extern const wchar_t VALUENAME_PROHIBIT_PORTABLESAFE_REWRITEABLE_USE[]; // "ProhibitPortableSafeRewriteableUse"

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

    int CreateControls() override
    {
        NoteBuilderWindow();
        const TStrW title = GetText(L"TITLE"), detail = GetText(GetDetailTitlePart()), content = GetText(L"CONTENT");
        this->SetTitleText(TaskText(title));
        this->SetDetailTitleText(TaskText(detail));
        this->SetExtraText(TaskText(content));
        return BASE::CreateControls();
    }
    int VetoCancel() override { return AskCancelBuild(m_ui); }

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
    int OnActivate() override;
    int IsSkipped() override;
    int CreateControls() override;
    int OnNext() override;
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
    int GetSelectedIndex() const { return m_selected; }
    int CreateControls() override;
    int VetoNext() override;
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
    int CreateControls() override;
    int VetoNext() override;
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
    int CreateControls() override;
    int VetoNext() override;
    void OnMakeIsoClicked();
    void OnFolderChanged();
    void OnBrowse();
    int IsIsoOffered() const { return m_isoOffered; }

private:
    TStrW ShownFolder();
    void UpdateMediumKind();
    int Validate();

    int32_t m_isoOffered = 0;
    int m_browseId = -1;
};

class CTaskPortableSafeBuilderGetNewPassword
    : public CTaskPortableSafeImpl<CTaskPortableSafeBuilderGetNewPassword, CTaskGetNewPassword> {
public:
    CTaskPortableSafeBuilderGetNewPassword();
    TStrW GetPageName() override { return TStrW(L"GETNEWPASSWORD"); }
    int OnActivate() override;
    int VetoNext() override;
};

// A page whose work this version does not do yet: it says so and offers only Cancel (and Back).
template <class T>
class CTaskPortableSafeBuilderPending : public CTaskPortableSafe<T> {
public:
    TStrW GetPageName() override { return TStrW(L"LATER"); }
    int CreateControls() override
    {
        (void)CTaskPortableSafe<T>::CreateControls();   // a plain page always builds
        this->EnableNext(FALSE);
        return 0;
    }
};

class CTaskPortableSafeBuilderFormatting : public CTaskPortableSafeBuilderPending<CTaskPortableSafeBuilderFormatting> {
public:
    TStrW GetPageName() override { return TStrW(L"FORMATTING"); }
};
class CTaskPortableSafeBuilderChooseDrive : public CTaskPortableSafeBuilderPending<CTaskPortableSafeBuilderChooseDrive> {
};
class CTaskPortableSafeBuilderMounted : public CTaskPortableSafeBuilderPending<CTaskPortableSafeBuilderMounted> {
};
class CTaskPortableSafeBuilderFinalize : public CTaskPortableSafeBuilderPending<CTaskPortableSafeBuilderFinalize> {
};
class CTaskPortableSafeBuilderFinish : public CTaskPortableSafeBuilderPending<CTaskPortableSafeBuilderFinish> {
};
class CTaskPortableSafeBuilderChooseRemovableDrive
    : public CTaskPortableSafeBuilderPending<CTaskPortableSafeBuilderChooseRemovableDrive> {
};
class CTaskPortableSafeBuilderSizeRemovable : public CTaskPortableSafeBuilderPending<CTaskPortableSafeBuilderSizeRemovable> {
};
class CTaskPortableSafeBuilderGetNewPasswordRemovable
    : public CTaskPortableSafeBuilderPending<CTaskPortableSafeBuilderGetNewPasswordRemovable> {
};
class CTaskPortableSafeBuilderFormattingRemovable
    : public CTaskPortableSafeBuilderPending<CTaskPortableSafeBuilderFormattingRemovable> {
};
class CTaskPortableSafeBuilderFinishRemovable
    : public CTaskPortableSafeBuilderPending<CTaskPortableSafeBuilderFinishRemovable> {
};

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
