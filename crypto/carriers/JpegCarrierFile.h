// Questions about a JPEG as a carrier, answered from its coefficients: is it one, how much can
// it hide; and a plain copy through the coefficients.
#pragma once
#include <cstdint>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

// 1 when the text from the last '.' is ".jpg", ".jpeg" or ".jpe" in any case, else 0.
[[nodiscard]] int HasJPEGExtension(const wchar_t* path);

// 0x30001 when the file exists, has a JPEG extension and its coefficients can be read; else 0.
// A file that the library cannot parse is simply no carrier.
uint32_t IsJPEGCarrier(const wchar_t* path);

// Bytes the JPEG can hide (the F5 estimate / 8); 0 when it is missing or cannot be read.
uint32_t GetJPEGCapacity(const wchar_t* path);

// Writes a JPEG with the source's coefficients, quantisation, sampling and markers; the first
// failure is returned.
[[nodiscard]] int CopyCoefficients(const wchar_t* sourcePath, const wchar_t* destinationPath);

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
