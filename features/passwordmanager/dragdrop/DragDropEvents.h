// The events of the drag images: a listener hears of every drag that ended, whether the text
// was dropped or the drag was cancelled.
#pragma once
#include "core/containers/Event.h"

namespace Velmorak {

class IDragDropEventHandler;

class IDragDropEventSender : public TIEventSender<IDragDropEventHandler> {};

class IDragDropEventHandler : public TIEventHandler<IDragDropEventSender> {
public:
    // After a drag from the sender ended (dropped, refused or cancelled).
    virtual void OnDragDropDone(IDragDropEventSender* sender) = 0;
};

// A listener that does nothing; windows override the notification.
class CDragDropEventHandler : public CEventHandlerImpl<IDragDropEventHandler, IDragDropEventSender> {
public:
    void OnDragDropDone(IDragDropEventSender*) override {}
};

} // namespace Velmorak
