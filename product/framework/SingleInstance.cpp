// The single-instance objects of the agent and the feature processes.
#include "product/framework/SingleInstance.h"
#include "core/base/Result.h"

namespace Velmorak {

namespace {

SingleInstanceClaimHook g_claimHook = nullptr;

} // namespace

void SetSingleInstanceClaimHook(SingleInstanceClaimHook hook)
{
    g_claimHook = hook;
}

CSingleInstance::CSingleInstance(const wchar_t* name) : m_name(name ? name : L"")
{
    // without the mapping the process goes on as if nobody held the role
    (void)m_mapping.Create(name, 4);
}

bool CSingleInstance::TryClaim()
{
    auto* value = static_cast<volatile LONG*>(m_mapping.Data());
    if (!value)
        return true;
    if (*value != 0)
        return false;
    // Reading the value and then setting it let two processes started together both see 0;
    // the exchange decides between them.
    if (g_claimHook)
        g_claimHook(m_name);
    if (InterlockedCompareExchange(value, 1, 0) != 0)
        return false;
    m_claimed = 1;
    return true;
}

void CSingleInstance::Claim()
{
    if (auto* value = static_cast<volatile LONG*>(m_mapping.Data())) {
        InterlockedExchange(value, 1);
        m_claimed = 1;
    }
}

void CSingleInstance::Release()
{
    auto* value = static_cast<volatile LONG*>(m_mapping.Data());
    if (!value || !m_claimed)
        return;
    m_claimed = 0;
    (void)InterlockedCompareExchange(value, 0, 1);   // only our own 1 is taken back
}

void CSingleInstance::Close()
{
    m_claimed = 0;
    (void)m_mapping.Close();   // a handle that fails to close is gone all the same
}

TStrW MakeAgentSingletonName(const wchar_t* productId)
{
    return TStrW(L"Velmorak_") + (productId ? productId : L"") + L"_Agent_MainSingleton";
}

TStrW MakeFeatureSingletonName(const wchar_t* productId, const wchar_t* featureId)
{
    return TStrW(L"Velmorak_") + (productId ? productId : L"") + L"_" + (featureId ? featureId : L"") +
           L"_MainSingleton";
}

} // namespace Velmorak
