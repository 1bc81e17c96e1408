// Tests of the libjpeg message-code map: every symbol the map names must carry the number of
// libjpeg 6b's message table, and each number range must give its result code.
#include "crypto/jpeg/JpegError.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

using namespace Velmorak;
using namespace Velmorak::Encryption::Steganography;

TEST(JpegError, SymbolsCarryTheNumbersOfTheMessageTable)
{
    // the installed library must number its messages as libjpeg 6b did, or stored mappings
    // (and this map) would mean other errors
    struct Row { const char* symbol; int value, number, result; };
#define ROW(sym, number, result) {#sym, sym, number, result}
    const Row rows[] = {
        ROW(JMSG_NOMESSAGE, 0, RESULT_ERROR),
        ROW(JERR_ARITH_NOTIMPL, 1, RESULT_FORMAT_INVALID),
        ROW(JERR_BAD_DCT_COEF, 6, RESULT_FORMAT_INVALID),
        ROW(JERR_FILE_READ, 36, RESULT_FILE_READ_ERROR),
        ROW(JERR_FILE_WRITE, 37, RESULT_FILE_WRITE_ERROR),
        ROW(JERR_INPUT_EMPTY, 42, RESULT_FORMAT_INVALID),
        ROW(JERR_INPUT_EOF, 43, RESULT_FILE_UNEXPECTEDEOF),
        ROW(JERR_NO_SOI, 53, RESULT_FORMAT_INVALID),
        ROW(JERR_OUT_OF_MEMORY, 54, RESULT_MEMORY_LOW),
        ROW(JERR_TFILE_CREATE, 63, RESULT_FILESYS_TEMPPATH_ERROR),
        ROW(JERR_TFILE_READ, 64, RESULT_FILESYS_TEMPPATH_ERROR),
        ROW(JERR_TFILE_SEEK, 65, RESULT_FILESYS_TEMPPATH_ERROR),
        ROW(JERR_TFILE_WRITE, 66, RESULT_FILESYS_TEMPPATH_ERROR),
        ROW(JERR_XMS_WRITE, 72, RESULT_FORMAT_INVALID),
        ROW(JMSG_COPYRIGHT, 73, RESULT_ERROR),
        ROW(JMSG_VERSION, 74, RESULT_ERROR),
        ROW(JTRC_16BIT_TABLES, 75, RESULT_ERROR),
        ROW(JTRC_XMS_OPEN, 113, RESULT_ERROR),
        ROW(JWRN_ADOBE_XFORM, 114, RESULT_FORMAT_INVALID),
        ROW(JWRN_HUFF_BAD_CODE, 118, RESULT_FORMAT_INVALID),
        ROW(JWRN_JFIF_MAJOR, 119, RESULT_ERROR),
        ROW(JWRN_JPEG_EOF, 120, RESULT_FILE_UNEXPECTEDEOF),
        ROW(JWRN_MUST_RESYNC, 121, RESULT_FORMAT_INVALID),
        ROW(JWRN_TOO_MUCH_DATA, 123, RESULT_FORMAT_INVALID),
    };
#undef ROW
    for (const Row& row : rows) {
        SCOPED_TRACE(row.symbol);
        EXPECT_EQ(row.value, row.number);
        EXPECT_EQ(MapJpegMessageCode(row.value), row.result);
    }
}

TEST(JpegError, CodesBeyondTheOldTableAreGeneralErrors)
{
    for (int code : {124, 125, 200, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(MapJpegMessageCode(code), RESULT_ERROR);
    }
}
