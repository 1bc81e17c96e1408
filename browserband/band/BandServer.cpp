// The band class list, the class table and its class factories.
#include "browserband/band/BandServer.h"
#include "core/base/Result.h"
#include "core/com/ComPtr.h"
#include "core/com/ServerCounts.h"
#include "core/system/Guid.h"
#include "core/text/DebugTrace.h"
#include "product/feature/Feature.h"
#include "product/framework/XMLProduct.h"
#include <new>
#include <utility>

namespace Velmorak {

// The factory of one table entry. The table keeps one reference; every further one holds the
// library: the step from one reference to two locks it, the step back unlocks it.
class CBandServer::CFactory : public IClassFactory {
public:
    CFactory(CBandServer& server, int position) : m_server(server), m_position(position) {}
    virtual ~CFactory() {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override
    {
        LONG count = InterlockedIncrement(&m_count);
        if (count == 2)
            Com::LockServer();
        return ULONG(count);
    }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG count = InterlockedDecrement(&m_count);
        if (count == 1)
            Com::UnlockServer();
        if (count <= 0) {
            delete this;
            return 0;
        }
        return ULONG(count);
    }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer && !IsEqualIID(iid, IID_IUnknown))
            return CLASS_E_NOAGGREGATION;
        try {
            return m_server.m_creator ? m_server.m_creator(m_server, m_position, outer, iid, out) : E_UNEXPECTED;
        } catch (...) {
            // no exception crosses the browser's call
            return E_UNEXPECTED;
        }
    }
    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock)
            Com::LockServer();
        else
            Com::UnlockServer();
        return S_OK;
    }

private:
    CBandServer& m_server;
    int m_position;
    volatile LONG m_count = 0;
};

CFeature* FindFeatureByGuid(CXMLProduct& product, const GUID& guid)
{
    TArray<CFeature*, CFeature*> features;
    (void)product.GetFeatureList(features);  // always 0
    for (CFeature* feature : features)
        if (feature && IsEqualGUID(feature->GetGuid(0), guid))
            return feature;
    return nullptr;
}

CBandServer::CBandServer(ProductSource productSource, BandCreator creator)
    : m_productSource(productSource), m_creator(creator)
{
    InitializeCriticalSection(&m_section);
}

CBandServer::~CBandServer()
{
    Shutdown();
    DeleteCriticalSection(&m_section);
}

bool CBandServer::Build()
{
    EnterCriticalSection(&m_section);
    if (!m_built) {
        m_built = true;
        if (const Com::TComPtr<CXMLProduct> product{MakeProduct()}) {
            m_hasDescription = true;
            // a product that does not initialise offers no band
            if (product->Init(false) == RESULT_SUCCESS)
                (void)product->GetFeatureGuid(0, m_classes);  // always 0
        }
        for (int i = kMaxBandClasses; i < m_classes.GetCount(); ++i)
            DebugTrace(L"Browser band %d of %d (%s) is neither registered nor served: the library serves %d.",
                       {i + 1, m_classes.GetCount(), GuidToString(m_classes[i], true), int(kMaxBandClasses)});
    }
    bool described = m_hasDescription;
    LeaveCriticalSection(&m_section);
    return described;
}

bool CBandServer::HasDescription()
{
    return Build();
}

const TArray<GUID>& CBandServer::GetClassList()
{
    (void)Build();   // without a description the list stays empty
    return m_classes;
}

int CBandServer::GetServedCount()
{
    int count = GetClassList().GetCount();
    return count < kMaxBandClasses ? count : int(kMaxBandClasses);
}

GUID CBandServer::GetClassId(int position)
{
    const TArray<GUID>& classes = GetClassList();
    return position >= 0 && position < classes.GetCount() ? classes[position] : GUID_NULL;
}

HRESULT CBandServer::GetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    (void)Build();   // as in GetClassList: no class then matches
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (int i = 0; i < GetServedCount(); ++i) {
        if (!IsEqualCLSID(clsid, m_classes[i]))
            continue;
        EnterCriticalSection(&m_section);
        if (!m_factories[i]) {
            CFactory* factory = new (std::nothrow) CFactory(*this, i);
            if (factory)
                factory->AddRef();  // the table's reference
            m_factories[i] = factory;
        }
        IClassFactory* factory = m_factories[i];
        LeaveCriticalSection(&m_section);
        if (!factory)
            return E_OUTOFMEMORY;
        return factory->QueryInterface(iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

void CBandServer::Shutdown()
{
    // the table's references: the slot is emptied before the release can reach back into it
    for (IClassFactory*& factory : m_factories)
        Com::TComPtr<IClassFactory>(std::exchange(factory, nullptr)).Reset();
}

} // namespace Velmorak
