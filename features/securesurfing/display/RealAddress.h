// The user's real address for the main dialog: the value the agent stored, and when it has none
// yet, a question to the agent on a worker, so that the UI thread never waits for the agent.
#pragma once
#include "core/text/Str.h"
#include <functional>
#include <memory>

namespace Velmorak {
namespace SecureSurfing {

class CRealAddress {
public:
    // stored reads the agent's stored value; query asks the agent (it waits) and runs on a
    // worker thread, so it must use nothing the UI thread uses.
    CRealAddress(std::function<TStrW()> stored, std::function<TStrW()> query);
    // For the agent below the registry root: the stored "RealIP", and the agent's "getrealip".
    explicit CRealAddress(const wchar_t* agentRoot);
    ~CRealAddress();
    CRealAddress(const CRealAddress&) = delete;
    CRealAddress& operator=(const CRealAddress&) = delete;

    // The stored value without blanks around it; while it is empty, the answer of the last
    // finished question when there is one. Starts a question when the value is empty and none
    // is running; never waits.
    TStrW Get();
    bool IsQueryRunning() const;

private:
    class CQuery;
    std::function<TStrW()> m_stored;
    std::function<TStrW()> m_query;
    std::unique_ptr<CQuery> m_running;
    TStrW m_answer;
};

} // namespace SecureSurfing
} // namespace Velmorak
