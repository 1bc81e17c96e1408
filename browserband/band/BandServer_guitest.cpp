// Tests of the band server with test features: the class table as the browser asks it, the
// band's answers for a toolbar band and an Explorer bar, a band made for another interface, the
// table's limit, and the registration of the classes with a recording host.
#include "browserband/band/BandRegistration.h"
#include "browserband/band/BandServer.h"
#include "browserband/band/TavrixInternetExplorerPlugin.h"
#include "core/com/ServerCounts.h"
#include "core/system/Guid.h"
#include "product/feature/FeatureImpl.h"
#include "product/framework/ProductGuid.h"
#include "product/testing/DebugTraceRecorder.h"
#include "product/testing/TestProduct.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <stdexcept>
#include <olectl.h>
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

using namespace Velmorak;

namespace {

// What every test feature answers, set by the test.
struct CFeatureAnswers {
    bool toolbar = false;
    std::wstring title = L"Test bar";
    std::vector<std::string> calls;
    MSG* message = nullptr;
    BOOL activate = FALSE;
    bool fail = false; // the feature's calls throw, as one that runs out of memory does
};
CFeatureAnswers s_answers;

void FailWhenAsked()
{
    if (s_answers.fail)
        throw std::runtime_error("feature failed");
}

template <int N>
class CTestBandFeature : public TFeature<CTestBandFeature<N>> {
public:
    TStrW GetID() override { return TStrW().Format(L"Band%i", N); }
    int GetFeatureNumber() override { return 40 + N; }
    TStrW GetName(int kind) override { return kind == PRODUCT_NAME_IEPTITLE ? TStrW(s_answers.title.c_str()) : GetID(); }
    int ShowMainUI() override { return 0; }
    int SupportsBrowserPlugin() override { return 1; }
    int IsBrowserToolbar() override { return s_answers.toolbar ? 1 : 0; }
    HWND CreateBandWindow(HWND parent, IWebBrowser2*) override
    {
        s_answers.calls.push_back("window");
        FailWhenAsked();
        return CreateWindowExW(0, L"STATIC", L"band", WS_CHILD, 0, 0, 50, 50, parent, nullptr, nullptr, nullptr);
    }
    HRESULT BandUIActivate(BOOL activate, MSG* message) override
    {
        s_answers.calls.push_back("activate");
        FailWhenAsked();
        s_answers.activate = activate;
        s_answers.message = message;
        return HRESULT(0x00040101);
    }
    HRESULT BandHasFocus() override { return s_answers.calls.push_back("focus"), FailWhenAsked(), S_FALSE; }
    HRESULT BandTranslateAccelerator(MSG* message) override
    {
        s_answers.calls.push_back("accelerator");
        FailWhenAsked();
        s_answers.message = message;
        return HRESULT(0x00040102);
    }
};

CTestProductFolder* s_folder = nullptr;

template <int... N>
void RegisterTestFeatures(CProduct& product, std::integer_sequence<int, N...>)
{
    (product.RegisterFeatureFactory(TStrW().Format(L"Band%i", N), &CTestBandFeature<N>::Create), ...);
}

// The product of the current test folder with its test features, as the library makes its own.
CXMLProduct* MakeTestProduct()
{
    if (!s_folder)
        return nullptr;
    CXMLProduct* product = CXMLProduct::GetCurrent();
    if (product) {
        product->AddRef();
    } else {
        product = new CXMLProduct(&s_folder->Archives());
        if (product->LoadDescription(L"PRODUCT_TEST") != RESULT_SUCCESS) {
            product->Release();
            return nullptr;
        }
    }
    RegisterTestFeatures(*product, std::make_integer_sequence<int, 21>());
    return product;
}

// A test folder whose product lists Band0 ... Band<count - 1> and has a channel.
class CBandProduct {
public:
    explicit CBandProduct(int count)
        : m_id(UniqueProductId("Band")), m_folder(ProductXml(m_id, Features(count)),
                                                  {DescriptionEntry("XMLCHANNEL", "CHANNEL_DEFAULT", "qyc",
                                                                    ChannelXml("D", ""))})
    {
        s_folder = &m_folder;
    }
    ~CBandProduct() { s_folder = nullptr; }
    GUID Guid(int n) const { return CreateGuidFromName(TStrW(Wide(m_id).c_str()), 0, 40 + n); }

private:
    static std::string Features(int count)
    {
        std::string list = "<FeatureIDs>";
        for (int i = 0; i < count; ++i)
            list += "<Feature value=\"Band" + std::to_string(i) + "\"/>";
        // the folder's archive p.res holds the channel too: listed, it stays when the band's
        // product keeps only its own archives
        return list + "</FeatureIDs><Resources><Resource value=\"p\"/></Resources>"
                      "<ConfigurationPath value=\"Software/VelmorakTest/Band\"/>";
    }

    std::string m_id;
    CTestProductFolder m_folder;
};

// The browser's site: a window, IOleWindow, IServiceProvider (no browser) and IInputObjectSite.
class CTestSite : public IOleWindow, public IServiceProvider, public IInputObjectSite {
public:
    explicit CTestSite(HWND window) : m_window(window) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow))
            *out = static_cast<IOleWindow*>(this);
        else if (IsEqualIID(iid, IID_IServiceProvider))
            *out = static_cast<IServiceProvider*>(this);
        else if (IsEqualIID(iid, IID_IInputObjectSite))
            *out = static_cast<IInputObjectSite*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(++m_count); }
    STDMETHODIMP_(ULONG) Release() override { return ULONG(--m_count); }
    STDMETHODIMP GetWindow(HWND* window) override { return *window = m_window, S_OK; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP QueryService(REFGUID, REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
    STDMETHODIMP OnFocusChangeIS(IUnknown*, BOOL) override { return S_OK; }
    int m_count = 0;

private:
    HWND m_window;
};

CBandServer* NewServer()
{
    return new CBandServer(&MakeTestProduct, &CreateBand<CTavrixInternetExplorerPlugin>);
}

// A band of the server's class at the position, asked for the interface.
template <class I>
I* MakeBand(CBandServer& server, const GUID& clsid, REFIID iid, HRESULT* created = nullptr)
{
    IClassFactory* factory = nullptr;
    if (server.GetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK)
        return nullptr;
    I* band = nullptr;
    HRESULT result = factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&band));
    if (created)
        *created = result;
    factory->Release();
    return band;
}

DESKBANDINFO FullInfoRequest()
{
    DESKBANDINFO info;
    memset(&info, 0, sizeof(info));
    info.dwMask = DBIM_MINSIZE | DBIM_MAXSIZE | DBIM_INTEGRAL | DBIM_ACTUAL | DBIM_TITLE | DBIM_MODEFLAGS |
                  DBIM_BKCOLOR;
    info.crBkgnd = RGB(1, 2, 3);
    info.dwModeFlags = 0x77;
    return info;
}

std::vector<LONG> Sizes(const DESKBANDINFO& info)
{
    return {info.ptMinSize.x, info.ptMinSize.y, info.ptActual.x, info.ptActual.y, info.ptMaxSize.x,
            info.ptMaxSize.y, info.ptIntegral.x, info.ptIntegral.y};
}

} // namespace

// At 96 dots per inch an Explorer bar is 100 x 106 at least and actually, without a limit; a
// toolbar band is a row of 3000 x 22 without a title. The colour request is dropped, the colour
// left alone; the mode flags become 8. A title longer than the field is cut to 255 characters.
TEST(BandInfo, ExplorerBarAndToolbarBand)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, 96) << "the sizes below are those of 96 dots per inch";
    CBandProduct product(1);
    std::unique_ptr<CBandServer> server(NewServer());
    const struct {
        bool toolbar;
        std::wstring title;
        std::vector<LONG> sizes;
        std::wstring shown;
    } rows[] = {
        {false, L"Private favorites", {100, 106, 100, 106, -1, -1, 1, 1}, L"Private favorites"},
        {true, L"Toolbar", {3000, 22, 3000, 22, 3000, 22, 1, 1}, L""},
        {false, std::wstring(300, L'x'), {100, 106, 100, 106, -1, -1, 1, 1}, std::wstring(255, L'x')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.toolbar ? "toolbar" : "Explorer bar");
        s_answers = CFeatureAnswers();
        s_answers.toolbar = row.toolbar;
        s_answers.title = row.title;
        IDeskBand* band = MakeBand<IDeskBand>(*server, product.Guid(0), IID_IDeskBand);
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->GetBandInfo(0, 0, nullptr), S_OK);
        DESKBANDINFO info = FullInfoRequest();
        ASSERT_EQ(band->GetBandInfo(0, DBIF_VIEWMODE_VERTICAL, &info), S_OK);
        EXPECT_EQ(Sizes(info), row.sizes);
        EXPECT_EQ(std::wstring(info.wszTitle), row.shown);
        EXPECT_EQ(info.dwModeFlags, DWORD(DBIMF_VARIABLEHEIGHT));
        EXPECT_EQ(info.dwMask & DBIM_BKCOLOR, 0u);
        EXPECT_EQ(info.crBkgnd, RGB(1, 2, 3));
        EXPECT_EQ(band->Release(), 0u);
    }
}

namespace {

class BandObject : public testing::Test {
protected:
    void SetUp() override
    {
        s_answers = CFeatureAnswers();
        m_host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override { DestroyWindow(m_host); }

    CBandProduct m_product{1};
    // A band that cannot take a site answers E_FAIL and keeps no reference to it.
    void ExpectSiteRefused(IDeskBand* band)
    {
        CTestSite site(m_host);
        IObjectWithSite* withSite = nullptr;
        ASSERT_EQ(band->QueryInterface(IID_IObjectWithSite, reinterpret_cast<void**>(&withSite)), S_OK);
        EXPECT_EQ(withSite->SetSite(static_cast<IOleWindow*>(&site)), E_FAIL);
        EXPECT_EQ(site.m_count, 0) << "no site is kept";
        withSite->Release();
    }

    std::unique_ptr<CBandServer> m_server{NewServer()};
    HWND m_host = nullptr;
};

} // namespace

// A band made for IUnknown is bound to no feature: what needs the feature fails instead of
// touching it; the band is still a band and goes with its last reference.
TEST_F(BandObject, ABandMadeForAnotherInterfaceIsNotBound)
{
    IUnknown* unknown = MakeBand<IUnknown>(*m_server, m_product.Guid(0), IID_IUnknown);
    ASSERT_NE(unknown, nullptr);
    IDeskBand* band = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IDeskBand, reinterpret_cast<void**>(&band)), S_OK);
    unknown->Release();
    DESKBANDINFO info = FullInfoRequest();
    EXPECT_EQ(band->GetBandInfo(0, 0, &info), E_FAIL);
    ExpectSiteRefused(band);
    IInputObject* input = nullptr;
    ASSERT_EQ(band->QueryInterface(IID_IInputObject, reinterpret_cast<void**>(&input)), S_OK);
    EXPECT_EQ(input->UIActivateIO(TRUE, nullptr), E_FAIL);
    EXPECT_EQ(input->HasFocusIO(), E_FAIL);
    EXPECT_EQ(input->TranslateAcceleratorIO(nullptr), E_FAIL);
    input->Release();
    EXPECT_TRUE(s_answers.calls.empty());
    EXPECT_EQ(band->Release(), 0u);
    EXPECT_EQ(GetWindow(m_host, GW_CHILD), nullptr);
}

// The input-object calls reach the feature with their arguments and bring its answers back; an
// aggregated band answers through its outer object.
TEST_F(BandObject, InputCallsReachTheFeatureAndAggregationWorks)
{
    IInputObject* input = nullptr;
    IDeskBand* band = MakeBand<IDeskBand>(*m_server, m_product.Guid(0), IID_IDeskBand);
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(band->QueryInterface(IID_IInputObject, reinterpret_cast<void**>(&input)), S_OK);
    MSG message = {};
    EXPECT_EQ(input->UIActivateIO(TRUE, &message), HRESULT(0x00040101));
    EXPECT_EQ(s_answers.activate, TRUE);
    EXPECT_EQ(s_answers.message, &message);
    EXPECT_EQ(input->HasFocusIO(), S_FALSE);
    EXPECT_EQ(input->TranslateAcceleratorIO(&message), HRESULT(0x00040102));
    EXPECT_EQ(s_answers.calls, (std::vector<std::string>{"activate", "focus", "accelerator"}));
    input->Release();
    CLSID clsid = {};
    IPersist* persist = nullptr;
    ASSERT_EQ(band->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), S_OK);
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, m_product.Guid(0)));
    persist->Release();
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(band->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(band->Release(), 0u);

    // an outer object gets the band's own unknown, and only for IID_IUnknown
    IClassFactory* factory = nullptr;
    ASSERT_EQ(m_server->GetClassObject(m_product.Guid(0), IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    CTestSite outer(m_host);
    IUnknown* inner = nullptr;
    EXPECT_EQ(factory->CreateInstance(static_cast<IOleWindow*>(&outer), IID_IDeskBand, reinterpret_cast<void**>(&inner)),
              CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(static_cast<IOleWindow*>(&outer), IID_IUnknown, reinterpret_cast<void**>(&inner)),
              S_OK);
    IDockingWindow* docking = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_IDockingWindow, reinterpret_cast<void**>(&docking)), S_OK);
    EXPECT_EQ(outer.m_count, 1) << "the interface holds the outer object";
    IUnknown* back = nullptr;
    ASSERT_EQ(docking->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(back, static_cast<IOleWindow*>(&outer)) << "its QueryInterface is the outer object's";
    back->Release();
    docking->Release();
    EXPECT_EQ(outer.m_count, 0);
    EXPECT_EQ(Com::CanUnloadServer(), S_FALSE);
    EXPECT_EQ(inner->Release(), 0u);
    factory->Release();
}

// A feature that throws answers E_FAIL at every COM entry that reaches it; the exception never
// reaches the browser, and a site taken half-way is let go.
TEST_F(BandObject, AFeatureThatThrowsIsAnsweredWithAFailure)
{
    IDeskBand* band = MakeBand<IDeskBand>(*m_server, m_product.Guid(0), IID_IDeskBand);
    ASSERT_NE(band, nullptr);
    s_answers.fail = true;
    ExpectSiteRefused(band);
    IInputObject* input = nullptr;
    ASSERT_EQ(band->QueryInterface(IID_IInputObject, reinterpret_cast<void**>(&input)), S_OK);
    MSG message = {};
    EXPECT_EQ(input->UIActivateIO(TRUE, &message), E_FAIL);
    EXPECT_EQ(input->HasFocusIO(), E_FAIL);
    EXPECT_EQ(input->TranslateAcceleratorIO(&message), E_FAIL);
    input->Release();
    EXPECT_EQ(s_answers.calls, (std::vector<std::string>{"window", "activate", "focus", "accelerator"}));
    EXPECT_EQ(band->Release(), 0u);
}

// The table serves twenty classes; a twenty-first band is neither served nor registered, and
// the developer's trace says so. Each class is registered with its feature's name, the library
// and the apartment model, as an Explorer bar; the bar of a product's main feature is shown once.
TEST(BandServerTable, TwentyClassesAreServedAndRegistered)
{
    CBandProduct product(21);
    std::unique_ptr<CBandServer> server(NewServer());
    CDebugTraceRecorder trace;
    ASSERT_EQ(server->GetClassList().GetCount(), 21);
    EXPECT_EQ(server->GetServedCount(), 20);
    ASSERT_EQ(trace.GetLines().size(), 1u);
    EXPECT_NE(trace.GetLines()[0].find(std::wstring(GuidToString(product.Guid(20), true).GetBuffer())), std::wstring::npos);
    void* factory = reinterpret_cast<void*>(1);
    EXPECT_EQ(server->GetClassObject(product.Guid(20), IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(server->GetClassObject(product.Guid(19), IID_IClassFactory, nullptr), E_POINTER);
    ASSERT_EQ(server->GetClassObject(product.Guid(19), IID_IClassFactory, &factory), S_OK);
    EXPECT_EQ(Com::CanUnloadServer(), S_FALSE) << "a factory referenced from outside";
    static_cast<IClassFactory*>(factory)->Release();
    EXPECT_EQ(Com::CanUnloadServer(), S_OK) << "the table's own reference does not hold the library";
}

namespace {

// Records what registration asks of the system; the registry writes are recorded too.
class CRecordingHost : public IBandRegistrationHost, public Com::IRegistryWriter {
public:
    Com::IRegistryWriter& GetRegistry() override { return *this; }
    HRESULT ChangeInfoBandCategory(const GUID& clsid, bool add) override
    {
        Log(std::wstring(add ? L"category+ " : L"category- ") + Text(clsid));
        return S_OK;
    }
    TStrW ReadUserName() override { return TStrW(m_user.c_str()); }
    HRESULT CreateBrowser(IWebBrowser2** browser) override
    {
        Log(L"browser");
        *browser = nullptr;
        return E_FAIL;
    }
    LONG CreateKey(HKEY, const wchar_t* path) override { return Log(L"key " + std::wstring(path)); }
    LONG SetString(HKEY, const wchar_t* path, const wchar_t* name, const wchar_t* text) override
    {
        return Log(L"set " + std::wstring(path) + L"|" + (name ? name : L"") + L"=" + text);
    }
    LONG DeleteTree(HKEY, const wchar_t* path) override { return Log(L"delete " + std::wstring(path)); }
    LONG DeleteValue(HKEY, const wchar_t* path, const wchar_t* name) override
    {
        return Log(L"delete " + std::wstring(path) + L"|" + name);
    }

    static std::wstring Text(const GUID& guid) { return std::wstring(GuidToString(guid, true).ToLower().GetBuffer()); }
    LONG Log(const std::wstring& line)
    {
        m_log.push_back(line);
        return m_failSetString && line.compare(0, 4, L"set ") == 0 ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
    }

    std::vector<std::wstring> m_log;
    std::wstring m_user = L"alice";
    bool m_failSetString = false;
};

} // namespace

TEST(BandServerTable, RegistrationWritesEveryServedClass)
{
    CBandProduct product(21);
    std::unique_ptr<CBandServer> server(NewServer());
    s_answers = CFeatureAnswers();
    CRecordingHost host;
    ASSERT_EQ(RegisterBandClasses(*server, L"Z:/Some/Where/TavrixIEP.DLL", host), S_OK);
    std::vector<std::wstring> expected;
    for (int i = 0; i < 20; ++i) {
        const std::wstring key = L"CLSID\\" + CRecordingHost::Text(product.Guid(i));
        expected.insert(expected.end(), {L"key " + key, L"set " + key + L"|=Test bar", L"key " + key + L"\\InprocServer32",
                                         L"set " + key + L"\\InprocServer32|=z:\\some\\where\\tavrixiep.dll",
                                         L"set " + key + L"\\InprocServer32|ThreadingModel=Apartment",
                                         L"category+ " + CRecordingHost::Text(product.Guid(i))});
    }
    EXPECT_EQ(host.m_log, expected);

    // a failed write fails the registration, the other writes still run
    host.m_log.clear();
    host.m_failSetString = true;
    EXPECT_EQ(RegisterBandClasses(*server, L"Z:/TavrixIEP.dll", host), SELFREG_E_CLASS);
    EXPECT_EQ(host.m_log.size(), expected.size());

    host.m_log.clear();
    ASSERT_EQ(UnregisterBandClasses(*server, host), S_OK);
    ASSERT_EQ(host.m_log.size(), 40u);
    EXPECT_EQ(host.m_log[0], L"delete CLSID\\" + CRecordingHost::Text(product.Guid(0)));
    EXPECT_EQ(host.m_log[1], L"category- " + CRecordingHost::Text(product.Guid(0)));
}

// Without a product description nothing is served and nothing registered.
TEST(BandServerTable, WithoutADescriptionNothingIsWritten)
{
    std::unique_ptr<CBandServer> server(NewServer());
    ASSERT_EQ(s_folder, nullptr);
    CRecordingHost host;
    EXPECT_EQ(RegisterBandClasses(*server, L"Z:/TavrixIEP.dll", host), E_FAIL);
    EXPECT_EQ(UnregisterBandClasses(*server, host), E_FAIL);
    EXPECT_TRUE(host.m_log.empty());
    void* factory = reinterpret_cast<void*>(1);
    EXPECT_EQ(server->GetClassObject(GUID_NULL, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
}

// A toolbar band goes into the browser's toolbar list (an empty binary value named by the class)
// and out of it again.
TEST(BandServerTable, AToolbarBandIsListedAsToolbar)
{
    CBandProduct product(1);
    std::unique_ptr<CBandServer> server(NewServer());
    s_answers = CFeatureAnswers();
    s_answers.toolbar = true;
    CRecordingHost host;
    const std::wstring name = CRecordingHost::Text(product.Guid(0));
    ASSERT_EQ(RegisterBandClasses(*server, L"Z:/TavrixIEP.dll", host), S_OK);
    for (const std::wstring& line : host.m_log)
        EXPECT_EQ(line.find(L"category"), std::wstring::npos);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBrowserToolbarKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 99;
    BYTE data[4];
    EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(size, 0u);
    ASSERT_EQ(UnregisterBandClasses(*server, host), S_OK);
    EXPECT_EQ(host.m_log.back(), L"delete " + std::wstring(kBrowserToolbarKey) + L"|" + name);
    RegDeleteValueW(key, name.c_str());  // the recording host deleted nothing
    RegCloseKey(key);
}

namespace {

// A browser that records the calls registration makes on it.
class CRecordingBrowser : public IWebBrowser2 {
public:
    explicit CRecordingBrowser(std::vector<std::wstring>& log) : m_log(log) {}
    STDMETHODIMP QueryInterface(REFIID, void** out) override { return *out = nullptr, E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return m_log.push_back(L"Release"), 1; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GoBack() override { return E_NOTIMPL; }
    STDMETHODIMP GoForward() override { return E_NOTIMPL; }
    STDMETHODIMP GoHome() override { return E_NOTIMPL; }
    STDMETHODIMP GoSearch() override { return E_NOTIMPL; }
    STDMETHODIMP Navigate(BSTR, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP Refresh() override { return E_NOTIMPL; }
    STDMETHODIMP Refresh2(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP Stop() override { return E_NOTIMPL; }
    STDMETHODIMP get_Application(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP get_Parent(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP get_Container(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP get_Document(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP get_TopLevelContainer(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Type(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Left(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Left(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_Top(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Top(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_Width(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Width(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_Height(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Height(LONG) override { return E_NOTIMPL; }
    STDMETHODIMP get_LocationName(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_LocationURL(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Busy(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP Quit() override { return m_log.push_back(L"Quit"), S_OK; }
    STDMETHODIMP ClientToWindow(int*, int*) override { return E_NOTIMPL; }
    STDMETHODIMP PutProperty(BSTR, VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP GetProperty(BSTR, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Name(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_HWND(SHANDLE_PTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_FullName(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Path(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Visible(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Visible(VARIANT_BOOL visible) override
    {
        return m_log.push_back(visible ? L"Visible" : L"Hidden"), S_OK;
    }
    STDMETHODIMP get_StatusBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_StatusBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_StatusText(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_StatusText(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_ToolBar(int*) override { return E_NOTIMPL; }
    STDMETHODIMP put_ToolBar(int) override { return E_NOTIMPL; }
    STDMETHODIMP get_MenuBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_MenuBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_FullScreen(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_FullScreen(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP Navigate2(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryStatusWB(OLECMDID, OLECMDF*) override { return E_NOTIMPL; }
    STDMETHODIMP ExecWB(OLECMDID, OLECMDEXECOPT, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP ShowBrowserBar(VARIANT* bar, VARIANT* show, VARIANT* size) override
    {
        m_log.push_back(L"ShowBrowserBar " + std::wstring(bar->vt == VT_BSTR ? bar->bstrVal : L"?") + L" " +
                        std::to_wstring(show->vt) + L":" + std::to_wstring(show->boolVal) + L" " +
                        std::to_wstring(size->vt) + L":" + std::to_wstring(size->intVal));
        return E_NOTIMPL;  // as Wine's
    }
    STDMETHODIMP get_ReadyState(READYSTATE*) override { return E_NOTIMPL; }
    STDMETHODIMP get_Offline(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Offline(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Silent(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Silent(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_RegisterAsBrowser(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_RegisterAsBrowser(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_RegisterAsDropTarget(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_RegisterAsDropTarget(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_TheaterMode(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_TheaterMode(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_AddressBar(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_AddressBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP get_Resizable(VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_Resizable(VARIANT_BOOL) override { return E_NOTIMPL; }

private:
    std::vector<std::wstring>& m_log;
};

class CBrowserHost : public CRecordingHost {
public:
    HRESULT CreateBrowser(IWebBrowser2** browser) override
    {
        Log(L"browser");
        *browser = &m_browser;
        return S_OK;
    }
    CRecordingBrowser m_browser{m_log};
};

} // namespace

// The bar is shown once in a hidden browser that is ended before it is let go; the system
// account, whatever the case of its name, starts none.
TEST(BandServerTable, TheBarIsShownOnceInABrowserThatIsEnded)
{
    const GUID clsid = {0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00}};
    for (const wchar_t* user : {L"SYSTEM", L"System", L"system"}) {
        CBrowserHost host;
        host.m_user = user;
        OpenBarOnce(clsid, host);
        EXPECT_TRUE(host.m_log.empty());
    }
    CBrowserHost host;
    OpenBarOnce(clsid, host);
    EXPECT_EQ(host.m_log, (std::vector<std::wstring>{L"browser", L"Hidden",
                                                     L"ShowBrowserBar {11223344-5566-7788-99aa-bbccddeeff00} 11:1 22:1",
                                                     L"Quit", L"Release"}));
}
