// The shared cells of the hook library: aligned 32-bit values at the start of their views
// (x86 and x64 are little-endian), read and written whole, since other processes read them
// while the installing one writes.
#include "formfill/hooklib/HookCells.h"

namespace Velmorak {
namespace HookLib {

const wchar_t HOOK_CELL_CALLWNDPROC[] = L"PwHookLib-D0E6471C-D19B-4BC2-8355-D9AC0869A90D";
const wchar_t HOOK_CELL_CALLWNDPROCRET[] = L"PwHookLib-46799F84-9948-45C1-8283-764ED2CF863F";
const wchar_t HOOK_CELL_INSTALLER[] = L"PwHookLib-5C0E2B7A-93D1-4F62-A8B4-1E6F07D39C25";

CHookCells::CHookCells()
{
    const wchar_t* names[CELL_COUNT] = {HOOK_CELL_CALLWNDPROC, HOOK_CELL_CALLWNDPROCRET, HOOK_CELL_INSTALLER};
    for (int i = 0; i < CELL_COUNT; ++i)
        (void)m_cells[i].Create(names[i], 4); // without it the cell reads 0: no hook is seen
}

uint32_t CHookCells::Read(HookCell cell) const
{
    auto* word = static_cast<volatile LONG*>(m_cells[cell].Data());
    return word ? uint32_t(InterlockedCompareExchange(word, 0, 0)) : 0;
}

void CHookCells::Write(HookCell cell, uint32_t value)
{
    if (auto* word = static_cast<volatile LONG*>(m_cells[cell].Data()))
        (void)InterlockedExchange(word, LONG(value));  // the previous value is not needed
}

} // namespace HookLib
} // namespace Velmorak
