// The remote-call table: registration, removal and dispatch by signature.
#include "core/ipc/RPC.h"
#include "core/ipc/RPCBlock.h"
#include "core/base/Result.h"

namespace Velmorak {

bool TRPCArg<const wchar_t*>::Load(CRPCParam& p)
{
    uint32_t size = p.GetSize();
    if (p.IsOutput() || size < 2 || size % 2)
        return false;
    m_text = CRPCTextBuffer(p.GetData(), size).Read();
    // an input text must end inside its data: a missing terminator is a malformed call
    const unsigned char* bytes = static_cast<const unsigned char*>(p.GetData());
    for (uint32_t i = 0; i < size; i += 2)
        if (!bytes[i] && !bytes[i + 1])
            return true;
    return false;
}

CRPC::~CRPC()
{
    RemoveIf([](const CMethod&) { return true; });
}

int CRPC::Transport(unsigned char*, uint32_t)
{
    return RESULT_NOT_IMPLEMENTED;
}

void CRPC::AddRecord(const wchar_t* name, const TStrW& signature, Handler handler, void* context1, void* context2,
                     bool local, IRPCInvoker* owned)
{
    CMethod method = {};
    TStrW cut = CutMethodName(name);
    if (cut.GetLength())
        memcpy(method.m_name, cut.GetBuffer(), sizeof(wchar_t) * size_t(cut.GetLength()));
    method.m_handler = handler;
    method.m_signature = signature;
    method.m_context1 = context1;
    method.m_context2 = context2;
    method.m_local = local;
    method.m_owned = owned;
    if (m_methods.Add(method) < 0)
        delete owned;
}

void CRPC::RegisterMethod(const wchar_t* name, const wchar_t* signature, Handler handler, void* context1,
                          void* context2, bool local)
{
    AddRecord(name, TStrW(signature), handler, context1, context2, local, nullptr);
}

template <class PRED>
void CRPC::RemoveIf(PRED pred)
{
    for (int i = m_methods.GetCount() - 1; i >= 0; --i) {
        if (pred(m_methods[i])) {
            delete m_methods[i].m_owned;
            m_methods.RemoveAt(i);
        }
    }
}

void CRPC::UnregisterMethod(const wchar_t* name)
{
    TStrW cut = CutMethodName(name);
    RemoveIf([&](const CMethod& m) { return cut.Compare(m.m_name) == 0; });
}

void CRPC::UnregisterObject(const void* object)
{
    RemoveIf([&](const CMethod& m) { return m.m_context1 == object; });
}

int CRPC::Find(const TStrW& signature, bool localOnly) const
{
    for (int i = 0; i < m_methods.GetCount(); ++i) {
        const CMethod& m = m_methods[i];
        if ((!localOnly || m.m_local) && m.m_signature.Compare(signature.GetBuffer()) == 0)
            return i;
    }
    return -1;
}

int CRPC::Run(int index, CIPCMessage& call)
{
    // copied out: the handler may change the method list while it runs
    Handler handler = m_methods[index].m_handler;
    void* context1 = m_methods[index].m_context1;
    void* context2 = m_methods[index].m_context2;
    return handler(*this, context1, context2, call);
}

void CRPC::RunLocal(CIPCMessage& call)
{
    int index = Find(call.GetSignature(), true);
    if (index >= 0)
        (void)Run(index, call); // local results are not reported, as for peers
}

int CRPC::Dispatch(unsigned char* block, size_t size)
{
    CRPCBlockLayout layout;
    int result = DecodeCallBlock(block, size, layout);
    if (result)
        return result;
    CIPCMessage call(layout.m_method, this);
    for (const CRPCBlockArgument& a : layout.m_arguments)
        call.AddParam(CRPCParam(a.m_flags ? 1 : 0, a.m_dataSize, block + a.m_dataOffset, a.m_typeName));
    int index = Find(call.GetSignature(), false);
    return index < 0 ? RESULT_NOT_IMPLEMENTED : Run(index, call);
}

} // namespace Velmorak
