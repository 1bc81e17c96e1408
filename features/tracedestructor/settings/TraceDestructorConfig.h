// CTraceDestructorConfig: the trace destructor's five user settings, REG_DWORD values 0 or 1
// under "TraceDestructor" below the feature's configuration path.
#pragma once
#include "core/registry/Config.h"

namespace Velmorak {

class CTraceDestructorConfig : public CConfig {
public:
    CTraceDestructorConfig() = default;
    explicit CTraceDestructorConfig(const wchar_t* basePath) : CConfig(basePath) {}
    // The other configuration's base path and its locations (policies, machine settings) in
    // their search order.
    void TakeLocations(const CConfig& other);

    // Read from the user's own location only; a missing value reads 0.
    BOOL GetHideUnsupportedTraces();
    BOOL GetHidePornDetection();
    BOOL GetAutoDestroyOnBrowserExit();
    BOOL GetAutoDestroyOnBrowserExitIfPornDetected();
    // 1 when no location holds the value; otherwise the value of the first location that
    // holds it (policies and machine settings before the user's own).
    BOOL GetShowProgressWindowOnAutomaticDestruction();

    // Written to the user's location as 1 for any true value.
    void SetHideUnsupportedTraces(BOOL value);
    void SetHidePornDetection(BOOL value);
    void SetAutoDestroyOnBrowserExit(BOOL value);
    void SetAutoDestroyOnBrowserExitIfPornDetected(BOOL value);
    void SetShowProgressWindowOnAutomaticDestruction(BOOL value);
};

} // namespace Velmorak
