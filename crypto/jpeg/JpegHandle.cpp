// libjpeg source and destination handles.
#include "crypto/jpeg/JpegHandle.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "crypto/jpeg/JpegCoefficientTable.h"
#include "crypto/jpeg/JpegError.h"
#include <cstring>
#include <jerror.h>
#include <new>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

namespace {

// libjpeg expects the error exit not to return. Destroying the object first leaves it in a
// state where a second jpeg_destroy is harmless, so the owner can release it as usual.
[[noreturn]] void ThrowingErrorExit(j_common_ptr object)
{
    const int code = object->err->msg_code;
    jpeg_destroy(object);
    throw CJpegError(code);
}

const size_t kMarkerLimit = 0xFFFF;
const unsigned kHeaderLength = 5;

bool StartsWith(const jpeg_saved_marker_ptr marker, const char (&tag)[6], size_t tagLength)
{
    return marker->data_length >= kHeaderLength && std::memcmp(marker->data, tag, tagLength) == 0;
}

} // namespace

JPGHandle::JPGHandle(const wchar_t* path) : m_path(path)
{
    std::memset(&m_errors, 0, sizeof m_errors);
}

JPGHandle::~JPGHandle()
{
    // a destructor has no caller to report to; the owner's Close already did
    (void)JPGHandle::Close();
}

template <class BODY>
int JPGHandle::Guarded(BODY body)
{
    try {
        body();
        return RESULT_SUCCESS;
    } catch (const CJpegError& e) {
        m_result = MapJpegMessageCode(e.GetMessageCode());
    } catch (const std::bad_alloc&) {
        m_result = RESULT_MEMORY_LOW;
    }
    return m_result;
}

int JPGHandle::OpenFile(const wchar_t* mode, j_common_ptr object)
{
    object->err = jpeg_std_error(&m_errors);
    m_errors.error_exit = ThrowingErrorExit;
    m_file = _wfopen(MakeBackslashPath(m_path), mode);
    if (!m_file)
        return m_result = RESULT_FILE_OPEN_ERROR;
    return RESULT_SUCCESS;
}

void JPGHandle::DestroyObject()
{
    if (m_object) {
        jpeg_destroy(m_object);
        m_object = nullptr;
    }
}

int JPGHandle::Close()
{
    int closed = RESULT_SUCCESS;
    if (m_file) {
        if (fclose(m_file) != 0)
            closed = RESULT_FILE_ERROR;
        m_file = nullptr;
    }
    DestroyObject();
    return m_result ? m_result : closed;
}

int JPGHandle::Finish()
{
    if (m_file && fflush(m_file) != 0)
        m_result = RESULT_FILE_WRITE_ERROR;
    return Close();
}

JPGSourceHandle::JPGSourceHandle(const wchar_t* path) : JPGHandle(path)
{
    std::memset(&m_decompress, 0, sizeof m_decompress);
}

JPGSourceHandle::~JPGSourceHandle()
{
    (void)Close();   // before the object it points to goes away
}

int JPGSourceHandle::Open()
{
    const int opened = OpenFile(L"rb", reinterpret_cast<j_common_ptr>(&m_decompress));
    if (opened != RESULT_SUCCESS)
        return opened;
    return Guarded([this] {
        m_object = reinterpret_cast<j_common_ptr>(&m_decompress);
        jpeg_create_decompress(&m_decompress);
        jpeg_stdio_src(&m_decompress, m_file);
        jpeg_save_markers(&m_decompress, JPEG_COM, kMarkerLimit);
        for (int i = 0; i < 16; ++i)
            jpeg_save_markers(&m_decompress, JPEG_APP0 + i, kMarkerLimit);
        jpeg_read_header(&m_decompress, TRUE);
    });
}

int JPGSourceHandle::ReadCoefficients(CJpegCoefficientTable* table)
{
    if (!table)
        return RESULT_PARAMETER_INVALID;
    if (!m_object)
        return m_result ? m_result : int(RESULT_OBJECT_NOT_INIT);
    return Guarded([this, table] {
        jvirt_barray_ptr* arrays = jpeg_read_coefficients(&m_decompress);
        if (!arrays)
            throw CJpegError(JERR_CANT_SUSPEND);
        table->Assign(m_decompress, arrays);
    });
}

JPGDestHandle::JPGDestHandle(const wchar_t* path) : JPGHandle(path)
{
    std::memset(&m_compress, 0, sizeof m_compress);
}

JPGDestHandle::~JPGDestHandle()
{
    (void)Close(); // writers close and check first; a destructor has nobody to tell
}

int JPGDestHandle::Open()
{
    const int opened = OpenFile(L"wb", reinterpret_cast<j_common_ptr>(&m_compress));
    if (opened != RESULT_SUCCESS)
        return opened;
    return Guarded([this] {
        m_object = reinterpret_cast<j_common_ptr>(&m_compress);
        jpeg_create_compress(&m_compress);
        jpeg_stdio_dest(&m_compress, m_file);
    });
}

int JPGDestHandle::WriteCoefficients(JPGSourceHandle& source, CJpegCoefficientTable& table)
{
    if (!m_object)
        return m_result ? m_result : int(RESULT_OBJECT_NOT_INIT);
    return Guarded([this, &source, &table] {
        jpeg_decompress_struct& from = source.Decompressor();
        jpeg_copy_critical_parameters(&from, &m_compress);
        jpeg_write_coefficients(&m_compress, table.GetArrays());
        for (jpeg_saved_marker_ptr m = from.marker_list; m; m = m->next) {
            // the library writes its own JFIF and Adobe markers where the parameters ask for them
            if (m_compress.write_JFIF_header && m->marker == JPEG_APP0 && StartsWith(m, "JFIF\0", 5))
                continue;
            if (m_compress.write_Adobe_marker && m->marker == JPEG_APP0 + 14 && StartsWith(m, "Adobe", 5))
                continue;
            jpeg_write_marker(&m_compress, m->marker, m->data, m->data_length);
        }
    });
}

int JPGDestHandle::Finish()
{
    if (m_object)
        (void)Guarded([this] { jpeg_finish_compress(&m_compress); });   // kept in m_result
    return JPGHandle::Finish();
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
