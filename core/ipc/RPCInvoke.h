// Typed remote methods: a member function becomes a remote method whose signature is made from
// its parameter types, and each received argument is checked against its type before the call.
//
// Parameter type    type name           received data
// T (a TRPCValue)   "T"                 exactly the type's wire size, copied in
// T&                "T&"                the same, and the handler's value is written back
// const wchar_t*    "unsigned short*"   an even size holding a zero code unit (an input text)
// CRPCTextBuffer    "unsigned short*"   any size: an output text buffer the handler writes
// Values and input texts must arrive marked input, T& and text buffers marked output: a
// handler never writes into an argument its sender declared as input.
#pragma once
#include "core/ipc/IPCMessage.h"
#include "core/base/Result.h"
#include <tuple>
#include <utility>

namespace Velmorak {

class CRPC;

struct IRPCInvoker {
    virtual ~IRPCInvoker() = default;
};

// Loads one received argument for a handler parameter of type P.
template <class P>
struct TRPCArg {
    static TStrW TypeName() { return TRPCValue<P>::Name(); }
    bool Load(CRPCParam& p) { return !p.IsOutput() && LoadValue(p); }
    bool LoadValue(CRPCParam& p)
    {
        if (p.GetSize() != TRPCValue<P>::kSize)
            return false;
        TRPCValue<P>::Load(m_value, p.GetData());
        return true;
    }
    P Get() { return m_value; }
    void StoreBack(CRPCParam&) {}
    P m_value{};
};

template <class T>
struct TRPCArg<T&> {
    static TStrW TypeName() { return TStrW(TRPCValue<T>::Name()) + L"&"; }
    bool Load(CRPCParam& p) { return p.IsOutput() && m_in.LoadValue(p); }
    T& Get() { return m_in.m_value; }
    void StoreBack(CRPCParam& p) { TRPCValue<T>::Store(m_in.m_value, p.GetData()); }
    TRPCArg<T> m_in;
};

template <>
struct TRPCArg<const wchar_t*> {
    static TStrW TypeName() { return TStrW(RPC_TEXT_TYPE); }
    bool Load(CRPCParam& p);
    const wchar_t* Get() { return m_text.GetBuffer() ? m_text.GetBuffer() : L""; }
    void StoreBack(CRPCParam&) {}
    TStrW m_text;
};

template <>
struct TRPCArg<CRPCTextBuffer> {
    static TStrW TypeName() { return TStrW(RPC_TEXT_TYPE); }
    bool Load(CRPCParam& p)
    {
        m_buffer = CRPCTextBuffer(p.GetData(), p.GetSize());
        return p.IsOutput();
    }
    CRPCTextBuffer Get() { return m_buffer; }
    void StoreBack(CRPCParam&) {}
    CRPCTextBuffer m_buffer{nullptr, 0};
};

template <class... ARGS>
TArray<TStrW> RPCTypeNames()
{
    TArray<TStrW> names;
    (names.Add(TRPCArg<ARGS>::TypeName()), ...);
    return names;
}

template <class T, class... ARGS>
class TRPCMemberInvoker : public IRPCInvoker {
public:
    using Method = int (T::*)(ARGS...);
    explicit TRPCMemberInvoker(Method method) : m_method(method) {}

    // The handler of CRPC::RegisterMethod: context 1 is the target, context 2 this invoker.
    [[nodiscard]] static int Call(CRPC&, void* target, void* self, CIPCMessage& call)
    {
        // copied first: the method may unregister itself, which deletes this invoker
        Method method = static_cast<TRPCMemberInvoker*>(self)->m_method;
        return Invoke(static_cast<T*>(target), method, call, std::index_sequence_for<ARGS...>());
    }

private:
    template <size_t... I>
    [[nodiscard]] static int Invoke(T* target, Method method, CIPCMessage& call, std::index_sequence<I...>)
    {
        if (call.GetCount() != int(sizeof...(ARGS)))
            return RESULT_PARAMETER_INVALID;
        std::tuple<TRPCArg<ARGS>...> args;
        bool loaded = (true && ... && std::get<I>(args).Load(call.GetParam(int(I))));
        if (!loaded)
            return RESULT_PARAMETER_INVALID;
        int result = (target->*method)(std::get<I>(args).Get()...);
        (std::get<I>(args).StoreBack(call.GetParam(int(I))), ...);
        (void)args; // a method without parameters uses no element of it
        return result;
    }

    Method m_method;
};

} // namespace Velmorak
