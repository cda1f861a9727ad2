// The random characters' shared parts on the sample world: the escort on a
// ped of the world (the objective as the player gets out of and back into
// the escort vehicle, leaves the buddy behind and comes back, the arrival
// radius, the fail kinds), the hijack on its start point (the alert, the
// too-far timer, the bail-out, the passes), the car drop-off by its
// destination (the legs, the start with a wreck), and the encounter manager
// over a scripted walk (who appears where and when, walking up on foot and
// in a car, the launch, the cool-down) with its answers to the mission director; the cool-down's
// hours without the game. One game serves the program (or its shard).

#include "missions/ambient/RandEncManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/TextTable.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/random_chars/CarDropOff.h"
#include "missions/random_chars/Escort.h"
#include "missions/random_chars/Hijack.h"
#include "missions/random_chars/RndCh01.h"
#include "missions/random_chars/RndCh03.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 47;
constexpr int32_t kUnit = 4096;
constexpr uint32_t kStoryMission = 945;
constexpr int32_t kCarModel = 2;
constexpr uint8_t kNotMet = 0x80;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) {
    return {at.x + dx * kUnit, at.y + dy * kUnit, at.z};
}
bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// The companions' texts are objectives: the pause screen's message list holds
// each one they show.
bool IsLogged(uint32_t textId) {
    const uint16_t* text = ScriptTextById(textId);
    return text != nullptr && FindBriefEntry(text) != nullptr;
}

// --- the cool-down's hours -----------------------------------------------------------------

// Two hours on, past midnight: a pass at 22:xx waits for midnight (kept as
// 24, 0 being "none"), one at 23:xx for 01:00.
TEST(RandEncCoolDown, TwoHoursOnWrappingPastMidnight) {
    const struct {
        int32_t hour;
        int32_t stored;
    } rows[] = {{0, 2}, {10, 12}, {21, 23}, {22, 24}, {23, 1}};
    for (const auto& row : rows) EXPECT_EQ(cRandEncManager::CoolDownAfter(row.hour), row.stored) << row.hour;
}

TEST(RandEncCoolDown, EndsOnceTheHourIsReached) {
    const struct {
        int32_t coolDown;
        int32_t hour;
        bool over;
    } rows[] = {
        {1, 23, false}, {1, 0, false}, {1, 1, true}, {1, 5, true},  {24, 22, false}, {24, 23, false},
        {24, 0, true},  {12, 10, false}, {12, 11, false}, {12, 12, true}, {12, 13, true}, {0, 7, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(cRandEncManager::IsCoolDownOver(row.coolDown, row.hour), row.over) << row.coolDown << " at " << row.hour;
    }
}

// --- the game -----------------------------------------------------------------------------

// The escort's owner, which logs what it hears.
class cEscortOwner : public cScriptProcess<cEscortOwner, 10u> {
public:
    void Passed() { log.push_back("passed"); }
    void Failed() { log.push_back("failed " + std::to_string(escort->failKind)); }
    cEscort* escort = nullptr;
    std::vector<std::string> log;
};

class RandomCharPartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, kSeed)); }
    static void TearDownTestSuite() { sRunner.reset(); }

    static cRandEncManager& Manager() { return gScriptMain.RandomEncounters(); }

    static void Neutral(const sFixedVector& at) {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        RestPlayerAt(*sRunner, at, 5);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> RandomCharPartsTest::sRunner;

// --- the escort ---------------------------------------------------------------------------------

class EscortTest : public RandomCharPartsTest {
protected:
    // Away from the characters' start points, on the quay by Selma's place.
    static constexpr sFixedVector kSpot = rndch01::kOutroPlayerSpot;

    void SetUp() override {
        Neutral(kSpot);
        ASSERT_TRUE(LoadMissionText("RN_CH01"));
        owner = std::make_unique<cEscortOwner>();
        escort = std::make_unique<cEscort>();
        owner->escort = escort.get();
        ped = creation::CreatePed(6, rndch01::kVariant, 0);
        ASSERT_TRUE(ped.IsValid());
        ped.SetPosition(Offset(kSpot, 2, 0), 1);
        escort->takeText = 1331;
        escort->leftBehindText = 1332;
        escort->routeText = 1333;
        escort->getInText = 1330;
    }
    void TearDown() override {
        escort.reset();
        owner.reset();
        if (ped.IsValid()) ped.Delete(0);
        if (car.IsValid()) {
            if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(kSpot, 1, 0);
            car.Delete(0);
        }
        ClearGpsRouteNow();
        ClearAllObjectives();
        ClearBrief();
        sRunner->RunFrames(5);
    }

    void Start(bool withCar, const sFixedVector& destination) {
        if (withCar) {
            carModel.Request(kCarModel);
            for (int32_t i = 0; i < 60 && !carModel.IsLoaded(); ++i) sRunner->RunFrames(1);
            car = creation::CreateVehicle(carModel, 0, -1, 0);
            ASSERT_TRUE(car.IsValid());
            car.SetPosition(Offset(kSpot, 0, 6), 0, 1);
            ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity()));
        }
        escort->Start(ped, destination, owner->MakeCallback(MVK_SCRIPT_FN(cEscortOwner::Passed)),
                      owner->MakeCallback(MVK_SCRIPT_FN(cEscortOwner::Failed)), car, -1);
        sRunner->RunFrames(8);
    }
    bool TargetsDestination(const sFixedVector& destination) const {
        return escort->targetMarker.IsValid() && Same(escort->targetMarker.GetCentre(), destination);
    }

    std::unique_ptr<cEscortOwner> owner;
    std::unique_ptr<cEscort> escort;
    Ped ped;
    Vehicle car;
    ModelRequest carModel;
};

TEST_F(EscortTest, WithoutAVehicleTheObjectiveIsTheDestination) {
    const sFixedVector destination = Offset(kSpot, 60, 0);
    Start(false, destination);
    EXPECT_TRUE(IsObjectiveShown(1331));
    EXPECT_TRUE(IsLogged(1331));
    EXPECT_TRUE(TargetsDestination(destination));
    EXPECT_TRUE(Same(GetGpsTarget(), destination)) << "the route leads there";
    // Getting in and out of some car changes nothing.
    EXPECT_EQ(escort->playerInVehicle, 0);
    EXPECT_TRUE(owner->log.empty());
}

TEST_F(EscortTest, TheVehicleTakesTheMarkerWhileThePlayerIsOut) {
    const sFixedVector destination = Offset(kSpot, 60, 0);
    Start(true, destination);
    ASSERT_EQ(escort->playerInVehicle, 1);
    EXPECT_TRUE(TargetsDestination(destination));
    Player().WarpOutOfVehicleTo(Offset(kSpot, 3, 0), 1, 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(escort->playerInVehicle, 0);
    EXPECT_TRUE(IsObjectiveShown(1330)) << "get back in";
    EXPECT_TRUE(IsLogged(1330));
    EXPECT_TRUE(escort->targetMarker.IsValid());
    EXPECT_FALSE(TargetsDestination(destination)) << "the marker is on the car";
    EXPECT_TRUE(Same(GetGpsTarget(), cRandEncManager::kNullPoint) || !Same(GetGpsTarget(), destination));
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity()));
    sRunner->RunFrames(3);
    EXPECT_EQ(escort->playerInVehicle, 1);
    EXPECT_TRUE(IsObjectiveShown(1331));
    EXPECT_TRUE(TargetsDestination(destination));
    EXPECT_TRUE(Same(GetGpsTarget(), destination));
}

TEST_F(EscortTest, LeftBehindTheDestinationGoesUntilTheBuddyRejoins) {
    const sFixedVector destination = Offset(kSpot, -60, 0);
    Start(false, destination);
    ASSERT_TRUE(TargetsDestination(destination));
    // 40 units off: beyond the buddy's reach, within the escort's.
    for (int32_t i = 0; i < 120 && escort->buddy.leftBehind == 0; ++i) {
        Player().SetPosition(Offset(ped.GetPosition(), 40, 0));
        sRunner->RunFrames(1);
    }
    ASSERT_NE(escort->buddy.leftBehind, 0);
    sRunner->RunFrames(2);
    EXPECT_TRUE(IsObjectiveShown(1332));
    EXPECT_TRUE(IsLogged(1332));
    EXPECT_FALSE(escort->targetMarker.IsValid());
    for (int32_t i = 0; i < 120 && escort->buddy.leftBehind != 0; ++i) {
        Player().SetPosition(Offset(ped.GetPosition(), 2, 0));
        sRunner->RunFrames(1);
    }
    ASSERT_EQ(escort->buddy.leftBehind, 0);
    sRunner->RunFrames(2);
    EXPECT_TRUE(TargetsDestination(destination));
    EXPECT_TRUE(IsObjectiveShown(1331));
    EXPECT_TRUE(owner->log.empty());
}

// Raised to 25 after the start, the arrival counts 20 units off; the
// vehicle marker keeps the radius of the start.
TEST_F(EscortTest, ARaisedRadiusMovesTheArrivalNotTheVehicleMarker) {
    const sFixedVector destination = Offset(kSpot, 0, 40);
    Start(true, destination);
    escort->arrivalRadius = 25;
    Player().WarpOutOfVehicleTo(Offset(kSpot, 3, 0), 1, 0);
    sRunner->RunFrames(3);
    ASSERT_TRUE(escort->targetMarker.IsValid());
    EXPECT_NE(escort->targetMarker.Kind(), 0);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity()));
    sRunner->RunFrames(3);
    EXPECT_TRUE(owner->log.empty());
    ped.SetPosition(Offset(destination, 0, -20), 1);
    sRunner->RunFrames(3);
    // The player drives: the arrival counts.
    ASSERT_EQ(owner->log, std::vector<std::string>{"passed"});
    EXPECT_FALSE(escort->targetMarker.IsValid()) << "cleaned up";
    EXPECT_EQ(escort->takeText, cEscort::kNoText);
}

// The fail kinds: 1 the player arrested with the buddy alive, 2 the buddy
// dead, 3 the buddy more than 150 units off.
TEST_F(EscortTest, FailKinds) {
    const sFixedVector destination = Offset(kSpot, 60, 0);
    Start(false, destination);
    ped.Kill(false);
    sRunner->RunFrames(3);
    EXPECT_EQ(owner->log, std::vector<std::string>{"failed 2"});
    EXPECT_FALSE(escort->buddy.actor.ped.IsValid()) << "released";

    ped = creation::CreatePed(6, rndch01::kVariant, 0);
    ped.SetPosition(Offset(kSpot, 2, 0), 1);
    owner->log.clear();
    Start(false, destination);
    Player().SetPosition(Offset(ped.GetPosition(), 160, 0));
    sRunner->RunFrames(3);
    EXPECT_EQ(owner->log, std::vector<std::string>{"failed 3"});
    RestPlayerAt(*sRunner, kSpot, 2);

    owner->log.clear();
    escort->takeText = 1331;
    Start(false, destination);
    escort->Failed();
    EXPECT_EQ(owner->log, std::vector<std::string>{"failed 1"});
}

// --- the hijack -----------------------------------------------------------------------------------

// The hijack's and the drop-off's owner, which logs what it hears.
class cCompanionOwner : public cScriptProcess<cCompanionOwner, 10u> {
public:
    void Passed() { log.push_back("passed"); }
    void Failed() { log.push_back("failed"); }
    void Created() { log.push_back("created"); }
    std::vector<std::string> log;
};

class HijackTest : public RandomCharPartsTest {
protected:
    // On the quay by Selma's place, away from the streets' traffic.
    static constexpr sFixedVector kStart = rndch01::kOutroVehicleSpot;
    static constexpr int32_t kChase = 1334;
    static constexpr int32_t kBailOut = 1335;
    static constexpr int32_t kTooFar = 1340;

    void SetUp() override {
        Neutral(Offset(kStart, 0, 12));
        // No ambient car thief takes the target from under its driver.
        SetAmbientCriminalsEnabled(false);
        ASSERT_TRUE(LoadMissionText("RN_CH03"));
        owner = std::make_unique<cCompanionOwner>();
        hijack = std::make_unique<cHijack>();
        hijack->chaseText = kChase;
        hijack->bailOutText = kBailOut;
        hijack->tooFarText = kTooFar;
        hijack->Start(rndch03::kCarModel, kStart, owner->MakeCallback(MVK_SCRIPT_FN(cCompanionOwner::Passed)),
                      owner->MakeCallback(MVK_SCRIPT_FN(cCompanionOwner::Failed)),
                      owner->MakeCallback(MVK_SCRIPT_FN(cCompanionOwner::Created)));
        for (int32_t i = 0; i < 120 && owner->log.empty(); ++i) sRunner->RunFrames(1);
        ASSERT_EQ(owner->log, std::vector<std::string>{"created"});
        car.Assign(hijack->target);
        driver.Assign(hijack->driver);
        ASSERT_TRUE(car.IsValid());
        ASSERT_TRUE(driver.IsValid());
    }
    void TearDown() override {
        hijack.reset();
        owner.reset();
        SetAmbientCriminalsEnabled(true);
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(kStart, 1, 0);
        if (driver.IsValid()) driver.Delete(0);
        if (car.IsValid()) car.Delete(0);
        ClearAllObjectives();
        ClearBrief();
        sRunner->RunFrames(5);
    }

    static bool Hit(const Entity& entity) {
        cEntity* target = entity.GetEntity();
        if (target == nullptr) return false;
        sDamageInfo damage;
        damage.amount = 1;
        damage.attacker = Player().GetEntity();
        target->OnDamaged(damage);
        return true;
    }
    // The player held at dx units east of the moving car for the frames, or
    // until the owner hears something; a pinned car is held in its place
    // too (no crash, no flip, no stuck car on a long count).
    void KeepBehind(int32_t dx, int32_t frames) {
        for (int32_t i = 0; i < frames && owner->log.size() == 1; ++i) {
            if (pinned) car.SetPosition(kStart, 0, 1);
            Player().SetPosition(Offset(car.GetPosition(), dx, 0));
            sRunner->RunFrames(1);
        }
    }
    uint32_t Entries(std::string_view state) const { return StateEntries(*hijack, state); }
    bool DriverHeldInHisSeat() const {
        const auto* ped = dynamic_cast<const cPed*>(driver.GetEntity());
        return ped != nullptr && ped->StaysSeated();
    }

    std::unique_ptr<cCompanionOwner> owner;
    std::unique_ptr<cHijack> hijack;
    Vehicle car;
    Ped driver;
    bool pinned = false;
};

// Made and on its way: the driver armed at the wheel, the doors locked, the
// chase shown, nobody alerted.
TEST_F(HijackTest, TheTargetRoamsWithAnArmedDriver) {
    EXPECT_TRUE(IsObjectiveShown(kChase));
    EXPECT_TRUE(IsLogged(kChase));
    EXPECT_TRUE(car.GetDriver(false).Equals(driver));
    EXPECT_TRUE(driver.HasWeapon(10));
    EXPECT_TRUE(DriverHeldInHisSeat()) << "the car drives; he sits on when it stands";
    EXPECT_TRUE(hijack->targetBlip.IsValid());
    EXPECT_EQ(hijack->phase, cHijack::kUnalerted);
    EXPECT_EQ(hijack->alerted, 0);
    EXPECT_EQ(Entries("cHijack::State_TargetOnMove"), 1u);
}

// A hit and a stuck car in the frame the player gets in (beside the
// driver): the damage finds him seated and changes nothing, the stuck car
// is not reversed; he passes.
TEST_F(HijackTest, HitsAndAStuckCarAsThePlayerSitsInChangeNothing) {
    ASSERT_TRUE(Player().WarpIntoVehicle(car, 1, 0));
    ASSERT_TRUE(Hit(car));
    car.GetEntity()->SetStuck(true);
    sRunner->RunFrames(3);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"created", "passed"}));
    EXPECT_EQ(hijack->phase, cHijack::kUnalerted);
    EXPECT_EQ(hijack->alerted, 0);
    EXPECT_EQ(Entries("cHijack::State_Reverse"), 0u);
    EXPECT_FALSE(hijack->target.IsValid()) << "let go";
    EXPECT_FALSE(hijack->targetBlip.IsValid());
}

// Before the first hit the player may drive anywhere: no timer, no fail.
TEST_F(HijackTest, NoDistanceCheckBeforeTheFirstHit) {
    KeepBehind(300, 700);
    EXPECT_EQ(owner->log, std::vector<std::string>{"created"});
    EXPECT_EQ(hijack->tooFarTimer, cHijack::kTimerOff);
    EXPECT_EQ(hijack->warned, 0);
}

// Hit, then 120 units behind: the warning 60 timer frames after the first
// frame behind; back within reach the chase shows again and the timer
// stops; behind again it starts over at 600 and fails once it has counted
// down, the car not lost. The car is held in its place: a reversal would
// hold the count.
TEST_F(HijackTest, FallingBehindWarnsThenFailsUnlessThePlayerClosesIn) {
    pinned = true;
    car.GetEntity()->SetStuckCheck(false);
    ASSERT_TRUE(Hit(car));
    sRunner->RunFrames(1);
    ASSERT_EQ(hijack->phase, cHijack::kAlerted);
    ASSERT_EQ(hijack->alerted, 1);
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "the second time" : "the first time");
        for (int32_t i = 0; i < 5 && hijack->tooFarTimer != cHijack::kTooFarFrames; ++i) KeepBehind(120, 1);
        ASSERT_EQ(hijack->tooFarTimer, cHijack::kTooFarFrames);
        int32_t frames = 0;
        for (; frames < 300 && hijack->warned == 0; ++frames) KeepBehind(120, 1);
        EXPECT_GE(frames, 60);
        EXPECT_EQ(hijack->tooFarTimer, cHijack::kWarnAtOrBelow) << "60 frames of the count";
        EXPECT_TRUE(IsObjectiveShown(kTooFar));
        EXPECT_TRUE(IsLogged(kTooFar));
        if (again) break;
        KeepBehind(80, 2);
        EXPECT_EQ(hijack->tooFarTimer, cHijack::kTimerOff);
        EXPECT_EQ(hijack->warned, 0);
        EXPECT_TRUE(IsObjectiveShown(kChase));
    }
    int32_t frames = 0;
    for (; frames < 700 && owner->log.size() == 1; ++frames) KeepBehind(120, 1);
    EXPECT_EQ(frames, cHijack::kWarnAtOrBelow);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"created", "failed"}));
    EXPECT_EQ(hijack->tooFarTimer, 0) << "counted down";
    EXPECT_EQ(hijack->lost, 0);
    EXPECT_TRUE(car.GetDriver(false).Equals(driver)) << "he sat on in the standing car";
    EXPECT_FALSE(DriverHeldInHisSeat()) << "let go, his seat is his own again";
}

// 260 units off while the timer runs: lost, and failed at once.
TEST_F(HijackTest, TwoHundredFiftyOneUnitsOffLosesTheCar) {
    ASSERT_TRUE(Hit(car));
    KeepBehind(260, 5);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"created", "failed"}));
    EXPECT_EQ(hijack->lost, 1);
}

// The driver killed: no fail; the player still passes by getting in.
TEST_F(HijackTest, KillingTheDriverDoesNotFail) {
    ASSERT_TRUE(Hit(car));
    driver.Kill(false);
    sRunner->RunFrames(30);
    EXPECT_EQ(owner->log, std::vector<std::string>{"created"});
    EXPECT_EQ(Entries("cHijack::State_AttackPlayer"), 1u);
    Player().SetPosition(Offset(car.GetPosition(), 3, 0));
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity(), 1));
    sRunner->RunFrames(3);
    EXPECT_EQ(owner->log, (std::vector<std::string>{"created", "passed"}));
}

// Hit after hit: faster at 199 or less, and below 150 the driver bails out
// with the bail-out text and turns on the player.
TEST_F(HijackTest, TheDriverSpeedsUpThenBailsOut) {
    ASSERT_TRUE(Hit(car));
    sRunner->RunFrames(1);
    ASSERT_EQ(hijack->phase, cHijack::kAlerted);
    car.SetHealth(199);
    ASSERT_TRUE(Hit(car));
    sRunner->RunFrames(1);
    ASSERT_EQ(hijack->phase, cHijack::kDamaged);
    car.SetHealth(149);
    ASSERT_TRUE(Hit(car));
    sRunner->RunFrames(2);
    EXPECT_EQ(hijack->phase, cHijack::kBailedOut);
    EXPECT_TRUE(IsObjectiveShown(kBailOut));
    EXPECT_TRUE(IsLogged(kBailOut));
    EXPECT_FALSE(DriverHeldInHisSeat()) << "his seat let go as he bails out";
    for (int32_t i = 0; i < 60 && Entries("cHijack::State_AttackPlayer") == 0; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(Entries("cHijack::State_AttackPlayer"), 1u);
    EXPECT_EQ(owner->log, std::vector<std::string>{"created"});
}

// --- the car drop-off -------------------------------------------------------------------------------

class CarDropOffTest : public RandomCharPartsTest {
protected:
    static constexpr sFixedVector kSpot = rndch03::kDropOff;
    static constexpr int32_t kDrive = 1336;
    static constexpr int32_t kGetIn = 1335;
    static constexpr int32_t kRoute = 1332;

    void SetUp() override {
        Neutral(Offset(kSpot, 60, 0));
        ASSERT_TRUE(LoadMissionText("RN_CH03"));
        owner = std::make_unique<cCompanionOwner>();
        dropOff = std::make_unique<cCarDropOff>();
        dropOff->driveText = kDrive;
        dropOff->getInText = kGetIn;
        dropOff->routeText = kRoute;
        model.Request(kCarModel);
        for (int32_t i = 0; i < 60 && !model.IsLoaded(); ++i) sRunner->RunFrames(1);
        car = creation::CreateVehicle(model, 0, -1, 0);
        ASSERT_TRUE(car.IsValid());
        car.SetPosition(Offset(kSpot, 60, 6), 0, 1);
    }
    void TearDown() override {
        dropOff.reset();
        owner.reset();
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(Offset(kSpot, 60, 0), 1, 0);
        if (car.IsValid()) car.Delete(0);
        ClearGpsRouteNow();
        ClearAllObjectives();
        ClearBrief();
        sRunner->RunFrames(5);
    }
    void Start() {
        dropOff->Start(car, kSpot, owner->MakeCallback(MVK_SCRIPT_FN(cCompanionOwner::Passed)),
                       owner->MakeCallback(MVK_SCRIPT_FN(cCompanionOwner::Failed)));
        sRunner->RunFrames(2);
    }
    bool DrivesToTheSpot() const {
        return dropOff->destinationMarker.IsValid() && Same(dropOff->destinationMarker.GetCentre(), kSpot) &&
               !dropOff->vehicleBlip.IsValid() && Same(GetGpsTarget(), kSpot) && IsObjectiveShown(kDrive);
    }

    std::unique_ptr<cCompanionOwner> owner;
    std::unique_ptr<cCarDropOff> dropOff;
    ModelRequest model;
    Vehicle car;
};

// Seated at the start: straight to the destination with the route and the
// drive text; the car at the spot passes, and 5 frames later the drop-off
// has let go of everything.
TEST_F(CarDropOffTest, StartingInTheCarGoesStraightToTheDestination) {
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity()));
    Start();
    EXPECT_EQ(StateEntries(*dropOff, "cCarDropOff::State_GetInVehicle"), 0u);
    EXPECT_TRUE(DrivesToTheSpot());
    car.SetPosition(kSpot, 0, 1);
    EXPECT_TRUE(IsLogged(kDrive));
    sRunner->RunFrames(2);
    EXPECT_EQ(owner->log, std::vector<std::string>{"passed"});
    EXPECT_TRUE(dropOff->vehicle.IsValid()) << "the owner may still use it";
    sRunner->RunFrames(6);
    EXPECT_FALSE(dropOff->vehicle.IsValid());
    EXPECT_FALSE(dropOff->destinationMarker.IsValid());
}

// A wreck at the start: failed at once, nothing left behind.
TEST_F(CarDropOffTest, AWreckAtTheStartFailsAtOnceWithoutAMarker) {
    ASSERT_TRUE(car.Explode());
    sRunner->RunFrames(2);
    dropOff->Start(car, kSpot, owner->MakeCallback(MVK_SCRIPT_FN(cCompanionOwner::Passed)),
                   owner->MakeCallback(MVK_SCRIPT_FN(cCompanionOwner::Failed)));
    EXPECT_EQ(owner->log, std::vector<std::string>{"failed"});
    EXPECT_FALSE(dropOff->destinationMarker.IsValid());
    EXPECT_FALSE(dropOff->vehicleBlip.IsValid());
    EXPECT_FALSE(dropOff->vehicle.IsValid());
    sRunner->RunFrames(3);
    EXPECT_EQ(owner->log, std::vector<std::string>{"failed"});
}

// Out of the car: the get-in text, the blip on the car, no route; another
// car only repeats it; back in: the drive text and a new route. The car
// destroyed then fails.
TEST_F(CarDropOffTest, LeavingAndReenteringSendsHimBackToTheCar) {
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity()));
    Start();
    ASSERT_TRUE(DrivesToTheSpot());
    Player().WarpOutOfVehicleTo(Offset(kSpot, 64, 0), 1, 0);
    sRunner->RunFrames(2);
    EXPECT_TRUE(IsObjectiveShown(kGetIn));
    EXPECT_TRUE(IsLogged(kGetIn));
    EXPECT_TRUE(dropOff->vehicleBlip.IsValid());
    EXPECT_FALSE(dropOff->destinationMarker.IsValid());
    EXPECT_FALSE(Same(GetGpsTarget(), kSpot));
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity()));
    sRunner->RunFrames(2);
    EXPECT_TRUE(DrivesToTheSpot());
    EXPECT_EQ(StateEntries(*dropOff, "cCarDropOff::State_GotoDestination"), 2u);
    Player().WarpOutOfVehicleTo(Offset(kSpot, 64, 0), 1, 0);
    sRunner->RunFrames(2);
    ASSERT_TRUE(car.Explode());
    sRunner->RunFrames(3);
    EXPECT_EQ(owner->log, std::vector<std::string>{"failed"});
}

// --- the encounter manager ------------------------------------------------------------------------

class RandEncManagerTest : public RandomCharPartsTest {
protected:
    static constexpr int32_t kSelma = 0;

    void SetUp() override {
        Neutral({0, 0, 0});
        MissionDirector().SetMissionDone(kStoryMission);
        Manager().Init();
        cProgressRecord::SetRandomCharResult(kSelma, kNotMet);
        int32_t night = 0;
        SetTimeOfDay(night);
    }
    void TearDown() override {
        if (IsMissionRunning()) EndMission(false, 0, 0);
        sRunner->RunFrames(60);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        Manager().Init();
        sRunner->RunFrames(5);
    }
    static sFixedVector SelmaStart(int32_t encounter) {
        return cRandEncManager::CharacterTable()[kSelma].start[static_cast<size_t>(encounter)];
    }
    // The player held at the spot through the frames, on foot.
    static void HoldAt(const sFixedVector& spot, int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            Player().SetPosition(spot);
            sRunner->RunFrames(1);
        }
    }
    // The module table's row that holds the module class; -1 for none.
    static int32_t ModuleRow(std::string_view module) {
        for (int32_t row = 0; row < kOverlayDescriptorCount; ++row) {
            const cOverlay* held = GetOverlayDescriptor(row)->module;
            if (held != nullptr && module == held->Name()) return row;
        }
        return -1;
    }
    // 100 units east of her start: near enough to stage her, beyond the blip.
    static void StageSelma(int32_t encounter) {
        HoldAt(Offset(SelmaStart(encounter), 100, 0), 60);
    }
};

// The director's question goes to the manager: unknown ids and the next
// encounter of a character whose story mission is undone give (0, 0.5, 0).
TEST_F(RandEncManagerTest, EncounterPositions) {
    const cRandEncManager::sCharacter& giorgio = cRandEncManager::CharacterTable()[1];
    EXPECT_TRUE(Same(Manager().GetEncounterPosition(1234, 0), cRandEncManager::kNullPoint));
    EXPECT_TRUE(Same(Manager().GetEncounterPosition(893, 1), giorgio.start[1]));
    EXPECT_TRUE(Same(GetMissionStartPosition(MissionDirector(), 892, 0), SelmaStart(0)));
    EXPECT_TRUE(Same(GetMissionStartPosition(MissionDirector(), 892, -1), SelmaStart(0)));
    cProgressRecord::SetRandomCharResult(kSelma, 1);
    EXPECT_TRUE(Same(GetMissionStartPosition(MissionDirector(), 892, -1), SelmaStart(1)));
    // The story mission undone: her next encounter has no place.
    Manager().MutableRecord(kSelma).prerequisite = 991;
    EXPECT_TRUE(Same(Manager().GetEncounterPosition(892, -1), cRandEncManager::kNullPoint));
    EXPECT_TRUE(Same(GetMissionStartPosition(MissionDirector(), 892, -1), cRandEncManager::kNullPoint));
    EXPECT_TRUE(Same(Manager().GetEncounterPosition(892, 0), SelmaStart(0)));
    EXPECT_EQ(Manager().CharacterCount(), 8);
}

// Who appears: not with the story mission undone, not after her last
// encounter, not within 70 units on both axes, not by day for her night
// encounter; at 100 units east at night she does, at her start point.
TEST_F(RandEncManagerTest, WhoAppearsWhere) {
    Manager().MutableRecord(kSelma).prerequisite = 991;
    StageSelma(0);
    EXPECT_EQ(Manager().Current(), -1) << "story mission undone";
    Manager().Init();
    cProgressRecord::SetRandomCharResult(kSelma, 2);
    StageSelma(1);
    EXPECT_EQ(Manager().Current(), -1) << "after her last encounter";
    cProgressRecord::SetRandomCharResult(kSelma, 0);
    HoldAt(Offset(SelmaStart(0), 50, 50), 60);
    EXPECT_EQ(Manager().Current(), -1) << "within 70 units on both axes";
    int32_t noon = 12 * 4096;
    SetTimeOfDay(noon);
    StageSelma(0);
    EXPECT_EQ(Manager().Current(), -1) << "her first encounter is by night";
    int32_t night = 0;
    SetTimeOfDay(night);
    // A character whose module is not built yet (index 2, any time, his
    // row given a stand-in) never appears.
    {
        static cPlaceholderScript unbuilt("CRND_CH03");
        const int32_t row = ModuleRow(unbuilt.Name());
        ASSERT_GE(row, 0);
        const cRowModule standIn(row, unbuilt);
        const sFixedVector third = cRandEncManager::CharacterTable()[2].start[0];
        cProgressRecord::SetRandomCharResult(2, 0);
        HoldAt(Offset(third, 100, 0), 60);
        EXPECT_EQ(Manager().Current(), -1) << "no module to launch";
    }
    StageSelma(0);
    ASSERT_EQ(Manager().Current(), kSelma);
    ASSERT_TRUE(Manager().Character().IsValid());
    EXPECT_LE(DistanceSquared(Manager().Character().GetPosition(), SelmaStart(0)), int64_t{kUnit} * kUnit);
    EXPECT_EQ(Manager().Character().GetPedType(), 6);
}

// In view of the camera she is not made: the player stands 90 units off,
// a static camera above him looking at her spot; once the camera follows
// him again (away from the spot) she is.
TEST_F(RandEncManagerTest, NotMadeInView) {
    cProgressRecord::SetRandomCharResult(kSelma, 0);
    const sFixedVector spot = Offset(SelmaStart(0), 90, 0);
    HoldAt(spot, 2);
    SetStaticCamera(GetPlayer(0), Offset({spot.x, spot.y, 30 * kUnit}, 0, 0), SelmaStart(0), 0, 0);
    HoldAt(spot, 5);
    ASSERT_TRUE(IsPointVisible(SelmaStart(0), 20480, 0));
    HoldAt(spot, 60);
    EXPECT_EQ(Manager().Current(), -1);
    RestoreGameCamera(GetPlayer(0), 0, 0, 0, 0);
    HoldAt(spot, 5);
    if (IsPointVisible(SelmaStart(0), 20480, 0)) GTEST_SKIP() << "the follow camera sees the spot too";
    HoldAt(spot, 60);
    EXPECT_EQ(Manager().Current(), kSelma);
}

// Walking up in a car starts nothing; on foot it launches her module with
// the byte as the launch parameter, taxi trips off, and the module takes
// the manager's ped.
TEST_F(RandEncManagerTest, WalkingUpLaunchesOnFootOnly) {
    cProgressRecord::SetRandomCharResult(kSelma, 0);
    StageSelma(0);
    ASSERT_EQ(Manager().Current(), kSelma);
    // Not held here: the module adopts only a ped no script holds.
    const cEntity* selma = Manager().Character().GetEntity();
    HoldAt(Offset(SelmaStart(0), 30, 0), 30);
    ASSERT_TRUE(Manager().Blip().IsValid());
    ModelRequest model;
    model.Request(kCarModel);
    for (int32_t i = 0; i < 60 && !model.IsLoaded(); ++i) sRunner->RunFrames(1);
    Vehicle car = creation::CreateVehicle(model, 0, -1, 0);
    ASSERT_TRUE(car.IsValid());
    // Beside her, clear of her: a car that touched her would hurt her.
    car.SetPosition(Offset(SelmaStart(0), 0, 20), 0, 1);
    car.SetHeading(90);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity()));
    sRunner->RunFrames(5);
    car.SetPosition({SelmaStart(0).x, SelmaStart(0).y + 4 * kUnit + 2048, 0}, 0, 1);
    sRunner->RunFrames(60);
    EXPECT_FALSE(IsMissionRunning()) << "nothing starts from a car";
    EXPECT_EQ(Manager().Current(), kSelma) << "she is still there";
    // Driven off before he gets out, so that he does not step out beside her.
    car.SetPosition(Offset(SelmaStart(0), 30, 10), 0, 1);
    sRunner->RunFrames(2);
    Player().WarpOutOfVehicleTo(Offset(SelmaStart(0), 30, 0), 1, 0);
    car.Delete(0);
    HoldAt(Offset(SelmaStart(0), 30, 0), 40);
    ASSERT_TRUE(Manager().Blip().IsValid());
    ASSERT_FALSE(IsMissionRunning());
    Player().SetPosition(Offset(SelmaStart(0), 3, 0));
    for (int32_t i = 0; i < 120 && rndch01::RunningMission() == nullptr; ++i) sRunner->RunFrames(1);
    ASSERT_NE(rndch01::RunningMission(), nullptr);
    EXPECT_EQ(GetLaunchParam(), 0);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kSelma), 0) << "a real 0 now";
    EXPECT_EQ(MissionControl().taxiTripState, 2);
    EXPECT_EQ(rndch01::RunningMission()->character.GetEntity(), selma) << "adopted";
    EXPECT_EQ(Manager().Current(), -1);
}

// A failed encounter sets no cool-down: she is offered again on the next
// loop. A pass at 23:30 keeps the next one back until 01:00.
TEST_F(RandEncManagerTest, CoolDownOnlyAfterAPass) {
    for (const bool pass : {false, true}) {
        SCOPED_TRACE(pass ? "passed" : "failed");
        Manager().Init();
        cProgressRecord::SetRandomCharResult(kSelma, 0);
        int32_t late = 23 * 4096 + 2048;
        SetTimeOfDay(late);
        StageSelma(0);
        ASSERT_EQ(Manager().Current(), kSelma);
        HoldAt(Offset(SelmaStart(0), 30, 0), 30);
        Player().SetPosition(Offset(SelmaStart(0), 3, 0));
        for (int32_t i = 0; i < 120 && rndch01::RunningMission() == nullptr; ++i) sRunner->RunFrames(1);
        ASSERT_NE(rndch01::RunningMission(), nullptr);
        if (pass) {
            rndch01::RunningMission()->SetStateToPassed();
        } else {
            EndMission(false, 0, 0);
        }
        for (int32_t i = 0; i < 300 && IsMissionRunning(); ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(120);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        const cRandEncManager::sCharacter& record = Manager().Record(kSelma);
        if (!pass) {
            EXPECT_EQ(record.coolDown[0], 0);
            EXPECT_EQ(cProgressRecord::GetRandomCharResult(kSelma), 0);
            RestPlayerAt(*sRunner, {0, 0, 0}, 5);
            StageSelma(0);
            EXPECT_EQ(Manager().Current(), kSelma) << "offered again";
            continue;
        }
        EXPECT_EQ(cProgressRecord::GetRandomCharResult(kSelma), 1);
        EXPECT_EQ(record.coolDown[1], 1) << "01:00";
        RestPlayerAt(*sRunner, {0, 0, 0}, 5);
        StageSelma(1);
        EXPECT_EQ(Manager().Current(), -1) << "held back";
        int32_t one = 1 * 4096 + 100;
        SetTimeOfDay(one);
        RestPlayerAt(*sRunner, {0, 0, 0}, 5);
        StageSelma(1);
        EXPECT_EQ(record.coolDown[1], 0);
        EXPECT_EQ(Manager().Current(), kSelma) << "offered at 01:00";
    }
}

}  // namespace
