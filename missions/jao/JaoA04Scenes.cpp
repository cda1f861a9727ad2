/*
 * Plays the intro, in which a sequence's cues move Bao, the player and three cars. Play creates
 * the actors and waits for the bookend, which calls CarryOnIntro to bind the cues and start
 * playback. Each cue handler only switches the process to a matching state, and the state gives
 * the orders. The played and the skipped end share one path: fade out, then FadeOut_EndCutscene
 * moves the player on, deletes the actors and reports. Abandon deletes the actors without a
 * report.
 */
#include "missions/jao/JaoA04Scenes.h"

#include <cmath>

#include "engine/foundation/FixedMath.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoa04 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kSceneMode = 70;
constexpr int32_t kSceneAudio = 26;
constexpr uint16_t kIntroHeading = 1327;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kFadeInFrames = 30;
constexpr int32_t kFadeOutFrames = 15;

constexpr int32_t kBaoPed = 6;
constexpr int32_t kDriverPed = 19;
constexpr sFixedVector kBaoStart{-6021120, 4188160, 0};
constexpr int32_t kBaoStartHeading = 180;
constexpr int32_t kCarHeading = 270;
constexpr std::array<sFixedVector, 3> kCarStarts{{
    {-5812224, 4061265, 0},
    {-5783961, 4066672, 0},
    {-5745704, 4062044, 0},
}};
// Indexed like the starts, with car 0 in front in both rows, as the cars drive towards lower x.
// The stops lie 31089 and 29164 apart in x, which forms the row.
constexpr std::array<sFixedVector, 3> kCarStops{{
    {-6061056, 4069376, 0},
    {-6029967, 4069580, 0},
    {-6000803, 4069785, 0},
}};
// The front car is the fastest and the last the slowest, so the cars behind do not close up on the
// way in.
constexpr std::array<int32_t, 3> kCruiseMph{17, 15, 14};
constexpr int32_t kStopReach = 8192;
constexpr sFixedVector kDriveAway{-6254346, 4058316, 0};
constexpr int32_t kDriveAwayMph = 30;
constexpr int32_t kDriveArrival = 163840;
constexpr int32_t kDriveSecond = 4096;

constexpr sFixedVector kBookendCarSpot{-5988925, 4090511, 0};
constexpr int32_t kBookendCarHeading = 290;
constexpr sFixedVector kClearCentre{-5979136, 4064256, 0};
constexpr sFixedVector kClearHalf{132096, 19456, 0};
constexpr sFixedVector kPlayerMark{-6006988, 4084121, 0};
constexpr int32_t kPlayerMarkHeading = 305;
constexpr sFixedVector kBaoMark{-6019235, 4091985, 0};
constexpr int32_t kBaoMarkHeading = 130;
constexpr int32_t kMarkDriveSpeed = 30;

constexpr sFixedVector kPlayerAfter{-6752542, 4248453, 0};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Doubles are needed because the squares outgrow an int32_t: car 0 has 248832 to go in x, and its
// square is about 61.9 billion. The cast cuts off the fraction, which does not change a "less
// than" test against a whole number.
int32_t Distance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

}  // namespace

// --- the intro -------------------------------------------------------------------

void cCutscene_Intro::Play(const sCallbackHandle& done) {
    TakePlayerControl(1, 0);
    endReport = done;
    // The actors must exist before the bookend is set up, since Bao is only recorded if his handle
    // is valid.
    CreateActors();
    slot = LoadSequence(kIntroScene, kSceneMode);
    SetSequenceAudio(slot, kSceneAudio);
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, slot);
    bookend.SetCarPoint(kBookendCarSpot, kBookendCarHeading);
    bookend.AddBoxArea(kClearCentre, kClearHalf);
    if (Player().IsValid()) bookend.AddRecord(Player(), kPlayerMark, kPlayerMarkHeading, false, kMarkDriveSpeed);
    if (bao.IsValid()) bookend.AddRecord(bao, kBaoMark, kBaoMarkHeading, false, kMarkDriveSpeed);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::CarryOnIntro)), kBookendLimit, true, -1, false, false,
                  true);
}

void cCutscene_Intro::CreateActors() {
    GetScriptPlayer(0).SetControlLock(0, 1);
    bao.Assign(creation::CreatePed(kBaoPed, 1, 0));
    if (bao.IsValid()) {
        bao.SetPosition(kBaoStart, 1);
        bao.SetHeading(kBaoStartHeading);
    }
    // CheckCars uses this as the index of the next car to stop, so each run has to begin at 0.
    stoppedCars = 0;
    for (size_t i = 0; i < cars.size(); ++i) {
        // The first and third car are of the second request's model.
        const ModelRequest& model = i == 1 ? models[0] : models[1];
        cars[i].Assign(creation::CreateVehicle(model, 0, 1, 0));
        // Without a car its driver is not created either, so a valid driver implies that his car
        // was made.
        if (!cars[i].IsValid()) continue;
        cars[i].SetPosition(kCarStarts[i], 1, 0);
        cars[i].SetHeading(kCarHeading);
        drivers[i].Assign(creation::CreatePedInVehicle(kDriverPed, cars[i], 0, 0, 0));
    }
}

// Called by the bookend when the street is ready. All cues are bound before PlaySequence, so that
// the drive in at cue 0 is not missed.
void cCutscene_Intro::CarryOnIntro() {
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::Callback_DriveIn)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::Callback_MoveBao)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::Callback_MoveVivir)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::Callback_MoveCar1)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::Callback_MoveCar2)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::Callback_MoveCar3)));
    // A skip takes the same way out as a full run, so FadeOut_EndCutscene has to cope with a scene
    // broken off at any cue.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::Callback_EndCutscene));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kIntroHeading, kSceneStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(0), kFadeInFrames, false, true);
}

// The seven handlers hold no logic of their own; change what a cue does in the state it names.
void cCutscene_Intro::Callback_DriveIn() { SetState(MVK_SCRIPT_FN(cCutscene_Intro::State_DriveIn)); }
void cCutscene_Intro::Callback_MoveBao() { SetState(MVK_SCRIPT_FN(cCutscene_Intro::State_MoveBao)); }
void cCutscene_Intro::Callback_MoveVivir() { SetState(MVK_SCRIPT_FN(cCutscene_Intro::State_MoveVivir)); }
void cCutscene_Intro::Callback_MoveCar1() { SetState(MVK_SCRIPT_FN(cCutscene_Intro::State_MoveCar1)); }
void cCutscene_Intro::Callback_MoveCar2() { SetState(MVK_SCRIPT_FN(cCutscene_Intro::State_MoveCar2)); }
void cCutscene_Intro::Callback_MoveCar3() { SetState(MVK_SCRIPT_FN(cCutscene_Intro::State_MoveCar3)); }
void cCutscene_Intro::Callback_EndCutscene() { SetState(MVK_SCRIPT_FN(cCutscene_Intro::State_EndCutscene)); }

void cCutscene_Intro::State_DriveIn() {
    for (size_t i = 0; i < cars.size(); ++i) {
        if (!Up(cars[i])) continue;
        // The order comes first and the speed after it, as in DriveOff.
        cars[i].DriveToPosition(kCarStops[i], false, false, 0, kDriveArrival, kDriveSecond);
        cars[i].SetLightPart(false);
        cars[i].SetDriveSpeed(MphToSpeed(kCruiseMph[i]));
    }
    // From the next frame on CheckCars watches the cars and keeps itself going until the third has
    // stopped.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::CheckCars)));
}

// Only the car whose turn it is is looked at: the cars stop in their order.
void cCutscene_Intro::CheckCars() {
    // stoppedCars is both the count and the index of the car being watched. With 0 stopped, car 0
    // is measured against its stop: 7056 away is under 8192, so it is halted and car 1 is next. At
    // most one car is stopped in a frame.
    const size_t next = static_cast<size_t>(stoppedCars);
    if (next < cars.size() && cars[next].IsValid() &&
        Distance(cars[next].GetPosition(), kCarStops[next]) < kStopReach) {
        cars[next].BringToStop(false);
        ++stoppedCars;
    }
    // Re-arms at 0, 1 and 2. The third stop makes it 3, which ends the polling.
    if (stoppedCars <= 2) WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::CheckCars)));
}

// Bao walks to the second car. If it is missing he stays where he is, and the scene goes on
// without him.
void cCutscene_Intro::State_MoveBao() {
    if (!Up(bao)) return;
    bao.SetForceRun(false);
    bao.SetForceWalk(true);
    if (cars[1].IsValid()) bao.EnterVehicle(cars[1], 1, false, false, 1, 1);
}

// The player boards the third car in the same way; FadeOut_EndCutscene checks later whether he is
// in a vehicle.
void cCutscene_Intro::State_MoveVivir() {
    const ScriptPlayer& player = Player();
    if (!Up(player)) return;
    player.SetForceRun(false);
    player.SetForceWalk(true);
    if (cars[2].IsValid()) player.EnterVehicle(cars[2], 1, false, false, 1, 1);
}

// All three cars get the same target and keep apart only because each leaves at its own cue.
// Nothing here waits for a passenger, so the timing of the boarding and driving cues has to leave
// room for it.
void cCutscene_Intro::DriveOff(int32_t car) {
    Vehicle& vehicle = cars[static_cast<size_t>(car)];
    if (!Up(vehicle)) return;
    vehicle.DriveToPosition(kDriveAway, false, false, 0, kDriveArrival, kDriveSecond);
    vehicle.SetDriveSpeed(MphToSpeed(kDriveAwayMph));
}

void cCutscene_Intro::State_MoveCar1() { DriveOff(0); }
void cCutscene_Intro::State_MoveCar2() { DriveOff(1); }
void cCutscene_Intro::State_MoveCar3() { DriveOff(2); }

// The teardown should happen behind a dark screen, as the actors vanish and the player jumps
// across the map. If the screen is already dark it goes ahead at once, otherwise the fade calls it
// when done.
void cCutscene_Intro::State_EndCutscene() {
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::FadeOut_EndCutscene));
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeOut_EndCutscene();
        return;
    }
    FadeOut(GetPlayer(0), kFadeOutFrames, next, true, true);
}

void cCutscene_Intro::FadeOut_EndCutscene() {
    ClearCallbacks();
    bookendHold.Give();
    const ScriptPlayer& player = Player();
    if (player.IsValid()) {
        // He may be sitting in the third car, or still be on foot if the scene was skipped before
        // he boarded. Either way he has to be out before the cars are deleted below.
        if (player.GetVehicle().IsValid()) {
            player.WarpOutOfVehicleTo(kPlayerAfter, 1, 1);
        } else {
            player.SetPosition(kPlayerAfter, 1);
        }
        player.SetHeading(0);
    }
    bao.Delete(0);
    for (Vehicle& car : cars) car.Delete(0);
    for (Ped& driver : drivers) driver.Delete(0);
    // Fired last, so that whoever gets the report finds the bookend given back and the actors
    // gone.
    endReport.Fire();
}

void cCutscene_Intro::Abandon() {
    // There is no started flag; the actors themselves tell whether the scene is under way. The
    // drivers need no test, since they are created only in a valid car. The player is not moved
    // and endReport is not fired.
    if (!bao.IsValid() && !cars[0].IsValid() && !cars[1].IsValid() && !cars[2].IsValid()) return;
    ClearCallbacks();
    bookendHold.Give();
    bao.Delete(0);
    for (Vehicle& car : cars) car.Delete(0);
    for (Ped& driver : drivers) driver.Delete(0);
}

}  // namespace jaoa04
