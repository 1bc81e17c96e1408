#include "passwords/keydevices/ActiveSyncKeyDevice.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "passwords/keydevices/KeyDeviceRuntime.h"

namespace Velmorak {

using namespace ActiveSync;

namespace {

const wchar_t kKeyFilePath[] = L"\\velmorak.qyf";

CActiveSyncKeyDevice* g_device = nullptr;
CActiveSyncTokenEventSender* g_sender = nullptr;

} // namespace

// The calls of rapi.dll, resolved by name; all must be there.
struct CRapiConnection::Calls {
    CeRapiInitFn CeRapiInit;
    CeRapiInitExFn CeRapiInitEx;
    CeRapiUninitFn CeRapiUninit;
    CeReadFileFn CeReadFile;
    CeWriteFileFn CeWriteFile;
    CeCreateFileFn CeCreateFile;
    CeCloseHandleFn CeCloseHandle;
    CeSetFilePointerFn CeSetFilePointer;
    CeSetEndOfFileFn CeSetEndOfFile;
    CeGetFileSizeFn CeGetFileSize;
    CeCreateDirectoryFn CeCreateDirectory;
    CeRapiGetErrorFn CeRapiGetError;
    CeFindAllFilesFn CeFindAllFiles;
    CeRapiFreeBufferFn CeRapiFreeBuffer;
    CeRegOpenKeyExFn CeRegOpenKeyEx;
    CeRegQueryValueExFn CeRegQueryValueEx;
    CeRegCloseKeyFn CeRegCloseKey;
};

CRapiConnection::~CRapiConnection()
{
    // The attempt's thread waits on an event of the library: it ends before the library goes,
    // and a thread that does not end keeps the library loaded.
    if (Stop(3000, 0) == 1)
        Unload();
}

void CRapiConnection::Unload()
{
    if (m_library) {
        if (m_calls)
            (void)m_calls->CeRapiUninit();   // the connection ends with the library either way
        FreeLibrary(m_library);  // found by LoadKeyDeviceRuntime's own search, which CLibrary does not make
        m_library = nullptr;
    }
    delete m_calls;
    m_calls = nullptr;
}

int CRapiConnection::Load()
{
    if (m_library && m_calls) {
        (void)m_calls->CeRapiUninit();   // the attempt that follows initialises afresh
        return RESULT_SUCCESS;
    }
    if (!m_library)
        m_library = LoadKeyDeviceRuntime(L"rapi.dll");
    if (!m_library)
        return RESULT_DLL_LOAD_FAILED;
    static const char* const names[] = {
        "CeRapiInit",       "CeRapiInitEx",      "CeRapiUninit",   "CeReadFile",        "CeWriteFile",
        "CeCreateFile",     "CeCloseHandle",     "CeSetFilePointer", "CeSetEndOfFile",  "CeGetFileSize",
        "CeCreateDirectory", "CeRapiGetError",   "CeFindAllFiles", "CeRapiFreeBuffer",  "CeRegOpenKeyEx",
        "CeRegQueryValueEx", "CeRegCloseKey"};
    static_assert(sizeof(Calls) == sizeof(names) / sizeof(names[0]) * sizeof(FARPROC), "one pointer per call");
    FARPROC resolved[sizeof(names) / sizeof(names[0])] = {};
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i) {
        resolved[i] = GetProcAddress(m_library, names[i]);
        if (!resolved[i])
            return RESULT_DLL_LOAD_FAILED;   // the library stays loaded, as it was found
    }
    m_calls = new Calls;
    memcpy(static_cast<void*>(m_calls), resolved, sizeof(resolved));
    return RESULT_SUCCESS;
}

int CRapiConnection::Connect()
{
    // an earlier attempt still waiting ends first: it waits on an event that Load's restart of
    // the remote API closes, and the state belongs to one attempt
    if (Stop(RAPI_INIT_TIMEOUT + 1000, 0) == 0)
        return RESULT_ERROR;
    if (int loaded = Load())
        return loaded;
    m_state = STATE_CONNECTING;
    if (!Start(THREAD_PRIORITY_NORMAL)) {
        m_state = STATE_FAILED;
        return RESULT_ERROR;
    }
    Sleep(RAPI_CONNECT_PAUSE);
    return RESULT_SUCCESS;
}

void CRapiConnection::ThreadMain()
{
    m_state = STATE_CONNECTING;
    m_init = {};
    m_init.cbSize = sizeof(m_init);
    if (FAILED(m_calls->CeRapiInitEx(&m_init)) || !m_init.heRapiInit) {
        m_state = STATE_FAILED;
        return;
    }
    // waited in slices, so that a stop request ends the wait
    const DWORD start = GetTickCount();
    DWORD waited = WAIT_TIMEOUT;
    while (waited == WAIT_TIMEOUT && !IsStopRequested() && GetTickCount() - start < RAPI_INIT_TIMEOUT)
        waited = WaitForSingleObject(m_init.heRapiInit, 100);
    m_state = waited == WAIT_OBJECT_0 && SUCCEEDED(m_init.hrRapiInit) ? STATE_CONNECTED : STATE_FAILED;
}

int CRapiConnection::GetDeviceName(TStrW& name)
{
    if (!m_calls)
        return RESULT_ITEM_NOTFOUND;
    HKEY key = nullptr;
    if (m_calls->CeRegOpenKeyEx(HKEY_LOCAL_MACHINE, L"Ident", 0, 0, &key) != ERROR_SUCCESS)
        return RESULT_ITEM_NOTFOUND;
    wchar_t buffer[128] = {};
    DWORD size = sizeof(buffer);
    LONG read = m_calls->CeRegQueryValueEx(key, L"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    (void)m_calls->CeRegCloseKey(key);   // nothing to do about a key that does not close
    if (read != ERROR_SUCCESS)
        return RESULT_ITEM_NOTFOUND;
    buffer[127] = 0;
    name = buffer;
    return RESULT_SUCCESS;
}

int CRapiConnection::WriteAt(HANDLE file, const void* bytes, DWORD length, bool append)
{
    // without a high part, INVALID_SET_FILE_POINTER is always a failure: writing from wherever the
    // handle stands would put the bytes at the wrong place
    if (m_calls->CeSetFilePointer(file, 0, nullptr, append ? FILE_END : FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return RESULT_FILE_ERROR;
    DWORD written = 0;
    int result = RESULT_SUCCESS;
    if (length && !m_calls->CeWriteFile(file, bytes, length, &written, nullptr))
        result = RESULT_FILE_ACCESSDENIED;
    if (written != length)
        result = RESULT_FILE_ERROR;
    // the end is set only after the whole content is there
    if (result == RESULT_SUCCESS && !append && !m_calls->CeSetEndOfFile(file))
        result = RESULT_FILE_ACCESSDENIED;
    return result;
}

int CRapiConnection::WriteFile(const wchar_t* path, const void* bytes, DWORD length, bool append)
{
    if (m_state != STATE_CONNECTED || !m_calls)
        return RESULT_DEVICE_ERROR;
    TStrW folders(path);
    for (int i = 1; i < folders.GetLength(); ++i) {
        if (folders[i] != L'\\')
            continue;
        TStrW folder = folders.Left(i);
        if (!m_calls->CeCreateDirectory(folder, nullptr))
            (void)m_calls->CeRapiGetError();   // an existing folder fails too
    }
    // The remote API cannot rename: the old content is kept here and written back when the new
    // one does not get onto the handheld whole.
    CWipedBuffer<char> old(0);
    DWORD oldSize = 0;
    bool hadFile = false;
    if (!append) {
        int sized = ReadFile(path, nullptr, oldSize);
        if (sized == RESULT_SUCCESS) {
            hadFile = true;
            if (oldSize && (!old.Reset(oldSize) || ReadFile(path, old.Get(), oldSize) != RESULT_SUCCESS))
                return RESULT_FILE_ERROR;
        } else if (sized != RESULT_FILE_NOTFOUND) {
            return sized;
        }
    }
    HANDLE file = m_calls->CeCreateFile(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return RESULT_DEVICE_ERROR;
    int result = WriteAt(file, bytes, length, append);
    if (result != RESULT_SUCCESS && !append)
        (void)WriteAt(file, hadFile ? old.Get() : nullptr, hadFile ? oldSize : 0, false);   // best effort
    (void)m_calls->CeCloseHandle(file);
    return result;
}

int CRapiConnection::ReadFile(const wchar_t* path, void* buffer, DWORD& size)
{
    if (!m_calls)
        return RESULT_DEVICE_ERROR;
    HANDLE file = m_calls->CeCreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return m_calls->CeRapiGetError() != S_OK ? RESULT_DEVICE_ERROR : RESULT_FILE_NOTFOUND;
    const DWORD fileSize = m_calls->CeGetFileSize(file, nullptr);
    int result = RESULT_SUCCESS;
    if (fileSize == INVALID_FILE_SIZE) {
        result = RESULT_FILE_ACCESSDENIED;
    } else if (!buffer) {
        size = fileSize;
    } else if (size < fileSize) {
        size = fileSize;
        result = RESULT_BUFFER_TOOSMALL;
    } else {
        DWORD read = 0;
        if (!m_calls->CeReadFile(file, buffer, size, &read, nullptr))
            result = RESULT_FILE_ACCESSDENIED;
        else if (read != fileSize)
            result = RESULT_FILE_ERROR;
        size = read;
    }
    (void)m_calls->CeCloseHandle(file);  // what was read stands; a handle the device will not close is the device's loss
    return result;
}

CDccManSink::CDccManSink()
{
    for (CKernelHandle& event : m_events)
        event.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
}

CDccManSink::~CDccManSink() = default;

HRESULT CDccManSink::QueryInterface(REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDccManSink)) {
        *out = static_cast<IDccManSink*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CDccManSink::OnConnected()
{
    int expected = 0;
    if (m_active.compare_exchange_strong(expected, 1))
        SetEvent(m_events[CONNECTED].Get());
    return S_OK;
}

HRESULT CDccManSink::OnDisconnected()
{
    m_active = 0;
    SetEvent(m_events[DISCONNECTED].Get());
    return S_OK;
}

CActiveSyncTokenEventSender::CActiveSyncTokenEventSender()
{
    void* manager = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DccMan, nullptr, CLSCTX_INPROC_SERVER, IID_IDccMan, &manager)) || !manager)
        return;
    m_manager.Reset(static_cast<IDccMan*>(manager));
    if (FAILED(m_manager->Advise(&m_sink, &m_cookie)))
        m_cookie = 0;
    (void)Start(THREAD_PRIORITY_NORMAL);   // without the thread the sender only never fires
}

CActiveSyncTokenEventSender::~CActiveSyncTokenEventSender()
{
    if (g_sender == this)
        g_sender = nullptr;
    if (m_manager) {
        if (m_cookie)
            (void)m_manager->Unadvise(m_cookie);  // the connection ends whatever the manager answers
        m_manager.Reset();
    }
    // The watch thread waits on the sink's events: it is stopped and waited for before they are
    // closed, and a thread that does not end keeps them.
    SetEvent(m_sink.Event(CDccManSink::QUIT));
    if (Stop(3000, 0) == 0)
        m_sink.Abandon();
}

void CActiveSyncTokenEventSender::ThreadMain()
{
    const HANDLE events[3] = {m_sink.Event(CDccManSink::CONNECTED), m_sink.Event(CDccManSink::DISCONNECTED),
                              m_sink.Event(CDccManSink::QUIT)};
    while (!IsStopRequested()) {
        const DWORD which = WaitForMultipleObjects(3, events, FALSE, INFINITE);
        if (which == WAIT_OBJECT_0 + CDccManSink::CONNECTED)
            FireTokenInserted();
        else if (which == WAIT_OBJECT_0 + CDccManSink::DISCONNECTED)
            FireTokenRemoved();
        else
            break;
    }
}

CActiveSyncKeyDevice::CActiveSyncKeyDevice() : m_sender(GetActiveSyncTokenSender())
{
    m_hasManager = m_sender->HasConnectionManager() ? 1 : 0;
}

CActiveSyncKeyDevice::~CActiveSyncKeyDevice()
{
    if (g_device == this)
        g_device = nullptr;
}

TStrW CActiveSyncKeyDevice::GetName()
{
    TStrW name;
    return m_connection.GetDeviceName(name) == RESULT_SUCCESS ? name : TStrW();
}

int CActiveSyncKeyDevice::IsPresent()
{
    while (m_connection.GetState() == CRapiConnection::STATE_CONNECTING)
        Sleep(100);
    return m_connection.GetState() == CRapiConnection::STATE_CONNECTED ? 1 : 0;
}

int CActiveSyncKeyDevice::Lock(const CPassword&)
{
    ++m_locks;
    return RESULT_SUCCESS;
}

int CActiveSyncKeyDevice::Unlock()
{
    --m_locks;
    return RESULT_SUCCESS;
}

int CActiveSyncKeyDevice::SaveKeyFile(const TStrW& text)
{
    TStrA bytes = text.ToUTF8();
    const int result = m_connection.WriteFile(kKeyFilePath, bytes.IsEmpty() ? "" : bytes.GetBuffer(),
                                              DWORD(bytes.GetLength()), false);
    bytes.Empty();
    return result;
}

int CActiveSyncKeyDevice::LoadKeyFile()
{
    DWORD size = 0;
    if (int sized = m_connection.ReadFile(kKeyFilePath, nullptr, size))
        return sized;
    if (size == 0)
        return SetFileBytes("", 0) ? RESULT_SUCCESS : RESULT_MEMORY_LOW;
    CWipedBuffer<char> bytes(size_t(size) + 1);
    if (!bytes.Get())
        return RESULT_MEMORY_LOW;
    if (int read = m_connection.ReadFile(kKeyFilePath, bytes.Get(), size))
        return read;
    return SetFileBytes(bytes.Get(), size_t(size)) ? RESULT_SUCCESS : RESULT_MEMORY_LOW;
}

bool CActiveSyncKeyDevice::IsAvailable()
{
    return m_hasManager && m_sender->IsConnectionActive() && m_connection.Connect() == RESULT_SUCCESS;
}

CActiveSyncKeyDevice* GetActiveSyncKeyDevice()
{
    if (!g_device)
        g_device = new CActiveSyncKeyDevice();
    return g_device;
}

CActiveSyncTokenEventSender* GetActiveSyncTokenSender()
{
    if (!g_sender)
        g_sender = new CActiveSyncTokenEventSender();
    return g_sender;
}

CActiveSyncTokenEventSender* CreateActiveSyncTokenSender()
{
    CActiveSyncTokenEventSender* sender = GetActiveSyncTokenSender();
    if (sender->HasConnectionManager())
        return sender;
    delete sender;
    return nullptr;
}

int EnumActiveSyncKeyDevices(TArray<IKeyDevice*, IKeyDevice*>& devices)
{
    CActiveSyncKeyDevice* device = GetActiveSyncKeyDevice();
    if (device->IsAvailable()) {
        if (device->IsPresent())
            devices.Add(device);
        return RESULT_SUCCESS;
    }
    // Kept, not destroyed: a page or wizard may hold it across a modal question. It answers as
    // absent, and its writes are refused, until a listing finds the handheld again.
    device->Connection().MarkFailed();
    return RESULT_SUCCESS;
}

void ReleaseActiveSyncKeyDevices()
{
    delete g_device;
    delete g_sender;
}

namespace {

class CActiveSyncSource : public IKeyDeviceSource {
public:
    ~CActiveSyncSource() override { ReleaseActiveSyncKeyDevices(); }
    int EnumKeyDevices(TArray<IKeyDevice*, IKeyDevice*>& devices) override { return EnumActiveSyncKeyDevices(devices); }
    ITokenEventSender* GetTokenSender() override { return g_sender; }
};

} // namespace

IKeyDeviceSource* CreateActiveSyncKeyDeviceSource()
{
    return CreateActiveSyncTokenSender() ? new CActiveSyncSource() : nullptr;
}

} // namespace Velmorak
