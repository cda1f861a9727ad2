/*
 * Runs the search as four cooperating script processes: the manager, the signal indicators, the
 * blinking blips and the download meter. The indicators measure the player's distance frame by
 * frame and fire one notice when the player becomes, or stops being, inside for both transmitters.
 * The manager swaps the handler behind that notice, so the same signal starts the meter on entry
 * and pauses it on exit. A full meter calls back into the manager, which moves on to the next
 * hotspot or reports completion. downloadsDone serves as both the count of finished downloads and
 * the index of the current hotspot.
 */
#include "missions/hes/hesb05hotspots.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RandomInt.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSprite.h"

namespace hesb05 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kBarColour = 15;
constexpr int32_t kBarStyle = 14;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kPlaceBlipKind = 1;
constexpr int32_t kBlipColour = 7;
constexpr int32_t kFullLevel = 5;
// 100 with 12 fraction bits.
constexpr int32_t kFullPercent = 100 << 12;
// Percent of excess distance covered by one signal level: four bands of 25 give levels 4 down to
// 1.
constexpr int32_t kBandWidth = 25;
constexpr int32_t kFlickerDraws = 30;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

int32_t Whole(int32_t raw) { return raw >> 12; }

}  // namespace

// The spread grows with the index, so later hotspots have transmitters farther apart and wider
// reception. Index 0 puts them about 86.9 units from the centre, index 3 about 347.5. The index
// must be 0 to 3, as it is not checked here.
sTransmitters TransmittersOf(int32_t hotspot) {
    const int32_t step = hotspot + 1;
    const sFixedVector offset{step * 18 * kFixedOne, step * 85 * kFixedOne, 0};
    const sFixedVector& centre = kHotspots[static_cast<size_t>(hotspot)];
    return {{centre.x + offset.x, centre.y + offset.y, centre.z + offset.z},
            {centre.x - offset.x, centre.y - offset.y, centre.z - offset.z}};
}

// The inputs are raw 4.12 values, so the root is again a raw 4.12 distance and needs no shift.
// Height counts too: the hotspots lie at z 0, so a player 9 units up is within 15 units of a
// centre only up to 12 units away horizontally.
int32_t RawDistance(const sFixedVector& a, const sFixedVector& b) {
    const auto square = [](int32_t from, int32_t to) {
        const int64_t d = static_cast<int64_t>(from) - to;
        return static_cast<uint64_t>(d * d);
    };
    // The sum needs 64 bits: 300 units are 1228800 raw, whose square is about 1.5 x 10^12.
    const uint64_t sum = square(a.x, b.x) + square(a.y, b.y) + square(a.z, b.z);
    auto root = static_cast<uint64_t>(std::sqrt(static_cast<double>(sum)));
    // The double's root may be one off either way for sums this large.
    while (root > 0 && root * root > sum) --root;
    while ((root + 1) * (root + 1) <= sum) ++root;
    return static_cast<int32_t>(std::min<uint64_t>(root, INT32_MAX));
}

// The level asked for equals the hotspot's index and is never a reduction: index 2 at level 1
// gives 2, at level 3 gives -1. Index 0 matches no case, so the first download leaves the level
// alone.
int32_t WantedRaiseAfter(int32_t hotspot, int32_t wantedLevel) {
    const bool raise = (hotspot == 1 && wantedLevel <= 0) || (hotspot == 2 && wantedLevel < 2) ||
                       (hotspot == 3 && wantedLevel <= 2);
    return raise ? hotspot : -1;
}

// --- the meter -------------------------------------------------------------------------

void cMissionDownloadMeter::Hide() {
    if (!bar.IsValid()) return;
    bar.SetHidden(true);
    bar.SetVisible(false);
}

// Also resumes after a pause: a value of 100 needs 28 more steps, or 56 frames. The callback is
// stored again on each start.
void cMissionDownloadMeter::Start(const sCallbackHandle& done) {
    completionCallback = done;
    if (bar.IsValid()) {
        bar.SetHidden(false);
        bar.SetVisible(true);
        value = std::clamp(value, 0, kMeterMaximum);
        bar.SetValue(value, false);
    }
    WaitFrames(kMeterStepFrames, MakeCallback(MVK_SCRIPT_FN(cMissionDownloadMeter::SetStateToIncreaseMeter)));
}

void cMissionDownloadMeter::SetStateToIncreaseMeter() { SetState(MVK_SCRIPT_FN(cMissionDownloadMeter::IncreaseMeter)); }

void cMissionDownloadMeter::IncreaseMeter() {
    value = std::clamp(value + 1, 0, kMeterMaximum);
    if (bar.IsValid()) bar.SetValue(value, false);
    // A full meter queues no further step, so the completion fires once per fill.
    if (value == kMeterMaximum) {
        completionCallback.Fire();
        return;
    }
    WaitFrames(kMeterStepFrames, MakeCallback(MVK_SCRIPT_FN(cMissionDownloadMeter::SetStateToIncreaseMeter)));
}

// Dropping the pending step is what stops the filling; hiding the bar alone would let the value
// run on.
void cMissionDownloadMeter::Pause() {
    ClearCallbacks();
    Hide();
}

void cMissionDownloadMeter::Reset() {
    ClearCallbacks();
    Hide();
    value = 0;
}

// --- the indicators -------------------------------------------------------------------

void cMissionWifiSprites::CreateSprites() {
    const int32_t base = MissionHudLeftX();
    for (int32_t s = 0; s < 2; ++s) {
        const auto x = static_cast<int32_t>(static_cast<double>(base) - 2.0 + (s == 0 ? 0.0 : kIndicatorSpacing));
        for (int32_t k = 0; k < kIndicatorLevels; ++k) {
            SpritePointer& sprite = sprites[static_cast<size_t>(s)][static_cast<size_t>(k)];
            sprite.Store(CreateSpriteFromSet(kFirstIndicatorFrame + k, x, kIndicatorY, 0));
            if (!sprite.IsValid()) continue;
            sprite.SetVisible(false);
            sprite.SetSortValue(kIndicatorDrawOrder);
        }
    }
}

// Must run before the first update and at each change of hotspot, since UpdateIndicator reads the
// index and both points. Clearing notifiedInside keeps the move away from a finished hotspot from
// being reported as leaving, and a shownLevel of -1 forces the next Show to redraw.
void cMissionWifiSprites::PointAt(int32_t hotspot) {
    hotspotIndex = hotspot;
    notifiedInside = 0;
    shownLevel = {-1, -1};
    inside = {0, 0};
    const sTransmitters points = TransmittersOf(hotspot);
    first = points.first;
    second = points.second;
}

// shownLevel keeps its value, so a later Show of the same level would leave the sprite hidden
// until PointAt or DeleteSprites resets it. The update loop has to be stopped first, or it may
// reveal a sprite again.
void cMissionWifiSprites::HideAll() {
    for (const auto& indicator : sprites) {
        for (const SpritePointer& sprite : indicator) sprite.SetVisible(false);
    }
}

void cMissionWifiSprites::DeleteSprites() {
    for (auto& indicator : sprites) {
        for (SpritePointer& sprite : indicator) {
            Sprite held = sprite.Get();
            DeleteSprite(held);
            sprite.Clear();
        }
    }
    shownLevel = {-1, -1};
}

void cMissionWifiSprites::Show(int32_t indicator, int32_t shown) {
    const auto s = static_cast<size_t>(indicator);
    if (shown == shownLevel[s]) return;
    for (const SpritePointer& sprite : sprites[s]) sprite.SetVisible(false);
    sprites[s][static_cast<size_t>(shown)].SetVisible(true);
    shownLevel[s] = shown;
}

void cMissionWifiSprites::UpdateIndicator(int32_t indicator, const sFixedVector& player) {
    const sFixedVector& centre = kHotspots[static_cast<size_t>(hotspotIndex)];
    const sFixedVector& point = indicator == 0 ? first : second;
    const sFixedVector& other = indicator == 0 ? second : first;
    uint8_t& in = inside[static_cast<size_t>(indicator)];
    // The distance from centre to transmitter plus 15 units, so the circles of both transmitters
    // overlap around the centre. For hotspot 0 that is about 101.9 units.
    range = RawDistance(centre, point) + kInnerRadius;
    distance = RawDistance(player, point);
    bool flicker = false;
    // Whole units are compared, so a fraction of a unit past the range still counts as within it.
    if (Whole(distance) > Whole(range)) {
        doubleRange = 2 * range;
        in = 0;
        if (Whole(distance) >= Whole(doubleRange)) {
            // Beyond twice the range: nothing, and no flicker.
            level = 0;
            percent = kFullPercent;
            Show(indicator, level);
            return;
        }
        // The excess over the range as a fraction of it, 12 fraction bits;
        // the products are 64-bit, the excess shifted up 32 would not fit.
        const int64_t ratio = ((static_cast<int64_t>(distance - range) << 32) / range) >> 20;
        // At 1.3 times the range the percent is about 30, the band about 1.2 and the level 3.
        // Distances below twice the range keep the percent under 100, so the level here stays
        // within 1 to 4.
        percent = static_cast<int32_t>((ratio * kFullPercent) >> 12);
        band = percent / kBandWidth;
        level = 4 - Whole(band);
        flicker = level >= 1 && level <= 4;
    } else {
        level = kFullLevel;
        percent = 0;
        // In range but away from the centre, the farther transmitter drops to level 4 and does not
        // count as inside. Both can therefore be inside only within 15 units of the centre or at
        // exactly equal distances.
        if (RawDistance(player, centre) > kInnerRadius && RawDistance(player, other) < distance) {
            level = kFullLevel - 1;
            in = 0;
            flicker = true;
        } else {
            in = 1;
            Show(indicator, level);
            return;
        }
    }
    if (flicker) {
        // Out of range, this is 24 at a band's inner edge and falls to 0 at its outer edge: 30
        // percent gives 25 - 30 + 24 = 19. The nearer the next level, the more often it shows. On
        // the level 4 path above, percent is 0 and band still holds its last computed value.
        const int32_t chance = Whole(band) * kBandWidth - Whole(percent) + 24;
        if (chance >= RandomInt(0, kFlickerDraws)) ++level;
    }
    level = std::clamp(level, 0, kFullLevel);
    Show(indicator, level);
}

void cMissionWifiSprites::DisplayWifiSprites() {
    const sFixedVector player = Player().GetPosition();
    UpdateIndicator(0, player);
    UpdateIndicator(1, player);
    const bool both = inside[0] != 0 && inside[1] != 0;
    // Queued before the notice goes out, so that a ClearCallbacks the notice leads to also removes
    // this update.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionWifiSprites::SetStateToDisplayWifiSprites)));
    // Only a change is reported, not the state itself. The notice carries no direction; the
    // receiver knows it from the handler it installed last.
    if (notifiedInside != 0 && !both) {
        notifiedInside = 0;
        notifyCallback.Fire();
    } else if (notifiedInside == 0 && both) {
        notifiedInside = 1;
        notifyCallback.Fire();
    }
}

void cMissionWifiSprites::SetStateToDisplayWifiSprites() {
    // Nothing is queued again here, so the indicators stop for good and keep their last picture
    // until they are hidden or deleted.
    if (Player().IsWastedOrBusted()) {
        ClearCallbacks();
        return;
    }
    SetState(MVK_SCRIPT_FN(cMissionWifiSprites::DisplayWifiSprites));
}

// --- the blips ----------------------------------------------------------------------------

void cMissionHotSpotSprites::Setup(int32_t hotspot) {
    hotspotIndex = hotspot;
    const sTransmitters points = TransmittersOf(hotspot);
    first = points.first;
    second = points.second;
    const std::array<sFixedVector, 2> at{first, second};
    for (size_t i = 0; i < blips.size(); ++i) {
        Marker& blip = blips[i];
        // A blip that still exists keeps its old position, so ClearBlips must run before a setup
        // for another hotspot. PlayerInWifiArea does this on entry.
        if (blip.IsValid()) continue;
        blip = CreateMarkerAtPosition(at[i], kPlaceBlipKind, 1);
        blip.SetDisplayFlag(0);
        blip.ShowBlipIcon(kFirstBlipIcon);
    }
    WaitFrames(kBlinkFrames, MakeCallback(MVK_SCRIPT_FN(cMissionHotSpotSprites::SetStateToUpdateHotSpotSprites)));
}

void cMissionHotSpotSprites::ClearBlips() {
    for (Marker& blip : blips) {
        if (blip.IsValid()) blip.Clear();
    }
}

void cMissionHotSpotSprites::SetStateToUpdateHotSpotSprites() {
    SetState(MVK_SCRIPT_FN(cMissionHotSpotSprites::UpdateHotSpotSprites));
}

void cMissionHotSpotSprites::UpdateHotSpotSprites() {
    // The counter runs 1, 2 and back to 0, so the two icons alternate every 10 frames; the icon
    // from Setup shows only until the first update.
    ++blinkCounter;
    for (Marker& blip : blips) {
        if (!blip.IsValid()) continue;
        if (blinkCounter == 1) blip.ShowBlipIcon(kBlinkIconA);
        if (blinkCounter == 2) blip.ShowBlipIcon(kBlinkIconB);
    }
    if (blinkCounter > 1) blinkCounter = 0;
    WaitFrames(kBlinkFrames, MakeCallback(MVK_SCRIPT_FN(cMissionHotSpotSprites::SetStateToUpdateHotSpotSprites)));
}

// --- the manager ------------------------------------------------------------------------------

void cMissionHotSpotManager::StopSound() {
    StopScriptSound(soundChannel);
    soundChannel = kNoSound;
}

void cMissionHotSpotManager::StartHotspotManager() {
    meter.bar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kMeterMaximum, kTextBarLabel);
    if (meter.bar.IsValid()) {
        meter.bar.SetHidden(true);
        meter.bar.SetVisible(false);
    }
    // The indicators need their target before their first update, which the next line sets going.
    indicators.PointAt(downloadsDone);
    indicators.SetState(MVK_SCRIPT_FN(cMissionWifiSprites::DisplayWifiSprites));
    meter.Reset();
    SetState(MVK_SCRIPT_FN(cMissionHotSpotManager::WaitForPlayerToEnterWifiArea));
}

// Entered at the start, after each exit and after each download but the last, so it rebuilds the
// blips and reinstalls the entry handler every time. The wanted area belongs to the second hotspot
// and is set up only while its raise is still open.
void cMissionHotSpotManager::WaitForPlayerToEnterWifiArea() {
    if (wantedRaised == 0 && downloadsDone == 1) {
        wantedArea.SetCentreRadius(kHotspots[1], kWantedAreaRadius);
        Player().OnEnterArea(wantedArea,
                             MakeCallback(MVK_SCRIPT_FN(cMissionHotSpotManager::InitialWantedRatingIncrease)));
    }
    hotspotBlips.Setup(downloadsDone);
    indicators.notifyCallback = MakeCallback(MVK_SCRIPT_FN(cMissionHotSpotManager::SetStateToPlayerInWifiArea));
    // The indicators run from the manager's start, before there is anyone
    // to tell: a player already inside then is told on their next update
    // rather than never.
    indicators.notifiedInside = 0;
}

void cMissionHotSpotManager::InitialWantedRatingIncrease() {
    if (wantedRaised != 0) return;
    // Marked done even for a player already wanted: the raise is offered once.
    wantedRaised = 1;
    if (Player().GetWantedLevel() > 0) return;
    Player().SetWantedLevel(1, true, true, true);
    PrintObjective(kTextWanted, kObjectiveFrames, false, false);
}

void cMissionHotSpotManager::SetStateToPlayerInWifiArea() {
    SetState(MVK_SCRIPT_FN(cMissionHotSpotManager::PlayerInWifiArea));
}

void cMissionHotSpotManager::PlayerInWifiArea() {
    // The blinking is stopped before its blips are removed.
    hotspotBlips.ClearCallbacks();
    hotspotBlips.ClearBlips();
    if (centreBlip.IsValid()) centreBlip.Clear();
    PrintObjective(kTextDownloading, kObjectiveFrames, true, true);
    soundChannel = PlayScriptSound(kDownloadSound, kDownloadVolume);
    meter.Start(MakeCallback(MVK_SCRIPT_FN(cMissionHotSpotManager::DownloadCompleted)));
    // From here the next notice means the player has left, so the handler is swapped.
    indicators.notifyCallback = MakeCallback(MVK_SCRIPT_FN(cMissionHotSpotManager::PlayerLeftWifiArea));
}

void cMissionHotSpotManager::PlayerLeftWifiArea() {
    StopSound();
    meter.Pause();
    // The centre blip appears only after an exit and is removed on re-entry, so an existing one is
    // never overwritten.
    if (!centreBlip.IsValid()) {
        centreBlip = CreateMarkerAtPosition(kHotspots[static_cast<size_t>(downloadsDone)], kPlaceBlipKind, 1);
        ConfigureMarker(centreBlip, kBlipColour, 1, kFixedOne, 0);
    }
    PrintObjective(kTextLeftHotspot, kObjectiveFrames, true, true);
    SetState(MVK_SCRIPT_FN(cMissionHotSpotManager::WaitForPlayerToEnterWifiArea));
}

void cMissionHotSpotManager::DownloadCompleted() {
    // Must come before the increment, because the rule takes the index of the hotspot just
    // finished.
    const int32_t raise = WantedRaiseAfter(downloadsDone, Player().GetWantedLevel());
    if (raise > 0) Player().SetWantedLevel(raise, true, true, true);
    ++downloadsDone;
    StopSound();
    // Returns before PointAt, which would otherwise read past the last hotspot with index 4.
    if (downloadsDone >= downloadsTotal) {
        SetState(MVK_SCRIPT_FN(cMissionHotSpotManager::AllDownloadsCompleted));
        return;
    }
    indicators.PointAt(downloadsDone);
    const std::array<int32_t, 2> counts{downloadsDone, downloadsTotal};
    PrintObjectiveFormatted(kTextDownloadsDone, counts, PackObjective(kObjectiveFrames, true, true));
    // Without this the next download would start from a full meter.
    meter.Reset();
    SetState(MVK_SCRIPT_FN(cMissionHotSpotManager::WaitForPlayerToEnterWifiArea));
}

void cMissionHotSpotManager::AllDownloadsCompleted() {
    // Stopping the updates first keeps a pending one from showing a sprite again after HideAll.
    indicators.ClearCallbacks();
    indicators.HideAll();
    completionCallback.Fire();
}

// Usable at any stage, with or without a download running: blips and bar are checked before
// removal, and each process loses its pending callbacks before its display objects go.
void cMissionHotSpotManager::Shutdown() {
    ClearCallbacks();
    hotspotBlips.ClearCallbacks();
    hotspotBlips.ClearBlips();
    // The indicators' update goes too: its sprites are deleted here, and a
    // search ended before its fourth download would otherwise run on.
    indicators.ClearCallbacks();
    indicators.DeleteSprites();
    if (centreBlip.IsValid()) centreBlip.Clear();
    meter.ClearCallbacks();
    if (meter.bar.IsValid()) {
        meter.bar.SetHidden(true);
        meter.bar.SetVisible(false);
        meter.bar.Destroy();
    }
    StopSound();
}

}  // namespace hesb05
