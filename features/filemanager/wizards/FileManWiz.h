// CTaskFileManWiz: the file manager wizard: one root page that owns every page of every chain
// and links those of the command it runs; and the runner that the file manager window's
// RunWizard reaches.
#pragma once
#include "features/filemanager/wizards/ChoicePages.h"
#include "features/filemanager/wizards/FinishPage.h"
#include "features/filemanager/wizards/NamePages.h"
#include "features/filemanager/wizards/ProcessPages.h"
#include "features/filemanager/wizards/SearchPages.h"
#include "features/filemanager/wizards/WizPasswordPages.h"
#include <memory>

namespace Velmorak {
class CTaskChain;
class IPasswordPolicy;
}

namespace Velmorak::FileManager {

class CFileManWin;

class CTaskDefaultFMParent : public CTaskDefaultFM {
};

class CTaskFileManWiz : public CTaskDefaultFMParent {
public:
    CTaskFileManWiz(IPasswordPolicy* policy, CFileManWin* window, CFileManWizData* data);
    ~CTaskFileManWiz() override;

    // The root shows nothing: it moves on to the chain's first page at once, also when the user
    // comes back to it.
    [[nodiscard]] int OnPageShown() override;

    // The shredder's file chain on the record's shred list; null without a shredder.
    ITask* GetShredderChain();
    // The page the run starts on (null when the command has none).
    ITask* GetStartPage() { return GetNextTask(); }

    CTaskEncryptOrHide m_encryptOrHide;
    CTaskGetPasswordEx m_getPassword;
    std::unique_ptr<CTaskChain> m_shredderChain;
    CTaskShredOriginals m_shredOriginals;
    CTaskSelectFile m_selectZub;
    CTaskGetNewPasswordEx m_newPasswordEncrypt;
    CTaskEncryptionProcess m_encrypt;
    CTaskFinish m_finishEncrypt;
    CTaskSearchOrSelect m_searchOrSelect;
    CTaskSelectFile m_selectMedia;
    CTaskSearchOptions m_searchOptions;
    CTaskSearchProcess m_search;
    CTaskGetNewPasswordEx m_newPasswordHide;
    CTaskHideProcess m_hide;
    CTaskFinish m_finishHide;
    CTaskSelectFolder m_decryptTo;
    CTaskDecryptProcess m_decrypt;
    CTaskFinish m_finishDecrypt;
    CTaskSelectFolder m_unhideTo;
    CTaskUnhideProcess m_unhide;
    CTaskFinish m_finishUnhide;
    CTaskSelectFolder m_extractTo;
    CTaskExtract m_extract;
    CTaskFinish m_finishExtract;

private:
    void BuildChains();
    void Prepare(CDynWizChild& page, const wchar_t* name);
};

// The runner of CFileManWin::RunWizard: the record for the command and files, the wizard over
// it run modally in the window's UI service; 0 finished, 40 cancelled, else 1.
[[nodiscard]] int RunFileManWizard(CFileManWin& window, uint32_t command, const TArray<TStrW>& files);
// Makes RunFileManWizard the runner of every file manager window of the process.
void InstallFileManWizards();

} // namespace Velmorak::FileManager
