/*
 * Runs one launch of the job from the crime list to the mission's end. Init draws the offers and
 * opens the computer, whose callback hands the chosen offer to StartEncounter; from there the
 * encounter calls back on a kill and at its end. The block's running kill average lives in the
 * progress record and is rewritten during play, so it must be current before AdvanceLevel reads it
 * to close a block. Normal ends pass through Finish, death and arrest through
 * BustedOrDead_Finished, and both meet in Report, which lets the first one through.
 */
#include "missions/odd_jobs/VigilanteJob.h"

#include <algorithm>

#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MapQueries.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/ZoneCommands.h"

namespace vigilante {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kJobPercentParam = 1;
constexpr int32_t kNormalPercentParam = 100;
constexpr int32_t kFailKind = 4;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kResultFont = 3;
constexpr int32_t kResultFrames = 90;
constexpr int32_t kLandRoads = 2;
// The progress record's job bytes, in order.
constexpr uint32_t kLevelByte = 0;
constexpr uint32_t kKillAverageByte = 1;
constexpr uint32_t kLastAverageByte = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

int32_t Draw(int32_t low, int32_t high) { return RandomInt(low, high); }

// Clamps before narrowing, because a bare cast would wrap: 300 would be stored as 44 and -1 as
// 255.
uint8_t Byte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

int32_t GetVigilanteLevel() { return cProgressRecord::GetVigilanteValue(kLevelByte); }
void SetVigilanteLevel(int32_t level) { cProgressRecord::SetVigilanteValue(kLevelByte, Byte(level)); }
int32_t GetVigilanteKillAverage() { return cProgressRecord::GetVigilanteValue(kKillAverageByte); }
void SetVigilanteKillAverage(int32_t average) { cProgressRecord::SetVigilanteValue(kKillAverageByte, Byte(average)); }
int32_t GetVigilanteLastAverage() { return cProgressRecord::GetVigilanteValue(kLastAverageByte); }
void SetVigilanteLastAverage(int32_t average) { cProgressRecord::SetVigilanteValue(kLastAverageByte, Byte(average)); }

// --- the offers ---

void cVigilante::Init() {
    LoadMissionText("VIGIL");
    Player().SetPercentParam(kJobPercentParam);
    SetAmbientTaxisEnabled(false, false, false, true);
    BuildCandidateList();
    // With no scene to offer the computer is never opened. The quit path then finds an encounter
    // that has not begun and reports the job as not passed.
    if (candidateCount == 0) {
        SetState(MVK_SCRIPT_FN(vigilante::cVigilante::QuitFromComputer_Finish));
        return;
    }
    // Of the numbers 1 to 100, 33 divide by three and hold the list to two offers; the other 67
    // allow a third.
    const int32_t r = RandomInt(1, 100);
    if (candidateCount >= 1) MakeOffer(0);
    if (r % 3 == 0) {
        if (candidateCount >= 2) MakeOffer(1);
    } else {
        if (candidateCount >= 2) MakeOffer(1);
        if (candidateCount >= 3) MakeOffer(2);
    }
    OpenVigilanteComputer(MakeCallback(MVK_SCRIPT_FN(vigilante::cVigilante::ComputerBitFinished)));
}

void cVigilante::BuildCandidateList() {
    const sFixedVector at = Player().GetPosition();
    const int32_t island = GetIslandZoneValueAt(at);
    // Another island keeps the tables held: none on a fresh job.
    if (island >= 0 && island < kIslandCount) {
        locations = SceneTable(island);
    }
    candidateCount = BuildCandidates(locations, at, GetNavigationZone(at), candidates);
}

// The offer is built in a local and stored only once it has a place, so a failed pick leaves the
// slot untouched and adds no line to the computer. The index is both the slot in offers and the
// number of earlier slots the location pick is shown.
void cVigilante::MakeOffer(int32_t index) {
    sVigOffer offer = DrawOffer(GetVigilanteLevel() % kBlockLength, Draw);
    if (!PickOfferLocation(index, offer)) return;
    offers[static_cast<size_t>(index)] = offer;
    AddVigilanteOffer(static_cast<int32_t>(offer.textId), static_cast<int32_t>(offer.vehicleModel),
                      static_cast<int32_t>(offer.threatTextId), offer.packed);
}

bool cVigilante::PickOfferLocation(int32_t index, sVigOffer& offer) {
    // The span covers just the offers in the slots before this one, so the pick can take their
    // places into account without reading the slot being filled.
    const int32_t row = TakeCandidate(candidates, candidateCount, locations,
                                      std::span<const sVigOffer>(offers.data(), static_cast<size_t>(index)), Draw);
    if (row < 0) return false;
    const sScene& scene = locations[static_cast<size_t>(row)];
    sFixedVector position = scene.position;
    int32_t heading = scene.heading;
    if (offer.vehicleModel != kOnFootModel) {
        sFixedVector road{};
        int32_t roadHeading = 0;
        // A convoy has to start on a road, so the scene's point is swapped for a nearby road
        // position and its heading. If none is found, the scene's own point and heading stand.
        // Criminals on foot keep the scene as it is.
        if (FindRoadPositionNear(scene.position, scene.heading, road, roadHeading, 0, kPlayer, kLandRoads)) {
            position = road;
            heading = roadHeading;
        }
    }
    SetScenePosition(offer, position);
    offer.heading = heading;
    return true;
}

// --- the choice and the encounter ---

void cVigilante::ComputerBitFinished() {
    const int32_t choice = GetVigilanteChoice();
    // A choice outside 0 to kMaxOffers - 1 ends the job without an encounter. The test also keeps
    // StartEncounter's index inside offers.
    if (choice < 0 || choice >= kMaxOffers) {
        SetState(MVK_SCRIPT_FN(vigilante::cVigilante::QuitFromComputer_Finish));
        return;
    }
    StartEncounter(choice);
}

void cVigilante::StartEncounter(int32_t choice) {
    SetSiren(true);
    const sVigOffer& offer = offers[static_cast<size_t>(choice)];
    encounter.Setup(offer, MakeCallback(MVK_SCRIPT_FN(vigilante::cVigilante::Normal_Finsih)),
                    MakeCallback(MVK_SCRIPT_FN(vigilante::cVigilante::SaveOutKillAverage)));
    // The sum of the block's earlier levels is rebuilt from the stored average, and this must
    // happen before the store below overwrites that average. At level 7 with an average of 80,
    // blockIndex is 2 and blockKillSum is 160.
    blockIndex = GetVigilanteLevel() % kBlockLength;
    blockKillSum = blockIndex * GetVigilanteKillAverage();
    // The new level enters the average at once with no kills: 160 over three levels gives 53. An
    // attempt that goes no further therefore already counts as zero.
    StoreKillAverage(KillPercentageNow());
    const std::array<sTextArgument, 1> text{sTextArgument::Text(GetText(static_cast<uint16_t>(offer.textId)))};
    PrintObjectiveWithTexts(kTextChosenCrime, text, kObjectiveFrames, true, true);
    watching = true;
    // Called by hand because nothing here changes the state, and the death and arrest callbacks
    // must be in place from the moment of the choice.
    OnEnterState();
}

void cVigilante::OnEnterState() {
    if (!watching) return;
    const ScriptPlayer& player = Player();
    const sCallbackHandle out = MakeCallback(MVK_SCRIPT_FN(vigilante::cVigilante::BustedOrDead_Finished));
    player.OnDeath(out);
    player.OnBusted(out);
}

int32_t cVigilante::KillPercentageNow() const {
    return KillPercentage(encounter.kills, encounter.Count());
}

// Works from blockKillSum, which stays fixed during the encounter, and not from the stored
// average. Repeated stores thus replace this level's share instead of adding to it.
void cVigilante::StoreKillAverage(int32_t percentage) const {
    SetVigilanteKillAverage(BlockAverage(blockKillSum, blockIndex, percentage));
}

// Handed to the encounter as its kill callback. With a sum of 160 from two levels, half the
// criminals killed stores (50 + 160) / 3 = 70, and all of them killed stores 86.
void cVigilante::SaveOutKillAverage() { StoreKillAverage(KillPercentageNow()); }

void cVigilante::Normal_Finsih() {
    WaitFrames(kFinishDelayFrames, MakeCallback(MVK_SCRIPT_FN(vigilante::cVigilante::SlightDelayToFinish)));
}

void cVigilante::SlightDelayToFinish() { Finish(true); }

void cVigilante::QuitFromComputer_Finish() { Finish(true); }

// --- the ends ---

void cVigilante::Finish(bool completed) {
    SetSiren(false);
    // Quitting at the computer also arrives with completed set, so begun is what separates a
    // played encounter from none. Without that test a quit would gain a level.
    if (encounter.begun != 0 && completed) {
        AdvanceLevel();
        const int32_t percentage = KillPercentageNow();
        // Read after AdvanceLevel, so the place shown counts the level just finished: a new level
        // of 5 shows as 5 of 5, and 6 as 1 of 5.
        const std::array<int32_t, 3> values{ResultPlace(GetVigilanteLevel()), kBlockLength, percentage};
        ShowBigMessageFormatted(kTextResultTitle, kTextResultBody, values, kResultFont, kResultFrames, true, true,
                                false);
        Report(true);
        return;
    }
    Report(false);
}

void cVigilante::AdvanceLevel() {
    int32_t level = GetVigilanteLevel() + 1;
    // Going from level 4 to 5 closes a block. Its average is judged for the medal and copied to
    // the last-average byte before being cleared for the next block; clearing first would lose it.
    if (level % kBlockLength == 0) {
        const int32_t average = GetVigilanteKillAverage();
        const int32_t medal = BlockMedal(average);
        // A medal is awarded only above the one held, so a weaker block cannot lower it.
        if (medal > GetActivityMedalLevel(kMedalActivity)) AwardActivityMedal(kMedalActivity, medal);
        SetVigilanteLastAverage(average);
        SetVigilanteKillAverage(0);
    }
    // 255 is itself a multiple of five, so the block has been closed above by the time the level
    // wraps.
    if (level >= kLevelWrap) {
        level = 1;
        SetVigilanteKillAverage(0);
    }
    SetVigilanteLevel(level);
}

void cVigilante::BustedOrDead_Finished() {
    // With the kills cleared, a later recount would also give zero. The level does not advance,
    // but the attempt stays in the average: an earlier sum of 160 leaves 53 stored, and the next
    // try at the same level starts from 2 * 53 = 106.
    encounter.kills = 0;
    StoreKillAverage(0);
    SetSiren(false);
    Report(false);
}

void cVigilante::Report(bool passed) {
    // An end may arrive while another is pending, for instance a death during the delay before the
    // result. The first one decides the outcome and later ones are ignored.
    if (reported) return;
    reported = true;
    ClearCallbacks();
    // The player's damage share goes back to normal, as every odd job
    // leaves it.
    Player().SetPercentParam(kNormalPercentParam);
    EndMission(passed, kFailKind, 0);
}

void cVigilante::SetSiren(bool on) {
    const Vehicle vehicle = Player().GetVehicle();
    if (!vehicle.IsValid()) return;
    const int32_t model = vehicle.GetModelIndex();
    // The range test must come before the shift, since shifting a 64-bit value by 64 or more, or
    // by a negative number, is undefined.
    if (model < 0 || model >= 64 || (kSirenModels & (uint64_t{1} << model)) == 0) return;
    vehicle.SetSiren(on);
}

namespace {

// Stop clears the descriptor's stop request and deletes the root, which
// takes the encounter, its criminals and vehicles with it (their entities
// are let go, not deleted).
cScriptModule<cVigilante, &cVigilante::Init> gVigilante("CVigilante");

}  // namespace

Script& VigilanteModule() { return gVigilante; }

}  // namespace vigilante

void RegisterVigilanteModule() { RegisterOverlayModule(vigilante::kDescriptor, vigilante::VigilanteModule()); }
