// ITraceDestructor: what traces, groups and the erase run ask of the controller that owns them.
#pragma once
#include "core/containers/Array.h"

namespace Velmorak {

class CConfig;
class CUI;
class ITrace;
class ITraceServant;

class ITraceDestructor {
public:
    // The feature's configuration; its path is the root of the traces' and groups' state keys
    // and of the settings.
    virtual CConfig& GetConfig() = 0;
    // An information message with an OK button, for a trace's details text.
    virtual void ShowInformation(const wchar_t* text) = 0;
    // The UI service for a trace's own details dialog, with the open main dialog as its parent;
    // null where there is none (the dialog then has no owner window).
    virtual CUI* GetUI() { return nullptr; }
    // The stored tick and open states of every group and trace.
    virtual void LoadTraces() = 0;
    // Appends every ticked and installed trace in catalogue order.
    virtual void GetTracesToErase(TArray<ITrace*, ITrace*>& traces) = 0;
    // Weighs the traces with a counting pass, then erases them through the executor:
    // RESULT_USER_CANCELED when the run was cancelled, 0 when every trace succeeded, else
    // RESULT_ERROR.
    [[nodiscard]] virtual int EraseTraces(ITraceServant* servant, const TArray<ITrace*, ITrace*>& traces) = 0;
    // The browser watch's check during an automatic run: raises the cancel flag when a watched
    // browser was started again.
    virtual void AutoDestroyOnBrowserExit() = 0;

protected:
    ~ITraceDestructor() {}
};

} // namespace Velmorak
