// Opening, closing and showing a safe: the user's side of the engine's mount and unmount.
#include "features/safe/drive/SecureDrive.h"
#include "core/base/Result.h"
#include "core/files/Drive.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/system/WindowsVersion.h"
#include "core/text/FormatChecked.h"
#include "core/threads/MessagePump.h"
#include "features/safe/drive/DriveWorkers.h"
#include "features/safe/drive/OpenCommand.h"
#include "features/safe/drive/SafeResources.h"
#include "features/safe/drive/VolumeLabel.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include "product/framework/Product.h"
#include "product/ui/KeyDeviceService.h"
#include "product/ui/UI.h"
#include "product/ui/WaitDlg.h"
#include <shlobj.h>
#include <ctime>
#include <memory>

namespace Velmorak {
namespace Safe {

namespace {

const DWORD kExplorerSettleMs = 1000;

// One icon of the caller's UI context replaced while a message of the safe is shown.
class CMessageIcon {
public:
    CMessageIcon(CUI* ui, HICON CUIContext::*place, HICON icon) : m_ui(ui), m_place(place)
    {
        m_old = ui->GetContext().*place;
        if (icon)
            ui->GetContext().*place = icon;
    }
    ~CMessageIcon() { m_ui->GetContext().*m_place = m_old; }
    CMessageIcon(const CMessageIcon&) = delete;
    CMessageIcon& operator=(const CMessageIcon&) = delete;

private:
    CUI* m_ui;
    HICON CUIContext::*m_place;
    HICON m_old;
};

HICON FirstGroupIcon(const CSafeResources* resources, int place)
{
    return resources ? resources->firstGroup[place] : nullptr;
}

// XP and Server 2003 show a new drive in Explorer only after a few seconds.
bool IsSlowToShowDrives()
{
    const int version = GetWindowsVersion();
    return version == 0x2003C || version == 0x2003D || version == 0x20041;
}

void RunShellExecute(const TStrW& file, const TStrW& parameters)
{
    CShellExecuteThread worker(nullptr, L"open", file, parameters, L"", SW_SHOWNORMAL);
    if (worker.Start(THREAD_PRIORITY_NORMAL))
        PumpWhileRunning(worker);
}

} // namespace

int CSecureDrive::Open(CUI* ui, CPassword* password, TArray<TStrW>* devices, TArray<TStrW>* files,
                       TArray<TStrW>* ids, int quiet, int readOnly)
{
    Refresh();
    if (m_open)
        return RESULT_SUCCESS;
    if (m_busy)
        return RESULT_SERVER_BUSY;
    m_busy = 1;
    TStrW letter = PickDriveLetter(devices);
    if (!IsAvailable()) {
        const int created = Create(ui, devices, files, 0, ids, nullptr, password);
        if (created != RESULT_SUCCESS) {
            m_open = m_busy = 0;
            return created;
        }
    }
    const int firstOpen = m_config.GetFirstOpen();
    if (password->GetPassword().IsEmpty()) {
        const int asked = AskPassword(ui, TStrW(), password, 0);
        if (asked != RESULT_SUCCESS) {
            m_open = m_busy = 0;
            return asked;
        }
    }
    (void)ChooseDriveLetter(ui, &letter, firstOpen == 0 ? 1 : 0);   // always 0

    int result;
    {
        std::unique_ptr<IWaitDlg> wait(
            ui->CreateWaitDlg(FormatChecked(ui->LoadString(L"IDS_SAFE_DLG_OPENING"), {GetID()}), 0, 1));
        PumpMessages();
        TStrW file = m_config.GetFile();
        if (m_product && m_product->GetNumberProperty(L"Safe_bAllowNetworkCreation", 0) != 0 &&
            IsDeviceNetwork(GetPathDrive(file)))
            result = RESULT_DEVICE_NETWORK;
        else
            result = MountOnThread(&letter, &file, password, readOnly);
    }
    if (result != RESULT_SUCCESS) {
        ReportOpenFailure(ui, result);
        m_open = m_busy = 0;
        return result;
    }

    m_open = 1;
    m_busy = 0;
    m_driveLetter = letter;
    if (firstOpen)
        (void)SetDriveLabel(m_driveLetter, MakeVolumeLabel(GetID(), 1));   // a safe without label still works
    m_config.SetDevice(m_driveLetter);
    if (!quiet) {
        CMessageIcon icon(ui, &CUIContext::m_bigIcon, FirstGroupIcon(m_resources, SAFE_ICON_OPENED));
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(FormatChecked(ui->LoadString(L"IDS_SAFE_MSG_OPEN"), {GetID(), m_driveLetter}),
                                  L"Safe_Open", 0);
    }
    if (!m_config.GetDisplayOnOpen() && !quiet) {
        CMessageIcon icon(ui, &CUIContext::m_bigIcon,
                          m_resources ? m_resources->thirdGroup[SAFE_GROUP_ICON_DISPLAY] : nullptr);
        const TStrW key = L"Safe_" + GetID() + L"_DisplayOnOpen";
        m_config.SetDisplayOnOpen(ui->AskYesNo(ui->LoadString(L"IDS_SAFE_ASK_DISPLAYONOPEN"), 0, key, 1));
    }
    if (m_config.GetDisplayOnOpen() && !quiet) {
        std::unique_ptr<IWaitDlg> wait(ui->CreateWaitDlg(L"", 0, 1));
        if (IsSlowToShowDrives()) {
            const time_t start = time(nullptr);
            do {
                PumpMessages();
                (void)IsDirectory(m_driveLetter + L"/");   // touching the root wakes Explorer up
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            } while (time(nullptr) - start <= 4);
        }
        (void)Display(ui);   // a safe that Explorer cannot show is open all the same
    }
    const TStrW command = m_config.GetExecuteOnOpen();
    if (!command.IsEmpty() && !quiet)
        StartProgram(ui, command);
    m_config.SetFirstOpen(0);
    FireEvent(&ISecureDriveEventHandler::OnDriveOpened);
    return RESULT_SUCCESS;
}

void CSecureDrive::StartProgram(CUI* ui, const TStrW& command)
{
    std::unique_ptr<IWaitDlg> wait(ui->CreateWaitDlg(L"", 0, 1));
    TStrW program, parameters;
    SplitOpenCommand(command, program, parameters);
    if (program.IsEmpty() || !IsFile(MakeSlashPath(program))) {
        ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_SETUP_REUSELOCATION_ERR_FILENOTFOUND"), 0);
        return;
    }
    RunShellExecute(MakeBackslashPath(program), parameters);
}

void CSecureDrive::ReportOpenFailure(CUI* ui, int result)
{
    switch (result) {
    case RESULT_SERVER_BUSY:
    case RESULT_DEVICE_INUSE:
    case RESULT_USER_CANCELED:
        return;
    case RESULT_DEVICE_NETWORK:
        ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_ERR_OPEN_KBN_FILE_ON_NETWORK"), 0);
        return;
    case RESULT_DEVICE_COMPRESSION:
        ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_ERR_OPEN_COMPRESSED_DRIVE"), 0);
        return;
    case RESULT_ENCRYPTION_PASSWORD:
        ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_ERR_PASSWORD"), 0);
        return;
    default:
        ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_ERR_OPEN"), result);
    }
}

void CSecureDrive::PumpFor(DWORD milliseconds)
{
    SleepWithMessagePump(milliseconds);
}

int CSecureDrive::Close(CUI* ui, int quiet)
{
    if (!m_open)
        return RESULT_SUCCESS;
    if (m_busy)
        return RESULT_SERVER_BUSY;
    m_busy = 1;
    const TStrW label = m_label;
    m_label.Empty();

    int result;
    {
        std::unique_ptr<IWaitDlg> wait(
            ui->CreateWaitDlg(FormatChecked(ui->LoadString(L"IDS_SAFE_DLG_CLOSING"), {GetID()}), 0, 1));
        // the windows asked to close let go of the drive meanwhile; with none there is nothing
        // to wait for
        if (CloseExplorerWindows() > 0)
            PumpFor(kExplorerSettleMs);
        if (RunInUseCheck()) {
            (void)CloseExplorerWindows();   // how many were asked: the check below tells whether the drive is free
            PumpFor(kExplorerSettleMs);
        }
        if (!quiet && RunInUseCheck()) {
            if (wait)
                wait->Hide();
            const int close = ui->AskYesNo(
                FormatChecked(ui->LoadString(L"IDS_SAFE_ASK_CLOSE_DEVICE_INUSE"), {GetID(), m_driveLetter}), 1, L"", 0);
            if (wait)
                wait->Show();
            if (!close) {
                m_label = label;
                m_busy = 0;
                return RESULT_DEVICE_INUSE;
            }
        }
        result = UnmountOnThread(0, &m_driveLetter);
    }
    if (result != RESULT_SUCCESS) {
        if (result == RESULT_DEVICE_INUSE)
            (void)ui->ShowInformation(   // a notice: nothing follows from how it was closed
                FormatChecked(ui->LoadString(L"IDS_SAFE_MSG_DEVICE_INUSE"), {GetID(), m_driveLetter}), L"", 0);
        else
            ui->ErrorDlg(ui->LoadString(L"IDS_SAFE_ERR_CLOSE"), result);
        m_label = label;
        m_busy = 0;
        return result;
    }
    if (!quiet) {
        CMessageIcon icon(ui, &CUIContext::m_smallIcon, FirstGroupIcon(m_resources, SAFE_ICON_CLOSED));
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(FormatChecked(ui->LoadString(L"IDS_SAFE_MSG_CLOSED"), {GetID(), m_driveLetter}),
                                  L"Safe_Closed", 0);
    }
    m_open = m_busy = 0;
    FireEvent(&ISecureDriveEventHandler::OnDriveClosed);
    return RESULT_SUCCESS;
}

int CSecureDrive::Display(CUI* ui)
{
    if (!IsAvailable()) {
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_MSG_NOTINITIALIZED"), L"", 0);
        return RESULT_SUCCESS;
    }
    if (!m_open)
        return RESULT_SERVER_STATUS;
    if (!IsDirectory(m_driveLetter + L"/"))
        return RESULT_ERROR;
    if (GetWindowsVersion() == 0x2003C || GetWindowsVersion() == 0x2003D)
        SHChangeNotify(SHCNE_ALLEVENTS, 0, nullptr, nullptr);
    RunShellExecute(m_driveLetter, TStrW());
    return RESULT_SUCCESS;
}

int CSecureDrive::AskPassword(CUI* ui, TStrW title, CPassword* password, int removeFromKeyDevice)
{
    if (title.IsEmpty())
        title = FormatChecked(ui->LoadString(L"IDS_SAFE_DLG_GETPASSWORD"), {GetID()});
    CGetPasswordOptions options;
    options.Caption = GetID();
    options.RemoveFromKeyDevice = removeFromKeyDevice;
    return ui->GetPasswordDlg(title, *password, this, options);
}

} // namespace Safe
} // namespace Velmorak
