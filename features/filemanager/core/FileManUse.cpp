// The user-driven operations of the working copy.
#include "features/filemanager/core/FileManUse.h"
#include "core/base/Result.h"

namespace Velmorak {
namespace FileManager {

namespace {

// The operation whose prompts ask for the current and the new password.
const int kChangePasswordOperation = 260;

} // namespace

int CFileManUse::AddFromUser(int folder)
{
    if (IsClosed())
        return RESULT_WRONG_MODE;
    TArray<TStrW> items;
    int overwrite = 0;
    int result = ChooseItemsToAdd(items, overwrite, folder);
    if (result == RESULT_SUCCESS)
        result = Add(items, overwrite, 1);
    return result;
}

int CFileManUse::Extract()
{
    if (IsClosed())
        return RESULT_WRONG_MODE;
    TArray<TStrW> items;
    TStrW folder;
    int overwrite = 0;
    int selectionOnly = 0;
    int result = ChooseExtractFolder(items, folder, overwrite, selectionOnly);
    if (result == RESULT_SUCCESS)
        result = Extract(selectionOnly ? &items : nullptr, folder, overwrite);
    return result;
}

int CFileManUse::ChangePassword()
{
    if (IsClosed() || GetContainerPassword().GetPassword().IsEmpty())
        return RESULT_WRONG_MODE;
    CPassword oldPassword;
    int result = GetPassword(oldPassword, kChangePasswordOperation);
    if (result == RESULT_SUCCESS)
        result = CheckPassword(oldPassword);
    CPassword newPassword;
    if (result == RESULT_SUCCESS)
        result = GetNewPassword(newPassword, kChangePasswordOperation);
    if (result == RESULT_SUCCESS)
        result = ChangePassword(oldPassword, newPassword);
    return result;
}

} // namespace FileManager
} // namespace Velmorak
