// The safe feature's root page: its title and icon.
#include "features/safe/feature/SafeRootPanel.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"

namespace Velmorak {
namespace Safe {

void CConfigPanelSafe::GetName(TStrW& name)
{
    name = LoadStringTableText(L"IDS_CONFIGPANEL_SAFE_NAME");
}

HICON CConfigPanelSafe::GetIcon()
{
    return m_icon.Get([] { return GetResourceProvider().LoadIcon(kFeatureIcon); });
}

HICON CConfigPanelSafe::GetSmallIcon()
{
    return m_smallIcon.Get([] { return GetResourceProvider().LoadIconSmall(kFeatureIcon); });
}

void CConfigPanelSafe::CreatePanelControls()
{
    TStrW title;
    GetName(title);
    AddSeparator(-1, title);
    AddImage(-1, GetIcon());
}

} // namespace Safe
} // namespace Velmorak
