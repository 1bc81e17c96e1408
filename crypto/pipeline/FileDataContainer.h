// CFileDataContainer: the end of a chain that reads or writes a file.
#pragma once
#include "core/streams/DataContainer.h"
#include <cstdio>

namespace Velmorak {

class CFileDataContainer : public CDataContainer {
public:
    CFileDataContainer() : m_file(nullptr) {}
    ~CFileDataContainer() override;

    // path in '/' form; its folder must exist. Writing creates or truncates the file.
    // RESULT_WRONG_MODE for another mode, RESULT_FILE_OPEN_ERROR when the file cannot be opened.
    [[nodiscard]] int Open(int mode, const wchar_t* path, CONTAINERCONTEXT* context);
    // After writing: the stored error, else RESULT_FILE_WRITE_ERROR when the buffered bytes
    // cannot be written out.
    [[nodiscard]] int Close() override;
    // Exactly length bytes or RESULT_FILE_UNEXPECTEDEOF.
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    // Exactly length bytes or RESULT_FILE_WRITE_ERROR.
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override;

private:
    FILE* m_file;
};

} // namespace Velmorak
