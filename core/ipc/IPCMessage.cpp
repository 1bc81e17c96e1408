// Building, sending and naming remote calls.
#include "core/ipc/IPCMessage.h"
#include "core/ipc/RPC.h"
#include "core/ipc/RPCBlock.h"
#include "core/base/Result.h"

namespace Velmorak {

CIPCMessage::CIPCMessage(const wchar_t* method, CRPC* table) : m_method(CutMethodName(method)), m_table(table)
{
}

void CIPCMessage::AddParam(const CRPCParam& param)
{
    m_params.Add(param);
}

void CIPCMessage::AddText(const wchar_t* text)
{
    if (!text)
        text = L"";
    AddParam(CRPCParam(0, uint32_t(2 * wcslen(text) + 2), const_cast<wchar_t*>(text), RPC_TEXT_TYPE));
}

void CIPCMessage::AddTextBuffer(wchar_t* buffer, uint32_t bytes)
{
    AddParam(CRPCParam(1, bytes, buffer, RPC_TEXT_TYPE));
}

TStrW CutMethodName(const wchar_t* name)
{
    TStrW method(name ? name : L"");
    return method.GetLength() > int(RPC_NAME_UNITS - 1) ? method.Left(int(RPC_NAME_UNITS - 1)) : method;
}

TStrW MakeSignature(const wchar_t* method, const TArray<TStrW>& typeNames)
{
    TStrW signature;
    signature.Format(L"void \"%s\"(", method ? method : L"");
    signature += typeNames.Join(L", ");
    signature += L")";
    return signature;
}

TStrW CIPCMessage::GetSignature() const
{
    TArray<TStrW> names;
    for (const CRPCParam& p : m_params)
        names.Add(p.GetTypeName());
    return MakeSignature(m_method, names);
}

int CIPCMessage::Send()
{
    if (!m_table)
        return RESULT_OBJECT_NOT_INIT;
    m_table->RunLocal(*this);
    CWipedBuffer<unsigned char> block(0);
    TArray<uint32_t> offsets;
    int result = EncodeCallBlock(m_method, m_params, block, offsets);
    if (result)
        return result;
    result = m_table->Transport(block.Get(), uint32_t(block.Size()));
    if (result)
        return result;
    // copied back by the offsets this side wrote: a peer may have changed the headers in the
    // shared block, but not where our arguments lie
    for (int i = 0; i < m_params.GetCount(); ++i) {
        CRPCParam& p = m_params[i];
        if (p.IsOutput() && p.GetSize())
            memcpy(p.GetData(), block.Get() + offsets[i], p.GetSize());
    }
    return RESULT_SUCCESS;
}

} // namespace Velmorak
