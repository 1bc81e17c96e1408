// CSafeRemote: the tray's side of the safes' remote methods. Every out value starts at 0, so 0
// is also the answer when no feature process serves the methods.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CRPC;

namespace Safe {

class CSafeRemote {
public:
    explicit CSafeRemote(CRPC* station) : m_station(station) {}

    unsigned long GetDriveState();
    [[nodiscard]] int CanCreateNewDrive();
    [[nodiscard]] int CanCloseAllDrives();
    unsigned long GetDriveCount();
    // The name as the feature process shortened it; empty when none answered.
    TStrW GetDriveName(unsigned long index);
    unsigned long GetSpecificDriveState(unsigned long index);
    void OpenCloseDrive(unsigned long index);
    void CreateNewDrive();
    void CloseAllDrives();

private:
    CRPC* m_station;
};

} // namespace Safe
} // namespace Velmorak
