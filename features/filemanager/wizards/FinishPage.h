// FINISH: the last page of every file manager wizard chain: what was done, and actions on the
// result (open its folder, mail the new file, open the carrier).
#pragma once
#include "features/filemanager/wizards/TaskDefaultFM.h"
#include "ui/controls/BitmapButton.h"
#include <commctrl.h>

namespace Velmorak::FileManager {

// Control ids of the action rows; each row's link has the id + 10.
enum : int {
    FMWIZ_ACTION_EXPLORE = 100,
    FMWIZ_ACTION_EMAIL = 101,
    FMWIZ_ACTION_EXAMINE = 102,
    FMWIZ_ACTION_LINK = 10,
};

class CTaskFinish : public CTaskDefaultFM {
public:
    CTaskFinish();
    ~CTaskFinish() override;

    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    [[nodiscard]] int OnDeactivate() override;

    // The success text for a command; empty for commands that have none.
    static TStrW SuccessText(uint32_t command);
    // Runs action id (FMWIZ_ACTION_*): a hand-over to the mail client that fails is reported.
    void RunAction(int id);
    HIMAGELIST GetImageList() const { return m_images; }

private:
    void AddActionRow(int id, int image, const TStrW& text);
    void OnAction(LPARAM id);
    void DestroyImages();

    HIMAGELIST m_images = nullptr;
    Zuli::CBitmapButton m_buttons[3];
};

} // namespace Velmorak::FileManager
