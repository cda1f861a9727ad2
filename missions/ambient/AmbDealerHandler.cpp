/*
 * Decides when and where the single dealer appears, and keeps the map markers of the dealer sites.
 * Init copies the fixed site table into mSites, hands the points to the network and the trigger
 * list, and starts Update, which then keeps polling. Entering a site's square leads through
 * OnSiteTrigger to Spawn; a running mission or a cleared mCurrentSite leads to the dealer's Leave.
 * mCurrentSite can outlast the dealer, and while it holds a site, that site brings no second one.
 * The markers are worked out from saved progress and tips, not from the dealer's state.
 */
#include "missions/ambient/AmbDealerHandler.h"

#include <cstddef>

#include "engine/core/ProgressRecord.h"
#include "missions/ambient/DealerNetwork.h"
#include "missions/ambient/StockMarket.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kUnit = 4096;

// clang-format off
constexpr std::array<sDealerSiteRow, cAmbDealerHandler::kEntryCount> kSites{{
    {6159851, -1640775, 0, -90, 9, 1},  // 0
    {4167475, 1199104, 0, 0, 2, 1},  // 1
    {2534440, 1780285, 0, 180, 9, 0},  // 2
    {4280729, -419471, 0, 230, 9, 1},  // 3
    {2873262, -1642414, 0, 0, 7, 1},  // 4
    {2164613, -2301173, 0, 0, 7, 1},  // 5
    {1326571, -3092725, 0, 0, 9, 0},  // 6
    {1929953, -5498019, 0, 90, 0, 1},  // 7
    {1556848, -4925726, 0, 300, 0, 1},  // 8
    {-19374, -5795880, 0, 90, 9, 0},  // 9
    {-725401, -4905082, 0, 90, 1, 1},  // 10
    {-1197875, -4277780, 0, 0, 1, 1},  // 11
    {-231710, -3090309, 0, 90, 9, 1},  // 12
    {-882196, -1618206, 0, -90, 9, 1},  // 13
    {207134, -139837, 0, -90, 9, 1},  // 14
    {1298595, -1947607, 0, -90, 7, 1},  // 15
    {-319488, 1912832, 40960, 80, 9, 0},  // 16
    {370319, 3500154, 0, 180, 9, 0},  // 17
    {864256, 1908736, 0, 0, 3, 0},  // 18
    {1891491, 360243, 0, 0, 8, 0},  // 19
    {3681525, 459366, 0, 180, 9, 0},  // 20
    {-2558730, -1080033, 0, 230, 9, 1},  // 21
    {-2237071, 1782538, 0, 90, 9, 1},  // 22
    {-2973614, 4609515, 0, 180, 6, 0},  // 23
    {-3582976, 5912862, 0, 90, 6, 1},  // 24
    {-749568, 4949729, 0, 135, 6, 1},  // 25
    {-141885, 6204661, 0, -90, 5, 1},  // 26
    {1557790, 7487324, 0, 90, 5, 1},  // 27
    {-9062359, -6858997, 0, 180, 9, 0},  // 28
    {-6031114, -7674552, 0, 30, 9, 0},  // 29
    {-3341066, -4008263, 0, 90, 9, 0},  // 30
    {-4427980, -3384033, 0, 0, 8, 1},  // 31
    {-4054384, -5142405, 0, 35, 8, 1},  // 32
    {-7753687, 7233986, 0, 180, 9, 1},  // 33
    {-7686717, 6313041, 0, 180, 9, 0},  // 34
    {-5552701, 5937766, 0, 90, 9, 1},  // 35
    {-6162718, 6607052, 0, 5, 9, 1},  // 36
    {-7106846, 5501173, 0, 0, 0, 1},  // 37
    {-7557857, 5185740, 0, 315, 0, 1},  // 38
    {-7050567, 4723793, 0, 0, 0, 0},  // 39
    {-4862279, 4880343, 0, 90, 6, 1},  // 40
    {-8648253, 4254146, 0, 0, 0, 1},  // 41
    {-8168079, 3430768, 0, 180, 9, 0},  // 42
    {-4286504, 3827466, 0, -125, 9, 0},  // 43
    {-6738616, 3384483, 0, 0, 9, 0},  // 44
    {-4856913, 2789089, 0, 180, 9, 0},  // 45
    {-8063877, 1987747, 0, 0, 9, 1},  // 46
    {-8744673, 1371381, 0, 90, 9, 0},  // 47
    {-4956160, 1657323, 0, 180, 9, 1},  // 48
    {-7655833, 1676779, 0, 270, 9, 1},  // 49
    {-8741847, 766361, 0, 90, 9, 1},  // 50
    {-7013130, 346562, 0, 20, 9, 1},  // 51
    {-6918963, 918855, 0, 90, 9, 1},  // 52
    {-5345730, 1233018, 0, 180, 9, 1},  // 53
    {-4279459, 2349752, 0, -145, 9, 0},  // 54
    {-5918924, 391331, 0, -145, 9, 0},  // 55
    {-4976107, 263864, 0, 180, 9, 1},  // 56
    {-8789606, -454205, 0, 90, 9, 1},  // 57
    {-7104020, -556154, 0, 0, 9, 1},  // 58
    {-4359045, -1331609, 0, 180, 9, 1},  // 59
    {-8139284, -1322639, 0, 90, 9, 1},  // 60
    {-6646702, -1321164, 0, 0, 9, 1},  // 61
    {-5971312, -1142128, 0, -90, 9, 1},  // 62
    {-8052408, -2826567, 0, 270, 9, 1},  // 63
    {-9142394, -3140935, 0, 125, 9, 0},  // 64
    {-7558881, -3427778, 0, 0, 9, 0},  // 65
    {-7685406, -5218754, 0, 125, 9, 1},  // 66
    {-3782041, -6839377, 0, 270, 9, 0},  // 67
    {-6307921, -4735754, 0, 180, 9, 0},  // 68
    {-6259425, -3750215, 0, 10, 4, 1},  // 69
    {-6106767, 4369448, 0, 90, 6, 0},  // 70
    {-4808622, -2820628, 0, 280, 9, 1},  // 71
    {-5325004, -4716257, 0, 0, 8, 1},  // 72
    {-5401845, -3347415, 0, 0, 4, 1},  // 73
    {-6874603, -2265088, 0, 180, 9, 1},  // 74
    {4292321, 2195087, 0, 260, 2, 1},  // 75
    {263045, 7304806, 0, 40, 5, 0},  // 76
    {-2317557, 7116144, 0, 180, 9, 1},  // 77
    {1187962, 8643502, 0, 125, 9, 1},  // 78
    {1250099, 6129254, 0, 180, 5, 1},  // 79
    {-2944778, -27607, 0, 0, 9, 1},  // 80
}};
// clang-format on

// The goods' icons on a tipped site's marker.
struct sGoodsIcon {
    // Compared with a tip's goodsNameId. Goods without an entry here get no icon of their own on
    // the marker.
    uint16_t goods;
    int32_t icon;
};
constexpr std::array<sGoodsIcon, 6> kGoodsIcons{
    {{1096, 21}, {1098, 28}, {1100, 25}, {1102, 22}, {1104, 24}, {1106, 27}}};

constexpr int32_t kFoundIcon = 23;
constexpr int32_t kFoundType = 9;
constexpr int32_t kTippedType = 11;
constexpr int32_t kSellHighIcon = 26;
constexpr int32_t kBuyLowIcon = 29;
constexpr int32_t kSellHighStyle = 11;
constexpr int32_t kBuyLowStyle = 5;

cAmbDealerHandler* gHandler = nullptr;

// The static lives on after the call, so EntryMarker can return a reference to it for an entry out
// of range.
const Marker& EmptyMarker() {
    static const Marker empty;
    return empty;
}

// Only x and y count, so a player far above or below the site is still inside, while one exactly
// on the edge is not. The 64-bit differences cannot overflow, however far apart the points are.
bool InSquare(const sFixedVector& player, const sDealerSite& site, int32_t halfSize) {
    const int64_t dx = int64_t{player.x} - site.x;
    const int64_t dy = int64_t{player.y} - site.y;
    return dx < halfSize && dx > -halfSize && dy < halfSize && dy > -halfSize;
}

}  // namespace

// A site out of range gets row 0 instead of an error, so -1 yields the data of site 0. Callers
// that must tell a bad site apart have to check it themselves, as GetSitePosition does.
const sDealerSiteRow& DealerSiteRow(int32_t site) {
    if (site < 0 || site >= cAmbDealerHandler::kEntryCount) site = 0;
    return kSites[static_cast<size_t>(site)];
}

sFixedVector DealerSitePoint(int32_t site) {
    const sDealerSiteRow& row = DealerSiteRow(site);
    return {row.x, row.y, row.z};
}

// The first handler built becomes the shared one. A later one does not replace it, and its
// destructor leaves the pointer alone.
cAmbDealerHandler::cAmbDealerHandler() {
    if (gHandler == nullptr) gHandler = this;
}

cAmbDealerHandler::~cAmbDealerHandler() {
    if (gHandler == this) gHandler = nullptr;
}

// Null while no handler is registered, so callers test the result, as StartDeal does.
cAmbDealerHandler* AmbDealerHandler() { return gHandler; }

// Without a handler the value is dropped, not kept for a later one.
void SetDealerNetworkParam44(int32_t value) {
    if (gHandler != nullptr) gHandler->SetNetworkParam44(value);
}

void cAmbDealerHandler::Init() {
    std::array<sFixedVector, kEntryCount> points{};
    for (int32_t i = 0; i < kEntryCount; ++i) {
        const sDealerSiteRow& row = kSites[static_cast<size_t>(i)];
        sDealerSite& site = mSites[static_cast<size_t>(i)];
        site.index = i;
        site.x = row.x;
        site.y = row.y;
        site.z = row.z;
        site.heading = row.heading;
        points[static_cast<size_t>(i)] = site.Position();
        // The map and the turf map read the sites through the network.
        DealerNetwork().SetSitePosition(i, site.Position());
    }
    // The points go in by site number, and OnSiteTrigger takes a point's id as that number, so the
    // order must not change.
    mTriggers.Setup(points, kTriggerHalfSize, kEntryCount);
    RefreshMarkers();
    // Has to be set before Update, which uses any other value as an index into mSites.
    mCurrentSite = kNoSite;
    Update();
}

// One pass of the poll, which sets its own next wait on both ways out. Until the mission check
// passes it does nothing else, so no dealer appears before then.
void cAmbDealerHandler::Update() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cAmbDealerHandler::Update).name);
    if (!HasMission947BeenReached()) {
        WaitFrames(kLockedPollFrames, MakeCallback(MVK_SCRIPT_FN(cAmbDealerHandler::Update)));
        return;
    }
    const bool missionRunning = IsMissionRunning();
    if (mDealer.IsActive()) {
        // mCurrentSite is cleared further down, after this test, so a player who steps out of the
        // square loses the dealer one pass later: the first pass clears the site and the next one
        // sends him away.
        if (missionRunning || mCurrentSite == kNoSite) mDealer.Leave();
    } else if (!missionRunning) {
        // Set anew on each pass that updates the triggers, and before the update, which may call
        // it. During a mission the triggers are not updated at all.
        mTriggers.SetEnterHandle(MakeCallback(MVK_SCRIPT_FN(cAmbDealerHandler::OnSiteTrigger)));
        mTriggers.Update();
    }
    // Forgetting the site once the player is outside its square also lets the same site bring a
    // dealer on his next visit.
    if (mCurrentSite != kNoSite &&
        !InSquare(GetScriptPlayer(0).GetPosition(), mSites[static_cast<size_t>(mCurrentSite)], kTriggerHalfSize)) {
        mCurrentSite = kNoSite;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cAmbDealerHandler::Update)));
}

void cAmbDealerHandler::OnSiteTrigger() {
    const ProximityTriggerList::sPoint* point = mTriggers.CurrentPoint();
    if (point == nullptr) return;
    const int32_t site = point->id;
    // The middle test covers a dealer who has already left, after a bust for example: the site
    // stays current while the player remains in the square, so nobody takes his place at once.
    if (!InRange(site) || site == mCurrentSite || mDealer.IsActive()) return;
    if (site == kOwnCarSite && !cProgressRecord::HasUnlockLevel(kOwnCarSiteLevel)) return;
    const sDealerSite& at = mSites[static_cast<size_t>(site)];
    const sFixedVector player = GetScriptPlayer(0).GetPosition();
    const int64_t dx = int64_t{player.x} - at.x;
    const int64_t dy = int64_t{player.y} - at.y;
    const int64_t dz = int64_t{player.z} - at.z;
    // Unlike the square, this distance includes height. The squares are summed in 64 bits because
    // fixed-point differences grow large: 100 units are 409600, whose square is far beyond 32
    // bits.
    if (dx * dx + dy * dy + dz * dz > kSpawnDistanceSquared) {
        // Recorded along with the spawn, as Update would dismiss an active dealer with no current
        // site on its next pass.
        mCurrentSite = site;
        mDealer.Spawn(at.Position(), at.heading, site, cProgressRecord::GetDealerSite(static_cast<uint32_t>(site)));
        return;
    }
    // Too close: the entry fires again at the next update while the player
    // stays in the square, so the dealer comes once he steps back.
    mTriggers.Restore(point->id);
}

void cAmbDealerHandler::RefreshMarkers() {
    for (int32_t site = 0; site < kEntryCount; ++site) RefreshSiteMarker(site);
}

// Ends in one of three ways: no marker, the plain one of a found site, or that of a tip. A tip
// comes before the found state, so a site with both shows the tip.
void cAmbDealerHandler::RefreshSiteMarker(int32_t site) {
    if (!InRange(site)) return;
    sDealerSite& at = mSites[static_cast<size_t>(site)];
    const int32_t tip = FindSiteTip(site);
    const bool found = cProgressRecord::GetDealerSite(static_cast<uint32_t>(site)) != 0;
    // A negative tip index means there is none. A running mission hides the marker whatever the
    // site's state, so a refresh is needed afterwards to bring it back.
    if (mMarkersShown == 0 || IsMissionRunning() || (!found && tip < 0)) {
        if (at.marker.IsValid()) at.marker.Clear();
        return;
    }
    const sFixedVector position = DealerSitePoint(site);
    if (tip < 0) {
        if (at.marker.IsValid()) at.marker.Clear();
        at.marker = CreateMarkerAtPosition(position, kMarkerKind, 0);
        ConfigureMarker(at.marker, kFoundType, 1, kUnit, 0);
        at.marker.ShowBlipIcon(kFoundIcon);
        return;
    }
    const sDealerTip saved = cProgressRecord::GetDealerTip(static_cast<uint32_t>(tip));
    // A mailed tip not yet read stays as the marker stands.
    if (saved.mails != 0 && saved.byte10 == 0) return;
    // The flag picks the pair of icon and colour: 26 and 11 when it is set, 29 and 5 when it is 0.
    const bool sellHigh = saved.active != 0;
    if (at.marker.IsValid()) at.marker.Clear();
    at.marker = CreateMarkerAtPosition(position, kMarkerKind, 0);
    ConfigureMarker(at.marker, kTippedType, 1, kUnit, 0);
    at.marker.SetIcon(sellHigh ? kSellHighIcon : kBuyLowIcon, false);
    at.marker.SetColour(sellHigh ? kSellHighStyle : kBuyLowStyle, false);
    if (!at.marker.IsValid()) return;
    // For goods 1100, for example, this shows icon 25.
    for (const sGoodsIcon& icon : kGoodsIcons) {
        if (icon.goods == saved.goodsNameId) at.marker.ShowBlipIcon(icon.icon);
    }
    // Replaces type 11 from above with type 9, the one a found site's marker has too.
    ConfigureMarker(at.marker, kFoundType, 1, kUnit, 0);
    at.marker.SetScale(kUnit);
}

// The flag only takes effect through a refresh, so all sites are gone over at once, both to show
// and to hide.
void cAmbDealerHandler::SetMarkersShown(bool shown) {
    mMarkersShown = shown ? 1 : 0;
    RefreshMarkers();
}

// Saves the value first, since the refresh and the count below both read it back from the progress
// record. A value of 0 makes the site unfound again and ends before the milestones.
void cAmbDealerHandler::SetSiteFound(int32_t site, uint8_t value) {
    if (!InRange(site)) return;
    cProgressRecord::SetDealerSite(static_cast<uint32_t>(site), value);
    RefreshMarkers();
    if (value == 0) return;
    // Counted afresh over all sites, so dealing again at a site already found does not raise the
    // number. One call adds at most one site, so the count meets each milestone exactly on its way
    // up, and the equality test is enough.
    uint32_t found = 0;
    for (int32_t n = 0; n < kEntryCount; ++n) found += cProgressRecord::GetDealerSite(static_cast<uint32_t>(n)) != 0 ? 1 : 0;
    // Each milestone once; the trade flag shows its help (1179 + n).
    if (cProgressRecord::GetTradeFlag(kFirstMilestone) == 0 && found == kFirstMilestoneSites) {
        cProgressRecord::SetTradeFlag(kFirstMilestone, 1);
    }
    if (cProgressRecord::GetTradeFlag(kSecondMilestone) == 0 && found == kSecondMilestoneSites) {
        cProgressRecord::SetTradeFlag(kSecondMilestone, 1);
    }
}

// Gives the origin for a site out of range, where DealerSitePoint would give site 0.
sFixedVector cAmbDealerHandler::GetSitePosition(int32_t site) const {
    if (!InRange(site)) return {0, 0, 0};
    return DealerSitePoint(site);
}

// The car of site 80 does not count, because Spawn leaves mCarPlaced at 0 there.
bool cAmbDealerHandler::DealerHasCar() const { return mDealer.IsActive() && mDealer.HasPlacedCar(); }

// Must return a reference to something, so a site out of range yields site 0.
const sDealerSite& cAmbDealerHandler::Site(int32_t site) const {
    return mSites[static_cast<size_t>(InRange(site) ? site : 0)];
}

const Marker& cAmbDealerHandler::EntryMarker(int32_t entry) const {
    return InRange(entry) ? mSites[static_cast<size_t>(entry)].marker : EmptyMarker();
}

int32_t cAmbDealerHandler::MarkerCount() const {
    int32_t count = 0;
    // Counts live markers only, so sites whose marker was cleared or never made add nothing.
    for (const sDealerSite& site : mSites) count += site.marker.IsValid() ? 1 : 0;
    return count;
}
