// BadPasswordListMatcher: binary (and linear) search in one list of known bad passwords.
#include "passwords/quality/BadPasswordListMatcher.h"
#include <cstring>

namespace Velmorak {

namespace {

void FoldAsciiCapitals(TStrA& text)
{
    char* p = const_cast<char*>(text.GetBuffer());
    for (; p && *p; ++p) {
        if (*p >= 'A' && *p <= 'Z')
            *p = char(*p - 'A' + 'a');
    }
}

// Byte order of strcmp on unsigned values.
int CompareBytes(const char* a, const char* b)
{
    return strcmp(a ? a : "", b ? b : "");
}

TStrA WideToCodePage(const wchar_t* text, UINT codePage)
{
    TStrA result;
    const int n = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n > 1) {
        if (char* out = result.GetBuffer(n - 1))
            WideCharToMultiByte(codePage, 0, text, -1, out, n, nullptr, nullptr);
    }
    return result;
}

} // namespace

void BadPasswordListMatcher::Start(CFile* file, const wchar_t* password, int mode)
{
    m_file = file;
    m_mode = mode;
    m_found = false;
    m_done = true;
    m_blockStart = -1;
    m_blockLength = 0;
    m_password[0] = WideToCodePage(password ? password : L"", CP_ACP);
    m_password[1] = WideToCodePage(password ? password : L"", CP_UTF8);
    if (mode == MODE_EXACT || mode == MODE_PREFIX) {
        FoldAsciiCapitals(m_password[0]);
        FoldAsciiCapitals(m_password[1]);
    }
    if (!file || !file->IsOpen() || (mode != MODE_EXACT && mode != MODE_PREFIX && mode != MODE_SUBSTRING))
        return;
    LONG high = 0;
    DWORD low = file->Seek(0, &high, FILE_END);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        return;
    const int64_t size = (int64_t(high) << 32) | low;
    m_unitSize = 1;
    m_origin = 0;
    m_utf8 = false;
    if (UnitAt(0) == 0xFF && UnitAt(1) == 0xFE) {
        m_unitSize = 2;
        m_origin = 2;
    } else if (UnitAt(0) == 0xEF && UnitAt(1) == 0xBB && UnitAt(2) == 0xBF) {
        m_origin = 3;
        m_utf8 = true;
    }
    m_units = (size - m_origin) / m_unitSize;
    m_lower = 0;
    m_upper = m_units;
    m_position = 0;
    m_budget = m_units;
    m_done = m_units <= 0 || m_password[0].IsEmpty();
}

int BadPasswordListMatcher::UnitAt(int64_t index)
{
    const int64_t offset = m_origin + index * m_unitSize;
    if (index < 0 || !m_file)
        return -1;
    if (m_blockStart < 0 || offset < m_blockStart || offset + m_unitSize > m_blockStart + int64_t(m_blockLength)) {
        LONG high = LONG(offset >> 32);
        if (m_file->Seek(LONG(uint32_t(offset)), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
            GetLastError() != NO_ERROR)
            return -1;
        DWORD got = 0;
        if (!m_file->Read(m_block, sizeof(m_block), &got, nullptr))
            got = 0;
        m_blockStart = offset;
        m_blockLength = got;
        if (offset + m_unitSize > m_blockStart + int64_t(m_blockLength))
            return -1;
    }
    const uint8_t* p = m_block + (offset - m_blockStart);
    return m_unitSize == 2 ? p[0] | (p[1] << 8) : p[0];
}

TStrA BadPasswordListMatcher::LineAt(int64_t index, bool clean, int64_t* next)
{
    int64_t start = index;
    while (start > 0 && UnitAt(start - 1) != '\n')
        --start;
    int64_t end = index;
    while (end < m_units && UnitAt(end) != '\n')
        ++end;
    if (next)
        *next = end + 1;
    const int64_t count = end - start + (!clean && end < m_units ? 1 : 0);
    TStrA line;
    if (count <= 0)
        return line;
    if (m_unitSize == 1) {
        char* out = line.GetBuffer(int(count));
        int kept = 0;
        for (int64_t i = 0; out && i < count; ++i) {
            const int c = UnitAt(start + i);
            if (c <= 0 || (clean && (c == '\r' || c == '\n')))
                continue;
            out[kept++] = char(c);
        }
        if (out)
            out[kept] = 0;
    } else {
        TStrW wide;
        wchar_t* out = wide.GetBuffer(int(count));
        int kept = 0;
        for (int64_t i = 0; out && i < count; ++i) {
            const int c = UnitAt(start + i);
            if (c <= 0 || (clean && (c == '\r' || c == '\n')))
                continue;
            out[kept++] = wchar_t(c);
        }
        if (out)
            out[kept] = 0;
        line = WideToCodePage(wide, CP_ACP);
    }
    if (clean)
        FoldAsciiCapitals(line);
    return line;
}

int BadPasswordListMatcher::Step()
{
    if (m_done)
        return 0;
    if (m_budget <= 0) {
        m_done = true;
        return 0;
    }
    --m_budget;
    return m_mode == MODE_SUBSTRING ? StepSubstring() : StepBinary();
}

int BadPasswordListMatcher::StepBinary()
{
    const TStrA& password = m_password[m_utf8 ? 1 : 0];
    m_position = (m_lower + m_upper) / 2;
    const TStrA line = LineAt(m_position, true, nullptr);
    const int order = CompareBytes(line, password);
    const size_t length = size_t(password.GetLength());
    const bool match = m_mode == MODE_EXACT ? order == 0
                                            : size_t(line.GetLength()) >= length &&
                                                  memcmp(line.GetBuffer(), password.GetBuffer(), length) == 0;
    if (match) {
        m_found = true;
        m_done = true;
        return 0;
    }
    // the window has shrunk below one entry of the password's length: it is not there
    if (int64_t(length) >= m_upper - m_lower) {
        m_done = true;
        return 0;
    }
    if (order < 0)
        m_lower = m_position;
    else
        m_upper = m_position;
    return 1;
}

int BadPasswordListMatcher::StepSubstring()
{
    const TStrA& password = m_password[m_utf8 ? 1 : 0];
    int64_t next = 0;
    const TStrA line = LineAt(m_position, false, &next);
    if (line.GetBuffer() && strstr(line.GetBuffer(), password.GetBuffer())) {
        m_found = true;
        m_done = true;
        return 0;
    }
    m_position = next;
    if (m_position >= m_units)
        m_done = true;
    return m_done ? 0 : 1;
}

bool BadPasswordListMatcher::Search(CFile* file, const wchar_t* password, int mode)
{
    BadPasswordListMatcher matcher;
    matcher.Start(file, password, mode);
    while (matcher.Step())
        ;
    return matcher.Found();
}

} // namespace Velmorak
