// CBadPasswordLists: the lists of known bad passwords (".bpl" files) beside the program.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CPassword;

class CBadPasswordLists {
public:
    // The lists directly in the folder of the program's module.
    CBadPasswordLists();
    // The lists directly in the folder (tests, tools).
    explicit CBadPasswordLists(const wchar_t* folder);

    // 1 when the password's text, in its ANSI form with 'A'-'Z' folded, begins an entry of one
    // of the lists (the prefix search); 0 otherwise. Passwords of 4 UTF-16 units or fewer are
    // never looked up; a list that cannot be opened is skipped.
    [[nodiscard]] int Contains(const CPassword& password) const;

    // Full paths, smallest file first.
    const TArray<TStrW>& GetPaths() const { return m_paths; }

private:
    void Collect(const wchar_t* folder);

    TArray<TStrW> m_paths;
};

} // namespace Velmorak
