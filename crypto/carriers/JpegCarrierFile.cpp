// A JPEG as a carrier: the type test, the capacity and a copy through the coefficients.
#include "crypto/carriers/JpegCarrierFile.h"
#include "core/files/FileQuery.h"
#include "core/base/Result.h"
#include "core/text/TextConversion.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/jpeg/F5.h"
#include "crypto/jpeg/JpegCoefficientTable.h"
#include "crypto/jpeg/JpegHandle.h"
#include <cwchar>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

int HasJPEGExtension(const wchar_t* path)
{
    if (!path)
        return 0;
    const wchar_t* dot = std::wcsrchr(path, L'.');
    if (!dot)
        return 0;
    for (const wchar_t* extension : {L".jpg", L".jpeg", L".jpe"}) {
        if (CompareNoCase(dot, extension) == 0)
            return 1;
    }
    return 0;
}

uint32_t IsJPEGCarrier(const wchar_t* path)
{
    if (!IsFile(path) || !HasJPEGExtension(path))
        return CARRIER_NONE;
    JPGSourceHandle source(path);
    CJpegCoefficientTable table;
    if (source.Open() != RESULT_SUCCESS || source.ReadCoefficients(&table) != RESULT_SUCCESS)
        return CARRIER_NONE;
    return CARRIER_JPEG;
}

uint32_t GetJPEGCapacity(const wchar_t* path)
{
    if (!IsFile(path))
        return 0;
    JPGSourceHandle source(path);
    CJpegCoefficientTable table;
    if (source.Open() != RESULT_SUCCESS || source.ReadCoefficients(&table) != RESULT_SUCCESS)
        return 0;
    // the key orders the coefficients but does not change the estimate
    const uint8_t anyKey[F5::KeySize] = {};
    F5 f5(table, anyKey);
    return uint32_t(f5.GetCapacity() / 8);
}

int CopyCoefficients(const wchar_t* sourcePath, const wchar_t* destinationPath)
{
    JPGSourceHandle source(sourcePath);
    JPGDestHandle destination(destinationPath);
    CJpegCoefficientTable table;
    int r = source.Open();
    if (r == RESULT_SUCCESS)
        r = source.ReadCoefficients(&table);
    if (r == RESULT_SUCCESS)
        r = destination.Open();
    if (r == RESULT_SUCCESS)
        r = destination.WriteCoefficients(source, table);
    if (r == RESULT_SUCCESS)
        r = destination.Finish();
    return r;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
