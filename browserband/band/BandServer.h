// CBandServer: what a browser-band library serves. Its band classes are the features of the
// library's product that offer a band, one class per feature, the class id being the feature's
// GUID for 0; the class table serves the first kMaxBandClasses of them, each through a class
// factory kept until the library shuts the table down.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>
#include <unknwn.h>

namespace Velmorak {

class CFeature;
class CXMLProduct;

class CBandServer {
public:
    enum : int { kMaxBandClasses = 20 };

    // The library's product with its band features registered (not initialised), one reference
    // for the caller; null when the library carries no product description.
    using ProductSource = CXMLProduct* (*)();
    // Makes a band of the class at the position of the band class list: aggregated with an outer
    // object, plain without; answers QueryInterface for the interface.
    using BandCreator = HRESULT (*)(CBandServer& server, int position, IUnknown* outer, REFIID iid, void** out);

    CBandServer(ProductSource productSource, BandCreator creator);
    ~CBandServer();
    CBandServer(const CBandServer&) = delete;
    CBandServer& operator=(const CBandServer&) = delete;

    // Builds the band class list and the class table unless they exist. False when the library
    // has no product description (nothing is served then).
    bool Build();
    bool HasDescription();
    // The band class list, every band the product offers in the product's order (also those
    // beyond the table's size).
    const TArray<GUID>& GetClassList();
    // The classes the table serves: the first kMaxBandClasses of the list.
    [[nodiscard]] int GetServedCount();
    // The class id of the position; GUID_NULL beyond the list.
    GUID GetClassId(int position);

    // DllGetClassObject: E_POINTER without an out pointer, CLASS_E_CLASSNOTAVAILABLE for a class
    // the table does not serve, else the entry's factory (made on first need) asked for iid.
    [[nodiscard]] HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);
    // Releases and forgets every entry's factory.
    void Shutdown();

    ProductSource GetProductSource() const { return m_productSource; }
    // A new product from the library's description with its band features; null without one.
    CXMLProduct* MakeProduct() const { return m_productSource ? m_productSource() : nullptr; }

private:
    class CFactory;

    ProductSource m_productSource;
    BandCreator m_creator;
    bool m_built = false;
    bool m_hasDescription = false;
    TArray<GUID> m_classes;
    IClassFactory* m_factories[kMaxBandClasses] = {};
    CRITICAL_SECTION m_section;
};

// The product's feature whose GUID for 0 is the class id; null when none is.
CFeature* FindFeatureByGuid(CXMLProduct& product, const GUID& guid);

} // namespace Velmorak
