// BadPasswordListMatcher: one search for a password in one sorted list of known bad passwords.
#pragma once
#include "core/files/File.h"
#include "core/text/Str.h"
#include <cstdint>

namespace Velmorak {

// A list file (".bpl") is read as bytes, never through the runtime's text mode, whose line-end
// translation makes byte positions and file size disagree:
//
//   Offset  Length  Contents
//   0       0 or 3  EF BB BF: UTF-8 mark, skipped (entries are then UTF-8 text)
//   0       0 or 2  FF FE: UTF-16LE mark, skipped; entries are read as UTF-16LE units
//   ...             entries, one per line; LF ends a line, CR is dropped wherever it is
//
// Narrow entries are compared as the bytes they are (the system ANSI code page, or UTF-8 after
// its mark, which then is the password's form too); UTF-16 entries are converted to the
// password's narrow form first. Entries must be sorted by their bytes after folding 'A'-'Z' to
// lower case, as unsigned values: the search is a binary search over the file.
class BadPasswordListMatcher {
public:
    enum Mode { MODE_EXACT = 1, MODE_PREFIX = 2, MODE_SUBSTRING = 3 };

    // The file stays the caller's and must stay open for the search. password: the narrow form
    // (ANSI code page), 'A'-'Z' folded already for modes 1 and 2. Another mode matches nothing.
    void Start(CFile* file, const wchar_t* password, int mode);
    // One probe; 0 once the search has ended, then Found tells the outcome.
    [[nodiscard]] int Step();
    bool Found() const { return m_found; }

    // Start, then Step until it ends; the outcome.
    static bool Search(CFile* file, const wchar_t* password, int mode);

private:
    // The unit at an index (a byte or a UTF-16 code unit after the mark); -1 past the end or
    // when reading fails.
    [[nodiscard]] int UnitAt(int64_t index);
    // The line that holds the index (the line an LF at the index ends), narrow; CR and LF
    // removed and folded for the binary modes, kept as they are for the substring mode.
    TStrA LineAt(int64_t index, bool clean, int64_t* next);
    [[nodiscard]] int StepBinary();
    [[nodiscard]] int StepSubstring();

    CFile* m_file = nullptr;
    TStrA m_password[2];   // [0] the ANSI form, [1] the UTF-8 form (lists with a UTF-8 mark)
    int m_mode = 0;
    int m_unitSize = 1;
    int64_t m_origin = 0;  // bytes of the mark
    int64_t m_units = 0;   // units after the mark
    int64_t m_lower = 0, m_upper = 0, m_position = 0;
    int64_t m_budget = 0;
    bool m_utf8 = false;
    bool m_done = true;
    bool m_found = false;
    // the block of the file last read
    uint8_t m_block[4096];
    int64_t m_blockStart = -1;
    DWORD m_blockLength = 0;
};

} // namespace Velmorak
