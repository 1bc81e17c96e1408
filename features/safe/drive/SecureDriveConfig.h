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
extern const wchar_t kSafeValueColor[];           // "Color"
extern const wchar_t kSafeValueUseCustomColor[];  // "UseCustomColor"
extern const wchar_t kSafeKeyToken[];             // "Token", the subkey of the key-device options
extern const wchar_t kSafeValueOpenOnTokenPlugin[];   // "OpenOnTokenPlugin"
extern const wchar_t kSafeValueCloseOnTokenPlugout[]; // "CloseOnTokenPlugout"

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
    [[nodiscard]] int GetDisplayOnOpen() { return ReadNumber(kSafeValueDisplayOnOpen); }
    // Stores 1 for any nonzero value.
    void SetDisplayOnOpen(int display) { WriteNumber(kSafeValueDisplayOnOpen, display ? 1 : 0); }
    TStrW GetExecuteOnOpen() { return ReadValue(kSafeValueExecuteOnOpen); }
    void SetExecuteOnOpen(const wchar_t* command) { WriteValue(kSafeValueExecuteOnOpen, command); }
    [[nodiscard]] int GetFirstOpen() { return ReadNumber(kSafeValueFirstOpen); }
    void SetFirstOpen(int first) { WriteNumber(kSafeValueFirstOpen, first); }

    // The safe's own slot colour (0x00BBGGRR), and whether it is used instead of the default.
    bool HasColor() { return HasValueAtRoot(GetOwnRoot(), L"", kSafeValueColor); }
    COLORREF GetColor() { return COLORREF(ReadNumber(kSafeValueColor)); }
    void SetColor(COLORREF colour) { WriteNumber(kSafeValueColor, int(colour)); }
    [[nodiscard]] int GetUseCustomColor() { return ReadNumber(kSafeValueUseCustomColor); }
    void SetUseCustomColor(int use) { WriteNumber(kSafeValueUseCustomColor, use ? 1 : 0); }
    // The key-device options in the subkey "Token"; an absent value reads as on.
    [[nodiscard]] int GetOpenOnTokenPlugin() { return ReadTokenSwitch(kSafeValueOpenOnTokenPlugin); }
    void SetOpenOnTokenPlugin(int on) { WriteDWORD(HKEY_CURRENT_USER, kSafeKeyToken, kSafeValueOpenOnTokenPlugin, on ? 1 : 0); }
    [[nodiscard]] int GetCloseOnTokenPlugout() { return ReadTokenSwitch(kSafeValueCloseOnTokenPlugout); }
    void SetCloseOnTokenPlugout(int on) { WriteDWORD(HKEY_CURRENT_USER, kSafeKeyToken, kSafeValueCloseOnTokenPlugout, on ? 1 : 0); }

private:
    TStrW ReadValue(const wchar_t* name) { return ReadString(HKEY_CURRENT_USER, L"", name); }
    void WriteValue(const wchar_t* name, const wchar_t* text) { WriteString(HKEY_CURRENT_USER, L"", name, text); }
    [[nodiscard]] int ReadNumber(const wchar_t* name) { return static_cast<int>(ReadDWORD(HKEY_CURRENT_USER, L"", name)); }
    void WriteNumber(const wchar_t* name, int value) { WriteDWORD(HKEY_CURRENT_USER, L"", name, DWORD(value)); }
    [[nodiscard]] int ReadTokenSwitch(const wchar_t* name)
    {
        if (!HasValueAtRoot(GetOwnRoot(), kSafeKeyToken, name))
            return 1;
        return ReadDWORD(HKEY_CURRENT_USER, kSafeKeyToken, name) ? 1 : 0;
    }
};

} // namespace Safe
} // namespace Velmorak
