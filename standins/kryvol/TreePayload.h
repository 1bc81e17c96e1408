// The plaintext inside a container: the folder tree of the drive, with names, attributes, times
// and file data (layout in FORMAT.md).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Velmorak {
namespace Kryvol {

// The payload of a drive with nothing on it.
std::vector<uint8_t> EmptyTree();

// Packs everything below root (a folder, no final backslash). Every file is first opened without
// sharing, so a file that any process holds open answers KRYVOL_DRIVE_BUSY before anything is
// read; KRYVOL_ERROR when an entry cannot be read.
[[nodiscard]] int PackTree(const std::wstring& root, std::vector<uint8_t>& payload);

// Recreates the tree below root (an existing, empty folder): KRYVOL_CONTAINER_REFUSED for a
// malformed payload or a name that would leave the folder, KRYVOL_ERROR when writing fails.
[[nodiscard]] int UnpackTree(const std::vector<uint8_t>& payload, const std::wstring& root);

} // namespace Kryvol
} // namespace Velmorak
