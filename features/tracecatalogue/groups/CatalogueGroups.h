// The built-in groups of the trace catalogue.
#pragma once

namespace Velmorak {

class CAllTraceApplicationGroups;

// Creates the built-in groups in catalogue order and appends each to the list, then the groups
// of the shipped trace description.
void CreateCatalogueGroups(CAllTraceApplicationGroups& groups);

} // namespace Velmorak
