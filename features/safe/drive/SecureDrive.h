// ISecureDrive / CSecureDrive: one safe of the current user, a container file that the engine
// mounts as a drive letter. The drive owns the safe's registry key, knows whether the safe is
// open and on which letter, and runs the engine's long calls on workers while the calling
// user-interface thread pumps its messages. Handlers hear when the safe was opened or closed.
#pragma once
#include "core/containers/Event.h"
#include "crypto/keys/Password.h"
#include "features/safe/drive/SecureDriveConfig.h"

namespace Velmorak {

class CProduct;
class CUI;

namespace LiveEncryptionEngine {
class ILiveEncryptionEngine;
}

namespace Safe {

using LiveEncryptionEngine::ILiveEncryptionEngine;
class ISecureDrive;
class IMultidriveSafe;
struct CSafeResources;
struct CPredefinedSafe;

class ISecureDriveEventHandler : public TIEventHandler<ISecureDrive> {
public:
    virtual void OnDriveOpened(ISecureDrive* drive) = 0;
    virtual void OnDriveClosed(ISecureDrive* drive) = 0;
};

class CSecureDriveEventHandler : public CEventHandlerImpl<ISecureDriveEventHandler, ISecureDrive> {
public:
    void OnDriveOpened(ISecureDrive*) override {}
    void OnDriveClosed(ISecureDrive*) override {}
};

// Results: 0 success, 40 cancelled, 401 (RESULT_SERVER_BUSY) while another operation of the safe
// runs, 402 (RESULT_SERVER_STATUS) in the wrong state; the engine's codes otherwise. Only the
// user-interface thread calls a drive.
class ISecureDrive : public TIEventSender<ISecureDriveEventHandler>, public IPasswordValidator {
public:
    virtual ILiveEncryptionEngine* GetEngine() = 0;
    // The configuration path + "/Safe/Enum/".
    virtual TStrW GetEnumKeyPath() = 0;
    // RESULT_ITEM_INVALIDID for a name ValidateSafeID refuses, and nothing is written.
    [[nodiscard]] virtual int SetID(TStrW name) = 0;
    virtual TStrW GetID() = 0;
    // The setup wizard that makes the container and fills the safe's values.
    [[nodiscard]] virtual int Create(CUI* ui, TArray<TStrW>* devices, TArray<TStrW>* files, int askID,
                                     TArray<TStrW>* ids, TStrW* outID, CPassword* password) = 0;
    [[nodiscard]] virtual int DeleteConfiguration() = 0;
    // Closes an open safe, opens a closed one (offering a read-only open of a container in use
    // where the product allows it).
    [[nodiscard]] virtual int OpenOrClose(CUI* ui, TArray<TStrW>* devices, TArray<TStrW>* files,
                                          TArray<TStrW>* ids) = 0;
    [[nodiscard]] virtual int IsOpen() = 0;
    [[nodiscard]] virtual int IsOpenWithLabel() = 0;
    [[nodiscard]] virtual int IsClosed() = 0;
    // 1 when the engine has this safe's container on its "Device".
    [[nodiscard]] virtual int QueryMounted() = 0;
    virtual void Refresh() = 0;
    [[nodiscard]] virtual int OpenWithOwnerLists(CUI* ui, CPassword* password, int quiet, int readOnly) = 0;
    // The password page asks when password's text is empty, and fills it in.
    [[nodiscard]] virtual int Open(CUI* ui, CPassword* password, TArray<TStrW>* devices, TArray<TStrW>* files,
                                   TArray<TStrW>* ids, int quiet, int readOnly) = 0;
    [[nodiscard]] virtual int Close(CUI* ui, int quiet) = 0;
    [[nodiscard]] virtual int ChangePassword(CUI* ui) = 0;
    [[nodiscard]] virtual int MoveContainer(CUI* ui) = 0;
    [[nodiscard]] virtual int Resize(CUI* ui) = 0;
    virtual IMultidriveSafe* GetOwner() = 0;
    // Type and identifier of the container's password (never its text).
    virtual CPassword GetPasswordInfo() = 0;
    virtual TStrW GetSafeID() = 0;

    CSecureDriveConfig& GetConfig() { return m_config; }

protected:
    CSecureDriveConfig m_config;
};

// The folder of a path with its final '/': the path itself when it is a valid folder path, else
// the text up to its last '/'; empty without any '/'.
TStrW GetContainerFolder(const TStrW& path);
// Whether two paths name one existing file (volume and file index), so that another letter case
// or a short name is no other file; while the target does not exist, their canonical long forms
// compared without regard to case.
bool IsSameFile(const TStrW& first, const TStrW& second);

// 0 for a name that is not empty and holds none of \ / : * ? " < > |; else RESULT_ITEM_INVALIDID.
[[nodiscard]] int ValidateSafeID(const TStrW& name);

class CSecureDrive : public CEventSenderImpl<ISecureDrive, ISecureDriveEventHandler> {
public:
    // maxSizeMiB 0 takes the engine's largest volume.
    CSecureDrive(IMultidriveSafe* owner, CProduct* product, ILiveEncryptionEngine* engine, CSafeResources* resources,
                 TStrW safeID, uint32_t maxSizeMiB);
    ~CSecureDrive() override;
    CSecureDrive(const CSecureDrive&) = delete;
    CSecureDrive& operator=(const CSecureDrive&) = delete;

    ILiveEncryptionEngine* GetEngine() override { return m_engine; }
    TStrW GetEnumKeyPath() override;
    [[nodiscard]] int SetID(TStrW name) override;
    TStrW GetID() override { return m_config.GetID(); }
    [[nodiscard]] int Create(CUI* ui, TArray<TStrW>* devices, TArray<TStrW>* files, int askID, TArray<TStrW>* ids, TStrW* outID,
               CPassword* password) override;
    [[nodiscard]] int DeleteConfiguration() override;
    [[nodiscard]] int OpenOrClose(CUI* ui, TArray<TStrW>* devices, TArray<TStrW>* files, TArray<TStrW>* ids) override;
    [[nodiscard]] int IsOpen() override { return m_open; }
    [[nodiscard]] int IsOpenWithLabel() override { return m_open && !m_label.IsEmpty() ? 1 : 0; }
    [[nodiscard]] int IsClosed() override { return m_open ? 0 : 1; }
    [[nodiscard]] int QueryMounted() override;
    void Refresh() override;
    [[nodiscard]] int OpenWithOwnerLists(CUI* ui, CPassword* password, int quiet, int readOnly) override;
    [[nodiscard]] int Open(CUI* ui, CPassword* password, TArray<TStrW>* devices, TArray<TStrW>* files, TArray<TStrW>* ids,
             int quiet, int readOnly) override;
    [[nodiscard]] int Close(CUI* ui, int quiet) override;
    [[nodiscard]] int ChangePassword(CUI* ui) override;
    [[nodiscard]] int MoveContainer(CUI* ui) override;
    [[nodiscard]] int Resize(CUI* ui) override;
    IMultidriveSafe* GetOwner() override { return m_owner; }
    CPassword GetPasswordInfo() override;
    TStrW GetSafeID() override { return m_safeID; }
    // ILiveEncryptionEngine::CheckPassword against the container of "File".
    [[nodiscard]] int Validate(const CPassword& candidate) override;

    // Moves the letter to the highest free one when the preferred letter ("Device", else X:) is
    // taken, stores it in "Device", and tells the user when inform is set. Always 0.
    [[nodiscard]] int ChooseDriveLetter(CUI* ui, TStrW* letter, int inform);
    [[nodiscard]] int MountOnThread(TStrW* letter, TStrW* path, CPassword* password, int readOnly);
    [[nodiscard]] int UnmountOnThread(int ignored, TStrW* letter);

    // "File", or the default container in the product's data folder when that is empty.
    TStrW GetContainerPath();
    [[nodiscard]] int IsAvailable();
    TStrW GetDriveLetter() const { return m_driveLetter; }
    uint32_t GetMaxSizeMiB() const { return m_maxSizeMiB; }
    // The letter an open tries first: "Device" when it is a drive name, else X:, else the
    // highest letter below it that neither exists nor belongs to another safe; never A:.
    TStrW PickDriveLetter(const TArray<TStrW>* devices);
    [[nodiscard]] int RunInUseCheck();
    // Asks the Explorer windows that show the drive to close (Windows NT); the number asked.
    [[nodiscard]] int CloseExplorerWindows();
    // Shows an open safe in Explorer: 0 (also after telling the user the safe is not set up),
    // 402 when it is closed, 1 when its root cannot be reached.
    [[nodiscard]] int Display(CUI* ui);
    // The password page for this safe; title empty for the usual one. 0 and the password, or 40.
    [[nodiscard]] int AskPassword(CUI* ui, TStrW title, CPassword* password, int removeFromKeyDevice);
    // The new-password page, offering no key device on the container's drive: 0 and out filled,
    // 40 cancelled.
    [[nodiscard]] int AskNewPassword(CUI* ui, CPassword* out);
    // Stores the container path ('/' form) as "File".
    void SetContainerFile(TStrW path);
    // The short setup wizard of the administrator's safe, then "File", "ID", "FirstOpen" and the
    // safe's "Device" and "ExecuteOnOpen": 0 when the safe needs no creation or was created;
    // RESULT_FILE_EXISTS (nothing made) when a safe of that name exists; RESULT_ITEM_INVALIDID
    // or RESULT_PARAMETER_TOOLONG for a name no safe may have, after the message; else the
    // wizard's result. password is read on entry and replaced on success.
    [[nodiscard]] int CreatePredefined(CUI* ui, const CPredefinedSafe* settings, CPassword* password);
    // The product's per-user data folder + "<SAFEID/>.kbn".
    TStrW GetDefaultContainerTemplate();
    // Asks twice and for the password, then deletes the container plainly (it is encrypted) and
    // the safe's key: 0, 40 refused or cancelled, the engine's or the deletion's code. A safe
    // whose container is gone already is asked about once and loses only its key.
    [[nodiscard]] int Delete(CUI* ui);

protected:
    // Whether a worker thread may be started; a test answers no to see the drive's answer when
    // none can be.
    virtual bool CanStartWorker() { return true; }

private:
    // The setup wizard for this drive, then "File", "ID" and "FirstOpen"; *password replaced on
    // success. RESULT_NOT_INSTALLED when no wizard is installed.
    [[nodiscard]] int RunSetup(CUI* ui, TArray<TStrW>* files, TArray<TStrW>* names, int askID, const CPredefinedSafe* predefined,
                 CPassword* password);
    void ReportOpenFailure(CUI* ui, int result);
    void StartProgram(CUI* ui, const TStrW& command);
    void PumpFor(DWORD milliseconds);

    CSafeResources* m_resources;
    uint32_t m_maxSizeMiB;
    CProduct* m_product;
    ILiveEncryptionEngine* m_engine;
    IMultidriveSafe* m_owner;
    CPassword m_passwordInfo;
    TStrW m_driveLetter;
    TStrW m_label;
    int m_busy = 0;
    int m_open = 0;
    TStrW m_safeID;
};

} // namespace Safe
} // namespace Velmorak
