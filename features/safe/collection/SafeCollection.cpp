// The safe collection: loading the safes, finding, choosing, opening, closing, showing and
// deleting them, the status line and the predefined safe.
#include "features/safe/collection/SafeCollection.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/system/CurrentUser.h"
#include "core/system/Guid.h"
#include "core/text/FormatChecked.h"
#include "features/safe/collection/ChooseSafePage.h"
#include "features/safe/collection/PredefinedSafeSettings.h"
#include "features/safe/drive/SafeSetup.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include "features/safe/resize/ResizeWizard.h"
#include "features/safe/wizard/SafeSetupWizard.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"
#include <ctime>
#include <vector>

namespace Velmorak {
namespace Safe {

namespace {

const uint32_t kLargestMaxDrives = 1000;
const DWORD kExpandBufferLength = 65536;

TStrW Decimal(long number)
{
    wchar_t digits[24] = {};
    _snwprintf(digits, 23, L"%ld", number);
    return TStrW(digits);
}

} // namespace

void CMultidriveSafeConfig::EnumSafeIDs(TArray<TStrW>* out)
{
    out->RemoveAll();
    CRegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, GetKeyPath(L"Safe/Enum"), KEY_READ) != RESULT_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        wchar_t name[261] = {};
        DWORD length = 261;
        const LONG status = RegEnumKeyExW(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA)
            continue;   // a name longer than a safe's key name can be
        if (status != ERROR_SUCCESS)
            break;
        out->Add(TStrW(name));
    }
}

void CMultidriveSafeConfig::GetAllValues(const wchar_t* value, TArray<TStrW>* out)
{
    TArray<TStrW> keys;
    EnumSafeIDs(&keys);
    for (const TStrW& name : keys) {
        CSecureDriveConfig safe;
        safe.SetPath(GetKeyPath(L"Safe/Enum") + name);
        const TStrW text = safe.ReadString(HKEY_CURRENT_USER, L"", value);
        if (!text.IsEmpty())
            out->Add(text);
    }
}

void CMultidriveSafeConfig::GetAllDevices(TArray<TStrW>* out)
{
    GetAllValues(kSafeValueDevice, out);
}

void CMultidriveSafeConfig::GetAllFiles(TArray<TStrW>* out)
{
    GetAllValues(kSafeValueFile, out);
}

CMultidriveSafe::CMultidriveSafe(CProduct* product, ILiveEncryptionEngine* engine, CSafeResources* resources)
    : m_resources(resources), m_product(product), m_engine(engine)
{
    // every safe of the product belongs to a collection: its creation and resize find the wizards
    InstallSafeSetupWizard();
    InstallSafeResizeWizard();
    CConfig* productConfig = m_product ? m_product->GetConfig() : nullptr;
    m_config.SetPath(productConfig ? productConfig->GetPath() : TStrW());
    const uint32_t limit = m_engine->GetMaximumVolumeSize();
    m_maxSizeMiB = m_product ? uint32_t(m_product->GetNumberProperty(L"Safe_dwMaxDriveSizeMB", 0)) : 0;
    if (m_maxSizeMiB == 0 || m_maxSizeMiB > limit)
        m_maxSizeMiB = limit;
    m_maxDrives = GetMaxDrivesSetting();
    if (m_maxDrives == 0 || m_maxDrives > kLargestMaxDrives)
        m_maxDrives = kLargestMaxDrives;

    TArray<TStrW> names;
    m_config.EnumSafeIDs(&names);
    // more keys than allowed: the first ones in the registry's order still work, and the user
    // learns why the others are missing
    m_overLimit = uint32_t(names.GetCount()) > m_maxDrives ? 1 : 0;
    const int count = m_overLimit ? int(m_maxDrives) : names.GetCount();
    for (int i = 0; i < count; ++i) {
        auto* drive = new CSecureDrive(this, m_product, m_engine, m_resources, names[i], m_maxSizeMiB);
        if (ValidateSafeID(drive->GetID()) == RESULT_SUCCESS)
            m_drives.Add(drive);
        else
            delete drive;
    }
    CUI* ui = m_product ? m_product->GetUI() : nullptr;
    if (m_overLimit && ui)
        (void)ui->ShowInformation(   // a notice: nothing follows from how it was closed
            FormatChecked(ui->LoadString(L"IDS_SAFE_MSG_TOO_MANY_SAFES"), {m_maxDrives, unsigned(names.GetCount()), m_maxDrives}),
            L"", 0);
}

CMultidriveSafe::~CMultidriveSafe()
{
    for (ISecureDrive* drive : m_drives)
        delete drive;
    m_drives.RemoveAll();
}

int CMultidriveSafe::ValidateNewID(TStrW name)
{
    const int result = ValidateSafeID(name);
    if (result != RESULT_SUCCESS)
        return result;
    for (ISecureDrive* drive : m_drives) {
        if (drive->GetID().ToUpper() == name.ToUpper())
            return RESULT_ITEM_EXISTS;
    }
    return RESULT_SUCCESS;
}

ISecureDrive* CMultidriveSafe::FindDrive(TStrW name)
{
    for (ISecureDrive* drive : m_drives) {
        if (drive->GetID() == name)
            return drive;
    }
    return nullptr;
}

int CMultidriveSafe::CountDrives(TArray<TStrW>* names)
{
    if (names) {
        names->RemoveAll();
        for (ISecureDrive* drive : m_drives)
            names->Add(drive->GetID());
    }
    return m_drives.GetCount();
}

int CMultidriveSafe::CountDrivesWhere(TArray<TStrW>* names, int (ISecureDrive::*test)())
{
    if (names)
        names->RemoveAll();
    int count = 0;
    for (ISecureDrive* drive : m_drives) {
        if (!(drive->*test)())
            continue;
        ++count;
        if (names)
            names->Add(drive->GetID());
    }
    return count;
}

int CMultidriveSafe::CountOpenDrives(TArray<TStrW>* names)
{
    return CountDrivesWhere(names, &ISecureDrive::IsOpen);
}

int CMultidriveSafe::CountClosedDrives(TArray<TStrW>* names)
{
    return CountDrivesWhere(names, &ISecureDrive::IsClosed);
}

ISecureDrive* CMultidriveSafe::ChooseFrom(CUI* ui, TStrW* headline, TArray<TStrW>& names, int total,
                                          const wchar_t* none)
{
    if (total == 0) {
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_MSG_NO_SAFES_INITIALIZED"), L"", 0);
        return nullptr;
    }
    if (names.GetCount() == 0) {
        (void)ui->ShowInformation(ui->LoadString(none), L"", 0);   // a notice: nothing follows from how it was closed
        return nullptr;
    }
    if (names.GetCount() == 1)
        return FindDrive(names[0]);
    const TStrW picked = RunChooseSafe(ui, headline ? *headline : TStrW(), &names);
    return picked.IsEmpty() ? nullptr : FindDrive(picked);
}

ISecureDrive* CMultidriveSafe::ChooseDrive(CUI* ui, TStrW* headline)
{
    TArray<TStrW> names;
    const int total = CountDrives(&names);
    return ChooseFrom(ui, headline, names, total, L"IDS_SAFE_MSG_NO_SAFES_INITIALIZED");
}

ISecureDrive* CMultidriveSafe::ChooseOpenDrive(CUI* ui, TStrW* headline)
{
    TArray<TStrW> names;
    (void)CountOpenDrives(&names);   // the count; the names are what is used
    // no safe at all is also none open
    return ChooseFrom(ui, headline, names, names.GetCount() ? 1 : -1, L"IDS_SAFE_MSG_NO_SAFES_OPEN");
}

ISecureDrive* CMultidriveSafe::ChooseClosedDrive(CUI* ui, TStrW* headline)
{
    TArray<TStrW> names;
    (void)CountClosedDrives(&names);   // the count; the names are what is used
    return ChooseFrom(ui, headline, names, CountDrives(nullptr), L"IDS_SAFE_MSG_ALL_SAFES_OPEN");
}

int CMultidriveSafe::CanCreateNewDrive()
{
    return !m_overLimit && uint32_t(m_drives.GetCount()) < m_maxDrives ? 1 : 0;
}

TStrW CMultidriveSafe::NewSafeKeyName()
{
    TStrW name = GetCurrentUserName() + Decimal(long(time(nullptr)));
    // Two creations within one second would share a key, and the one that failed would
    // delete the other's safe: a taken name gets a suffix.
    TArray<TStrW> taken;
    m_config.EnumSafeIDs(&taken);
    TStrW candidate = name;
    for (int n = 2;; ++n) {
        bool free = true;
        for (const TStrW& key : taken) {
            if (key.ToLower() == candidate.ToLower()) {
                free = false;
                break;
            }
        }
        if (free)
            return candidate;
        candidate = name + L"_" + Decimal(n);
    }
}

int CMultidriveSafe::CreateNewDrive(CUI* ui, PredefinedSafeSettings* settings)
{
    CPredefinedSafe predefined;
    if (settings) {
        predefined.path = GetPredefinedSafePath(settings, m_product);
        if (!predefined.path.IsEmpty() && GetFileNameComponent(predefined.path).IsEmpty()) {
            ui->ErrorDlg(ui->LoadString(L"IDS_EDK_MSG_CREATE_PREDEFINED_SAFE_PATH_INVALID"), 0);
            return RESULT_FILE_NOTFOUND;
        }
        predefined.name = settings->m_name.ReadEffective();
        predefined.sizeMiB = uint32_t(settings->m_size.ReadEffective());
        if (settings->m_drive.IsSet())
            predefined.device = settings->m_drive.ReadEffective();
        if (settings->m_executeOnOpen.IsSet())
            predefined.executeOnOpen = settings->m_executeOnOpen.ReadEffective();
    }
    if (uint32_t(m_drives.GetCount()) >= m_maxDrives) {
        // a notice: nothing follows from how it was closed
        (void)ui->ShowInformation(FormatChecked(ui->LoadString(L"IDS_SAFE_SETUP_MSG_X_SAFES_ALLOWED"), {m_maxDrives}),
                                  L"", 0);
        return RESULT_ERROR;
    }
    auto* drive = new CSecureDrive(this, m_product, m_engine, m_resources, NewSafeKeyName(), m_maxSizeMiB);
    TArray<TStrW> devices, files, names;
    m_config.GetAllDevices(&devices);
    m_config.GetAllFiles(&files);
    (void)CountDrives(&names);   // the count; the names are what is used
    CPassword password;
    password.SetID(NewGuidString(false));
    password.SetType(TStrW(L"TEXT"));
    TStrW name;
    const int result = settings ? drive->CreatePredefined(ui, &predefined, &password)
                                : drive->Create(ui, &devices, &files, 1, &names, &name, &password);
    if (result != RESULT_SUCCESS) {
        // A failed creation writes nothing; a key that holds a container now is another
        // creation's, made meanwhile under the same name, and stays.
        if (drive->GetConfig().GetFile().IsEmpty())
            (void)drive->DeleteConfiguration();   // whatever exists of the new key; nothing when none
        delete drive;
        return result;
    }
    m_drives.Add(drive);
    if (settings)
        return RESULT_SUCCESS;
    return OpenDrive(ui, name, password);
}

ISecureDrive* CMultidriveSafe::FindOrReport(CUI* ui, const TStrW& name)
{
    ISecureDrive* drive = FindDrive(name);
    if (!drive)
        ui->ErrorDlg(FormatChecked(ui->LoadString(L"IDS_SAFE_ERR_SAFE_NOT_FOUND"), {name}), 0);
    return drive;
}

ISecureDrive* CMultidriveSafe::FindOpenDrive(CUI* ui, const TStrW& name, const wchar_t* headlineKey, int quiet,
                                             int& result)
{
    result = RESULT_ERROR;
    if (!name.IsEmpty())
        return FindOrReport(ui, name);
    if (CountOpenDrives(nullptr) == 0) {
        if (!quiet)
            // a notice: nothing follows from how it was closed
            (void)ui->ShowInformation(ui->LoadString(L"IDS_SAFE_MSG_NO_SAFES_OPEN"), L"", 0);
        result = RESULT_SUCCESS;
        return nullptr;
    }
    TStrW headline = ui->LoadString(headlineKey);
    return ChooseOpenDrive(ui, &headline);
}

int CMultidriveSafe::DeleteDrive(CUI* ui, TStrW* name)
{
    if (!name || name->IsEmpty())
        return RESULT_ERROR;
    ISecureDrive* drive = FindOrReport(ui, *name);
    if (!drive)
        return RESULT_ERROR;
    const int result = static_cast<CSecureDrive*>(drive)->Delete(ui);
    if (result == RESULT_SUCCESS) {
        for (int i = 0; i < m_drives.GetCount(); ++i) {
            if (m_drives[i] == drive) {
                m_drives.RemoveAt(i);
                break;
            }
        }
        delete drive;
    }
    return result;
}

int CMultidriveSafe::OpenCloseDriveByIndex(CUI* ui, int position)
{
    if (position >= 0 && position < m_drives.GetCount())
        return OpenCloseDrive(ui, m_drives[position]->GetID());
    if (CanCreateNewDrive())
        return CreateNewDrive(ui, nullptr);
    return RESULT_ERROR;
}

int CMultidriveSafe::OpenCloseDrive(CUI* ui, TStrW name)
{
    ISecureDrive* drive = FindDrive(name);
    if (!drive)
        return RESULT_ERROR;
    TArray<TStrW> devices, files, ids;
    (void)GetReservedLists(&devices, &files, &ids);   // always 0
    return drive->OpenOrClose(ui, &devices, &files, &ids);
}

int CMultidriveSafe::OpenDrive(CUI* ui, TStrW name, CPassword password)
{
    TArray<TStrW> devices, files, ids;
    (void)GetReservedLists(&devices, &files, &ids);   // always 0
    ISecureDrive* drive;
    if (!name.IsEmpty()) {
        drive = FindOrReport(ui, name);
        if (!drive)
            return RESULT_ERROR;
    } else if (m_drives.GetCount() == 0) {
        return CreateNewDrive(ui, nullptr);
    } else {
        TStrW headline = ui->LoadString(L"IDS_SAFE_DLG_OPEN_CHOOSESAFEID");
        drive = ChooseClosedDrive(ui, &headline);
        if (!drive)
            return RESULT_USER_CANCELED;
    }
    return drive->Open(ui, &password, &devices, &files, &ids, 0, 0);
}

int CMultidriveSafe::CloseDrive(CUI* ui, const wchar_t* name, int quiet)
{
    int result;
    ISecureDrive* drive = FindOpenDrive(ui, TStrW(name ? name : L""), L"IDS_SAFE_DLG_CLOSE_CHOOSESAFEID", quiet, result);
    return drive ? drive->Close(ui, quiet) : result;
}

int CMultidriveSafe::CloseAll(CUI* ui, int quiet)
{
    int result = RESULT_SUCCESS;
    for (ISecureDrive* drive : m_drives) {
        const int closed = drive->Close(ui, quiet);
        if (closed != RESULT_SUCCESS)
            result = closed;
    }
    return result;
}

int CMultidriveSafe::DisplayDriveByIndex(CUI* ui, int position)
{
    if (position < 0 || position >= m_drives.GetCount())
        return RESULT_ERROR;
    return DisplayDrive(ui, m_drives[position]->GetID());
}

int CMultidriveSafe::DisplayDrive(CUI* ui, TStrW name)
{
    int result;
    ISecureDrive* drive = FindOpenDrive(ui, name, L"IDS_SAFE_DLG_DISPLAY_CHOOSESAFEID", 0, result);
    return drive ? static_cast<CSecureDrive*>(drive)->Display(ui) : result;
}

TStrW CMultidriveSafe::BuildStatusText()
{
    CUI* ui = m_product ? m_product->GetUI() : nullptr;
    auto text = [&](const wchar_t* key) { return ui ? ui->LoadString(key) : TStrW(key); };
    const int n = m_drives.GetCount();
    const int k = CountOpenDrives(nullptr);
    if (n == 0)
        return text(L"IDS_SAFE_STATUS_NOSAFES");
    if (n == 1) {
        auto* drive = static_cast<CSecureDrive*>(m_drives[0]);
        if (drive->IsOpen())
            return FormatChecked(text(L"IDS_SAFE_STATUS_OPEN"), {drive->GetID(), drive->GetDriveLetter()});
        return FormatChecked(text(L"IDS_SAFE_STATUS_CLOSED"), {drive->GetID()});
    }
    if (k == n)
        return text(L"IDS_SAFE_STATUS_ALLOPEN");
    if (k == 0)
        return text(L"IDS_SAFE_STATUS_ALLCLOSED");
    return FormatChecked(text(L"IDS_SAFE_STATUS_OPEN_MULTIPLE"), {k, n});
}

uint32_t CMultidriveSafe::GetMaxDrivesSetting()
{
    return m_product ? uint32_t(m_product->GetNumberProperty(L"Safe_dwMaxDrives", 0)) : 0;
}

int CMultidriveSafe::GetDrives(TArray<ISecureDrive*>* out)
{
    out->RemoveAll();
    for (ISecureDrive* drive : m_drives)
        out->Add(drive);
    return RESULT_SUCCESS;
}

int CMultidriveSafe::GetDrivesByID(TArray<TStrW>* names, TArray<ISecureDrive*>* out)
{
    out->RemoveAll();
    for (ISecureDrive* drive : m_drives) {
        for (const TStrW& name : *names) {
            if (drive->GetID() == name) {
                out->Add(drive);
                break;
            }
        }
    }
    return RESULT_SUCCESS;
}

int CMultidriveSafe::GetReservedLists(TArray<TStrW>* devices, TArray<TStrW>* files, TArray<TStrW>* ids)
{
    m_config.GetAllDevices(devices);
    m_config.GetAllFiles(files);
    (void)CountDrives(ids);   // the count; the names are what is used
    return RESULT_SUCCESS;
}

int CMultidriveSafe::CreatePredefinedSafe(CUI* ui, PredefinedSafeSettings* settings)
{
    if (!ShouldCreatePredefinedSafe(settings, ui->GetProductObject()))
        return RESULT_SUCCESS;
    // a notice: nothing follows from how it was closed
    (void)ui->ShowInformation(ui->LoadString(L"IDS_EDK_MSG_CREATE_PREDEFINED_SAFE"), L"", 0);
    return CreateNewDrive(ui, settings);
}

int ShouldCreatePredefinedSafe(PredefinedSafeSettings* settings, CProduct* product)
{
    if (!settings || !settings->m_enabled.ReadEffective() || !settings->m_name.IsSet())
        return 0;
    const TStrW path = GetPredefinedSafePath(settings, product);
    if (!path.IsEmpty() && IsFile(path))
        return 0;
    return settings->m_size.ReadEffective() != 0 && settings->m_drive.IsSet() ? 1 : 0;
}

TStrW GetPredefinedSafePath(PredefinedSafeSettings* settings, CProduct* product)
{
    const TStrW location = settings->m_location.ReadEffective();
    std::vector<wchar_t> expanded(kExpandBufferLength);
    const DWORD n = ExpandEnvironmentStringsW(location.IsEmpty() ? L"" : location.GetBuffer(), expanded.data(),
                                              kExpandBufferLength);
    TStrW path = MakeSlashPath(n && n <= kExpandBufferLength ? expanded.data() : L"");
    if (GetContainerFolder(path).IsEmpty() && product && !path.IsEmpty()) {
        TArray<TStrW> parts;
        parts.Add(product->GetUserApplicationDataDirectory());
        parts.Add(path);
        path = CombinePaths(parts, 0);
    }
    return path;
}

} // namespace Safe
} // namespace Velmorak
