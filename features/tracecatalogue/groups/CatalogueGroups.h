// The built-in groups of the trace catalogue.
#pragma once

namespace Velmorak {

class CAllTraceApplicationGroups;

// Creates the built-in groups in catalogue order and appends each to the list.
void CreateCatalogueGroups(CAllTraceApplicationGroups& groups);

} // namespace Velmorak
