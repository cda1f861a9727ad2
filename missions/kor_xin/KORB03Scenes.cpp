// KOR_B03's two scenes, the intro in the street and the boat pulling away
// from the dock, and the water guard that keeps a swimmer from going round
// the dock fight.

#include "missions/kor_xin/KORB03.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace korb03 {

namespace {

constexpr uint16_t kIntroHeading = 1327;
constexpr uint16_t kMidtroHeading = 1328;
constexpr int32_t kSceneStyle = 7;
constexpr uint8_t kIntroLoadMode = 70;
constexpr uint8_t kMidtroLoadMode = 0;
constexpr int32_t kIntroEnd = 26;
constexpr int32_t kMidtroPlayedEnd = 27;
constexpr int32_t kMidtroOtherEnd = 28;
constexpr int32_t kIntroAudio = 28;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kFadeFrames = 30;
constexpr int32_t kCarColour = 3;
constexpr int32_t kDriverModel = 1;
constexpr int32_t kPlayerMarkHeading = 90;
constexpr int32_t kCarInHeading = 180;
constexpr int32_t kCarOutHeading = 0;
constexpr int32_t kBoatSceneMph = 40;
constexpr uint32_t kBoatSceneDriveWord = 33;

constexpr int32_t kGuardWeapon = 15;
constexpr int32_t kGuardAccuracy = 100;
constexpr int32_t kGuardSpread = 182;
constexpr int32_t kGuardHeading = 270;
constexpr uint32_t kGuardKillWord = 0x10000000;
constexpr int32_t kAreaTolerance = kFixedOne;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// A copy of another request: the model is requested again, the old one
// let go when it differs.
void CopyRequest(ModelRequest& copy, const ModelRequest& source) {
    if (copy.GetIndex() == source.GetIndex()) return;
    copy.Release();
    copy.Request(source.GetIndex());
}

void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

}  // namespace

// --- the intro ------------------------------------------------------------------------------

cIntroCutscene::~cIntroCutscene() { mBookend.Give(); }

void cIntroCutscene::Start(const ModelRequest& model, const sCallbackHandle& doneHandle) {
    TakePlayerControl(1, 0);
    ClearObjective();
    mPlaying = 1;
    done = doneHandle;
    CopyRequest(carModel, model);
    slot = LoadSequence(kIntroScene, kIntroLoadMode);
    SetSequenceCallback(slot, kIntroEnd, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::CutsceneEnd)));
    SetSequenceFlags(slot, false, false);
    car = creation::CreateVehicle(carModel, 0, 1, 0);
    if (car.IsValid()) {
        car.SetColour(kCarColour);
        car.SetPosition(kIntroCarStart, 0, 0);
        car.TurnToFacePoint(kIntroCarFacing);
        driver = creation::CreatePedInVehicle(kDriverModel, car, creation::kFirstFreeSeat, 0, 0);
    }
    SetSequenceAudio(slot, kIntroAudio);
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroCarSpot, kIntroCarSpotHeading);
    bookend.AddRecord(Player(), kIntroPlayerMark, kPlayerMarkHeading, true);
    if (car.IsValid()) bookend.AddRecord(car, kIntroCarMarkIn, kCarInHeading, true);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::SceneIn_Finished)), kBookendLimit, true, -1, false, false,
                  true);
}

void cIntroCutscene::SceneIn_Finished() {
    PlaySequence(slot, kIntroHeading, kSceneStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
}

void cIntroCutscene::ReleaseStaging() { CutsceneBookend().Reset(); }

void cIntroCutscene::CutsceneEnd() {
    ClearCallbacks();
    ReleaseStaging();
    cCutsceneBookend& bookend = CutsceneBookend();
    if (car.IsValid()) bookend.AddRecord(car, kIntroCarMarkOut, kCarOutHeading, true);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::SceneOut_OkToFinished)), kBookendLimit, false, -1, false,
                  false, true);
}

void cIntroCutscene::SceneOut_OkToFinished() {
    ReleaseStaging();
    mBookend.Give();
    DeleteIfValid(driver);
    DeleteIfValid(car);
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cIntroCutscene::SceneOut_Finished));
}

void cIntroCutscene::SceneOut_Finished() {
    mPlaying = 0;
    done.Fire();
}

void cIntroCutscene::Abandon() {
    if (mPlaying == 0) return;
    mPlaying = 0;
    ClearCallbacks();
    done.Clear();
    StopSequence(slot);
    mBookend.Give();
    DeleteIfValid(driver);
    DeleteIfValid(car);
}

// --- the boat pulling away ------------------------------------------------------------------

void cMidtroCutscene::Start(const Vehicle& enemyBoat, const sCallbackHandle& doneHandle) {
    TakePlayerControl(1, 0);
    ClearObjective();
    mPlaying = 1;
    boat = enemyBoat;
    done = doneHandle;
    slot = LoadSequence(kMidtroScene, kMidtroLoadMode);
    const sCallbackHandle over = SeqMakeCallback(MVK_SCRIPT_FN(cMidtroCutscene::CutsceneOver));
    SetSequenceCallback(slot, kMidtroPlayedEnd, over);
    SetSequenceCallback(slot, kMidtroOtherEnd, over);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtroHeading, kSceneStyle, true, false, true, true);
    if (!Up(boat)) return;
    boat.SetDriveSpeed(MphToSpeed(kBoatSceneMph));
    boat.DriveToPosition(kMidtroBoatDestination, false, false, kBoatSceneDriveWord, Units(40.0), kFixedOne);
}

// A boat wrecked before the scene still stands where the chase begins.
void cMidtroCutscene::CutsceneOver() {
    ClearCallbacks();
    if (boat.IsValid()) {
        boat.BringToStop(true);
        boat.SetDriverIdle();
        boat.SetPosition(kMidtroBoatDestination, 0, 0);
        boat.TurnToFacePoint(kMidtroBoatFacing);
        boat.Reset();
    }
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cMidtroCutscene::BackToGame));
}

void cMidtroCutscene::BackToGame() {
    mPlaying = 0;
    done.Fire();
}

void cMidtroCutscene::Abandon() {
    if (mPlaying == 0) return;
    mPlaying = 0;
    ClearCallbacks();
    done.Clear();
    StopSequence(slot);
    if (boat.IsValid()) boat.Reset();
}

// --- the water guard ------------------------------------------------------------------------

void cCheatingPlayer::SetBox() {
    if (!waterBox.IsValid()) waterBox.SetCentreSize(kWaterBoxCentre, kWaterBoxHalf);
}

void cCheatingPlayer::Start() {
    SetBox();
    for (size_t i = 0; i < kWaterGunmen.size(); ++i) {
        Ped& gunman = i == 0 ? firstGunman : secondGunman;
        gunman = creation::CreatePedDefault(kGunmanModel, 0);
        if (!gunman.IsValid()) continue;
        gunman.SetPosition(kWaterGunmen[i], 1);
        gunman.SetHeading(kGuardHeading);
        gunman.GiveWeapon(kGuardWeapon, -1, false);
        gunman.SetAccuracy(kGuardAccuracy);
        gunman.SetWeaponSkill(kGuardSpread);
        gunman.SetDropsWeapon(false);
    }
    if (waterBox.ContainsEntity(Player().GetEntity(), kAreaTolerance)) {
        SetState(MVK_SCRIPT_FN(cCheatingPlayer::PlayerInWater));
    } else {
        SetState(MVK_SCRIPT_FN(cCheatingPlayer::PlayerOutOfWater));
    }
}

void cCheatingPlayer::Stop() {
    ClearCallbacks();
    waterBox.Clear();
    for (Ped* gunman : {&firstGunman, &secondGunman}) {
        if (!gunman->IsValid()) continue;
        if (gunman->IsOnScreen()) {
            gunman->Reset();
        } else {
            gunman->Delete(0);
        }
    }
}

void cCheatingPlayer::Set_PlayerInWater() { SetState(MVK_SCRIPT_FN(cCheatingPlayer::PlayerInWater)); }

void cCheatingPlayer::PlayerInWater() {
    SetBox();
    Player().OnLeaveArea(waterBox, MakeCallback(MVK_SCRIPT_FN(cCheatingPlayer::Set_PlayerOutOfWater)));
    for (const Ped* gunman : {&firstGunman, &secondGunman}) {
        if (Up(*gunman)) gunman->KillTarget(Player(), kGuardKillWord);
    }
}

void cCheatingPlayer::Set_PlayerOutOfWater() { SetState(MVK_SCRIPT_FN(cCheatingPlayer::PlayerOutOfWater)); }

void cCheatingPlayer::PlayerOutOfWater() {
    SetBox();
    Player().OnEnterArea(waterBox, MakeCallback(MVK_SCRIPT_FN(cCheatingPlayer::Set_PlayerInWater)));
    for (const Ped* gunman : {&firstGunman, &secondGunman}) {
        if (Up(*gunman)) gunman->SetIdle(0, false);
    }
}

}  // namespace korb03
