// One value kept in an encrypted file of its own.
#include "features/privatefavorites/store/EncryptedVariant.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/streams/DataContainer.h"
#include "crypto/format/EncryptedFile.h"
#include "features/privatefavorites/store/FavoritesDatabase.h"

namespace Velmorak {
namespace PrivateFavorites {

int SaveVariantEncrypted(const CVariant& value, const wchar_t* path, const CPassword& password)
{
    Encryption::QALT session;
    int result = session.Begin(0);
    if (result == RESULT_SUCCESS)
        result = session.SetTarget(path);
    if (result == RESULT_SUCCESS)
        result = session.SetPassword(password);
    if (result == RESULT_SUCCESS) {
        CVariant content(value);
        content.SetKey(FAVORITES_CONTENT_DATABASE);
        session.GetPayload().SetChild(FAVORITES_CONTENT_DATABASE, content, true);
        // no working folder: the content is the value alone
        result = session.TransferContainer(CONTAINER_WRITING, nullptr);
    }
    session.Reset();
    return result;
}

int LoadVariantEncrypted(CVariant& value, const wchar_t* path, CPassword& password)
{
    if (!path || !IsFile(path))
        return RESULT_FILE_NOTFOUND;
    // A working folder of its own in the temporary folder: should the file carry packed files,
    // they land there and are shredded with it, never beside the store.
    Encryption::QALT session;
    int result = session.Open(L"");
    if (result != RESULT_SUCCESS)
        return result;
    result = session.ReadContent(path, password, nullptr);
    if (result == RESULT_SUCCESS) {
        if (session.GetPayload().HasChild(FAVORITES_CONTENT_DATABASE))
            value = session.GetPayload().GetChild(FAVORITES_CONTENT_DATABASE);
        else
            result = RESULT_FORMAT_INVALID;
    }
    (void)session.Close(nullptr); // the folder is scratch; the read's answer counts
    return result;
}

} // namespace PrivateFavorites
} // namespace Velmorak
