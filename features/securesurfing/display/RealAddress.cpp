// The real-address question on its worker thread.
#include "features/securesurfing/display/RealAddress.h"
#include "core/threads/Thread.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"

namespace Velmorak {
namespace SecureSurfing {

class CRealAddress::CQuery : public CThread<CQuery> {
public:
    explicit CQuery(const std::function<TStrW()>& query) : m_query(query) {}
    void ThreadMain() { m_answer = m_query(); }

    std::function<TStrW()> m_query;
    TStrW m_answer;
};

namespace {

TStrW Trimmed(const TStrW& text)
{
    return text.TrimLeftCopy(L"\n \t").TrimRightCopy(L"\n \t");
}

} // namespace

CRealAddress::CRealAddress(std::function<TStrW()> stored, std::function<TStrW()> query)
    : m_stored(std::move(stored)), m_query(std::move(query))
{
}

CRealAddress::CRealAddress(const wchar_t* agentRoot)
{
    const TStrW root(agentRoot ? agentRoot : L"");
    m_stored = [root] {
        CSecureSurfingEngineConfig config;
        config.SetPath(root);
        return config.ReadString(HKEY_CURRENT_USER, L"SecureSurfing/Proxy", L"RealIP");
    };
    // a client of its own: the dialog's client goes on serving the UI thread meanwhile
    m_query = [root] {
        SecureSurfingEngine::CSecureSurfingEngine engine(L"");
        engine.SetRegistryPath(root);
        return engine.QueryRealIP();
    };
}

CRealAddress::~CRealAddress()
{
    // A question still waiting for a hanging agent keeps its object: the thread ends by itself at
    // the client's wait limit and must not find its object gone.
    if (m_running && m_running->Stop(3000, 0) == 0)
        (void)m_running.release();  // left to the thread on purpose, see above
}

bool CRealAddress::IsQueryRunning() const
{
    return m_running && m_running->IsRunning();
}

TStrW CRealAddress::Get()
{
    if (m_running && !m_running->IsRunning()) {
        (void)m_running->Stop(0, 0);   // the body has returned
        m_answer = Trimmed(m_running->m_answer);
        m_running.reset();
    }
    const TStrW stored = Trimmed(m_stored());
    if (!stored.IsEmpty())
        return stored;
    if (!m_running) {
        std::unique_ptr<CQuery> query(new CQuery(m_query));
        if (query->Start())
            m_running = std::move(query);
    }
    return m_answer;
}

} // namespace SecureSurfing
} // namespace Velmorak
