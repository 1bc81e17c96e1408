// The carrier search pages of the file manager wizard.
#include "features/filemanager/wizards/SearchPages.h"

namespace Velmorak::FileManager {
} // namespace Velmorak::FileManager
