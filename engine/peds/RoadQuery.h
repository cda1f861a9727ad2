#pragma once
// Places on the node network near a point: the nearest usable link (to put a
// ped or vehicle onto the network, for route ends and scripted road
// positions) and spawn points where a link listed around a player crosses a
// circle. One query record filters every search by network, height,
// restricted nodes, loaded sectors, visibility, zones and distance from a
// player.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/peds/AINodes.h"

class cEntity;
class cPlayerRoadContext;

struct sRoadQuery {
    static constexpr int32_t kAnyHeight = 0;
    static constexpr int32_t kWaterOnly = 1;
    static constexpr int32_t kLandOnly = 2;  // any other value does the same
    static constexpr uint32_t kNoPlayer = 0xFFFFFFFFu;
    static constexpr uint32_t kPedNetwork = 0;
    static constexpr uint32_t kVehicleNetwork = 1;
    static constexpr int32_t kPlacePlain = 0;
    static constexpr int32_t kPlaceNearEntity = 1;
    static constexpr int32_t kPlaceNearEntityOnSide = 2;

    int32_t heightFilter = kAnyHeight;
    uint32_t playerIndex = kNoPlayer;
    uint8_t offScreen = 0;
    uint8_t loadedSector = 0;
    uint8_t zones = 0;
    uint8_t allowRestricted = 0;
    // 0 ped network, 1 vehicle network; also picks the player's link list.
    uint32_t mode = kPedNetwork;
    // Points nearer the player are refused; also the spawn circle's radius.
    int32_t minimumDistance = 0;
    int32_t screenRadius = 0;
    // Placement mode 2: 0 links running with the entity, 1 against it.
    uint8_t side = 0;
    int32_t placementMode = kPlacePlain;
    const cEntity* entity = nullptr;
};

void InitRoadQuery(sRoadQuery& query, uint32_t mode);
// The restricted filter on both nodes and the height filter on x.
bool NodePairPassesQuery(const sRoadQuery& query, const sAINode& x, const sAINode& y);
// Loaded sector, off-screen, zones and player distance, as the query asks.
bool PointPassesQuery(const sRoadQuery& query, const sFixedVector& point);

// The nearest link found and where on it.
struct sNearestLink {
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    int32_t fraction = 0;  // 4.12 from a to b
    sFixedVector point{0, 0, 0};
    // The larger of the x and y differences from the position.
    int32_t distance = 0;
};

// The link of "ai.bin" nearest to position. Mode 1 searches the vehicle
// nodes, any other mode the ped nodes; mode 0 first asks the player's ped
// list (context, when given) and otherwise scans the nodes registered with
// the position's sector. With a direction only links whose far node lies
// ahead count; with a minimum distance only links beyond it. The wide flag
// widens the search box from 300 to 4000 units and scans every node.
bool FindNearestNode(const AINodeData& network, cPlayerRoadContext* context, const sFixedVector& position,
                     sNearestLink& out, const sShortVector* direction, const int32_t* minimumDistance,
                     const sRoadQuery& query, bool wide);

// The nearest link as a road position with its frame.
struct sRoadPosition {
    sFixedVector point{0, 0, 0};
    sFixedVector direction{0, 0, 0};  // unit, a to b
    sFixedVector side{0, 0, 0};       // (-d.y, d.x, d.z)
    int32_t lanes = 0;
    int32_t width = 0;  // whole units, both directions
    bool notMarked = false;
};
bool FindNearestRoadPosition(const AINodeData& network, cPlayerRoadContext* context, const sFixedVector& position,
                             sRoadPosition& out, const sRoadQuery& query);

// The nearest link listed in the context (the query's mode picks the list)
// through which the position projects strictly inside, within radius.
bool FindNearestLinkInList(const cPlayerRoadContext& context, const sFixedVector& position, sNearestLink& out,
                           int32_t radius, const sRoadQuery& query);

struct sSpawnPoint {
    sFixedVector position{0, 0, 0};
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
};
// A point where a listed link crosses the circle of the query's minimum
// distance around centre. Plain placement takes the first that passes
// (with free space of freeSpaceRadius around it) and leaves the list's
// cursor after it; placement near an entity takes the crossing nearest the
// entity's line and leaves the cursor where it was.
bool FindSpawnPointOnLinks(cPlayerRoadContext& context, int32_t freeSpaceRadius, const sFixedVector& centre,
                           sSpawnPoint& out, const sRoadQuery& query);

struct sAITarget;

// A point in a lane next to a link target's own lane (the lane to its left
// first, then the one to its right) where a sphere of radius touches no
// collidable vehicle or ped other than self: the emergency vehicles' way past the
// traffic ahead. False for a target that is not on a link, a link whose two
// ends are one node, or when both neighbouring lanes are taken or missing.
bool FindFreeLaneBeside(const sAITarget& target, int32_t radius, const cEntity* self, sFixedVector& out);
