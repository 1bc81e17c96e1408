// Velmorak::IEmailEncryption: the e-mail encryption service the feature offers to the rest of
// the program, and CEmailEncryption, its Send road.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

struct IMessage;

namespace Velmorak {

class CUI;

class IEmailEncryption {
public:
    virtual ~IEmailEncryption() = default;
    // The in-place road on a message the mail client has open (an Extended MAPI IMessage),
    // with the feature's own UI (the given one is not used); the road's result.
    [[nodiscard]] virtual int EncryptMessage(CUI* ui, IMessage* message) = 0;
    // The Send road with the given UI service, the files and folders and the message text;
    // 0 whatever it ended with (the road shows its own failures).
    [[nodiscard]] virtual int SendEncryptedMail(CUI& ui, const TArray<TStrW>& paths, const wchar_t* text) = 0;
};

namespace EmailEncryption {

class CEmailEncryption : public IEmailEncryption {
public:
    [[nodiscard]] int SendEncryptedMail(CUI& ui, const TArray<TStrW>& paths, const wchar_t* text) override;
};

} // namespace EmailEncryption
} // namespace Velmorak
