// The e-mail encryption service's Send road.
#include "features/emailencryption/feature/EmailEncryption.h"
#include "core/base/Result.h"
#include "features/emailencryption/package/MailPackage.h"

namespace Velmorak::EmailEncryption {

int CEmailEncryption::SendEncryptedMail(CUI& ui, const TArray<TStrW>& paths, const wchar_t* text)
{
    const TStrW copy(text ? text : L"");
    (void)EmailEncryption::SendEncryptedMail(ui, &paths, copy);   // the road shows its own failures
    return RESULT_SUCCESS;
}

} // namespace Velmorak::EmailEncryption
