// Calls on an automation object by dispatch id, with result codes instead of exceptions: the
// holder of one IDispatch pointer and the invoke that packs the arguments for it.
#pragma once
#include <oaidl.h>

namespace Velmorak {

class CDispatchHolder {
public:
    CDispatchHolder() = default;
    CDispatchHolder(const CDispatchHolder&) = delete;
    CDispatchHolder& operator=(const CDispatchHolder&) = delete;
    ~CDispatchHolder() { Release(); }
    // Holds the pointer with a reference of its own.
    void Attach(IDispatch* object);
    void Release();
    IDispatch* Get() const { return m_object; }
    bool IsEmpty() const { return m_object == nullptr; }

private:
    IDispatch* m_object = nullptr;
};

// Invokes the member (DISPATCH_METHOD or DISPATCH_PROPERTYGET) with the arguments in call order
// and converts the result to resultType into *result (VT_EMPTY: no result wanted). An error the
// server describes itself (DISP_E_EXCEPTION) gives an empty result, converted like any other.
// 0 on success, 1 when the call or the conversion failed or the holder is empty.
[[nodiscard]] int InvokeMember(const CDispatchHolder& holder, DISPID id, WORD kind, VARIANT* arguments, UINT count,
                 VARTYPE resultType, VARIANT* result);

} // namespace Velmorak
