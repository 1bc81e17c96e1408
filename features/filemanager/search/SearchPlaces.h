// The places the carrier search offers: the user's documents, pictures and desktop folders, all
// local hard drives, and each drive, each with the folders it stands for.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <cstdint>
#include <vector>

namespace Velmorak {
namespace FileManager {

// Item values of the places: the special folder's CSIDL is added to SEARCHPLACE_FOLDER.
enum : uint32_t {
    SEARCHPLACE_FOLDER = 0x10000,
    SEARCHPLACE_DRIVE = 0x20000,
    SEARCHPLACE_ALL_DRIVES = 0x40000,
};

struct CSearchPlace {
    TStrW text;
    uint32_t value = 0;
    // '/' form with a final '/'. Kept with the entry: a drive's display text holds its volume
    // label, which may itself hold a ':'.
    TArray<TStrW> roots;
};

// The drives ("C:") the search offers, in letter order: existing removable and fixed drives of
// their own (no CD or DVD drive, no substituted letter).
TArray<TStrW> GetSearchDrives();
// Documents (CSIDL 5), pictures (39) and desktop (16) where the shell names them, then the group
// of the drives without A: and B:, "<IDS_LOCAL_HARDDRIVES> (C:;D:)", then each drive by the
// shell's name for it.
std::vector<CSearchPlace> ListSearchPlaces();
// The index of the group in a list ListSearchPlaces made; -1 when there is none.
[[nodiscard]] int FindAllDrivesPlace(const std::vector<CSearchPlace>& places);

} // namespace FileManager
} // namespace Velmorak
