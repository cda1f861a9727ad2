/*
 * Runs one rampage as a chain of states, from choosing and loading it through the intro scene, the
 * timed run and the outro scene to the end of the mission. Control moves by callbacks: loaded
 * models, the intro's fade, a scene's end and the run's clock each start the next step. Failures
 * meet in failKind and the Failed state, which shares Cleanup with the ordinary ending in
 * Finished. The manager holds the live score and medal level, while bestScore and medalAtStart
 * keep the values from before the run for comparison. cPlayerOutOfVehicle runs its countdown
 * beside the main state and reports back through outOfTime.
 */
#include "missions/rampages/TurretRampage.h"

#include <array>

#include "engine/core/CurrentScreen.h"
#include "engine/core/ProgressRecord.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/DeviceIdiom.h"
#include "platform/base/EnginePlatform.h"
#include "missions/main/MainScript.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/SequenceScreen.h"
#include "script/runtime/StatisticsCommands.h"

namespace turret {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kOtherEnd = 28;
constexpr uint8_t kLoadMode = 1;
// The one weapon slot the run borrows: ResourcesLoaded empties it and hands out the run's weapon,
// and RestoreWeapon puts the stored one back.
constexpr int32_t kSwapSlot = 4;
constexpr int32_t kRunWeapon = 8;
constexpr int32_t kRunWeaponAmmo = 500;
constexpr int32_t kShortWaitFrames = 30;
// Radii are fixed-point, so a distance in world units is multiplied by kFixedOne.
constexpr int32_t kClearRadius = 100 * kFixedOne;
constexpr int32_t kTakeRadius = 2 * kFixedOne;
// The kinds handed to EndMission: 4 after a medal, a record or a fail that shows a message, 2 when
// the clock ran out with neither medal nor record, 1 when the player quit.
constexpr uint32_t kKindEnded = 4;
constexpr uint32_t kKindNothingWon = 2;
constexpr uint32_t kKindQuit = 1;
constexpr uint16_t kFailedMessage = 92;
constexpr uint16_t kDoneMessage = 93;
constexpr uint16_t kTimerText = 119;
constexpr uint16_t kScoreText = 264;
constexpr uint8_t kRunLevel = 25;
constexpr uint8_t kNormalLevel = 100;
// What GetWeaponInSlot gives for a slot with nothing in it; ResourcesLoaded stores a weapon only
// when it reads something else.
constexpr int32_t kEmptySlot = 29;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }

bool IsLive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }


// A scene stopped before it played leaves the cut-scene screen its load
// asked for; on its way in it would come up with nothing to show and keep
// the HUD overlay hidden after the run.
void GiveSceneScreenBack() {
    iCurrentScreen& screen = CurrentScreen();
    // The scene screen may be showing, asked for or next in line, so all three are tested. It is
    // replaced only when no sequence is attached to it any more, which is why Cleanup calls this
    // after both scenes have been abandoned.
    const bool sceneScreen = screen.GetCurrentAppId() == iSequenceScreen::kAppId ||
                             screen.RequestedAppId() == iSequenceScreen::kAppId ||
                             screen.GetNextAppId() == iSequenceScreen::kAppId;
    if (sceneScreen && CutsceneScreenSequence() == nullptr) screen.OpenApp(sSequence::kDefaultReturnApp);
}

// A playing scene ends as a played one does, which gives its screen back;
// a loaded one that never played is unloaded.
void DropScene(cScriptSequenceBase& scene, int32_t& slot) {
    // kRefusedSlot means that no scene is held. The slot is set back to it at the end, so a second
    // call does nothing; Cleanup relies on this, since it abandons both scenes whether or not they
    // were ever loaded.
    if (slot == cScriptSequenceBase::kRefusedSlot) return;
    scene.StopSequence(slot);
    if (scene.Slot(slot) != nullptr) scene.UnloadSequence(slot);
    slot = cScriptSequenceBase::kRefusedSlot;
}

void PrintFormatted(uint16_t textId, std::initializer_list<int32_t> values, int32_t duration) {
    const std::vector<int32_t> numbers(values);
    PrintObjectiveFormatted(textId, numbers, PackObjective(duration, true, true));
}

}  // namespace

// The screen size is read at the call, so the result fits the screen as it is when the counter is
// created.
int32_t HudLeftX(int32_t margin) { return LeftEdgeX(margin, GetScreenWidth(), GetScreenHeight()); }

int32_t HudDeviceY(int32_t phone, int32_t tablet) { return IsPhoneDevice() ? phone : tablet; }

// ---- the start ----

void cTurretRampage::Begin() {
    NameEndPaths(MVK_SCRIPT_FN(turret::cTurretRampage::PlayerDeadOrBusted),
                 MVK_SCRIPT_FN(turret::cTurretRampage::Failed), MVK_SCRIPT_FN(turret::cTurretRampage::ShortWait),
                 MVK_SCRIPT_FN(turret::cTurretRampage::Finished));
    LoadMissionText("TURRET");
    quitWatcher.Setup(MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::MissionCancelledByPlayer)));
    ChooseRampage();
    // The rampages' medal activities follow one another, so rampage 2 uses kFirstMedalActivity +
    // 2. rampageNumber must therefore be chosen first. The level read next is the one from before
    // the run, which the result and the quit path compare against.
    medalActivity = kFirstMedalActivity + static_cast<uint32_t>(rampageNumber);
    medalAtStart = GetActivityMedalLevel(medalActivity);
    SetState(MVK_SCRIPT_FN(turret::cTurretRampage::LoadResources));
}

void cTurretRampage::ChooseRampage() {
    const Vehicle vehicle = Player().GetVehicle();
    const bool inVehicle = vehicle.IsValid();
    const sFixedVector at = Player().IsValid() ? Player().GetPosition() : sFixedVector{};
    // The turret:: prefix is needed: inside the class the plain name finds this member, which
    // takes no arguments, and hides the free function that makes the choice. A player who is not
    // valid counts as standing at the zero position.
    rampageNumber = turret::ChooseRampage(inVehicle, GetLaunchParam(), at);
}

void cTurretRampage::OnEnterState() {
    // The death and arrest callbacks are set anew for the state being entered. A player who is
    // already down would not trigger them, so that case goes straight to the fail; failKind stops
    // it from starting twice.
    if (IsPlayerUp()) {
        const sCallbackHandle out = MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::PlayerDeadOrBusted));
        Player().OnDeath(out);
        Player().OnBusted(out);
        return;
    }
    PlayerDeadOrBusted();
}

void cTurretRampage::LoadResources() {
    const sTurretRecord& record = TurretRecords()[static_cast<size_t>(rampageNumber)];
    vehicleModel.Request(record.vehicleModel);
    // The manager takes these five values by position: the crew's ped model, the critical target's
    // pair, then the attackers' pair. A change of order here has to be matched where the manager
    // reads tuning.
    manager.tuning = {record.crewPedModel, record.criticalA, record.criticalB, record.additionalA,
                      record.additionalB};
    criticalModel.Request(record.criticalModel);
    additionalModel.Request(record.additionalModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::SetStateToResourcesLoaded)));
}

void cTurretRampage::SetStateToResourcesLoaded() { SetState(MVK_SCRIPT_FN(turret::cTurretRampage::ResourcesLoaded)); }

void cTurretRampage::ResourcesLoaded() {
    timeLeft = kRunFrames;
    failText = 0;
    result = {};
    // Read once before the run and left unchanged afterwards, so the intro, the score targets and
    // the final result all work from the same old best.
    bestScore = cProgressRecord::GetTurretRampageResult(static_cast<uint32_t>(rampageNumber));
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetPlayerByteF(kPlayer, kRunLevel);
    SetPlayerByteE(kPlayer, kRunLevel);
    SetPlayerByteG(kPlayer, 0);
    const ScriptPlayer& player = Player();
    player.SetPercentParam(0);
    player.SetMaxWantedLevel(0);
    player.SetWantedLevel(0, false, false, true);
    weaponRestored = false;
    weaponStored = false;
    // The ammo has to be read before the weapon is removed, because both are needed to hand the
    // same weapon back later. With an empty slot weaponStored stays false and nothing is given
    // back.
    const int32_t held = player.GetWeaponInSlot(kSwapSlot);
    if (held != kEmptySlot) {
        weaponStored = true;
        storedWeapon = held;
        storedAmmo = player.GetWeaponAmmo(kSwapSlot);
        player.RemoveWeapon(kSwapSlot);
    }
    player.GiveWeapon(kRunWeapon, kRunWeaponAmmo, true);
    // The first callback comes during the intro's fade and sets up the vehicle and the manager;
    // the second comes when the scene has ended and starts the run.
    intro.Play(MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::WaitUntilFadedOut)),
               MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::WaitUntilFadedIn)), rampageNumber, bestScore);
}

void cTurretRampage::WaitUntilFadedOut() {
    // Must come first: the manager and the gunner are given turretVehicle just below, and the
    // player is moved to the vehicle here, so the area cleared afterwards lies around his final
    // position.
    PrepareVehicle();
    manager.turretVehicle = turretVehicle;
    manager.medalActivity = medalActivity;
    manager.score = 0;
    manager.medalLevel = GetActivityMedalLevel(medalActivity);
    manager.targets = TargetsFromBest(bestScore);
    manager.criticalModel = &criticalModel;
    manager.additionalModel = &additionalModel;
    manager.CreateBuddy(turretVehicle, TurretRecords()[static_cast<size_t>(rampageNumber)].buddyWeapon);
    if (Player().IsValid()) {
        clearArea.SetCentreRadius(Player().GetPosition(), kClearRadius);
        clearArea.Clear(true, true, false, false, false);
    }
}

// Settles which vehicle the run uses. A player who is already driving keeps his own. Otherwise he
// is moved to the rampage's point, a vehicle within 2 units of it is taken if there is one, a new
// one is created there if not, and he is put inside.
void cTurretRampage::PrepareVehicle() {
    const ScriptPlayer& player = Player();
    const Vehicle current = player.GetVehicle();
    if (current.IsValid()) {
        turretVehicle = current;
    } else {
        const sTurretRecord& record = TurretRecords()[static_cast<size_t>(rampageNumber)];
        player.SetPosition(record.point);
        Area here;
        here.SetCentreRadius(record.point, kTakeRadius);
        turretVehicle = search::FindVehicleInLocation(here, false, false);
        if (!turretVehicle.IsValid()) {
            turretVehicle = creation::CreateVehicle(vehicleModel, 0, 0, 0);
            turretVehicle.SetPosition(record.point);
            turretVehicle.SetHeading(record.heading);
        }
        player.WarpIntoVehicle(turretVehicle, 0, 0);
    }
    // Settings for the length of the run. Cleanup writes the counterparts: the third proof flag is
    // dropped while the sixth stays, the mode goes from 0 to 1, and the two byte settings go from
    // 75 to 100 and from 1 to 0.
    turretVehicle.SetProofs(false, false, true, false, false, true, false, false, false);
    turretVehicle.SetMode(0);
    turretVehicle.SetByteSetting(75);
    turretVehicle.SetByteSettingB(1);
}

void cTurretRampage::WaitUntilFadedIn() { SetState(MVK_SCRIPT_FN(turret::cTurretRampage::TurretRampage)); }

void cTurretRampage::TurretRampage() {
    // The timer and the score counter are given the addresses of timeLeft and manager.score, so
    // both variables must outlive the counters. On a phone they sit at 248 and 200, on a tablet at
    // 208 and 160, which is 48 apart on either.
    runTimer.Create(HudLeftX(13), HudDeviceY(248, 208), 2, kTimerText, &timeLeft, nullptr, 0);
    runTimer.OnExpired(MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::TurrentRampageFinished)));
    manager.scoreCounter.Create(HudLeftX(7), HudDeviceY(200, 160), 0, kScoreText, &manager.score, nullptr, 0);
    manager.scoreCounter.SetDisplayMode(3);
    manager.ShowTargetCounter();
    manager.Start();
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::VehicleResprayed)));
    quitWatcher.SetHandle(MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::MissionCancelledByPlayer)));
    // The vehicle and the callback must be in place before the watch starts, because its countdown
    // compares against the one and fires the other.
    outOfVehicle.vehicle = turretVehicle;
    outOfVehicle.outOfTime = MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::DidntReturnToVehicle));
    outOfVehicle.SetState(MVK_SCRIPT_FN(turret::cPlayerOutOfVehicle::PlayerInVehicle));
    if (IsLive(turretVehicle)) {
        turretVehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::VehicleDead)));
        turretVehicle.OnInWater(MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::VehicleSunk)));
    }
}

// ---- the end of the clock ----

void cTurretRampage::RemoveCounters() {
    // Reached from both the clock's end and Cleanup, so after a full run the counters are
    // destroyed a second time.
    runTimer.Destroy();
    manager.scoreCounter.Destroy();
    manager.targetCounter.Destroy();
}

void cTurretRampage::TurrentRampageFinished() {
    ClearAllObjectives();
    ClearObjective();
    ClearAllHelp();
    manager.StopTargets();
    outOfVehicle.Stop();
    RemoveCounters();
    if (IsLive(turretVehicle)) {
        turretVehicle.BringToStop(false);
        turretVehicle.SetHealth(kFullHealth);
    }
    // Comes before the outro, which copies the score and result when it starts and prints from
    // those copies.
    ComputeResult();
    outro.Play(MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::DetachPlayerBuddyNow)),
               MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::SetStateToShortWait)), manager.score, result,
               medalAtStart);
}

void cTurretRampage::ComputeResult() {
    // The prefix reaches the free function, as in ChooseRampage. It only works out the outcome;
    // the lines after it write the record, award the medal and pay the cash. A medal of 0 means
    // that none was earned, and cash of 0 skips both the payment and the earnings statistic.
    result = turret::ComputeResult(manager.score, bestScore, medalAtStart);
    if (result.newRecord) {
        cProgressRecord::SetTurretRampageResult(static_cast<uint32_t>(rampageNumber),
                                                static_cast<uint16_t>(manager.score));
    }
    if (result.medalAwarded != 0) AwardActivityMedal(medalActivity, result.medalAwarded);
    if (result.cash != 0) {
        Player().AddMoney(result.cash);
        AddActivityEarnings(result.cash);
    }
}

void cTurretRampage::DetachPlayerBuddyNow() { DetachBuddy(false); }

void cTurretRampage::DetachBuddy(bool kill) {
    const Ped& buddy = manager.buddy;
    // Nothing happens when the gunner is dead, gone or already off the vehicle, so the outro and a
    // later fail can both ask for this. With kill he dies once detached, otherwise he wanders off.
    if (!IsLive(buddy) || !buddy.IsAttached()) return;
    buddy.Detach();
    if (kill) {
        buddy.SetHealth(0);
    } else {
        buddy.Wander(0);
    }
}

void cTurretRampage::SetStateToShortWait() { SetState(MVK_SCRIPT_FN(turret::cTurretRampage::ShortWait)); }

void cTurretRampage::RestoreWeapon() {
    // ShortWait and Cleanup both call this, and the flag lets only the first call act. Without it
    // the second would remove the weapon just given back and hand it out again. The flag is set
    // before the player is checked, so a call with no valid player also uses up the one attempt.
    if (weaponRestored) return;
    weaponRestored = true;
    const ScriptPlayer& player = Player();
    if (!player.IsValid()) return;
    player.RemoveWeapon(kSwapSlot);
    if (weaponStored) player.GiveWeapon(storedWeapon, storedAmmo, false);
}

void cTurretRampage::ShortWait() {
    RestoreWeapon();
    // The weapon is already back when this pause of 30 frames begins; Finished follows it.
    WaitFrames(kShortWaitFrames, MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampage::Finished)));
}

void cTurretRampage::Finished() {
    Cleanup();
    // Only a medal or a new best score is worth a save and the big message. A run with neither
    // ends silently with its own kind.
    if (result.medalAwarded != 0 || result.newRecord) {
        RequestAutosave();
        ShowBigMessage(kDoneMessage, 0, 3, 50, true, true, false);
        EndMission(false, kKindEnded, 0);
        return;
    }
    EndMission(false, kKindNothingWon, 0);
}

void cTurretRampage::Cleanup() {
    // Goes first so that no timer or watcher of the run fires while its parts are being taken
    // down.
    ClearCallbacks();
    // A run that ends during a scene stops it and takes its camera back.
    intro.Abandon();
    outro.Abandon();
    GiveSceneScreenBack();
    ClearAllObjectives();
    ClearObjective();
    outOfVehicle.Stop();
    outOfVehicle.vehicle.Reset();
    RestoreWeapon();
    RemoveCounters();
    // The vehicle the player sits in now is repaired, which need not be the turret vehicle.
    const Vehicle current = Player().IsValid() ? Player().GetVehicle() : Vehicle{};
    if (current.IsValid()) current.SetHealth(kFullHealth);
    manager.Cleanup();
    if (IsLive(turretVehicle)) {
        turretVehicle.SetProofs(false, false, false, false, false, true, false, false, false);
        turretVehicle.SetMode(1);
        turretVehicle.SetByteSetting(100);
        turretVehicle.SetByteSettingB(0);
    }
    turretVehicle.Reset();
    ClearCentredText();
    SetPlayerByteG(kPlayer, kNormalLevel);
}

// ---- the fails ----

bool cTurretRampage::Fail(int32_t kind) {
    // The player's state word is not negative all through ordinary play
    // here, so it cannot tell a finished run; the fail kind already set
    // does.
    if (failKind != kFailNone) return false;
    // Set before the state changes: Failed reads it to choose the text and the gunner's fate, and
    // if the player is also down when that state is entered, PlayerDeadOrBusted sees it and turns
    // back.
    failKind = kind;
    SetState(MVK_SCRIPT_FN(turret::cTurretRampage::Failed));
    return true;
}

void cTurretRampage::DidntReturnToVehicle() { Fail(kFailNotBack); }
void cTurretRampage::VehicleResprayed() { Fail(kFailResprayed); }
void cTurretRampage::MissionCancelledByPlayer() { Fail(kFailQuit); }
void cTurretRampage::VehicleSunk() { Fail(kFailSunk); }

void cTurretRampage::VehicleDead() {
    // Losing the vehicle counts as this fail only while the player is outside it. With him still
    // inside, the outcome is left to his own death or arrest.
    if (turretVehicle.IsValid() && Player().GetVehicle().Equals(turretVehicle)) return;
    Fail(kFailDestroyed);
}

void cTurretRampage::PlayerDeadOrBusted() {
    // Death and arrest end the run whatever else was under way, but only
    // once.
    if (failKind != kFailNone) return;
    failKind = kFailDeadOrBusted;
    SetState(MVK_SCRIPT_FN(turret::cTurretRampage::Failed));
}

void cTurretRampage::Failed() {
    manager.StopTargets();
    // The gunner goes down with a sunk vehicle; after any other fail he is set free. This comes
    // before Cleanup, which resets turretVehicle and cleans up the manager.
    DetachBuddy(failKind == kFailSunk);
    Cleanup();
    switch (failKind) {
        case kFailNotBack:
            failText = 1343;
            break;
        case kFailResprayed:
            failText = 1344;
            break;
        case kFailSunk:
            failText = 1345;
            break;
        case kFailDestroyed:
            failText = 1350;
            break;
        case kFailQuit:
            // Quitting keeps progress only if the medal level rose during the run. With level 1 at
            // the start and 2 now, a score above the old best is recorded and a save is requested;
            // with the level still at 1, even a better score is not written here.
            if (manager.medalLevel != medalAtStart) {
                if (manager.score > bestScore) {
                    cProgressRecord::SetTurretRampageResult(static_cast<uint32_t>(rampageNumber),
                                                            static_cast<uint16_t>(manager.score));
                }
                RequestAutosave();
            }
            break;
        default:
            break;
    }
    quitWatcher.Stop();
    if (failKind == kFailQuit) {
        EndMission(false, kKindQuit, 0);
        return;
    }
    if (failText != 0) {
        // The second argument is the reason under the failed message. Death and arrest set no
        // failText, so they show the message without one.
        ShowBigMessage(kFailedMessage, static_cast<uint16_t>(failText), 3, 50, true, true, false);
    } else {
        ShowBigMessage(kFailedMessage, 0, 3, 50, true, true, false);
    }
    EndMission(false, kKindEnded, 0);
}

// ---- the intro ----

cMissionTurretIntro::~cMissionTurretIntro() { delete fade; }

// Locks the player, loads the scene and starts a fade that carries the rest. The fade's first
// callback runs SceneIn_Setup, which fires first; its second runs SceneIn_Finished, which plays
// the scene. The scene's callbacks 0 and 1 show and remove the best score. The rampage number
// indexes the scene names, so it must lie from 0 to 4.
void cMissionTurretIntro::Play(const sCallbackHandle& fadedOut, const sCallbackHandle& done, int32_t rampage,
                               int32_t best) {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    first = fadedOut;
    second = done;
    bestScore = best;
    static constexpr std::array<const char*, kRampageCount> kScenes{
        "CSS_TURRET_0.seq", "CSS_TURRET_1.seq", "CSS_TURRET_2.seq", "CSS_TURRET_3.seq", "CSS_TURRET_4.seq"};
    slot = LoadSequence(kScenes[static_cast<size_t>(rampage)], kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(turret::cMissionTurretIntro::ShowHighScore)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(turret::cMissionTurretIntro::RemoveText)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(turret::cMissionTurretIntro::EndOfCutscene));
    // Both ways a scene can end lead to the same handler, so control returns to the player and the
    // run goes on in either case.
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kOtherEnd, end);
    SetSequenceFlags(slot, false, false);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(turret::cMissionTurretIntro::SceneIn_Setup)),
                          MakeCallback(MVK_SCRIPT_FN(turret::cMissionTurretIntro::SceneIn_Finished)), 0, 1, 15);
}

void cMissionTurretIntro::SceneIn_Setup() {
    TakePlayerControl(1, 0);
    first.Fire();
}

void cMissionTurretIntro::SceneIn_Finished() { PlaySequence(slot, 1328, 7, true, false, true, true); }

void cMissionTurretIntro::ShowHighScore() { PrintFormatted(1330, {bestScore}, 0); }

void cMissionTurretIntro::RemoveText() { ClearObjective(); }

void cMissionTurretIntro::EndOfCutscene() {
    ClearCallbacks();
    // Control is given back before second fires, because that call moves the run on to its next
    // state.
    RestorePlayerControl(0, 0);
    second.Fire();
}

void cMissionTurretIntro::Abandon() {
    // The handles are emptied before the scene is stopped, so an end reported by the stopping
    // scene cannot push the run forward. The fade is an object of its own and needs its callbacks
    // cleared separately; it is null when the intro was never played.
    first = sCallbackHandle{};
    second = sCallbackHandle{};
    if (fade != nullptr) fade->ClearCallbacks();
    ClearCallbacks();
    DropScene(*this, slot);
}

// ---- the outro ----

void cMissionTurretOutro::Play(const sCallbackHandle& detachBuddy, const sCallbackHandle& done, int32_t runScore,
                               const sTurretResult& runResult, int32_t atStart) {
    // Unlike the intro there is no fade: the scene plays as soon as it is loaded. Its callbacks 0
    // to 3 show and remove two texts in turn, the removal of the second also frees the gunner
    // through first, and the end leads to the short wait through second.
    TakePlayerControl(1, 0);
    first = detachBuddy;
    second = done;
    score = runScore;
    result = runResult;
    medalAtStart = atStart;
    slot = LoadSequence("CSS_TURRET_OUTRO.seq", kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(turret::cMissionTurretOutro::ShowText1)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(turret::cMissionTurretOutro::RemoveText1)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(turret::cMissionTurretOutro::ShowText2)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(turret::cMissionTurretOutro::RemoveText2)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(turret::cMissionTurretOutro::EndOfCutscene));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kOtherEnd, end);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, -1, 7, true, false, true, true);
}

void cMissionTurretOutro::ShowText1() {
    PrintCentredText(1329, 0, 210, 1);
    PrintFormatted(result.newRecord ? 1334 : 1333, {result.cash, score}, 0);
}

void cMissionTurretOutro::RemoveText1() { ClearObjective(); }

void cMissionTurretOutro::ShowText2() {
    // The chosen line may or may not carry a number; hasValue decides between the formatted and
    // the plain print.
    const sMedalLine line = OutroMedalLine(result.medalAwarded, result.medalAlreadyHeld, medalAtStart);
    if (line.hasValue) {
        PrintFormatted(static_cast<uint16_t>(line.textId), {line.value}, 0);
    } else {
        PrintObjective(static_cast<uint16_t>(line.textId), 0, true, true);
    }
}

void cMissionTurretOutro::RemoveText2() {
    ClearObjective();
    first.Fire();
}

void cMissionTurretOutro::EndOfCutscene() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    second.Fire();
}

void cMissionTurretOutro::Abandon() {
    first = sCallbackHandle{};
    second = sCallbackHandle{};
    ClearCallbacks();
    DropScene(*this, slot);
}

// ---- the way back to the vehicle ----

void cPlayerOutOfVehicle::RemoveWayBack() {
    // The marker stands for the route as well, since ShowWayBack sets both together. Without a
    // marker the GPS route is left alone.
    if (marker.IsValid()) {
        marker.Clear();
        ClearGpsRoute(true);
    }
}

void cPlayerOutOfVehicle::Stop() {
    ClearCallbacks();
    RemoveWayBack();
}

// Waits for the player to leave. The way back is removed first because this state is also entered
// when he has just returned.
void cPlayerOutOfVehicle::PlayerInVehicle() {
    RemoveWayBack();
    if (IsPlayerUp()) Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(turret::cPlayerOutOfVehicle::PlayerOutOfVehicle)));
}

void cPlayerOutOfVehicle::PlayerOutOfVehicle() {
    // Each exit starts the full ten seconds again; time used up on an earlier exit is not carried
    // over.
    secondsLeft = kSeconds;
    ShowWayBack();
    SetState(MVK_SCRIPT_FN(turret::cPlayerOutOfVehicle::UpdateTimeRemaining));
}

void cPlayerOutOfVehicle::ShowWayBack() {
    if (marker.IsValid() || !IsLive(vehicle)) return;
    marker = CreateMarkerOnEntity(vehicle, 9, 1);
    SetGpsRouteToPoint(vehicle.GetPosition(), false, 1349, 0);
}

// One step of the countdown, repeated every 30 frames. From 10 it prints 10, 9 and so on down to
// 1, and the step that finds 0 fires outOfTime, 300 frames after the player got out.
void cPlayerOutOfVehicle::UpdateTimeRemaining() {
    if (secondsLeft < 1) {
        outOfTime.Fire();
        return;
    }
    // A dead vehicle cannot be returned to, so the countdown ends without firing outOfTime; the
    // run hears of the loss through the vehicle's own death callback.
    if (!IsLive(vehicle) || !vehicle.IsDrivable()) {
        RemoveWayBack();
        return;
    }
    PrintFormatted(secondsLeft == 1 ? 1348 : 1347, {secondsLeft}, 0);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(turret::cPlayerOutOfVehicle::PlayerEnteredCar)));
    --secondsLeft;
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(turret::cPlayerOutOfVehicle::UpdateTimeRemaining)));
}

void cPlayerOutOfVehicle::PlayerEnteredCar() {
    // Getting into some other vehicle does not count, and the countdown carries on.
    if (!Player().GetVehicle().Equals(vehicle)) return;
    ClearAllObjectives();
    SetState(MVK_SCRIPT_FN(turret::cPlayerOutOfVehicle::PlayerInVehicle));
}

namespace {

// Ties the process class to Begin as its entry point. TurretRampageModule hands out this single
// instance, and RegisterTurretRampageModule enters it under kDescriptor.
cScriptModule<cTurretRampage, &cTurretRampage::Begin> gModule("CTurretRampage");

}  // namespace

Script& TurretRampageModule() { return gModule; }

}  // namespace turret

void RegisterTurretRampageModule() { RegisterOverlayModule(turret::kDescriptor, turret::TurretRampageModule()); }
