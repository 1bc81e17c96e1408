// Stand-in for the automation servers of Word and Excel: an in-process server whose application
// object answers, by dispatch id only, the members the recent-files erase uses. The recent-files
// list is a text file (one entry per line) named by the value "ListFile" of the class's key, so
// a delete is real; every call is appended to the file named by "LogFile".
#include "standins/office/OfficeIds.h"
#include <oaidl.h>
#include <ole2.h>
#include <string>
#include <vector>

namespace {

LONG g_objects = 0;

struct CFlavour {
    bool word;
    std::wstring listFile, logFile;
};

std::wstring ClassValue(const CLSID& clsid, const wchar_t* name)
{
    wchar_t text[64] = {};
    StringFromGUID2(clsid, text, 64);
    const std::wstring key = std::wstring(L"CLSID\\") + text;
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return std::wstring();
    const LONG read = RegQueryValueExW(handle, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(handle);
    return read == ERROR_SUCCESS ? std::wstring(value) : std::wstring();
}

void Log(const CFlavour& flavour, const std::string& line)
{
    HANDLE file = CreateFileW(flavour.logFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = (flavour.word ? "Word " : "Excel ") + line + "\n";
    DWORD done = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &done, nullptr);
    CloseHandle(file);
}

std::vector<std::string> ReadList(const CFlavour& flavour)
{
    std::vector<std::string> lines;
    HANDLE file = CreateFileW(flavour.listFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lines;
    std::string bytes;
    char buffer[1024];
    DWORD done = 0;
    while (ReadFile(file, buffer, sizeof buffer, &done, nullptr) && done)
        bytes.append(buffer, done);
    CloseHandle(file);
    size_t start = 0;
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

void WriteList(const CFlavour& flavour, const std::vector<std::string>& lines)
{
    HANDLE file = CreateFileW(flavour.listFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    for (const std::string& line : lines) {
        const std::string text = line + "\n";
        DWORD done = 0;
        WriteFile(file, text.data(), DWORD(text.size()), &done, nullptr);
    }
    CloseHandle(file);
}

// The IUnknown and type-information parts every stand-in object shares; Call answers Invoke.
class CObject : public IDispatch {
public:
    explicit CObject(const CFlavour& flavour) : m_flavour(flavour) { InterlockedIncrement(&g_objects); }
    virtual ~CObject() { InterlockedDecrement(&g_objects); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_refs);
        if (!left)
            delete this;
        return ULONG(left);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // callers use dispatch ids only
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override
    {
        if (result)
            VariantInit(result);
        return Call(id, flags, params ? *params : DISPPARAMS{nullptr, nullptr, 0, 0}, result);
    }

protected:
    virtual HRESULT Call(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result) = 0;
    CFlavour m_flavour;

private:
    LONG m_refs = 1;
};

class CRecentFile : public CObject {
public:
    CRecentFile(const CFlavour& flavour, int index) : CObject(flavour), m_index(index) {}

protected:
    HRESULT Call(DISPID id, WORD flags, const DISPPARAMS&, VARIANT*) override
    {
        if (id != (m_flavour.word ? 5 : 117) || !(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        std::vector<std::string> lines = ReadList(m_flavour);
        if (m_index < 1 || m_index > int(lines.size()))
            return DISP_E_BADINDEX;
        Log(m_flavour, "Delete " + lines[size_t(m_index - 1)]);
        lines.erase(lines.begin() + (m_index - 1));
        WriteList(m_flavour, lines);
        return S_OK;
    }

private:
    int m_index;
};

class CRecentFiles : public CObject {
public:
    using CObject::CObject;

protected:
    HRESULT Call(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result) override
    {
        const bool word = m_flavour.word;
        if (id == (word ? 1 : 118) && (flags & DISPATCH_PROPERTYGET) && result) {
            result->vt = VT_I4;
            result->lVal = LONG(ReadList(m_flavour).size());
            Log(m_flavour, "Count " + std::to_string(result->lVal));
            return S_OK;
        }
        // Word calls Item as a method, Excel reads it as a property
        if (id == (word ? 0 : 170) && (flags & (word ? DISPATCH_METHOD : DISPATCH_PROPERTYGET)) && result) {
            if (params.cArgs != 1 || params.rgvarg[0].vt != VT_I4)
                return DISP_E_TYPEMISMATCH;
            const int index = int(params.rgvarg[0].lVal);
            Log(m_flavour, "Item " + std::to_string(index));
            if (index < 1 || index > int(ReadList(m_flavour).size()))
                return DISP_E_BADINDEX;
            result->vt = VT_DISPATCH;
            result->pdispVal = new CRecentFile(m_flavour, index);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

class CApplication : public CObject {
public:
    using CObject::CObject;

protected:
    HRESULT Call(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result) override
    {
        const bool word = m_flavour.word;
        if (id == (word ? 7 : 1202) && (flags & DISPATCH_PROPERTYGET) && result) {
            Log(m_flavour, "RecentFiles");
            result->vt = VT_DISPATCH;
            result->pdispVal = new CRecentFiles(m_flavour);
            return S_OK;
        }
        if (id == (word ? 1105 : 302) && (flags & DISPATCH_METHOD)) {
            // the arguments come last first; each is logged as "<type>:<value>" in call order
            std::string line = "Quit";
            for (UINT i = params.cArgs; i-- > 0;) {
                const VARIANT& arg = params.rgvarg[i];
                line += " " + std::to_string(arg.vt) + ":";
                if (arg.vt == (VT_BYREF | VT_I2) && arg.piVal)
                    line += std::to_string(*arg.piVal);
            }
            Log(m_flavour, line);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
};

class CFactory : public IClassFactory {
public:
    explicit CFactory(const CFlavour& flavour) : m_flavour(flavour) {}
    virtual ~CFactory() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_refs);
        if (!left)
            delete this;
        return ULONG(left);
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        Log(m_flavour, "Create");
        CApplication* application = new CApplication(m_flavour);
        const HRESULT result = application->QueryInterface(iid, out);
        application->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    CFlavour m_flavour;
    LONG m_refs = 1;
};

} // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    const bool word = IsEqualCLSID(clsid, OfficeStandin::kWordClsid);
    if (!word && !IsEqualCLSID(clsid, OfficeStandin::kExcelClsid))
        return CLASS_E_CLASSNOTAVAILABLE;
    CFactory* factory = new CFactory(CFlavour{word, ClassValue(clsid, L"ListFile"), ClassValue(clsid, L"LogFile")});
    const HRESULT result = factory->QueryInterface(iid, out);
    factory->Release();
    return result;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return g_objects ? S_FALSE : S_OK;
}
