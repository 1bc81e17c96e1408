// The choice pages of the file manager wizard: one radio button per option, each leading to a
// page of its own; encrypt or hide, search or select a carrier, shred the originals or not.
#pragma once
#include "features/filemanager/wizards/TaskDefaultFM.h"

namespace Velmorak::FileManager {

class CTaskMySelect : public CTaskDefaultFM {
public:
    // Appends an option (radio button i has control id i) with the page text of key; the first
    // option's target becomes the next page.
    void AddOption(ITask* target, const wchar_t* key);
    void RemoveOptions();
    [[nodiscard]] int GetOptionCount() const { return m_targets.GetCount(); }
    ITask* GetOptionTarget(int index) const { return m_targets[index]; }

    [[nodiscard]] int CreateControls() override;
    // The checked option's target follows.
    [[nodiscard]] int OnWizardNext() override;

    // The index of the checked option (0 when none is).
    [[nodiscard]] int GetCheckedOption();
    void CheckOption(int index);

private:
    void OnOptionClicked(LPARAM index);

    TArray<ITask*> m_targets;
    TArray<TStrW> m_texts;
};

// Encrypt (262) or hide (264): the choice changes the run's command.
class CTaskEncryptOrHide : public CTaskMySelect {
public:
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int OnWizardNext() override;
};

// Search for a carrier or select one; remembered in the record's search flag.
class CTaskSearchOrSelect : public CTaskMySelect {
public:
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int OnWizardNext() override;
};

// Shred the source files or not. The new file is written when this page shows, so there is no
// way back; not shredding is the default unless the user chose shredding earlier.
class CTaskShredOriginals : public CTaskMySelect {
public:
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int OnWizardNext() override;
};

} // namespace Velmorak::FileManager
