// Run-time checks for the processor instructions that the accelerated cipher and hash paths use.
#include "crypto/base/CpuFeatures.h"
#include <cpuid.h>

namespace Velmorak {
namespace Encryption {

namespace {

struct CpuFlags {
    bool aesNi = false;
    bool shaNi = false;
    bool bmi = false;
};

CpuFlags ReadCpuFlags()
{
    CpuFlags flags;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return flags;
    const bool sse2 = (d & bit_SSE2) != 0;
    const bool ssse3 = (c & bit_SSSE3) != 0;
    const bool sse41 = (c & bit_SSE4_1) != 0;
    flags.aesNi = sse2 && (c & bit_AES) != 0;
    if (__get_cpuid_max(0, nullptr) >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        flags.shaNi = ssse3 && sse41 && (b & bit_SHA) != 0;
        flags.bmi = (b & bit_BMI) != 0;
    }
    return flags;
}

const CpuFlags& Flags()
{
    static const CpuFlags flags = ReadCpuFlags();
    return flags;
}

// Read far more often than written; a plain flag is enough because only tests change it, and
// they do so before any engine is set up.
volatile bool g_allowAcceleration = true;

} // namespace

bool CpuHasAesNi() { return g_allowAcceleration && Flags().aesNi; }
bool CpuHasShaNi() { return g_allowAcceleration && Flags().shaNi; }
bool CpuHasBmi() { return g_allowAcceleration && Flags().bmi; }
void AllowCpuAcceleration(bool allow) { g_allowAcceleration = allow; }

CPortableCodeScope::CPortableCodeScope() : m_wasAllowed(g_allowAcceleration)
{
    g_allowAcceleration = false;
}

CPortableCodeScope::~CPortableCodeScope()
{
    g_allowAcceleration = m_wasAllowed;
}

} // namespace Encryption
} // namespace Velmorak
