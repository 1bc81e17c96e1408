// The carrier search pages of the file manager wizard: the options (what and where to search)
// and the search itself, whose chosen file becomes the carrier.
#pragma once
#include "features/filemanager/wizards/TaskDefaultFM.h"

namespace Velmorak::FileManager {

class CTaskSearchOptions : public CTaskDefaultFM {
};

class CTaskSearchProcess : public CTaskDefaultFM {
};

} // namespace Velmorak::FileManager
