/*
 * Stages one character at a time near the player and hands the encounter over to a mission, as a
 * small state machine. Update scans the records while nobody stands and otherwise tends the
 * standing character. WatchPlayer arms the triggers that lead to Approach, which holds the player
 * and walks him in before Launch, or to ClearEncounter, which ends the attempt and goes back to
 * Update. The states share current, spawned, character and blip; lastLaunched and progressAtLaunch
 * carry a launch over to the Update after the run. Each state first drops its callbacks, so a path
 * that returns must have scheduled its successor.
 */
#include "missions/ambient/RandEncManager.h"

#include <cstdlib>

#include "engine/core/ProgressRecord.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/WorldProbes.h"
#include "script/runtime/WorldStateCommands.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kUpdateFrames = 15;
constexpr int32_t kMissionRunningFrames = 90;
constexpr int32_t kAfterEncounterFrames = 30;
constexpr int32_t kWalkUpFrames = 25;
constexpr int32_t kRecordsPerUpdate = 5;

// Just under 140, 84, 126 and 70 units, on each axis.
constexpr int32_t kReleaseDistance = 573399;
constexpr int32_t kWatchDistance = 344039;
constexpr int32_t kSpawnDistance = 516059;
constexpr int32_t kBlipDistance = 286699;

// With 4096 to the unit this is 5 units, where the walk-up triggers; the player is then sent to a
// point 4 units from the character.
constexpr int32_t kApproachDistance = 20480;
constexpr int32_t kWalkUpStop = 4 * kUnit;
constexpr int32_t kViewRadius = 20480;
constexpr int32_t kClearUnits = 10;
constexpr int32_t kClearRadius = 3 * kUnit;

// The hour sits above the low 12 bits, so 6:00 is 24576 and 18:00 is 73728. Day runs strictly
// between the two, and both exact hours count as night.
constexpr int32_t kDayStart = 24577;
constexpr int32_t kDayEnd = 73727;
constexpr int32_t kFullHealth = 126;
constexpr uint32_t kFleeFlags = 0x60000000u;

constexpr int32_t kBlipIcon = 109;
constexpr int32_t kBlipKind = 9;
constexpr int32_t kPulsingOnEntity = 4;
constexpr int32_t kCoolDownHours = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Tests a square, not a circle, and ignores height: a player 69 units off on both axes is within
// the 70-unit blip distance, though about 98 units away in a straight line. The difference is
// taken in 64 bits because two raw coordinates of opposite sign could overflow 32.
bool WithinBoth(const sFixedVector& a, const sFixedVector& b, int32_t distance) {
    return std::abs(int64_t{a.x} - b.x) < distance && std::abs(int64_t{a.y} - b.y) < distance;
}

bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

using sCharacter = cRandEncManager::sCharacter;

sCharacter Character(int32_t progressIndex, uint32_t prerequisite, int32_t encounters,
                     std::array<int32_t, 3> timeRule, std::array<sFixedVector, 3> start,
                     std::array<int32_t, 3> heading, uint32_t missionId, int32_t pedType, int32_t pedVariant,
                     int32_t param, uint8_t flag) {
    sCharacter record;
    record.progressIndex = progressIndex;
    record.prerequisite = prerequisite;
    record.encounters = encounters;
    record.timeRule = timeRule;
    record.start = start;
    record.heading = heading;
    record.missionId = missionId;
    record.pedType = pedType;
    record.pedVariant = pedVariant;
    record.paramA = param;
    record.paramB = param;
    record.pedInfoFlag = flag;
    return record;
}

// A row gives the progress index, story mission and encounter count, then the time rules, starts
// and headings by encounter, then the mission to launch, ped type, variant, palette and flag. The
// row of index 4 has three encounters after mission 949, two by day and the last at any hour.
// Slots past the count stay zero, so a new encounter needs the count raised and all three arrays
// filled.
const std::array<sCharacter, cRandEncManager::kCharacterCount> kTable{{
    Character(0, 945, 2, {2, 0, 0}, {{{1463009, 6661980, 0}, {0, -3179520, 0}, {}}}, {0, 90, 0}, 892, 6, 11, 67, 0),
    Character(1, 945, 2, {1, 1, 0}, {{{828006, -94863, 0}, {-685916, 1697710, 0}, {}}}, {270, 270, 0}, 893, 2, 1,
              64, 1),
    Character(2, 945, 2, {0, 0, 0}, {{{-2616811, 5638225, 0}, {-378839, 7090831, 0}, {}}}, {90, -90, 0}, 894, 2, 1,
              61, 1),
    Character(3, 945, 1, {0, 0, 0}, {{{-7440097, -16916, 0}, {}, {}}}, {0, 0, 0}, 895, 2, 1, 63, 1),
    Character(4, 949, 3, {1, 1, 0}, {{{907509, 1666334, 0}, {3430850, 982958, 0}, {1394278, 4300800, 8192}}},
              {90, 90, 90}, 896, 2, 1, 62, 1),
    Character(5, 947, 1, {0, 0, 0}, {{{2689802, -2050211, 0}, {}, {}}}, {-90, 0, 0}, 897, 2, 1, 54, 1),
    Character(6, 945, 2, {0, 0, 0}, {{{-4585758, -2781102, 0}, {-7480729, 4606771, 0}, {}}}, {90, 180, 0}, 898, 6, 9,
              67, 0),
    Character(7, 945, 1, {2, 0, 0}, {{{-7630725, 5904138, 0}, {}, {}}}, {-90, 0, 0}, 899, 6, 3, 67, 0),
}};

}  // namespace

const std::array<sCharacter, cRandEncManager::kCharacterCount>& cRandEncManager::CharacterTable() { return kTable; }

// The hour is stored as 1..24 so that midnight is not read as "none".
int32_t cRandEncManager::CoolDownAfter(int32_t hour) { return (hour + kCoolDownHours - 1) % 24 + 1; }

// Set two hours ahead, the cool-down waits while it is one or two hours
// away; a clock that jumped past it (a trip, a night's sleep) ends it too.
bool cRandEncManager::IsCoolDownOver(int32_t coolDown, int32_t hour) {
    // Without this test a stored 0, which means no cool-down, would be taken for midnight below.
    if (coolDown <= 0) return true;
    // Hours left until the cool-down, wrapped over midnight. A stored 24 at hour 22 gives (0 - 22
    // + 24) % 24 = 2, still waiting; at hour 0 it gives 0, over; at hour 1 it gives 23, outside
    // the two-hour window and so over as well.
    const int32_t ahead = ((coolDown % 24) - (hour % 24) + 24) % 24;
    return ahead == 0 || ahead > kCoolDownHours;
}

void cRandEncManager::Setup() { Init(); }

// The table fills the first 8 of the 16 slots, and characterCount holds the loops to those. The
// copies are the manager's own, so cool-downs are written there and the table stays unchanged.
// Running this again forgets the cool-downs and a launch not yet accounted for.
int32_t cRandEncManager::Init() {
    ClearCallbacks();
    spawned = 0;
    keepsClear = 0;
    lastLaunched = -1;
    progressAtLaunch = 0;
    current = -1;
    cursor = 0;
    spawnPoint = {0, 0, 0};
    characters = {};
    for (size_t i = 0; i < kTable.size(); ++i) characters[i] = kTable[i];
    characterCount = kCharacterCount;
    blip.Clear();
    character.Reset();
    SetState(MVK_SCRIPT_FN(cRandEncManager::Update));
    return 1;
}

int32_t cRandEncManager::ProgressOf(const sCharacter& record) const {
    return cProgressRecord::GetRandomCharResult(static_cast<uint32_t>(record.progressIndex));
}

bool cRandEncManager::IsPrerequisiteMet(const sCharacter& record) const {
    return record.prerequisite == kNoPrerequisite || IsMissionComplete(record.prerequisite);
}

// There are two answers for no place: the null point while the story mission is undone, and the
// origin when progress lies outside the three slots. Update rejects the first by comparing points
// and the second through IsStageAvailable, which makes the same range test.
sFixedVector cRandEncManager::CurrentStart(const sCharacter& record) const {
    if (!IsPrerequisiteMet(record)) return kNullPoint;
    const int32_t progress = ProgressOf(record);
    if (progress < 0 || progress >= kMaxEncounters) return {0, 0, 0};
    return record.start[static_cast<size_t>(progress)];
}

sFixedVector cRandEncManager::GetEncounterPosition(uint32_t missionId, int32_t encounter) const {
    for (int32_t i = 0; i < characterCount; ++i) {
        const sCharacter& record = characters[static_cast<size_t>(i)];
        if (record.missionId != missionId) continue;
        // A record without a story mission answers with its current encounter whatever number was
        // asked for; the table above holds no such record.
        if (record.prerequisite == kNoPrerequisite || (encounter == -1 && IsPrerequisiteMet(record))) {
            const int32_t progress = ProgressOf(record);
            if (progress >= kMaxEncounters) return {0, 0, 0};
            return record.start[static_cast<size_t>(progress)];
        }
        if (encounter == -1) return kNullPoint;
        if (encounter < 0 || encounter >= kMaxEncounters) return {0, 0, 0};
        // An explicit number is answered even while the story mission is undone. Mission 893 with
        // encounter 1 gives (-685916, 1697710, 0); encounter 2, which that character does not
        // have, gives the zeros of its empty slot.
        return record.start[static_cast<size_t>(encounter)];
    }
    return kNullPoint;
}

// Tests the hour rule and the cool-down of the current encounter, but not the story mission, which
// CurrentStart covers. A cool-down blocks until the scan in Update writes it back to 0.
bool cRandEncManager::IsStageAvailable(const sCharacter& record) const {
    const int32_t progress = ProgressOf(record);
    if (progress < 0 || progress >= kMaxEncounters) return false;
    const int32_t time = GetTimeOfDay();
    const bool day = time >= kDayStart && time <= kDayEnd;
    switch (record.timeRule[static_cast<size_t>(progress)]) {
        case kDayOnly:
            if (!day) return false;
            break;
        case kNightOnly:
            if (day) return false;
            break;
        default: break;
    }
    return record.coolDown[static_cast<size_t>(progress)] == 0;
}

void cRandEncManager::Update() {
    ClearCallbacks();
    if (IsMissionRunning()) {
        // A blip still up means a mission began while a character was standing. ClearEncounter
        // schedules the next Update itself, hence the return ahead of the wait below.
        if (blip.IsValid()) {
            ClearEncounter();
            return;
        }
        WaitFrames(kMissionRunningFrames, MakeCallback(MVK_SCRIPT_FN(cRandEncManager::Update)));
        return;
    }
    // Makes up for the stop that StopKeepingClear declines while a mission runs; after a launch
    // the flag is still set when the run is over.
    if (current == -1) StopKeepingClear();
    const int32_t hour = GetTimeOfDay() >> 12;
    if (lastLaunched != -1) {
        sCharacter& record = characters[static_cast<size_t>(lastLaunched)];
        const int32_t progress = ProgressOf(record);
        // Progress above its value at launch means the encounter was passed, and the cool-down
        // goes on the next one: launched at 0 and now at 1, coolDown[1] becomes 24 at hour 22, or
        // 1 at hour 23. At progress 3 there is no slot left to write.
        if (progress > progressAtLaunch && progress < kMaxEncounters) {
            record.coolDown[static_cast<size_t>(progress)] = CoolDownAfter(hour);
        }
        // Forgotten whether or not the encounter was passed, so a launch is accounted for once and
        // a failed run brings no cool-down.
        lastLaunched = -1;
    }
    const ScriptPlayer& player = Player();
    const sFixedVector playerAt = player.GetPosition();
    if (current != -1 || spawned != 0) {
        // Release comes at 140 units, beyond the 126 at which a character may be placed, so a
        // short step away does not drop a new one.
        if (!character.IsValid() || !character.IsAlive() || !WithinBoth(playerAt, spawnPoint, kReleaseDistance)) {
            spawned = 0;
            ClearEncounter();
            return;
        }
        if (blip.IsValid()) {
            // The blip appears inside 70 units and goes at 84, so it does not flicker for a player
            // lingering near one edge. The triggers are armed again on each such pass because
            // ClearCallbacks at the top dropped them.
            if (WithinBoth(playerAt, spawnPoint, kWatchDistance)) {
                WatchPlayer();
                character.TurnToFaceEntity(player);
            } else {
                blip.Clear();
            }
        } else if (WithinBoth(playerAt, spawnPoint, kBlipDistance)) {
            blip = CreateMarkerOnEntity(character, kPulsingOnEntity, 1);
            blip.ShowBlipIcon(kBlipIcon);
            ConfigureMarker(blip, kBlipKind, 0, kFixedOne, 0);
            WatchPlayer();
        }
    } else {
        // With eight records, two passes of five reach them all, and cursor keeps the place in
        // between. The loop runs on after a character is placed, as the records left still need
        // their cool-downs looked at; current prevents a second placement.
        for (int32_t n = 0; n < kRecordsPerUpdate && characterCount > 0; ++n) {
            const int32_t index = cursor;
            sCharacter& record = characters[static_cast<size_t>(index)];
            const sFixedVector point = CurrentStart(record);
            const int32_t progress = ProgressOf(record);
            // A character whose module is not built yet is never offered:
            // its launch would be refused with the player held for it.
            if (current == -1 && progress != record.encounters && !Same(point, kNullPoint) &&
                !MissionDirector().IsMissionStandIn(record.missionId) &&
                IsStageAvailable(record) && player.GetWantedLevel() == 0 &&
                WithinBoth(playerAt, point, kSpawnDistance) && !WithinBoth(playerAt, point, kBlipDistance) &&
                !IsPointVisible(point, kViewRadius, 0) && !player.IsWastedOrBusted()) {
                CreatePed(record);
                WatchPlayer();
                current = index;
                spawned = 1;
                spawnPoint = point;
            }
            if (progress >= 0 && progress < kMaxEncounters) {
                int32_t& coolDown = record.coolDown[static_cast<size_t>(progress)];
                // Comes after the offer test, so a cool-down that ends now frees the encounter at
                // the record's next turn.
                if (coolDown > 0 && IsCoolDownOver(coolDown, hour)) coolDown = 0;
            }
            cursor = (cursor + 1) % characterCount;
        }
    }
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cRandEncManager::Update)));
}

void cRandEncManager::CreatePed(const sCharacter& record) {
    character.Reset();
    character.Assign(creation::CreatePed(record.pedType, record.pedVariant, 0));
    // Update marks the encounter as standing even then; its next pass finds the handle empty and
    // clears it.
    if (!character.IsValid()) return;
    character.SetAltAnimations(record.pedInfoFlag != 0);
    character.SetCashDrop(0);
    // A param of 67 leaves the palettes alone, as for the rows of index 0, 6 and 7.
    if (record.paramA != kUnsetParam && record.paramB != kUnsetParam) character.SetPalettes(record.paramA, record.paramB);
    const int32_t progress = ProgressOf(record);
    const bool met = IsPrerequisiteMet(record);
    const sFixedVector point =
        met && progress >= 0 && progress < kMaxEncounters ? record.start[static_cast<size_t>(progress)] : kNullPoint;
    // The spot is emptied before the character is moved onto it, and keepsClear notes that there
    // is now a circle to stop.
    ClearAreaAroundPoint(point, kClearUnits);
    keepsClear = 1;
    Area around;
    around.SetCentreRadius(point, kClearRadius);
    around.Clear(true, true, false, false, false);
    character.SetPosition(point, 1);
    character.SetHeading(met && progress >= 0 && progress < kMaxEncounters ? record.heading[static_cast<size_t>(progress)]
                                                                           : -1);
}

void cRandEncManager::WatchPlayer() {
    const ScriptPlayer& player = Player();
    player.OnNearEntity(character, kApproachDistance, MakeCallback(MVK_SCRIPT_FN(cRandEncManager::Approach)));
    const sCallbackHandle clear = MakeCallback(MVK_SCRIPT_FN(cRandEncManager::ClearEncounter));
    player.OnDeath(clear);
    player.OnBusted(clear);
    player.OnWantedLevelChanged(clear);
    // The character's own events are asked for only while it lives; the player's are armed in
    // either case.
    if (character.IsValid() && character.IsAlive()) {
        character.OnDeath(clear);
        character.OnDamaged(clear);
        character.OnInWater(clear);
    }
}

void cRandEncManager::Approach() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    // Driving up does not count: Update takes over again and can rearm the trigger, so the player
    // may still get out and walk up.
    if (player.GetVehicle().IsValid() || !character.IsValid()) {
        SetState(MVK_SCRIPT_FN(cRandEncManager::Update));
        return;
    }
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
    const sFixedVector from = character.GetPosition();
    const sFixedVector to = player.GetPosition();
    const int64_t dx = int64_t{to.x} - from.x;
    const int64_t dy = int64_t{to.y} - from.y;
    const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
    sFixedVector stop = to;
    if (length > 0) {
        // Scales the line from character to player to 4 units. With the player 3 and 4 units off
        // (12288, 16384), length is 20480 and the stop lies 9830 and 13107 from the character,
        // about 2.4 and 3.2 units. A zero length would divide by zero, so the player's own
        // position then stands.
        stop = {static_cast<int32_t>(from.x + dx * kWalkUpStop / length),
                static_cast<int32_t>(from.y + dy * kWalkUpStop / length), to.z};
    }
    player.GoToOnFoot(stop, 0);
    // Launch follows after a fixed 25 frames, whether or not the player has reached the point.
    WaitFrames(kWalkUpFrames, MakeCallback(MVK_SCRIPT_FN(cRandEncManager::Launch)));
}

void cRandEncManager::Launch() {
    ClearCallbacks();
    if (current < 0) {
        SetState(MVK_SCRIPT_FN(cRandEncManager::Update));
        return;
    }
    const sCharacter& record = characters[static_cast<size_t>(current)];
    Player().TurnToFaceEntity(character);
    // Noted before the mission starts, so that Update can tell afterwards whether progress rose.
    lastLaunched = current;
    progressAtLaunch = ProgressOf(record);
    if (progressAtLaunch == 0) cProgressRecord::SetRandomCharResult(static_cast<uint32_t>(record.progressIndex), 0);
    SetTaxiTripsEnabled(false, 0);
    SetLaunchParam(progressAtLaunch);
    StartMission(record.missionId, 0);
    blip.Clear();
    // The handle is given up but spawned stays 1, so the first Update after the run takes the
    // release branch and passes through ClearEncounter before the scan resumes.
    character.Reset();
    current = -1;
    WaitFrames(kAfterEncounterFrames, MakeCallback(MVK_SCRIPT_FN(cRandEncManager::Update)));
}

void cRandEncManager::ClearEncounter() {
    ClearCallbacks();
    blip.Clear();
    // A dead character is simply let go, one with health above 126 is deleted, and one at 126 or
    // less is sent fleeing. The flee order has to precede Reset, which gives up the handle.
    if (character.IsValid()) {
        if (!character.IsAlive()) {
            character.Reset();
        } else if (character.GetHealth() > kFullHealth) {
            character.Delete(0);
        } else {
            character.FleeFrom(Player(), kFleeFlags);
            character.Reset();
        }
    }
    // Both are reset together, since Update takes either one as a sign that a character stands.
    spawned = 0;
    current = -1;
    StopKeepingClear();
    WaitFrames(kAfterEncounterFrames, MakeCallback(MVK_SCRIPT_FN(cRandEncManager::Update)));
}

// A running mission may have moved the one clear circle to a place of its
// own: it stops that itself. The character's module keeps the circle a
// launch left it until its run is over.
void cRandEncManager::StopKeepingClear() {
    if (keepsClear == 0 || IsMissionRunning()) return;
    StopClearingArea();
    keepsClear = 0;
}
