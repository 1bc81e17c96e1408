// CFileDataContainer: the end of a chain that reads or writes a file.
#include "crypto/pipeline/FileDataContainer.h"
#include "core/files/Path.h"
#include "core/base/Result.h"

namespace Velmorak {

CFileDataContainer::~CFileDataContainer()
{
    if (m_file)
        fclose(m_file);
}

int CFileDataContainer::Open(int mode, const wchar_t* path, CONTAINERCONTEXT* context)
{
    if (CDataContainer::Open(mode, context) != RESULT_SUCCESS) {
        m_error = 0;
        return RESULT_WRONG_MODE;
    }
    m_file = _wfopen(MakeBackslashPath(path), mode == CONTAINER_READING ? L"rb" : L"w+b");
    if (!m_file) {
        m_mode = CONTAINER_CLOSED;
        return RESULT_FILE_OPEN_ERROR;
    }
    return RESULT_SUCCESS;
}

int CFileDataContainer::Close()
{
    int result = IsWriting() ? m_error : RESULT_SUCCESS;
    if (m_file) {
        // fclose writes out what the stream still buffers: a full disk shows up here.
        if (fclose(m_file) != 0 && IsWriting() && !result)
            result = RESULT_FILE_WRITE_ERROR;
        m_file = nullptr;
    }
    (void)CDataContainer::Close(); // the base only resets its mode; this stage's result is its own
    return result;
}

int CFileDataContainer::Read(void* buffer, uint32_t length)
{
    if (!IsReading())
        return m_error = RESULT_WRONG_MODE;
    if (!m_error && buffer && length) {
        m_count += length;
        if (fread(buffer, 1, length, m_file) != length)
            m_error = RESULT_FILE_UNEXPECTEDEOF;
    }
    return m_error;
}

int CFileDataContainer::Write(const void* buffer, uint32_t length)
{
    if (!IsWriting())
        return m_error = RESULT_WRONG_MODE;
    if (!m_error && buffer && length) {
        m_count += length;
        if (fwrite(buffer, 1, length, m_file) != length)
            m_error = RESULT_FILE_WRITE_ERROR;
    }
    return m_error;
}

} // namespace Velmorak
