// The payload of an encrypted file made from a working folder: its file objects and the check
// that every file can be packed.
#pragma once
#include <cstdint>

namespace Velmorak {

class CBFXCONTEXT;
class CVariantContainer;

namespace Encryption {

// Fills files with one file object per file and folder below the folder (every folder, also
// one named like a recycle bin; a single object when the path is a file), then checks each file with IsFileReplaceable. RESULT_FILE_ACCESSDENIED
// when a file is held by another program, or the walk's failure. Reports 100/102/105.
// PAYLOAD_CHECK_WHEN_PACKED leaves the check to the packing itself, whose stream context then
// has refuseHeldFiles set: each file is asked once, by the open that reads it.
enum : int {
    PAYLOAD_CHECK_FIRST = 0,
    PAYLOAD_CHECK_WHEN_PACKED = 1,
};
[[nodiscard]] int BuildPayload(const wchar_t* folder, CVariantContainer& files, CBFXCONTEXT* sink,
                               int check = PAYLOAD_CHECK_FIRST);

// True when a file could be renamed within its folder: no other program holds it open without
// sharing deletion. Asked by opening it for deletion; the file and its name stay as they are.
bool IsFileReplaceable(const wchar_t* path);
// True when a name that no file holds can be made in the file's folder.
bool CanMakeTempNameBeside(const wchar_t* path);

} // namespace Encryption
} // namespace Velmorak
