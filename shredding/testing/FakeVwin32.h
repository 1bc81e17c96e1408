// Test helper: the VWIN32 device of Windows 9x played on a volume image. It reads the register
// blocks as the system does (seven little-endian 32-bit fields: EBX, EDX, ECX, EAX, EDI, ESI,
// flags) and the disk-I/O blocks they point to, moves the sectors between the image and the
// caller's memory, and logs every call.
#pragma once
#include <windows.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Velmorak {

struct CVwin32Call {
    DWORD service;   // 1 IOCTL, 2 INT 25h, 3 INT 26h, 6 FAT32 drive services
    uint32_t eax, ebx, ecx, edx, esi;
    uint32_t first;  // the disk-I/O block of transfers
    uint16_t count;
};

class CFakeVwin32 {
public:
    std::vector<CVwin32Call> calls;
    // lock-state queries that report writes by another program, before they report none
    int othersWrite = 0;
    uint32_t bytesPerSector = 512;

    // One DeviceIoControl on the device: the image is the open volume file.
    BOOL Call(HANDLE image, DWORD service, void* in, DWORD inSize, void* out, DWORD outSize)
    {
        if (inSize != 28 || outSize != 28 || !in || !out) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        uint8_t* block = static_cast<uint8_t*>(in);
        CVwin32Call call = {service, Get32(block + 12), Get32(block), Get32(block + 8), Get32(block + 4),
                            Get32(block + 20), 0, 0};
        bool ok = false;
        uint32_t eax = call.eax;
        if (service == 1 && (call.eax & 0xFFFF) == 0x440D) {
            const uint32_t function = call.ecx & 0xFF;
            ok = function == 0x4A || function == 0x6A || function == 0x6C;
            if (function == 0x6C)
                eax = othersWrite > 0 ? (othersWrite--, 1u) : 0u;
        } else if ((service == 6 && call.eax == 0x7305) || service == 2 || service == 3) {
            // the disk-I/O block: first sector, 16-bit count, 32-bit buffer address
            const uint8_t* io = reinterpret_cast<const uint8_t*>(uintptr_t(call.ebx));
            call.first = Get32(io);
            call.count = uint16_t(io[4] | io[5] << 8);
            uint8_t* buffer = reinterpret_cast<uint8_t*>(uintptr_t(Get32(io + 6)));
            const bool write = service == 3 || (service == 6 && (call.esi & 1));
            ok = Transfer(image, call.first, call.count, buffer, write);
        }
        calls.push_back(call);
        uint8_t answer[28];
        memcpy(answer, block, 28);
        Put32(answer + 12, eax);
        Put32(answer + 24, ok ? Get32(block + 24) & ~1u : Get32(block + 24) | 1u);
        memcpy(out, answer, 28);
        return TRUE;
    }
    // The writes, in order.
    std::vector<CVwin32Call> Writes() const
    {
        std::vector<CVwin32Call> writes;
        for (const CVwin32Call& call : calls)
            if (call.service == 3 || (call.service == 6 && (call.esi & 1)))
                writes.push_back(call);
        return writes;
    }

private:
    static uint32_t Get32(const uint8_t* at)
    {
        return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    }
    static void Put32(uint8_t* at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            at[i] = uint8_t(value >> (8 * i));
    }
    bool Transfer(HANDLE image, uint32_t first, uint32_t count, uint8_t* buffer, bool write) const
    {
        LARGE_INTEGER at;
        at.QuadPart = LONGLONG(first) * bytesPerSector;
        const DWORD size = count * bytesPerSector;
        DWORD done = 0;
        if (!SetFilePointerEx(image, at, nullptr, FILE_BEGIN))
            return false;
        const BOOL ok = write ? ::WriteFile(image, buffer, size, &done, nullptr)
                              : ::ReadFile(image, buffer, size, &done, nullptr);
        return ok && done == size;
    }
};

} // namespace Velmorak
