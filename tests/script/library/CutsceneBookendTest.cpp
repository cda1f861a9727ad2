// The cut-scene bookend: when the done callback fires for runs without
// records (plain, with the first-camera move, after a scene), entities near
// and between one and four units from their marks, the delay, the sweep of
// areas and paths (the player's car, models 2 and 3, the contact point),
// the fade fall-back with everybody put in place (through the one fade the
// bookend holds from its making), a scene that never gets its camera keys,
// the limits of four, a scene process destroyed in the middle of a run, and
// a scene's hold on the bookend.

#include "script/library/CutsceneBookend.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/Seam.h"
#include "engine/foundation/Trace.h"
#include "script/library/KeptPlayerCar.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

// A mission's cut-scene process with one slot whose sequence the test makes
// by hand: camera keys or none, and the frames left of its last shot.
class cSceneOwner : public cScriptProcess<cSceneOwner, 4, cScriptSequenceBase> {
public:
    cSceneOwner() { BindSlots(mSlots.data(), 1, 32); }
    ~cSceneOwner() override {
        // The keys are the test's own, not a heap block.
        if (mSlots[0] != nullptr) mSlots[0]->data = sSeqFileData{};
    }

    void Load(bool cameraKeys) {
        auto* s = new sSequence();
        s->owner = this;
        s->slot = 0;
        s->loaded = 1;
        mSlots[0] = s;
        SetCameraKeys(cameraKeys);
    }
    void SetCameraKeys(bool on) {
        sSequence& s = *mSlots[0];
        s.data.cameraKeys = mKeys.data();
        s.data.cameraKeyCount = on ? 1 : 0;
    }
    // An after-run's scene: the shot that takes the view back is dropped
    // and comes back with the transition, framesLeft frames away.
    void SetTransitionShot(int32_t framesLeft) {
        sSequence& s = *mSlots[0];
        mKeys[1].frame = framesLeft;
        s.data.cameraKeys = mKeys.data();
        s.data.cameraKeyCount = 1;
        s.droppedKey = 1;
        s.cameraFrame = 0;
        s.endFrame = 0;
    }
    sSequence& Sequence() { return *mSlots[0]; }
    const sSeqCameraKey& Key(size_t index) const { return mKeys[index]; }

    const char* SequenceEntryName(uint32_t) const override { return nullptr; }
    void Done() {
        ++doneCalls;
        doneFrame = ScriptFrameCounter();
    }
    sCallbackHandle DoneHandle() { return MakeCallback(MVK_SCRIPT_FN(cSceneOwner::Done)); }

    int32_t slot = 0;
    int32_t doneCalls = 0;
    uint32_t doneFrame = 0;

private:
    void CallSequenceEntry(uint32_t) override {}
    sCallbackHandle IgnoreHandle(bool) override { return {}; }

    std::array<sSequence*, 1> mSlots{};
    std::array<sSeqCameraKey, 2> mKeys{};
};

// The mission process that waits for the bookend.
class cWaiter : public cScriptProcess<cWaiter, 2> {
public:
    void Done() {
        ++calls;
        frame = ScriptFrameCounter();
    }
    sCallbackHandle Handle() { return MakeCallback(MVK_SCRIPT_FN(cWaiter::Done)); }
    int32_t calls = 0;
    uint32_t frame = 0;
};

// The garages' kept car in place of the mission flow's: the car a test
// keeps, and each move the bookends asked of it.
class cKeptCarDouble final : public iKeptPlayerCar {
public:
    struct sMove {
        sFixedVector point;
        int32_t heading;
    };
    Vehicle KeptCar() const override { return kept; }
    void MoveIfInArea(const Location& /*area*/, const sFixedVector& point, int32_t heading) override {
        moves.push_back({point, heading});
    }

    Vehicle kept;
    std::vector<sMove> moves;

private:
    cSeamRegistration<iKeptPlayerCar> mRegistration{*this};
};

class CutsceneBookendTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        mBookend = std::make_unique<cCutsceneBookend>();
        mScene = std::make_unique<cSceneOwner>();
        mWaiter = std::make_unique<cWaiter>();
    }
    void TearDown() override {
        mBookend.reset();
        mScene.reset();
        mWaiter.reset();
        cLibraryWorldTest::TearDown();
    }

    void Start(bool before, int32_t delay = -1, bool firstCamera = false, int32_t timeLimit = 300) {
        mStartFrame = ScriptFrameCounter();
        mBookend->Start(mWaiter->Handle(), timeLimit, before, delay, false, false, firstCamera);
    }
    // One frame in the game's order: the script frame counter moves on, the
    // due timers and posted events fire, then the entities run.
    static void Step() {
        AdvanceScriptFrameCounter();
        DispatchEvents();
        ProcessLists().RunProcesses();
        ProcessLists().RunDeferredDeletes();
    }
    static void Steps(int32_t frames) {
        for (int32_t frame = 0; frame < frames; ++frame) Step();
    }
    // Frames until the waiter is called (at most limit); the frames run.
    int32_t FramesToDone(int32_t limit = 600) {
        for (int32_t frame = 1; frame <= limit; ++frame) {
            Step();
            if (mWaiter->calls > 0) return frame;
        }
        return -1;
    }
    static int64_t FirstEntry(const cScriptProcessBase& process, const std::string& state) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return -1;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state == visit.state) return visit.firstFrame;
        }
        return -1;
    }
    // The ids of the fade processes alive, in the order they were made.
    static std::vector<uint32_t> LiveFades() {
        std::vector<uint32_t> ids;
        const cScriptProbe& probe = ScriptProbe();
        for (const sScriptProcessRecord& record : probe.Records()) {
            if (record.process != nullptr && probe.ClassName(record) == "FadeOutAndFadeIn") ids.push_back(record.id);
        }
        return ids;
    }
    static const sScriptProcessRecord* RecordOf(uint32_t id) {
        for (const sScriptProcessRecord& record : ScriptProbe().Records()) {
            if (record.id == id) return &record;
        }
        return nullptr;
    }
    cLibraryPed& AddPed(const sFixedVector& at) { return *new cLibraryPed(at); }
    cLibraryCar& AddCar(const sFixedVector& at, int32_t model = 12) {
        auto* car = new cLibraryCar();
        car->SetModel(model);
        car->SetPosition(at);
        return *car;
    }

    std::unique_ptr<cCutsceneBookend> mBookend;
    std::unique_ptr<cSceneOwner> mScene;
    std::unique_ptr<cWaiter> mWaiter;
    uint32_t mStartFrame = 0;
};

TEST_F(CutsceneBookendTest, ARunWithoutRecordsOrAreasEndsAsItsKindWaits) {
    struct sCase {
        const char* name;
        bool before;
        bool firstCamera;
        int32_t framesLeft;
        int32_t expected;
    };
    const sCase cases[] = {
        {"before-run: the frame after Begin", true, false, 0, 1},
        {"first camera: when the 45-frame move has ended", true, true, 0, 45},
        // The shot's wait was armed before the check's, so the check of the
        // frame the shot is reached sees it.
        {"after-run: the transition shot and the check after it", false, false, 20, 20},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        mScene->Load(true);
        if (!c.before) mScene->SetTransitionShot(c.framesLeft);
        mBookend->SetSequence(mScene.get(), &mScene->slot);
        Start(c.before, -1, c.firstCamera);
        EXPECT_EQ(FramesToDone(), c.expected);
        EXPECT_FALSE(mBookend->IsFaded());
        Steps(400);
        EXPECT_EQ(mWaiter->calls, 1) << "one run, one call";
        if (!c.before) {
            EXPECT_EQ(mScene->Sequence().returnApp, cCutsceneBookend::kSequenceScreenApp);
            EXPECT_EQ(mScene->Sequence().mode, 1);
            EXPECT_EQ(mScene->Sequence().data.cameraKeyCount, 2) << "the transition shot came back";
        }
    }
}

TEST_F(CutsceneBookendTest, AnEntityWithinOneUnitOfItsWalkPointIsPlacedAtTheFirstCheckAndTurned) {
    // The walk point lies one unit beyond the place seen from the ped; a
    // ped that stands on its place walks to the place itself.
    cLibraryPed& far = AddPed(At(10.0, 0.0));
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&far), At(20.0, 0.0), 0, true));
    EXPECT_EQ(mBookend->Record(0).walkPoint.x, Units(21.0));
    mBookend->Reset();
    cLibraryPed& ped = AddPed(At(20.0, 0.0));
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(20.0, 0.0), 90, true));
    EXPECT_EQ(mBookend->Record(0).walkPoint.x, Units(20.0));
    Start(true);
    EXPECT_EQ(FramesToDone(), 1);
    EXPECT_EQ(mBookend->Record(0).state, sBookendEntity::kPlaced);
    EXPECT_EQ(SimpleMover(&ped).GetHeading(), 90);
}

TEST_F(CutsceneBookendTest, APedBetweenOneAndFourUnitsFromItsWalkPointWalksWhateverTheRunFlag) {
    cLibraryPed& ped = AddPed(At(20.0, 0.0));
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(23.0, 0.0), 0, true));
    mBookend->Start(mWaiter->Handle(), 300, true, -1, false, true, false);
    EXPECT_EQ(ped.GetGaitOverride(), cPed::kGaitOverrideRun) << "sent on its way running";
    Step();
    EXPECT_EQ(mBookend->Record(0).state, sBookendEntity::kOnItsWay);
    EXPECT_EQ(ped.GetGaitOverride(), cPed::kGaitOverrideWalk) << "slowed to a walk within four units";
}

TEST_F(CutsceneBookendTest, ADelayOfTenPutsTheCameraOnTheFirstShotAndBeginsTenFramesLater) {
    mScene->Load(true);
    mBookend->SetSequence(mScene.get(), &mScene->slot);
    Start(true, 10);
    EXPECT_EQ(FirstEntry(*mBookend, "cCutsceneBookend::Begin"), -1);
    Steps(10);
    EXPECT_EQ(FirstEntry(*mBookend, "cCutsceneBookend::Begin"), static_cast<int64_t>(mStartFrame + 10));
    EXPECT_EQ(FramesToDone(), 1);
}

TEST_F(CutsceneBookendTest, ThePlayersCarIsTakenForTheRunAndAnAreaItStandsInIsInTheWay) {
    cLibraryCar& car = AddCar(At(30.0, 30.0));
    ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(Vehicle(&car), 0, 0));
    ASSERT_TRUE(mBookend->AddBoxArea(At(30.0, 30.0), At(5.0, 5.0, 5.0)));
    Start(true);
    ASSERT_TRUE(mBookend->PlayerVehicle().IsValid());
    EXPECT_EQ(mBookend->PlayerVehicle().GetEntity(), &car);
    EXPECT_FALSE(mBookend->SweepAreas(false));
    EXPECT_TRUE(mBookend->SweepAreas(true)) << "a clearing sweep always answers true";
    EXPECT_TRUE(car.IsScriptOwned()) << "the player's car held by the run is not cleared away";
    Steps(100);
    EXPECT_TRUE(mBookend->IsFaded());
    EXPECT_FALSE(mBookend->PlayerVehicle().IsValid()) << "let go at the end of the run";
    GetScriptPlayer(0).WarpOutOfVehicleTo(At(0.0, 0.0), 1, 0);
}

TEST_F(CutsceneBookendTest, ThePlayersCarOutlivesClearingRunsOverFreshWorlds) {
    // Each round builds the world anew; the cleared area holds the car the
    // player sits in, of an ordinary model and of the two never moved.
    for (const int32_t model : {12, 2, 3}) {
        SCOPED_TRACE(model);
        TearDown();
        SetUp();
        cLibraryCar& car = AddCar(At(30.0, 30.0), model);
        ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(Vehicle(&car), 0, 0));
        ASSERT_TRUE(mBookend->AddBoxArea(At(30.0, 30.0), At(5.0, 5.0, 5.0)));
        Start(true);
        EXPECT_FALSE(mBookend->SweepAreas(false));
        EXPECT_EQ(FramesToDone(), 16 + 15 + 60);
        EXPECT_TRUE(mBookend->IsFaded());
        ASSERT_TRUE(GetScriptPlayer(0).GetVehicle().IsValid()) << "the player still sits in his car";
        EXPECT_EQ(GetScriptPlayer(0).GetVehicle().GetEntity(), &car);
        EXPECT_EQ(car.GetPosition().x, Units(30.0)) << "no kept car: the player's is not moved";
        GetScriptPlayer(0).WarpOutOfVehicleTo(At(0.0, 0.0), 1, 0);
    }
}

TEST_F(CutsceneBookendTest, APlayerOnFootHasTheKeptCarTakenForTheRun) {
    cLibraryCar& car = AddCar(At(30.0, 30.0));
    cKeptCarDouble keeper;
    keeper.kept = Vehicle(&car);
    Start(true);
    ASSERT_TRUE(mBookend->PlayerVehicle().IsValid()) << "the garage manager's kept car stands in";
    EXPECT_EQ(mBookend->PlayerVehicle().GetEntity(), &car);
    Steps(100);
    EXPECT_TRUE(keeper.moves.empty()) << "no sweep, no move";
}

// With the player on foot the kept car stands in for his: a clearing sweep
// over an area asks the keeper to move it to the car point (should it stand
// there), unless it is of one of the two models never moved.
TEST_F(CutsceneBookendTest, AClearingSweepMovesTheKeptCarToTheCarPointButNeverModelsTwoAndThree) {
    for (const int32_t model : {12, 2, 3}) {
        SCOPED_TRACE(model);
        TearDown();
        SetUp();
        cLibraryCar& car = AddCar(At(30.0, 30.0), model);
        cKeptCarDouble keeper;
        keeper.kept = Vehicle(&car);
        ASSERT_TRUE(mBookend->AddBoxArea(At(30.0, 30.0), At(5.0, 5.0, 5.0)));
        mBookend->SetCarPoint(At(60.0, 0.0), 90);
        Start(true);
        ASSERT_EQ(mBookend->PlayerVehicle().GetEntity(), &car) << "the kept car stands in";
        EXPECT_TRUE(mBookend->SweepAreas(true));
        if (model == 12) {
            ASSERT_EQ(keeper.moves.size(), 1u);
            EXPECT_EQ(keeper.moves[0].point.x, Units(60.0));
            EXPECT_EQ(keeper.moves[0].point.y, Units(0.0));
            EXPECT_EQ(keeper.moves[0].heading, 90);
        } else {
            EXPECT_TRUE(keeper.moves.empty());
        }
        Steps(100);
    }
}

TEST_F(CutsceneBookendTest, PathPointsNearTheContactPointAreNeitherTestedNorCleared) {
    // No mission runs: the contact point is the origin. A ped walks from
    // (-20, 0) to (20, 0); a car parked on its path at the origin is within
    // seven units of the contact point, one at (12, 0) is not.
    cLibraryPed& ped = AddPed(At(-20.0, 0.0));
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(20.0, 0.0), 0, false));
    cLibraryCar& car = AddCar(At(0.0, 0.0));
    ProcessLists().RunProcesses();
    EXPECT_TRUE(mBookend->SweepAreas(false)) << "the car near the contact point is not in the way";
    car.SetPosition(At(12.0, 0.0));
    ProcessLists().RunProcesses();
    EXPECT_FALSE(mBookend->SweepAreas(false)) << "the car away from it is";
}

TEST_F(CutsceneBookendTest, ACarIsNotInTheWayOfItsOwnPathButAnotherCarIs) {
    // A car drives from (40, 0) to (80, 0) and starts on its own path.
    cLibraryCar& car = AddCar(At(40.0, 0.0));
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&car), At(80.0, 0.0), 0, false));
    ProcessLists().RunProcesses();
    EXPECT_TRUE(mBookend->SweepAreas(false)) << "the car itself blocks nothing";
    AddCar(At(40.5, 0.0));
    ProcessLists().RunProcesses();
    EXPECT_FALSE(mBookend->SweepAreas(false)) << "a second car at its start does";
}

TEST_F(CutsceneBookendTest, AnOccupiedAreaFallsBackToTheFadeWithEverybodyInPlace) {
    cLibraryPed& ped = AddPed(At(60.0, 0.0));
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(10.0, 10.0), 45, true));
    AddCar(At(-30.0, 0.0));
    ASSERT_TRUE(mBookend->AddBoxArea(At(-30.0, 0.0), At(4.0, 4.0, 4.0)));
    ProcessLists().RunProcesses();
    mScene->Load(true);
    mBookend->SetSequence(mScene.get(), &mScene->slot);
    Start(true);
    EXPECT_GE(FirstEntry(*mBookend, "cCutsceneBookend::FailCheck"), 0);
    const int32_t frames = FramesToDone();
    // 16 frames of fade-out, 15 held black, 60 from the fade back in.
    EXPECT_EQ(frames, 16 + 15 + 60);
    EXPECT_TRUE(mBookend->IsFaded());
    EXPECT_FALSE(mBookend->TimedOut());
    EXPECT_EQ(ped.GetPosition().x, Units(10.0));
    EXPECT_EQ(ped.GetPosition().y, Units(10.0));
    EXPECT_EQ(SimpleMover(&ped).GetHeading(), 45);
}

// The fade is part of the bookend from its making: a world that has the
// bookend has its one fade whether or not a run ever fell back, so the
// first fall-back leaves no process behind that the world did not hold.
TEST_F(CutsceneBookendTest, TheBookendHoldsOneIdleFadeFromItsMakingThatEveryFallBackUses) {
    const std::vector<uint32_t> made = LiveFades();
    ASSERT_EQ(made.size(), 1u);
    const sScriptProcessRecord* fade = RecordOf(made[0]);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->state, nullptr) << "idle until a run falls back";

    Steps(30);
    EXPECT_EQ(RecordOf(made[0])->state, nullptr) << "an idle fade stays idle";

    cLibraryPed& ped = AddPed(At(60.0, 0.0));
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(10.0, 10.0), 45, true));
    ASSERT_TRUE(mBookend->AddBoxArea(At(-30.0, 0.0), At(4.0, 4.0, 4.0)));
    for (const uint32_t run : {1u, 2u}) {
        SCOPED_TRACE(run);
        // A car in the box each time: the fall-back clears the one before.
        AddCar(At(-30.0, 0.0));
        ProcessLists().RunProcesses();
        mWaiter->calls = 0;
        Start(true);
        ASSERT_GT(FramesToDone(), 0);
        EXPECT_TRUE(mBookend->IsFaded());
        EXPECT_EQ(LiveFades(), made) << "the fall-back runs the bookend's own fade";
        uint32_t starts = 0;
        for (const sScriptStateVisit& visit : RecordOf(made[0])->visits) {
            if (std::string(visit.state) == "FadeOutAndFadeIn::Start") starts = visit.count;
        }
        EXPECT_EQ(starts, run);
    }

    mBookend.reset();
    EXPECT_TRUE(LiveFades().empty()) << "the fade goes with the bookend";
}

TEST_F(CutsceneBookendTest, AnEntityThatNeverArrivesTimesOutIntoTheFade) {
    cLibraryPed& ped = AddPed(At(120.0, 0.0));
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(-120.0, 0.0), 0, true));
    Start(true, -1, false, 30);
    const int32_t frames = FramesToDone();
    EXPECT_EQ(frames, 30 + 16 + 15 + 60);
    EXPECT_TRUE(mBookend->TimedOut());
    EXPECT_TRUE(mBookend->IsFaded());
    EXPECT_EQ(ped.GetPosition().x, Units(-120.0));
}

TEST_F(CutsceneBookendTest, AnAfterRunFallingBackSnapsToTheEndCameraUnlessItTimedOut) {
    struct sCase {
        const char* name;
        bool blocked;
        bool snapped;
    };
    for (const sCase c : {sCase{"an area in the way", true, true}, sCase{"the time limit", false, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        mScene->Load(true);
        mScene->SetTransitionShot(40);
        cLibraryPed& ped = AddPed(At(120.0, 0.0));
        ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(-120.0, 0.0), 0, true));
        if (c.blocked) {
            AddCar(At(-30.0, 0.0));
            ASSERT_TRUE(mBookend->AddBoxArea(At(-30.0, 0.0), At(4.0, 4.0, 4.0)));
            ProcessLists().RunProcesses();
        }
        mBookend->SetSequence(mScene.get(), &mScene->slot);
        Start(false, -1, false, 30);
        const int32_t frames = FramesToDone();
        EXPECT_EQ(frames, (c.blocked ? 0 : 30) + 16 + 15 + 60);
        EXPECT_TRUE(mBookend->IsFaded());
        EXPECT_EQ(mBookend->TimedOut(), !c.blocked);
        if (c.snapped) {
            // The last shot comes 20 frames after the shot of the fall-back.
            EXPECT_EQ(mScene->Key(1).frame, 21);
            EXPECT_EQ(mScene->Key(1).transition, 1);
        } else {
            EXPECT_EQ(mScene->Key(1).frame, 40) << "a run out of time keeps the scene's own last shot";
            EXPECT_EQ(mScene->Key(1).transition, 0);
        }
        EXPECT_EQ(ped.GetPosition().x, Units(-120.0));
    }
}

TEST_F(CutsceneBookendTest, ACarAtItsMarkIsStoppedAndPlaced) {
    cLibraryCar& car = AddCar(At(40.0, 0.0));
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&car), At(40.0, 0.0), 90, true));
    Start(true);
    EXPECT_EQ(mBookend->Record(0).state, sBookendEntity::kOnItsWay);
    EXPECT_EQ(FramesToDone(), 1);
    EXPECT_EQ(mBookend->Record(0).state, sBookendEntity::kPlaced);
    EXPECT_FALSE(mBookend->IsFaded());
}

TEST_F(CutsceneBookendTest, ASceneThatNeverGetsCameraKeysEndsTheFirstCameraWaitAtTheTimeLimit) {
    mScene->Load(false);
    mBookend->SetSequence(mScene.get(), &mScene->slot);
    Start(true, -1, true, 300);
    EXPECT_EQ(FramesToDone(), 300);
    EXPECT_FALSE(mBookend->IsFaded()) << "everybody was in place; only the camera was awaited";
    EXPECT_EQ(mBookend->CameraStage(), 0);
}

TEST_F(CutsceneBookendTest, KeysThatComeLateStartTheCameraMoveThen) {
    mScene->Load(false);
    mBookend->SetSequence(mScene.get(), &mScene->slot);
    Start(true, -1, true, 300);
    Steps(20);
    mScene->SetCameraKeys(true);
    EXPECT_EQ(FramesToDone(), 1 + 45);
}

TEST_F(CutsceneBookendTest, ARecordWithADoorIsPlacedWhenTheDoorHandlerIsThrough) {
    proptest::cScopedPropData props{creation::kDoorPropClass + 1};
    ASSERT_TRUE(props.loaded);
    // The ped stands on the door's stand point, two units before it, and
    // walks in to stay.
    cLibraryPed& ped = AddPed(At(0.0, 42.0));
    ASSERT_TRUE(mBookend->AddDoorRecord(SimpleMover(&ped), At(0.0, 37.0), 180, true, At(0.0, 40.0), 0,
                                        cDoorHandler::kEnter));
    Start(true);
    EXPECT_EQ(mBookend->Record(0).state, sBookendEntity::kThroughDoor);
    const int32_t frames = FramesToDone();
    EXPECT_GT(frames, 1 + 1 + 5 + 15) << "the turn, the opening and the closing come first";
    EXPECT_LT(frames, 300) << "done before the time limit";
    EXPECT_EQ(mBookend->Record(0).state, sBookendEntity::kPlaced);
    EXPECT_FALSE(mBookend->IsFaded());
}

// A mission that ends while the bookend walks a ped through the door: its
// Reset lets the walk go on (a scene cut short keeps it), and the end of
// the mission (EndDoorWalk) ends it there and then, the walker and the door
// let go for good.
TEST_F(CutsceneBookendTest, TheEndOfTheMissionEndsAWalkThroughTheDoorAtOnce) {
    proptest::cScopedPropData props{creation::kDoorPropClass + 1};
    ASSERT_TRUE(props.loaded);
    const auto heldRefs = [] {
        uint32_t refs = 0;
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
            refs += entity->ScriptRefs();
        }
        return refs;
    };
    const uint32_t refsBefore = heldRefs();
    cLibraryPed& walker = AddPed(At(0.0, 42.0));
    ASSERT_TRUE(mBookend->AddDoorRecord(SimpleMover(&walker), At(0.0, 37.0), 180, true, At(0.0, 40.0), 0,
                                        cDoorHandler::kEnter));
    Start(true);
    Steps(3);
    ASSERT_EQ(mBookend->Record(0).state, sBookendEntity::kThroughDoor);
    ASSERT_GE(walker.ScriptRefs(), 2u) << "the record and the door walk both hold the walker";

    mBookend->Reset();
    EXPECT_EQ(walker.ScriptRefs(), 1u) << "the walk goes on past the Reset";
    EXPECT_GT(heldRefs(), refsBefore + 1) << "and so does its door";
    mBookend->EndDoorWalk();
    EXPECT_EQ(walker.ScriptRefs(), 0u);
    EXPECT_EQ(heldRefs(), refsBefore) << "nothing of the walk is held";
    Steps(200);
    EXPECT_EQ(heldRefs(), refsBefore);
    mBookend->EndDoorWalk();
    EXPECT_EQ(heldRefs(), refsBefore) << "without a walk it does nothing";
}

TEST_F(CutsceneBookendTest, AFifthRecordOrAreaIsRefusedWithATrace) {
    cTraceCapture trace;
    cLibraryPed& ped = AddPed(At(20.0, 0.0));
    for (int32_t i = 0; i < cCutsceneBookend::kMaxRecords; ++i) {
        EXPECT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(20.0, 5.0 * i), 0, true));
        EXPECT_TRUE(mBookend->AddBoxArea(At(50.0, 5.0 * i), At(1.0, 1.0, 1.0)));
    }
    EXPECT_FALSE(mBookend->AddRecord(SimpleMover(&ped), At(0.0, 0.0), 0, true));
    EXPECT_FALSE(mBookend->AddBoxArea(At(0.0, 0.0), At(1.0, 1.0, 1.0)));
    EXPECT_EQ(mBookend->RecordCount(), 4);
    EXPECT_EQ(mBookend->AreaCount(), 4);
    EXPECT_TRUE(trace.Contains("record refused")) << trace.Lines();
    EXPECT_TRUE(trace.Contains("area refused")) << trace.Lines();
    EXPECT_EQ(ped.ScriptRefs(), 4u) << "the refused record took no reference";
    mBookend->Reset();
    EXPECT_EQ(ped.ScriptRefs(), 0u);
    EXPECT_EQ(mBookend->RecordCount(), 0);
    EXPECT_EQ(mBookend->AreaCount(), 0);
}

TEST_F(CutsceneBookendTest, ASceneProcessDestroyedInMidRunLeavesTheRunToEndCleanly) {
    struct sCase {
        const char* name;
        bool before;
        bool fail;
    };
    for (const sCase c : {sCase{"after-run", false, false}, sCase{"after-run falling back", false, true},
                          sCase{"first-camera before-run", true, false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        mScene->Load(true);
        if (!c.before) mScene->SetTransitionShot(40);
        if (c.fail) {
            AddCar(At(-30.0, 0.0));
            ASSERT_TRUE(mBookend->AddBoxArea(At(-30.0, 0.0), At(4.0, 4.0, 4.0)));
            ProcessLists().RunProcesses();
        }
        mBookend->SetSequence(mScene.get(), &mScene->slot);
        mBookend->Start(mScene->DoneHandle(), 300, c.before, -1, false, false, true);
        Steps(5);
        mScene.reset();
        EXPECT_EQ(FramesToDone(200), -1) << "the done callback went with its process";
        // The next run, with a new scene, goes as ever.
        mScene = std::make_unique<cSceneOwner>();
        mScene->Load(true);
        mBookend->Reset();
        mBookend->SetSequence(mScene.get(), &mScene->slot);
        Start(true);
        EXPECT_EQ(FramesToDone(), 1);
    }
}

// A scene that gives the bookend back while its run is under way (its
// mission ended) leaves the kept car it took unreferenced by the run.
TEST_F(CutsceneBookendTest, GivingTheBookendBackMidRunLetsGoOfThePlayersCar) {
    cLibraryCar& car = AddCar(At(30.0, 30.0));
    cKeptCarDouble keeper;
    keeper.kept = Vehicle(&car);
    mScene->Load(true);
    cCutsceneBookendHold hold;
    hold.Take(*mBookend, *mScene, mScene->slot);
    mBookend->Start(mScene->DoneHandle(), 300, true, -1, false, false, true);
    ASSERT_TRUE(mBookend->PlayerVehicle().IsValid());
    EXPECT_TRUE(hold.Give());
    EXPECT_FALSE(mBookend->PlayerVehicle().IsValid());
    Steps(100);
}

// Taking the bookend empties what an earlier scene left in it and points it
// at the taker's slot; giving it back, once, empties it and points it at
// nothing. A hold that took nothing leaves the bookend as it finds it.
TEST_F(CutsceneBookendTest, AHoldTakesTheBookendAfreshAndGivesItBackOnce) {
    cLibraryPed& ped = AddPed(At(10.0, 0.0));
    mScene->Load(true);
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(20.0, 0.0), 0, true));
    ASSERT_TRUE(mBookend->AddBoxArea(At(30.0, 30.0), At(5.0, 5.0, 5.0)));

    cCutsceneBookendHold idle;
    EXPECT_FALSE(idle.Give());
    EXPECT_EQ(mBookend->RecordCount(), 1) << "a hold that took nothing gives nothing back";
    EXPECT_EQ(mBookend->AreaCount(), 1);

    cCutsceneBookendHold hold;
    hold.Take(*mBookend, *mScene, mScene->slot);
    EXPECT_EQ(mBookend->RecordCount(), 0);
    EXPECT_EQ(mBookend->AreaCount(), 0);
    mScene->Sequence().returnApp = 0;
    mScene->SetTransitionShot(5);
    Start(false);
    EXPECT_EQ(mScene->Sequence().returnApp, cCutsceneBookend::kSequenceScreenApp) << "pointed at the taker's slot";
    ASSERT_GT(FramesToDone(), 0);

    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(20.0, 0.0), 0, true));
    EXPECT_TRUE(hold.Give());
    EXPECT_EQ(mBookend->RecordCount(), 0);
    EXPECT_FALSE(hold.Give()) << "given back once, however many ends the scene has";

    mScene->Sequence().returnApp = 0;
    mWaiter->calls = 0;
    Start(false);
    EXPECT_EQ(mScene->Sequence().returnApp, 0) << "pointed at nothing once given back";
    EXPECT_GT(FramesToDone(), 0);
}

TEST_F(CutsceneBookendTest, ARunStartedDuringAnotherTakesTheInstanceOver) {
    cLibraryPed& ped = AddPed(At(120.0, 0.0));
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(-120.0, 0.0), 0, true));
    cWaiter first;
    mBookend->Start(first.Handle(), 300, true, -1, false, false, false);
    Steps(10);
    mBookend->Reset();
    Start(true);
    EXPECT_EQ(FramesToDone(), 1);
    Steps(400);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(mWaiter->calls, 1);
}

TEST_F(CutsceneBookendTest, TheProbeListsTheDoneCallbackAsHeldByTheBookend) {
    cLibraryPed& ped = AddPed(At(120.0, 0.0));
    ASSERT_TRUE(mBookend->AddRecord(SimpleMover(&ped), At(-120.0, 0.0), 0, true));
    Start(true);
    bool held = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(*mWaiter)) {
        if (wait.holder == mBookend.get() && wait.outlook == eWaitOutlook::kThroughHolder) held = true;
    }
    EXPECT_TRUE(held);
    EXPECT_TRUE(ScriptProbe().FindUnknownHolders().empty());
}

}  // namespace
