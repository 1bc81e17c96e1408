// The four system strings, their allocation policies and the ANSI conversions they use.
#include "core/text/StrImpl.h"
#include "core/text/TextConversion.h"

namespace Velmorak {

void* CAllocatorHeap::Allocate(size_t bytes)
{
    return ::operator new(bytes, std::nothrow);
}

void CAllocatorHeap::Free(void* p)
{
    ::operator delete(p);
}

void* CAllocatorGlobal::Allocate(size_t bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes);
    return block ? GlobalLock(block) : nullptr;
}

void CAllocatorGlobal::Free(void* p)
{
    HGLOBAL block = GlobalHandle(p);
    if (block)
        GlobalFree(block);
}

namespace StrDetail {

int AnsiToWide(const char* text, CWipedBuffer<wchar_t>& out)
{
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0 || !out.Reset(size_t(n)))
        return 0;
    return MultiByteToWideChar(CP_ACP, 0, text, -1, out.Get(), n);
}

int WideToAnsi(const wchar_t* text, CWipedBuffer<char>& out)
{
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0 || !out.Reset(size_t(n)))
        return 0;
    return WideCharToMultiByte(CP_ACP, 0, text, -1, out.Get(), n, nullptr, nullptr);
}

} // namespace StrDetail

template <>
TStr<char, CAllocatorHeap> TStr<char, CAllocatorHeap>::ToUTF8() const
{
    return IsUTF8(*this) ? *this : AnsiToUTF8(m_buffer);
}

template <>
TStr<wchar_t, CAllocatorHeap> TStr<wchar_t, CAllocatorHeap>::FromUTF8(const char* utf8)
{
    CWipedBuffer<wchar_t> wide(0);
    Utf8ToWide(utf8, wide);
    return TStr(wide.Get() ? wide.Get() : L"");
}

template class TStr<wchar_t, CAllocatorHeap>;
template class TStr<char, CAllocatorHeap>;
template class TStr<wchar_t, CAllocatorGlobal>;
template class TStr<char, CAllocatorGlobal>;

} // namespace Velmorak
