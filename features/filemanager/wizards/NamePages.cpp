// The name pages of the file manager wizard.
#include "features/filemanager/wizards/NamePages.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "features/filemanager/items/FileManItem.h"
#include "features/filemanager/items/FileManNames.h"
#include "features/filemanager/window/FileManWin.h"

namespace Velmorak::FileManager {

namespace {

// What the user typed, in the '/' form the file manager works with.
TStrW ReadPath(CTaskDefaultFM& page)
{
    return MakeSlashPath(page.GetControlText(FMWIZ_NAME_EDIT).Trim());
}

void ShowPath(CTaskDefaultFM& page, const TStrW& path)
{
    page.SetControlText(FMWIZ_NAME_EDIT, TaskText(MakeBackslashPath(path)));
}

} // namespace

int CTaskSelectFile::CreateControls()
{
    (void)CTaskDefaultFM::CreateControls();   // the base page's controls cannot fail (always 0)
    AddLabel(AllocateControlId(), TaskText(GetPageText(L"STATIC2")));
    AddBrowseEdit(FMWIZ_NAME_EDIT, FMWIZ_NAME_BROWSE);
    AddControlHandler(FMWIZ_NAME_BROWSE, &CTaskSelectFile::OnBrowse, 0, BN_CLICKED);
    return 0;
}

int CTaskSelectFile::Browse(TStrW& name)
{
    CFileManWin* window = GetWindow();
    if (!window)
        return RESULT_USER_CANCELED;
    const uint32_t command = GetCommand();
    int open = 1, filter = 0;
    if (command == FMWIZ_NEW_CONTAINER) {
        open = 0;
    } else if (IsEncryptCommand(command)) {
        open = 0;
        filter = 3;
    } else if (IsHideCommand(command)) {
        open = 0;
        filter = 29;
    }
    return window->ChooseFile(name, open, filter);
}

void CTaskSelectFile::OnBrowse(LPARAM)
{
    TStrW name = ReadPath(*this);
    if (Browse(name) == RESULT_SUCCESS)
        ShowPath(*this, name);
}

TStrW CTaskSelectFile::Propose()
{
    CFileManWizData& data = *GetData();
    const bool hide = IsHideCommand(GetCommand());
    if (hide) {
        if (!m_carrierName.IsEmpty())
            return m_carrierName;
        return CFileManItem::Of(data.path).IsCarrier() ? data.path : TStrW();
    }
    if (!m_encryptedName.IsEmpty())
        return m_encryptedName;
    if (CFileManItem::Of(data.path).kind == ITEM_ENCRYPTED_FILE)
        return data.path;
    CFileManWin* window = GetWindow();
    TStrW base = window && window->HasContainerPath() ? window->GetContainerPath() : data.path;
    if (IsEncryptCommand(GetCommand()) && !IsFile(base) && !IsDirectory(MakeSlashDirectoryPath(base))) {
        TArray<TStrW> added;
        if (window && window->GetAddedSources(added) > 0)
            base = added[0];
    }
    if (base.IsEmpty() || (!IsFile(base) && !IsDirectory(MakeSlashDirectoryPath(base))))
        return TStrW();
    return MakeUniquePath(GetSiblingPath(CFileManItem::Of(base), L"zub"), false);
}

int CTaskSelectFile::OnPageShown()
{
    TStrW name = Propose();
    if (name.IsEmpty() && Browse(name) != RESULT_SUCCESS)
        name.Empty();
    ShowPath(*this, name);
    if (IsHideCommand(GetCommand()))
        m_carrierName = name;
    else
        m_encryptedName = name;
    return 0;
}

int CTaskSelectFile::OnWizardNext()
{
    CFileManWizData& data = *GetData();
    const bool hide = IsHideCommand(GetCommand());
    TStrW name = ReadPath(*this);
    if (IsEncryptCommand(GetCommand())) {
        CFileManItem item = CFileManItem::Of(name);
        if (item.IsValidFilePath() && !item.IsFolder() && GetFileExtension(GetFileNameComponent(name)).IsEmpty())
            name += L".zub";
    }
    (hide ? m_carrierName : m_encryptedName) = name;
    CFileManWin* window = GetWindow();
    TArray<TStrW> sources;
    if (window && !window->IsClosed())
        sources.Add(window->GetWorkFolder());
    else
        sources = data.files;
    const int result = window ? window->CheckTarget(hide ? 1 : 0, name, sources, hide, true) : RESULT_ERROR;
    if (result != RESULT_SUCCESS) {
        data.path.Empty();
        return result;
    }
    data.path = name;
    return 0;
}

int CTaskSelectFolder::CreateControls()
{
    (void)CTaskDefaultFM::CreateControls();   // the base page's controls cannot fail (always 0)
    AddLabel(AllocateControlId(), TaskText(GetPageText(L"STATIC2")));
    AddBrowseEdit(FMWIZ_NAME_EDIT, FMWIZ_NAME_BROWSE);
    AdvanceLayout(10);
    const int selectedOnly = GetData()->selectedOnly;
    AddCheckBox(FMWIZ_SELECTED_ONLY, TaskText(GetPageText(L"OPTION2")), selectedOnly ? TRUE : FALSE);
    EnableControl(FMWIZ_SELECTED_ONLY, selectedOnly ? TRUE : FALSE);
    AddControlHandler(FMWIZ_NAME_BROWSE, &CTaskSelectFolder::OnBrowse, 0, BN_CLICKED);
    return 0;
}

void CTaskSelectFolder::OnBrowse(LPARAM)
{
    CFileManWin* window = GetWindow();
    if (!window)
        return;
    CFileManWizData& data = *GetData();
    TArray<TStrW> selection = data.selection;
    TStrW folder;
    int overwrite = 0, selectedOnly = data.selectedOnly;
    if (window->ChooseExtractFolder(selection, folder, overwrite, selectedOnly) != RESULT_SUCCESS || folder.IsEmpty())
        return;
    data.targetFolder = MakeSlashDirectoryPath(folder);
    ShowPath(*this, data.targetFolder);
}

int CTaskSelectFolder::OnPageShown()
{
    const uint32_t command = GetCommand();
    if (command == FMWIZ_EXTRACT || IsDecryptOrUnhideCommand(command))
        ShowPath(*this, GetDecryptTargetFolder(CFileManItem::Of(GetData()->path), true));
    return 0;
}

int CTaskSelectFolder::OnWizardNext()
{
    const TStrW text = ReadPath(*this);
    const TStrW folder = MakeSlashDirectoryPath(text);
    if (text.IsEmpty() || !IsAbsoluteDrivePath(folder) || !IsValidPath(folder)) {
        if (CFileManWin* window = GetWindow())
            window->ShowInformation(LoadStringTableText(L"IDS_ERR_NEED_FULLFOLDERPATH"));
        return RESULT_DIRECTORY_INVALID;
    }
    CFileManWizData& data = *GetData();
    data.targetFolder = folder;
    data.extractOptions = 0;
    data.selectedOnly = GetCheck(FMWIZ_SELECTED_ONLY) ? 1 : 0;
    return 0;
}

} // namespace Velmorak::FileManager
