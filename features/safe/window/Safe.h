// ISafe: the safe feature's service, which owns the collection of the user's safes and runs the
// safe window over it.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CFeature;
class CUI;
class IConfigPanel;

namespace LiveEncryptionEngine {
class ILiveEncryptionEngine;
}

namespace Safe {

class IMultidriveSafe;
struct CSafeResources;

class ISafe {
public:
    virtual ~ISafe() {}
    // Only the first call acts: the collection is made over the engine and the pictures.
    [[nodiscard]] virtual int Initialize(CFeature* feature, LiveEncryptionEngine::ILiveEncryptionEngine* engine,
                                         CSafeResources* resources) = 0;
    virtual IMultidriveSafe* GetMultidriveSafe() = 0;
    // Runs the safe window modally; with startHidden it serves the tray without showing. 0.
    [[nodiscard]] virtual int ShowSafeWindow(CUI* ui, int startHidden) = 0;
    // The settings of one safe (the chooser for an empty id): 1 when no safe was found or
    // chosen.
    [[nodiscard]] virtual int MaintainSafe(CUI* ui, TStrW id) = 0;
    [[nodiscard]] virtual int IsConfigPanelShown() = 0;
    [[nodiscard]] virtual int GetConfigPanels(TArray<IConfigPanel*, IConfigPanel*>& panels) = 0;
};

} // namespace Safe
} // namespace Velmorak
