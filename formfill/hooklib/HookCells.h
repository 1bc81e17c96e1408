// CHookCells: the three 4-byte page-file mappings that every process loading the hook library
// shares: the handles of its two global hooks and the process id of the program that installed
// them (the only station its calls go to). Written only by InstallHook and RemoveHook, in the
// installing process; 0 while no hook is installed.
#pragma once
#include "core/system/MemoryMapping.h"
#include <cstdint>

namespace Velmorak {
namespace HookLib {

extern const wchar_t HOOK_CELL_CALLWNDPROC[];     // "PwHookLib-D0E6471C-D19B-4BC2-8355-D9AC0869A90D"
extern const wchar_t HOOK_CELL_CALLWNDPROCRET[];  // "PwHookLib-46799F84-9948-45C1-8283-764ED2CF863F"
extern const wchar_t HOOK_CELL_INSTALLER[];       // "PwHookLib-5C0E2B7A-93D1-4F62-A8B4-1E6F07D39C25"

enum HookCell { CELL_CALLWNDPROC, CELL_CALLWNDPROCRET, CELL_INSTALLER, CELL_COUNT };

class CHookCells {
public:
    // Creates or opens the three mappings; a cell that cannot be made reads 0 and keeps nothing.
    CHookCells();
    CHookCells(const CHookCells&) = delete;
    CHookCells& operator=(const CHookCells&) = delete;

    uint32_t Read(HookCell cell) const;
    void Write(HookCell cell, uint32_t value);

private:
    CMemoryMapping m_cells[CELL_COUNT];
};

// Hook handles travel as their 32 significant bits, alike in 32-bit and 64-bit processes.
inline uint32_t HookToCell(HHOOK hook) { return uint32_t(reinterpret_cast<uintptr_t>(hook)); }
inline HHOOK HookFromCell(uint32_t value) { return reinterpret_cast<HHOOK>(uintptr_t(value)); }

} // namespace HookLib
} // namespace Velmorak
