#pragma once
// What a player keeps of the world around it: two lists of up to 48 road
// links near the player (ped network and vehicle network), rebuilt in
// alternating passes every 16 frames so that the frequent near-player
// searches need not scan the network, and the nearest peds and vehicles
// with their obstacle tests (TrafficAwareness.h). The vehicle list's water
// links, which only the network pass finds, stay listed through the
// sector pass.

#include <array>
#include <cstdint>

#include "engine/peds/AINodes.h"
#include "engine/peds/TrafficAwareness.h"
#include "engine/renderer/FrameSlots.h"

class cEntity;

// One link crossing the circle around the player when it was listed.
struct sRoadLinkEntry {
    AINodeRef a;
    AINodeRef b;
    int32_t length;  // 4.12, 2-D
    int16_t entry;   // 4.12 fractions of the part inside the circle
    int16_t exit;

    // The length of the inside part.
    int32_t Weight() const { return static_cast<int32_t>(int64_t{length} * (exit - entry) / kFixedOne); }
};

struct sRoadLinkList {
    static constexpr uint32_t kCapacity = 48;

    uint16_t count = 0;
    // Where the spawn-point search starts next.
    uint16_t cursor = 0;
    std::array<sRoadLinkEntry, kCapacity> entries{};

    bool Contains(AINodeRef a, AINodeRef b) const;
    void RemoveAt(uint32_t index) { entries[index] = entries[--count]; }
};

class cPlayerRoadContext {
public:
    static constexpr uint8_t kPeriod = 16;
    static constexpr uint32_t kPedList = 0;
    static constexpr uint32_t kVehicleList = 1;
    // The circle links are listed in.
    static constexpr int32_t kListRadius = 100 * kFixedOne;

    cPlayerRoadContext();
    ~cPlayerRoadContext();
    cPlayerRoadContext(const cPlayerRoadContext&) = delete;
    cPlayerRoadContext& operator=(const cPlayerRoadContext&) = delete;

    // Empties the lists and the trackers; the next pass starts at phase 0.
    void Reset();
    // The per-frame step: purge on the frames between passes, a pass on the
    // due ones.
    void Update(const cEntity& player);

    // The list of a query mode: 0 peds, 1 vehicles.
    sRoadLinkList& List(uint32_t mode) { return mState.lists[mode]; }
    const sRoadLinkList& List(uint32_t mode) const { return mState.lists[mode]; }
    uint8_t Phase() const { return mPhase; }

    sTrafficTrackers& Trackers() { return mState.trackers; }
    const sTrafficTrackers& Trackers() const { return mState.trackers; }
    // The nearest tracked ped still there other than skipped; null when
    // none is tracked. The player is tracked as well (he is within reach of
    // himself), so the player's own searches skip him.
    cEntity* NearestPed(const cEntity* skipped = nullptr) const;

    uint16_t AlertCooldown() const { return mAlertCooldown; }
    void SetAlertCooldown(uint16_t frames) { mAlertCooldown = frames; }

    // Lists the link when it crosses the circle around centre (weightier
    // links push out the lightest once the list is full); true when it
    // crossed.
    static bool EnterLink(sRoadLinkList& list, AINodeRef a, AINodeRef b, const sAINode& nodeA,
                          const sAINode& nodeB, const sFixedVector& centre);

private:
    void Purge();
    void RunPass(const cEntity& player);
    void ListStaticLinks(const sFixedVector& centre, bool inWater);
    void ListSectorLinks(const sFixedVector& centre);

    struct sState {
        std::array<sRoadLinkList, 2> lists{};
        sTrafficTrackers trackers;
    };
    // Some three kilobytes, held inside the player: the Players pool's
    // element is sized for it, so a player owns no memory of its own.
    sState mState;
    sFrameSlotClient mSlot;
    uint8_t mPhase = 0;
    uint16_t mAlertCooldown = 0;
};

// The per-frame step of a player's context; the player's process calls it.
void UpdateRoadContext(cPlayerRoadContext& context, const cEntity& player);
