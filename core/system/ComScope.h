// CComScope and COleScope: COM, or OLE, initialised on the current thread for the life of a
// stack object, and uninitialised only when this object's call succeeded. A thread that already
// runs COM in another apartment mode (RPC_E_CHANGED_MODE) keeps it and may use COM as it is.
#pragma once
#include <objbase.h>
#include <ole2.h>

namespace Velmorak {

class CComScope {
public:
    CComScope() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~CComScope()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    CComScope(const CComScope&) = delete;
    CComScope& operator=(const CComScope&) = delete;
    // COM can be used on this thread.
    bool IsReady() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

class COleScope {
public:
    COleScope() : m_result(OleInitialize(nullptr)) {}
    ~COleScope()
    {
        if (SUCCEEDED(m_result))
            OleUninitialize();
    }
    COleScope(const COleScope&) = delete;
    COleScope& operator=(const COleScope&) = delete;
    bool IsReady() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

} // namespace Velmorak
