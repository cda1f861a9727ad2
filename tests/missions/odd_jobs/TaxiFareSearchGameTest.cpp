// The taxi job's fare search in the headless game on the sample city: a
// module in the taxi job's slot embeds the three processes as the job's
// root does, the player's car runs east along bridge street, and the test
// reads what the processes made, found and asked for, and what the probe
// lists of their waits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Ped.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/Taxi.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/WorldProbes.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tests/script/runtime/WaitRows.h"

namespace {

constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

constexpr int32_t kCarModel = 0;
constexpr int32_t kCivilian = 1;
constexpr int32_t kWanderTask = 6;
constexpr int32_t kIdleTask = 1;
constexpr uint32_t kStoryMission = 954;
constexpr uint32_t kDone = 3;
// Bridge street runs east, one way, along plan y 370: world y -470. The
// car starts west of cathedral avenue with the street clear ahead.
constexpr int32_t kStreetY = U(-470.0);
constexpr int32_t kStartX = U(-900.0);

// The taxi job's root as far as the fare search goes: it embeds the three
// processes, hands them its callbacks and counts what they tell it.
class cFareSearchRoot : public cScriptProcess<cFareSearchRoot, 10> {
public:
    void Begin() { SetState(MVK_SCRIPT_FN(cFareSearchRoot::State_Search)); }
    void State_Search() {
        pedFinder.foundCallback = MakeCallback(MVK_SCRIPT_FN(cFareSearchRoot::FoundRandomPed));
        stateChecker.ownerCallback = MakeCallback(MVK_SCRIPT_FN(cFareSearchRoot::SetStateToSetMissionState));
    }
    void FoundRandomPed() { found.push_back(pedFinder.candidate.GetEntity()); }
    void SetStateToSetMissionState() { ++polls; }

    std::vector<cEntity*> found;
    int32_t polls = 0;
    taxi::cMissionCreatePed pedMaker;
    taxi::cMissionGetRandomPed pedFinder;
    taxi::cMissionCheckStates stateChecker;
};

cScriptModule<cFareSearchRoot, &cFareSearchRoot::Begin> gTaxiModule("CTaxi");

class TaxiFareSearchGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(11, error)) << error;
        MissionDirector().SetMissionActive(true);
        ASSERT_TRUE(mModel.Request(kCarModel));
        mRunner.RunFrames(2);
        mCar = creation::CreateVehicle(mModel, 0, -1, 0);
        ASSERT_TRUE(mCar.IsValid());
        // The heading whose forward axis points east.
        for (const int32_t degrees : {90, 270}) {
            mCar.SetHeading(degrees);
            if (mCar.GetForwardVector().x > U(0.9)) mHeading = degrees;
        }
        PlaceCar(kStartX);
        ASSERT_TRUE(Player().WarpIntoVehicle(mCar, 0, 0));
        ASSERT_TRUE(mRunner.StartModule(mTaxi));
        mRunner.RunFrames(30);
    }
    void TearDown() override {
        mRunner.StopModule();
        EXPECT_EQ(mRunner.UnknownHolders(), std::vector<std::string>{});
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static cFareSearchRoot& Root() { return *static_cast<cFareSearchRoot*>(gTaxiModule.MainProcess()); }

    void PlaceCar(int32_t x) {
        mCar.SetPosition({x, kStreetY - U(1.0), 0}, 0, 1);
        mCar.SetHeading(mHeading);
    }
    // The car moves a step east before every frame.
    void Drive(int32_t frames, int32_t step) {
        for (int32_t i = 0; i < frames; ++i) {
            PlaceCar(mCar.GetPosition().x + step);
            mRunner.RunFrames(1);
        }
    }
    // The navigable positions nearest the points 50 to 79 units ahead.
    std::vector<sFixedVector> SpawnCandidates() const {
        std::vector<sFixedVector> out;
        for (int32_t r = taxi::kSpawnNearest; r <= taxi::kSpawnFarthest; ++r) {
            sFixedVector at{};
            FindNavPositionNear(mCar.GetOffsetPosition({0, r * kFixedOne, 0}), at, 0);
            out.push_back(at);
        }
        return out;
    }
    static bool SamePlace(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y; }
    // A wandering civilian of the test at the point; the test holds it.
    static Ped Walker(const sFixedVector& at) {
        Ped ped = creation::CreatePedDefault(kCivilian, 0);
        EXPECT_TRUE(ped.IsValid());
        ped.SetPosition(at, 1);
        EXPECT_TRUE(ped.Wander(0));
        return ped;
    }
    // A wandering civilian within 5 units, as the spawner looks for one.
    static bool IsTaken(const sFixedVector& at) {
        Area around;
        around.SetCentreRadius3D(at, taxi::kSpawnClearRadius);
        return search::FindPedWithTaskInLocation(around, false, true, false, kWanderTask, kCivilian, false).IsValid();
    }
    // No ambient ped about the point, so that the test's peds are the only
    // ones a search can meet.
    static void ClearPedsAround(const sFixedVector& at) {
        Area area;
        area.SetCentreRadius(at, U(90.0));
        area.Clear(false, true, false, false, false);
    }
    static std::vector<sScriptWait> TimersOf(const cScriptProcessBase& process) {
        std::vector<sScriptWait> waits = ScriptProbe().ListWaits(process);
        std::erase_if(waits, [](const sScriptWait& wait) {
            return std::string(ScriptProbe().WaitKindName(wait.kind)) != "frame timer";
        });
        return waits;
    }
    // The process's one wait is its retry, due within the frames (exactly
    // then when it was armed just now, between frames).
    static void ExpectRetryWithin(const cScriptProcessBase& process, const char* callback, int32_t frames,
                                  bool justArmed = false) {
        const std::vector<sScriptWait> timers = TimersOf(process);
        ASSERT_EQ(timers.size(), 1u) << callback;
        EXPECT_STREQ(timers[0].callback, callback);
        const int32_t left = timers[0].dueFrame - static_cast<int32_t>(ScriptFrameCounter());
        EXPECT_GE(left, 0) << callback;
        EXPECT_LE(left, frames) << callback;
        if (justArmed) {
            EXPECT_EQ(left, frames) << callback;
        }
    }

    cHeadlessScriptRunner mRunner;
    OverlayDescriptor mTaxi{0, OverlayManager::kMissionSlot, 0, &gTaxiModule};
    ModelRequest mModel;
    Vehicle mCar;
    int32_t mHeading = 90;
};

TEST_F(TaxiFareSearchGameTest, EachSpawnPutsANewWandererOnTheNavPositionAheadOutOfViewAndClearOfPeds) {
    cFareSearchRoot& root = Root();
    taxi::cMissionCreatePed& maker = root.pedMaker;
    ClearPedsAround(mCar.GetOffsetPosition({0, U(65.0), 0}));

    // Every candidate spot taken by a wandering civilian: nothing is made.
    std::vector<sFixedVector> candidates = SpawnCandidates();
    std::vector<Ped> blockers;
    for (size_t i = 0; i < candidates.size(); i += 4) blockers.push_back(Walker(candidates[i]));
    for (const sFixedVector& at : candidates) ASSERT_TRUE(IsTaken(at));
    ASSERT_FALSE(IsPointVisible(candidates.front(), taxi::kSpawnViewRadius, 0)) << "50 units ahead is out of view";
    maker.createdPed.Reset();
    maker.StartCreatingPeds();
    EXPECT_FALSE(maker.createdPed.IsValid()) << "every spot within 5 units of a ped";
    ExpectRetryWithin(maker, "taxi::cMissionCreatePed::StartCreatingPeds", taxi::kRetryFrames, true);
    for (Ped& ped : blockers) ped.Delete(0);

    // Clear of peds and out of view: a new wanderer on one of the spots.
    maker.StartCreatingPeds();
    ASSERT_TRUE(maker.createdPed.IsValid());
    Ped first = maker.createdPed;
    const sFixedVector at = first.GetPosition();
    EXPECT_TRUE(std::ranges::any_of(candidates, [&](const sFixedVector& c) { return SamePlace(c, at); }));
    EXPECT_EQ(first.GetPedType(), kCivilian);
    EXPECT_TRUE(first.HasTask(kWanderTask, true));
    ExpectRetryWithin(maker, "taxi::cMissionCreatePed::StartCreatingPeds", taxi::kRetryFrames, true);

    // The car moved back, the camera still where it was: most spots are in
    // view, and a civilian stands at each of the others. Nothing is made
    // and the last ped stays held.
    PlaceCar(mCar.GetPosition().x - U(65.0));
    candidates = SpawnCandidates();
    std::vector<Ped> edgeBlockers;
    int32_t inViewOnly = 0;
    for (const sFixedVector& c : candidates) {
        if (!IsPointVisible(c, taxi::kSpawnViewRadius, 0)) {
            if (!IsTaken(c)) edgeBlockers.push_back(Walker(c));
        } else if (!IsTaken(c)) {
            ++inViewOnly;
        }
        ASSERT_TRUE(IsPointVisible(c, taxi::kSpawnViewRadius, 0) || IsTaken(c));
    }
    EXPECT_GE(inViewOnly, 15) << "refused for being in view alone";
    maker.StartCreatingPeds();
    EXPECT_TRUE(maker.createdPed.Equals(first)) << "no spot out of view and clear";
    for (Ped& ped : edgeBlockers) ped.Delete(0);
    PlaceCar(mCar.GetPosition().x + U(65.0));

    // Driving on, each attempt makes the next ped and lets the last go;
    // the attempts come every 10 frames.
    cWeakRef previous;
    previous.Assign(first.GetEntity());
    first.Reset();
    int32_t made = 0;
    for (int32_t frame = 0; frame < 120; ++frame) {
        PlaceCar(mCar.GetPosition().x + U(0.25));
        const std::vector<sFixedVector> ahead = SpawnCandidates();
        mRunner.RunFrames(1);
        ExpectRetryWithin(maker, "taxi::cMissionCreatePed::StartCreatingPeds", taxi::kRetryFrames);
        cEntity* now = maker.createdPed.GetEntity();
        if (now == nullptr || now == previous.Get<cEntity>()) continue;
        ++made;
        const sFixedVector p = now->GetPosition();
        EXPECT_TRUE(std::ranges::any_of(ahead, [&](const sFixedVector& c) {
            return std::abs(c.x - p.x) < U(0.5) && std::abs(c.y - p.y) < U(0.5);
        })) << "a spot 50 to 79 units ahead: (" << p.x << ", " << p.y << ") from " << ahead.front().x << " to "
             << ahead.back().x;
        if (const auto* old = previous.Get<cEntity>()) {
            EXPECT_EQ(old->ScriptRefs(), 0u) << "the one before let go";
        }
        previous.Assign(now);
    }
    EXPECT_GE(made, 3);
    EXPECT_LE(made, 12);
    previous.Assign(nullptr);
}

TEST_F(TaxiFareSearchGameTest, TheSearchHandsOverAPedOfTheCircleAheadNeverTwiceInARowAndRetriesEveryTenFrames) {
    cFareSearchRoot& root = Root();
    taxi::cMissionGetRandomPed& finder = root.pedFinder;
    const sFixedVector centre = mCar.GetOffsetPosition({0, taxi::kSearchAhead, 0});
    ClearPedsAround(centre);

    // A wanderer beyond the circle is not taken; the search tries again.
    Ped far = Walker(mCar.GetOffsetPosition({0, U(50.0), 0}));
    finder.StartGettingRandomPed();
    EXPECT_TRUE(root.found.empty());
    ExpectRetryWithin(finder, "taxi::cMissionGetRandomPed::StartGettingRandomPed", taxi::kRetryFrames, true);

    // One inside: handed over, stopped and facing the player.
    Ped first = Walker({centre.x + U(20.0), centre.y + U(4.0), centre.z});
    cEntity* firstPed = first.GetEntity();
    first.Reset();
    finder.StartGettingRandomPed();
    ASSERT_EQ(root.found.size(), 1u);
    EXPECT_EQ(root.found[0], firstPed);
    const Ped handed = finder.previousCandidate;
    EXPECT_EQ(handed.GetEntity(), firstPed);
    EXPECT_TRUE(handed.HasTask(kIdleTask, true));
    const int32_t towards = GetHeadingBetweenPoints(handed.GetPosition(), Player().GetPosition());
    const sShortVector forward = handed.GetForwardVector();
    const int32_t facing = GetHeadingBetweenPoints({0, 0, 0}, {forward.x, forward.y, 0});
    EXPECT_LE(std::abs((towards - facing + 540) % 360 - 180), 3) << "faces the player";
    EXPECT_TRUE(TimersOf(finder).empty()) << "nothing more armed";

    // The same ped, wandering in the circle again, is not offered again.
    ASSERT_TRUE(handed.Wander(0));
    finder.StartGettingRandomPed();
    EXPECT_EQ(root.found.size(), 1u);
    ExpectRetryWithin(finder, "taxi::cMissionGetRandomPed::StartGettingRandomPed", taxi::kRetryFrames, true);

    // Another comes: it is the next fare, at the next retry.
    Ped second = Walker({centre.x - U(10.0), centre.y, centre.z});
    cEntity* secondPed = second.GetEntity();
    second.Reset();
    mRunner.RunFrames(taxi::kRetryFrames - 1);
    EXPECT_EQ(root.found.size(), 1u) << "not before the retry";
    mRunner.RunFrames(2);
    ASSERT_EQ(root.found.size(), 2u);
    EXPECT_EQ(root.found[1], secondPed);
    far.Delete(0);
}

TEST_F(TaxiFareSearchGameTest, ThePollCallsBackOnceWhenWantedOrARepairIsDueAndReArmsEveryFifteenFramesOtherwise) {
    cFareSearchRoot& root = Root();
    taxi::cMissionCheckStates& checker = root.stateChecker;
    cMissionDirector& director = MissionDirector();
    if (director.RecordCount() == 0) director.SetupContacts(false);
    struct sCase {
        const char* name;
        int32_t wanted;
        bool missionDone;
        int32_t money;
        int32_t health;
        bool calls;
    };
    const sCase cases[] = {
        {"nothing", 0, true, 500, 250, false},
        {"wanted", 1, false, 0, 250, true},
        {"repair due", 0, true, 200, 190, true},
        {"repair before the mission", 0, false, 500, 100, false},
        {"repair without the money", 0, true, 199, 100, false},
        {"a sound taxi", 0, true, 500, 191, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Player().SetWantedLevel(c.wanted, false, false, true);
        director.SetMissionStatus(kStoryMission, c.missionDone ? kDone : 0);
        Player().AddMoney(-Player().GetMoney());
        Player().AddMoney(c.money);
        mCar.SetHealth(c.health);
        ASSERT_EQ(taxi::IsRepairDue(), c.calls && c.wanted == 0);
        root.polls = 0;
        checker.StartCheckStates();
        EXPECT_EQ(root.polls, c.calls ? 1 : 0);
        if (c.calls) {
            EXPECT_TRUE(TimersOf(checker).empty()) << "not armed again";
            mRunner.RunFrames(20);
            EXPECT_EQ(root.polls, 1) << "once";
        } else {
            ExpectRetryWithin(checker, "taxi::cMissionCheckStates::StartCheckStates", taxi::kPollFrames, true);
        }
        checker.ClearCallbacks();
    }

    // Polling on: a wanted level met at the next poll calls back once.
    Player().SetWantedLevel(0, false, false, true);
    root.polls = 0;
    checker.StartCheckStates();
    mRunner.RunFrames(16);
    EXPECT_EQ(root.polls, 0);
    Player().SetWantedLevel(1, false, false, true);
    mRunner.RunFrames(16);
    EXPECT_EQ(root.polls, 1);
    mRunner.RunFrames(31);
    EXPECT_EQ(root.polls, 1);
    // Deactivated, a poll does nothing.
    checker.active = false;
    checker.CheckStates();
    EXPECT_EQ(root.polls, 1);
    Player().SetWantedLevel(0, false, false, true);
    director.SetMissionStatus(kStoryMission, 0);
}

TEST_F(TaxiFareSearchGameTest, TheProbeListsEveryWaitWithItsHolderAndOnFootBothSearchesStopForGood) {
    cFareSearchRoot& root = Root();
    root.pedMaker.StartCreatingPeds();
    root.pedFinder.StartGettingRandomPed();
    root.stateChecker.StartCheckStates();
    Drive(5, U(0.25));

    // The root waits on the two handles its processes keep; each process on
    // its own retry.
    cScriptProbe& probe = ScriptProbe();
    std::vector<std::string> holders;
    for (const sScriptWait& wait : probe.ListWaits(root)) {
        ASSERT_NE(wait.holder, nullptr) << probe.Describe(wait);
        holders.push_back(std::string(wait.callback) + " held by " + wait.holder->ClassName());
        EXPECT_EQ(wait.outlook, eWaitOutlook::kThroughHolder) << probe.Describe(wait);
    }
    std::ranges::sort(holders);
    const bool handedOver = !root.found.empty();
    std::vector<std::string> expected = {
        "cFareSearchRoot::FoundRandomPed held by taxi::cMissionGetRandomPed",
        "cFareSearchRoot::SetStateToSetMissionState held by taxi::cMissionCheckStates",
    };
    EXPECT_EQ(holders, expected);
    ExpectRetryWithin(root.pedMaker, "taxi::cMissionCreatePed::StartCreatingPeds", taxi::kRetryFrames);
    if (!handedOver) {
        ExpectRetryWithin(root.pedFinder, "taxi::cMissionGetRandomPed::StartGettingRandomPed", taxi::kRetryFrames);
    }
    ExpectRetryWithin(root.stateChecker, "taxi::cMissionCheckStates::StartCheckStates", taxi::kPollFrames);
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntil("cFareSearchRoot::State_Never", 30);
    EXPECT_EQ(run.stop, cHeadlessScriptRunner::eStop::kFrameLimit) << run.report;

    // On foot: the spawner and the search end without arming again, for
    // good; the poll goes on.
    root.pedFinder.StartGettingRandomPed();
    ASSERT_TRUE(Player().WarpOutOfVehicleTo(mCar.GetOffsetPosition({U(4.0), 0, 0}), 1, 1));
    ASSERT_FALSE(Player().GetVehicle().IsValid());
    cEntity* lastMade = root.pedMaker.createdPed.GetEntity();
    const size_t found = root.found.size();
    mRunner.RunFrames(taxi::kRetryFrames + 1);
    EXPECT_TRUE(TimersOf(root.pedMaker).empty());
    EXPECT_TRUE(TimersOf(root.pedFinder).empty());
    mRunner.RunFrames(40);
    EXPECT_TRUE(TimersOf(root.pedMaker).empty());
    EXPECT_TRUE(TimersOf(root.pedFinder).empty());
    EXPECT_EQ(root.pedMaker.createdPed.GetEntity(), lastMade);
    EXPECT_EQ(root.found.size(), found);
    ExpectRetryWithin(root.stateChecker, "taxi::cMissionCheckStates::StartCheckStates", taxi::kPollFrames);
}

}  // namespace
