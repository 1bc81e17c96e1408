// Stored presets: their names, the name check and storing the current ticks.
#include "features/tracedestructor/presets/TracePresets.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include <cwchar>

namespace Velmorak {

namespace {

// A registry key name holds at most this many characters.
const int kMaxKeyName = 255;

} // namespace

int CheckTracePresetName(const wchar_t* name)
{
    if (!name || !*name)
        return RESULT_PARAMETER_MISSING;
    if (wcslen(name) > size_t(kMaxKeyName))
        return RESULT_PARAMETER_TOOLONG;
    if (wcspbrk(name, L"*/%&\\$\""))
        return RESULT_PARAMETER_INVALID;
    if (LoadStringTableText(L"IDS_TRACE_PRESET_COMPLETE").Compare(name) == 0 ||
        LoadStringTableText(L"IDS_TRACE_PRESET_NONE").Compare(name) == 0)
        return RESULT_PARAMETER_INVALID;
    return RESULT_SUCCESS;
}

CTracePresets::CTracePresets(const CConfig& configuration) : m_path(configuration.GetPath())
{
    if (!m_path.IsEmpty() && m_path.Right(1).Compare(L"/") != 0 && m_path.Right(1).Compare(L"\\") != 0)
        m_path += L"/";
    m_path += L"TraceDestructor/Presets";
}

TStrW CTracePresets::GetKeyPath(const wchar_t* name) const
{
    return m_path + L"/" + name;
}

void CTracePresets::GetNames(TArray<TStrW>& names) const
{
    HKEY opened = nullptr;
    if (RegistryOpenKey(m_path, HKEY_CURRENT_USER, &opened, KEY_READ) != RESULT_SUCCESS)
        return;
    CRegistryKey key;
    key.Attach(opened);
    wchar_t name[kMaxKeyName + 1];
    for (DWORD index = 0;; ++index) {
        DWORD length = kMaxKeyName + 1;
        if (RegEnumKeyExW(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.Add(TStrW(name));
    }
}

int CTracePresets::AskAndStore(CUI& ui, const TArray<ITrace*, ITrace*>& traces, TStrW& name)
{
    TArray<TStrW> stored;
    GetNames(stored);
    for (;;) {
        if (ui.GetTextFromUser(LoadStringTableText(L"IDS_TRACE_PRESET_ADD_ENTER_NAME"), name, 0, nullptr) !=
            RESULT_SUCCESS)
            return RESULT_USER_CANCELED;
        if (CheckTracePresetName(name) != RESULT_SUCCESS) {
            ui.ErrorDlg(LoadStringTableText(L"IDS_TRACE_PRESET_ADD_ENTER_NAME_INVALID"), 0);
            continue;
        }
        // a preset is a registry key, whose names ignore case: "abc" is the stored "ABC"
        bool duplicate = false;
        for (const TStrW& existing : stored)
            duplicate = duplicate || lstrcmpiW(existing, name) == 0;
        if (duplicate &&
            ui.AskYesNo(LoadStringTableText(L"IDS_TRACE_PRESET_ADD_ENTER_NAME_DUPLICATE"), 0, nullptr, 0) != TRUE)
            continue;
        break;
    }
    const TStrW path = GetKeyPath(name);
    if (RegistryCreateKey(HKEY_CURRENT_USER, path, nullptr) != RESULT_SUCCESS)
        return RESULT_ERROR;
    int result = RESULT_SUCCESS;
    for (ITrace* trace : traces) {
        if (!trace->IsInstalledCached())
            continue;
        if (RegistryWriteDWORD(HKEY_CURRENT_USER, path, trace->GetId(), trace->IsChecked() ? 1 : 0) != RESULT_SUCCESS)
            result = RESULT_ERROR;
    }
    return result;
}

} // namespace Velmorak
