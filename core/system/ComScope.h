// CComScope and COleScope: COM, or OLE, initialised on the current thread for the life of a
// stack object, and uninitialised only when this object's call succeeded. A thread that already
// runs COM in another apartment mode (RPC_E_CHANGED_MODE) keeps it and may use COM as it is.
#pragma once
#include <objbase.h>
#include <ole2.h>

namespace Velmorak {

template <HRESULT (*INIT)(), void (*UNINIT)()>
class TApartmentScope {
public:
    TApartmentScope() : m_result(INIT()) {}
    ~TApartmentScope()
    {
        if (SUCCEEDED(m_result))
            UNINIT();
    }
    TApartmentScope(const TApartmentScope&) = delete;
    TApartmentScope& operator=(const TApartmentScope&) = delete;
    // COM can be used on this thread.
    bool IsReady() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

private:
    HRESULT m_result;
};

namespace ApartmentCalls {
[[nodiscard]] inline HRESULT ComInit() { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
inline void ComUninit() { CoUninitialize(); }
[[nodiscard]] inline HRESULT OleInit() { return OleInitialize(nullptr); }
inline void OleUninit() { OleUninitialize(); }
} // namespace ApartmentCalls

using CComScope = TApartmentScope<ApartmentCalls::ComInit, ApartmentCalls::ComUninit>;
using COleScope = TApartmentScope<ApartmentCalls::OleInit, ApartmentCalls::OleUninit>;

} // namespace Velmorak
