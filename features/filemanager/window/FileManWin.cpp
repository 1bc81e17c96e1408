// The working copy's hooks on the window's side.
#include "features/filemanager/window/FileManWin.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "features/filemanager/window/FileManCtrl.h"
#include "product/ui/ProgressDlg.h"
#include "product/ui/UI.h"

namespace Velmorak {
namespace FileManager {

CFileManWin::~CFileManWin()
{
    StopMonitor();
    EndBusy();
}

void CFileManWin::OnFolderChanged()
{
    const HWND window = m_window.GetHandle();
    if (window && IsWindow(window))
        PostMessageW(window, WM_FM_FOLDERCHANGED, 0, 0);
}

void CFileManWin::BeginBusy()
{
    ClearCancel();
    const HWND window = GetWindowHandle();
    if (window)
        EnableWindow(window, FALSE);
    if (m_progressDlg) {
        delete m_progressDlg;
        m_progressDlg = nullptr;
    }
    if (m_ui) {
        m_ui->GetContext().m_owner = window;
        m_progressDlg = m_ui->CreateProgressDlgDefault();
        if (m_progressDlg)
            m_progressDlg->Show();
    }
}

void CFileManWin::EndBusy()
{
    const HWND window = GetWindowHandle();
    if (window)
        EnableWindow(window, TRUE);
    delete m_progressDlg;
    m_progressDlg = nullptr;
}

int CFileManWin::OnProgress(int, int percentage, int)
{
    if (!m_progressDlg)
        return RESULT_SUCCESS;
    m_progressDlg->SetProgress(percentage);
    if (!m_progressDlg->CanContinue())
        SetCancel();
    return IsCancelRequested() ? RESULT_USER_CANCELED : RESULT_SUCCESS;
}

void CFileManWin::OnOpened(int)
{
    m_window.OnContainerOpened();
}

void CFileManWin::OnClosed(int)
{
    m_window.OnContainerClosed();
}

// Until the window asks for them, the operations that need an answer are declined (40), so that
// nothing is overwritten, removed or written to a place nobody chose.
int CFileManWin::AskOverwrite(int& overwrite, const TArray<TStrW>&)
{
    overwrite = 0;
    return RESULT_USER_CANCELED;
}

int CFileManWin::ChooseFile(TStrW&, int, int)
{
    return RESULT_USER_CANCELED;
}

int CFileManWin::GetPassword(CPassword&, int)
{
    return RESULT_USER_CANCELED;
}

int CFileManWin::GetNewPassword(CPassword&, int)
{
    return RESULT_USER_CANCELED;
}

int CFileManWin::AskSaveChanges(int& answer)
{
    return m_window.AskSaveChanges(answer);
}

int CFileManWin::AskRemove(int& answer, const TArray<TStrW>&)
{
    answer = 0;
    return RESULT_USER_CANCELED;
}

int CFileManWin::ChooseItemsToAdd(TArray<TStrW>&, int& overwrite, int)
{
    overwrite = 0;
    return RESULT_USER_CANCELED;
}

int CFileManWin::ChooseExtractFolder(TArray<TStrW>&, TStrW&, int& overwrite, int& selectionOnly)
{
    overwrite = 0;
    selectionOnly = 0;
    return RESULT_USER_CANCELED;
}

int CFileManWin::GetSelection(TArray<TStrW>& items, int containerForm)
{
    items.RemoveAll();
    const TArray<TStrW> names = m_window.GetSelectedNames();
    const TStrW folder = GetCurrentFolder(containerForm == 0);
    for (int i = 0; i < names.GetCount(); ++i) {
        if (names[i].IsEmpty())
            continue;   // an empty name would be the current folder itself
        TStrW item = MakeSlashDirectoryPath(folder) + names[i];
        items.Add(item);
    }
    return items.GetCount();
}

int CFileManWin::GetSelectedCount()
{
    const HWND list = m_window.GetListWindow();
    return list && IsWindow(list) ? int(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

HWND CFileManWin::GetWindowHandle() const
{
    const HWND window = m_window.GetHandle();
    return window && IsWindow(window) ? window : nullptr;
}

TStrW CFileManWin::GetName(int longName) const
{
    return LoadStringTableText(longName ? L"IDS_FILEMANAGER_NAME" : L"IDS_FILEMANAGER_NAME_SHORT");
}

int CFileManWin::CloseContainer()
{
    if (IsClosed())
        return RESULT_SUCCESS;
    int answer = 7;
    if (IsModified()) {
        const int asked = AskSaveChanges(answer);
        if (asked == RESULT_USER_CANCELED || answer == RESULT_USER_CANCELED)
            return RESULT_USER_CANCELED;
    }
    return Close(answer == RESULT_SUCCESS ? 1 : 0, 0);
}

} // namespace FileManager
} // namespace Velmorak
