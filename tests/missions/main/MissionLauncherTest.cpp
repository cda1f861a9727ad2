// The launch points: the player walked or driven into a point through the
// world's frames, the arrival checks and their 30-frame retries, the entry
// cost, the walk through the door, the launch command, the contact's mask
// bit and blip, and the handles a point keeps as the probe sees them.
#include "missions/main/MissionLauncher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EntityTriggers.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/TradeMgr.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/library/MissionTitler.h"
#include "script/runtime/CameraCommands.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/TradeCommands.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

// The paid-mission tests look mission 950 up again through Launcher(0) and FindRecordOf, so these
// ids have to match what BuildLaunchTable registers.
constexpr uint32_t kAct = 941;
constexpr uint32_t kCaption = 1371;
constexpr uint32_t kContact = 933;
constexpr uint32_t kPaidMission = 950;
constexpr uint32_t kGoodsItem = 1106;

// Start succeeds and does nothing else, so a requested mission has a script to point at that adds
// no behaviour of its own.
class cTestModule final : public Script {
public:
    constexpr explicit cTestModule(const char* name) : Script(name) {}
    bool Start() override { return true; }
};

constinit cTestModule gModule("CTESTLAUNCH");
// Static storage matters here: BuildLaunchTable hands the director the address of this descriptor,
// and the descriptor in turn points at gModule.
OverlayDescriptor gMission{0, OverlayManager::kMissionSlot, 0, &gModule};

// Contact 933 waits at (40, 0) with its door 2 units north of its walk-in
// point (40, 8); mission 950 costs 500 in cash, 951 two of the goods.
void BuildLaunchTable(cMissionDirector& director) {
    // Positions are fixed point with 4096 to the world unit, so 40 * 4096 = 163840 is x = 40, the
    // spot the paid tests reach with At(40, 1).
    const sFixedVector start{40 * 4096, 0, 0};
    const sFixedVector door{40 * 4096, 10 * 4096, 0};
    const sFixedVector walkIn{40 * 4096, 8 * 4096, 0};
    director.AddContactEntry(kContact, start, 0, door, 0, walkIn, 0, kNoMissionId);
    director.RegisterStoryMission(kAct, kContact, kPaidMission, &gMission, kCaption);
    // The cost goes to the entry registered last, so this call has to stay directly after the
    // registration of mission 950.
    director.SetLastEntryCost(cMissionLauncher::kCash, 500);
}

class MissionLauncherTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        ASSERT_TRUE(mProps.loaded);
        // Zeroing the whole record keeps progress written by one test, such as a paid mission's
        // status, from reaching the next.
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        SetLaunchParam(0);
        ReplayMgr().SetReplayMode(false);
        // The builder has to be in place before SetupContacts, so that the contacts are set up
        // from this table.
        Director().SetTableBuilder(BuildLaunchTable);
        Director().SetupContacts(false);
        // (0, -60) lies far from every point the tests arm, so an arrival happens when a test
        // moves the player and not before.
        mPlayer->SetPosition(At(0, -60));
    }
    void TearDown() override {
        // The points and the director go before the world's pools.
        mPoint.reset();
        // The titler goes after the point, which was given its address in SetUp.
        mTitler.reset();
        // The director is reached through a global accessor and outlives the fixture, so it must
        // not keep this test's builder.
        Director().SetTableBuilder(nullptr);
        gScriptMain.Stop();
        cLibraryWorldTest::TearDown();
    }

    static cMissionDirector& Director() { return MissionDirector(); }

    // A point of contact 933 for the mission, switched on.
    cMissionLauncher& MakePoint(uint32_t missionId, const sFixedVector& trigger, int32_t heading, bool walkIn,
                                const sFixedVector& door = {0, 10 * 4096, 0}, int32_t doorHeading = 0) {
        // A second call replaces both objects and ends the reference returned before. Loops reset
        // mPoint at the end of a round, so no point is left holding the address of a replaced
        // titler.
        mTitler.emplace();
        mPoint.emplace();
        mPoint->SetUp(trigger, heading, missionId, kContact, &*mTitler, door, doorHeading, walkIn);
        // False arms the point without an entry cost; the payment tests pass true after SetCost.
        mPoint->SwitchOn(false);
        return *mPoint;
    }

    // Gives the name of the state the process is in, or an empty string when the probe has no
    // record of it or no state. The doorless walk test relies on the empty answer to show that a
    // handler did not run.
    static std::string State(const cScriptProcessBase& process) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
    // Finds the visit entry by comparing the text of the state names. The pointer leads into the
    // probe's own record, so the tests fetch it after the frames they want to measure have run.
    static const sScriptStateVisit* Visit(const cScriptProcessBase& process, const std::string& state) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return nullptr;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state == visit.state) return &visit;
        }
        return nullptr;
    }
    // A state that was not entered, or a process without a record, counts as 0, so callers need no
    // null check.
    static uint32_t Visits(const cScriptProcessBase& process, const std::string& state) {
        const sScriptStateVisit* visit = Visit(process, state);
        return visit != nullptr ? visit->count : 0;
    }
    // Frames until the director has a request, at most limit; -1 when none
    // came.
    static int32_t FramesUntilRequest(int32_t limit) {
        // The frame runs before the check, so a request made during the third frame gives 3, and
        // one already pending at the call gives 1. The tests therefore clear the old request
        // before they measure a new one.
        for (int32_t frame = 1; frame <= limit; ++frame) {
            RunFrame();
            if (Director().PendingId() != kNoMissionId) return frame;
        }
        return -1;
    }
    // Seat 0 is the driver's and seat 1 a passenger's. The player is moved to the car before he is
    // warped in, so both stand at the trigger. The warp is checked with EXPECT because gtest's
    // ASSERT macros need a function returning void.
    cLibraryCar& PlacePlayerInCar(const sFixedVector& at, int32_t seat) {
        auto* car = new cLibraryCar(4);
        car->SetPosition(at);
        mPlayer->SetPosition(at);
        EXPECT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(Vehicle(car), seat, 0));
        return *car;
    }

    // One more than the door's class number, so that the door class itself falls within the loaded
    // range. Declared first, the prop data is also destroyed after the titler and the point.
    proptest::cScopedPropData mProps{creation::kDoorPropClass + 1};
    std::optional<cMissionTitler> mTitler;
    std::optional<cMissionLauncher> mPoint;
};

TEST_F(MissionLauncherTest, WalkingIntoAPlainPointStopsThePlayerAndRequestsTheMission) {
    cMissionLauncher& point = MakePoint(960, At(10, 0), 0, false);
    EXPECT_TRUE(point.IsOn());
    ASSERT_TRUE(point.GetMarker().IsValid());
    // 40 frames outlast the 30-frame retry, so a point that checked without an arrival would have
    // shown itself by now.
    RunFrames(40);
    EXPECT_EQ(Director().PendingId(), kNoMissionId) << "nothing before the player arrives";

    // One unit off the centre is still inside the trigger; the player need not stand on the exact
    // spot.
    mPlayer->SetPosition(At(10, 1));
    ASSERT_GT(FramesUntilRequest(5), 0);
    EXPECT_EQ(Director().PendingId(), 960u);
    EXPECT_EQ(State(point), "cMissionLauncher::Launch");
    EXPECT_EQ(Visits(point, "cMissionLauncher::StopPlayer"), 1u);
    EXPECT_FALSE(point.IsOn());
    EXPECT_FALSE(point.GetMarker().IsValid()) << "the marker went with the arrival";
    EXPECT_FALSE(Director().IsBusy()) << "the launch hands the busy flag back";
    EXPECT_TRUE(IsPlayerInputLocked(GetPlayer(0))) << "the camera shot holds the player";
    EXPECT_EQ(mTitler->TitleId(), 960);
    EXPECT_EQ(NextSequenceSkipGuard(), cMissionLauncher::kSkipGuard);
}

TEST_F(MissionLauncherTest, APassengerNeverTriggersAPointAndTheChecksRetryEvery30Frames) {
    cMissionLauncher& point = MakePoint(960, At(10, 0), 0, false);
    cLibraryCar& car = PlacePlayerInCar(At(10, 0), 1);
    EXPECT_EQ(FramesUntilRequest(100), -1);
    const sScriptStateVisit* checks = Visit(point, "cMissionLauncher::CheckArrival");
    ASSERT_NE(checks, nullptr);
    // With checks 30 frames apart, 100 frames have room for at least three.
    EXPECT_GE(checks->count, 3u);
    EXPECT_EQ((checks->lastFrame - checks->firstFrame) % cMissionLauncher::kRetryFrames, 0u)
        << "each retry comes 30 frames after the last";
    // Ties the count to the span: four checks, for example, must lie exactly 3 * 30 = 90 frames
    // apart from first to last. An extra check in between or a skipped one breaks the equality,
    // which the remainder test alone would miss.
    EXPECT_EQ(checks->lastFrame - checks->firstFrame, (checks->count - 1) * cMissionLauncher::kRetryFrames);
    // The car's seats and the player's link to his vehicle are cleared separately; releasing the
    // seats alone is not relied on to detach him.
    car.Seats().ReleaseAll();
    mPlayer->SetVehicle(nullptr, false);
}

TEST_F(MissionLauncherTest, TheDriverOfACarStartsAPlainPointAndIsTakenOutOfIt) {
    cMissionLauncher& point = MakePoint(960, At(10, 0), 0, false);
    cLibraryCar& car = PlacePlayerInCar(At(10, 0), 0);
    // One frame is enough for the arrival to be noticed, checked and passed on to StopPlayer.
    RunFrame();
    EXPECT_EQ(Visits(point, "cMissionLauncher::StopPlayer"), 1u) << "the driver is fit to start";
    // The launch waits for the player to be out of the car: his exit task
    // (run with the car he is attached to, as the game's frame does) takes
    // him out, and the world's report of the exit lets the walk-in go on.
    int32_t seatedFrames = 0;
    // The state is looked at before each frame runs, so every frame that begins with the player
    // seated must find the point still in StopPlayer. The cap of 60 ends the loop if no request
    // comes, and the assertion after it then fails.
    for (int32_t frame = 0; frame < 60 && Director().PendingId() == kNoMissionId; ++frame) {
        if (GetScriptPlayer(0).GetVehicle().IsValid()) {
            ++seatedFrames;
            EXPECT_EQ(State(point), "cMissionLauncher::StopPlayer") << "frame " << frame;
            EXPECT_EQ(Visits(point, "cMissionLauncher::WalkIn"), 0u) << "frame " << frame;
        }
        RunFrame();
    }
    EXPECT_GT(seatedFrames, 0) << "the exit takes its frames";
    ASSERT_EQ(Director().PendingId(), 960u);
    // A plain point passes through WalkIn as well, once, after the player has left the car.
    EXPECT_EQ(Visits(point, "cMissionLauncher::WalkIn"), 1u);
    EXPECT_FALSE(GetScriptPlayer(0).GetVehicle().IsValid()) << "out of the car";
    car.Seats().ReleaseAll();
}

TEST_F(MissionLauncherTest, DrivingIntoAWalkInPointDoesNothingUntilThePlayerGetsOut) {
    cMissionLauncher& point = MakePoint(960, At(10, 0), 0, true, At(10, 2), 0);
    cLibraryCar& car = PlacePlayerInCar(At(10, 0), 0);
    // 70 frames span at least two checks, which shows that the point goes on retrying while the
    // driver stays seated.
    EXPECT_EQ(FramesUntilRequest(70), -1);
    EXPECT_GE(Visits(point, "cMissionLauncher::CheckArrival"), 2u);
    EXPECT_EQ(Visits(point, "cMissionLauncher::StopPlayer"), 0u);

    car.Seats().ReleaseAll();
    mPlayer->SetVehicle(nullptr, false);
    mPlayer->SetHeading(0);
    // The wait is up to 30 frames for the next retry, then the longest door walk, then two frames
    // to spare for the state changes.
    const int32_t frames = FramesUntilRequest(30 + cMissionLauncher::kDoorWalkLimit + 2);
    ASSERT_GT(frames, 0) << "on foot and facing the door the walk-in starts at the next retry";
    EXPECT_EQ(Director().PendingId(), 960u);
    const sScriptStateVisit* walk = Visit(point, "cMissionLauncher::WalkIn");
    const sScriptStateVisit* finish = Visit(point, "cMissionLauncher::FinishArrival");
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(finish, nullptr);
    // The walk may end sooner when the player gets through the door; the limit is only the upper
    // bound, so this is not an exact comparison.
    EXPECT_LE(finish->firstFrame - walk->firstFrame, uint32_t{cMissionLauncher::kDoorWalkLimit});
    EXPECT_FALSE(IsCameraLineOfSightEnabled());
    EXPECT_FALSE(point.DoorWalk().door.IsValid()) << "the door prop is let go at the arrival";
    EXPECT_FALSE(point.DoorWalk().ped.IsValid());
    // The walk-in leaves the camera's line of sight off. It is global, so each test that starts a
    // walk-in switches it back on at its end.
    SetCameraLineOfSightEnabled(true);
}

// The trigger heading is 90 in all cases. Heading 140 is 50 degrees off and starts, 160 is 70 off
// and does not, and 40 is 50 off on the other side and starts. The doorway cases face the right
// way, so only the blocker can hold them back.
TEST_F(MissionLauncherTest, FacingAwayOrABlockedDoorwayRetriesEvery30Frames) {
    struct sCase {
        const char* name;
        int32_t heading;
        bool blocked;
        bool starts;
        // Defaults to false so that the last row alone has to name it.
        bool personInDoorway = false;
    };
    const sCase cases[] = {
        {"facing the trigger heading", 90, false, true},
        // The exact limits are the heading test's below: the player's heading
        // is kept as an engine angle.
        {"50 degrees off", 140, false, true},
        {"70 degrees off", 160, false, false},
        {"turned away", 270, false, false},
        {"50 degrees off the other way", 40, false, true},
        {"a car in the doorway", 90, true, false},
        {"someone standing in the doorway", 90, false, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the director up afresh, so that a request from the previous case does not carry
        // over.
        Director().SetupContacts(false);
        mPlayer->SetPosition(At(0, -60));
        cMissionLauncher& point = MakePoint(960, At(10, 0), 90, true, At(12, 0), 90);
        cEntity* blocker = nullptr;
        if (c.blocked) {
            blocker = new cLibraryCar(4);
            blocker->SetPosition(At(12, 0));
        }
        if (c.personInDoorway) blocker = new cLibraryPed(At(12, 0));
        GetScriptPlayer(0).SetHeading(c.heading);
        mPlayer->SetPosition(At(10, 0));
        // 2 * 30 + 1 = 61 frames hold checks on frames 1, 31 and 61, which is where the expected
        // count of three comes from.
        RunFrames(2 * cMissionLauncher::kRetryFrames + 1);
        EXPECT_EQ(Visits(point, "cMissionLauncher::WalkIn") != 0, c.starts);
        if (!c.starts) {
            EXPECT_EQ(Visits(point, "cMissionLauncher::CheckArrival"), 3u) << "a check every 30 frames";
        }
        if (blocker != nullptr) blocker->Delete(false);
        // Lets a walk-in already under way run to its limit before the point is destroyed.
        RunFrames(cMissionLauncher::kDoorWalkLimit + 1);
        mPoint.reset();
        SetCameraLineOfSightEnabled(true);
        GetScriptPlayer(0).SetControlLock(1, 1);
        // Delete only queues the blocker. Running the deferred deletes here empties the doorway,
        // which is at the same place in the next case.
        ProcessLists().RunDeferredDeletes();
    }
}

TEST_F(MissionLauncherTest, TheHeadingTestAllowsLessThan60DegreesEitherWay) {
    struct sCase {
        int32_t heading;
        int32_t trigger;
        bool faces;
    };
    // The difference is taken the short way round the circle, and 60 itself is already too much.
    // 350 against 10 differs by 340, which wraps to 20 and passes; 300 against 0 wraps to exactly
    // 60 and fails; 719 is one degree short of two full turns, so it counts as 1 degree off.
    const sCase cases[] = {{0, 0, true},   {59, 0, true},   {60, 0, false},  {300, 0, false}, {301, 0, true},
                           {-59, 0, true}, {10, 350, true}, {350, 10, true}, {200, 10, false}, {719, 0, true}};
    for (const sCase& c : cases) {
        EXPECT_EQ(cMissionLauncher::FacesTrigger(c.heading, c.trigger), c.faces) << c.heading << " vs " << c.trigger;
    }
}

TEST_F(MissionLauncherTest, Mission980WalksToTheDoorWithoutADoorAndLaunchesAfter30Frames) {
    cMissionLauncher& point = MakePoint(cMissionLauncher::kDoorlessWalkMission, At(10, 0), 0, true, At(10, 4), 0);
    mPlayer->SetHeading(0);
    mPlayer->SetPosition(At(10, 0));
    const int32_t frames = FramesUntilRequest(40);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(Director().PendingId(), cMissionLauncher::kDoorlessWalkMission);
    const sScriptStateVisit* walk = Visit(point, "cMissionLauncher::WalkIn");
    const sScriptStateVisit* finish = Visit(point, "cMissionLauncher::FinishArrival");
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(finish, nullptr);
    // Without a door the walk has a fixed length, so this is an equality where the door walk has
    // only a limit.
    EXPECT_EQ(finish->firstFrame - walk->firstFrame, uint32_t{cMissionLauncher::kDoorlessWalkFrames});
    EXPECT_EQ(State(point.DoorWalk()), "") << "the door handler never ran";
    EXPECT_FALSE(point.DoorWalk().door.IsValid());
    SetCameraLineOfSightEnabled(true);
}

// The player arrives at the director's point of mission 950 with the money
// given; the answer is the launch parameter the module would read.
class PaidLaunchTest : public MissionLauncherTest {
protected:
    int32_t ArriveAtPaidPoint() {
        // The player is moved away before the points are armed, so that the later move to (40, 1)
        // is a fresh arrival.
        mPlayer->SetPosition(At(0, -60));
        EXPECT_TRUE(Director().RefreshLaunchers(true));
        // The table registers a single mission, so index 0 is mission 950.
        const cMissionLauncher* point = Director().Launcher(0);
        EXPECT_NE(point, nullptr);
        EXPECT_EQ(point->MissionId(), kPaidMission);
        mPlayer->SetPosition(At(40, 1));
        EXPECT_GT(FramesUntilRequest(5), 0);
        EXPECT_EQ(Director().PendingId(), kPaidMission) << "the mission is requested whatever the payment";
        // Runs past the title delay so that the launch has finished its waiting before the
        // contacts are set up again.
        RunFrames(cMissionLauncher::kTitleDelay + 1);
        GetScriptPlayer(0).SetControlLock(1, 1);
        Director().SetupContacts(false);
        // 1 means the payment failed and 0 that it went through. The value is read last and
        // outlasts the new set-up of the contacts.
        return GetLaunchParam();
    }
};

TEST_F(PaidLaunchTest, APaidMissionIsChargedOnceAndAFailedPaymentLaunchesWithParameter1) {
    // Taking away exactly what he has brings the cash to 0, so the amounts below do not depend on
    // what the player starts with.
    mPlayer->SubtractMoney(mPlayer->Cash());
    mPlayer->AddMoney(100);
    EXPECT_EQ(ArriveAtPaidPoint(), 1) << "too little money";
    // A failed payment takes nothing: 100 is less than 500 and stays 100, and the mission's status
    // stays 0 so it can still be paid for.
    EXPECT_EQ(mPlayer->Cash(), 100);
    EXPECT_EQ(Director().FindRecordOf(kPaidMission)->status, 0u);

    // 100 + 900 = 1000, and the charge of 500 leaves the 500 checked below.
    mPlayer->AddMoney(900);
    mPlayer->SetPosition(At(0, -60));
    ASSERT_TRUE(Director().RefreshLaunchers(true));
    EXPECT_TRUE(Director().Launcher(0)->HasCost());
    mPlayer->SetPosition(At(40, 1));
    ASSERT_GT(FramesUntilRequest(5), 0);
    EXPECT_EQ(GetLaunchParam(), 0);
    EXPECT_EQ(mPlayer->Cash(), 500);
    EXPECT_EQ(Director().FindRecordOf(kPaidMission)->status, 1u);
    EXPECT_EQ(cProgressRecord::GetPendingEmailEvent(), static_cast<int16_t>(kPaidMission)) << "the paid mission";

    // Armed again after the paid start: no cost, no charge.
    mPlayer->SetPosition(At(0, -60));
    ASSERT_TRUE(Director().RefreshLaunchers(true));
    // The status of 1 left by the payment drops the cost when the points are armed again, so the
    // cash stays at 500.
    EXPECT_FALSE(Director().Launcher(0)->HasCost());
    mPlayer->SetPosition(At(40, 1));
    ASSERT_GT(FramesUntilRequest(5), 0);
    EXPECT_EQ(mPlayer->Cash(), 500);
}

TEST_F(PaidLaunchTest, GoodsArePaidFromTheStash) {
    struct sCase {
        int32_t stashed;
        int32_t param;
        int32_t left;
    };
    // The price is two. One in the stash is too few: the parameter is 1 and the one stays. Two pay
    // exactly and leave 0, and five leave 3.
    const sCase cases[] = {{1, 1, 1}, {2, 0, 0}, {5, 0, 3}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.stashed);
        mPlayer->SetPosition(At(0, -60));
        ASSERT_TRUE(Director().RefreshLaunchers(true));
        // 0xffff is the largest 16-bit amount, so this empties the stash and the next call sets it
        // to exactly the case's number.
        TradeMgr().RemoveStored(kGoodsItem, 0xffff);
        TradeMgr().AdjustStored(kGoodsItem, static_cast<uint16_t>(c.stashed), 0);
        mTitler.emplace();
        mPoint.emplace();
        // The test's own point stands at (10, 0), away from the director's at (40, 0), because the
        // director's entry costs cash and this one must cost goods.
        mPoint->SetUp(At(10, 0), 0, kPaidMission, kContact, &*mTitler, At(10, 2), 0, false);
        // The cost is set before SwitchOn(true), which arms the point with it.
        mPoint->SetCost(kGoodsItem, 2);
        mPoint->SwitchOn(true);
        mPlayer->SetPosition(At(10, 0));
        ASSERT_GT(FramesUntilRequest(5), 0);
        EXPECT_EQ(GetLaunchParam(), c.param);
        int32_t amount = 0;
        int32_t value = 0;
        GetStashedGoods(static_cast<int32_t>(kGoodsItem), amount, value);
        EXPECT_EQ(amount, c.left);
        GetScriptPlayer(0).SetControlLock(1, 1);
        Director().SetupContacts(false);
        // The point goes before the next round replaces the titler it was given.
        mPoint.reset();
    }
}

TEST_F(MissionLauncherTest, TheContactsMaskBitAndBlipComeFromItsTable) {
    struct sCase {
        uint32_t contact;
        uint32_t bit;
        int32_t icon;
    };
    // The second column is a bit position, so contact 933 with bit 3 sets the mask to 8. Icons
    // need not be unique: 932 and 940 share 11. Contact 999 is expected to answer like 931, with
    // bit 1 and icon 13.
    const sCase cases[] = {{931, 1, 13}, {932, 2, 11}, {933, 3, 8},  {934, 4, 16}, {935, 5, 10},
                           {936, 6, 14}, {938, 7, 9},  {940, 8, 11}, {1005, 9, 15}, {999, 1, 13}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.contact);
        // Cleared for each case, so that the comparison shows exactly one bit set and no
        // leftovers.
        cProgressRecord::SetContactMask(0);
        cMissionTitler titler;
        cMissionLauncher point;
        point.SetUp(At(10, 0), 0, 960, c.contact, &titler, At(10, 2), 0, false);
        point.SwitchOn(false);
        EXPECT_EQ(cProgressRecord::GetContactMask(), 1u << c.bit);
        ASSERT_TRUE(point.GetMarker().IsValid());
        EXPECT_EQ(point.GetMarker().GetPrimitive()->MainIcon(), c.icon);
    }
    // Meeting contacts adds to the mask.
    cProgressRecord::SetContactMask(0);
    // The mask is not cleared between the two, and each point is gone at the end of its round, yet
    // its bit stays: 4 + 512 = 516.
    for (const uint32_t contact : {932u, 1005u}) {
        cMissionTitler titler;
        cMissionLauncher point;
        point.SetUp(At(10, 0), 0, 960, contact, &titler, At(10, 2), 0, false);
        point.SwitchOn(false);
    }
    EXPECT_EQ(cProgressRecord::GetContactMask(), (1u << 2) | (1u << 9));
}

TEST_F(MissionLauncherTest, OnlyContact934sPaidPointsAskForThePaidMissionHelpOutsideReplays) {
    struct sCase {
        uint32_t contact;
        bool cost;
        bool replay;
        bool asks;
    };
    // The first row is the one that asks. Each of the others changes one condition of it: no cost,
    // a replay running, another contact.
    const sCase cases[] = {
        {934, true, false, true}, {934, false, false, false}, {934, true, true, false}, {933, true, false, false}};
    for (const sCase& c : cases) {
        ReplayMgr().SetReplayMode(c.replay);
        // Removes the help left by the previous case, whose request would otherwise be read as
        // this one's.
        DestroyContextHelp();
        cMissionTitler titler;
        cMissionLauncher point;
        point.SetUp(At(10, 0), 0, 960, c.contact, &titler, At(10, 2), 0, false);
        point.SwitchOn(c.cost);
        // HasContextHelp comes first so that ContextHelp is called only when there is one; having
        // none counts as not asking.
        EXPECT_EQ(HasContextHelp() && ContextHelp().IsPaidMissionHelpRequested(), c.asks)
            << c.contact << c.cost << c.replay;
    }
    ReplayMgr().SetReplayMode(false);
    DestroyContextHelp();
}

TEST_F(MissionLauncherTest, TheHandlesAPointKeepsAreAllKnownToTheProbe) {
    cMissionLauncher& point = MakePoint(960, At(10, 0), 0, true, At(10, 2), 0);
    bool armed = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(point)) {
        armed = armed || wait.callback == std::string("cMissionLauncher::CheckArrival");
    }
    EXPECT_TRUE(armed) << "the point waits for the player to enter it";
    EXPECT_TRUE(ScriptProbe().FindUnknownHolders().empty());

    mPlayer->SetHeading(0);
    mPlayer->SetPosition(At(10, 0));
    RunFrame();
    ASSERT_EQ(State(point), "cMissionLauncher::WalkIn");
    ASSERT_TRUE(point.DoorWalk().ped.IsValid()) << "the door walk has the player";
    bool held = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(point)) {
        // The holder is compared by address: the wait must belong to this point's own door handler
        // and not merely to one of the same kind.
        held = held || (std::string(ScriptProbe().WaitKindName(wait.kind)) == "held handle" &&
                        wait.holder == &point.DoorWalk());
    }
    EXPECT_TRUE(held) << "the door handler holds the point's finished handle";
    // Asked a second time because the walk-in has taken new handles since the point was armed.
    EXPECT_TRUE(ScriptProbe().FindUnknownHolders().empty());
    ASSERT_GT(FramesUntilRequest(cMissionLauncher::kDoorWalkLimit + 1), 0);
    SetCameraLineOfSightEnabled(true);
}

// The player's area triggers are shared by every script: the armed points
// hold one each while the player roams, and a launch, which switches every
// point off, hands them back by the player's next frame.
TEST_F(MissionLauncherTest, ArmedPointsHoldOneAreaTriggerEachAndGiveThemBackWhenSwitchedOff) {
    // Pending deletes and one player frame come first, so that triggers still on their way back to
    // the pool do not distort the starting count.
    ProcessLists().RunDeferredDeletes();
    RunFrame();
    const uint16_t freeBefore = AreaCallbackPool().FreeCount();
    cMissionTitler titler;
    std::array<cMissionLauncher, 10> points;
    for (size_t i = 0; i < points.size(); ++i) {
        // The points stand at x = 20, 30 and so on to 110, all at y = 40, well away from the
        // player, so none is entered while the triggers are counted.
        const sFixedVector at = At(20.0 + 10.0 * static_cast<double>(i), 40);
        // Missions 945 to 954, with even indices as walk-in points and odd ones plain, so both
        // kinds are shown to take a single trigger.
        points[i].SetUp(at, 0, 945 + static_cast<uint32_t>(i), kContact, &titler, at, 0, i % 2 == 0);
        points[i].SwitchOn(false);
    }
    RunFrame();
    EXPECT_EQ(AreaCallbackPool().FreeCount(), freeBefore - 10);
    for (cMissionLauncher& point : points) point.SwitchOff();
    RunFrame();
    EXPECT_EQ(AreaCallbackPool().FreeCount(), freeBefore) << "nothing is kept for a mission to go without";
}

// With the positions pool used up the point has no marker to enter: it
// stays off, so the director neither highlights it nor counts its cost.
TEST_F(MissionLauncherTest, APointWhoseMarkerCannotBeMadeStaysOff) {
    std::vector<Marker> filler;
    // Makes markers until the pool refuses one. The vector keeps them alive, since a marker that
    // went out of scope would free its place again; the invalid one is not stored.
    for (;;) {
        Marker marker = CreateMarkerAtPosition(At(-40, 40), 1, 1);
        if (!marker.IsValid()) break;
        filler.push_back(std::move(marker));
    }
    cMissionTitler titler;
    cMissionLauncher point;
    point.SetUp(At(10, 0), 0, 960, kContact, &titler, At(10, 2), 0, true);
    point.SetCost(cMissionLauncher::kCash, 100);
    point.SwitchOn(true);
    EXPECT_FALSE(point.IsOn());
    EXPECT_FALSE(point.GetMarker().IsValid());
    // Places in the pool are free again, yet the point does not arm itself afterwards: walking in
    // for 40 frames, longer than a retry, brings no request.
    filler.clear();
    mPlayer->SetHeading(0);
    mPlayer->SetPosition(At(10, 0));
    EXPECT_EQ(FramesUntilRequest(40), -1) << "nothing to enter";
}

TEST_F(MissionLauncherTest, SwitchingOffRemovesTheMarkerAndTheWait) {
    cMissionLauncher& point = MakePoint(960, At(10, 0), 0, false);
    point.SwitchOff();
    EXPECT_FALSE(point.IsOn());
    EXPECT_FALSE(point.GetMarker().IsValid());
    // The player steps into the place where the trigger was; a wait that had survived SwitchOff
    // would lead to a request within the 40 frames.
    mPlayer->SetPosition(At(10, 0));
    EXPECT_EQ(FramesUntilRequest(40), -1);
}

}  // namespace
