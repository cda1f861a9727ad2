#pragma once
// The navigation nodes of the sample city, from its plan.
//
// "ai.bin", the static network: vehicle nodes where streets meet and where
// they end, linked along every street (a oneway street only the way it
// runs; two-way streets of two lanes each way marked; light-controlled
// nodes where two streets cross) and along every angled road, which shares
// a node with each street it crosses or ends on; then boat nodes in the
// harbour, one in each water block, linked to the water blocks beside it;
// then ped nodes on the middle of the pavements at every corner, linked
// along each pavement and across the carriageways at the crossings beside
// the junctions, and the two ends of each of the plan's footpaths.
//
// Each world sector's node block: the road network again, cut at the sector
// edges. Where a street crosses an edge, each of the two sectors has a node
// on the edge (twins on the same spot) with a boundary entry naming the
// other sector; a twin offers the boundary link when the node across the
// edge leads somewhere. The block also lists the ai.bin nodes inside the
// sector.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/WorldWriter.h"

bool EncodeCityAINodes(const cCityPlan& plan, std::vector<uint8_t>& out, std::string* error);

// Gives every sector of the list that holds road nodes its node block
// (block 3); false, with the reason, when a sector's nodes do not fit the
// block's counts or a node lies in a sector not listed.
bool AddCityNodeBlocks(const cCityPlan& plan, std::vector<sWorldSector>& sectors, std::string* error);

inline constexpr size_t kWorldNodeBlock = 3;
