// The built-in groups of the trace catalogue.
#include "features/tracecatalogue/groups/CatalogueGroups.h"
#include "features/tracecatalogue/aol/TraceAOL.h"
#include "features/tracecatalogue/archivers/TraceArchivers.h"
#include "features/tracecatalogue/explorer/TraceExplorer.h"
#include "features/tracecatalogue/filesharing/TraceFileSharing.h"
#include "features/tracecatalogue/icq/TraceICQ.h"
#include "features/tracecatalogue/iexplorer/TraceIExplorer.h"
#include "features/tracecatalogue/kazaa/TraceKazaa.h"
#include "features/tracecatalogue/mediaplayers/TraceMediaPlayers.h"
#include "features/tracecatalogue/messengers/TraceMessengers.h"
#include "features/tracecatalogue/mozilla/TraceMozilla.h"
#include "features/tracecatalogue/netscape/TraceNetscape.h"
#include "features/tracecatalogue/office/TraceOffice.h"
#include "features/tracecatalogue/opera/TraceOpera.h"
#include "features/tracecatalogue/p2p/TraceP2P.h"
#include "features/tracecatalogue/viewers/TraceViewers.h"
#include "features/tracecatalogue/windows/TraceWindows.h"
#include "features/tracecatalogue/windowsxp/TraceWindowsXP.h"
#include "features/tracecatalogue/xml/XMLTraces.h"

namespace Velmorak {

void CreateCatalogueGroups(CAllTraceApplicationGroups& groups)
{
    groups.AddGroup(new CTraceGroupWindows);
    groups.AddGroup(new CTraceGroupWindowsXP);
    groups.AddGroup(new CTraceGroupExplorer);
    groups.AddGroup(new CTraceGroupIExplorer);
    groups.AddGroup(new CTraceGroupWordPad);
    groups.AddGroup(new CTraceGroupMSPaint);
    groups.AddGroup(new CTraceGroupACDSee);
    groups.AddGroup(new CTraceGroupAOL);
    groups.AddGroup(new CTraceGroupAresGalaxy);
    groups.AddGroup(new CTraceGroupAzureus);
    groups.AddGroup(new CTraceGroupBabylon);
    groups.AddGroup(new CTraceGroupBitTorrentPlusPlus);
    groups.AddGroup(new CTraceGroupDivXPlayer);
    groups.AddGroup(new CTraceGroupDownLoadAcceleratorPlus);
    groups.AddGroup(new CTraceGroupeBayToolBar);
    groups.AddGroup(new CTraceGroupeMule);
    groups.AddGroup(new CTraceGroupGetRight);
    groups.AddGroup(new CTraceGroupGmxToolbar);
    groups.AddGroup(new CTraceGroupGoogle);
    groups.AddGroup(new CTraceGroupICQLite);
    groups.AddGroup(new CTraceGroupICQPro);
    groups.AddGroup(new CTraceGroupIrfanView);
    groups.AddGroup(new CTraceGroupKazaa);
    groups.AddGroup(new CTraceGroupKazaaLite);
    groups.AddGroup(new CTraceGroupMozilla);
    groups.AddGroup(new CTraceGroupNetscape);
    groups.AddGroup(new CTraceGroupOffice);
    groups.AddGroup(new CTraceGroupOpera);
    groups.AddGroup(new CTraceGroupOverNet);
    groups.AddGroup(new CTraceGroupPowerArchiver);
    groups.AddGroup(new CTraceGroupPutty);
    groups.AddGroup(new CTraceGroupQuickTimePlayer);
    groups.AddGroup(new CTraceGroupRealPlayer);
    groups.AddGroup(new CTraceGroupTOnline);
    groups.AddGroup(new CTraceGroupTrillian);
    groups.AddGroup(new CTraceGroupWarezP2P);
    groups.AddGroup(new CTraceGroupWinamp);
    groups.AddGroup(new CTraceGroupWinMX);
    groups.AddGroup(new CTraceGroupWinrar);
    groups.AddGroup(new CTraceGroupWinzip);
    groups.AddGroup(new CTraceGroupYahooMessenger);
    // the described groups follow the built-in ones
    (void)LoadXMLGroups(groups);
}

} // namespace Velmorak
