// Translation of libjpeg message codes to result codes.
#include "crypto/jpeg/JpegError.h"
#include "core/base/Result.h"
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

int MapJpegMessageCode(int code)
{
    switch (code) {
    case JERR_FILE_READ:
        return RESULT_FILE_READ_ERROR;
    case JERR_FILE_WRITE:
        return RESULT_FILE_WRITE_ERROR;
    case JERR_INPUT_EOF:
    case JWRN_JPEG_EOF:
        return RESULT_FILE_UNEXPECTEDEOF;
    case JERR_OUT_OF_MEMORY:
        return RESULT_MEMORY_LOW;
    case JERR_TFILE_CREATE:
    case JERR_TFILE_READ:
    case JERR_TFILE_SEEK:
    case JERR_TFILE_WRITE:
        return RESULT_FILESYS_TEMPPATH_ERROR;
    case JWRN_JFIF_MAJOR:
        return RESULT_ERROR;
    default:
        break;
    }
    // The banner texts and the trace messages are one block of the table; libjpeg 6b's table
    // ends with JWRN_TOO_MUCH_DATA, and newer libraries append their own codes after it.
    if (code >= JMSG_COPYRIGHT && code <= JTRC_XMS_OPEN)
        return RESULT_ERROR;
    if (code > JMSG_NOMESSAGE && code <= JWRN_TOO_MUCH_DATA)
        return RESULT_FORMAT_INVALID;
    return RESULT_ERROR;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
