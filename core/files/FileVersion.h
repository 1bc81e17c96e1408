// The version resource of a program file: its fixed block and the file version numbers.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

// Copies the fixed block of the file's version resource. 0; RESULT_FILE_ERROR when the file has
// no version resource; RESULT_MEMORY_LOW; RESULT_ERROR when the resource cannot be read.
[[nodiscard]] int GetFixedFileInfo(const wchar_t* path, VS_FIXEDFILEINFO* block);
// The four numbers of the file version; every given output is 0 unless the block was read.
// Returns the result of GetFixedFileInfo.
[[nodiscard]] int GetFileVersion(const wchar_t* path, int* major, int* minor, int* build, int* revision);
// "1.2.3.4", or empty when the file has no readable version.
TStrW FormatFileVersion(const wchar_t* path);

} // namespace Velmorak
