/*
 * Keeps two capped lists of road links that cross a circle around the player, along with the
 * trackers of nearby peds and vehicles. Update drives it all: on a due frame RunPass does one half
 * of the work, on the others Purge drops what has gone. Both halves walk the loaded sectors,
 * filter their nodes and hand each remaining link to EnterLink, which clips it to the circle and
 * ranks it by weight once the list is full. The vehicle list is shared by the two halves, so each
 * clears only its own kind of link before it refills.
 */
#include "engine/peds/PlayerRoadContext.h"

#include <cstdlib>

#include "engine/core/Entity.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedGeometry.h"
#include "engine/peds/Ped.h"
#include "engine/peds/SectorNodeBlock.h"

namespace {

constexpr int32_t kListBudgetOwnMedium = 48;
constexpr int32_t kListBudgetOtherMedium = 12;
// Phase 0 looks at sector nodes this near the player on x and y.
constexpr int32_t kSectorNodeReach = 579500;
constexpr int32_t kSectorSize = 50 * kFixedOne;
// A count above this mark, 47, means that all 48 places are taken.
constexpr uint16_t kFullListMark = sRoadLinkList::kCapacity - 1;
// The lightest entry is sought from here down.
constexpr int32_t kLightestStart = 409600000;

// Each ai.bin node is looked at once per pass: a fixed open-addressed set of
// node indices. A full set ends the pass, since a 257th node could never be
// placed.
class cVisitedNodes {
public:
    static constexpr uint32_t kSlots = 256;

    enum eResult { kNew, kSeen, kFull };

    cVisitedNodes() {
        for (uint32_t& slot : mSlots) slot = kEmpty;
    }

    eResult Insert(uint32_t index) {
        // The probe below ends only at the index itself or at an empty slot, so with no slot left
        // an unknown index would make it loop forever. The full set is scanned instead.
        if (mCount == kSlots) return Contains(index) ? kSeen : kFull;
        uint32_t slot = index % kSlots;
        // Colliding indices move on to the next slot: 5 and 261 both start at slot 5, so the later
        // one lands in slot 6. Nothing is ever removed, so an empty slot proves that the index is
        // new.
        while (mSlots[slot] != kEmpty) {
            if (mSlots[slot] == index) return kSeen;
            slot = (slot + 1) % kSlots;
        }
        mSlots[slot] = index;
        ++mCount;
        return kNew;
    }

private:
    // Zero cannot mark a free slot, since 0 is a valid node index.
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

    bool Contains(uint32_t index) const {
        for (const uint32_t slot : mSlots) {
            if (slot == index) return true;
        }
        return false;
    }

    uint32_t mSlots[kSlots];
    uint32_t mCount = 0;
};

// The vehicle a player rides in is what stands in the water.
bool IsPlayerInWater(const cEntity& player) {
    const auto* ped = dynamic_cast<const cPed*>(&player);
    const cEntity* outer = ped != nullptr && ped->GetVehicle() != nullptr ? ped->GetVehicle() : &player;
    return outer->IsInWater();
}

// A link of the ai.bin network that starts on the water. The sector blocks
// carry the roads again but no water, so these are the only boat links.
bool IsNetworkWaterLink(const sRoadLinkEntry& entry) {
    // Links between sector nodes are ruled out here by their source alone, without being resolved.
    if (NodeRefSource(entry.a) != kNodeSourceStatic) return false;
    const sAINode* a = ResolveNodeRef(entry.a);
    return a != nullptr && a->IsWater();
}

// RemoveAt moves the last entry into the gap, so the index stays put after a removal and the moved
// entry is tested next. Dropping A from A, B, C leaves C, B. The order of the list is not kept.
template <class Drop>
void RemoveLinksWhere(sRoadLinkList& list, Drop&& drop) {
    for (uint32_t i = 0; i < list.count;) {
        if (drop(list.entries[i])) {
            list.RemoveAt(i);
        } else {
            ++i;
        }
    }
}

int64_t Clamp64(int64_t value, int64_t low, int64_t high) { return value < low ? low : (value > high ? high : value); }

// Measures from the centre to the closest point of the sector's square, which is the centre itself
// when it lies inside. With the centre 30 units left of the square and level with it, dx is 30 and
// dy 0, and 900 is within 100 squared. The squares of these fixed-point distances need 64 bits.
bool IsSectorNear(const sSector& sector, const sFixedVector& centre, int32_t radius) {
    const int64_t x = Clamp64(centre.x, sector.cornerX, int64_t{sector.cornerX} + kSectorSize);
    const int64_t y = Clamp64(centre.y, sector.cornerY, int64_t{sector.cornerY} + kSectorSize);
    const int64_t dx = x - centre.x;
    const int64_t dy = y - centre.y;
    return dx * dx + dy * dy <= int64_t{radius} * radius;
}

// The visitor returns true to go on to the next sector and false to end the walk. The list is a
// ring that closes at its head; a head with no next link is checked first, since the loop would
// otherwise follow a null pointer.
template <class Visit>
void ForEachLoadedSector(Visit&& visit) {
    const cListLink<sSector>& loaded = SectorGrid().LoadedList();
    if (loaded.mNext == nullptr) return;
    for (const cListLink<sSector>* link = loaded.mNext; link != &loaded; link = link->mNext) {
        if (!visit(*const_cast<cListLink<sSector>*>(link)->Object())) return;
    }
}

}  // namespace

// Direction counts: a link listed as (a, b) is not found as (b, a). The passes ask with the ends
// swapped, to learn whether the same stretch is already listed from its other end.
bool sRoadLinkList::Contains(AINodeRef a, AINodeRef b) const {
    for (uint32_t i = 0; i < count; ++i) {
        if (NodeRefsEqual(entries[i].a, a) && NodeRefsEqual(entries[i].b, b)) return true;
    }
    return false;
}

cPlayerRoadContext::cPlayerRoadContext() { RegisterFrameSlot(mSlot, kPeriod); }

cPlayerRoadContext::~cPlayerRoadContext() { UnregisterFrameSlot(mSlot); }

// The frame slot keeps its timing, so the lists stay empty until the next due frame. That pass
// fills only the vehicle list; the ped list follows one pass later.
void cPlayerRoadContext::Reset() {
    for (sRoadLinkList& list : mState.lists) list = sRoadLinkList{};
    mState.trackers.Clear();
    mPhase = 0;
    mAlertCooldown = 0;
}

cEntity* cPlayerRoadContext::NearestPed(const cEntity* skipped) const {
    const sTrafficTracker* nearest = nullptr;
    for (uint32_t i = 0; i < mState.trackers.peds.count; ++i) {
        const sTrafficTracker& tracker = mState.trackers.peds.trackers[i];
        const cEntity* entity = tracker.entity.Get<cEntity>();
        if (entity == nullptr || entity == skipped) continue;
        // On equal keys the earlier tracker wins.
        if (nearest == nullptr || tracker.sortKey < nearest->sortKey) nearest = &tracker;
    }
    return nearest != nullptr ? nearest->entity.Get<cEntity>() : nullptr;
}

void cPlayerRoadContext::Update(const cEntity& player) {
    if (IsFrameSlotDue(mSlot)) {
        RunPass(player);
    } else {
        Purge();
    }
    // Counts down on every update, whether or not a pass ran, and stops at zero because the
    // unsigned value would wrap to 65535.
    if (mAlertCooldown != 0) --mAlertCooldown;
}

// Only the vehicle list is checked, because the sector pass fills it with references into sectors
// that may unload between passes. The passes put only static network references in the ped list.
// The cache lives for one call, so no answer is carried into a later frame.
void cPlayerRoadContext::Purge() {
    sSectorLoadCache cache;
    sRoadLinkList& vehicles = mState.lists[kVehicleList];
    for (uint32_t i = 0; i < vehicles.count;) {
        const sRoadLinkEntry& entry = vehicles.entries[i];
        if (IsNodeRefLoadedCached(entry.a, cache) && IsNodeRefLoadedCached(entry.b, cache)) {
            ++i;
        } else {
            vehicles.RemoveAt(i);
        }
    }
    mState.trackers.Purge();
}

void cPlayerRoadContext::RunPass(const cEntity& player) {
    const sFixedVector& centre = player.GetPosition();
    sRoadLinkList& vehicles = mState.lists[kVehicleList];
    if (mPhase == 0) {
        // The water links outlast the sector pass: emptied here, they would
        // be listed only until the next network pass, and a spawner whose
        // vehicle job comes due in this half of the cycle would never find
        // a place for a boat.
        RemoveLinksWhere(vehicles, [](const sRoadLinkEntry& entry) { return !IsNetworkWaterLink(entry); });
        mState.trackers.Clear();
        mState.trackers.Refresh(centre);
        ListSectorLinks(centre);
    } else {
        // Only the count is reset. The cursor keeps its old value and may now lie past the end of
        // the list, so its reader must not assume it is below the count.
        mState.lists[kPedList].count = 0;
        // The network pass lists its water links anew.
        RemoveLinksWhere(vehicles, IsNetworkWaterLink);
        ListStaticLinks(centre, IsPlayerInWater(player));
    }
    mPhase ^= 1u;
}

bool cPlayerRoadContext::EnterLink(sRoadLinkList& list, AINodeRef a, AINodeRef b, const sAINode& nodeA,
                                   const sAINode& nodeB, const sFixedVector& centre) {
    uint16_t entry = 0;
    uint16_t exit = 0;
    int32_t length = 0;
    if (!SegmentCircleIntersection(GetNodePosition(nodeA), GetNodePosition(nodeB), centre, kListRadius, entry, exit,
                                   length)) {
        return false;
    }
    const sRoadLinkEntry link{a, b, length, static_cast<int16_t>(entry), static_cast<int16_t>(exit)};
    if (list.count < sRoadLinkList::kCapacity) {
        list.entries[list.count++] = link;
        return true;
    }
    // The list is full, so the new link must be strictly heavier than the lightest entry to take
    // its place. A 40-unit link inside the circle from fraction 1024 to 3072 weighs 40 * 2048 /
    // 4096 = 20 units. The result is true even when the link is too light to be listed: it tells
    // that the circle was crossed.
    uint32_t lightest = 0;
    int32_t lightestWeight = kLightestStart;
    for (uint32_t i = 0; i < list.count; ++i) {
        const int32_t weight = list.entries[i].Weight();
        if (weight < lightestWeight) {
            lightestWeight = weight;
            lightest = i;
        }
    }
    if (link.Weight() > lightestWeight) list.entries[lightest] = link;
    return true;
}

void cPlayerRoadContext::ListStaticLinks(const sFixedVector& centre, bool inWater) {
    const AINodeData& network = StaticAINodes();
    const auto nodeCount = static_cast<uint32_t>(network.NodeCount());
    const auto linkCount = static_cast<uint32_t>(network.LinkCount());
    // Land and water links are budgeted apart; the player's medium gets more.
    int32_t budget[2] = {inWater ? kListBudgetOtherMedium : kListBudgetOwnMedium,
                         inWater ? kListBudgetOwnMedium : kListBudgetOtherMedium};
    cVisitedNodes visited;
    const sRoadLinkList& peds = mState.lists[kPedList];

    ForEachLoadedSector([&](sSector& sector) {
        const cSectorNodeBlock block = cSectorNodeBlock::Of(sector);
        for (uint32_t i = 0; i < block.StaticIndexCount(); ++i) {
            const uint32_t xIndex = block.StaticIndex(i);
            const cVisitedNodes::eResult seen = visited.Insert(xIndex);
            if (seen == cVisitedNodes::kFull) return false;
            if (seen == cVisitedNodes::kSeen || xIndex >= nodeCount) continue;
            const sAINode& x = network.Node(xIndex);
            int32_t& left = budget[x.IsWater() ? 1 : 0];
            // The budget is tested per node, not per link. With 1 left, a node with three crossing
            // links takes it to -2, and later nodes of that medium are skipped. Links that cross
            // but are too light for a full list are charged too.
            if (x.IsSwitchedOff() || left <= 0) continue;
            const AINodeRef xRef = MakeNodeRef(kNodeSourceStatic, xIndex);
            sRoadLinkList& list = mState.lists[IsVehicleNetworkRef(xRef) ? kVehicleList : kPedList];
            for (uint32_t link = 0; link < x.LinkCount() && x.firstLink + link < linkCount; ++link) {
                const uint32_t yIndex = network.Link(x.firstLink + link);
                if (yIndex >= nodeCount || network.Node(yIndex).IsSwitchedOff()) continue;
                const sAINode& y = network.Node(yIndex);
                const AINodeRef yRef = MakeNodeRef(kNodeSourceStatic, yIndex);
                if (list.Contains(yRef, xRef)) continue;
                if (!EnterLink(list, xRef, yRef, x, y, centre)) continue;
                --left;
                // A marked link gets a second chance to be listed.
                if ((x.flags & sAINode::kFlagMarkedLink) != 0 && !list.Contains(xRef, yRef)) {
                    EnterLink(list, xRef, yRef, x, y, centre);
                    --left;
                }
            }
            // Only a full ped list ends the walk early. When the vehicle list is full, its
            // newcomers compete by weight with the road links kept from the sector pass.
            if (peds.count > kFullListMark) return false;
        }
        return true;
    });
}

void cPlayerRoadContext::ListSectorLinks(const sFixedVector& centre) {
    sRoadLinkList& vehicles = mState.lists[kVehicleList];
    ForEachLoadedSector([&](sSector& sector) {
        // Tested once per sector, so a list that fills up halfway through one still takes heavier
        // links from the rest of that sector.
        if (vehicles.count > kFullListMark) return false;
        if (!IsSectorNear(sector, centre, kListRadius) ||
            SectorGrid().IsSwitchedOff(cSectorGrid::kSwitchSpawning, sector.Cell())) {
            return true;
        }
        const cSectorNodeBlock block = cSectorNodeBlock::Of(sector);
        const uint32_t number = block.SectorNumber();
        for (uint32_t j = 0; j < block.NodeCount(); ++j) {
            const sAINode& x = block.Node(j);
            if (x.IsSwitchedOff()) continue;
            const sFixedVector at = GetNodePosition2D(x);
            // The reach is wider than the listing circle because a node outside the circle can
            // still have a link that crosses it. The differences are taken in 64 bits, as two
            // 32-bit coordinates may lie too far apart for 32.
            if (std::llabs(int64_t{at.x} - centre.x) > kSectorNodeReach ||
                std::llabs(int64_t{at.y} - centre.y) > kSectorNodeReach) {
                continue;
            }
            const AINodeRef xRef = MakeSectorNodeRef(number, j);
            // Its own links only: the way over the edge is listed from the
            // twin node in the sector beyond.
            for (uint32_t link = 0; link < x.LinkCount(); ++link) {
                const uint32_t linkIndex = x.firstLink + link;
                // A node's links are consecutive, so once one index is past the table the rest are
                // as well.
                if (linkIndex >= block.LinkCount()) break;
                const uint32_t yIndex = block.Link(linkIndex);
                if (yIndex >= block.NodeCount() || block.Node(yIndex).IsSwitchedOff()) continue;
                const AINodeRef yRef = MakeSectorNodeRef(number, yIndex);
                if (vehicles.Contains(yRef, xRef)) continue;
                EnterLink(vehicles, xRef, yRef, x, block.Node(yIndex), centre);
            }
        }
        return true;
    });
}

void UpdateRoadContext(cPlayerRoadContext& context, const cEntity& player) { context.Update(player); }
