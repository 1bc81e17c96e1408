// CControlHandlerImpl: control events of a form, dispatched to the member functions that the
// concrete class registered for a control id and an event code.
#pragma once
#include "core/containers/Array.h"
#include <commctrl.h>

namespace Velmorak {

// The code that matches every event code of a control.
constexpr int CONTROL_EVENT_ANY = -1;

// One registration target: a control id, an event code (or CONTROL_EVENT_ANY) and the handlers,
// each held at most once, in registration order.
template <class T>
struct CControlHandlerEntry {
    using Handler = void (T::*)();
    int m_id = 0;
    int m_code = 0;
    TArray<Handler> m_handlers;

    bool Holds(Handler handler) const
    {
        for (const Handler& h : m_handlers) {
            if (h == handler)
                return true;
        }
        return false;
    }
};

// The entries of one kind of event. Command codes are 16 bits wide, notification codes 32.
template <class T>
class CControlHandlerMap {
public:
    using Entry = CControlHandlerEntry<T>;
    using Handler = typename Entry::Handler;

    explicit CControlHandlerMap(bool wideCodes) : m_wide(wideCodes) {}

    // Adds the handler to the entry of exactly this id and code, creating the entry when there
    // is none. The lookup is exact: a handler for one code must not join an entry for every
    // code, which would make it fire for all of them.
    void Add(int id, Handler handler, int code)
    {
        code = Normalize(code);
        for (Entry& entry : m_entries) {
            if (entry.m_id == id && entry.m_code == code) {
                if (!entry.Holds(handler))
                    entry.m_handlers.Add(handler);
                return;
            }
        }
        Entry entry;
        entry.m_id = id;
        entry.m_code = code;
        entry.m_handlers.Add(handler);
        m_entries.Add(entry);
    }

    // The entry registered for exactly this id and code (CONTROL_EVENT_ANY: the control's entry
    // for every code); null when there is none.
    const Entry* Find(int id, int code) const
    {
        code = Normalize(code);
        for (const Entry& entry : m_entries) {
            if (entry.m_id == id && entry.m_code == code)
                return &entry;
        }
        return nullptr;
    }

    // The handlers an event (id, code) runs, in this order: those of the control's entry for
    // every code, then those of the entry for exactly this code. Every code's handlers run
    // for codes that have an entry of their own too; a handler in both entries runs once.
    TArray<Handler> HandlersFor(int id, int code) const
    {
        TArray<Handler> handlers;
        for (const Entry* entry : {Find(id, CONTROL_EVENT_ANY), Find(id, code)}) {
            if (!entry)
                continue;
            for (const Handler& handler : entry->m_handlers) {
                bool held = false;
                for (const Handler& h : handlers)
                    held = held || h == handler;
                if (!held)
                    handlers.Add(handler);
            }
        }
        return handlers;
    }

    [[nodiscard]] int GetCount() const { return m_entries.GetCount(); }
    void RemoveAll() { m_entries.RemoveAll(); }

private:
    [[nodiscard]] int Normalize(int code) const
    {
        if (code == CONTROL_EVENT_ANY || m_wide)
            return code;
        return code & 0xFFFF;
    }

    bool m_wide;
    TArray<Entry> m_entries;
};

// Sits between a form base (which reports events through OnControlEvent and OnControlEventEx)
// and the concrete class T, whose member functions handle the events. While a handler runs,
// the current control id, code and event record tell it what happened.
template <class T, class BASE>
class CControlHandlerImpl : public BASE {
public:
    using Handler = void (T::*)();

    template <class... ARGS>
    explicit CControlHandlerImpl(ARGS&&... args) : BASE(static_cast<ARGS&&>(args)...)
    {
    }

    // Command-type events: WM_COMMAND codes, scroll events (code 0), posted codes.
    void AddHandler(int id, Handler handler, int code = CONTROL_EVENT_ANY) { m_commands.Add(id, handler, code); }
    // Notification-type events: WM_NOTIFY codes, context menus (0x1000), menu commands (0x1001).
    void AddNotifyHandler(int id, Handler handler, int code = CONTROL_EVENT_ANY) { m_notifications.Add(id, handler, code); }

    [[nodiscard]] int GetCurrentControlId() const { return m_currentId; }
    WORD GetCurrentCommandCode() const { return m_currentCommand; }
    [[nodiscard]] int GetCurrentNotifyCode() const { return m_currentNotify; }
    // The notification header, or a zeroed record for menu commands and context menus.
    NMHDR* GetCurrentEventRecord() const { return m_currentRecord; }

    const CControlHandlerMap<T>& GetCommandHandlers() const { return m_commands; }
    const CControlHandlerMap<T>& GetNotifyHandlers() const { return m_notifications; }
    // Forgets every registration: the controls they were made for are gone.
    void RemoveAllHandlers()
    {
        m_commands.RemoveAll();
        m_notifications.RemoveAll();
    }

    void OnControlEvent(int id, WORD code) override
    {
        TArray<Handler> handlers = m_commands.HandlersFor(id, code);
        if (!handlers.GetCount())
            return;
        int savedId = m_currentId;
        WORD savedCode = m_currentCommand;
        m_currentId = id;
        m_currentCommand = code;
        Call(handlers);
        m_currentId = savedId;
        m_currentCommand = savedCode;
    }

    void OnControlEventEx(int id, int code, NMHDR* record) override
    {
        TArray<Handler> handlers = m_notifications.HandlersFor(id, code);
        if (!handlers.GetCount())
            return;
        int savedId = m_currentId;
        int savedCode = m_currentNotify;
        NMHDR* savedRecord = m_currentRecord;
        m_currentId = id;
        m_currentNotify = code;
        m_currentRecord = record;
        Call(handlers);
        m_currentId = savedId;
        m_currentNotify = savedCode;
        m_currentRecord = savedRecord;
    }

private:
    // The handlers are called from a copy of the lists: a handler may register further
    // handlers, which can move the entries.
    void Call(const TArray<Handler>& handlers)
    {
        T* self = static_cast<T*>(this);
        for (const Handler& handler : handlers)
            (self->*handler)();
    }

    int m_currentId = -1;
    WORD m_currentCommand = 0;
    CControlHandlerMap<T> m_commands{false};
    int m_currentNotify = 0;
    NMHDR* m_currentRecord = nullptr;
    CControlHandlerMap<T> m_notifications{true};
};

} // namespace Velmorak
