// Run-time checks for the processor instructions that the accelerated cipher and hash paths use.
#pragma once

namespace Velmorak {
namespace Encryption {

// AES-NI (with the SSE2 it needs): the AES engine encrypts with AESENC/AESDEC.
bool CpuHasAesNi();
// The SHA extensions with SSSE3 and SSE4.1: SHA-1 and SHA-256 compress with SHA1RNDS4/SHA256RNDS2.
bool CpuHasShaNi();
// BMI1: Blowfish takes a byte out of a word with BEXTR.
bool CpuHasBmi();

// Off: the checks answer false, so every engine set up afterwards takes its portable path.
// The tests run the portable code this way on a machine that has the instructions.
void AllowCpuAcceleration(bool allow);

// Switches acceleration off for the lifetime of the object and restores the former setting.
class CPortableCodeScope {
public:
    CPortableCodeScope();
    ~CPortableCodeScope();
    CPortableCodeScope(const CPortableCodeScope&) = delete;
    CPortableCodeScope& operator=(const CPortableCodeScope&) = delete;

private:
    bool m_wasAllowed;
};

} // namespace Encryption
} // namespace Velmorak

// Functions that use instructions beyond the baseline carry their own target; on 32-bit
// Windows the stack may arrive 4-byte aligned from system callbacks, so they realign it before
// spilling 16-byte vectors.
#if defined(__i386__)
#define VELMORAK_TARGET(features) __attribute__((target(features), force_align_arg_pointer))
#else
#define VELMORAK_TARGET(features) __attribute__((target(features)))
#endif
