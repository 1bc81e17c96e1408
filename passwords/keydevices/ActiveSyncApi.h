// What the handheld key device calls of ActiveSync: the remote API of rapi.dll (resolved by
// name) and the connection manager's COM interfaces. Declared here from their documented calling
// conventions; only the calls the key device makes are relied on.
#pragma once
#include <windows.h>
#include <unknwn.h>

namespace Velmorak::ActiveSync {

// The record CeRapiInitEx fills: the event it signals once the remote API is up, and the outcome.
struct RapiInit {
    DWORD cbSize;
    HANDLE heRapiInit;
    HRESULT hrRapiInit;
};

using CeRapiInitFn = HRESULT(WINAPI*)();
using CeRapiInitExFn = HRESULT(WINAPI*)(RapiInit* init);
using CeRapiUninitFn = HRESULT(WINAPI*)();
using CeReadFileFn = BOOL(WINAPI*)(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped);
using CeWriteFileFn = BOOL(WINAPI*)(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written,
                                    LPOVERLAPPED overlapped);
using CeCreateFileFn = HANDLE(WINAPI*)(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                       DWORD disposition, DWORD attributes, HANDLE templateFile);
using CeCloseHandleFn = BOOL(WINAPI*)(HANDLE handle);
using CeSetFilePointerFn = DWORD(WINAPI*)(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
using CeSetEndOfFileFn = BOOL(WINAPI*)(HANDLE file);
using CeGetFileSizeFn = DWORD(WINAPI*)(HANDLE file, LPDWORD sizeHigh);
using CeCreateDirectoryFn = BOOL(WINAPI*)(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
using CeRapiGetErrorFn = HRESULT(WINAPI*)();
using CeFindAllFilesFn = BOOL(WINAPI*)(LPCWSTR pattern, DWORD flags, LPDWORD count, LPVOID* found);
using CeRapiFreeBufferFn = HRESULT(WINAPI*)(LPVOID buffer);
using CeRegOpenKeyExFn = LONG(WINAPI*)(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
using CeRegQueryValueExFn = LONG(WINAPI*)(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                          LPDWORD size);
using CeRegCloseKeyFn = LONG(WINAPI*)(HKEY key);

// The connection manager's class and interfaces.
// {499C0C20-A766-11CF-8011-00A0C90A8F78}
constexpr GUID CLSID_DccMan = {0x499C0C20, 0xA766, 0x11CF, {0x80, 0x11, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x78}};
// {A7B88841-A812-11CF-8011-00A0C90A8F78}
constexpr GUID IID_IDccMan = {0xA7B88841, 0xA812, 0x11CF, {0x80, 0x11, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x78}};
// {A7B88840-A812-11CF-8011-00A0C90A8F78}
constexpr GUID IID_IDccManSink = {0xA7B88840, 0xA812, 0x11CF, {0x80, 0x11, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x78}};

// The notifications of the connection manager, in the order of the interface.
class IDccManSink : public IUnknown {
public:
    virtual HRESULT STDMETHODCALLTYPE OnLogIpAddr(DWORD address) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLogTerminated() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLogActive() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLogInactive() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLogAnswered() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLogListen() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLogDisconnection() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLogError() = 0;
};

// The connection manager; the key device uses Advise and Unadvise only.
class IDccMan : public IUnknown {
public:
    virtual HRESULT STDMETHODCALLTYPE Advise(IDccManSink* sink, DWORD* cookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowCommSettings() = 0;
    virtual HRESULT STDMETHODCALLTYPE AutoconnectEnable() = 0;
    virtual HRESULT STDMETHODCALLTYPE AutoconnectDisable() = 0;
    virtual HRESULT STDMETHODCALLTYPE ConnectNow() = 0;
    virtual HRESULT STDMETHODCALLTYPE DisconnectNow() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIconDataTransferring() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIconNoDataTransferring() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIconError() = 0;
};

} // namespace Velmorak::ActiveSync
