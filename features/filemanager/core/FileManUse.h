// The working copy with its user-driven operations: add what the user chooses, extract to the
// folder the user chooses, change the password after asking for the old and the new one. The
// prompts are the owner's (the file manager window).
#pragma once
#include "features/filemanager/core/FileManCore.h"

namespace Velmorak {
namespace FileManager {

class CFileManUse : public CFileManCore {
public:
    // 60 while closed; else the chosen items go into the current folder.
    [[nodiscard]] virtual int AddFromUser(int folder);
    // 60 while closed; the chosen items, or everything unless the user chose the selection only.
    [[nodiscard]] virtual int Extract();
    // 60 while closed or without a password; the old password must be the container's.
    [[nodiscard]] virtual int ChangePassword();

    // 0 when chosen, 40 when cancelled.
    [[nodiscard]] virtual int ChooseFile(TStrW& path, int open, int kinds) = 0;
    [[nodiscard]] virtual int GetPassword(CPassword& password, int operation) = 0;
    [[nodiscard]] virtual int GetNewPassword(CPassword& password, int operation) = 0;
    // answer 0 (yes), 7 (no) or 40 (cancel).
    [[nodiscard]] virtual int AskSaveChanges(int& answer) = 0;
    // An owner without a progress display lets every operation go on: any other answer
    // would stop the reporter, so that nothing could be opened or added.
    [[nodiscard]] int OnProgress(int, int, int) override { return 0; }
    [[nodiscard]] int AskRemove(int& answer, const TArray<TStrW>& items) override = 0;
    [[nodiscard]] virtual int ChooseItemsToAdd(TArray<TStrW>& items, int& overwrite, int folder) = 0;
    [[nodiscard]] virtual int ChooseExtractFolder(TArray<TStrW>& items, TStrW& folder, int& overwrite, int& selectionOnly) = 0;

    using CFileManCore::ChangePassword;
    using CFileManCore::Extract;
};

} // namespace FileManager
} // namespace Velmorak
