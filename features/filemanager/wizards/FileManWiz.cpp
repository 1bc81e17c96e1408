// The file manager wizard's root page, its chains and its runner.
#include "features/filemanager/wizards/FileManWiz.h"
#include "core/base/Result.h"
#include "features/filemanager/items/FileManItem.h"
#include "features/filemanager/items/FileManNames.h"
#include "features/filemanager/window/FileManWin.h"
#include "features/shredder/feature/Shredder.h"
#include "product/framework/Product.h"
#include "product/task/TaskChain.h"
#include "product/ui/UI.h"

namespace Velmorak::FileManager {

CTaskFileManWiz::CTaskFileManWiz(IPasswordPolicy* policy, CFileManWin* window, CFileManWizData* data)
    : m_newPasswordEncrypt(policy), m_newPasswordHide(policy)
{
    Attach(this, nullptr, data, window, data ? data->command : 0);
    BuildChains();
}

CTaskFileManWiz::~CTaskFileManWiz() = default;

int CTaskFileManWiz::OnPageShown()
{
    GoNext();
    return 0;
}

ITask* CTaskFileManWiz::GetShredderChain()
{
    if (m_shredderChain)
        return m_shredderChain.get();
    Shredder::IShredder* shredder = Shredder::GetCurrentShredder();
    if (!shredder)
        return nullptr;
    (void)shredder->SetFileList(GetData()->shredList);   // it only keeps the list (always 0)
    m_shredderChain.reset(shredder->CreateShredFileTaskChain(1));
    return m_shredderChain.get();
}

void CTaskFileManWiz::Prepare(CDynWizChild& page, const wchar_t* name)
{
    page.Attach(this, this);
    page.SetPageName(name);
    page.LoadPageTexts();
}

void CTaskFileManWiz::BuildChains()
{
    const uint32_t command = GetCommand();
    ITask* first = nullptr;
    if (command == FMWIZ_NEW_CONTAINER)
        first = &m_encryptOrHide;
    else if (command == FMWIZ_ENCRYPT)
        first = &m_selectZub;
    else if (command == FMWIZ_ENCRYPT_TO)
        first = &m_newPasswordEncrypt;
    else if (IsHideCommand(command))
        first = &m_searchOrSelect;   // 265 too: a hide run without its first page could only end at once
    else if (IsDecryptOrUnhideCommand(command))
        first = &m_getPassword;
    else if (command == FMWIZ_SHRED)
        first = GetShredderChain();
    else if (command == FMWIZ_EXTRACT)
        first = &m_extractTo;
    SetNextTask(first);

    if (command == FMWIZ_NEW_CONTAINER || IsEncryptCommand(command)) {
        m_selectZub.SetNextTask(&m_newPasswordEncrypt);
        m_newPasswordEncrypt.SetNextTask(&m_encrypt);
        m_encrypt.SetNextTask(&m_shredOriginals);
        m_shredOriginals.SetNextTask(&m_finishEncrypt);
        if (ITask* shredder = GetShredderChain())
            shredder->SetNextTask(&m_finishEncrypt);
    }
    if (IsUnhideCommand(command)) {
        m_getPassword.SetNextTask(command == FMWIZ_UNHIDE_TO ? static_cast<ITask*>(&m_unhide) : &m_unhideTo);
        m_unhideTo.SetNextTask(&m_unhide);
        m_unhide.SetNextTask(&m_finishUnhide);
    }
    if (command == FMWIZ_EXTRACT) {
        m_extractTo.SetNextTask(&m_extract);
        m_extract.SetNextTask(&m_finishExtract);
    }
    if (IsDecryptCommand(command)) {
        m_getPassword.SetNextTask(command == FMWIZ_DECRYPT_TO ? static_cast<ITask*>(&m_decrypt) : &m_decryptTo);
        m_decryptTo.SetNextTask(&m_decrypt);
        m_decrypt.SetNextTask(&m_finishDecrypt);
    }
    if (command == FMWIZ_NEW_CONTAINER || IsHideCommand(command)) {
        m_selectMedia.SetNextTask(&m_newPasswordHide);
        m_newPasswordHide.SetNextTask(&m_hide);
        m_hide.SetNextTask(&m_shredOriginals);
        m_shredOriginals.SetNextTask(&m_finishHide);
        m_searchOptions.SetNextTask(&m_search);
        m_search.SetNextTask(&m_newPasswordHide);
        if (ITask* shredder = GetShredderChain())
            shredder->SetNextTask(&m_finishEncrypt);
    }

    Prepare(m_encryptOrHide, L"ENCRYPTORHIDE");
    Prepare(m_shredOriginals, L"SHREDORIGINALS");
    Prepare(m_selectZub, L"SELECTZUB");
    Prepare(m_newPasswordEncrypt, L"GETNEWPASSWORD");
    Prepare(m_encrypt, L"ENCRYPT");
    Prepare(m_finishEncrypt, L"FINISH");
    Prepare(m_searchOrSelect, L"SEARCHORSELECT");
    Prepare(m_selectMedia, L"SELECTMEDIA");
    Prepare(m_searchOptions, L"SEARCHOPTIONS");
    Prepare(m_search, L"SEARCH");
    Prepare(m_newPasswordHide, L"GETNEWPASSWORD");
    Prepare(m_hide, L"HIDE");
    Prepare(m_finishHide, L"FINISH");
    Prepare(m_getPassword, L"GETPASSWORD");
    Prepare(m_decryptTo, L"DECRYPTTO");
    Prepare(m_decrypt, L"DECRYPT");
    Prepare(m_finishDecrypt, L"FINISH");
    Prepare(m_unhideTo, L"UNHIDETO");
    Prepare(m_unhide, L"UNHIDE");
    Prepare(m_finishUnhide, L"FINISH");
    Prepare(m_extractTo, L"EXTRACTTO");
    Prepare(m_extract, L"EXTRACT");
    Prepare(m_finishExtract, L"FINISH");

    m_encryptOrHide.AddOption(&m_selectZub, L"OPTION1");
    m_encryptOrHide.AddOption(&m_searchOrSelect, L"OPTION2");
    m_shredOriginals.AddOption(GetShredderChain(), L"OPTION1");
    m_shredOriginals.AddOption(&m_finishEncrypt, L"OPTION2");
    m_searchOrSelect.AddOption(&m_searchOptions, L"OPTION1");
    m_searchOrSelect.AddOption(&m_selectMedia, L"OPTION2");

    // where a failed run sends the user back to
    m_encrypt.SetFirstPage(&m_selectZub);
    m_hide.SetFirstPage(&m_searchOrSelect);
    m_decrypt.SetFirstPage(&m_getPassword);
    m_unhide.SetFirstPage(&m_getPassword);
}

int RunFileManWizard(CFileManWin& window, uint32_t command, const TArray<TStrW>& files)
{
    std::unique_ptr<CFileManWizData> data(new CFileManWizData);
    data->command = command;
    data->files = files;
    const TStrW firstFile = files.GetCount() ? files[0] : TStrW();
    if (IsEncryptCommand(command) && !firstFile.IsEmpty()) {
        data->path = MakeUniquePath(GetSiblingPath(CFileManItem::Of(firstFile), L"zub"), false);
    } else if (IsDecryptOrUnhideCommand(command)) {
        data->path = firstFile;
        data->targetFolder = GetDecryptTargetFolder(CFileManItem::Of(firstFile), true);
    } else if (command == FMWIZ_EXTRACT) {
        data->path = window.GetContainerPath();
        (void)window.GetSelection(data->selection, 1);   // the count; the items are in data->selection
        data->selectedOnly = window.GetSelectedCount() > 0 ? 1 : 0;
        data->extractOptions = 0;
        data->targetFolder = GetDecryptTargetFolder(CFileManItem::Of(data->path), true);
    } else if (command == FMWIZ_NEW_CONTAINER) {
        (void)window.GetStoredSources(data->shredList);   // not what was removed or changed since
    }
    // the files of the command are what shredding offers; the window's own list stays for a
    // new container that was filled in the window
    if (command == FMWIZ_SHRED || IsEncryptOrHideCommand(command) ||
        (files.GetCount() && (window.GetState() & (0x2 | 0x1000))))
        data->shredList = files;

    CUI* ui = window.GetUI();
    CUI fallback;
    if (!ui)
        ui = &fallback;
    CProduct* product = ui->GetProductObject();
    std::unique_ptr<CTaskFileManWiz> wizard(
        new CTaskFileManWiz(product ? product->GetPasswordPolicy() : nullptr, &window, data.get()));
    if (HWND owner = window.GetWindowHandle())
        ui->GetContext().m_owner = owner;
    const int result = ui->RunWizard(wizard.get(), L"");
    wizard.reset();
    data.reset();   // every string of the record wipes itself
    return result;
}

void InstallFileManWizards()
{
    CFileManWin::SetWizardRunner(&RunFileManWizard);
}

} // namespace Velmorak::FileManager
