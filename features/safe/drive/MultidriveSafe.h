// IMultidriveSafe: the collection of the user's safes, owner of every secure drive; lookups by
// name, lists of names, choosing a safe, opening, closing and showing one, deleting one, the
// status line and the safe an administrator predefined.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "crypto/keys/Password.h"

namespace Velmorak {

class CUI;
class CConfig;

namespace Safe {

class ISecureDrive;
class PredefinedSafeSettings;
struct CSafeResources;

// Names are the safes' "ID" values, never their key names. ui is the caller's service.
class IMultidriveSafe {
public:
    virtual ~IMultidriveSafe() {}
    // 91 for a name ValidateSafeID refuses, 92 (RESULT_ITEM_EXISTS) for one that equals a safe's
    // name without regard to case; else 0.
    [[nodiscard]] virtual int ValidateNewID(TStrW name) = 0;
    // The first safe of exactly that name, or null.
    virtual ISecureDrive* FindDrive(TStrW name) = 0;
    // How many safes (open ones, closed ones); names, when given, is refilled with theirs.
    [[nodiscard]] virtual int CountDrives(TArray<TStrW>* names) = 0;
    [[nodiscard]] virtual int CountOpenDrives(TArray<TStrW>* names) = 0;
    [[nodiscard]] virtual int CountClosedDrives(TArray<TStrW>* names) = 0;
    // The page only when there is a real choice; a message and null when there is none.
    virtual ISecureDrive* ChooseDrive(CUI* ui, TStrW* headline) = 0;
    virtual ISecureDrive* ChooseOpenDrive(CUI* ui, TStrW* headline) = 0;
    virtual ISecureDrive* ChooseClosedDrive(CUI* ui, TStrW* headline) = 0;
    [[nodiscard]] virtual int CanCreateNewDrive() = 0;
    [[nodiscard]] virtual int CreateNewDrive(CUI* ui, PredefinedSafeSettings* settings) = 0;
    [[nodiscard]] virtual int DeleteDrive(CUI* ui, TStrW* name) = 0;
    [[nodiscard]] virtual int OpenCloseDriveByIndex(CUI* ui, int position) = 0;
    [[nodiscard]] virtual int OpenCloseDrive(CUI* ui, TStrW name) = 0;
    [[nodiscard]] virtual int OpenDrive(CUI* ui, TStrW name, CPassword password) = 0;
    [[nodiscard]] virtual int CloseDrive(CUI* ui, const wchar_t* name, int quiet) = 0;
    [[nodiscard]] virtual int CloseAll(CUI* ui, int quiet) = 0;
    [[nodiscard]] virtual int DisplayDriveByIndex(CUI* ui, int position) = 0;
    [[nodiscard]] virtual int DisplayDrive(CUI* ui, TStrW name) = 0;
    virtual ISecureDrive* FindDriveByName(TStrW* name) = 0;
    virtual TStrW GetStatusText() = 0;
    virtual TStrW BuildStatusText() = 0;
    // "Safe_dwMaxDrives" as stored, not the limit taken from it.
    virtual uint32_t GetMaxDrivesSetting() = 0;
    virtual CSafeResources* GetResources() = 0;
    [[nodiscard]] virtual int GetDrives(TArray<ISecureDrive*>* out) = 0;
    [[nodiscard]] virtual int GetDrivesByID(TArray<TStrW>* names, TArray<ISecureDrive*>* out) = 0;
    // The "Device" and "File" values of every safe key and the names of all safes; 0.
    [[nodiscard]] virtual int GetReservedLists(TArray<TStrW>* devices, TArray<TStrW>* files, TArray<TStrW>* ids) = 0;
    virtual CConfig* GetConfig() = 0;
    [[nodiscard]] virtual int CreatePredefinedSafe(CUI* ui, PredefinedSafeSettings* settings) = 0;
};

} // namespace Safe
} // namespace Velmorak
