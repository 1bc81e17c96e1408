// Text files written whole in one encoding, and free names for new files.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// Encodings of WriteTextFile.
enum : int {
    TEXTFILE_ANSI = 0,       // the system's ANSI code page, no terminator
    TEXTFILE_UTF16 = 1,      // FF FE, then UTF-16LE
    TEXTFILE_UTF8 = 2,       // no byte-order mark (ToUTF8Keeping)
    TEXTFILE_CODEPAGE = 3,   // the code page given
};

// Writes the text to a new file beside the path and puts it in the path's place only when every
// byte was written, so an old file survives a full disk. Another encoding writes an empty file.
// 0, or RESULT_FILE_WRITE_ERROR when the file cannot be written whole.
[[nodiscard]] int WriteTextFile(const wchar_t* path, const wchar_t* text, int encoding, UINT codePage = 0);

// The path when neither a file nor a folder has that name, else the first free of
// "name (1).ext", "name (2).ext"... in the same folder ("name (1)" for a name without '.').
TStrW MakeNumberedFileName(const wchar_t* path);

} // namespace Velmorak
