/*
 * Runs a street race as a chain of script states: fade out, pick a course in the menu, drive to
 * the grid, watch the grid scene, race, see the results, quit. SetState moves between states, and
 * within a state the steps hand over to each other through frame waits, fades and event callbacks.
 * The player, the opponents and the results table share one race record, whose clock starts when
 * the grid scene is done. A lost, flipped or sunken car leads to a side state that returns to
 * DORACE. Each way out fires cleanUp and then calls End, which lets just the first report through.
 */
#include "missions/races/AmbRace.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/StatisticsCommands.h"
#include "script/runtime/VehicleHandle.h"

namespace races {

namespace {

constexpr int32_t kFadeFrames = 15;
constexpr int32_t kMenuFrames = 15;
constexpr int32_t kHudApp = 16;
// Places are refreshed at this interval in the race, without a car and during a recovery, so the
// ranking does not freeze while the player is held up.
constexpr int32_t kUpdateFrames = 4;
constexpr int32_t kRecoverFrames = 30;
constexpr int32_t kNoVehicleSeconds = 30;
constexpr int32_t kNoVehicleHelpAt = 15;
constexpr int32_t kSecondFrames = 30;
constexpr int32_t kNewMedalFrames = 210;
constexpr int32_t kResultFrames = 60;
// The player's row is shown for 15 frames and hidden for 10, a cycle of 25. The new record line
// follows the same flag.
constexpr int32_t kFlashOnFrames = 15;
constexpr int32_t kFlashOffFrames = 10;
constexpr int32_t kAutosaveFrames = 30;
constexpr int32_t kQuitDelayFrames = 30;

constexpr uint16_t kToStartText = 1327;
constexpr uint16_t kNeedCarText = 1328;
constexpr uint16_t kBackInNowText = 1329;
constexpr uint16_t kBackInCountText = 1330;
constexpr uint16_t kBestTimeText = 1331;
constexpr uint16_t kNewRecordText = 1332;
constexpr uint16_t kGpsLabelText = 1335;
constexpr uint16_t kGoText = 134;
constexpr uint16_t kContinueText = 377;
constexpr uint16_t kQuitHelp = 870;
constexpr uint16_t kOpponentTimeText = 136;
constexpr uint16_t kPlayerTimeText = 137;
constexpr uint16_t kOpponentPlaceText = 138;
// First of four consecutive ids, one each for rows 0 to 2 and the last shared by later rows: 139
// to 142 here, and 270 to 273 for the player's set.
constexpr uint16_t kOpponentSuffixText = 139;
constexpr uint16_t kPlayerPlaceText = 269;
constexpr uint16_t kPlayerSuffixText = 270;
constexpr uint32_t kNoSeenFlag = 64;

constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kGpsColour = 7;
constexpr int32_t kMarkerKind = 1;
constexpr int32_t kGridRadius = 20480;
constexpr int32_t kGridTolerance = 4096;
constexpr int32_t kPreserveRadius = 204800;
constexpr int32_t kWarpClearRadius = 12288;
constexpr int32_t kFinishClearRadius = 40960;
constexpr int32_t kOnFootLevel = 100;
constexpr int32_t kFullLevel = 100;
constexpr int32_t kToStartPoliceLevel = 33;
constexpr int32_t kRacingPedLevel = 50;
constexpr int32_t kRacingPoliceLevel = 0;
// Model 1 is slow enough to need more traffic space.
constexpr int32_t kSlowModel = 1;
// Added to the course's raceLevel in DORACE, where the sum is then clamped to 0 to 100.
constexpr int32_t kSlowModelBonus = 15;

constexpr int32_t kOpponentPedType = 1;
constexpr int32_t kGridRestore = 30;
constexpr int32_t kGridIntro = 120;
constexpr int32_t kRollOutFrames = 30;

constexpr int32_t kGoFont = 5;
constexpr int32_t kGoY = 334;
constexpr int32_t kGoFrames = 30;
constexpr int32_t kGoSound = 701;
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kCentreX = 512;

constexpr int32_t kNameY = 55;
constexpr int32_t kRowY = 135;
constexpr int32_t kRowStep = 25;
constexpr int32_t kPlaceX = 417;
constexpr int32_t kTimeX = 467;
constexpr int32_t kRowFont = 3;
constexpr int32_t kBestFont = 0;
// This and kRecordY are heights for an empty table; both lines move down by kRowStep per racer.
// With four racers the last row is at 135 + 75 = 210, the best time at 155 + 100 = 255 and the
// record at 280.
constexpr int32_t kBestY = 155;
constexpr int32_t kRecordY = 180;
constexpr float kResultScale = 1.5f;

constexpr int32_t kPromptLayout = 2;
constexpr int32_t kPromptIcon = 88;
constexpr int32_t kConfirmButton = 42;

// Offsets from the finish for the results camera, turned by the finish heading before use. At
// heading 0 the camera stands 6 back and 25 up and looks at a point 5 back, so it looks almost
// straight down.
constexpr sFixedVector kCameraOffset{0, -6 * kFixedOne, 25 * kFixedOne};
constexpr sFixedVector kLookOffset{0, -5 * kFixedOne, 0};

// Both tables are indexed by place counted from 0: the winner's place 0 pays 300 and earns level
// 3, place 3 pays nothing and earns level 0.
constexpr std::array<int32_t, 4> kPrizes{300, 200, 100, 0};
constexpr std::array<int32_t, 4> kMedals{3, 2, 1, 0};
// The street races' best times are the record's single values from 14.
constexpr uint32_t kBestTimeEntry = 14;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Validity is tested first, so IsAlive is not asked of an invalid handle.
bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }
bool IsLiveVehicle(const Vehicle& vehicle) { return vehicle.IsValid() && vehicle.IsAlive(); }

// The grid's stop hands the driver an idle task, on which he would climb
// out before the start (and the opponent retire at the start for want of a
// car); a braking stop holds the car with him at the wheel.
void HoldOnTheGrid(const cNpcRacer& opponent) {
    if (opponent.vehicle.IsValid() && opponent.vehicle.IsAlive()) opponent.vehicle.BringToStop(false);
}

// Removes the text that into held before storing the new one, so a reference stands for one text
// at a time. The left edge is half the text's width from the centre: a text 200 wide starts at 512
// - 100 = 412.
void ShowCentred(uint16_t text, int32_t y, int32_t font, ScriptTextRef& into) {
    RemoveScriptText(into);
    into = ShowCountdownText(text, kCentreX - GetTextWidth(font, text) / 2, y, font, kScreenWidth);
}

}  // namespace

// Turns an outcome into what End passes to EndMission. Each of these reports is a failure; a quit
// carries text 0 rather than a reason, and an outcome without a case of its own gets kind 0 and
// text 0.
sEndReport OutcomeReport(int32_t kind) {
    switch (kind) {
        case kOutcomeRacerAttacked: return {false, 3, 1340};
        case kOutcomeDroppedOut: return {false, 3, 1341};
        case kOutcomeNoVehicle: return {false, 3, 1342};
        case kOutcomeRuleBroken: return {false, 3, 1339};
        case kOutcomeQuit: return {false, 1, 0};
        default: return {false, 0, 0};
    }
}

// The clamp keeps the table index in range: a place past 3 pays like 3, and one below 0 counts as
// 0.
int32_t PrizeForPlace(int32_t place) { return kPrizes[static_cast<size_t>(std::clamp(place, 0, 3))]; }
int32_t MedalForPlace(int32_t place) { return kMedals[static_cast<size_t>(std::clamp(place, 0, 3))]; }

// Splits a time into the five digits the result texts take. A time of 2 minutes, 5 seconds and 37
// hundredths gives 2, 0, 5, 3, 7. Minutes have one digit, so 12 minutes also gives 2; negative
// frames count as zero.
std::array<int32_t, 5> RaceTimeDigits(int32_t frames) {
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t hundredths = 0;
    FramesToTime(std::max(frames, 0), minutes, seconds, &hundredths);
    return {minutes % 10, seconds / 10, seconds % 10, hundredths / 10, hundredths % 10};
}

// --- start -------------------------------------------------------------------------------

void cAmbRace::Start(uint32_t id, const sCallbackHandle& startPos, const sCallbackHandle& menu,
                     const sCallbackHandle& track, const sCallbackHandle& clean) {
    LoadMissionText(kTextTable);
    missionId = id;
    setupStartPos = startPos;
    launchMenu = menu;
    setupTrack = track;
    cleanUp = clean;
    courseIndex = 0;
    // A default that holds until ApplyCourse puts the course's own level in its place.
    raceLevel = 30;
    fixedFinish = 0;
    outcome = 0;
    // Death and arrest end the race from any state the player is out of
    // play in.
    NameEndPaths(MVK_SCRIPT_FN(cAmbRace::WASTED));
    FadeOutInto(MakeCallback(MVK_SCRIPT_FN(cAmbRace::Start_FadedOut)));
}

// Calls next with the screen black. If the screen is already faded out, next runs at once, inside
// this call, so callers make this their last step: anything after it could run in a later state.
// If the receiver is gone by then, nothing is called.
void cAmbRace::FadeOutInto(const sCallbackHandle& next) {
    if (IsFadedOut(GetPlayer(0), true, false)) {
        if (auto* receiver = next.receiver.Get<cEventHandler>()) receiver->HandleEvent(next.Index());
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, next, true, true);
}

// Registers the death, arrest and quit callbacks in one place for the states, so a state function
// need not do it. The player's two are skipped when he is not up.
void cAmbRace::OnEnterState() {
    if (IsPlayerUp()) {
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmbRace::GLOBAL_PlayerWastedOrBusted)));
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cAmbRace::GLOBAL_PlayerWastedOrBusted)));
    }
    quitPrompt.quit = MakeCallback(MVK_SCRIPT_FN(cAmbRace::GLOBAL_AmbientQuit));
}

// Copies the course's settings into the race. The checkpoints, route and grid are kept as
// pointers, as is the course itself, so that data must stay in place and unchanged while the race
// uses it. The grid and gridHeadings pointers are read without a test and must not be null.
void cAmbRace::ApplyCourse(const sCourse& chosen) {
    course = &chosen;
    race.checkpoints = chosen.checkpoints.data();
    race.checkpointCount = static_cast<int32_t>(chosen.checkpoints.size());
    race.nodes = chosen.route.data();
    race.nodeCount = static_cast<int32_t>(chosen.route.size());
    race.gridPositions = chosen.grid->data();
    race.gridHeadings = chosen.gridHeadings->data();
    race.laps = chosen.laps;
    race.finishPropHeading = chosen.finishHeading;
    activity = chosen.activity;
    nameText = chosen.nameText;
    raceLevel = chosen.raceLevel;
    courseArea.SetCentreSize(chosen.areaCentre, chosen.areaHalf);
    courseArea.SetNodesOff(true);
    courseArea.SetSpawningOff(true);
}

// The player starts from the last grid slot. Without a course this gives the zero vector, which is
// not a usable place on the map.
sFixedVector cAmbRace::PlayerGridSlot() const {
    return course != nullptr ? (*course->grid)[kGridSlots - 1] : sFixedVector{};
}

// Turns the ambient activities on or off together. GRIDSCENE turns them off, so each end that can
// follow it has to turn them on again: QUIT_Done, WASTED and ABANDONED_Quit do.
void cAmbRace::SwitchAmbient(bool on) {
    SetPdaOptionByte(on ? 1 : 0);
    SetMolotovStationsEnabled(on);
    SetAmbientAccidentsEnabled(on);
    SetAmbientTrucksEnabled(on);
    SetAmbientCriminalsEnabled(on);
    SetAmbientTaxisEnabled(on, on, on, on);
}

void cAmbRace::ClearTexts() {
    RemoveObjectiveText(nullptr);
    ClearObjective();
    ClearCentredText();
    ClearHelp();
}

void cAmbRace::End(const sEndReport& report) {
    // The first report wins. A second end, such as a death while another end is under way, must
    // not end the mission twice.
    if (mEnded != 0) return;
    mEnded = 1;
    EndMission(report.passed, report.kind, report.textId);
}

void cAmbRace::Start_FadedOut() { SetState(MVK_SCRIPT_FN(cAmbRace::MENU)); }

// --- the race selection --------------------------------------------------------------------

void cAmbRace::MENU() {
    Player().SetControlLock(0, 1);
    SwitchAmbient(true);
    RemoveObjectiveText(nullptr);
    ClearObjective();
    ClearSubtitles();
    ClearCentredText();
    ClearHelp();
    if (Player().GetVehicle().IsValid()) {
        // The position is read before the warp, so the player lands where his car stood and the
        // clearing below is centred on that same spot.
        const sFixedVector at = Player().GetPosition();
        Player().WarpOutOfVehicleTo(at, 1, 1);
        Area around;
        around.SetCentreRadius(at, kWarpClearRadius);
        around.Clear(true, true, false, false, false);
    }
    Player().SetCollisionMode(0);
    setupStartPos.Fire();
    QueuePlayerCameraMode(GetPlayer(0), 0);
    WaitFrames(kMenuFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::MENU_TimeToLoadWorld)));
}

void cAmbRace::MENU_TimeToLoadWorld() {
    launchMenu.Fire();
    RestorePlayerControl(0, 1);
    // Opens on courseIndex, which Start sets to 0 and LOAD overwrites with the choice made.
    OpenRaceSelectMenu(courseIndex, MakeCallback(MVK_SCRIPT_FN(cAmbRace::MENU_SelectButton)),
                       MakeCallback(MVK_SCRIPT_FN(cAmbRace::MENU_CancelButton)));
}

void cAmbRace::MENU_SelectButton() { SetState(MVK_SCRIPT_FN(cAmbRace::LOAD)); }
void cAmbRace::MENU_CancelButton() { SetState(MVK_SCRIPT_FN(cAmbRace::CANCEL)); }

void cAmbRace::LOAD() {
    // The choice is read before waiting for the menu to close, and before setupTrack fires, so
    // courseIndex is already right when the track is set up.
    courseIndex = RaceSelectMenu().selectedIndex;
    LOAD_CheckAppClosed();
}

// Looks once a frame until the HUD is the current app again, then fires setupTrack and waits for
// the models. LOAD_ResourcesLoaded creates the opponents from opponentModel, so it must not run
// before that load is done.
void cAmbRace::LOAD_CheckAppClosed() {
    if (GetCurrentPdaApp() != kHudApp) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAmbRace::LOAD_CheckAppClosed)));
        return;
    }
    setupTrack.Fire();
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cAmbRace::LOAD_ResourcesLoaded)));
}

void cAmbRace::LOAD_ResourcesLoaded() {
    for (int32_t k = 0; k < kOpponents; ++k) {
        cNpcRacer& opponent = opponents[k];
        // An opponent that cannot be created is left out: no hold and no monitor. Later code
        // therefore has to ask InRace or test the vehicle instead of counting on all kOpponents
        // being there.
        if (!opponent.Create(race, kOpponentPedType, 0, opponentModel.GetIndex(), true)) continue;
        HoldOnTheGrid(opponent);
        monitors[k].Watch(opponent, fixedFinish != 0);
    }
    // The player joins after the opponents, so they are entered in the race first.
    player.Join(race, true, 0);
    quitPrompt.Arm(true);
    SetState(MVK_SCRIPT_FN(cAmbRace::GOTOSTART));
}

// --- to the grid -------------------------------------------------------------------------------

void cAmbRace::GOTOSTART() {
    PrintObjective(kToStartText, kObjectiveFrames, true, true);
    const sFixedVector slot = PlayerGridSlot();
    // The marker comes first because the GPS route and the area callback below both refer to it.
    gridMarker = CreateMarkerAtPosition(slot, kMarkerKind, 1);
    gridMarker.SetRadius(kGridRadius);
    SetGpsRouteToLocation(slot, false, kGpsLabelText, kGpsColour, gridMarker);
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cAmbRace::GOTOSTART_CleanUp)));
    SetPlayerByteF(0, kFullLevel);
    SetPlayerByteE(0, kFullLevel);
    SetPlayerByteG(0, kToStartPoliceLevel);
    if (course != nullptr) {
        Area near;
        near.SetCentreRadius(slot, kPreserveRadius);
        // Moves the player's preserved car to the course's own spot for it if it stands within
        // kPreserveRadius of his slot.
        MovePreservedCarIfInArea(near, course->preservedCar, course->preservedHeading);
    }
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAmbRace::GOTOSTART_PlayerExitsVehicle)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAmbRace::GOTOSTART_PlayerEntersVehicle)));
    Player().OnEnterArea(gridMarker, MakeCallback(MVK_SCRIPT_FN(cAmbRace::GOTOSTART_AtGrid)));
    // Before the start, damage to a racer ends the mission as an attack on the racers. RaceReset
    // clears this event again.
    SubscribeEvent(race.onGridDamage, MakeCallback(MVK_SCRIPT_FN(cAmbRace::GOTOSTART_RacerDamaged)));
}

void cAmbRace::GOTOSTART_PlayerExitsVehicle() { SetPlayerByteF(0, kOnFootLevel); }

// Covers the player who gets into a car while already standing in the marker: he has entered the
// area before, on foot, so the area callback cannot be relied on to start the scene. Elsewhere the
// level drops from the on-foot 100 to raceLevel.
void cAmbRace::GOTOSTART_PlayerEntersVehicle() {
    const Vehicle vehicle = Player().GetVehicle();
    if (!IsLiveVehicle(vehicle)) {
        PrintObjective(kNeedCarText, kObjectiveFrames, true, true);
        return;
    }
    if (gridMarker.IsValid() && gridMarker.ContainsEntity(Player().GetEntity(), kGridTolerance)) {
        SetState(MVK_SCRIPT_FN(cAmbRace::GRIDSCENE));
        return;
    }
    SetPlayerByteF(0, static_cast<uint8_t>(raceLevel));
}

// Arriving on foot or in a wreck just prints the reminder to bring a car. The state goes on, and
// GOTOSTART_PlayerEntersVehicle can still start the scene.
void cAmbRace::GOTOSTART_AtGrid() {
    if (IsLiveVehicle(Player().GetVehicle())) {
        SetState(MVK_SCRIPT_FN(cAmbRace::GRIDSCENE));
        return;
    }
    PrintObjective(kNeedCarText, kObjectiveFrames, true, true);
}

void cAmbRace::GOTOSTART_RacerDamaged() { Abandon(kOutcomeRacerAttacked); }

void cAmbRace::GOTOSTART_CleanUp() {
    ClearGpsRoute(true);
    quitPrompt.Disarm();
    if (gridMarker.IsValid()) gridMarker.Clear();
}

// --- the grid ----------------------------------------------------------------------------------

void cAmbRace::GRIDSCENE() {
    gridScene.Start(MakeCallback(MVK_SCRIPT_FN(cAmbRace::GRIDSCENE_Setup)),
                    MakeCallback(MVK_SCRIPT_FN(cAmbRace::GRIDSCENE_Done)), kGridRestore, kGridIntro);
    SwitchAmbient(false);
}

void cAmbRace::GRIDSCENE_Setup() {
    Player().SetPlayerFlagA(true);
    // Just a level of exactly 1 is dropped; a player with 2 or more keeps it into the race.
    if (Player().GetWantedLevel() == 1) Player().SetWantedLevel(0, false, false, false);
    for (cNpcRacer& opponent : opponents) {
        if (!opponent.racer.InRace()) continue;
        opponent.racer.PlaceOnGrid(true);
        // The hold is given again after placing, since it has to be the last order the driver gets
        // before the start.
        HoldOnTheGrid(opponent);
    }
    if (player.racer.InRace()) player.racer.PlaceOnGrid(false);
    ShowMissionTitle(static_cast<int32_t>(missionId), nameText);
}

void cAmbRace::GRIDSCENE_Done() {
    QueuePlayerCameraMode(GetPlayer(0), 0);
    quitPrompt.Arm(false);
    ShowCountdownText(kGoText, kCentreX - GetTextWidth(kGoFont, kGoText) / 2, kGoY, kGoFont, kScreenWidth, kGoFrames);
    PlaySound(kGoSound, 127, 13, false, 0, 63);
    // The start frame is set before the clock is marked as running and before onRaceStart goes
    // out, so that whatever reacts to the start finds a valid time base. It is not set again after
    // a recovery or a lost car, so the time those take counts.
    race.startFrame = ScriptFrameCounter();
    race.timerRunning = 1;
    UpdateRacePlaces(race, true);
    PostEvent(race.onRaceStart);
    SetState(MVK_SCRIPT_FN(cAmbRace::DORACE));
}

// --- the race ----------------------------------------------------------------------------------

void cAmbRace::WatchRaceEnds() {
    SubscribeEvent(player.racer.onFinished, MakeCallback(MVK_SCRIPT_FN(cAmbRace::GLOBAL_PlayerFinishes)));
    SubscribeEvent(race.onRacerRetired, MakeCallback(MVK_SCRIPT_FN(cAmbRace::GLOBAL_RacerDropsOut)));
}

// Entered at the start and again after each lost car or recovery, so it has to set the levels and
// callbacks up from scratch. It leaves to NOCAR on the same IsValid test that NOCAR uses to come
// back, which keeps the two from bouncing between each other.
void cAmbRace::DORACE() {
    const Vehicle vehicle = Player().GetVehicle();
    if (!vehicle.IsValid()) {
        SetState(MVK_SCRIPT_FN(cAmbRace::NOCAR));
        return;
    }
    Player().SetControlLock(1, 1);
    const int32_t level = raceLevel + (vehicle.GetModelIndex() == kSlowModel ? kSlowModelBonus : 0);
    // With raceLevel 30 the slow model gets 30 + 15 = 45; with 90 the sum of 105 is cut to 100.
    // The clamp comes before the cast so that the value fits the byte.
    SetPlayerByteF(0, static_cast<uint8_t>(std::clamp(level, 0, 100)));
    SetPlayerByteE(0, kRacingPedLevel);
    SetPlayerByteG(0, kRacingPoliceLevel);
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cAmbRace::DORACE_Respray)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAmbRace::DORACE_PlayerExits)));
    WatchRaceEnds();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAmbRace::DORACE_Update)));
}

void cAmbRace::DORACE_Update() {
    UpdateRacePlaces(race, true);
    // The next round is booked before the checks, so the early return for a missing or wrecked car
    // does not stop the updates.
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::DORACE_Update)));
    // Tested ahead of the car checks, so the limit applies whatever shape the car is in.
    if (race.timerRunning != 0 && ScriptFrameCounter() - race.startFrame >= kRaceFrameLimit) {
        Abandon(kOutcomeRuleBroken);
        return;
    }
    const Vehicle vehicle = Player().GetVehicle();
    if (!Player().IsParam855Clear() || !IsLiveVehicle(vehicle)) return;
    // Water is tested before flipping: a car upside down in water must be taken back to a
    // checkpoint, since righting it on the spot would leave it in the water.
    if (vehicle.IsInWater()) {
        SetState(MVK_SCRIPT_FN(cAmbRace::INWATER));
    } else if (vehicle.IsFlipped()) {
        SetState(MVK_SCRIPT_FN(cAmbRace::FLIPCAR));
    }
}

void cAmbRace::DORACE_Respray() { Abandon(kOutcomeRuleBroken); }
void cAmbRace::DORACE_PlayerExits() { SetState(MVK_SCRIPT_FN(cAmbRace::NOCAR)); }
void cAmbRace::GLOBAL_PlayerFinishes() { SetState(MVK_SCRIPT_FN(cAmbRace::RESULTS)); }
void cAmbRace::GLOBAL_RacerDropsOut() { Abandon(kOutcomeDroppedOut); }

void cAmbRace::NOCAR() {
    if (Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cAmbRace::DORACE));
        return;
    }
    Player().SetControlLock(1, 1);
    SetPlayerByteF(0, kOnFootLevel);
    // The count starts afresh at 30 each time the player loses his car; time left over from an
    // earlier loss is not carried on.
    noVehicleCountdown = kNoVehicleSeconds;
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAmbRace::NOCAR_EntersVehicle)));
    SubscribeEvent(race.onRacerRetired, MakeCallback(MVK_SCRIPT_FN(cAmbRace::GLOBAL_RacerDropsOut)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cAmbRace::NOCAR_CleanUp)));
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::NOCAR_Rank)));
    NOCAR_CountDown();
}

// Runs once at entry and then every 30 frames. It prints for the counts 30 to 1 and abandons the
// race when called with 0, so the player has 30 waits of 30 frames, 900 in all. The help on
// quitting comes at 15, after 450 frames.
void cAmbRace::NOCAR_CountDown() {
    if (noVehicleCountdown < 1) {
        Abandon(kOutcomeNoVehicle);
        return;
    }
    if (noVehicleCountdown == kNoVehicleHelpAt) ContextHelp().ShowOnceHelp(kQuitHelp, kNoSeenFlag, false, true);
    if (noVehicleCountdown == 1) {
        // Shown one frame longer than the wait, so the text is still up when the next call ends
        // the race.
        PrintObjective(kBackInNowText, kSecondFrames + 1, true, true);
    } else {
        const std::array<int32_t, 1> values{noVehicleCountdown};
        PrintObjectiveFormatted(kBackInCountText, values, 0);
    }
    --noVehicleCountdown;
    WaitFrames(kSecondFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::NOCAR_CountDown)));
}

void cAmbRace::NOCAR_EntersVehicle() { SetState(MVK_SCRIPT_FN(cAmbRace::DORACE)); }

void cAmbRace::NOCAR_Rank() {
    UpdateRacePlaces(race, true);
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::NOCAR_Rank)));
}

// Takes the countdown text off the screen, which would otherwise stay up once the player is
// driving again.
void cAmbRace::NOCAR_CleanUp() { ClearObjective(); }

// --- recovering the player's car -----------------------------------------------------------------

void cAmbRace::INWATER() {
    Player().SetControlLock(0, 1);
    WatchRaceEnds();
    // The player may not quit in the middle of the recovery; RECOVER_CleanUp arms the prompt
    // again.
    quitPrompt.Disarm();
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cAmbRace::RECOVER_CleanUp)));
    // Booked before the fade is asked for, because FadeOutInto may run its callback at once.
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::RECOVER_Rank)));
    FadeOutInto(MakeCallback(MVK_SCRIPT_FN(cAmbRace::INWATER_FadedOut)));
}

void cAmbRace::FLIPCAR() {
    Player().SetControlLock(0, 1);
    WatchRaceEnds();
    quitPrompt.Disarm();
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cAmbRace::RECOVER_CleanUp)));
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::RECOVER_Rank)));
    FadeOutInto(MakeCallback(MVK_SCRIPT_FN(cAmbRace::FLIPCAR_FadedOut)));
}

// Puts the car back at the checkpoint before the one the player is heading for, facing the latter.
// If the car was lost during the fade nothing is moved, but the wait still leads to DORACE, which
// then hands over to NOCAR.
void cAmbRace::INWATER_FadedOut() {
    const Vehicle vehicle = Player().GetVehicle();
    if (IsLiveVehicle(vehicle) && race.HasCheckpoints()) {
        // HasCheckpoints has to hold here, as a count of 0 would give the clamp an upper bound
        // below its lower one. The checkpoint before 0 is the last of the lap: with 8 checkpoints,
        // next 0 gives before 7 and next 3 gives before 2.
        const int32_t next = std::clamp(player.racer.checkpoint, 0, race.checkpointCount - 1);
        const int32_t before = next == 0 ? race.checkpointCount - 1 : next - 1;
        vehicle.SetRotation(0, 0, 0);
        vehicle.SetPosition(race.checkpoints[before], 0, 1);
        vehicle.TurnToFacePoint(race.checkpoints[next]);
        QueuePlayerCameraMode(GetPlayer(0), 0);
    }
    WaitFrames(kRecoverFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::RECOVER_Done)));
}

// Rights the car where it lies instead of moving it to a checkpoint. The rotation is zeroed first,
// then the car is set down at its own position and turned towards the next checkpoint.
void cAmbRace::FLIPCAR_FadedOut() {
    const Vehicle vehicle = Player().GetVehicle();
    if (IsLiveVehicle(vehicle)) {
        vehicle.SetRotation(0, 0, 0);
        vehicle.SetPosition(vehicle.GetPosition(), 0, 1);
        vehicle.TurnToFacePoint(player.racer.NextCheckpointPoint());
        QueuePlayerCameraMode(GetPlayer(0), 0);
    }
    WaitFrames(kRecoverFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::RECOVER_Done)));
}

void cAmbRace::RECOVER_Rank() {
    UpdateRacePlaces(race, true);
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::RECOVER_Rank)));
}

// Does no more than change state: the fade in and the quit prompt are left to RECOVER_CleanUp,
// which also serves when the race ends in mid-recovery.
void cAmbRace::RECOVER_Done() { SetState(MVK_SCRIPT_FN(cAmbRace::DORACE)); }

void cAmbRace::RECOVER_CleanUp() {
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
    quitPrompt.Arm(false);
}

// --- the results -----------------------------------------------------------------------------

void cAmbRace::RESULTS() {
    const Vehicle vehicle = Player().GetVehicle();
    // Read before the stop below, which would lose it. The velocity is put back after the stop, so
    // the car rolls on through its finishing manoeuvre instead of halting dead on the line.
    const sFixedVector velocity = vehicle.IsValid() ? vehicle.GetVelocity() : sFixedVector{};
    TakePlayerControl(0, 0);
    quitPrompt.Disarm();
    SetRaceQuitFlag(false);
    SetCameraHoldFlag(GetPlayer(0), 0);
    FadeOutNow(GetPlayer(0), kFadeFrames, true, true);
    if (vehicle.IsValid()) {
        vehicle.BringToStop(false);
        vehicle.SetVelocity(velocity);
        vehicle.Reverse(cRacerMonitor::FinishManoeuvre(RandomInt(0, 100)), kRollOutFrames);
    }
    if (race.HasCheckpoints()) {
        const sFixedVector& finish = race.checkpoints[race.checkpointCount - 1];
        sFixedVector from{};
        sFixedVector to{};
        RotatePointAroundZ(kCameraOffset, race.finishPropHeading, from);
        RotatePointAroundZ(kLookOffset, race.finishPropHeading, to);
        SetStaticCamera(GetPlayer(0), Add(finish, from), Add(finish, to), 0, 0);
    }
    const int32_t place = player.racer.place;
    const int32_t prize = PrizeForPlace(place);
    Player().AddMoney(prize);
    Player().SyncDisplayedMoney();
    AddRaceResultStatistic(prize);
    const int32_t medal = MedalForPlace(place);
    // Just a better medal than the one already held counts. It also lengthens the wait before the
    // continue prompt from 60 to 210 frames.
    const bool newMedal = medal > GetActivityMedalLevel(static_cast<uint32_t>(activity));
    if (newMedal) {
        AwardActivityMedal(static_cast<uint32_t>(activity), medal);
        CheckAwards();
    }
    WaitFrames(newMedal ? kNewMedalFrames : kResultFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::RESULTS_Choice)));
    // The first race activity uses entry 14, the next one 15, and so on. An activity below
    // kFirstRaceActivity would wrap round to a wrong entry.
    const uint32_t entry = kBestTimeEntry + static_cast<uint32_t>(activity - kFirstRaceActivity);
    // Kept from before the update, so the table shows the time that stood before this race. After
    // a first race it is 0 and the best time line is left out, though the new record line still
    // shows.
    storedBest = cProgressRecord::GetSingleValue(entry);
    const int32_t time = player.racer.finishTime;
    newRecord = 0;
    if (storedBest == 0 || time < storedBest) {
        // An entry of 0 means no time yet, so a stored time is at least 1; the upper bound is what
        // 16 bits hold.
        cProgressRecord::SetSingleValue(entry, static_cast<uint16_t>(std::clamp(time, 1, 0xffff)));
        newRecord = 1;
    }
    improved = (newRecord != 0 || newMedal) ? 1 : 0;
    player.racer.ShowPlace(false);
    player.DestroyHud();
    flashOn = 0;
    continuePrompt = 0;
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cAmbRace::RESULTS_CleanUp)));
    // Racers still on the course redraw the table as they finish, which fills in their times while
    // the player is looking at it.
    SubscribeEvent(race.onRacerFinished, MakeCallback(MVK_SCRIPT_FN(cAmbRace::RESULTS_DisplayResults)));
    RESULTS_FlashUpdate();
}

// Flips the flag before drawing. RESULTS sets it to 0, so the first table drawn shows the player's
// row.
void cAmbRace::RESULTS_FlashUpdate() {
    flashOn = flashOn != 0 ? 0 : 1;
    RESULTS_DisplayResults();
    WaitFrames(flashOn != 0 ? kFlashOnFrames : kFlashOffFrames,
               MakeCallback(MVK_SCRIPT_FN(cAmbRace::RESULTS_FlashUpdate)));
}

void cAmbRace::RemoveResultTexts() {
    for (uint32_t i = 0; i < mResultTextCount; ++i) RemoveScriptText(mResultTexts[i]);
    mResultTextCount = 0;
}

// Rebuilds the whole table on each flash and each finish: the old texts are removed first, so they
// do not pile up. A redraw from a finishing racer leaves flashOn alone and so does not upset the
// rhythm.
void cAmbRace::RESULTS_DisplayResults() {
    SetTextScaleByDevice(kResultScale, kResultScale);
    ClearCentredText();
    RemoveResultTexts();
    auto keep = [this](const ScriptTextRef& text) {
        // One name, up to three texts per racer, the best time and the record line need 3 * racers
        // + 3 places. A text past kResultTexts is not stored, and RemoveResultTexts does not reach
        // it.
        if (mResultTextCount < kResultTexts) mResultTexts[mResultTextCount++] = text;
    };
    ScriptTextRef name;
    ShowCentred(nameText, kNameY, kGoFont, name);
    keep(name);
    const int32_t racers = std::min(race.racerCount, sRace::kMaxRacers);
    for (int32_t i = 0; i < racers; ++i) {
        const cRacer* racer = race.Racer(race.order[static_cast<size_t>(i)]);
        if (racer == nullptr) continue;
        const bool mine = racer == &player.racer;
        if (mine && flashOn == 0) continue;
        const int32_t y = kRowY + kRowStep * i;
        const std::array<int32_t, 1> number{i + 1};
        const uint16_t placeText = mine ? kPlayerPlaceText : kOpponentPlaceText;
        keep(ShowScriptText(FormatText(placeText, number), kPlaceX, y, kRowFont, kScreenWidth));
        // Measured with the opponents' text for the player's row too, so the suffix starts at the
        // same distance in rows of both kinds.
        const int32_t width = GetFormattedTextWidth(kRowFont, kOpponentPlaceText, number);
        const auto suffix = static_cast<uint16_t>((mine ? kPlayerSuffixText : kOpponentSuffixText) + std::min(i, 3));
        keep(ShowCountdownText(suffix, kPlaceX + width, y, kRowFont, kScreenWidth));
        // A racer still driving gets his place but no time.
        if (racer->finished != 0) {
            const std::array<int32_t, 5> digits = RaceTimeDigits(racer->finishTime);
            keep(ShowScriptText(FormatText(mine ? kPlayerTimeText : kOpponentTimeText, digits), kTimeX, y, kRowFont,
                                kScreenWidth));
        }
    }
    if (storedBest != 0) {
        const std::array<int32_t, 5> digits = RaceTimeDigits(storedBest);
        const int32_t width = GetFormattedTextWidth(kBestFont, kBestTimeText, digits);
        keep(ShowScriptText(FormatText(kBestTimeText, digits), kCentreX - width / 2, kBestY + kRowStep * racers,
                            kBestFont, kScreenWidth));
    }
    if (newRecord != 0 && flashOn != 0) {
        ScriptTextRef record;
        ShowCentred(kNewRecordText, kRecordY + kRowStep * racers, kBestFont, record);
        keep(record);
    }
    // ClearCentredText and the redraw come round with every flash, so the prompt is printed again
    // each time once RESULTS_Choice has set the flag.
    if (continuePrompt != 0) PrintObjective(kContinueText, 0, false, false);
    // The scale set at the top would otherwise carry over to texts drawn later.
    SetTextScaleByDevice(1.0f, 1.0f);
}

void cAmbRace::RESULTS_Choice() {
    continuePrompt = 1;
    PrintObjective(kContinueText, 0, true, true);
    TouchControlLayer::EnterScriptMode(kPromptLayout, kPromptIcon);
    OnPadButton(GetPad(0), kConfirmButton, MakeCallback(MVK_SCRIPT_FN(cAmbRace::RESULTS_QuitButton)));
}

void cAmbRace::RESULTS_QuitButton() { SetState(MVK_SCRIPT_FN(cAmbRace::QUIT)); }

void cAmbRace::RESULTS_CleanUp() {
    RemoveResultTexts();
    ClearTexts();
}

// --- the ends --------------------------------------------------------------------------------

void cAmbRace::QUIT() {
    // Saves when there is a new record or a better medal, and gives the save 30 frames before the
    // fade. Without either, the fade starts at once.
    if (improved != 0) {
        RequestAutosave();
        WaitFrames(kAutosaveFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::QUIT_FadeOut)));
        return;
    }
    QUIT_FadeOut();
}

void cAmbRace::QUIT_FadeOut() { FadeOutInto(MakeCallback(MVK_SCRIPT_FN(cAmbRace::QUIT_Delay))); }

void cAmbRace::QUIT_Delay() { WaitFrames(kQuitDelayFrames, MakeCallback(MVK_SCRIPT_FN(cAmbRace::QUIT_Done))); }

void cAmbRace::QUIT_Done() {
    SetCameraHoldFlag(GetPlayer(0), 1);
    const Vehicle vehicle = Player().GetVehicle();
    // Stopped before it is moved, so it does not drive off from the finish with its old speed.
    if (vehicle.IsValid()) vehicle.SetVelocity(sFixedVector{});
    if (race.HasCheckpoints()) {
        const sFixedVector& finish = race.checkpoints[race.checkpointCount - 1];
        Area around;
        around.SetCentreRadius(finish, kFinishClearRadius);
        // The surroundings are cleared before the player is put down there, so nothing is in the
        // way of his car.
        around.Clear(true, true, false, false, false);
        if (vehicle.IsValid()) {
            vehicle.SetPosition(finish, 0, 1);
            vehicle.SetHeading(race.finishPropHeading);
        } else if (IsPlayerUp()) {
            Player().SetPosition(finish, 1);
            Player().SetHeading(race.finishPropHeading);
        }
    }
    QueuePlayerCameraMode(GetPlayer(0), 0);
    // Clears this race's callbacks, so the steps after it must not wait for one; the fade in below
    // is given an empty handle.
    RaceReset(true);
    TouchControlLayer::LeaveScriptMode();
    RestorePlayerControl(0, 1);
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
    SwitchAmbient(true);
    cleanUp.Fire();
    End(kFinishedReport);
}

// Leaves from the menu, before any racer has been created, so there is no race to reset. It waits
// for the menu to close as LOAD does, then lifts the fade that Start began.
void cAmbRace::CANCEL() { CANCEL_CheckAppClosed(); }

void cAmbRace::CANCEL_CheckAppClosed() {
    if (GetCurrentPdaApp() != kHudApp) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAmbRace::CANCEL_CheckAppClosed)));
        return;
    }
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
    cleanUp.Fire();
    End(kCancelledReport);
}

void cAmbRace::GLOBAL_PlayerWastedOrBusted() { SetState(MVK_SCRIPT_FN(cAmbRace::WASTED)); }

void cAmbRace::WASTED() {
    // The scene's and the prompt's waits die with the race's end: neither
    // may act for a player who is out of play.
    gridScene.ClearCallbacks();
    quitPrompt.Disarm();
    player.Stop();
    ClearHelp();
    SwitchAmbient(true);
    GiveBackTheView();
    cleanUp.Fire();
    End(OutcomeReport(kOutcomeWastedOrBusted));
}

void cAmbRace::GiveBackTheView() {
    // An end from the grid's black, a recovery's, the results' or the
    // quit's (or from a fade on its way there) leaves no one to fade the
    // screen back in: the respawn and the world after the race would stay
    // black.
    FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
    SetCameraHoldFlag(GetPlayer(0), 1);
    // The grid's script flag keeps the player on foot from taking aim.
    Player().SetPlayerFlagA(false);
}

void cAmbRace::GLOBAL_AmbientQuit() { Abandon(kOutcomeQuit); }

// The outcome is stored before the change of state because ABANDONED_Quit reads it a frame later
// to choose the report.
void cAmbRace::Abandon(int32_t kind) {
    outcome = kind;
    SetState(MVK_SCRIPT_FN(cAmbRace::ABANDONED));
}

// The one frame's wait takes the teardown out of the handler that called Abandon. That handler may
// be running from onRacerRetired or onGridDamage, events that RaceReset clears.
void cAmbRace::ABANDONED() { WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAmbRace::ABANDONED_Quit))); }

void cAmbRace::ABANDONED_Quit() {
    quitPrompt.Disarm();
    SetRaceQuitFlag(false);
    player.Stop();
    SwitchAmbient(true);
    GiveBackTheView();
    cleanUp.Fire();
    ClearTexts();
    RaceReset(false);
    End(OutcomeReport(outcome));
}

// Undoes the race for both the normal quit and an abandoned one. Callbacks go first, so none fires
// while the racers are being taken apart. deleteRacers is passed on to each opponent's Remove:
// true after the results, false when the race is abandoned.
void cAmbRace::RaceReset(bool deleteRacers) {
    ClearCallbacks();
    quitPrompt.ClearCallbacks();
    SetRaceQuitFlag(false);
    Player().SetControlLock(1, 1);
    SetPlayerByteF(0, kFullLevel);
    SetPlayerByteE(0, kFullLevel);
    SetPlayerByteG(0, kFullLevel);
    for (int32_t k = 0; k < kOpponents; ++k) {
        // Either sign is enough for a cleanup: an opponent out of the race may still have a car,
        // and one without a car may still be entered.
        if (!opponents[k].racer.InRace() && !opponents[k].vehicle.IsValid()) continue;
        // The monitor lets go before the opponent it watches is removed.
        monitors[k].Release();
        opponents[k].Remove(deleteRacers);
    }
    player.Reset();
    race.timerRunning = 0;
    race.racerCount = 0;
    race.retiredCount = 0;
    race.finishedCount = 0;
    // -1 stands for no racer, as 0 would be a valid index.
    race.playerRacerIndex = -1;
    race.referenceRacerIndex = -1;
    ClearEvent(race.onRaceStart);
    ClearEvent(race.onGridDamage);
    ClearEvent(race.onRacerRetired);
    ClearEvent(race.onRacerFinished);
}

}  // namespace races
