// CSecureDriveConfig: the registry key of one safe, read and written under HKEY_CURRENT_USER
// directly (the policy and machine locations never hold a safe's values).
#pragma once
#include "core/registry/Config.h"

namespace Velmorak {
namespace Safe {

// Value names of a safe's key.
extern const wchar_t kSafeValueID[];              // "ID"
extern const wchar_t kSafeValueDevice[];          // "Device"
extern const wchar_t kSafeValueFile[];            // "File"
extern const wchar_t kSafeValueDisplayOnOpen[];   // "DisplayOnOpen"
extern const wchar_t kSafeValueExecuteOnOpen[];   // "ExecuteOnOpen"
extern const wchar_t kSafeValueFirstOpen[];       // "FirstOpen"

// A missing string reads as empty, a missing number as 0.
class CSecureDriveConfig : public CConfig {
public:
    CSecureDriveConfig() = default;

    TStrW GetID() { return ReadValue(kSafeValueID); }
    void SetID(const wchar_t* name) { WriteValue(kSafeValueID, name); }
    TStrW GetDevice() { return ReadValue(kSafeValueDevice); }
    void SetDevice(const wchar_t* letter) { WriteValue(kSafeValueDevice, letter); }
    // The container path in '/' form; empty for the default path.
    TStrW GetFile() { return ReadValue(kSafeValueFile); }
    void SetFile(const wchar_t* path) { WriteValue(kSafeValueFile, path); }
    int GetDisplayOnOpen() { return ReadNumber(kSafeValueDisplayOnOpen); }
    // Stores 1 for any nonzero value.
    void SetDisplayOnOpen(int display) { WriteNumber(kSafeValueDisplayOnOpen, display ? 1 : 0); }
    TStrW GetExecuteOnOpen() { return ReadValue(kSafeValueExecuteOnOpen); }
    int GetFirstOpen() { return ReadNumber(kSafeValueFirstOpen); }
    void SetFirstOpen(int first) { WriteNumber(kSafeValueFirstOpen, first); }

private:
    TStrW ReadValue(const wchar_t* name) { return ReadString(HKEY_CURRENT_USER, L"", name); }
    void WriteValue(const wchar_t* name, const wchar_t* text) { WriteString(HKEY_CURRENT_USER, L"", name, text); }
    int ReadNumber(const wchar_t* name) { return static_cast<int>(ReadDWORD(HKEY_CURRENT_USER, L"", name)); }
    void WriteNumber(const wchar_t* name, int value) { WriteDWORD(HKEY_CURRENT_USER, L"", name, DWORD(value)); }
};

} // namespace Safe
} // namespace Velmorak
