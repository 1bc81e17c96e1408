// Questions about paths that ask the file system: is it a file, a folder, how large.
#pragma once
#include "core/text/Str.h"
#include <windows.h>
#include <cstdint>

namespace Velmorak {

bool IsFile(const wchar_t* path);
// Only a folder path (final '/') can be a directory: "C:/Windows" is false, "C:/Windows/" true.
bool IsDirectory(const wchar_t* path);
// 0 when the path names no file.
uint64_t GetFileSizeByPath(const wchar_t* path);
// Attributes, times and size of the file or folder a path (without final '/') names, in one
// question to the system; false when it names nothing.
bool GetEntryData(const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA& data);
// The shell's short size text ("1.20 KB", StrFormatByteSizeW); empty when it gives none.
TStrW FormatByteSize(uint64_t bytes);

} // namespace Velmorak
