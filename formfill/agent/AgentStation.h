// CAgentStation: the form-fill agent's restricted station. Its calls go to one station only,
// the one that the program which started the agent owns, never to every station of the name:
// any program can open one, and the calls carry the log-ins typed into web pages.
#pragma once
#include "core/ipc/IPCStation.h"

namespace Velmorak {
namespace FormFill {

class CAgentStation : public CIPCStation {
public:
    // owner: the process id of the program whose station receives the calls.
    explicit CAgentStation(DWORD owner) : m_owner(owner) {}

    // Opens the station "PasswordManagerAutoFill-..." as a restricted one with the normal
    // time-out; its calls wait on the calling thread.
    [[nodiscard]] int Open();
    // The owner's station window, or null when it has none (any more).
    HWND FindOwnerStation();
    // Sends the call block to the owner's station; when there is none the answers stay as
    // they were, the station remembers that its peer is gone and RESULT_OBJECT_NOT_INIT is
    // returned.
    [[nodiscard]] int Transport(unsigned char* block, uint32_t size) override;
    // True once a call found no station of the owner.
    bool IsPeerGone() const { return m_peerGone; }

private:
    DWORD m_owner;
    bool m_peerGone = false;
};

} // namespace FormFill
} // namespace Velmorak
