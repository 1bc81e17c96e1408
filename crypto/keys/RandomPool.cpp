// The random-data source: a pool seeded from the system's cryptographic generator.
#include "crypto/keys/RandomPool.h"
#include "core/system/ProcessObjects.h"
#include "core/base/Wipe.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/primitives/Sha1.h"
#include <ntsecapi.h>
#include <wincrypt.h>
#include <cstring>

namespace Velmorak {

namespace {

const size_t kSeedBytes = 32;

// RtlGenRandom is exported by advapi32 (as SystemFunction036) from Windows XP on.
bool RtlGenRandomBytes(uint8_t* out, size_t count)
{
    return RtlGenRandom(out, ULONG(count)) != FALSE;
}

bool CryptGenRandomBytes(uint8_t* out, size_t count)
{
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        return false;
    bool ok = CryptGenRandom(provider, DWORD(count), out) != FALSE;
    CryptReleaseContext(provider, 0);
    return ok;
}

// The module's pool exists from start-up to exit with the other process-wide objects.
VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_RANDOM_POOL)
TProcessObject<RandomPool, PROCESS_OBJECT_RANDOM_POOL> s_modulePool;

} // namespace

RandomPool::RandomPool() : m_counter(0), m_seeded(false)
{
    InitializeCriticalSection(&m_lock);
    memset(m_state, 0, sizeof(m_state));
    m_seeded = SeedFromSystem();
}

RandomPool::~RandomPool()
{
    WipeMemory(m_state, sizeof(m_state));
    DeleteCriticalSection(&m_lock);
}

RandomPool& RandomPool::Module()
{
    return s_modulePool.Get();
}

bool RandomPool::SeedFromSystem()
{
    uint8_t seed[kSeedBytes];
    bool ok = RtlGenRandomBytes(seed, sizeof(seed)) || CryptGenRandomBytes(seed, sizeof(seed));
    if (ok)
        MixLocked(seed, sizeof(seed));
    WipeMemory(seed, sizeof(seed));
    return ok;
}

// The system bytes come between the extra bytes and the state. Where the system generator
// fails the extra bytes and the state still change it: it was seeded from the system.
void RandomPool::MixLocked(const void* extra, size_t extraLength)
{
    uint8_t fresh[kSeedBytes];
    const bool haveFresh = RtlGenRandomBytes(fresh, sizeof(fresh)) || CryptGenRandomBytes(fresh, sizeof(fresh));
    Encryption::CSha1 sha;
    if (extra && extraLength)
        sha.Update(extra, extraLength);
    if (haveFresh)
        sha.Update(fresh, sizeof(fresh));
    sha.Update(m_state, sizeof(m_state));
    sha.Final(m_state);
    WipeMemory(fresh, sizeof(fresh));
}

void RandomPool::Mix(const void* extra, size_t extraLength)
{
    EnterCriticalSection(&m_lock);
    MixLocked(extra, extraLength);
    LeaveCriticalSection(&m_lock);
}

void RandomPool::ExportSeed(uint8_t seed[kStateSize])
{
    EnterCriticalSection(&m_lock);
    MixLocked(nullptr, 0);
    memcpy(seed, m_state, kStateSize);
    MixLocked(nullptr, 0);
    LeaveCriticalSection(&m_lock);
}

bool RandomPool::Fill(void* out, size_t count, const void* extra, size_t extraLength)
{
    uint8_t* p = static_cast<uint8_t*>(out);
    EnterCriticalSection(&m_lock);
    if (!m_seeded)
        m_seeded = SeedFromSystem();
    if (!m_seeded) {
        LeaveCriticalSection(&m_lock);
        memset(p, 0, count);
        return false;
    }
    if (extra && extraLength)
        MixLocked(extra, extraLength);
    while (count) {
        uint8_t counter[4], block[Encryption::CSha1::kDigestSize];
        StoreLE32(counter, m_counter++);
        Encryption::CSha1 sha;
        sha.Update(m_state, sizeof(m_state));
        sha.Update(counter, sizeof(counter));
        sha.Final(block);
        size_t take = count < sizeof(block) ? count : sizeof(block);
        memcpy(p, block, take);
        WipeMemory(block, sizeof(block));
        p += take;
        count -= take;
    }
    LeaveCriticalSection(&m_lock);
    return true;
}

CVariant GetRandomData(uint32_t count, const CVariant* extra)
{
    CVariant result;
    CWipedBuffer<uint8_t> bytes(count);
    if (!bytes.Get())
        return result;
    const void* extraBytes = extra ? extra->GetData() : nullptr;
    const size_t extraLength = extraBytes ? extra->GetSize() : 0;
    if (RandomPool::Module().Fill(bytes.Get(), count, extraBytes, extraLength))
        result.SetBinary(bytes.Get(), int(count));
    return result;
}

void MixIntoEntropyPool(const CVariant& bytes)
{
    RandomPool::Module().Mix(bytes.GetData(), bytes.GetData() ? bytes.GetSize() : 0);
}

CVariant DrawFromEntropyPool(uint32_t count)
{
    return GetRandomData(count, nullptr);
}

} // namespace Velmorak
