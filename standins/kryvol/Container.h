// The container file of the stand-in engine: header with the wrapped volume keys and the named
// properties, and the encrypted, authenticated body (layout in FORMAT.md).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Velmorak {
namespace Kryvol {

const size_t kHeaderSize = 16384;
const size_t kVolumeIdSize = 16;
const uint32_t kDefaultIterations = 200000;

// The random keys of one container: the AES-256 key of the body and the HMAC-SHA-256 key that
// authenticates header and body. Wiped when they go.
struct VolumeKeys {
    uint8_t data[32];
    uint8_t mac[32];
    VolumeKeys();
    ~VolumeKeys();
    VolumeKeys(const VolumeKeys&) = delete;
    VolumeKeys& operator=(const VolumeKeys&) = delete;
};

// Percent done; a nonzero answer stops the operation.
using ProgressFn = std::function<int(int percent)>;

class CContainerHeader {
public:
    CContainerHeader();

    // 0, KRYVOL_ERROR when the file cannot be read, KRYVOL_CONTAINER_REFUSED when it is no
    // container of this format or its fixed fields are out of range.
    [[nodiscard]] int Read(const wchar_t* path);
    // Derives the password keys and unwraps the volume keys: 0, KRYVOL_WRONG_PASSWORD when the
    // verifier differs, KRYVOL_CONTAINER_REFUSED when the header's MAC does not match.
    [[nodiscard]] int Unlock(const char* password, VolumeKeys& keys) const;
    // True when the keys belong to this header (its MAC checks out with them).
    bool Authenticates(const VolumeKeys& keys) const;

    // A new header: random volume id, salt and keys, wrapped under the password.
    [[nodiscard]] int Create(const char* password, uint32_t iterations, uint64_t sizeKiB, VolumeKeys& keys);
    // Wraps the same keys under a new password, with a new salt.
    [[nodiscard]] int Rewrap(const char* password, uint32_t iterations, const VolumeKeys& keys);

    // Named properties, kept in clear: 8-bit names and values of at most 255 bytes.
    bool GetProperty(const std::string& name, std::string& value) const;
    // KRYVOL_ERROR for an empty or over-long name or value, or when the header has no room.
    [[nodiscard]] int SetProperty(const std::string& name, const std::string& value);
    bool DeleteProperty(const std::string& name);
    void ClearProperties() { m_properties.clear(); }

    // The header's bytes with the current properties; the body MAC comes from the last save.
    std::vector<uint8_t> Serialise() const;

    uint64_t SizeKiB() const { return m_sizeKiB; }
    const uint8_t* VolumeId() const { return m_volumeId; }
    const uint8_t* BodyMac() const { return m_bodyMac; }
    void SetBodyMac(const uint8_t mac[32]);

private:
    void FixedFields(uint8_t* out) const;
    void ComputeHeaderMac(const VolumeKeys& keys, uint8_t mac[32]) const;

    uint64_t m_sizeKiB;
    uint8_t m_volumeId[kVolumeIdSize];
    uint32_t m_iterations;
    uint8_t m_salt[32];
    uint8_t m_wrapIv[16];
    uint8_t m_wrappedKeys[64];
    uint8_t m_verifier[32];
    uint8_t m_headerMac[32];
    uint8_t m_bodyMac[32];
    std::vector<std::pair<std::string, std::string>> m_properties;
};

// Decrypts the body after checking its MAC: 0, KRYVOL_ERROR when the file cannot be read,
// KRYVOL_CONTAINER_REFUSED when the body is damaged or tampered with.
[[nodiscard]] int ReadPayload(const wchar_t* path, const CContainerHeader& header, const VolumeKeys& keys,
                              std::vector<uint8_t>& payload);

// Hands out the next n bytes of a payload; false when they cannot be had.
using PayloadReadFn = std::function<bool(uint8_t* out, size_t n)>;

// Writes header and body (a fresh IV) to a temporary file beside path, fills with zeros up to the
// nominal size (a larger body makes the file larger), then replaces path. The header receives
// the new body MAC. The payload of the given length is read and encrypted piece by piece, so
// it is never held as a whole. KRYVOL_CANCELLED when progress asked to stop, KRYVOL_ERROR when
// the payload could not be read; nothing is left behind either way.
[[nodiscard]] int WriteContainer(const wchar_t* path, CContainerHeader& header, const VolumeKeys& keys,
                                 uint64_t payloadLength, const PayloadReadFn& read, const ProgressFn& progress);
// The same for a payload in memory.
[[nodiscard]] int WriteContainer(const wchar_t* path, CContainerHeader& header, const VolumeKeys& keys,
                                 const std::vector<uint8_t>& payload, const ProgressFn& progress);

// Replaces only the header of an existing container, through a temporary copy of the file.
[[nodiscard]] int RewriteHeader(const wchar_t* path, const CContainerHeader& header);

} // namespace Kryvol
} // namespace Velmorak
