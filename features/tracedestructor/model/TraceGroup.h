// CTraceGroup, CTraceApplicationGroup and CAllTraceApplicationGroups: the groups that create,
// own and show the traces, with their open state kept in the registry.
//
// A concrete group derives from CTraceApplicationGroup and supplies GetName (its name literal)
// and CreateTraces, which calls AddTrace once per trace class in list order.
#pragma once
#include "core/registry/Config.h"
#include "features/tracedestructor/interfaces/TraceGroup.h"

namespace Velmorak {

class CTrace;
class ITraceDestructor;

class CTraceGroup : public CCheckableImpl<TPropertyContainerImpl<ITraceGroup>> {
public:
    CTraceGroup() = default;
    // The group owns its traces.
    ~CTraceGroup() override;
    CTraceGroup(const CTraceGroup&) = delete;
    CTraceGroup& operator=(const CTraceGroup&) = delete;

    using CCheckableImpl<TPropertyContainerImpl<ITraceGroup>>::AddHandler;
    using CCheckableImpl<TPropertyContainerImpl<ITraceGroup>>::RemoveHandler;
    using TPropertyContainerImpl<ITraceGroup>::AddHandler;
    using TPropertyContainerImpl<ITraceGroup>::RemoveHandler;

    TArray<ITrace*, ITrace*>* GetTraces() override { return &m_traces; }
    void LoadExpanded() override {}
    void SaveExpanded() override {}

protected:
    TArray<ITrace*, ITrace*> m_traces;
};

class CTraceApplicationGroup : public CTraceGroup {
public:
    // Stores the owner, places the group's key below the owner's configuration path, creates
    // the traces and loads the open state.
    void Init(ITraceDestructor* owner);
    TStrW GetDisplayName() override;
    // Every call stores the state, also one that changes nothing.
    void SetExpanded(BOOL expanded) override;
    // The stored state; without one, open when a trace is installed.
    void LoadExpanded() override;
    void SaveExpanded() override;
    BOOL HasInstalledTraces();
    // The registry key of the group's state, '/' form, below HKEY_CURRENT_USER.
    TStrW GetStateKeyPath() const { return m_config.GetPath(); }

protected:
    virtual void CreateTraces() = 0;
    // Creates nothing itself: takes a new trace, sets its group, initialises it and appends it.
    void AddTrace(CTrace* trace);

    CConfig m_config;
    ITraceDestructor* m_owner = nullptr;
};

// The controller's list of groups in catalogue order.
class CAllTraceApplicationGroups {
public:
    ~CAllTraceApplicationGroups();
    void SetOwner(ITraceDestructor* owner) { m_owner = owner; }
    // Initialises the new group with the owner and appends it; the list owns it.
    void AddGroup(CTraceApplicationGroup* group);
    TArray<ITraceGroup*, ITraceGroup*>& GetGroups() { return m_groups; }

private:
    TArray<ITraceGroup*, ITraceGroup*> m_groups;
    ITraceDestructor* m_owner = nullptr;
};

} // namespace Velmorak
