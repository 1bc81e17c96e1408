// IShredderWizards: the shredder's wizards as the feature starts them. The feature checks the
// policies before it calls any of these; the wizards only run pages.
#pragma once

namespace Velmorak {
class CTaskChain;
class CUI;
}

namespace Velmorak::Shredder {

class IShredder;

class IShredderWizards {
public:
    // The chains of IShredder's factories, for the caller to delete; null when there is none.
    virtual CTaskChain* CreateShredFileTaskChain(IShredder& shredder, int withFileSelection) = 0;
    virtual CTaskChain* CreateShredFreespaceTaskChain(IShredder& shredder) = 0;
    virtual CTaskChain* CreateShredderTaskChain(IShredder& shredder, int freeSpaceActivated) = 0;
    // The main wizard, followed by the free-space wizard when the user asks for it on its last
    // page (offered only after a file run that succeeded). The file run's result when it
    // failed, else the result of the last wizard.
    [[nodiscard]] virtual int RunShredderWizard(IShredder& shredder, CUI& ui, int freeSpaceActivated) = 0;
    // The free-space wizard on the shredder's device list.
    [[nodiscard]] virtual int RunFreeSpaceWizard(IShredder& shredder, CUI& ui) = 0;
    // The progress page alone on the shredder's file list: its result (40 until the run ran).
    [[nodiscard]] virtual int RunShredFilesProgress(IShredder& shredder, CUI& ui) = 0;

protected:
    ~IShredderWizards() = default;
};

// The wizards in use: the shredder's own pages unless tests put others in place.
IShredderWizards& GetShredderWizards();
// Puts others in place (null: none) and answers the ones replaced.
IShredderWizards* SetShredderWizards(IShredderWizards* wizards);

} // namespace Velmorak::Shredder
