// The name pages of the file manager wizard: the encrypted file or carrier to write (SELECTZUB,
// SELECTMEDIA) and the folder to write into (DECRYPTTO, UNHIDETO, EXTRACTTO).
#pragma once
#include "features/filemanager/wizards/TaskDefaultFM.h"

namespace Velmorak::FileManager {

// Control ids of the name pages.
enum : int {
    FMWIZ_NAME_EDIT = 0,
    FMWIZ_NAME_BROWSE = 1,
    FMWIZ_SELECTED_ONLY = 3,
};

class CTaskSelectFile : public CTaskDefaultFM {
public:
    [[nodiscard]] int CreateControls() override;
    // Proposes a name: the one chosen before, else one from the record or the window; without
    // any the file dialog opens at once.
    [[nodiscard]] int OnPageShown() override;
    // The name must pass the window's target check, which shows its own message; ".zub" is
    // added to an encrypted file's name without extension.
    [[nodiscard]] int OnWizardNext() override;

private:
    void OnBrowse(LPARAM);
    [[nodiscard]] int Browse(TStrW& name);
    TStrW Propose();

    TStrW m_carrierName;
    TStrW m_encryptedName;
};

class CTaskSelectFolder : public CTaskDefaultFM {
public:
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    // Only a full folder path is taken; anything else is shown IDS_ERR_NEED_FULLFOLDERPATH and
    // keeps the page (220).
    [[nodiscard]] int OnWizardNext() override;

private:
    void OnBrowse(LPARAM);
};

} // namespace Velmorak::FileManager
