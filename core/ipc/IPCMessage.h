// CIPCMessage: one remote call being sent or received.
#pragma once
#include "core/containers/Array.h"
#include "core/ipc/RPCParam.h"

namespace Velmorak {

class CRPC;

class CIPCMessage {
public:
    // A call of the method (cut to 63 characters) to be sent through table.
    explicit CIPCMessage(const wchar_t* method, CRPC* table = nullptr);

    const TStrW& GetMethodName() const { return m_method; }
    CRPC* GetTable() const { return m_table; }
    [[nodiscard]] int GetCount() const { return m_params.GetCount(); }
    CRPCParam& GetParam(int index) { return m_params[index]; }
    const CRPCParam& GetParam(int index) const { return m_params[index]; }
    const TArray<CRPCParam>& GetParams() const { return m_params; }

    void AddParam(const CRPCParam& param);
    // An input value, named by its type ("unsigned long"); copied at once.
    template <class T>
    void AddIn(const T& value)
    {
        unsigned char bytes[8];
        TRPCValue<T>::Store(value, bytes);
        AddParam(CRPCParam::Inline(bytes, TRPCValue<T>::kSize, TRPCValue<T>::Name()));
    }
    // An output value ("unsigned long&"): the caller's variable receives the answer.
    template <class T>
    void AddOut(T& value)
    {
        static_assert(sizeof(T) == TRPCValue<T>::kSize, "output values travel in their own layout");
        AddParam(CRPCParam(1, TRPCValue<T>::kSize, &value, (TStrW(TRPCValue<T>::Name()) + L"&")));
    }
    // An input text ("unsigned short*"): the text with its terminator.
    void AddText(const wchar_t* text);
    // An output text buffer of bytes bytes ("unsigned short*"), written back by the call.
    void AddTextBuffer(wchar_t* buffer, uint32_t bytes);

    // void "name"(type, type, ...): the key under which methods are registered and found.
    TStrW GetSignature() const;
    // Runs the local methods of the table, sends the call through its transport and copies
    // the output arguments back when the transport succeeded. The transport's result, or
    // RESULT_OBJECT_NOT_INIT without a table.
    [[nodiscard]] int Send();

private:
    TStrW m_method;
    TArray<CRPCParam> m_params;
    CRPC* m_table;
};

// The method name as calls carry it: at most 63 characters.
TStrW CutMethodName(const wchar_t* name);
// The signature of a method name and a list of argument type names.
TStrW MakeSignature(const wchar_t* method, const TArray<TStrW>& typeNames);

} // namespace Velmorak
