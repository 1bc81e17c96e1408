// The trace destructor's settings in the registry.
#include "features/tracedestructor/settings/TraceDestructorConfig.h"

namespace Velmorak {

namespace {

const wchar_t kKey[] = L"TraceDestructor";
const wchar_t kShowProgress[] = L"ShowProgressWindowOnAutomaticDestruction";

} // namespace

void CTraceDestructorConfig::TakeLocations(const CConfig& other)
{
    SetPath(other.GetPath());
    for (const CConfigRoot& root : other.GetRoots())
        AddRoot(root.m_root, root.m_path, root.m_flags);
}

BOOL CTraceDestructorConfig::GetHideUnsupportedTraces()
{
    return ReadBool(HKEY_CURRENT_USER, kKey, L"HideUnsupportedTraces");
}

BOOL CTraceDestructorConfig::GetHidePornDetection()
{
    return ReadBool(HKEY_CURRENT_USER, kKey, L"HidePornDetection");
}

BOOL CTraceDestructorConfig::GetAutoDestroyOnBrowserExit()
{
    return ReadBool(HKEY_CURRENT_USER, kKey, L"AutoDestroyOnBrowserExit");
}

BOOL CTraceDestructorConfig::GetAutoDestroyOnBrowserExitIfPornDetected()
{
    return ReadBool(HKEY_CURRENT_USER, kKey, L"AutoDestroyOnBrowserExitIfPornDetected");
}

// An administrator who sets the value by policy or for the machine means it: reading only the
// user's location there would turn the progress window off for a value of 1 held elsewhere.
BOOL CTraceDestructorConfig::GetShowProgressWindowOnAutomaticDestruction()
{
    if (!HasValueInRoots(kKey, kShowProgress, CONFIG_REQUEST_ALL))
        return TRUE;
    return ReadDWORDFromRoots(kKey, kShowProgress, CONFIG_REQUEST_ALL) != 0;
}

void CTraceDestructorConfig::SetHideUnsupportedTraces(BOOL value)
{
    WriteDWORD(HKEY_CURRENT_USER, kKey, L"HideUnsupportedTraces", value ? 1 : 0);
}

void CTraceDestructorConfig::SetHidePornDetection(BOOL value)
{
    WriteDWORD(HKEY_CURRENT_USER, kKey, L"HidePornDetection", value ? 1 : 0);
}

void CTraceDestructorConfig::SetAutoDestroyOnBrowserExit(BOOL value)
{
    WriteDWORD(HKEY_CURRENT_USER, kKey, L"AutoDestroyOnBrowserExit", value ? 1 : 0);
}

void CTraceDestructorConfig::SetAutoDestroyOnBrowserExitIfPornDetected(BOOL value)
{
    WriteDWORD(HKEY_CURRENT_USER, kKey, L"AutoDestroyOnBrowserExitIfPornDetected", value ? 1 : 0);
}

void CTraceDestructorConfig::SetShowProgressWindowOnAutomaticDestruction(BOOL value)
{
    WriteDWORD(HKEY_CURRENT_USER, kKey, kShowProgress, value ? 1 : 0);
}

} // namespace Velmorak
