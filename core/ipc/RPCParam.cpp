// Remote-call arguments.
#include "core/ipc/RPCParam.h"
#include "core/base/Wipe.h"

namespace Velmorak {

const wchar_t* const RPC_TEXT_TYPE = L"unsigned short*";

CRPCParam::CRPCParam(uint32_t size, void* data) : m_size(size), m_data(data)
{
    m_typeName.Format(L"void[%u]", size);
}

CRPCParam::CRPCParam(uint32_t flags, uint32_t size, void* data, const wchar_t* typeName)
    : m_flags(flags), m_size(size), m_data(data), m_typeName(typeName)
{
}

CRPCParam CRPCParam::Inline(const void* value, uint32_t size, const wchar_t* typeName)
{
    CRPCParam p(0, size <= sizeof(m_value) ? size : 0, nullptr, typeName);
    p.m_inline = true;
    memcpy(p.m_value, value, p.m_size);
    return p;
}

void CRPCTextBuffer::Write(const wchar_t* text)
{
    uint32_t units = m_size / 2;
    if (!units)
        return;
    uint32_t length = text ? static_cast<uint32_t>(wcslen(text)) : 0;
    if (length > units - 1)
        length = units - 1;
    memcpy(m_data, text, length * 2);
    memset(m_data + length * 2, 0, 2);
}

TStrW CRPCTextBuffer::Read() const
{
    uint32_t units = m_size / 2;
    CWipedBuffer<wchar_t> copy{size_t(units) + 1};
    if (!copy.Get())
        return TStrW();
    memcpy(copy.Get(), m_data, units * 2);
    return TStrW(copy.Get());
}

} // namespace Velmorak
