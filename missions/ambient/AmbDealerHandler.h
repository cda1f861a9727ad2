#pragma once
// The dealer network: the main script's world object that keeps the city's
// 81 dealer sites with their map markers, watches the player against the
// sites' squares, sends the one street dealer out at a site the player
// approaches, and records which sites the player has found. Dealers come
// out only once the story has reached mission 947.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/ambient/AmbDealer.h"
#include "script/runtime/Location.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProcess.h"

// A site as the table gives it: raw 4.12 position, heading in degrees, the
// dealer's gang (0..9, 9 is no gang) and whether a car may stand beside
// him.
struct sDealerSiteRow {
    int32_t x;
    int32_t y;
    int32_t z;
    int32_t heading;
    int32_t gang;
    uint8_t carSpot;
};

// The site's row; a site outside 0..80 reads as site 0.
const sDealerSiteRow& DealerSiteRow(int32_t site);
sFixedVector DealerSitePoint(int32_t site);

struct sDealerSite {
    int32_t index = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t heading = 0;
    Marker marker;
    sFixedVector Position() const { return {x, y, z}; }
};

class cAmbDealerHandler : public cScriptProcess<cAmbDealerHandler, 10> {
public:
    static constexpr int32_t kEntryCount = 81;
    static constexpr int32_t kNoSite = -1;
    static constexpr int32_t kOwnCarSite = 80;
    // About 63 units: the trigger square's half-size.
    static constexpr int32_t kTriggerHalfSize = 258030;
    // 20 units, squared in raw units (beyond 32 bits).
    static constexpr int64_t kSpawnDistanceSquared = 6710886399;
    static constexpr int32_t kLockedPollFrames = 60;
    static constexpr int32_t kPollFrames = 3;
    static constexpr int32_t kMarkerKind = 4;
    // The found sites that reach the two milestones, and their trade flags.
    static constexpr uint32_t kFirstMilestoneSites = 40;
    static constexpr uint32_t kSecondMilestoneSites = 80;
    static constexpr uint32_t kFirstMilestone = 5;
    static constexpr uint32_t kSecondMilestone = 6;
    // Site 80 waits for the record's 2-bit level 97, entry 1 of the unlock
    // levels.
    static constexpr uint32_t kOwnCarSiteLevel = 1;

    // The first handler made while none lives is the one AmbDealerHandler
    // answers, until it is destroyed.
    cAmbDealerHandler();
    ~cAmbDealerHandler() override;
    cAmbDealerHandler(const cAmbDealerHandler&) = delete;
    cAmbDealerHandler& operator=(const cAmbDealerHandler&) = delete;

    // The world start: the site table, the triggers, every site's marker;
    // then Update.
    void Init();
    void Setup() { Init(); }
    // Every site's marker made again from the found bytes and the tips.
    void RefreshMarkers();
    void RefreshSiteMarker(int32_t site);
    // The launch's hold on the markers: while off none is shown.
    void SetMarkersShown(bool shown);
    bool MarkersShown() const { return mMarkersShown != 0; }
    // Stores the site's found byte, refreshes the markers and, for a found
    // site, checks the milestones. A site outside 0..80 is ignored.
    void SetSiteFound(int32_t site, uint8_t value);
    // (0, 0, 0) for a site outside 0..80.
    sFixedVector GetSitePosition(int32_t site) const;
    bool DealerHasCar() const;

    // --- states ---
    void Update();
    void OnSiteTrigger();

    const sDealerSite& Site(int32_t site) const;
    // An empty marker for an entry outside 0-80.
    const Marker& EntryMarker(int32_t entry) const;
    int32_t MarkerCount() const;
    int32_t CurrentSite() const { return mCurrentSite; }
    cAmbDealer& Dealer() { return mDealer; }
    const cAmbDealer& Dealer() const { return mDealer; }
    ProximityTriggerList& Triggers() { return mTriggers; }
    // A word that missions set while they run their own deals; the handler
    // only stores it.
    int32_t NetworkParam44() const { return mNetworkParam44; }
    void SetNetworkParam44(int32_t value) { mNetworkParam44 = value; }

private:
    static bool InRange(int32_t site) { return site >= 0 && site < kEntryCount; }

    ProximityTriggerList mTriggers;
    cAmbDealer mDealer;
    std::array<sDealerSite, kEntryCount> mSites{};
    int32_t mCurrentSite = kNoSite;
    uint8_t mMarkersShown = 1;
    int32_t mNetworkParam44 = 0;
};

// The handler the main script runs; null while none lives.
cAmbDealerHandler* AmbDealerHandler();
// The handler's stored word; nothing while no handler lives.
void SetDealerNetworkParam44(int32_t value);
