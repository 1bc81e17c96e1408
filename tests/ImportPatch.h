// Test helper: points one imported system function of this test program at a stand-in while
// the patch object lives, so a test can make a system call fail (or watch it) at the exact
// place where the product makes it. Code linked into the program calls system functions through
// its import address table; the patch replaces the entries of that table that name the
// function and restores them when it goes away.
#pragma once
#include <windows.h>
#include <cstring>
#include <vector>

class CImportPatch {
public:
    // function: the imported name, e.g. "MoveFileExW"; replacement: a function of the same type.
    CImportPatch(const char* function, void* replacement)
    {
        unsigned char* base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
        const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (!imports.VirtualAddress)
            return;
        for (const IMAGE_IMPORT_DESCRIPTOR* module =
                 reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             module->Name; ++module) {
            if (!module->OriginalFirstThunk)
                continue; // no name table: the entries cannot be told apart
            const IMAGE_THUNK_DATA* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
            IMAGE_THUNK_DATA* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                    continue;
                const IMAGE_IMPORT_BY_NAME* name =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (strcmp(reinterpret_cast<const char*>(name->Name), function) != 0)
                    continue;
                void** slot = reinterpret_cast<void**>(&slots->u1.Function);
                m_slots.push_back({slot, *slot});
                if (!m_original)
                    m_original = *slot;
                Store(slot, replacement);
            }
        }
    }
    ~CImportPatch()
    {
        for (const Slot& slot : m_slots)
            Store(slot.address, slot.original);
    }
    CImportPatch(const CImportPatch&) = delete;
    CImportPatch& operator=(const CImportPatch&) = delete;

    // False when the program does not import the function (nothing was patched).
    bool IsActive() const { return !m_slots.empty(); }
    // The system's function, for a stand-in that passes calls on.
    template <class F>
    F Original() const
    {
        return reinterpret_cast<F>(m_original);
    }

private:
    struct Slot {
        void** address;
        void* original;
    };

    static void Store(void** slot, void* value)
    {
        DWORD protection = 0;
        VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection);
        *slot = value;
        VirtualProtect(slot, sizeof(void*), protection, &protection);
        FlushInstructionCache(GetCurrentProcess(), slot, sizeof(void*));
    }

    std::vector<Slot> m_slots;
    void* m_original = nullptr;
};
