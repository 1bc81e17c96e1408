// The shredder's wizard pages and chains.
#include "features/shredder/wizards/ShredderPages.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/Config.h"
#include "core/resources/StringTable.h"
#include "core/threads/MessagePump.h"
#include "shredding/ShredState.h"
#include "features/shredder/feature/Shredder.h"
#include "features/shredder/runs/ShredResult.h"
#include "features/shredder/settings/ShredderSettings.h"
#include "features/shredder/wizards/ShredderFileList.h"
#include "features/shredder/wizards/ShredderFolderCheck.h"
#include "features/shredder/wizards/ShredderSystem.h"
#include "features/shredder/wizards/WizardTexts.h"
#include "product/framework/Product.h"
#include "product/ui/OpenFileDialog.h"
#include "product/ui/UI.h"
#include "product/ui/Wizard.h"
#include <algorithm>
#include <commctrl.h>
#include <shellapi.h>
#include <string>

namespace Velmorak::Shredder {

namespace {

const wchar_t HELP_TOPIC[] = L"SHREDDER_INDEX";
const wchar_t WELCOME_NAME[] = L"Shredder_Welcome";

template <class PAGE>
void LoadTexts(PAGE& page, const wchar_t* title, const wchar_t* detail, const wchar_t* extra)
{
    page.SetTitleText(Text(Load(title)));
    page.SetDetailTitleText(detail ? Text(Load(detail)) : L"");
    page.SetExtraText(extra ? Text(Load(extra)) : L"");
}

IShredder* Current()
{
    return GetCurrentShredder();
}

CConfig* ConfigOf(CUI* ui)
{
    CProduct* product = ui ? ui->GetProductObject() : nullptr;
    return product ? product->GetConfig() : nullptr;
}

} // namespace

void LinkPages(CTaskChain& chain, std::initializer_list<ITask*> pages)
{
    ITask* previous = nullptr;
    for (ITask* page : pages) {
        page->SetOwnerChain(&chain);
        if (previous)
            previous->SetNextTask(page);
        else
            chain.SetCurrentTask(page);
        previous = page;
    }
}

// ---- welcome

CTaskShredderWelcome::CTaskShredderWelcome()
{
    LoadTexts(*this, L"IDS_DLG_SHREDDER_WELCOME_TITLE", nullptr, L"IDS_DLG_SHREDDER_WELCOME_CONTENT");
}

CTaskShredderWelcome::~CTaskShredderWelcome()
{
    // a ticked box counts even when the wizard was cancelled
    if (m_product && m_product->GetConfig())
        WriteDontShowDialogs(*m_product->GetConfig(), WELCOME_NAME, m_dontShow ? 1 : 0);
}

int CTaskShredderWelcome::StoredDontShow()
{
    CConfig* config = m_product ? m_product->GetConfig() : nullptr;
    return config && ReadDontShowDialogs(*config, WELCOME_NAME) ? 1 : 0;
}

int CTaskShredderWelcome::OnActivate()
{
    CUI* ui = GetHostUI();
    m_product = ui ? ui->GetProductObject() : nullptr;
    if (!m_activated) {
        m_activated = 1;
        m_dontShow = StoredDontShow();
    }
    return 0;
}

int CTaskShredderWelcome::IsSkipped()
{
    return StoredDontShow();
}

int CTaskShredderWelcome::CreateControls()
{
    if (StoredDontShow()) {
        GoNext();
        return 0;
    }
    if (const int result = CTaskDefault::CreateControls())
        return result;
    AddHyperlink(HELP_LINK, Text(Load(L"IDS_DLG_SHREDDER_WELCOME_HELPLINK")));
    AddHandler(HELP_LINK, &CTaskShredderWelcome::OnHelpClicked);
    AddCheckBox(DONT_SHOW_BOX, Text(Load(L"IDS_DLG_SHREDDER_WELCOME_DONTSHOWOPTION")), m_dontShow ? TRUE : FALSE);
    AddHandler(DONT_SHOW_BOX, &CTaskShredderWelcome::OnDontShowClicked, BN_CLICKED);
    return 0;
}

int CTaskShredderWelcome::OnNext()
{
    // Back must never land on a page that is passed over
    if (StoredDontShow() && GetNextTask())
        GetNextTask()->SetPreviousTask(nullptr);
    return 0;
}

void CTaskShredderWelcome::OnHelpClicked()
{
    if (CUI* ui = GetHostUI())
        (void)ui->ShowHelp(HELP_TOPIC); // help that does not open changes nothing
}

void CTaskShredderWelcome::OnDontShowClicked()
{
    m_dontShow = GetCheck(DONT_SHOW_BOX) ? 1 : 0;
}

// ---- choice

CTaskShredderSelectShredder::CTaskShredderSelectShredder()
{
    LoadTexts(*this, L"IDS_DLG_SHREDDER_SELECT_TITLE", L"IDS_DLG_SHREDDER_SELECT_TITLE_DETAIL", nullptr);
}

void CTaskShredderSelectShredder::AddChoice(ITask* target, const wchar_t* text)
{
    m_targets.Add(target);
    m_texts.Add(TStrW(text));
    if (m_selected == -1) {
        m_selected = 0;
        SetNextTask(target);
    }
}

int CTaskShredderSelectShredder::CreateControls()
{
    if (const int result = CTaskDefault::CreateControls())
        return result;
    for (int i = 0; i < m_texts.GetCount(); ++i) {
        AddRadioButton(i, Text(m_texts[i]), i == m_selected ? TRUE : FALSE);
        AddHandler(i, &CTaskShredderSelectShredder::OnChoiceClicked, BN_CLICKED);
    }
    ApplySelection();
    AddHyperlink(HELP_LINK, Text(Load(L"IDS_DLG_SHREDDER_SELECT_HELPLINK")));
    AddHandler(HELP_LINK, &CTaskShredderSelectShredder::OnHelpClicked);
    return 0;
}

void CTaskShredderSelectShredder::ApplySelection()
{
    if (m_selected >= 0 && m_selected < m_targets.GetCount())
        SetNextTask(m_targets[m_selected]);
    EnableNext(TRUE);
}

void CTaskShredderSelectShredder::OnChoiceClicked()
{
    m_selected = GetCurrentControlId();
    ApplySelection();
}

void CTaskShredderSelectShredder::OnHelpClicked()
{
    if (CUI* ui = GetHostUI())
        (void)ui->ShowHelp(HELP_TOPIC); // help that does not open changes nothing
}

int CTaskShredderSelectShredder::VetoNext()
{
    CUI* ui = GetHostUI();
    CConfig* config = ConfigOf(ui);
    const bool locked = config && ((m_selected == 0 && IsShredderProhibited(*config)) ||
                                   (m_selected == 1 && IsFreeSpaceShredderProhibited(*config)));
    if (locked) {
        (void)ui->ShowLockedByAdmin(0); // a message; the page stays locked
        return 1;
    }
    ApplySelection();
    return 0;
}

// ---- editable file page

namespace {

const wchar_t LIST_PAGE_PROPERTY[] = L"Velmorak.ShredderFilePage";

} // namespace

CTaskShredderSelectFiles::CTaskShredderSelectFiles()
{
    LoadTexts(*this, L"IDS_DLG_SHREDDER_SELECT_FILES_TITLE", L"IDS_DLG_SHREDDER_SELECT_FILES_TITLE_DETAIL",
              L"IDS_DLG_SHREDDER_SELECT_FILES_CONTENT");
}

CTaskShredderSelectFiles::~CTaskShredderSelectFiles() = default;

int CTaskShredderSelectFiles::OnActivate()
{
    m_files.RemoveAll();
    if (IShredder* shredder = Current())
        (void)shredder->GetFileList(m_files); // the lists are kept in memory and always taken
    return 0;
}

int CTaskShredderSelectFiles::CreateControls()
{
    if (const int result = CTaskDefault::CreateControls())
        return result;
    AddListControl(LIST, FORM_LIST_REPORT_SMALL_ICONS);
    AddPushButton(ADD_FILE, Text(Load(L"IDS_DLG_ADD_FILE")), 0);
    AddPushButton(ADD_FOLDER, Text(Load(L"IDS_DLG_ADD_FOLDER")), 0);
    PlaceListAndButtons();
    AddHandler(ADD_FILE, &CTaskShredderSelectFiles::OnAddFile, BN_CLICKED);
    AddHandler(ADD_FOLDER, &CTaskShredderSelectFiles::OnAddFolder, BN_CLICKED);
    AddValueHandler(LIST, &CTaskShredderSelectFiles::OnListKey, int(LVN_KEYDOWN));
    m_list = GetControlWindow(LIST);
    if (m_list) {
        InsertFileColumns(m_list);
        // the list shares the page's icons: they outlive its window
        ListView_SetImageList(m_list, m_icons.GetImageList(), LVSIL_SMALL);
        // Explorer's drops arrive at the list's own window
        DragAcceptFiles(m_list, TRUE);
        SetPropW(m_list, LIST_PAGE_PROPERTY, HANDLE(this));
        m_listProc = WNDPROC(SetWindowLongPtrW(m_list, GWLP_WNDPROC, LONG_PTR(&CTaskShredderSelectFiles::ListProc)));
    }
    FillList();
    return 0;
}

// The wizard gives its buttons their usual captions once the page is built.
int CTaskShredderSelectFiles::OnPageShown()
{
    SetControlText(WIZARD_FORWARD_BUTTON, Text(Load(L"IDS_DLG_SHREDDER_DESTROY")));
    return 0;
}

void CTaskShredderSelectFiles::PlaceListAndButtons()
{
    // the buttons in the bottom right corner of the content area, the list above them
    const int margin = 10;
    // both as wide as the wider of the two texts needs
    const RECT fitted = GetControlRect(ADD_FOLDER);
    RECT folder = PlaceAtContentBottom(*this, ADD_FOLDER);
    RECT file = GetControlRect(ADD_FILE);
    const int buttonHeight = file.bottom - file.top;
    const int buttonWidth = std::max({int(file.right - file.left), int(fitted.right - fitted.left), 60});
    folder.left = folder.right - buttonWidth;
    folder.top = folder.bottom - buttonHeight;
    SetControlRect(ADD_FOLDER, folder);
    file = {folder.left - margin - buttonWidth, folder.top, folder.left - margin, folder.bottom};
    SetControlRect(ADD_FILE, file);
    RECT list = {margin, margin, folder.right, file.top - margin};
    const int label = GetExtraTextId();
    if (label != -1)
        list.top = GetControlRect(label).bottom + margin;
    list.left = GetControlRect(label != -1 ? label : ADD_FILE).left;
    SetControlRect(LIST, list);
}

int CTaskShredderSelectFiles::OnDeactivate()
{
    if (m_list && IsWindow(m_list) && m_listProc) {
        SetWindowLongPtrW(m_list, GWLP_WNDPROC, LONG_PTR(m_listProc));
        RemovePropW(m_list, LIST_PAGE_PROPERTY);
    }
    m_list = nullptr;
    m_listProc = nullptr;
    return CTaskDefault::OnDeactivate();
}

LRESULT CALLBACK CTaskShredderSelectFiles::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* page = static_cast<CTaskShredderSelectFiles*>(GetPropW(window, LIST_PAGE_PROPERTY));
    if (!page)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_DROPFILES) {
        HDROP drop = HDROP(wParam);
        TArray<TStrW> paths;
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t path[MAX_PATH * 2] = {};
            if (DragQueryFileW(drop, i, path, UINT(sizeof(path) / sizeof(path[0]))))
                paths.Add(TStrW(path));
        }
        DragFinish(drop);
        page->AddDropped(paths);
        return 0;
    }
    return CallWindowProcW(page->m_listProc, window, message, wParam, lParam);
}

void CTaskShredderSelectFiles::AddPath(const TStrW& path, bool folder)
{
    TStrW canonical = folder ? CanonicalFolderPath(Text(path)) : CanonicalFilePath(Text(path));
    if (canonical.IsEmpty() || Contains(m_files, canonical))
        return;
    m_files.Add(canonical);
}

void CTaskShredderSelectFiles::AddDropped(const TArray<TStrW>& paths)
{
    CUI* ui = GetHostUI();
    for (const TStrW& path : paths) {
        const DWORD attributes = GetFileAttributesW(Text(path));
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        // a dropped folder gets the same checks as one chosen with the button
        if (folder && (!ui || !ConfirmFolderToAdd(*ui, Text(path))))
            continue;
        AddPath(path, folder);
    }
    FillList();
}

void CTaskShredderSelectFiles::OnAddFile()
{
    // the filter's name and pattern, each ending with a zero, and a final zero
    std::wstring filter(Text(Load(L"IDS_FILTER_ALLFILES")));
    filter += L'\0';
    filter += L"*.*";
    filter += L'\0';
    filter += L'\0';
    TArray<TStrW> files;
    if (ShowOpenFileDialog(GetFormWindow(), filter.c_str(), 1, files) != 0)
        return;
    for (const TStrW& file : files)
        AddPath(file, false);
    FillList();
}

void CTaskShredderSelectFiles::OnAddFolder()
{
    TStrW folder;
    if (GetOpenFileDialog().BrowseForFolder(GetFormWindow(), Text(Load(L"IDS_SHREDDER_DLG_ADDFOLDER")), folder) != 0)
        return;
    TArray<TStrW> paths;
    paths.Add(folder);
    AddDropped(paths);
}

void CTaskShredderSelectFiles::OnListKey()
{
    auto* key = reinterpret_cast<const NMLVKEYDOWN*>(GetCurrentValue());
    if (!key || key->wVKey != VK_DELETE)
        return;
    CDataValues selected;
    GetSelectedItems(LIST, selected);
    // the item data are indexes into the list: remove from the back so they stay valid
    TArray<int, int> indexes;
    for (int value : selected)
        indexes.Add(value);
    for (int i = 0; i < indexes.GetCount(); ++i)
        for (int j = i + 1; j < indexes.GetCount(); ++j)
            if (indexes[j] > indexes[i]) {
                int t = indexes[i];
                indexes.SetAt(i, indexes[j]);
                indexes.SetAt(j, t);
            }
    for (int index : indexes) {
        if (index >= 0 && index < m_files.GetCount())
            m_files.RemoveAt(index);
    }
    FillList();
}

void CTaskShredderSelectFiles::FillList()
{
    if (!GetForm() || !m_list)
        return;
    ListView_DeleteAllItems(m_list);
    // each entry goes on top: the latest addition is seen first; its data is its path's index
    for (int i = 0; i < m_files.GetCount(); ++i)
        (void)InsertFileEntry(m_list, m_icons, m_files[i], LPARAM(i)); // a row not inserted is not listed, as shown
    UpdateNext();
}

void CTaskShredderSelectFiles::UpdateNext()
{
    EnableNext(m_files.GetCount() > 0 ? TRUE : FALSE);
}

int CTaskShredderSelectFiles::VetoNext()
{
    if (m_files.GetCount() == 0)
        return 1;
    CUI* ui = GetHostUI();
    if (ui && !ui->AskYesNo(Text(Load(L"IDS_SHREDDER_ASK_REALLYSHRED")), 0, L"", 0))
        return 1;
    if (IShredder* shredder = Current())
        (void)shredder->SetFileList(m_files); // the lists are kept in memory and always taken
    return 0;
}

// ---- verification

CTaskShredderVerifyShredFiles::CTaskShredderVerifyShredFiles()
{
    LoadTexts(*this, L"IDS_DLG_SHREDDER_VERIFY_SHRED_FILES_TITLE", L"IDS_DLG_SHREDDER_VERIFY_SHRED_FILES_TITLE_DETAIL",
              nullptr);
}

// ---- file progress

CTaskShredderShredFiles::CTaskShredderShredFiles()
{
    LoadTexts(*this, L"IDS_DLG_SHREDDER_SHRED_FILES_TITLE", L"IDS_DLG_SHREDDER_SHRED_FILES_TITLE_DETAIL",
              L"IDS_DLG_SHREDDER_SHRED_FILES_CONTENT");
}

int CTaskShredderShredFiles::CreateControls()
{
    if (const int result = CTaskProgressImpl::CreateControls())
        return result;
    EnableBack(FALSE);
    EnableNext(FALSE);
    // the run can be stopped, also when this is the chain's last page
    EnableCancel(TRUE);
    return 0;
}

int CTaskShredderShredFiles::OnPageShown()
{
    // the page is painted and can be cancelled before anything is touched; the delay is taken
    // from the clock, since each short pause of a busy machine lasts many times its length
    const DWORD shown = Now();
    while (Now() - shown < START_DELAY && GetAbortState() == 0)
        SleepWithMessagePump(10);
    if (GetAbortState() != 0)
        return 0; // cancelled: the wizard is already ending
    IShredder* shredder = Current();
    m_result = shredder ? shredder->ShredFiles(&GetDispatcher()) : RESULT_NOT_IMPLEMENTED;
    m_ran = true;
    if (m_result != RESULT_USER_CANCELED || GetAbortState() == 0) {
        if (GetNextTask()) {
            GoNext();
        } else {
            // the wizard's GoNext passes over a last page: without this the run's own wizard
            // would stay open with Finish disabled
            EnableNext(TRUE);
            if (HWND finish = GetControlWindow(WIZARD_FORWARD_BUTTON))
                PostMessageW(GetParent(finish), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(finish), BN_CLICKED), LPARAM(finish));
        }
    }
    return 0;
}

// ---- free-space progress

namespace {

TStrW ByteText(uint64_t bytes)
{
    // grouped by thousands, so long figures stay readable while they change
    wchar_t digits[32];
    int n = 0;
    do {
        if (n && n % 4 == 3)
            digits[n++] = L',';
        digits[n++] = wchar_t(L'0' + bytes % 10);
        bytes /= 10;
    } while (bytes && n < 30);
    TStrW text;
    for (int i = n - 1; i >= 0; --i) {
        const wchar_t one[2] = {digits[i], 0};
        text += one;
    }
    text += L" bytes";
    return text;
}

} // namespace

TStrW CShredderCBFX::DetailText(uint32_t phase, const wchar_t* device, uint64_t size, uint64_t done)
{
    TStrW upper(device ? device : L"");
    upper.MakeUpper();
    CTagMap tags;
    tags.SetTag(L"DEVICE", Text(upper));
    tags.SetTag(L"SIZE", Text(ByteText(done)));
    tags.SetTag(L"TOTALSIZE", Text(ByteText(size)));
    const wchar_t* key = phase == 0x100   ? L"IDS_SHREDDER_DLG_FSS_TASK_FREESPACE"
                         : phase == 0x200 ? L"IDS_SHREDDER_DLG_FSS_TASK_FILEENTRIES"
                         : phase == 0x400 ? L"IDS_SHREDDER_DLG_FSS_TASK_MFTRECORDS"
                         : phase == 0x800 ? L"IDS_SHREDDER_DLG_FSS_TASK_FILESLACK"
                                          : nullptr;
    const TStrW status = key ? tags.ExpandText(Text(Load(key))) : TStrW();
    tags.SetTag(L"STATUS", Text(status));
    return tags.ExpandText(Text(Load(L"IDS_SHREDDER_DLG_FSS_PROCESS")));
}

int CShredderCBFX::Notify(int code, CBFXARG argument)
{
    if (!m_target)
        return 0;
    if (code == KWZ_NOTIFY_DETAIL) {
        const auto* record = reinterpret_cast<const KWZ_PROGRESS*>(uintptr_t(argument.raw));
        if (record) {
            const TStrW text = DetailText(record->phase, Text(record->path), record->size, record->done);
            CBFXARG line = {};
            line.text = Text(text);
            (void)m_target->Notify(CBFX_STATUS_TEXT, line); // a status line; a cancel shows at the next step
        }
    }
    return m_target->Notify(code, argument);
}

CTaskShredderShredFreespace::CTaskShredderShredFreespace()
{
    LoadTexts(*this, L"IDS_DLG_SHREDDER_SHRED_FREESPACE_TITLE", L"IDS_DLG_SHREDDER_SHRED_FREESPACE_TITLE_DETAIL",
              L"IDS_DLG_SHREDDER_SHRED_FREESPACE_CONTENT");
}

int CTaskShredderShredFreespace::CreateControls()
{
    if (const int result = CTaskProgressImpl::CreateControls())
        return result;
    AddCheckBox(SHUTDOWN_BOX, Text(Load(L"IDS_DLG_SHREDDER_SHUTDOWN_AFTER_FREESPACE_SHRED")), FALSE);
    // the box at the bottom, the bar and the status line above it
    RECT box = PlaceAtContentBottom(*this, SHUTDOWN_BOX);
    RECT bar = GetControlRect(GetBarId());
    const int barHeight = bar.bottom - bar.top;
    bar.bottom = box.top - 5;
    bar.top = bar.bottom - barHeight;
    SetControlRect(GetBarId(), bar);
    RECT status = GetControlRect(GetStatusId());
    const int statusHeight = status.bottom - status.top;
    status.bottom = bar.top - STATUS_GAP;
    status.top = status.bottom - statusHeight;
    SetControlRect(GetStatusId(), status);
    EnableBack(FALSE);
    EnableNext(FALSE);
    EnableCancel(TRUE);
    return 0;
}

void CTaskShredderShredFreespace::ShowTwoLines(const wchar_t* text)
{
    if (GetAbortState() != 0)
        return;
    TArray<TStrW> lines;
    (void)lines.Split(text ? text : L"", L"|", 1); // the count is not needed
    const int label = GetExtraTextId();
    if (lines.GetCount() > 0 && label != -1 && GetForm() && HasControl(label) &&
        GetControlText(label).Compare(Text(lines[0])) != 0)
        SetControlText(label, Text(lines[0]));
    if (lines.GetCount() > 1)
        ShowStatus(Text(lines[1]));
    else
        PumpMessages();
}

// The page's dispatcher with the two-line text: what the engine's detail reports become.
class CTaskShredderShredFreespace::CTwoLineDispatcher : public ICBFX {
public:
    explicit CTwoLineDispatcher(CTaskShredderShredFreespace& page) : m_page(page) {}
    int Notify(int code, CBFXARG argument) override
    {
        if (code == CBFX_STATUS_TEXT && m_page.GetAbortState() == 0) {
            m_page.ShowTwoLines(argument.text);
            return 0;
        }
        if (code == KWZ_NOTIFY_DETAIL)
            return m_page.GetAbortState();
        return m_page.GetDispatcher().Notify(code, argument);
    }

private:
    CTaskShredderShredFreespace& m_page;
};

int CTaskShredderShredFreespace::OnPageShown()
{
    CTwoLineDispatcher target(*this);
    m_cbfx.SetTarget(&target);
    IShredder* shredder = Current();
    m_result = shredder ? shredder->ShredFreeSpace(&m_cbfx) : RESULT_NOT_IMPLEMENTED;
    m_cbfx.SetTarget(nullptr);
    if (m_result == 0) {
        const bool shutdown = GetForm() && HasControl(SHUTDOWN_BOX) && GetCheck(SHUTDOWN_BOX);
        GoNext();
        if (shutdown)
            (void)ShutdownWindows(); // a refused shutdown leaves Windows running, as the user sees
    } else if (m_result != RESULT_USER_CANCELED) {
        // the service has told the user; no finish page for a run that failed
        CancelTask();
    }
    return 0;
}

int CTaskShredderShredFreespace::VetoCancel()
{
    CUI* ui = GetHostUI();
    if (!ui)
        return 0;
    return ui->AskYesNo(Text(Load(L"IDS_SHREDDER_ASK_FSS_CANCEL")), 0, L"", 0) ? 0 : 1;
}

// ---- finish pages

int CTaskShredderShredFilesFinish::CreateControls()
{
    m_devices.RemoveAll();
    TArray<TStrW> files;
    if (IShredder* shredder = Current())
        (void)shredder->GetFileList(files); // the lists are kept in memory and always taken
    for (const TStrW& file : files) {
        TStrW device = GetPathDrive(Text(file));
        device.MakeUpper();
        if (!device.IsEmpty() && !Contains(m_devices, device))
            m_devices.Add(device);
    }
    const int result = m_run ? m_run->GetResult() : RESULT_SUCCESS;
    // the wipe is offered only where the administrator allows it, and only after a run that
    // succeeded: after a failure the user has other things to see to first
    CUI* ui = GetHostUI();
    CConfig* config = ConfigOf(ui);
    const bool offer = result == RESULT_SUCCESS && m_freeSpace && !(config && IsFreeSpaceShredderProhibited(*config));
    TStrW text;
    if (result == RESULT_SUCCESS) {
        text = Load(L"IDS_DLG_SHREDDER_SHRED_FILES_FINISH");
    } else if (ui) {
        text = ShredResultText(*ui, result);
    } else {
        CUI standalone;
        text = ShredResultText(standalone, result);
    }
    if (offer) {
        text += L"\n\n";
        text += Load(m_devices.GetCount() == 1 ? L"IDS_SHREDDER_ASK_FSS_AFTER_SHREDDING"
                                               : L"IDS_SHREDDER_ASK_FSS_AFTER_SHREDDING_MANY");
    }
    CTagMap tags;
    tags.SetTag(L"DEVICELIST", Text(m_devices.Join(L", ")));
    tags.SetTag(L"DEVICE", m_devices.GetCount() ? Text(m_devices[0]) : L"");
    SetTitleText(Text(Load(result == RESULT_SUCCESS ? L"IDS_DLG_SHREDDER_SHRED_FILES_FINISH_TITLE"
                                                    : L"IDS_DLG_SHREDDER_SHRED_FILES_FAILED_TITLE")));
    SetDetailTitleText(L"");
    SetExtraText(Text(tags.ExpandText(Text(text))));
    if (const int result = CTaskDefault::CreateControls())
        return result;
    if (offer) {
        AddCheckBox(FREESPACE_BOX, Text(Load(L"IDS_DLG_SHRED_FREESPACE")), m_option ? TRUE : FALSE);
        AddHandler(FREESPACE_BOX, &CTaskShredderShredFilesFinish::OnFreeSpaceClicked, BN_CLICKED);
    } else {
        m_option = 0;
    }
    EnableBack(FALSE);
    return 0;
}

void CTaskShredderShredFilesFinish::OnFreeSpaceClicked()
{
    m_option = GetCheck(FREESPACE_BOX) ? 1 : 0;
}

CTaskShredderShredFreespaceFinish::CTaskShredderShredFreespaceFinish()
{
    LoadTexts(*this, L"IDS_DLG_SHREDDER_SHRED_FREESPACE_FINISH_TITLE", nullptr, L"IDS_DLG_SHREDDER_SHRED_FREESPACE_FINISH");
}

int CTaskShredderShredFreespaceFinish::CreateControls()
{
    if (const int result = CTaskDefault::CreateControls())
        return result;
    EnableBack(FALSE);
    return 0;
}

// ---- chains

CShredderTaskChain::CShredderTaskChain(int freeSpaceActivated) : m_freeSpace(freeSpaceActivated)
{
    if (m_freeSpace)
        LinkPages(*this, {&m_welcome, &m_choice});
    else
        SetCurrentTask(&m_files);
    LinkPages(*this, {&m_files, &m_shredFiles, &m_filesFinish});
    if (m_freeSpace) {
        SetCurrentTask(&m_welcome);
        LinkPages(*this, {&m_devices, &m_shredFreespace, &m_freespaceFinish});
        SetCurrentTask(&m_welcome);
        m_choice.AddChoice(&m_files, Text(Load(L"IDS_DLG_SHREDDER_SELECT_FILESHREDDER")));
        m_choice.AddChoice(&m_devices, Text(Load(L"IDS_DLG_SHREDDER_SELECT_FREESPACESHREDDER")));
    } else {
        SetCurrentTask(&m_files);
    }
    m_verify.SetOwnerChain(this);
    m_filesFinish.SetFreeSpaceActivated(m_freeSpace);
    m_filesFinish.SetRunPage(&m_shredFiles);
}

CShredFileTaskChain::CShredFileTaskChain(int withFileSelection)
{
    if (withFileSelection)
        LinkPages(*this, {&m_files, &m_shredFiles});
    else
        LinkPages(*this, {&m_shredFiles});
}

CShredFreespaceTaskChain::CShredFreespaceTaskChain()
{
    LinkPages(*this, {&m_devices, &m_shredFreespace, &m_finish});
}

} // namespace Velmorak::Shredder
