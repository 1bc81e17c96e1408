// Text files written whole in one encoding, and free names for new files.
#include "core/files/TextFile.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/text/TextConversion.h"
#include <cstdio>
#include <cwchar>

namespace Velmorak {

namespace {

// A C runtime file, closed on every way out; Close tells whether the last buffered bytes
// reached the disk.
class CStdioFile {
public:
    explicit CStdioFile(const wchar_t* path) : m_file(_wfopen(path, L"wb")) {}
    ~CStdioFile() { (void)Close(); } // writers close and check first; a destructor has nobody to tell
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    bool IsOpen() const { return m_file != nullptr; }
    // fwrite may take only part of the bytes (a full volume: Wine hands the partial count on),
    // so the count is what tells.
    bool Write(const void* bytes, size_t size) { return !size || fwrite(bytes, 1, size, m_file) == size; }
    bool Close()
    {
        if (!m_file)
            return true;
        bool flushed = fclose(m_file) == 0;
        m_file = nullptr;
        return flushed;
    }

private:
    FILE* m_file;
};

bool WriteEncoded(CStdioFile& file, const wchar_t* text, int encoding, UINT codePage)
{
    switch (encoding) {
    case TEXTFILE_ANSI: {
        TStrA narrow(text);
        return file.Write(narrow.GetBuffer(), size_t(narrow.GetLength()));
    }
    case TEXTFILE_UTF16: {
        static const unsigned char mark[] = {0xFF, 0xFE};
        if (!file.Write(mark, 2))
            return false;
        // UTF-16LE byte by byte: the same bytes whatever the build's byte order
        for (const wchar_t* p = text; *p; ++p) {
            unsigned char unit[2] = {static_cast<unsigned char>(*p & 0xFF), static_cast<unsigned char>(*p >> 8)};
            if (!file.Write(unit, 2))
                return false;
        }
        return true;
    }
    case TEXTFILE_UTF8: {
        TStrA utf8 = ToUTF8Keeping(text);
        return file.Write(utf8.GetBuffer(), size_t(utf8.GetLength()));
    }
    case TEXTFILE_CODEPAGE: {
        TStrA converted = ToCodePage(text, codePage);
        return file.Write(converted.GetBuffer(), size_t(converted.GetLength()));
    }
    default:
        return true;
    }
}

} // namespace

int WriteTextFile(const wchar_t* path, const wchar_t* text, int encoding, UINT codePage)
{
    TStrW target = MakeSlashPath(path);
    TStrW folder = GetFileObjectPathComponent(target);
    if (!IsFilePath(target) || folder.IsEmpty())
        return RESULT_FILE_WRITE_ERROR;
    TStrW temporary = CreateTempFileName(folder);
    if (temporary.IsEmpty())
        return RESULT_FILE_WRITE_ERROR;
    TStrW systemTemporary = MakeBackslashPath(temporary);
    bool written;
    {
        CStdioFile file(systemTemporary);
        written = file.IsOpen() && WriteEncoded(file, text ? text : L"", encoding, codePage);
        written = file.Close() && written;
    }
    if (!written || !MoveFileExW(systemTemporary, MakeBackslashPath(target), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(systemTemporary);
        return RESULT_FILE_WRITE_ERROR;
    }
    return RESULT_SUCCESS;
}

TStrW MakeNumberedFileName(const wchar_t* path)
{
    const TStrW given = MakeSlashPath(path);
    const TStrW folder = GetFileObjectPathComponent(given);
    const TStrW stem = GetFileNameWithoutExtension(given);
    // The extension of the name only: a '.' in a folder name is no extension, and a name
    // without one gets none (no trailing '.').
    const TStrW name = GetFileNameComponent(given);
    const int dot = name.ReverseFind(L'.');
    const TStrW extension = dot >= 0 ? name.Mid(dot) : TStrW();
    TStrW candidate = given;
    for (int n = 1; IsFile(candidate) || IsDirectory(MakeSlashDirectoryPath(candidate)); ++n) {
        wchar_t number[16];
        swprintf(number, 16, L" (%d)", n);
        candidate = folder + stem + number + extension;
    }
    return candidate;
}

} // namespace Velmorak
