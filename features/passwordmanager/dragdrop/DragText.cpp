// The global memory blocks of a dragged text.
#include "features/passwordmanager/dragdrop/DragText.h"
#include "core/base/Wipe.h"
#include "core/system/GlobalBlock.h"
#include "core/text/TextConversion.h"
#include <cstring>
#include <cwchar>

namespace Velmorak {

namespace {

GlobalFreeObserver g_observer = nullptr;

HGLOBAL MakeBlock(const void* data, SIZE_T bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!block)
        return nullptr;
    CGlobalLock lock(block);
    if (!lock.Data()) {
        GlobalFree(block);
        return nullptr;
    }
    memcpy(lock.Data(), data, bytes);
    return block;
}

} // namespace

HGLOBAL MakeUnicodeTextBlock(const wchar_t* text)
{
    const wchar_t* source = text ? text : L"";
    return MakeBlock(source, (wcslen(source) + 1) * sizeof(wchar_t));
}

HGLOBAL MakeAnsiTextBlock(const wchar_t* text)
{
    const TStrA narrow = ToCodePage(text ? text : L"", CP_ACP);
    const char* source = narrow.IsEmpty() ? "" : narrow.GetBuffer();
    return MakeBlock(source, strlen(source) + 1);
}

HGLOBAL CopyGlobalBlock(HGLOBAL block)
{
    const SIZE_T bytes = block ? GlobalSize(block) : 0;
    CGlobalLock source(block);
    if (!source.Data())
        return nullptr;
    HGLOBAL copy = GlobalAlloc(0, bytes);
    if (!copy)
        return nullptr;
    CGlobalLock target(copy);
    memcpy(target.Data(), source.Data(), bytes);
    return copy;
}

void WipeAndFreeGlobal(HGLOBAL block)
{
    if (!block)
        return;
    {
        CGlobalLock lock(block);
        if (lock.Data())
            WipeMemory(lock.Data(), GlobalSize(block));
    }
    if (g_observer)
        g_observer(block);
    GlobalFree(block);
}

GlobalFreeObserver SetGlobalFreeObserver(GlobalFreeObserver observer)
{
    GlobalFreeObserver previous = g_observer;
    g_observer = observer;
    return previous;
}

} // namespace Velmorak
