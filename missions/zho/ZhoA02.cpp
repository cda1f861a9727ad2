/*
 * Runs the mission as a chain of states, each reached by a callback or a frame wait from the one
 * before: intro, model loading, setup, the drive, the bomb stages, the outro and the pass. The two
 * play phases poll by waiting one frame and calling the same function again. Stash cars and trucks
 * belong to the handler, whose counts decide between failure and the outro. Death, arrest and a
 * lost car all lead to MissionFailed. Both endings ask the mission frame whether a result was
 * already reported, so a second ending does nothing.
 */
#include "missions/zho/ZhoA02.h"

#include <utility>

#include "engine/core/FrameCounters.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldStateCommands.h"
#include "script/runtime/EntityCreation.h"

namespace zhoa02 {

namespace {

constexpr const char* kTextTable = "ZHO_A02";
constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kStartFrames = 10;
constexpr int32_t kFailFrames = 30;
constexpr int32_t kOutroWaitFrames = 150;
constexpr int32_t kFadeCheckFrames = 10;
constexpr int32_t kPassFrames = 60;
constexpr int32_t kTextFrames = 210;

constexpr int32_t kOutroTowedCarModel = 10;
constexpr int32_t kOutroTowTruckModel = 14;

constexpr int32_t kPickupAType = 23;
constexpr int32_t kPickupAAmount = 3;
constexpr int32_t kPickupBType = 2;
constexpr int32_t kPickupBAmount = 100;
constexpr int32_t kDeadBodyHeading = 80;
constexpr int32_t kDeadBodyAmount = 300;
// Two units along the body's own x axis, at 4096 to the unit.
constexpr sFixedVector kDropOffset{8192, 0, 0};

constexpr uint16_t kTextDriveToCars = 1332;
constexpr uint32_t kTextCarsLost = 1346;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

void RemoveIfValid(Pickup& pickup) {
    if (pickup.IsValid()) pickup.Remove();
}

}  // namespace

// --- the dead man -----------------------------------------------------------------

cDeadRasta::~cDeadRasta() = default;

// The drop point is measured from the body, so position and heading must be set before it is read.
// With no body there is nothing to measure from, and no pickup is made either.
void cDeadRasta::Setup(const sFixedVector& position, int32_t heading, int32_t amount) {
    body.Assign(creation::CreatePedDefault(kBodyType, kFirstPlayer));
    if (!body.IsValid()) return;
    body.SetPosition(position, 1);
    body.SetIdle(0, false);
    body.SetHeading(heading);
    const sFixedVector drop = body.GetOffsetPosition(kDropOffset);
    body.SetHealth(0);
    pickup = creation::CreatePickup(kPickupType, drop, amount, -1, 0);
    if (pickup.IsValid()) pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(cDeadRasta::Event_Collected)));
}

// The pickup's collection is told from inside its own event, which must
// not remove the pickup under it: the clean-up follows a frame later.
void cDeadRasta::Event_Collected() {
    ClearCallbacks();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDeadRasta::Cleanup)));
}

// Reached a frame after collection, or directly from the mission's cleanup. Clearing the callbacks
// first drops a one-frame wait that may still be pending, so the clean-up does not run again after
// it.
void cDeadRasta::Cleanup() {
    ClearCallbacks();
    if (body.IsValid()) body.Reset();
    RemoveIfValid(pickup);
}

// --- the main process -------------------------------------------------------------

cZHO_A02::~cZHO_A02() = default;

// The index is not checked, so callers must pass one that exists in stashCars.
const Vehicle& cZHO_A02::StashCarVehicle(int32_t car) const {
    return handler.stashCars[static_cast<size_t>(car)].vehicle;
}

void cZHO_A02::Init() {
    failText = 0;
    // The bomb trucks reach the mission through this host, so it is set before any stage can
    // start.
    handler.SetHost(*this);
    NameEndPaths(MVK_SCRIPT_FN(cZHO_A02::MissionFailed), MVK_SCRIPT_FN(cZHO_A02::MissionFailed),
                 MVK_SCRIPT_FN(cZHO_A02::MissionPassed));
    WaitFrames(kStartFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A02::SetStartIntro)));
}

// ClearCallbacks takes these two handlers away with the rest, so they are set again on entering a
// state. PlayOutroDone calls this by hand for the same reason.
void cZHO_A02::OnEnterState() {
    if (!cMissionFrame::IsPlayerInPlay()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cZHO_A02::Event_PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cZHO_A02::Event_PlayerBusted)));
}

void cZHO_A02::SetStartIntro() { SetState(MVK_SCRIPT_FN(cZHO_A02::PlayIntro)); }

void cZHO_A02::PlayIntro() { intro.Play(MakeCallback(MVK_SCRIPT_FN(cZHO_A02::CallLoadResources))); }

void cZHO_A02::CallLoadResources() { SetState(MVK_SCRIPT_FN(cZHO_A02::LoadResources)); }

// One callback waits for all four models. The first two belong to the handler; the outro's pair
// stays with the mission until PlayOutro hands it over.
void cZHO_A02::LoadResources() {
    handler.truckModel.Request(cStuffHandler::kTruckModel);
    handler.carModel.Request(cStuffHandler::kCarModel);
    outroModels[cOutro::kTowedCarSlot].Request(kOutroTowedCarModel);
    outroModels[cOutro::kTowTruckSlot].Request(kOutroTowTruckModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cZHO_A02::DoneLoadResources)));
}

void cZHO_A02::DoneLoadResources() {
    ClearCallbacks();
    LoadMissionText(kTextTable);
    failText = 0;
    SetState(MVK_SCRIPT_FN(cZHO_A02::State_Setup));
}

void cZHO_A02::State_Setup() {
    SetPlayerPercentPair(15, 25, 25, kFirstPlayer);
    SetPlayerLastPairFirstPercent(100, kFirstPlayer);
    SetPlayerByteE(kFirstPlayer, 50);
    SetPlayerLastPairPercent(50, kFirstPlayer);
    Player().SetVisible(true);
    Player().SetPercentParam(30);
    SuspendSafehouses(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(true);
    SetAmbientTaxisEnabled(true, false, true, true);
    pickupA = creation::CreatePickup(kPickupAType, kPickupAPoint, kPickupAAmount, -1, 0);
    if (pickupA.IsValid()) pickupA.CreateContainer(0);
    pickupB = creation::CreatePickup(kPickupBType, kPickupBPoint, kPickupBAmount, -1, 0);
    // The drive is limited by time as well as place: started at frame 1000, it is over from frame
    // 4601 even if the player never went south.
    startDeadline = Now() + kFirstPhaseFrames;
    handler.Setup();
    handler.Update();
    SetState(MVK_SCRIPT_FN(cZHO_A02::State_GetCloseToCars));
}

void cZHO_A02::State_GetCloseToCars() {
    PrintCentredText(kTextDriveToCars, 0, kTextFrames, 0);
    handler.SetObjective(0, {});
    // Called directly instead of after a wait, so a player already far enough south moves on
    // without another frame passing.
    UpdateState_GetCloseToCars();
}

// Only the y coordinate counts, at any x: 45136 is about 11 units. The first pickup is there for
// the drive alone and goes when the phase ends.
void cZHO_A02::UpdateState_GetCloseToCars() {
    if (Player().GetPosition().y <= kFirstPhaseY || Now() > startDeadline) {
        RemoveIfValid(pickupA);
        SetState(MVK_SCRIPT_FN(cZHO_A02::State_1stBombDisposal));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cZHO_A02::UpdateState_GetCloseToCars)));
}

void cZHO_A02::State_1stBombDisposal() {
    deadBody.Setup(kDeadBodyPoint, kDeadBodyHeading, kDeadBodyAmount);
    handler.SetObjective(1, {});
    handler.SetState(MVK_SCRIPT_FN(cStuffHandler::State_Stage1));
    UpdateState_1stBombDisposal();
}

// The loss is tested before the win. With three stash cars, one lost leaves carsAlive at 2 and
// fails the mission, even on the frame where stage 4 has run out of active trucks.
void cZHO_A02::UpdateState_1stBombDisposal() {
    if (handler.carsAlive <= 2) {
        SetState(MVK_SCRIPT_FN(cZHO_A02::State_ItemsDead));
        return;
    }
    if (handler.stage == 4 && handler.activeTrucks == 0) {
        SetState(MVK_SCRIPT_FN(cZHO_A02::State_WaitForOutro));
        return;
    }
    handler.UpdateStashHealthBar();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cZHO_A02::UpdateState_1stBombDisposal)));
}

void cZHO_A02::State_ItemsDead() {
    // Set before the wait, because MissionFailed reads it to choose the text. A player who dies
    // during these 30 frames still gets the message about the cars.
    failText = 1;
    ClearAllObjectives();
    ClearObjective();
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A02::MissionFailed)));
}

void cZHO_A02::State_WaitForOutro() {
    ClearAllObjectives();
    ClearObjective();
    // The handler is a process of its own, so its pending callbacks are cleared separately from
    // the mission's.
    handler.ClearCallbacks();
    WaitFrames(kOutroWaitFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A02::PlayOutro)));
}

void cZHO_A02::PlayOutro() {
    ClearCallbacks();
    // Ownership of the two models moves to the outro, which creates its vehicles from them;
    // outroModels must not be used for that afterwards.
    outro.models[cOutro::kTowedCarSlot] = std::move(outroModels[cOutro::kTowedCarSlot]);
    outro.models[cOutro::kTowTruckSlot] = std::move(outroModels[cOutro::kTowTruckSlot]);
    outro.Play(MakeCallback(MVK_SCRIPT_FN(cZHO_A02::MissionCleanup)),
               MakeCallback(MVK_SCRIPT_FN(cZHO_A02::PlayOutroDone)));
}

// Calls itself every 10 frames while the screen is still fading, then waits 60 more before the
// pass. Each round clears the callbacks, so the death and arrest handlers have to be put back each
// time.
void cZHO_A02::PlayOutroDone() {
    ClearCallbacks();
    OnEnterState();
    if (IsFading(GetPlayer(0), true, false)) {
        WaitFrames(kFadeCheckFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A02::PlayOutroDone)));
        return;
    }
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cZHO_A02::MissionPassed)));
}

// No clean-up is needed here: the outro has already fired MissionCleanup from its own setup.
void cZHO_A02::MissionPassed() {
    ClearCallbacks();
    if (MissionFrame().HasReported()) return;
    EndMission(true, 0, 0);
}

void cZHO_A02::Event_PlayerDead() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cZHO_A02::MissionFailed));
}

void cZHO_A02::Event_PlayerBusted() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cZHO_A02::MissionFailed));
}

void cZHO_A02::MissionFailed() {
    ClearCallbacks();
    if (MissionFrame().HasReported()) return;
    // A bomb-disposal game may be open when the player dies or a car is lost. It is closed before
    // the clean-up takes the handler's things away.
    if (miniGameRunning != 0) {
        EndPdaMiniGame();
        miniGameRunning = 0;
        handler.ShowStashHealthBar(true);
        ClearAllHelp();
    }
    MissionCleanup();
    if (failText == 1) {
        ClearObjective();
        EndMission(false, 3, kTextCarsLost);
    } else {
        EndMission(false, 0, 0);
    }
}

// Can be called at any point of the mission, even before State_Setup has made the pickups, because
// each handle is tested before it is removed.
void cZHO_A02::MissionCleanup() {
    deadBody.Cleanup();
    RemoveIfValid(pickupA);
    RemoveIfValid(pickupB);
    handler.Cleanup();
}

// --- the module -------------------------------------------------------------------

namespace {

cScriptModule<cZHO_A02, &cZHO_A02::Init> gModule("CZHO_A02");

}  // namespace

// Ties the descriptor to the module object, whose start function is Init.
void RegisterZhoA02Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace zhoa02
