/*
 * Runs one fire service scene from the drive there to its clean-up, with a director that reads a
 * scene table and fills one of three events: burning cars, a burning building or a protest. Each
 * event goes through the same steps: Reset, adding its objects, a start that shows the route, and
 * a blip state entered on arrival. The objects report back through callbacks that lower a count,
 * and the last one out fires the completed handle to the director, which passes the result to the
 * job. ClearCallbacks on an event is followed by making its objects' handles again wherever the
 * scene goes on, so new states must keep that pairing.
 */
#include "missions/odd_jobs/FireFighterEvents.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace firefigher {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kMarkerAtPoint = 1;
constexpr int32_t kFlashing = 1;
constexpr int32_t kRouteStyle = 7;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kCleanupFrames = 30;
// A car of the table with no fire count burns with two or three.
constexpr int32_t kFewestCarFires = 2;
// Exclusive upper bound for RandomInt: a draw from 2 up to 4 gives two or three fires.
constexpr int32_t kMostCarFiresTop = 4;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

}  // namespace

// --- the drive to a scene ---

void sSceneApproach::Reset(int32_t text, const sFixedVector& at) {
    // The old scene's marker and route go first, while sceneMarker still tells whether this
    // approach had shown one.
    DropRoute();
    sceneText = text;
    scenePosition = at;
    finished = 0;
    onScene = 0;
}

void sSceneApproach::ShowRoute(uint16_t routeText) {
    // ShowRoute also runs again when a hidden event comes back, so a marker left over is cleared
    // before the handle is overwritten.
    sceneMarker.Clear();
    sceneMarker = CreateMarkerAtPosition(scenePosition, kMarkerAtPoint, kFlashing);
    SetGpsRouteToLocation(scenePosition, false, routeText, kRouteStyle, sceneMarker);
    PrintObjective(static_cast<uint16_t>(sceneText), kSceneTextFrames, true, true);
    // The area is set here and nowhere else in the approach, so each event calls ShowRoute before
    // it waits on arrivalArea with OnEnterArea.
    arrivalArea.SetCentreRadius(scenePosition, kArrivalRadius);
}

void sSceneApproach::DropRoute() {
    // Only a route this scene showed goes: on scene, or before the first,
    // no route of another's is cleared.
    if (!sceneMarker.IsValid()) return;
    ClearGpsRoute(true);
    sceneMarker.Clear();
}

// --- burning cars ---

void cBurningCarEvent::Reset(const sCallbackHandle& completed, bool multi, int32_t text, const sFixedVector& at) {
    // Waits from an earlier scene are dropped before the counts go back to zero, so that they
    // can't act on the new one. The car slots themselves are not touched here; a slot is filled
    // again by SetUp as cars are added.
    ClearCallbacks();
    help.Stop();
    completedHandle = completed;
    loopIndex = 0;
    carsAdded = 0;
    tankersAdded = 0;
    carsLeft = 0;
    tankersLeft = 0;
    multiVehicle = multi ? 1 : 0;
    approach.Reset(text, at);
}

void cBurningCarEvent::AddBurningCar(const sSceneCar& car) {
    // A car beyond the array's size is ignored and neither count moves, so carsLeft matches the
    // cars that were really set up and can still reach zero.
    if (carsAdded >= kEventCars) return;
    // Zero in the table means a drawn number: a car with fires 0 gets two or three, one with fires
    // 5 gets exactly five.
    const int32_t count = car.fires == 0 ? RandomInt(kFewestCarFires, kMostCarFiresTop) : car.fires;
    cars[static_cast<size_t>(carsAdded)].SetUp(car.at, car.heading,
                                               MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningCarEvent::OneCarOut)),
                                               count);
    ++carsAdded;
    ++carsLeft;
}

void cBurningCarEvent::AddBurningTankerToCars(const sSceneTanker& tanker, const ModelRequest& model) {
    if (tankersAdded >= kEventTankers) return;
    tankers[static_cast<size_t>(tankersAdded)].SetUp(
        tanker.at, tanker.heading, MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningCarEvent::OneTankerOut)), model,
        tanker.variant);
    ++tankersAdded;
    ++tankersLeft;
}

// Blips are not shown yet: the player is first led to the area, and BlipCars takes over on
// entering it. The cars already hold their handles from being added, so a fire put out before
// arrival is still counted.
void cBurningCarEvent::StartCarEvent() {
    approach.ShowRoute(multiVehicle != 0 ? kTextRouteVehicles : kTextRouteCars);
    Player().OnEnterArea(approach.arrivalArea, MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningCarEvent::BlipCars)));
}

// Gives each added object a new handle to this event. It is needed after each ClearCallbacks in a
// scene that goes on; without it a car put out later might not be counted and the scene could not
// complete. It leaves the counts alone, so calling it repeatedly does no harm to progress.
void cBurningCarEvent::ArmCarEvent() {
    for (loopIndex = 0; loopIndex < carsAdded; ++loopIndex) {
        cars[static_cast<size_t>(loopIndex)].doneHandle =
            MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningCarEvent::OneCarOut));
    }
    for (loopIndex = 0; loopIndex < tankersAdded; ++loopIndex) {
        tankers[static_cast<size_t>(loopIndex)].doneHandle =
            MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningCarEvent::OneTankerOut));
    }
}

// Only slots below the added counts are visited, since the rest were not set up for this scene. A
// car's blips sit on its individual fires, while a tanker handles its own.
void cBurningCarEvent::ShowBlips(bool show) {
    for (loopIndex = 0; loopIndex < carsAdded; ++loopIndex) {
        for (cFireObject& fire : cars[static_cast<size_t>(loopIndex)].fires) fire.Blip(show);
    }
    for (loopIndex = 0; loopIndex < tankersAdded; ++loopIndex) {
        tankers[static_cast<size_t>(loopIndex)].ShowTankerBlips(show);
    }
}

void cBurningCarEvent::BlipCars() {
    // Clears first and arms last: handles made before the clear would be lost with the other
    // callbacks. The state is entered both on arrival and from HideCarEvent when the player
    // returns to a scene already reached.
    ClearCallbacks();
    EnterState("firefigher::cBurningCarEvent::BlipCars");
    // Remembered so that a later hide and return shows the blips again instead of the route.
    approach.onScene = 1;
    help.Schedule();
    approach.DropRoute();
    ShowBlips(true);
    ArmCarEvent();
}

// Takes the event's marks off the screen, or puts them back when back is true. What is shown
// depends on onScene: blips after arrival, marker and route before it. The counts are kept, so the
// event resumes with the cars that are still burning.
void cBurningCarEvent::HideCarEvent(bool back) {
    if (approach.finished != 0) return;
    ClearCallbacks();
    if (back) {
        help.paused = 0;
        if (approach.onScene != 0) {
            BlipCars();
            return;
        }
        // ClearCallbacks above also dropped the wait on the arrival area, so the start is run
        // again in full, and the objects are armed after it.
        StartCarEvent();
        ArmCarEvent();
        return;
    }
    if (approach.onScene != 0) {
        ShowBlips(false);
    } else {
        approach.DropRoute();
    }
    // The objects stay armed while hidden, so a car that goes out in the meantime still lowers the
    // count and can finish the event.
    ArmCarEvent();
    help.paused = 1;
}

// The count is held at zero, and the completion test runs after each report. With one car and one
// tanker, the car going out leaves 0 and 1 and nothing happens; the tanker then makes it 0 and 0
// and the event completes.
void cBurningCarEvent::OneCarOut() {
    if (carsLeft > 0) --carsLeft;
    AllCarsOut();
}

void cBurningCarEvent::OneTankerOut() {
    if (tankersLeft > 0) --tankersLeft;
    AllCarsOut();
}

void cBurningCarEvent::AllCarsOut() {
    if (carsLeft != 0 || tankersLeft != 0 || approach.finished != 0) return;
    // Set before the clean-up and the completed handle, so a further report during either returns
    // at the test above and the handle can't fire twice.
    approach.finished = 1;
    help.ClearCallbacks();
    help.Stop();
    for (cBurningCarObject& car : cars) car.Clear(false);
    for (cBurningTankerObject& tanker : tankers) tanker.Clear(false);
    // Fired last, when this event is done with its own objects, because the receiver may go on to
    // end the scene.
    completedHandle.Fire();
}

void cBurningCarEvent::ClearAll(bool withExplosion) {
    // Marking the event finished makes a late report or a HideCarEvent call return without effect.
    // The completed handle is not fired: this is an end imposed from outside, not a success.
    ClearCallbacks();
    approach.finished = 1;
    help.ClearCallbacks();
    help.Stop();
    // A scene ended on the way there takes its marker and route with it.
    approach.DropRoute();
    for (cBurningCarObject& car : cars) car.Clear(withExplosion);
    for (cBurningTankerObject& tanker : tankers) tanker.Clear(withExplosion);
}

// --- a burning building ---

void cBurningBuildingEvent::Reset(const sCallbackHandle& completed, int32_t text, const sFixedVector& at) {
    ClearCallbacks();
    help.Stop();
    completedHandle = completed;
    loopIndex = 0;
    firesAdded = 0;
    tankersAdded = 0;
    firesLeft = 0;
    tankersLeft = 0;
    approach.Reset(text, at);
}

void cBurningBuildingEvent::AddBuildingFire(const sSceneFire& fire) {
    // As with the cars, a fire beyond the array is left out of both counts, so firesLeft only
    // covers fires that were lit.
    if (firesAdded >= kEventFires) return;
    // The empty Entity means the fire belongs to a position and not to an object.
    fires[static_cast<size_t>(firesAdded)].Light(
        MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningBuildingEvent::OneFireOut)), fire.at, Entity(), fire.smoke != 0);
    ++firesAdded;
    ++firesLeft;
}

void cBurningBuildingEvent::AddBurningTankerToBuilding(const sSceneTanker& tanker, const ModelRequest& model) {
    if (tankersAdded >= kEventTankers) return;
    tankers[static_cast<size_t>(tankersAdded)].SetUp(
        tanker.at, tanker.heading, MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningBuildingEvent::OneTankerOut)),
        model, tanker.variant);
    ++tankersAdded;
    ++tankersLeft;
}

void cBurningBuildingEvent::StartBuildingEvent() {
    approach.ShowRoute(kTextRouteBuilding);
    Player().OnEnterArea(approach.arrivalArea,
                         MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningBuildingEvent::BlipFires)));
}

void cBurningBuildingEvent::ArmBuildingEvent() {
    for (loopIndex = 0; loopIndex < firesAdded; ++loopIndex) {
        fires[static_cast<size_t>(loopIndex)].doneHandle =
            MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningBuildingEvent::OneFireOut));
    }
    for (loopIndex = 0; loopIndex < tankersAdded; ++loopIndex) {
        tankers[static_cast<size_t>(loopIndex)].doneHandle =
            MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningBuildingEvent::OneTankerOut));
    }
}

void cBurningBuildingEvent::ShowBlips(bool show) {
    for (loopIndex = 0; loopIndex < firesAdded; ++loopIndex) fires[static_cast<size_t>(loopIndex)].Blip(show);
    for (loopIndex = 0; loopIndex < tankersAdded; ++loopIndex) {
        tankers[static_cast<size_t>(loopIndex)].ShowTankerBlips(show);
    }
}

void cBurningBuildingEvent::BlipFires() {
    ClearCallbacks();
    EnterState("firefigher::cBurningBuildingEvent::BlipFires");
    approach.onScene = 1;
    help.Schedule();
    approach.DropRoute();
    ShowBlips(true);
    ArmBuildingEvent();
}

void cBurningBuildingEvent::HideBuildingEvent(bool back) {
    if (approach.finished != 0) return;
    ClearCallbacks();
    if (back) {
        help.paused = 0;
        if (approach.onScene != 0) {
            BlipFires();
            return;
        }
        // On a return before arrival the route, the area wait and the object handles are all made
        // again, since the clear above removed the callbacks.
        StartBuildingEvent();
        ArmBuildingEvent();
        return;
    }
    if (approach.onScene != 0) {
        ShowBlips(false);
    } else {
        approach.DropRoute();
    }
    ArmBuildingEvent();
    help.paused = 1;
}

void cBurningBuildingEvent::OneFireOut() {
    // A report with nothing left to count is dropped here, before the completion test.
    // FinishIfDone needs both counts at zero, so the last fire alone does not end a scene with a
    // tanker still burning.
    if (firesLeft <= 0) return;
    --firesLeft;
    FinishIfDone();
}

void cBurningBuildingEvent::OneTankerOut() {
    if (tankersLeft <= 0) return;
    --tankersLeft;
    FinishIfDone();
}

void cBurningBuildingEvent::FinishIfDone() {
    if (firesLeft != 0 || tankersLeft != 0 || approach.finished != 0) return;
    approach.finished = 1;
    help.ClearCallbacks();
    help.Stop();
    for (cFireObject& fire : fires) fire.Clear(false);
    completedHandle.Fire();
}

void cBurningBuildingEvent::ClearAll(bool withExplosion) {
    ClearCallbacks();
    approach.finished = 1;
    help.ClearCallbacks();
    help.Stop();
    approach.DropRoute();
    for (cFireObject& fire : fires) fire.Clear(withExplosion);
    // A tanker still burning would keep its fires and the script's hold
    // on it past the scene; one handled is let go already.
    for (cBurningTankerObject& tanker : tankers) tanker.Clear(withExplosion);
}

// --- a protest ---

void cProtestEvent::Reset(const sCallbackHandle& completed, const sCallbackHandle& killed, int32_t text,
                          const sFixedVector& at) {
    ClearCallbacks();
    help.Stop();
    completedHandle = completed;
    killedHandle = killed;
    loopIndex = 0;
    protestersAdded = 0;
    protestersLeft = 0;
    hitCount = 0;
    approach.Reset(text, at);
}

void cProtestEvent::AddProtester(const sSceneProtester& protester) {
    if (protestersAdded >= kEventProtesters) return;
    // Each protester gets three separate handles, for being out, hit and killed; ArmProtestEvent
    // must renew the same three.
    protesters[static_cast<size_t>(protestersAdded)].SetUp(
        protester.at, MakeCallback(MVK_SCRIPT_FN(firefigher::cProtestEvent::OneProtesterOut)),
        MakeCallback(MVK_SCRIPT_FN(firefigher::cProtestEvent::ProtesterHit)),
        MakeCallback(MVK_SCRIPT_FN(firefigher::cProtestEvent::ProtesterKilled)), protester.placard,
        protester.mayTurnHostile != 0, protester.threshold);
    ++protestersAdded;
    ++protestersLeft;
}

void cProtestEvent::StartProtestEvent() {
    approach.ShowRoute(kTextRouteProtest);
    Player().OnEnterArea(approach.arrivalArea,
                         MakeCallback(MVK_SCRIPT_FN(firefigher::cProtestEvent::BlipProtesters)));
}

void cProtestEvent::ArmProtestEvent() {
    for (loopIndex = 0; loopIndex < protestersAdded; ++loopIndex) {
        cProtester& protester = protesters[static_cast<size_t>(loopIndex)];
        protester.outHandle = MakeCallback(MVK_SCRIPT_FN(firefigher::cProtestEvent::OneProtesterOut));
        protester.hitHandle = MakeCallback(MVK_SCRIPT_FN(firefigher::cProtestEvent::ProtesterHit));
        protester.killedHandle = MakeCallback(MVK_SCRIPT_FN(firefigher::cProtestEvent::ProtesterKilled));
    }
}

void cProtestEvent::ShowBlips(bool show) {
    for (loopIndex = 0; loopIndex < protestersAdded; ++loopIndex) protesters[static_cast<size_t>(loopIndex)].Blip(show);
}

void cProtestEvent::BlipProtesters() {
    ClearCallbacks();
    EnterState("firefigher::cProtestEvent::BlipProtesters");
    approach.onScene = 1;
    help.Schedule();
    approach.DropRoute();
    ShowBlips(true);
    ArmProtestEvent();
}

void cProtestEvent::HideProtestEvent(bool back) {
    if (approach.finished != 0) return;
    ClearCallbacks();
    if (back) {
        help.paused = 0;
        if (approach.onScene != 0) {
            BlipProtesters();
            return;
        }
        StartProtestEvent();
        ArmProtestEvent();
        return;
    }
    if (approach.onScene != 0) {
        ShowBlips(false);
    } else {
        approach.DropRoute();
    }
    ArmProtestEvent();
    help.paused = 1;
}

void cProtestEvent::OneProtesterOut() {
    if (protestersLeft <= 0) return;
    // The value before the decrement is tested, so only the step from 1 to 0 completes the event.
    // With three protesters, the first two reports see 3 and 2 and return; the third sees 1 and
    // finishes.
    const int32_t before = protestersLeft--;
    if (before != 1 || approach.finished != 0) return;
    approach.finished = 1;
    help.ClearCallbacks();
    help.Stop();
    approach.DropRoute();
    for (cProtester& protester : protesters) protester.Clear(false, true);
    completedHandle.Fire();
}

void cProtestEvent::ProtesterHit() {
    // Hits are counted over the whole group, and each hit offers the new total to every added
    // protester. One hit can therefore turn several hostile, and a protester can turn through hits
    // on others.
    ++hitCount;
    for (loopIndex = 0; loopIndex < protestersAdded; ++loopIndex) {
        if (protesters[static_cast<size_t>(loopIndex)].TurnHostile(hitCount)) {
            PrintObjective(kTextProtesterHostile, kObjectiveFrames, false, true);
        }
    }
}

void cProtestEvent::ProtesterKilled() {
    // A death lowers the count but does not test for completion: it goes out through killedHandle,
    // which the director turns into a failure.
    if (protestersLeft > 0) --protestersLeft;
    killedHandle.Fire();
}

void cProtestEvent::ClearAll(bool deleteThem) {
    ClearCallbacks();
    approach.finished = 1;
    help.ClearCallbacks();
    help.Stop();
    approach.DropRoute();
    for (cProtester& protester : protesters) protester.Clear(deleteThem, true);
}

// --- the director ---

void cEvent::SetUpScene(int32_t islandOfPlayer, int32_t index, const sCallbackHandle& passed,
                        const sCallbackHandle& failed, const ModelRequest& tankerModelOfJob,
                        const ModelRequest& serviceModelOfJob) {
    island = islandOfPlayer;
    // An index outside the group falls back to the first scene: both -1 and kScenesPerGroup become
    // 0. The table is looked up with this checked value, not with the argument.
    sceneIndex = index >= kScenesPerGroup || index < 0 ? 0 : index;
    tankerModel.Release();
    // The event makes its own request for the job's model and releases its previous one first, so
    // its hold does not depend on the job's request object.
    tankerModel.Request(tankerModelOfJob.GetIndex());
    serviceVehicleModel.Release();
    serviceVehicleModel.Request(serviceModelOfJob.GetIndex());
    failReason = 0;
    passedHandle = passed;
    failedHandle = failed;
    const sScene& table = SceneFor(island, sceneIndex);
    const sCallbackHandle completed = MakeCallback(MVK_SCRIPT_FN(firefigher::cEvent::EventCompleted));
    switch (table.kind) {
        case kKindCars:
        case kKindCarsAndVehicles:
            // The order matters in each case: Reset zeroes the counts, the adding calls raise
            // them, and the start comes last, once the objects are in place.
            carEvent.Reset(completed, table.kind == kKindCarsAndVehicles, table.text, table.position);
            for (const sSceneTanker& tanker : table.tankers) carEvent.AddBurningTankerToCars(tanker, tankerModel);
            for (const sSceneCar& car : table.cars) carEvent.AddBurningCar(car);
            carEvent.StartCarEvent();
            break;
        case kKindBuilding:
            buildingEvent.Reset(completed, table.text, table.position);
            for (const sSceneFire& fire : table.fires) buildingEvent.AddBuildingFire(fire);
            for (const sSceneTanker& tanker : table.tankers) {
                buildingEvent.AddBurningTankerToBuilding(tanker, tankerModel);
            }
            buildingEvent.StartBuildingEvent();
            break;
        default:
            protestEvent.Reset(completed, MakeCallback(MVK_SCRIPT_FN(firefigher::cEvent::KilledProtester)), table.text,
                               table.position);
            for (const sSceneProtester& protester : table.protesters) protestEvent.AddProtester(protester);
            protestEvent.StartProtestEvent();
            break;
    }
    if (!table.smoke.empty() || !table.vehicles.empty() || table.hasArea) {
        scene.Clear(false);
        for (const sFixedVector& smoke : table.smoke) scene.AddSceneSmoke(smoke);
        for (const sSceneVehicle& vehicle : table.vehicles) {
            scene.AddSceneVehicle(vehicle.at, vehicle.heading, vehicle.damage, serviceVehicleModel,
                                  vehicle.serviceModel != 0);
        }
        if (table.hasArea) scene.SetSceneArea(table.areaCentre, table.areaHalfSizes, table.nodesOff);
    }
    responseTimer.Start(MakeCallback(MVK_SCRIPT_FN(firefigher::cEvent::OutOfTime)), table.position,
                        table.baseFrames);
    kind = table.kind;
}

void cEvent::HideCurrent(bool back) {
    switch (kind) {
        case kKindCars:
        case kKindCarsAndVehicles: carEvent.HideCarEvent(back); break;
        case kKindBuilding: buildingEvent.HideBuildingEvent(back); break;
        default: protestEvent.HideProtestEvent(back); break;
    }
}

void cEvent::EventCompleted() {
    // Stopped before the job hears of the pass, so the time can't run out on a scene already won.
    responseTimer.Stop();
    passedHandle.Fire();
}

void cEvent::OutOfTime() {
    // The reason is written before the handle fires, so that the job can read it from within its
    // callback.
    failReason = kFailOutOfTime;
    failedHandle.Fire();
}

void cEvent::KilledProtester() {
    failReason = kFailProtesterKilled;
    failedHandle.Fire();
}

// Covers cars and buildings only. Protests are left to EndEvent, because their flag means deleting
// the protesters and its value depends on whether the screen is faded.
void cEvent::ClearKinds(bool withExplosion) {
    switch (kind) {
        case kKindCars:
        case kKindCarsAndVehicles: carEvent.ClearAll(withExplosion); break;
        case kKindBuilding: buildingEvent.ClearAll(withExplosion); break;
        default: break;
    }
}

void cEvent::EndEvent(bool fade, const sCallbackHandle& followUp) {
    responseTimer.Stop();
    // Stored because the fading path needs it two states later, in CleanupFinished.
    followUpHandle = followUp;
    if (fade) {
        const ScriptPlayer& player = Player();
        player.SetCutsceneMode(true);
        player.SetControlLock(0, 1);
        player.SetControlState(true, true);
        ClearKinds(true);
        // With the screen already dark there is no fade to wait for, so the next state is entered
        // directly.
        if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
            FadeOutThenClean();
            return;
        }
        FadeOut(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cEvent::FadeOutThenClean)),
                false, true);
        return;
    }
    // Without a fade everything is cleared at once, and the scene and protesters get false where
    // the faded path passes true.
    scene.Clear(false);
    ClearKinds(true);
    if (kind == kKindProtest) protestEvent.ClearAll(false);
    ClearCallbacks();
    followUpHandle.Fire();
}

void cEvent::FadeOutThenClean() {
    ClearCallbacks();
    EnterState("firefigher::cEvent::FadeOutThenClean");
    // The scene's props and the protesters wait for this point, so their removal happens behind
    // the dark screen. Fires and tankers were already cleared before the fade.
    scene.Clear(true);
    if (kind == kKindProtest) protestEvent.ClearAll(true);
    WaitFrames(kCleanupFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cEvent::CleanupFinished)));
}

void cEvent::CleanupFinished() {
    ClearCallbacks();
    EnterState("firefigher::cEvent::CleanupFinished");
    // The follow-up runs only after the 30 frame wait, as the last step of the event.
    followUpHandle.Fire();
}

}  // namespace firefigher
