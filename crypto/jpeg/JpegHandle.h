// Thin owners of a libjpeg object and its file: the source (a JPEG whose coefficients are
// read) and the destination (a JPEG written from coefficients).
#pragma once
#include "core/text/Str.h"
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

class CJpegCoefficientTable;

// The file and the library object are each released at most once. The error exit of the
// library throws CJpegError after destroying the object; every operation here catches it and
// returns the mapped result, which the handle also keeps.
class JPGHandle {
public:
    virtual ~JPGHandle();
    JPGHandle(const JPGHandle&) = delete;
    JPGHandle& operator=(const JPGHandle&) = delete;

    // Closes the file (RESULT_FILE_ERROR when that fails) and destroys the library object;
    // returns the handle's own failure if it had one, else the close result.
    [[nodiscard]] virtual int Close();
    // Flushes (RESULT_FILE_WRITE_ERROR on failure), then Close.
    [[nodiscard]] virtual int Finish();
    [[nodiscard]] int GetResult() const { return m_result; }

protected:
    // path: '/' form.
    explicit JPGHandle(const wchar_t* path);
    // Binds the object to an error manager whose exit throws, and opens the file.
    [[nodiscard]] int OpenFile(const wchar_t* mode, j_common_ptr object);
    // Runs a step that calls the library: a thrown error becomes the handle's result.
    template <class BODY>
    [[nodiscard]] int Guarded(BODY body);
    void DestroyObject();

    TStrW m_path;
    FILE* m_file = nullptr;
    j_common_ptr m_object = nullptr;   // set once the object is created
    jpeg_error_mgr m_errors;
    int m_result = 0;
};

class JPGSourceHandle : public JPGHandle {
public:
    explicit JPGSourceHandle(const wchar_t* path);
    ~JPGSourceHandle() override;
    // Opens the file, reads the header of an image and keeps its COM and APPn markers.
    [[nodiscard]] int Open();
    // Reads all coefficients into the table (RESULT_PARAMETER_INVALID for no table).
    [[nodiscard]] int ReadCoefficients(CJpegCoefficientTable* table);
    jpeg_decompress_struct& Decompressor() { return m_decompress; }

private:
    jpeg_decompress_struct m_decompress;
};

class JPGDestHandle : public JPGHandle {
public:
    explicit JPGDestHandle(const wchar_t* path);
    ~JPGDestHandle() override;
    // Creates (truncates) the file.
    [[nodiscard]] int Open();
    // Writes the table's coefficients with the source's quantisation, sampling and markers.
    [[nodiscard]] int WriteCoefficients(JPGSourceHandle& source, CJpegCoefficientTable& table);
    // Completes the JPEG, flushes and closes.
    [[nodiscard]] int Finish() override;

private:
    jpeg_compress_struct m_compress;
};

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
