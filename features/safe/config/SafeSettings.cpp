// The settings of one safe in the configuration dialog.
#include "features/safe/config/SafeSettings.h"
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "features/safe/config/ConfigPanelSafeMaintain.h"
#include "features/safe/config/ConfigPanelSafePages.h"

namespace Velmorak {
namespace Safe {

int ShowSafeSettings(CUI* ui, IMultidriveSafe* collection, ISecureDrive* safe)
{
    if (!ui || !collection || !safe)
        return RESULT_PARAMETER_INVALID;
    CConfigPanelSafeMaintain maintain(collection, safe);
    CConfigPanelSafeLocation location(collection, safe);
    CConfigPanelSafeOnOpen onOpen(collection, safe);
    CConfigPanelSafeResize resize(collection, safe);
    CConfigPanels panels;
    panels.Add(&maintain);
    panels.Add(&location);
    panels.Add(&onOpen);
    panels.Add(&resize);
    CTagMap tags(L"SAFEID", safe->GetID());
    const TStrW title = tags.Expand(ui->LoadString(L"IDS_SAFE_CONFIG_PANEL_TITLE"));
    return ui->ShowConfiguration(&panels, 0, 0, title);
}

int MaintainSafe(CUI* ui, IMultidriveSafe* collection, TStrW id)
{
    if (!collection)
        return 1;
    ISecureDrive* safe = nullptr;
    if (id.IsEmpty()) {
        TStrW headline = ui ? ui->LoadString(L"IDS_SAFE_DLG_GETSECUREDRIVE_FOR_MAINTENANCE") : TStrW();
        safe = collection->ChooseDrive(ui, &headline);
    } else {
        safe = collection->FindDrive(id);
    }
    if (!safe)
        return 1;
    return ShowSafeSettings(ui, collection, safe);
}

} // namespace Safe
} // namespace Velmorak
