// CTokenEventSender: a source of key devices that tells its listeners of insertions and removals.
#pragma once
#include "ui/devicechange/TokenEvents.h"

namespace Velmorak {

class CTokenEventSender : public CEventSenderImpl<ITokenEventSender, ITokenEventHandler> {
public:
    void FireTokenInserted() { FireEvent(&ITokenEventHandler::OnTokenInserted); }
    void FireTokenRemoved() { FireEvent(&ITokenEventHandler::OnTokenRemoved); }
};

} // namespace Velmorak
