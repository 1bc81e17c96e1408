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

// The payload of a drive's folder tree, produced piece by piece so that a large drive is never
// held in memory as a whole.
class CTreeReader {
public:
    CTreeReader();
    ~CTreeReader();
    CTreeReader(const CTreeReader&) = delete;
    CTreeReader& operator=(const CTreeReader&) = delete;

    // Collects everything below root (a folder, no final backslash). Every file is opened without
    // sharing and held until the reader goes, so a file that any process holds open answers
    // KRYVOL_DRIVE_BUSY before anything is read, and nothing changes while it is read;
    // KRYVOL_ERROR when an entry cannot be read.
    [[nodiscard]] int Open(const std::wstring& root);
    // Reads what the payload tells of each entry (its name, attributes, times and size), which
    // gives the payload's length: KRYVOL_ERROR when an entry cannot be read. After Open, before
    // the first Read; a drive that is only checked for being free is not read this far.
    [[nodiscard]] int Describe();
    // The payload's length in bytes, known once Describe succeeded.
    uint64_t Length() const { return m_length; }
    // The next n bytes of the payload; false when a file cannot be read or the payload ends.
    bool Read(uint8_t* out, size_t n);

private:
    struct Item;
    std::wstring m_root;
    std::vector<Item> m_items;
    uint64_t m_length;
    size_t m_item;        // the entry being read
    size_t m_headDone;    // bytes of its head already given out
    uint64_t m_dataDone;  // bytes of its data already given out
};

// A digest of what the tree below root (a folder, no final backslash) is now: every entry's
// relative name, attributes, size, creation, write and change times. The change time is the
// host's, which the system sets on every change of an entry and which no program can set back;
// so a tree whose digest is the same has not changed in between, as long as each change comes at
// a later time than the entry's last one (see SettleChangeTimes). The latest change time met goes
// to latest. False when the tree cannot be listed.
[[nodiscard]] bool TreeDigest(const std::wstring& root, uint8_t digest[32], uint64_t& latest);

// Waits until the host's clock has moved past the change time given (from TreeDigest), so that a
// change from now on gives a later change time than every earlier one; false when the clock does
// not get there within moments (a clock set back).
bool SettleChangeTimes(uint64_t latest);

// Recreates the tree below root (an existing, empty folder): KRYVOL_CONTAINER_REFUSED for a
// malformed payload or a name that would leave the folder, KRYVOL_ERROR when writing fails.
[[nodiscard]] int UnpackTree(const std::vector<uint8_t>& payload, const std::wstring& root);

} // namespace Kryvol
} // namespace Velmorak
