// CMultidriveSafe: the user's safes, one secure drive per key below the configuration's
// "Safe/Enum", within the product's limits on their number and size.
#pragma once
#include "core/registry/Config.h"
#include "features/safe/drive/MultidriveSafe.h"
#include "features/safe/drive/SecureDrive.h"

namespace Velmorak {

class CProduct;

namespace Safe {

// Reads every safe key under HKEY_CURRENT_USER, also those the collection did not load.
class CMultidriveSafeConfig : public CConfig {
public:
    // The key names below "Safe/Enum" in the order the registry lists them; none without the key.
    void EnumSafeIDs(TArray<TStrW>* out);
    // The non-empty "Device" (or "File") values of all safe keys.
    void GetAllDevices(TArray<TStrW>* out);
    void GetAllFiles(TArray<TStrW>* out);

private:
    void GetAllValues(const wchar_t* value, TArray<TStrW>* out);
};

class CMultidriveSafe : public IMultidriveSafe {
public:
    CMultidriveSafe(CProduct* product, ILiveEncryptionEngine* engine, CSafeResources* resources);
    ~CMultidriveSafe() override;
    CMultidriveSafe(const CMultidriveSafe&) = delete;
    CMultidriveSafe& operator=(const CMultidriveSafe&) = delete;

    [[nodiscard]] int ValidateNewID(TStrW name) override;
    ISecureDrive* FindDrive(TStrW name) override;
    [[nodiscard]] int CountDrives(TArray<TStrW>* names) override;
    [[nodiscard]] int CountOpenDrives(TArray<TStrW>* names) override;
    [[nodiscard]] int CountClosedDrives(TArray<TStrW>* names) override;
    ISecureDrive* ChooseDrive(CUI* ui, TStrW* headline) override;
    ISecureDrive* ChooseOpenDrive(CUI* ui, TStrW* headline) override;
    ISecureDrive* ChooseClosedDrive(CUI* ui, TStrW* headline) override;
    // 0 also when the keys were more than the limit: the safes past it are not shown, and a
    // further one would only add to them.
    [[nodiscard]] int CanCreateNewDrive() override;
    // A new key (logon name and seconds, with a suffix when taken), the setup wizard, and for
    // an ordinary safe the open: 201 for a predefined location without a file name, 1 (after
    // the message) when the safes are at their maximum, the creation's or the open's result.
    [[nodiscard]] int CreateNewDrive(CUI* ui, PredefinedSafeSettings* settings) override;
    [[nodiscard]] int DeleteDrive(CUI* ui, TStrW* name) override;
    [[nodiscard]] int OpenCloseDriveByIndex(CUI* ui, int position) override;
    [[nodiscard]] int OpenCloseDrive(CUI* ui, TStrW name) override;
    [[nodiscard]] int OpenDrive(CUI* ui, TStrW name, CPassword password) override;
    [[nodiscard]] int CloseDrive(CUI* ui, const wchar_t* name, int quiet) override;
    [[nodiscard]] int CloseAll(CUI* ui, int quiet) override;
    [[nodiscard]] int DisplayDriveByIndex(CUI* ui, int position) override;
    [[nodiscard]] int DisplayDrive(CUI* ui, TStrW name) override;
    ISecureDrive* FindDriveByName(TStrW* name) override { return FindDrive(name ? *name : TStrW()); }
    TStrW GetStatusText() override { return BuildStatusText(); }
    TStrW BuildStatusText() override;
    uint32_t GetMaxDrivesSetting() override;
    CSafeResources* GetResources() override { return m_resources; }
    [[nodiscard]] int GetDrives(TArray<ISecureDrive*>* out) override;
    [[nodiscard]] int GetDrivesByID(TArray<TStrW>* names, TArray<ISecureDrive*>* out) override;
    [[nodiscard]] int GetReservedLists(TArray<TStrW>* devices, TArray<TStrW>* files, TArray<TStrW>* ids) override;
    CConfig* GetConfig() override { return &m_config; }
    [[nodiscard]] int CreatePredefinedSafe(CUI* ui, PredefinedSafeSettings* settings) override;

    uint32_t GetMaxDrives() const { return m_maxDrives; }
    uint32_t GetMaxSizeMiB() const { return m_maxSizeMiB; }

private:
    TStrW NewSafeKeyName();
    [[nodiscard]] int CountDrivesWhere(TArray<TStrW>* names, int (ISecureDrive::*test)());
    ISecureDrive* ChooseFrom(CUI* ui, TStrW* headline, TArray<TStrW>& names, int total, const wchar_t* none);
    // The safe of that name, or null after telling the user there is none.
    ISecureDrive* FindOrReport(CUI* ui, const TStrW& name);
    // The named safe, else the one open safe, else the one picked among the open ones; null
    // with result 1, or 0 when none is open (said unless quiet).
    ISecureDrive* FindOpenDrive(CUI* ui, const TStrW& name, const wchar_t* headlineKey, int quiet, int& result);

    CSafeResources* m_resources;
    CProduct* m_product;
    ILiveEncryptionEngine* m_engine;
    TArray<ISecureDrive*> m_drives;
    uint32_t m_maxDrives = 1000;
    uint32_t m_maxSizeMiB = 0;
    int m_overLimit = 0;
    CMultidriveSafeConfig m_config;
};

// 1 when the policies ask for the predefined safe, name it, give a size and a drive letter, and
// its container does not exist yet.
[[nodiscard]] int ShouldCreatePredefinedSafe(PredefinedSafeSettings* settings, CProduct* product);
// The predefined container's path ('/' form): environment variables expanded, a bare file name
// placed in the product's per-user data folder.
TStrW GetPredefinedSafePath(PredefinedSafeSettings* settings, CProduct* product);

} // namespace Safe
} // namespace Velmorak
