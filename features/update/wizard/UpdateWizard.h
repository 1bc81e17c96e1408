// The update wizard: seven pages that greet the user, run the check, tell its result, download
// and install the update, and offer a restart. Every page shares the run's update information.
#pragma once
#include "core/placeholders/TagMap.h"
#include "core/registry/Config.h"
#include "core/resources/StringTable.h"
#include "features/update/check/UpdateInformation.h"
#include "product/framework/Product.h"
#include "product/task/TaskChain.h"
#include "product/task/TTask.h"
#include "product/ui/TaskProgress.h"
#include "product/ui/UI.h"

namespace Velmorak {

// Where the wizard starts: with all its pages, or at the offered update after a silent check.
enum : int {
    UPDATE_WIZARD_FROM_WELCOME = 0,
    UPDATE_WIZARD_FROM_AVAILABLE = 1,
};

// The texts of a page come from "IDS_ProductUpdate_<page>_<item>"; PRODUCTNAME and
// CURRENTVERSION are replaced in all of them, the page's own tags in its content first.
template <class T, class BASE>
class CTaskProductUpdateImpl : public BASE {
public:
    void SetUpdateInformation(CUpdateInformation* info) { m_info = info; }
    CUpdateInformation& Info() { return *m_info; }

    virtual TStrW GetTextKey() { return TStrW(L"ProductUpdate_") + GetPageName(); }
    virtual TStrW GetPageName() = 0;
    virtual TStrW GetContentText()
    {
        CTagMap own;
        AddContentTags(own);
        return Expand(own.Expand(PageText(L"CONTENT")));
    }

    [[nodiscard]] int OnActivate() override
    {
        if (CProduct* product = Product())
            m_config.SetPath(product->GetConfigurationPath());
        return BASE::OnActivate();
    }
    TStrW GetHelpTopic() override { return TStrW(L"IDH_INDEX"); }

protected:
    CProduct* Product()
    {
        CUI* ui = this->GetHostUI();
        return ui ? ui->GetProductObject() : nullptr;
    }
    CConfig& Config() { return m_config; }
    // The page's own tags of its content.
    virtual void AddContentTags(CTagMap&) {}
    TStrW PageText(const wchar_t* item) { return LoadStringTableText(L"IDS_" + GetTextKey() + L"_" + item); }
    TStrW Expand(const TStrW& text) { return m_tags.Expand(text); }
    // Title, detail title and content on the page, and whatever the base page builds.
    [[nodiscard]] int CreateTitleControls()
    {
        m_tags = CTagMap();
        if (CProduct* product = Product()) {
            m_tags.SetTag(L"PRODUCTNAME", TaskText(product->GetVerboseName(VERSIONLEVEL_NONE)));
            m_tags.SetTag(L"CURRENTVERSION", TaskText(product->FormatVersion(VERSIONLEVEL_SMART)));
        }
        this->SetTitleText(TaskText(Expand(PageText(L"TITLE"))));
        this->SetDetailTitleText(TaskText(Expand(PageText(L"DETAILTITLE"))));
        this->SetExtraText(TaskText(GetContentText()));
        return BASE::CreateControls();
    }

private:
    CUpdateInformation* m_info = nullptr;
    CConfig m_config;
    CTagMap m_tags;
};

template <class T>
using CTaskProductUpdate = CTaskProductUpdateImpl<T, CTaskDefault<T>>;
template <class T>
using CTaskProgress = CTaskProgressImpl<T, CTaskDefault<T>>;

class CTaskProductUpdateWelcome : public CTaskProductUpdate<CTaskProductUpdateWelcome> {
public:
    CTaskProductUpdateWelcome() { SetTaskStyle(TASK_STYLE_COVER); }
    TStrW GetPageName() override { return TStrW(L"Welcome"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnNext() override;
    void OnAlwaysCheckClicked();
    [[nodiscard]] int GetAlwaysCheckId() const { return m_boxId; }

private:
    int m_boxId = -1;
    int m_alwaysCheck = 1;
};

class CTaskProductUpdateCheckForUpdate
    : public CTaskProductUpdateImpl<CTaskProductUpdateCheckForUpdate, CTaskProgress<CTaskProductUpdateCheckForUpdate>> {
public:
    TStrW GetPageName() override { return TStrW(L"UpdateCheck"); }
    // The page that follows when an update is available.
    void SetAvailablePage(ITask* page) { m_available = page; }
    // Where a build without update key goes: it cannot tell "no update" from a forged file.
    void SetFailedPage(ITask* page) { m_failed = page; }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;

private:
    ITask* m_available = nullptr;
    ITask* m_failed = nullptr;
};

class CTaskProductUpdateNoUpdateFinish : public CTaskProductUpdate<CTaskProductUpdateNoUpdateFinish> {
public:
    CTaskProductUpdateNoUpdateFinish() { SetTaskStyle(TASK_STYLE_COVER); }
    TStrW GetPageName() override { return TStrW(L"NoUpdate"); }
    [[nodiscard]] int CreateControls() override;
    // Next ends the wizard as cancelled: nothing was done.
    [[nodiscard]] int VetoNext() override;
};

class CTaskProductUpdateAvailable : public CTaskProductUpdate<CTaskProductUpdateAvailable> {
public:
    TStrW GetPageName() override { return TStrW(L"Available"); }
    [[nodiscard]] int CreateControls() override;
    // The id of the message block's text; -1 while the page shows none.
    [[nodiscard]] int GetMessageId() const { return m_messageId; }

protected:
    void AddContentTags(CTagMap& tags) override;

private:
    int m_messageId = -1;
};

class CTaskProductUpdateDownload
    : public CTaskProductUpdateImpl<CTaskProductUpdateDownload, CTaskProgress<CTaskProductUpdateDownload>> {
public:
    TStrW GetPageName() override { return TStrW(L"Download"); }
    // The page that follows a successful installation.
    void SetFinishPage(ITask* page) { m_finish = page; }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int VetoCancel() override;
    TStrW GetCancelQuestion() override { return LoadStringTableText(L"IDS_PRODUCTUPDATE_CANCEL"); }

private:
    // Download and installation; RESULT_USER_CANCELED when the download was cancelled.
    [[nodiscard]] int Execute();
    // The download into target, with one more attempt over ProductDownloadURL; the address of
    // the attempt that counted goes to address.
    [[nodiscard]] int Download(const TStrW& target, TStrW& address);
    [[nodiscard]] int Install(const TStrW& address, const TStrW& target);

    ITask* m_finish = nullptr;
};

class CTaskProductUpdateDownloadFailedFinish : public CTaskProductUpdate<CTaskProductUpdateDownloadFailedFinish> {
public:
    CTaskProductUpdateDownloadFailedFinish() { SetTaskStyle(TASK_STYLE_COVER); }
    TStrW GetPageName() override { return TStrW(L"Failed"); }
    // The text for the last result, UPDATEFILE replaced.
    TStrW GetContentText() override;
    [[nodiscard]] int CreateControls() override;
};

class CTaskProductUpdateFinish : public CTaskProductUpdate<CTaskProductUpdateFinish> {
public:
    enum : int { RESTART_BOX = 10 };
    CTaskProductUpdateFinish() { SetTaskStyle(TASK_STYLE_COVER); }
    TStrW GetPageName() override { return TStrW(L"Finish"); }
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnNext() override;
    void OnRestartClicked();

protected:
    void AddContentTags(CTagMap& tags) override;

private:
    int m_restart = 1;
};

// The seven pages, linked from the page where the wizard starts.
class CProductUpdateTaskChain : public CTaskChain {
public:
    CProductUpdateTaskChain(CUpdateInformation& info, int startPage);
    ~CProductUpdateTaskChain() override = default;

    CTaskProductUpdateWelcome m_welcome;
    CTaskProductUpdateCheckForUpdate m_check;
    CTaskProductUpdateNoUpdateFinish m_noUpdate;
    CTaskProductUpdateAvailable m_available;
    CTaskProductUpdateDownload m_download;
    CTaskProductUpdateDownloadFailedFinish m_failed;
    CTaskProductUpdateFinish m_finish;
};

// The wizard for the UI service: 0 finished, 40 cancelled, 1 otherwise.
[[nodiscard]] int RunUpdateWizard(CUI& ui, CUpdateInformation& info, int startPage);

// The folder the update files are kept in: "<desktop>Velmorak Updates/".
TStrW GetUpdateFolder();

} // namespace Velmorak
