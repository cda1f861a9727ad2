// JAO_B03 through the mission director on the sample city: the pass from
// the intro through the first yard and the other three sites in two
// orders, the dock crane worked through the PDA's crane slots; the
// deadline's rows and its police car, in the crane too; the crane's lever
// and its end stops, magnet and cab; the runs the mission kit derives from
// the pass in their own shards. One game serves the program (or its shard).

#include "missions/jao/JaoB03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/GameControllerState.h"
#include "gui/frontend/Settings.h"
#include "engine/world/Explosions.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/SpawnPoints.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaob03::At;
using jaob03::cJAO_B03;

constexpr uint32_t kSeed = 275;
constexpr int32_t kNeutralFrames = 30;

constexpr sFixedVector kLaunchSpot{60 * kFixedOne, 130 * kFixedOne, 0};
constexpr sFixedVector kInSecondYard = At(-450.0, -440.0);
constexpr sFixedVector kInDumpingSite = At(-370.0, -677.5);
constexpr sFixedVector kInDockYard = At(-375.0, -547.5);
// Outside every site and every police box.
constexpr sFixedVector kNowhere = At(-200.0, -300.0);

cJAO_B03* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaob03::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_B03*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Await(std::string_view state, int32_t limit = 60, int32_t times = 0) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep TeleportTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }
sKitStep AwaitObjective(uint16_t text, int32_t limit = 10) {
    return sKitStep{.kind = eKitStep::kAwaitObjective, .value = text, .limit = limit};
}

// --- what the runs do to the mission's world ------------------------------------------

struct sSeen {
    int32_t cratesDuringIntro = -1;
    int32_t crateHealth = -1;
    bool crateBurnt = false;
    int32_t routeTargets = -1;
    bool craneStood = false;
    bool fading = false;
    int32_t wanted = -1;
    int32_t wantedBefore = -1;
    bool entered = true;
    int32_t angle = -1;
    bool magnetOffered = false;
    bool releaseOffered = false;
    bool carMoved = false;
};
sSeen gSeen;

bool NoteCratesDuringIntro() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.cratesDuringIntro = static_cast<int32_t>(
        std::ranges::count_if(mission->firstCrates, [](const jaob03::cGoods& g) { return g.crate.IsValid(); }));
    return StateEntries(*mission, "cJAO_B03::DestroyGoods") == 0;
}

// A molotov bursting on a crate, the player a safe throw away south of
// it with the bottle's owner's credit. (The headless run's thrown bottles
// do not reach their mark, so the burst is made where the throw would
// break it.) The player waits for the flames before the next crate.
constexpr int32_t kThrowDistance = 12 * kFixedOne;
constexpr int32_t kFramesBetweenThrows = 60;

int32_t gThrowWait = 0;

bool BurnTheCrates(std::array<jaob03::cGoods, jaob03::kCrates>& crates) {
    for (const jaob03::cGoods& goods : crates) {
        if (goods.crate.IsValid() && goods.crate.GetEntity()->IsOnFire()) gSeen.crateBurnt = true;
    }
    if (gThrowWait > 0) {
        --gThrowWait;
        return true;
    }
    const auto standing = std::ranges::find_if(crates, [](const jaob03::cGoods& g) { return g.crate.IsValid(); });
    if (standing == crates.end()) return true;
    if (gSeen.crateHealth < 0) gSeen.crateHealth = standing->crate.GetHealth();
    const sFixedVector at = standing->crate.GetPosition();
    Player().SetPosition({at.x, at.y - kThrowDistance, 0}, 1);
    Player().SetHeading(0);
    sExplosionRequest burst;
    burst.kind = kExplosionMolotov;
    burst.position = at;
    burst.owner = Player().GetEntity();
    AddExplosion(burst);
    gThrowWait = kFramesBetweenThrows;
    return true;
}

template <bool kFirst>
bool BurnCrates() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr) return true;
    return BurnTheCrates(kFirst ? mission->firstCrates : mission->secondCrates);
}

// The dump cars over the pit's water, told that they are in it. The
// world does not say it of them: the water holds a car as the ground
// plane does, and a car counts as in deep water only once its box is 0.3
// below the surface; the pit's drop of 2.5 is too gentle for a pushed car
// to break it (a crane car let go from the magnet's height does).
bool IntoWater(const Vehicle& car, const sFixedVector& at) {
    if (!car.IsValid() || !car.SetPosition(at, 0, 1)) return false;
    car.GetEntity()->SetInWater(true);
    return true;
}

// The six dump cars pushed over the pit's edge.
bool DumpCars() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr) return false;
    int32_t i = 0;
    for (jaob03::cMissionCar& car : mission->dumpCars) {
        if (!IntoWater(car.car, At(-288.75, -685.0 + 7.0 * i))) return false;
        ++i;
    }
    return true;
}

// On foot at the cab, facing the way given, standing.
template <int32_t kHeading>
bool StandAtCab() {
    if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(jaob03::kCraneCab, 1, 0);
    Player().SetPosition(jaob03::kCraneCab, 1);
    Player().SetHeading(kHeading);
    return true;
}

bool LeverLeft() {
    FireCraneTiltCallback(-1.0F);
    return true;
}
bool LeverRight() {
    FireCraneTiltCallback(1.0F);
    return true;
}
bool LeverCentre() {
    FireCraneTiltCallback(0.0F);
    return true;
}
bool MagnetOn() {
    FireCraneMagnetCallback(true);
    return true;
}
bool MagnetOff() {
    FireCraneMagnetCallback(false);
    return true;
}

bool ClockRunsOut() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr || !mission->clock.expiry.IsLive()) return false;
    mission->clock.expiry.Fire();
    return true;
}

bool NoteFadeWithTheCraneStanding() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.craneStood = mission->craneArm.IsValid() && mission->craneBase.IsValid();
    gSeen.fading = IsFading(GetPlayer(0), true, false) || IsFadedOut(GetPlayer(0), true, false);
    return true;
}

bool NoteWanted() {
    gSeen.wanted = Player().GetWantedLevel();
    return true;
}

// The police car as the deadline sends it: where it should stand is the
// spawn point by the player raised by 7.0, found before the clock runs out.
struct sPoliceSeen {
    sFixedVector expected{};
    int32_t cars = 0;
    int32_t model = -1;
    int32_t driverType = -1;
    int32_t height = 0;
};
sPoliceSeen gPolice;

bool NotePoliceSpawn() {
    gSeen.wantedBefore = Player().GetWantedLevel();
    int32_t heading = 0;
    FindVehicleSpawnPoint(Player().GetPosition(), Player().GetHeading(), gPolice.expected, heading, 0, 0);
    gPolice.expected.z += 7 * kFixedOne;
    return true;
}

// Every vehicle standing over the spawn point (the mission lets go of the
// car and its driver at once, so the world is searched for them).
bool NotePoliceCar() {
    cProcessListIterator entities;
    for (cEntity* entity = entities.Begin(kAllEntityLists); entity != nullptr; entity = entities.Next()) {
        const auto* car = dynamic_cast<const cVehicle*>(entity);
        if (car == nullptr) continue;
        const sFixedVector at = car->GetPosition();
        const int32_t off = std::max(std::abs(at.x - gPolice.expected.x), std::abs(at.y - gPolice.expected.y));
        if (off > kFixedOne / 2) continue;
        ++gPolice.cars;
        gPolice.model = car->GetModelIndex(false);
        const auto* driver = dynamic_cast<const cPed*>(car->GetDriver());
        gPolice.driverType = driver != nullptr ? driver->GetPedType() : -1;
        gPolice.height = at.z - gPolice.expected.z;
    }
    return true;
}

bool NoteCrane() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.entered = mission->inCrane != 0 || StateEntries(*mission, "cJAO_B03::PlayerEnteredCrane") != 0;
    gSeen.angle = mission->craneAngle;
    gSeen.magnetOffered = PdaCallbackSlot(ePdaCallbackSlot::kCraneMagnetOn) != nullptr;
    gSeen.releaseOffered = PdaCallbackSlot(ePdaCallbackSlot::kCraneMagnetOff) != nullptr;
    return true;
}

// The first crane car gone before the magnet comes down on it.
bool RemoveFirstCraneCar() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr || !mission->craneCars[0].car.IsValid()) return false;
    return mission->craneCars[0].car.Delete(0);
}
bool NoteEmptyMagnet() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr) return false;
    return mission->magnetCycle != 0 && std::ranges::none_of(mission->carried, [](uint8_t c) { return c != 0; }) &&
           mission->magnetPosition.z >= jaob03::kMagnetHigh;
}

// The lever held towards the angle and let go on it.
template <int32_t kAngle>
bool SteerArmTo() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr) return false;
    const bool turning = mission->motorSoundOn != 0;
    if (mission->craneAngle == kAngle) {
        if (turning) LeverCentre();
    } else if (!turning) {
        if (mission->craneAngle < kAngle) {
            LeverRight();
        } else {
            LeverLeft();
        }
    }
    return true;
}
template <int32_t kAngle>
bool ArmStandsAt() {
    cJAO_B03* mission = Mission();
    return mission != nullptr && mission->craneAngle == kAngle && mission->motorSoundOn == 0;
}

// What an end stop does to the cab: the strongest shake of the camera and
// a clunk on one of the script sound records.
struct sEndStop {
    int32_t shake = 0;
    bool clunk = false;
    int32_t angle = -1;
};
std::vector<sEndStop> gEndStops;

int32_t CameraShake() {
    const cPlayer* player = PlayerTable().Get(0);
    const cBaseCam* camera = player != nullptr ? player->CamManager().GetCamera() : nullptr;
    return camera != nullptr ? camera->GetShakeAmplitude() : -1;
}

bool ClunkSounding() {
    const cSoundManager& sounds = SoundManager();
    for (const int32_t record : sounds.ScriptRecords()) {
        const sSoundEntity* entity = sounds.Record(static_cast<uint16_t>(record));
        if (entity == nullptr) continue;
        for (const sSoundSlot& slot : entity->slots) {
            if (slot.definition == cSoundManager::kPositionalDefinition && slot.variant == jaob03::kClunkSound) {
                return true;
            }
        }
    }
    return false;
}

bool BeginEndStop() {
    if (CameraShake() != 0 || ClunkSounding()) return false;
    gEndStops.emplace_back();
    return true;
}
bool WatchEndStop() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr || gEndStops.empty()) return false;
    sEndStop& stop = gEndStops.back();
    stop.shake = std::max(stop.shake, CameraShake());
    stop.clunk = stop.clunk || ClunkSounding();
    stop.angle = mission->craneAngle;
    return true;
}

// A fade longer than the pass timer's wait.
bool StartLongFade() {
    FadeOut(GetPlayer(0), 200, sCallbackHandle{}, true, true);
    return true;
}
bool FadeBackIn() {
    FadeInNow(GetPlayer(0), 1, true, true);
    return true;
}
bool NotReportedYet() { return !MissionFrame().HasReported(); }

// The kit's warp into a car beside the player, driven to the cab.
bool DriveToCab() {
    const Vehicle car = Player().GetVehicle();
    if (!car.IsValid()) return false;
    car.SetPosition(At(-355.0, -533.0), 0, 0);
    Player().WarpOutOfVehicleTo(jaob03::kCraneCab, 1, 0);
    Player().SetPosition(jaob03::kCraneCab, 1);
    Player().SetHeading(0);
    return true;
}
bool NoteCarMoved() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr || !mission->playerCar.IsValid()) return false;
    const sFixedVector at = mission->playerCar.GetPosition();
    gSeen.carMoved = std::abs(at.x - jaob03::kMovedCarSpot.x) < kFixedOne &&
                     std::abs(at.y - jaob03::kMovedCarSpot.y) < kFixedOne &&
                     mission->playerCar.GetHeading() == jaob03::kMovedCarHeading;
    return true;
}

// --- the steps ---------------------------------------------------------------------------

using tSteps = std::vector<sKitStep>;

void Add(tSteps& steps, std::initializer_list<sKitStep> more) { steps.insert(steps.end(), more); }

// Long enough for a molotov at each crate and its fire.
constexpr int32_t kBurnFrames = 360;

template <bool kFirst>
void BurnAll(tSteps& steps) {
    steps.push_back(Act([] {
        gThrowWait = 0;
        return true;
    }));
    for (int32_t frame = 0; frame < kBurnFrames; ++frame) {
        steps.push_back(Act(BurnCrates<kFirst>));
        steps.push_back(Frames(1));
    }
}

tSteps FirstYard() {
    tSteps steps = {Await("cIntro::ReadyToPlaySequence", 300), Act(NoteCratesDuringIntro),
                    Await("cJAO_B03::DestroyGoods", 1800), Frames(5)};
    BurnAll<true>(steps);
    Add(steps, {Await("cJAO_B03::CheckRemainingAreas", 90)});
    return steps;
}

void SecondYard(tSteps& steps, int32_t checks) {
    Add(steps, {TeleportTo(kInSecondYard), Await("cJAO_B03::EnteringGoods2", 30), Frames(5)});
    BurnAll<false>(steps);
    Add(steps, {Await("cJAO_B03::CheckRemainingAreas", 90, checks)});
}

void DumpingSite(tSteps& steps, int32_t checks) {
    Add(steps, {TeleportTo(kInDumpingSite), Await("cJAO_B03::EnteringCars2", 30), Frames(5), Act(DumpCars),
                Await("cJAO_B03::CheckRemainingAreas", 240, checks)});
}

// Into the cab, the arm at its start (90).
void IntoCrane(tSteps& steps) {
    Add(steps, {TeleportTo(kInDockYard), Await("cJAO_B03::PlayerEnteringCrane", 30), Act(StandAtCab<0>),
                Await("cJAO_B03::PlayerEnteredCrane", 30), Await("cJAO_B03::CraneStart", 10)});
}

// One frame of the player at the crane's screen: the first car not yet
// dropped is the goal. Out of its window the lever turns the arm towards
// it; in it the lever comes back and the magnet goes on. A carried car is
// swung to the arm's right stop over the water and let go: it falls into
// the inlet, and the world tells the mission so. The panel is read afresh
// each frame, so the player goes on from wherever the arm stands.
bool WorkTheCrane() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr || mission->inCrane == 0) return true;
    const int32_t angle = mission->craneAngle;
    const bool turning = mission->motorSoundOn != 0;
    if (mission->magnetCycle != 0) {
        const bool carrying = std::ranges::any_of(mission->carried, [](uint8_t c) { return c != 0; });
        if (!carrying && angle != jaob03::kCraneMaxAngle && mission->magnetPosition.z < jaob03::kMagnetHigh) {
            return true;  // the magnet is on its way
        }
        if (angle < jaob03::kCraneMaxAngle) {
            if (!turning) LeverRight();
        } else if (PdaCallbackSlot(ePdaCallbackSlot::kCraneMagnetOff) != nullptr) {
            MagnetOff();
        } else {
            LeverCentre();
        }
        return true;
    }
    const auto goal = std::ranges::find(mission->dropped, uint8_t{0});
    if (goal == mission->dropped.end()) {
        // Every car let go: a last lever move ends the crane.
        if (!turning) LeverLeft();
        LeverCentre();
        return true;
    }
    const jaob03::sArmWindow& window = jaob03::kArmWindows[static_cast<size_t>(goal - mission->dropped.begin())];
    if (angle > window.high) {
        if (!turning) LeverLeft();
    } else if (angle < window.low) {
        if (!turning) LeverRight();
    } else if (turning) {
        LeverCentre();
    } else if (PdaCallbackSlot(ePdaCallbackSlot::kCraneMagnetOn) != nullptr) {
        MagnetOn();
    } else {
        LeverCentre();
    }
    return true;
}

// One frame of a player who plays the whole mission from wherever it
// stands: the crates burnt, the dump cars pushed in, the crane worked, and
// otherwise the next open site entered (sites 1, 3 and 2 in turn, stepping
// out of its area first when he stands in it). A run whose waits fire at
// random leaves the steps' road; this player finds his way on from it.
bool PlayTheMission() {
    cJAO_B03* mission = Mission();
    if (mission == nullptr || mission->missionOver != 0 || mission->clockRunning == 0) return true;
    if (mission->inCrane != 0) return WorkTheCrane();
    for (auto* crates : {&mission->firstCrates, &mission->secondCrates}) {
        const bool standing = std::ranges::any_of(*crates, [](const jaob03::cGoods& g) { return g.crate.IsValid(); });
        if (standing) return BurnTheCrates(*crates);
    }
    int32_t i = 0;
    for (jaob03::cMissionCar& car : mission->dumpCars) {
        if (car.car.IsValid() && !car.car.IsInWater()) IntoWater(car.car, At(-288.75, -685.0 + 7.0 * i));
        ++i;
    }
    if (mission->carsPhase != 0) return StandAtCab<0>();
    constexpr std::array<std::pair<int32_t, sFixedVector>, 3> kOrder{
        {{1, kInSecondYard}, {3, kInDumpingSite}, {2, kInDockYard}}};
    for (const auto& [site, point] : kOrder) {
        if (mission->siteDone[static_cast<size_t>(site)] != 0) continue;
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(point, 1, 0);
        const bool inside = mission->siteAreas[static_cast<size_t>(site)].ContainsEntity(Player().GetEntity(), 0);
        Player().SetPosition(inside ? kNowhere : point, 1);
        break;
    }
    return true;
}

// The objective on screen is the mission's text of the id.
bool ShowsObjective(uint16_t id) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(id);
    if (shown == nullptr || text == nullptr) return false;
    size_t n = 0;
    while (shown[n] != 0 && shown[n] == text[n]) ++n;
    return shown[n] == text[n];
}

struct sDropTexts {
    bool fewer = false;
    bool three = false;
};
sDropTexts gDropTexts;

bool WorkTheCraneAndReadIt() {
    gDropTexts.fewer = gDropTexts.fewer || ShowsObjective(jaob03::kDroppedText);
    gDropTexts.three = gDropTexts.three || ShowsObjective(jaob03::kLastCarText);
    return WorkTheCrane();
}

void WorkCrane(tSteps& steps) {
    for (int32_t frame = 0; frame < 1500; ++frame) Add(steps, {Act(WorkTheCrane), Frames(1)});
}

void DockYard(tSteps& steps) {
    IntoCrane(steps);
    WorkCrane(steps);
}

// Sites 1, 3 and 2, played frame by frame from the launch.
tSteps PassSteps() {
    tSteps steps;
    for (int32_t frame = 0; frame < 3000; ++frame) Add(steps, {Act(PlayTheMission), Frames(1)});
    return steps;
}

// Sites 1, 3 and 2, step by step.
tSteps StepSteps() {
    tSteps steps = FirstYard();
    SecondYard(steps, 2);
    DumpingSite(steps, 3);
    Add(steps, {AwaitObjective(jaob03::kLastSiteText, 10)});
    DockYard(steps);
    return steps;
}

// Sites 2, 1 and 3.
tSteps OtherOrderSteps() {
    tSteps steps = FirstYard();
    DockYard(steps);
    Add(steps, {Await("cJAO_B03::CheckRemainingAreas", 90, 2)});
    SecondYard(steps, 3);
    Add(steps, {AwaitObjective(jaob03::kLastSiteText, 10)});
    DumpingSite(steps, 3);
    Add(steps, {Await("cJAO_B03::StartPassedTimer", 240)});
    return steps;
}

tSteps Then(tSteps steps, std::initializer_list<sKitStep> more) {
    Add(steps, more);
    return steps;
}

// What every end must leave: no crane sound, the PDA's crane slots empty,
// the player active and answered by the peds, both gates streamed.
std::vector<std::string> EndChecks() {
    std::vector<std::string> out;
    for (const ePdaCallbackSlot slot : {ePdaCallbackSlot::kCraneLeft, ePdaCallbackSlot::kCraneCentre,
                                        ePdaCallbackSlot::kCraneRight, ePdaCallbackSlot::kCraneMagnetOn,
                                        ePdaCallbackSlot::kCraneMagnetOff}) {
        if (PdaCallbackSlot(slot) != nullptr) out.push_back("a crane slot is filled");
    }
    cPlayer* player = PlayerTable().Get(0);
    if (player == nullptr) {
        out.push_back("no player");
    } else {
        if (player->IsRatePinned()) out.push_back("the player is inactive");
        const uint16_t answered = cPed::kFlag2MayFightBack | cPed::kFlag2PoliceMayFightBack;
        if ((player->PedFlags2() & answered) != answered) out.push_back("the player is ignored by peds");
    }
    if (gScriptMain.HasGateManager()) {
        const cGateManager& gates = gScriptMain.GateManager();
        for (const sFixedVector& at : {jaob03::kShutGate, jaob03::kCraneGate}) {
            const int32_t gate = gates.FindGate(at);
            if (gate == cGateManager::kNoGate) {
                out.push_back("a gate is missing");
            } else if (gates.IsTriggerSuspended(gate)) {
                out.push_back("a gate's trigger is suspended");
            }
        }
    }
    return out;
}

class JaoB03Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        // The tests work the crane through its lever and magnet handles, as
        // a touch player's panel does: with the keyboard pad on, the polled
        // keys would hold the lever at its centre every frame.
        SetKeyboardPadSetting(false);
        GetGameControllerState().inUse = 0;
        Neutral();
        cMissionKit warmUp(*sRunner);
        sMission = Mission966(PassSteps());
        warmUp.RunPass(sMission, &sTrace);
    }
    static void TearDownTestSuite() {
        sRunner.reset();
        SetKeyboardPadSetting(true);
    }
    void SetUp() override {
        gSeen = {};
        Neutral();
    }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Mission966(tSteps steps, sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(jaob03::kMissionId, sSteps, report);
        mission.endLimit = 1800;
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunSteps(tSteps steps, sKitReport report) {
        cMissionKit kit(*sRunner);
        std::vector<std::string> failures = kit.Run(Mission966(std::move(steps), report), {});
        for (std::string& end : EndChecks()) failures.push_back(std::move(end));
        return failures;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static tSteps sSteps;
    static sKitMission sMission;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> JaoB03Test::sRunner;
tSteps JaoB03Test::sSteps;
sKitMission JaoB03Test::sMission;
cMissionKit::sPassTrace JaoB03Test::sTrace;

TEST_F(JaoB03Test, ThePassWipesOutTheFourSitesOnce) {
    MissionDirector().SetMissionStatus(jaob03::kMissionId, 0);
    Neutral();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    tSteps steps = {Await("cIntro::ReadyToPlaySequence", 300), Act(NoteCratesDuringIntro)};
    for (const sKitStep& step : PassSteps()) steps.push_back(step);
    std::vector<std::string> failures = kit.RunPass(Mission966(std::move(steps)), &trace);
    for (std::string& end : EndChecks()) failures.push_back(std::move(end));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.cratesDuringIntro, jaob03::kCrates) << "the set-up report places them while the intro plays";
    EXPECT_EQ(gSeen.crateHealth, jaob03::kCrateHealth);
    EXPECT_TRUE(gSeen.crateBurnt) << "the molotovs set the crates alight";
    EXPECT_TRUE(MissionDirector().IsComplete(jaob03::kMissionId));
    EXPECT_EQ(MissionRewardCash(jaob03::kMissionId), 0u) << "the mission pays no reward";
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    for (const char* state : {"cJAO_B03::DestroyGoods", "cJAO_B03::EnteringGoods2", "cJAO_B03::EnteringCars2",
                              "cJAO_B03::EnteringCars", "cJAO_B03::PlayerEnteredCrane", "cJAO_B03::CraneComplete"}) {
        EXPECT_EQ(count(state), 1) << state;
    }
    EXPECT_NE(std::ranges::find(trace.scenes, jaob03::kIntroScene), trace.scenes.end());
}

TEST_F(JaoB03Test, TheSitesAfterTheFirstYardGoInAnyOrder) {
    for (const bool craneFirst : {false, true}) {
        SCOPED_TRACE(craneFirst ? "sites 2, 1, 3" : "sites 1, 3, 2");
        Neutral();
        const std::vector<std::string> failures =
            RunSteps(craneFirst ? OtherOrderSteps() : StepSteps(), {true, 0, 0});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

TEST_F(JaoB03Test, TheClockGivesSixHoursFromTheQuarterHourAndWarnsAtFive) {
    const std::vector<std::string> failures = RunSteps(
        Then(FirstYard(), {Act([] {
                               cJAO_B03* mission = Mission();
                               if (mission == nullptr) return false;
                               const cScriptClock& clock = mission->clock;
                               return clock.duration == jaob03::kAllowedTime && clock.start % 1024 == 0 &&
                                      clock.deadline == (clock.start + jaob03::kAllowedTime) % cScriptClock::kDay &&
                                      clock.warningTimes[0] == jaob03::kWarningTime &&
                                      clock.warningTexts[0] == jaob03::kWarningText;
                           }),
                           Act(ClockRunsOut), Frames(5)}),
        {false, 3, jaob03::kOutOfTimeText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The police come only for a player in a box round a site still open;
// elsewhere the deadline leaves the wanted level as the yard's fires left
// it (wanted 0 in a row).
TEST_F(JaoB03Test, TheDeadlineSendsThePoliceOnlyIntoAnOpenSitesBox) {
    struct sRow {
        const char* what;
        sFixedVector at;
        int32_t wanted;
    };
    const sRow rows[] = {
        {"outside every box", kNowhere, 0},
        {"in the second yard, whose row is the dock yard's", kInSecondYard, 3},
        {"in the first yard, done", At(80.0, 120.0), 0},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.what);
        Neutral();
        gSeen = {};
        gPolice = {};
        tSteps steps = FirstYard();
        Add(steps, {TeleportTo(row.at), Frames(3), Act(NotePoliceSpawn), Act(ClockRunsOut), Act(NotePoliceCar),
                    Frames(2), Act(NoteWanted), Frames(10)});
        const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 3, jaob03::kOutOfTimeText});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gSeen.wanted, row.wanted != 0 ? row.wanted : gSeen.wantedBefore);
        if (row.wanted == 0) {
            EXPECT_EQ(gPolice.cars, 0) << "no police car";
            continue;
        }
        ASSERT_EQ(gPolice.cars, 1) << "one police car at the spawn point";
        EXPECT_EQ(gPolice.model, jaob03::kPoliceCarModel);
        EXPECT_EQ(gPolice.driverType, jaob03::kPoliceDriverType) << "a police driver at the wheel";
        EXPECT_EQ(gPolice.height, 0) << "raised 7.0 over the spawn point";
    }
}

TEST_F(JaoB03Test, TheDeadlineInTheCraneFadesBeforeTheCraneGoes) {
    tSteps steps = FirstYard();
    IntoCrane(steps);
    Add(steps, {Act(LeverLeft), Frames(5), Act(ClockRunsOut), Frames(2), Act(NoteFadeWithTheCraneStanding),
                Frames(120)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 3, jaob03::kOutOfTimeText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.craneStood);
    EXPECT_TRUE(gSeen.fading);
}

TEST_F(JaoB03Test, ADeathOrAnArrestInTheCraneGivesEverythingBack) {
    for (const eKitStep end : {eKitStep::kKill, eKitStep::kBust}) {
        SCOPED_TRACE(end == eKitStep::kKill ? "death" : "arrest");
        Neutral();
        tSteps steps = FirstYard();
        IntoCrane(steps);
        Add(steps, {Act(LeverLeft), Frames(5), {.kind = end}, Frames(30)});
        const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

TEST_F(JaoB03Test, AtTheCabOnlyAPlayerFacingNorthClimbsIn) {
    tSteps steps = FirstYard();
    Add(steps, {TeleportTo(kInDockYard), Await("cJAO_B03::PlayerEnteringCrane", 30), Act(StandAtCab<180>), Frames(20),
                Act(NoteCrane), {.kind = eKitStep::kKill}, Frames(30)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_FALSE(gSeen.entered);
}

TEST_F(JaoB03Test, AnArrivingCarInTheCabsBoxIsMovedAside) {
    tSteps steps = FirstYard();
    Add(steps, {TeleportTo(kInDockYard), {.kind = eKitStep::kVehicleIn, .value = 0},
                Await("cJAO_B03::PlayerEnteringCrane", 30), Act(DriveToCab), Await("cJAO_B03::PlayerEnteredCrane", 60),
                Frames(2), Act(NoteCarMoved), {.kind = eKitStep::kKill}, Frames(30)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.carMoved);
}

// The magnet is offered only with the arm in a car's window, the release
// only over the water.
TEST_F(JaoB03Test, TheMagnetIsOfferedInACarsWindowAndTheReleaseOverTheWater) {
    tSteps steps = FirstYard();
    IntoCrane(steps);
    // From 90 to 130: no window, no magnet.
    Add(steps, {Act(LeverRight), Frames(45), Act(LeverCentre), Frames(2), Act(NoteCrane)});
    Add(steps, {Act([] {
                    return gSeen.angle == jaob03::kCraneMaxAngle && !gSeen.magnetOffered && !gSeen.releaseOffered;
                }),
                Act(LeverLeft), Frames(63), Act(LeverCentre), Frames(2), Act(NoteCrane), Act([] {
                    return jaob03::InWindow(jaob03::kArmWindows[0], gSeen.angle) && gSeen.magnetOffered &&
                           !gSeen.releaseOffered;
                }),
                Act(MagnetOn), Frames(90), Act(NoteCrane),
                Act([] { return !gSeen.releaseOffered && !gSeen.magnetOffered; }), Act(LeverRight), Frames(140),
                Act(LeverCentre), Frames(2), Act(NoteCrane),
                Act([] { return gSeen.angle == jaob03::kCraneMaxAngle && gSeen.releaseOffered; }),
                AwaitObjective(jaob03::kReleaseText, 5), Act(MagnetOff), AwaitObjective(jaob03::kDroppedText, 5),
                {.kind = eKitStep::kKill}, Frames(30)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The arm hits an end stop hard only after turning for 11 frames: then the
// camera shakes and the clunk sounds; a shorter turn into the stop does
// neither. Both stops, one frame either side of the limit.
TEST_F(JaoB03Test, OnlyALongTurnIntoAnEndStopShakesAndClunks) {
    gEndStops.clear();
    struct sCase {
        const char* what;
        bool (*steer)();
        bool (*standing)();
        bool (*lever)();
        int32_t stop;
        bool hard;
    };
    const sCase cases[] = {
        {"10 frames right", SteerArmTo<120>, ArmStandsAt<120>, LeverRight, jaob03::kCraneMaxAngle, false},
        {"11 frames right", SteerArmTo<119>, ArmStandsAt<119>, LeverRight, jaob03::kCraneMaxAngle, true},
        {"10 frames left", SteerArmTo<10>, ArmStandsAt<10>, LeverLeft, jaob03::kCraneMinAngle, false},
        {"11 frames left", SteerArmTo<11>, ArmStandsAt<11>, LeverLeft, jaob03::kCraneMinAngle, true},
    };
    tSteps steps = FirstYard();
    IntoCrane(steps);
    for (const sCase& c : cases) {
        for (int32_t frame = 0; frame < 140; ++frame) Add(steps, {Act(c.steer), Frames(1)});
        Add(steps, {Frames(10), Act(c.standing), Act(BeginEndStop), Act(c.lever)});
        for (int32_t frame = 0; frame < 16; ++frame) Add(steps, {Frames(1), Act(WatchEndStop)});
    }
    Add(steps, {{.kind = eKitStep::kKill}, Frames(30)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ASSERT_EQ(gEndStops.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const sEndStop& stop = gEndStops[i];
        EXPECT_EQ(stop.angle, cases[i].stop);
        EXPECT_EQ(stop.shake > 0, cases[i].hard) << "shake " << stop.shake;
        EXPECT_EQ(stop.clunk, cases[i].hard);
    }
}

// The car in the window is gone: the magnet comes down and up empty, and
// the release is offered over the water all the same.
TEST_F(JaoB03Test, AnEmptyWindowLowersAndRaisesAnEmptyMagnet) {
    tSteps steps = FirstYard();
    IntoCrane(steps);
    Add(steps, {Act(RemoveFirstCraneCar), Act(LeverLeft), Frames(22), Act(LeverCentre), Frames(2), Act(NoteCrane),
                Act([] { return jaob03::InWindow(jaob03::kArmWindows[0], gSeen.angle) && gSeen.magnetOffered; }),
                Act(MagnetOn), Frames(90), Act(NoteEmptyMagnet), Act(LeverRight), Frames(80), Act(NoteCrane),
                Act([] { return gSeen.angle == jaob03::kCraneMaxAngle && gSeen.releaseOffered; }),
                {.kind = eKitStep::kKill}, Frames(30)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// After the fourth site the report waits while the screen fades, looking
// again every 5 frames, and comes 45 frames after the fade is over.
TEST_F(JaoB03Test, ThePassWaitsForAQuietScreen) {
    tSteps steps = FirstYard();
    DockYard(steps);
    Add(steps, {Await("cJAO_B03::CheckRemainingAreas", 90, 2)});
    SecondYard(steps, 3);
    Add(steps, {TeleportTo(kInDumpingSite), Await("cJAO_B03::EnteringCars2", 30), Frames(5), Act(StartLongFade),
                Act(DumpCars), Await("cJAO_B03::StartPassedTimer", 30), Frames(100), Act(NotReportedYet),
                Await("cJAO_B03::StartPassedTimer", 100, 10), Act(FadeBackIn), Frames(30), Act(NotReportedYet)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {true, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// A drop tells how many are left: text 1342 while fewer than three are
// dropped, 1343 at three; the fourth in the water ends the crane.
TEST_F(JaoB03Test, TheDropsCountDownToTheLastCar) {
    gDropTexts = {};
    tSteps steps = FirstYard();
    IntoCrane(steps);
    for (int32_t frame = 0; frame < 1500; ++frame) Add(steps, {Act(WorkTheCraneAndReadIt), Frames(1)});
    Add(steps, {Await("cJAO_B03::CheckRemainingAreas", 60, 2), {.kind = eKitStep::kKill}, Frames(30)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gDropTexts.fewer);
    EXPECT_TRUE(gDropTexts.three);
}

class JaoB03RunsTest : public JaoB03Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(JaoB03RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(sMission, sTrace);
    ASSERT_GE(all.size(), 30u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Mission966(PassSteps()), runs);
    for (std::string& end : EndChecks()) failures.push_back(std::move(end));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, JaoB03RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
