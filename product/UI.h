// Velmorak::CUI: the product's user-interface service. It is what the window library knows as
// its host (CUIHost: the context, the product and the feature) and what the encrypted-file code
// shows its messages through (IErrorUI).
#pragma once
#include "crypto/format/EncryptedFileError.h"
#include "ui/host/UIHost.h"

namespace Velmorak {

class CUI : public CUIHost, public IErrorUI {
public:
    CUI() = default;
};

} // namespace Velmorak
