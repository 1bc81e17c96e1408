// The trace groups.
#include "features/tracedestructor/model/TraceGroup.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "features/tracedestructor/interfaces/TraceDestructor.h"
#include "features/tracedestructor/model/Trace.h"

namespace Velmorak {

namespace {
const wchar_t kExpanded[] = L"Expanded";
}

CTraceGroup::~CTraceGroup()
{
    for (ITrace* trace : m_traces)
        delete trace;
    m_traces.RemoveAll();
}

void CTraceApplicationGroup::Init(ITraceDestructor* owner)
{
    m_owner = owner;
    const TStrW base = MakeSlashPath(owner->GetConfig().GetPath());
    m_config.SetPath(MakeSlashPath(CombinePath(base, TStrW(L"TraceDestructor/Groups/") + GetName(), 0)));
    CreateTraces();
    LoadExpanded();
}

TStrW CTraceApplicationGroup::GetDisplayName()
{
    return LoadStringTableText(TStrW(L"IDS_GROUP_NAME_") + GetName().MakeUpper());
}

void CTraceApplicationGroup::SetExpanded(BOOL expanded)
{
    CTraceGroup::SetExpanded(expanded);
    SaveExpanded();
}

void CTraceApplicationGroup::LoadExpanded()
{
    if (RegistryValueExists(HKEY_CURRENT_USER, m_config.GetPath(), kExpanded))
        SetExpanded(m_config.ReadBool(HKEY_CURRENT_USER, L"", kExpanded) ? TRUE : FALSE);
    else
        SetExpanded(HasInstalledTraces());
}

void CTraceApplicationGroup::SaveExpanded()
{
    m_config.WriteDWORD(HKEY_CURRENT_USER, L"", kExpanded, IsExpanded() ? 1 : 0);
}

BOOL CTraceApplicationGroup::HasInstalledTraces()
{
    for (ITrace* trace : m_traces) {
        if (trace->IsInstalledCached())
            return TRUE;
    }
    return FALSE;
}

void CTraceApplicationGroup::AddTrace(CTrace* trace)
{
    trace->SetGroup(this);
    (void)trace->Init(m_owner); // always 0
    m_traces.Add(trace);
}

CAllTraceApplicationGroups::~CAllTraceApplicationGroups()
{
    for (ITraceGroup* group : m_groups)
        delete group;
    m_groups.RemoveAll();
}

void CAllTraceApplicationGroups::AddGroup(CTraceApplicationGroup* group)
{
    group->Init(m_owner);
    m_groups.Add(group);
}

} // namespace Velmorak
