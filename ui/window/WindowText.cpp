// Window texts and the clipboard.
#include "ui/window/WindowText.h"
#include "core/base/Wipe.h"
#include <cstring>

namespace Velmorak::Zuli {

namespace {

// A GMEM_DDESHARE block holding bytes of the text with its terminator; null when it cannot be made.
HGLOBAL MakeClipboardBlock(const void* text, size_t bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
    if (!block)
        return nullptr;
    if (void* p = GlobalLock(block)) {
        memcpy(p, text, bytes);
        GlobalUnlock(block);
        return block;
    }
    GlobalFree(block);
    return nullptr;
}

void PutOnClipboard(UINT format, HGLOBAL block)
{
    // on success the clipboard owns the block
    if (block && !SetClipboardData(format, block))
        GlobalFree(block);
}

} // namespace

TStrW GetWindowTextString(HWND hwnd)
{
    const int capacity = 65536;
    CWipedBuffer<wchar_t> buffer(capacity);
    TStrW text;
    if (buffer.Get() && GetWindowTextW(hwnd, buffer.Get(), capacity) > 0)
        text = buffer.Get();
    return text;
}

void CopyTextToClipboard(const wchar_t* text)
{
    if (!text || !OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    size_t length = wcslen(text);
    int narrowBytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (narrowBytes > 0) {
        CWipedBuffer<char> narrow{size_t(narrowBytes)};
        if (narrow.Get() && WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.Get(), narrowBytes, nullptr, nullptr) > 0)
            PutOnClipboard(CF_TEXT, MakeClipboardBlock(narrow.Get(), size_t(narrowBytes)));
    }
    PutOnClipboard(CF_UNICODETEXT, MakeClipboardBlock(text, (length + 1) * sizeof(wchar_t)));
    CloseClipboard();
}

} // namespace Velmorak::Zuli
