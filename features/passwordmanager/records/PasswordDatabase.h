// CPasswordDatabase: all password records as one variant tree.
#pragma once
#include "features/passwordmanager/records/PasswordEntry.h"

namespace Velmorak {
namespace PasswordManager {

// Keys 55 and 56 of the tree hold the entry list's category filter (text, and 1 while it is
// on); the window writes them.
enum : uint16_t {
    PWDB_KEY_CATEGORYFILTER = 55,
    PWDB_KEY_CATEGORYFILTERON = 56,
};

class CPasswordDatabase : public CVariantDatabase<CPasswordEntry> {
};

} // namespace PasswordManager
} // namespace Velmorak
