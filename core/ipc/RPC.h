// CRPC: the remote-call table. Methods are registered under their signature (the method name
// and the argument type names); a received call runs the first method registered under the
// call's signature, and a call that nobody registered is ignored.
#pragma once
#include "core/ipc/IPCMessage.h"
#include "core/ipc/RPCInvoke.h"

namespace Velmorak {

class CRPC {
public:
    // context1 and context2 are handed over unchanged: the serving object and what to call.
    using Handler = int (*)(CRPC& table, void* context1, void* context2, CIPCMessage& call);

    CRPC() = default;
    virtual ~CRPC();
    CRPC(const CRPC&) = delete;
    CRPC& operator=(const CRPC&) = delete;

    // Sends a call block; RESULT_NOT_IMPLEMENTED here, the station broadcasts it.
    [[nodiscard]] virtual int Transport(unsigned char* block, uint32_t size);

    // Appends a method (the name cut to 63 characters). Registering a signature twice keeps
    // both records; the earlier one wins. With local set, calls that this table sends run it too.
    void RegisterMethod(const wchar_t* name, const wchar_t* signature, Handler handler, void* context1,
                        void* context2, bool local = false);
    // Registers a member function of target; the signature follows from its parameter types
    // (see RPCInvoke.h), so sender and server agree on it by construction.
    template <class T, class... ARGS>
    void RegisterMethod(const wchar_t* name, T* target, int (T::*method)(ARGS...), bool local = false)
    {
        auto* invoker = new TRPCMemberInvoker<T, ARGS...>(method);
        AddRecord(name, MakeSignature(CutMethodName(name), RPCTypeNames<ARGS...>()),
                  &TRPCMemberInvoker<T, ARGS...>::Call, target, invoker, local, invoker);
    }
    // Removes every method of that name, or every method whose target (context 1) is object.
    void UnregisterMethod(const wchar_t* name);
    void UnregisterObject(const void* object);
    [[nodiscard]] int GetMethodCount() const { return m_methods.GetCount(); }

    // Serves a received block: RESULT_FORMAT_INVALID for a malformed one (nothing runs),
    // RESULT_NOT_IMPLEMENTED when no method has its signature, else the method's result.
    // Output arguments are written straight into the block.
    [[nodiscard]] int Dispatch(unsigned char* block, size_t size);
    // Runs the first local method registered under the message's signature (sending side).
    void RunLocal(CIPCMessage& call);

private:
    struct CMethod {
        wchar_t m_name[64];
        Handler m_handler;
        TStrW m_signature;
        void* m_context1;
        void* m_context2;
        bool m_local;
        IRPCInvoker* m_owned;   // the typed registration's invoker, deleted with the record
    };
    void AddRecord(const wchar_t* name, const TStrW& signature, Handler handler, void* context1, void* context2,
                   bool local, IRPCInvoker* owned);
    [[nodiscard]] int Find(const TStrW& signature, bool localOnly) const;
    [[nodiscard]] int Run(int index, CIPCMessage& call);
    template <class PRED>
    void RemoveIf(PRED pred);

    TArray<CMethod> m_methods;
};

} // namespace Velmorak
