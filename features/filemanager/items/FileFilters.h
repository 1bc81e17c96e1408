// The fixed file-type filters of the file manager's open and save dialogs.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {
namespace FileManager {

TStrW GetEncryptedFilesPattern();
TStrW GetPictureFilesPattern();
TStrW GetSoundFilesPattern();
TStrW GetMediaFilesPattern();
TStrW GetFileManagerFilesPattern();

// Three strings per filter: display text, pattern, identifier as decimal text.
void AddFileFilter(TArray<TStrW>& list, const wchar_t* text, const wchar_t* pattern, uint32_t identifier,
                   bool showPattern);
// mask 0 selects every filter. The identifier is the filter's bit, so a choice maps back.
void AddFileFilters(TArray<TStrW>& list, uint8_t mask, bool showPattern);

} // namespace FileManager
} // namespace Velmorak
