// Handlers with a parameter for a task page: one member function serves several controls (or a
// control several times), each registration telling it which by its parameter.
#pragma once
#include "core/containers/Array.h"
#include "product/task/Task.h"

namespace Velmorak {

// A page class T derives from TTaskParamHandlers<T, TTask<T>> (or another TTask refinement).
// The handlers of a control event run after the page's plain handlers for that event.
template <class T, class BASE>
class TTaskParamHandlers : public BASE {
public:
    using ParamHandler = void (T::*)(LPARAM param);

    // Registers the handler with the parameter for a control and a 16-bit code
    // (TASK_EVENT_ANY: every code). The very same pair registered again is not added twice; the
    // same handler with another parameter is.
    void AddHandlerWithParam(int id, WORD code, ParamHandler handler, LPARAM param)
    {
        CCall call{handler, param};
        for (CEntry& entry : m_entries) {
            if (entry.m_id == id && entry.m_code == code) {
                for (const CCall& held : entry.m_calls) {
                    if (held.m_handler == handler && held.m_param == param)
                        return;
                }
                entry.m_calls.Add(call);
                return;
            }
        }
        CEntry entry;
        entry.m_id = id;
        entry.m_code = code;
        entry.m_calls.Add(call);
        m_entries.Add(entry);
    }

    void DispatchControlEvent(int id, WORD code) override
    {
        BASE::DispatchControlEvent(id, code);
        // from a copy: a handler may register others
        TArray<CCall> calls;
        for (const CEntry& entry : m_entries) {
            if (entry.m_id == id && (entry.m_code == code || entry.m_code == TASK_EVENT_ANY)) {
                for (const CCall& call : entry.m_calls)
                    calls.Add(call);
            }
        }
        T* self = static_cast<T*>(this);
        for (const CCall& call : calls)
            (self->*call.m_handler)(call.m_param);
    }

    // The controls the handlers were made for are about to go.
    [[nodiscard]] int OnDeactivate() override
    {
        m_entries.RemoveAll();
        return BASE::OnDeactivate();
    }

private:
    struct CCall {
        ParamHandler m_handler;
        LPARAM m_param;
    };
    struct CEntry {
        int m_id = 0;
        WORD m_code = 0;
        TArray<CCall> m_calls;
    };
    TArray<CEntry> m_entries;
};

} // namespace Velmorak
