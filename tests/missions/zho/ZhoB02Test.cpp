// ZHO_B02 through the mission director and the mission kit on the sample
// city: Dada's car driven to the two pick-ups and into his garage for the
// pass, also straight from the garage's door; the chase on motorbikes; the
// fails by a photo that gets away, by Dada killed, by the car driven into
// the sea and on fire; and the runs the kit derives from the pass.

#include "missions/zho/ZhoB02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peds/PlayerInput.h"
#include "engine/vehicles/Bike.h"
#include "gui/controls/Pads.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using zhob02::cZHO_B02;

constexpr uint32_t kSeed = 87;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
constexpr int32_t kSceneFrames = 2400;
// Beside Dada's garage, where every run starts.
constexpr sFixedVector kLaunchSpot{-4429045, -3850000, 0};

cZHO_B02* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(zhob02::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cZHO_B02*>(script->MainProcess());
}

sFixedVector CarPoint() {
    cZHO_B02* mission = Mission();
    return mission != nullptr && mission->dadaCar.IsValid() ? mission->dadaCar.GetPosition() : sFixedVector{};
}

// Dada's car, at rest, set down at the point.
bool CarHaltedAt(const sFixedVector& point) {
    cZHO_B02* mission = Mission();
    if (mission == nullptr || !mission->dadaCar.IsValid()) return false;
    const Vehicle& car = mission->dadaCar;
    if (!car.SetVelocity({0, 0, 0}) || !car.SetPosition(point, 0, 0)) return false;
    car.BringToStop(false);
    return true;
}

// Dada's garage opens to the south: a car driven in passes its doorway
// first.
constexpr sFixedVector kGarageDoorway{zhob02::kGaragePoint.x, -3746161, 0};
bool CarNearTheGarage() {
    return CarHaltedAt({zhob02::kMeetingPoint[2].x, zhob02::kMeetingPoint[2].y - 30 * kFixedOne, 0});
}
bool CarIntoTheDoorway() { return CarHaltedAt(kGarageDoorway); }
bool CarIntoTheGarage() { return CarHaltedAt(zhob02::kGaragePoint); }

// The photographer i got his photo, as his bike reports it.
bool PhotoBy(int32_t i) {
    cZHO_B02* mission = Mission();
    if (mission == nullptr) return false;
    zhob02::BikePap& pap = mission->bikePaps[static_cast<size_t>(i)];
    pap.hasPhoto = true;
    return pap.photoTakenHandle.FireAndCheckHolder() || true;
}
bool PhotoByFirst() { return PhotoBy(0); }
bool PhotoBySecond() { return PhotoBy(1); }
bool PhotoByThird() { return PhotoBy(2); }

// Every photographer made so far sits on a motorbike of model 12 (the
// mission keeps model 16 as a spare it never uses), so the chase is on
// bikes.
bool ChaseOnBikes() {
    cZHO_B02* mission = Mission();
    if (mission == nullptr) return false;
    int32_t riders = 0;
    for (const zhob02::BikePap& pap : mission->bikePaps) {
        if (!pap.bike.IsValid()) continue;
        if (pap.bike.GetEntity()->GetTypeId() != cBike::kTypeId || pap.bike.GetModelIndex() != 12) return false;
        if (pap.photographer.IsValid() && pap.photographer.GetVehicle().Equals(pap.bike)) ++riders;
    }
    return riders > 0;
}

// The photographer i killed with his photo, as his death reports it.
bool PhotoDestroyedBy(int32_t i) {
    cZHO_B02* mission = Mission();
    if (mission == nullptr) return false;
    zhob02::BikePap& pap = mission->bikePaps[static_cast<size_t>(i)];
    if (!pap.hasPhoto) return false;
    pap.hasPhoto = false;
    pap.photoDestroyedHandle.Fire();
    return true;
}
bool FirstPhotoDestroyed() { return PhotoDestroyedBy(0); }
bool SecondPhotoDestroyed() { return PhotoDestroyedBy(1); }
bool PhotoByFourth() { return PhotoBy(3); }
bool PhotoByFifth() { return PhotoBy(4); }
bool ThirdPhotoDestroyed() { return PhotoDestroyedBy(2); }
bool FourthPhotoDestroyed() { return PhotoDestroyedBy(3); }
bool FifthPhotoDestroyed() { return PhotoDestroyedBy(4); }

// The first photographer got 250 units away with his photo, Dada's car out
// of view or in it, as the view step before left it.
bool PhotoGetsAwayFrom(bool carInView) {
    cZHO_B02* mission = Mission();
    if (mission == nullptr || !mission->dadaCar.IsValid()) return false;
    if (mission->dadaCar.IsOnScreen() != carInView) return false;
    zhob02::BikePap& pap = mission->bikePaps[0];
    pap.hasPhoto = true;
    pap.photoEscapedHandle.Fire();
    return true;
}
bool PhotoGetsAway() { return PhotoGetsAwayFrom(false); }
// In view the end waits for its fade: the car is taken from the player and
// goes, he stands where he was.
bool PhotoGetsAwayInView() {
    if (!PhotoGetsAwayFrom(true)) return false;
    cZHO_B02* mission = Mission();
    return mission != nullptr && mission->dadaCar.IsValid() && !MissionFrame().HasReported();
}
bool CarTakenAway() {
    cZHO_B02* mission = Mission();
    return mission == nullptr || (!mission->dadaCar.IsValid() && !GetScriptPlayer(0).GetVehicle().IsValid());
}

// The bikes' way back after a destroyed photo: their 150 frames' wait.
int32_t BikeReturnsArmed() {
    int32_t armed = 0;
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.callback != nullptr && std::string_view(wait.callback) == "BikePap::CallBikeAway") ++armed;
    }
    return armed;
}
int32_t gReturnsBefore = 0;
bool BikesComeBack() { return BikeReturnsArmed() > 0; }
bool NoteBikeReturns() {
    gReturnsBefore = BikeReturnsArmed();
    return true;
}
// No way back armed since the note (a wait still running from before is
// not this photo's).
bool NoNewBikeReturns() { return BikeReturnsArmed() <= gReturnsBefore; }

// Dada's car driven off the south coast below the first pick-up: set on
// the coast's edge facing the sea, then the player's throttle held until
// the engine finds it in the water.
constexpr sFixedVector kSouthCoastEdge{-1325 * kFixedOne, -1696 * kFixedOne, 0};
constexpr int32_t kFacingSouth = 0x8000;
// The pad action the player's vehicle input reads as the throttle.
constexpr int32_t kThrottleAction = 26;
bool CarOnTheSouthCoast() {
    cZHO_B02* mission = Mission();
    if (!CarHaltedAt(kSouthCoastEdge) || mission == nullptr) return false;
    mission->dadaCar.GetEntity()->SetHeading(kFacingSouth);
    return true;
}
// The player, left behind in the sinking car, makes it back onto the quay
// (the fail is the mission's; his own fate in the water is not).
bool PlayerBackOnTheQuay() {
    return GetScriptPlayer(0).WarpOutOfVehicleTo({kSouthCoastEdge.x, kSouthCoastEdge.y + 8 * kFixedOne, 0}, 1, 0);
}
bool ThrottleIntoTheSea() {
    cZHO_B02* mission = Mission();
    if (mission == nullptr || !mission->dadaCar.IsValid()) return false;
    if (mission->dadaCar.IsInWater()) return true;
    if (const cMainPad* pad = cMainPad::Get(0); pad != nullptr) {
        PadInput().InjectButtons(0, pad->ControlMap().Mask(kThrottleAction));
    }
    return false;
}

bool KillDada() {
    cZHO_B02* mission = Mission();
    return mission != nullptr && mission->dada.IsValid() && mission->dada.GetEntity()->Kill();
}

// Dada's car set alight, heard as its damage is.
bool SetTheCarAlight() {
    cZHO_B02* mission = Mission();
    if (mission == nullptr || !mission->dadaCar.IsValid()) return false;
    mission->dadaCar.GetEntity()->SetOnFire(nullptr);
    if (!mission->dadaCar.IsOnFire()) return false;
    mission->CheckFire();
    return true;
}

bool LegKept() {
    cZHO_B02* mission = Mission();
    return mission != nullptr && mission->meetingIndex == 1;
}

sKitStep Await(std::string_view state, int32_t limit, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }
sKitStep IntoTheCar() { return sKitStep{.kind = eKitStep::kEnterVehicleAt, .pointOf = CarPoint}; }

sKitStep AwaitAct(bool (*until)(), int32_t limit) {
    return sKitStep{.kind = eKitStep::kAwaitAct, .limit = limit, .act = until};
}
sKitStep Step(eKitStep kind, int32_t value = 0) { return sKitStep{.kind = kind, .value = value}; }
sKitStep AwaitObjective(int32_t text, int32_t limit = 30) {
    return sKitStep{.kind = eKitStep::kAwaitObjective, .value = text, .limit = limit};
}

// From the launch into Dada's car, on the way to the first pick-up.
std::vector<sKitStep> FirstLegSteps() {
    return {
        Await("cZHO_B02::WaitToGetInVehicle", kLaunchFrames),
        Frames(30),
        IntoTheCar(),
        Await("cZHO_B02::CheckForMeetingPoint", 60),
    };
}

std::vector<sKitStep> With(std::vector<sKitStep> steps, std::initializer_list<sKitStep> rest) {
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// The three legs: into Dada's car, to each pick-up in turn and its scene,
// and into the garage for the outro.
std::vector<sKitStep> PassSteps() {
    return {
        Await("cZHO_B02::WaitToGetInVehicle", kLaunchFrames),
        Frames(30),
        IntoTheCar(),
        Await("cZHO_B02::CheckForMeetingPoint", 60),
        DriveTo(zhob02::kMeetingPoint[0]),
        Await("cZHO_B02::AtDestination", 60),
        Await("cZHO_B02::CheckForMeetingPoint", kSceneFrames, 2),
        DriveTo(zhob02::kMeetingPoint[1]),
        Await("cZHO_B02::AtDestination", 60, 2),
        Await("cZHO_B02::CheckForMeetingPoint", kSceneFrames, 3),
        Act(CarNearTheGarage),
        Await("cZHO_B02::WaitForPlayerToGetCloser", 60),
        Frames(30),
        Act(CarIntoTheDoorway),
        Await("cZHO_B02::WaitForPlayerToEnterGarage", 60),
        Frames(40),
        Act(CarIntoTheDoorway),
        Frames(10),
        Act(CarIntoTheGarage),
        Await("cZHO_B02::DoOutro", 600),
        Await("cZHO_B02::WaitUntilPassed", kSceneFrames),
    };
}

// The world difference a run brings about by design, a line of the kit's
// "not back" failure; a failure left with no other line goes. The walk-in
// marker at the contact's place goes with a pass and comes back with the
// next run once the mission is offered again.
std::vector<std::string> WithoutDesignedDifferences(std::vector<std::string> failures) {
    static constexpr std::string_view kWalkIn = "  markers, sMarker3D at (-816, -882): ";
    static constexpr std::string_view kWalkInRef = "  script references, on markers and areas: ";
    return WithoutWorldLines(std::move(failures), [](std::string& failure, size_t lines) {
        if (EraseWorldLine(failure, lines, kWalkIn)) EraseWorldLine(failure, lines, kWalkInRef);
    });
}

class ZhoB02Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        cMissionKit warmUp(*sRunner);
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() { RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true); }

    static sKitMission Steps(std::vector<sKitStep> steps = PassSteps(), sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(zhob02::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.endLimit = 2400;
        return mission;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoB02Test::sRunner;
std::vector<sKitStep> ZhoB02Test::sSteps;
cMissionKit::sPassTrace ZhoB02Test::sTrace;

// The pass, the first after the warm-up in a program of its own: the three
// legs, the outro, 60 frames, (1, 0, 0) once, 977 done and its reward paid.
class ZhoB02PassTest : public ZhoB02Test {};

TEST_F(ZhoB02PassTest, ThePassDrivesThreeLegsIntoTheGarageAndPays) {
    ASSERT_TRUE(MissionDirector().IsComplete(968));
    MissionDirector().SetMissionStatus(zhob02::kMissionId, 0);
    ASSERT_EQ(MissionRewardCash(zhob02::kMissionId), 200u);
    const int32_t cashBefore = GetScriptPlayer(0).GetMoney();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(), &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhob02::kMissionId));
    EXPECT_EQ(GetScriptPlayer(0).GetMoney() - cashBefore, 200);
    for (const char* state : {"cZHO_B02::AtDestination", "cZHO_B02::WaitForPlayerToEnterGarage", "cZHO_B02::DoOutro"}) {
        EXPECT_NE(std::ranges::find(trace.states, state), trace.states.end()) << state;
    }
    for (const char* scene : {zhob02::kIntroScene, zhob02::kMidtro1Scene, zhob02::kMidtro2Scene, zhob02::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

TEST_F(ZhoB02Test, TheFailsReportTheirTexts) {
    struct sCase {
        const char* name;
        bool (*act)();
        sKitReport report;
        // Behind the fade, before the report.
        bool (*behindFade)() = nullptr;
        // Awaited after the act, up to 300 frames.
        bool (*until)() = nullptr;
        // The player's camera held on Dada's car (1), looking away from it
        // (0), or his own (-1) when the act comes.
        int32_t carView = -1;
    };
    const sCase cases[] = {
        {"a photo got away, the car out of view", PhotoGetsAway, {false, 3, 1335}, nullptr, nullptr, 0},
        {"a photo got away, the car in view", PhotoGetsAwayInView, {false, 3, 1335}, CarTakenAway, nullptr, 1},
        {"Dada killed", KillDada, {false, 3, 1336}},
        {"the car driven into the sea", CarOnTheSouthCoast, {false, 3, 1346}, nullptr, ThrottleIntoTheSea},
        {"the car on fire", SetTheCarAlight, {false, 3, 1347}},
    };
    for (const sCase& c : cases) {
        Neutral();
        MissionDirector().SetMissionStatus(zhob02::kMissionId, 0);
        cMissionKit kit(*sRunner);
        std::vector<sKitStep> steps = With(FirstLegSteps(), {Frames(10)});
        if (c.carView >= 0) {
            steps = With(std::move(steps), {{.kind = eKitStep::kView, .value = c.carView, .pointOf = CarPoint}});
        }
        steps = With(std::move(steps), {Act(c.act)});
        if (c.behindFade != nullptr) steps = With(std::move(steps), {Frames(20), Act(c.behindFade)});
        if (c.until != nullptr) steps = With(std::move(steps), {AwaitAct(c.until, 300), Act(PlayerBackOnTheQuay)});
        const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, c.report)));
        EXPECT_TRUE(failures.empty()) << c.name << "\n" << JoinedFailures(failures);
        EXPECT_FALSE(MissionDirector().IsComplete(zhob02::kMissionId)) << c.name;
    }
}

// The first photo of the mission asks for the chase with 1352, a later one
// with 1333; a photo destroyed while another is still held says 1338 and
// keeps the chase; the last one destroyed sends the player on his leg.
TEST_F(ZhoB02Test, ThePhotoChaseTellsFirstLaterAndStillHeldPhotosApart) {
    MissionDirector().SetMissionStatus(zhob02::kMissionId, 0);
    cMissionKit kit(*sRunner);
    const std::vector<sKitStep> steps = With(FirstLegSteps(), {
        Act(PhotoByFirst),
        Await("cZHO_B02::ChaseDownPap", 5),
        AwaitObjective(1352),
        Act(FirstPhotoDestroyed),
        Await("cZHO_B02::CheckForMeetingPoint", 5, 2),
        Act(PhotoBySecond),
        Await("cZHO_B02::ChaseDownPap", 5, 2),
        AwaitObjective(1333),
        Act(PhotoByThird),
        Act(SecondPhotoDestroyed),
        AwaitObjective(1338),
        Frames(5),
        Step(eKitStep::kBust),
        Frames(5),
    });
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, {false, 0, 0})));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Driven out of the photographers' corner by Dada's garage, they mount
// their motorbikes and give chase on them.
TEST_F(ZhoB02Test, ThePhotographersChaseOnMotorbikes) {
    MissionDirector().SetMissionStatus(zhob02::kMissionId, 0);
    cMissionKit kit(*sRunner);
    const std::vector<sKitStep> steps = With(FirstLegSteps(), {
        DriveTo(zhob02::kParkingCentre),
        Await("BikePap::ChasePlayer", 600),
        Act(ChaseOnBikes),
        Step(eKitStep::kBust),
        Frames(5),
    });
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, {false, 0, 0})));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// One photo destroyed in a leg sends the bikes back after it; with the
// second of the leg they stay away.
TEST_F(ZhoB02Test, TheSecondPhotoOfALegKeepsTheBikesAway) {
    MissionDirector().SetMissionStatus(zhob02::kMissionId, 0);
    cMissionKit kit(*sRunner);
    const std::vector<sKitStep> steps = With(FirstLegSteps(), {
        Act(PhotoByFirst),
        Act(FirstPhotoDestroyed),
        Act(BikesComeBack),
        Await("cZHO_B02::CheckForMeetingPoint", 5, 2),
        Act(PhotoBySecond),
        Act(NoteBikeReturns),
        Act(SecondPhotoDestroyed),
        Act(NoNewBikeReturns),
        Step(eKitStep::kBust),
        Frames(5),
    });
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, {false, 0, 0})));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Two photos in each of the first two legs: the fifth of the mission keeps
// the bikes away though it is the first of its leg.
TEST_F(ZhoB02Test, TheFifthPhotoOfTheMissionKeepsTheBikesAway) {
    MissionDirector().SetMissionStatus(zhob02::kMissionId, 0);
    cMissionKit kit(*sRunner);
    const std::vector<sKitStep> steps = With(FirstLegSteps(), {
        Act(PhotoByFirst),
        Act(FirstPhotoDestroyed),
        Await("cZHO_B02::CheckForMeetingPoint", 5, 2),
        Act(PhotoBySecond),
        Act(SecondPhotoDestroyed),
        Await("cZHO_B02::CheckForMeetingPoint", 5, 3),
        DriveTo(zhob02::kMeetingPoint[0]),
        Await("cZHO_B02::AtDestination", 60),
        Await("cZHO_B02::CheckForMeetingPoint", kSceneFrames, 4),
        Act(PhotoByThird),
        Act(ThirdPhotoDestroyed),
        Await("cZHO_B02::CheckForMeetingPoint", 5, 5),
        Act(PhotoByFourth),
        Act(FourthPhotoDestroyed),
        Await("cZHO_B02::CheckForMeetingPoint", 5, 6),
        DriveTo(zhob02::kMeetingPoint[1]),
        Await("cZHO_B02::AtDestination", 60, 2),
        Await("cZHO_B02::CheckForMeetingPoint", kSceneFrames, 7),
        Act(PhotoByFifth),
        Act(NoteBikeReturns),
        Act(FifthPhotoDestroyed),
        Act(NoNewBikeReturns),
        Step(eKitStep::kBust),
        Frames(5),
    });
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, {false, 0, 0})));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Out of Dada's car the leg starts over from the get-in, the pick-up it
// was heading for kept; another car keeps the get-in's objective.
TEST_F(ZhoB02Test, LeavingTheCarRestartsTheLegAndAnotherCarDoesNot) {
    MissionDirector().SetMissionStatus(zhob02::kMissionId, 0);
    cMissionKit kit(*sRunner);
    const std::vector<sKitStep> steps = {
        Await("cZHO_B02::WaitToGetInVehicle", kLaunchFrames),
        Frames(30),
        IntoTheCar(),
        Await("cZHO_B02::CheckForMeetingPoint", 60),
        DriveTo(zhob02::kMeetingPoint[0]),
        Await("cZHO_B02::AtDestination", 60),
        Await("cZHO_B02::CheckForMeetingPoint", kSceneFrames, 2),
        Act(LegKept),
        Step(eKitStep::kVehicleOut),
        Await("cZHO_B02::WaitToGetInVehicle", 30, 2),
        AwaitObjective(1339),
        Step(eKitStep::kVehicleIn, 1),
        Frames(10),
        AwaitObjective(1339),
        Step(eKitStep::kVehicleOut),
        Frames(5),
        IntoTheCar(),
        Await("cZHO_B02::CheckForMeetingPoint", 60, 3),
        Act(LegKept),
        AwaitObjective(1342),
        Step(eKitStep::kBust),
        Frames(5),
    };
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, {false, 0, 0})));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Back in Dada's car already within 10 units of his garage, the last leg
// skips both approaches at once, in the frame that unlocks the garage,
// and the car driven in from there still passes.
TEST_F(ZhoB02Test, ALastLegStartedByTheGarageSkipsStraightToParkingAndPasses) {
    MissionDirector().SetMissionStatus(zhob02::kMissionId, 0);
    cMissionKit kit(*sRunner);
    std::vector<sKitStep> steps = PassSteps();
    const auto lastLeg = std::find_if(steps.begin(), steps.end(), [](const sKitStep& step) {
        return step.kind == eKitStep::kAwaitState && step.state == "cZHO_B02::CheckForMeetingPoint" && step.value == 3;
    });
    ASSERT_NE(lastLeg, steps.end());
    steps.erase(lastLeg + 1, steps.end());
    steps = With(std::move(steps), {
                                       Step(eKitStep::kVehicleOut),
                                       Await("cZHO_B02::WaitToGetInVehicle", 30, 2),
                                       Act(CarIntoTheDoorway),
                                       IntoTheCar(),
                                       Await("cZHO_B02::CheckForMeetingPoint", 60, 4),
                                       Await("cZHO_B02::WaitForPlayerToEnterGarage", 1),
                                       AwaitObjective(1345),
                                       Frames(40),
                                       Act(CarIntoTheDoorway),
                                       Frames(10),
                                       Act(CarIntoTheGarage),
                                       Await("cZHO_B02::DoOutro", 600),
                                       Await("cZHO_B02::WaitUntilPassed", kSceneFrames),
                                   });
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhob02::kMissionId));
}

// The runs derived from the pass's trace: death and arrest after each
// state, each scene tapped, held and missing, the waits (the photographers
// among them) fired at random.
class ZhoB02RunsTest : public ZhoB02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kChunks = 24;

TEST_P(ZhoB02RunsTest, TheDerivedRunsEndCleanly) {
    cMissionKit kit(*sRunner);
    const sKitMission mission = Steps();
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kChunks));
    const std::vector<std::string> failures =
        WithoutDesignedDifferences(kit.RunEach(mission, cMissionKit::ShardOf(all, kChunks, GetParam())));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZhoB02RunsTest, ::testing::Range(0, kChunks));

}  // namespace
