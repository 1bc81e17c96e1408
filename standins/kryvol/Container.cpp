// The container file: header fields, key wrapping, properties and the authenticated body.
#include "standins/kryvol/Container.h"
#include "standins/kryvol/Handle.h"
#include "standins/kryvol/include/kryvolapi.h"
#include "core/base/Wipe.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/ciphers/Aes.h"
#include "crypto/hashes/Hmac.h"
#include "crypto/keys/RandomPool.h"
#include <windows.h>
#include <cstring>

namespace Velmorak {
namespace Kryvol {

using Encryption::CAes;
using Encryption::CHmacSha256;

namespace {

// Offset Length Field (all numbers little-endian)
//   0      8    magic "KRYVOLC1"
//   8      4    format version (1)
//  12      4    header size (16384)
//  16      8    nominal size in KiB
//  24     16    volume id
//  40      4    PBKDF2 iterations
//  44     32    salt
//  76     16    IV of the key wrap
//  92     64    wrapped keys: AES-256-CBC(KEK, wrap IV, data key || MAC key)
// 156     32    verifier: SHA-256(check key)
// 188     32    header MAC: HMAC-SHA-256(MAC key, bytes 0..187)
// 220     32    body MAC: HMAC-SHA-256(MAC key, volume id || body IV || length || ciphertext)
// 252      4    property count
// 256      -    properties: u16 name length, name, u16 value length, value
// 16384   16    body IV, then 8 bytes payload length, then the ciphertext (PKCS#7 padded)
const char kMagic[8] = {'K', 'R', 'Y', 'V', 'O', 'L', 'C', '1'};
const uint32_t kVersion = 1;
const size_t kOffSize = 16, kOffVolumeId = 24, kOffIterations = 40, kOffSalt = 44, kOffWrapIv = 76,
             kOffWrapped = 92, kOffVerifier = 156, kOffHeaderMac = 188, kOffBodyMac = 220,
             kOffPropertyCount = 252, kOffProperties = 256;
const size_t kBodyPrefix = 16 + 8;
const uint32_t kMaxIterations = 10000000;   // a damaged header must not keep us busy for hours
const size_t kMaxProperty = KRYVOL_PROPERTY_VALUE_MAX;
const DWORD kChunk = 1 << 20;
const DWORD kMinimumPiece = 16 << 10;

bool Random(void* out, size_t n) { return RandomPool::Module().Fill(out, n, nullptr, 0); }

// KEK (first half) and check key (second half) from the password.
bool PasswordKeys(const char* password, const uint8_t salt[32], uint32_t iterations, uint8_t out[64])
{
    return Encryption::Pbkdf2HmacSha256(password, strlen(password), salt, 32, iterations, out, 64);
}

bool ReadAt(HANDLE file, uint64_t offset, void* buffer, size_t length)
{
    LARGE_INTEGER at;
    at.QuadPart = LONGLONG(offset);
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN))
        return false;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    while (length) {
        DWORD chunk = length > kChunk ? kChunk : DWORD(length), got = 0;
        if (!ReadFile(file, p, chunk, &got, nullptr) || got != chunk)
            return false;
        p += chunk;
        length -= chunk;
    }
    return true;
}

bool WriteAll(HANDLE file, const void* data, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (length) {
        DWORD chunk = length > kChunk ? kChunk : DWORD(length), put = 0;
        if (!WriteFile(file, p, chunk, &put, nullptr) || put != chunk)
            return false;
        p += chunk;
        length -= chunk;
    }
    return true;
}

uint64_t FileSize(HANDLE file)
{
    LARGE_INTEGER size;
    return GetFileSizeEx(file, &size) ? uint64_t(size.QuadPart) : 0;
}

CScopedHandle OpenForReading(const wchar_t* path)
{
    // sharing delete lets a save replace the file while another reader has it open
    return CScopedHandle(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A temporary file beside the target: same folder, so the final rename stays on one volume.
std::wstring TemporaryBeside(const wchar_t* path)
{
    uint32_t tag = 0;
    (void)Random(&tag, sizeof(tag));   // a zero tag on a failed draw still names a usable file
    wchar_t suffix[24];
    wsprintfW(suffix, L".~kv%08x", tag);
    return std::wstring(path) + suffix;
}

// Writes into a temporary file beside path through fill, then replaces path with it.
int ReplaceThroughTemporary(const wchar_t* path, const std::function<int(HANDLE)>& fill)
{
    const std::wstring temp = TemporaryBeside(path);
    int result;
    {
        CScopedHandle file(CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return KRYVOL_ERROR;
        result = fill(file.Get());
        if (result == KRYVOL_OK && !FlushFileBuffers(file.Get()))
            result = KRYVOL_ERROR;
    }
    if (result == KRYVOL_OK && !MoveFileExW(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        result = KRYVOL_ERROR;
    if (result != KRYVOL_OK)
        DeleteFileW(temp.c_str());
    return result;
}

// Zeros from the file's end at `from` up to `total`, taking their space on the disk. Where the
// system allocates a range for the file (SetFileValidData, which Wine carries out with the host's
// fallocate: the range reads as zeros and is taken), nothing is written; elsewhere the zeros are
// written out. In pieces of about a percent, so a small container still reports (and can be
// cancelled) often.
int FillWithZeros(HANDLE file, uint64_t from, uint64_t total, const ProgressFn& progress)
{
    std::vector<uint8_t> zeros;
    bool allocates = true;
    const uint64_t step = total / 100 < kMinimumPiece ? kMinimumPiece : total / 100 > kChunk ? kChunk : total / 100;
    int shown = -1;
    for (uint64_t done = from;;) {
        const int percent = int(done * 100 / total);
        if (progress && percent != shown) {
            shown = percent;
            if (progress(percent) != 0)
                return KRYVOL_CANCELLED;
        }
        if (done == total)
            return KRYVOL_OK;
        const size_t n = total - done > step ? size_t(step) : size_t(total - done);
        LARGE_INTEGER end;
        end.QuadPart = LONGLONG(done + n);
        if (allocates) {
            allocates = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file) &&
                        SetFileValidData(file, end.QuadPart);
            if (!allocates) {
                // written out from here on, over whatever the refused call left
                LARGE_INTEGER at;
                at.QuadPart = LONGLONG(done);
                if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !SetEndOfFile(file))
                    return KRYVOL_ERROR;
            }
        }
        if (!allocates) {
            if (zeros.empty())
                zeros.resize(kChunk);
            if (!WriteAll(file, zeros.data(), n))
                return KRYVOL_ERROR;
        }
        done += n;
    }
}

void BodyMac(const VolumeKeys& keys, const uint8_t* volumeId, const uint8_t* prefix, const uint8_t* cipher,
             size_t cipherLength, uint8_t mac[32])
{
    CHmacSha256 h(keys.mac, sizeof(keys.mac));
    h.Update(volumeId, kVolumeIdSize);
    h.Update(prefix, kBodyPrefix);
    h.Update(cipher, cipherLength);
    h.Final(mac);
}

} // namespace

VolumeKeys::VolumeKeys()
{
    memset(data, 0, sizeof(data));
    memset(mac, 0, sizeof(mac));
}

VolumeKeys::~VolumeKeys()
{
    WipeMemory(data, sizeof(data));
    WipeMemory(mac, sizeof(mac));
}

CContainerHeader::CContainerHeader() : m_sizeKiB(0), m_iterations(0)
{
    memset(m_volumeId, 0, sizeof(m_volumeId));
    memset(m_salt, 0, sizeof(m_salt));
    memset(m_wrapIv, 0, sizeof(m_wrapIv));
    memset(m_wrappedKeys, 0, sizeof(m_wrappedKeys));
    memset(m_verifier, 0, sizeof(m_verifier));
    memset(m_headerMac, 0, sizeof(m_headerMac));
    memset(m_bodyMac, 0, sizeof(m_bodyMac));
}

int CContainerHeader::Read(const wchar_t* path)
{
    CScopedHandle file = OpenForReading(path);
    if (!file)
        return KRYVOL_ERROR;
    std::vector<uint8_t> b(kHeaderSize);
    if (FileSize(file.Get()) < kHeaderSize + kBodyPrefix + 16 || !ReadAt(file.Get(), 0, b.data(), b.size()))
        return KRYVOL_CONTAINER_REFUSED;
    if (memcmp(b.data(), kMagic, sizeof(kMagic)) != 0 || LoadLE32(&b[8]) != kVersion ||
        LoadLE32(&b[12]) != kHeaderSize)
        return KRYVOL_CONTAINER_REFUSED;
    m_sizeKiB = LoadLE64(&b[kOffSize]);
    memcpy(m_volumeId, &b[kOffVolumeId], sizeof(m_volumeId));
    m_iterations = LoadLE32(&b[kOffIterations]);
    if (m_iterations == 0 || m_iterations > kMaxIterations)
        return KRYVOL_CONTAINER_REFUSED;
    memcpy(m_salt, &b[kOffSalt], sizeof(m_salt));
    memcpy(m_wrapIv, &b[kOffWrapIv], sizeof(m_wrapIv));
    memcpy(m_wrappedKeys, &b[kOffWrapped], sizeof(m_wrappedKeys));
    memcpy(m_verifier, &b[kOffVerifier], sizeof(m_verifier));
    memcpy(m_headerMac, &b[kOffHeaderMac], sizeof(m_headerMac));
    memcpy(m_bodyMac, &b[kOffBodyMac], sizeof(m_bodyMac));
    m_properties.clear();
    const uint32_t count = LoadLE32(&b[kOffPropertyCount]);
    size_t at = kOffProperties;
    for (uint32_t i = 0; i < count; ++i) {
        std::string text[2];
        for (std::string& t : text) {
            if (at + 2 > kHeaderSize)
                return KRYVOL_CONTAINER_REFUSED;
            const size_t n = LoadLE16(&b[at]);
            at += 2;
            if (n > kMaxProperty || at + n > kHeaderSize)
                return KRYVOL_CONTAINER_REFUSED;
            t.assign(reinterpret_cast<const char*>(&b[at]), n);
            at += n;
        }
        m_properties.emplace_back(text[0], text[1]);
    }
    return KRYVOL_OK;
}

void CContainerHeader::FixedFields(uint8_t* out) const
{
    memcpy(out, kMagic, sizeof(kMagic));
    StoreLE32(out + 8, kVersion);
    StoreLE32(out + 12, kHeaderSize);
    StoreLE64(out + kOffSize, m_sizeKiB);
    memcpy(out + kOffVolumeId, m_volumeId, sizeof(m_volumeId));
    StoreLE32(out + kOffIterations, m_iterations);
    memcpy(out + kOffSalt, m_salt, sizeof(m_salt));
    memcpy(out + kOffWrapIv, m_wrapIv, sizeof(m_wrapIv));
    memcpy(out + kOffWrapped, m_wrappedKeys, sizeof(m_wrappedKeys));
    memcpy(out + kOffVerifier, m_verifier, sizeof(m_verifier));
}

void CContainerHeader::ComputeHeaderMac(const VolumeKeys& keys, uint8_t mac[32]) const
{
    uint8_t fixed[kOffHeaderMac];
    FixedFields(fixed);
    CHmacSha256::Compute(keys.mac, sizeof(keys.mac), fixed, sizeof(fixed), mac);
}

bool CContainerHeader::Authenticates(const VolumeKeys& keys) const
{
    uint8_t mac[32];
    ComputeHeaderMac(keys, mac);
    return Encryption::EqualInConstantTime(mac, m_headerMac, sizeof(mac));
}

int CContainerHeader::Unlock(const char* password, VolumeKeys& keys) const
{
    CWipedBuffer<uint8_t> derived(64);
    if (!derived.Get() || !PasswordKeys(password, m_salt, m_iterations, derived.Get()))
        return KRYVOL_ERROR;
    uint8_t check[32];
    Encryption::CSha256::Digest(derived.Get() + 32, 32, check);
    if (!Encryption::EqualInConstantTime(check, m_verifier, sizeof(check)))
        return KRYVOL_WRONG_PASSWORD;
    CWipedBuffer<uint8_t> plain(64);
    if (!plain.Get())
        return KRYVOL_ERROR;
    memcpy(plain.Get(), m_wrappedKeys, 64);
    uint8_t iv[16];
    memcpy(iv, m_wrapIv, sizeof(iv));
    CAes aes;
    if (!aes.SetKey(derived.Get(), 32, true))
        return KRYVOL_ERROR;
    aes.DecryptCbc(plain.Get(), 64, iv);
    memcpy(keys.data, plain.Get(), 32);
    memcpy(keys.mac, plain.Get() + 32, 32);
    return Authenticates(keys) ? KRYVOL_OK : KRYVOL_CONTAINER_REFUSED;
}

int CContainerHeader::Rewrap(const char* password, uint32_t iterations, const VolumeKeys& keys)
{
    if (iterations == 0 || iterations > kMaxIterations || !Random(m_salt, sizeof(m_salt)) ||
        !Random(m_wrapIv, sizeof(m_wrapIv)))
        return KRYVOL_ERROR;
    m_iterations = iterations;
    CWipedBuffer<uint8_t> derived(64);
    if (!derived.Get() || !PasswordKeys(password, m_salt, m_iterations, derived.Get()))
        return KRYVOL_ERROR;
    Encryption::CSha256::Digest(derived.Get() + 32, 32, m_verifier);
    memcpy(m_wrappedKeys, keys.data, 32);
    memcpy(m_wrappedKeys + 32, keys.mac, 32);
    uint8_t iv[16];
    memcpy(iv, m_wrapIv, sizeof(iv));
    CAes aes;
    if (!aes.SetKey(derived.Get(), 32, false))
        return KRYVOL_ERROR;
    aes.EncryptCbc(m_wrappedKeys, sizeof(m_wrappedKeys), iv);
    ComputeHeaderMac(keys, m_headerMac);
    return KRYVOL_OK;
}

int CContainerHeader::Create(const char* password, uint32_t iterations, uint64_t sizeKiB, VolumeKeys& keys)
{
    if (!Random(m_volumeId, sizeof(m_volumeId)) || !Random(keys.data, sizeof(keys.data)) ||
        !Random(keys.mac, sizeof(keys.mac)))
        return KRYVOL_ERROR;
    m_sizeKiB = sizeKiB;
    m_properties.clear();
    return Rewrap(password, iterations, keys);
}

bool CContainerHeader::GetProperty(const std::string& name, std::string& value) const
{
    for (const auto& p : m_properties) {
        if (p.first == name) {
            value = p.second;
            return true;
        }
    }
    return false;
}

int CContainerHeader::SetProperty(const std::string& name, const std::string& value)
{
    if (name.empty() || name.size() > kMaxProperty || value.size() > kMaxProperty)
        return KRYVOL_ERROR;
    size_t used = kOffProperties;
    for (const auto& p : m_properties)
        if (p.first != name)
            used += 4 + p.first.size() + p.second.size();
    if (used + 4 + name.size() + value.size() > kHeaderSize)
        return KRYVOL_ERROR;
    for (auto& p : m_properties) {
        if (p.first == name) {
            p.second = value;
            return KRYVOL_OK;
        }
    }
    m_properties.emplace_back(name, value);
    return KRYVOL_OK;
}

bool CContainerHeader::DeleteProperty(const std::string& name)
{
    for (auto it = m_properties.begin(); it != m_properties.end(); ++it) {
        if (it->first == name) {
            m_properties.erase(it);
            return true;
        }
    }
    return false;
}

void CContainerHeader::SetBodyMac(const uint8_t mac[32]) { memcpy(m_bodyMac, mac, sizeof(m_bodyMac)); }

std::vector<uint8_t> CContainerHeader::Serialise() const
{
    std::vector<uint8_t> b(kHeaderSize);
    FixedFields(b.data());
    memcpy(&b[kOffHeaderMac], m_headerMac, sizeof(m_headerMac));
    memcpy(&b[kOffBodyMac], m_bodyMac, sizeof(m_bodyMac));
    StoreLE32(&b[kOffPropertyCount], uint32_t(m_properties.size()));
    size_t at = kOffProperties;
    for (const auto& p : m_properties) {
        for (const std::string* t : {&p.first, &p.second}) {
            StoreLE16(&b[at], uint16_t(t->size()));
            memcpy(&b[at + 2], t->data(), t->size());
            at += 2 + t->size();
        }
    }
    return b;
}

int ReadPayload(const wchar_t* path, const CContainerHeader& header, const VolumeKeys& keys,
                std::vector<uint8_t>& payload)
{
    CScopedHandle file = OpenForReading(path);
    if (!file)
        return KRYVOL_ERROR;
    const uint64_t size = FileSize(file.Get());
    uint8_t prefix[kBodyPrefix];
    if (!ReadAt(file.Get(), kHeaderSize, prefix, sizeof(prefix)))
        return KRYVOL_CONTAINER_REFUSED;
    const uint64_t length = LoadLE64(prefix + 16);
    if (length >= size)
        return KRYVOL_CONTAINER_REFUSED;
    const uint64_t cipherLength = (length / 16 + 1) * 16;
    if (kHeaderSize + kBodyPrefix + cipherLength > size || cipherLength > SIZE_MAX)
        return KRYVOL_CONTAINER_REFUSED;
    std::vector<uint8_t> data(static_cast<size_t>(cipherLength));
    if (!ReadAt(file.Get(), kHeaderSize + kBodyPrefix, data.data(), data.size()))
        return KRYVOL_CONTAINER_REFUSED;
    uint8_t mac[32];
    BodyMac(keys, header.VolumeId(), prefix, data.data(), data.size(), mac);
    if (!Encryption::EqualInConstantTime(mac, header.BodyMac(), sizeof(mac)))
        return KRYVOL_CONTAINER_REFUSED;
    CAes aes;
    if (!aes.SetKey(keys.data, sizeof(keys.data), true))
        return KRYVOL_ERROR;
    uint8_t iv[16];
    memcpy(iv, prefix, sizeof(iv));
    aes.DecryptCbc(data.data(), data.size(), iv);
    const uint8_t pad = data.back();
    if (pad == 0 || pad > 16 || data.size() - pad != length)
        return KRYVOL_CONTAINER_REFUSED;
    data.resize(size_t(length));
    payload.swap(data);
    WipeMemory(data.data(), data.size());
    return KRYVOL_OK;
}

int WriteContainer(const wchar_t* path, CContainerHeader& header, const VolumeKeys& keys, uint64_t payloadLength,
                   const PayloadReadFn& read, const ProgressFn& progress)
{
    uint8_t prefix[kBodyPrefix];
    if (!Random(prefix, 16))   // a fresh IV on every save
        return KRYVOL_ERROR;
    StoreLE64(prefix + 16, payloadLength);
    CAes aes;
    if (!aes.SetKey(keys.data, sizeof(keys.data), false))
        return KRYVOL_ERROR;

    return ReplaceThroughTemporary(path, [&](HANDLE file) {
        // the header's place first; it is written once the body MAC is known
        const std::vector<uint8_t> placeholder(kHeaderSize);
        if (!WriteAll(file, placeholder.data(), placeholder.size()) || !WriteAll(file, prefix, sizeof(prefix)))
            return KRYVOL_ERROR;
        CHmacSha256 mac(keys.mac, sizeof(keys.mac));
        mac.Update(header.VolumeId(), kVolumeIdSize);
        mac.Update(prefix, kBodyPrefix);
        uint8_t iv[16];
        memcpy(iv, prefix, sizeof(iv));
        // whole pieces need no padding; the last one, empty or not, gets PKCS#7's
        CWipedBuffer<uint8_t> piece(kChunk + 16);
        if (!piece.Get())
            return KRYVOL_ERROR;
        uint64_t left = payloadLength;
        for (bool last = false; !last;) {
            const size_t n = left > kChunk ? size_t(kChunk) : size_t(left);
            if (n && !read(piece.Get(), n))
                return KRYVOL_ERROR;
            left -= n;
            size_t length = n;
            if (left == 0) {
                const size_t pad = 16 - n % 16;
                memset(piece.Get() + n, int(pad), pad);
                length += pad;
                last = true;
            }
            aes.EncryptCbc(piece.Get(), length, iv);
            mac.Update(piece.Get(), length);
            if (!WriteAll(file, piece.Get(), length))
                return KRYVOL_ERROR;
        }
        uint8_t tag[32];
        mac.Final(tag);
        header.SetBodyMac(tag);
        const std::vector<uint8_t> head = header.Serialise();
        const uint64_t used = kHeaderSize + kBodyPrefix + (payloadLength / 16 + 1) * 16;
        LARGE_INTEGER start = {};
        if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !WriteAll(file, head.data(), head.size()) ||
            !SetFilePointerEx(file, start, nullptr, FILE_END))
            return KRYVOL_ERROR;
        const uint64_t total = header.SizeKiB() * 1024 > used ? header.SizeKiB() * 1024 : used;
        return FillWithZeros(file, used, total, progress);
    });
}

int WriteContainer(const wchar_t* path, CContainerHeader& header, const VolumeKeys& keys,
                   const std::vector<uint8_t>& payload, const ProgressFn& progress)
{
    size_t at = 0;
    return WriteContainer(path, header, keys, payload.size(),
                          [&](uint8_t* out, size_t n) {
                              if (n > payload.size() - at)
                                  return false;
                              memcpy(out, payload.data() + at, n);
                              at += n;
                              return true;
                          },
                          progress);
}

int RewriteHeader(const wchar_t* path, const CContainerHeader& header)
{
    const std::vector<uint8_t> head = header.Serialise();
    return ReplaceThroughTemporary(path, [&](HANDLE file) {
        // closed again before the temporary file takes the name
        CScopedHandle source = OpenForReading(path);
        if (!source || !WriteAll(file, head.data(), head.size()))
            return KRYVOL_ERROR;
        // the body is copied as far as its ciphertext goes; after it come the zeros up to the
        // file's size, which are made again rather than read and written
        const uint64_t size = FileSize(source.Get());
        uint8_t prefix[kBodyPrefix];
        if (size < kHeaderSize + kBodyPrefix || !ReadAt(source.Get(), kHeaderSize, prefix, sizeof(prefix)))
            return KRYVOL_ERROR;
        const uint64_t length = LoadLE64(prefix + 16);
        const uint64_t body = length < size ? kHeaderSize + kBodyPrefix + (length / 16 + 1) * 16 : size;
        const uint64_t used = body < size ? body : size;
        std::vector<uint8_t> buffer(kChunk);
        for (uint64_t at = kHeaderSize; at < used;) {
            const size_t n = used - at > kChunk ? kChunk : size_t(used - at);
            if (!ReadAt(source.Get(), at, buffer.data(), n) || !WriteAll(file, buffer.data(), n))
                return KRYVOL_ERROR;
            at += n;
        }
        return FillWithZeros(file, used, size, ProgressFn());
    });
}

} // namespace Kryvol
} // namespace Velmorak
