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

// A wide text whose code units are all bytes that spell UTF-8 (with at least one multi-byte
// sequence) is UTF-8 read one byte per character: the ANSI code page gives its bytes back
// instead of encoding them a second time. Everything else is encoded as UTF-8.
template <>
TStr<char, CAllocatorHeap> TStr<wchar_t, CAllocatorHeap>::ToUTF8() const
{
    const wchar_t* text = m_buffer ? m_buffer : L"";
    const size_t n = wcslen(text);
    CWipedBuffer<char> bytes(n + 1);
    bool heldAsBytes = bytes.Get() != nullptr;
    for (size_t i = 0; heldAsBytes && i < n; ++i) {
        heldAsBytes = text[i] <= 0xFF;
        bytes.Get()[i] = char(text[i]);
    }
    if (heldAsBytes) {
        bytes.Get()[n] = 0;
        heldAsBytes = IsUTF8(bytes.Get());
    }
    const UINT codePage = heldAsBytes ? CP_ACP : CP_UTF8;
    TStr<char, CAllocatorHeap> result;
    const int length = WideCharToMultiByte(codePage, 0, text, int(n), nullptr, 0, nullptr, nullptr);
    if (length > 0) {
        if (char* out = result.GetBuffer(length))
            WideCharToMultiByte(codePage, 0, text, int(n), out, length, nullptr, nullptr);
    }
    return result;
}

template <>
TStr<wchar_t, CAllocatorHeap> TStr<wchar_t, CAllocatorHeap>::FromUTF8(const char* utf8)
{
    CWipedBuffer<wchar_t> wide(0);
    (void)Utf8ToWide(utf8, wide); // text that is no UTF-8 leaves the buffer empty, and the result empty
    return TStr(wide.Get() ? wide.Get() : L"");
}

template class TStr<wchar_t, CAllocatorHeap>;
template class TStr<char, CAllocatorHeap>;
template class TStr<wchar_t, CAllocatorGlobal>;
template class TStr<char, CAllocatorGlobal>;

} // namespace Velmorak
