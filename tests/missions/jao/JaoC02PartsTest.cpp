// JAO_C02's yard on the sample city, each part driven by a stand-in of the
// mission's main process that hands it the cover manager, the models and
// the report handles the mission will: the goons streamed twelve at a time
// and fighting from cover or in the open, the triads along their routes,
// the parked cars that keep their damage, the escape monitors and their
// timer, and pools that cannot make a goon or a car.

#include "missions/jao/JaoC02Common.h"
#include "missions/jao/JaoC02Parts.h"
#include "missions/jao/JaoC02Scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "engine/ai/Animation.h"
#include "engine/ai/FleeOnFoot.h"
#include "engine/ai/Kill.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/world/Pickups.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PlayerInput.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "engine/world/EntityPools.h"
#include "script/library/CoverManager.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaoc02::At;
using jaoc02::cAIGoon;
using jaoc02::cAITriad;
using jaoc02::cCarMonitor;
using jaoc02::cGoonManager;
using jaoc02::cSeaMonitor;
using jaoc02::cVehicleManager;
using jaoc02::Fx;
using jaoc02::sGoonRecord;

// Handed to StartKitGame once for the whole suite. The tests share that one running game, so the
// world and the frame counter carry on from one test to the next instead of starting over from
// this seed.
constexpr uint32_t kSeed = 282;
// One world unit in the fixed-point numbers positions are kept in. Tolerances below are written as
// parts of it, such as kUnit / 4 for a quarter of a unit.
constexpr int32_t kUnit = kFixedOne;

// The yard's south gate, where the triads' car comes in, and its north
// end by the warehouse; the middle; well out to the west of it all.
constexpr sFixedVector kSouthEnd = At(-300.0, -826.0);
constexpr sFixedVector kNorthEnd = At(-330.0, -600.0);
constexpr sFixedVector kMiddle = At(-318.0, -740.0);
constexpr sFixedVector kTriadCarSpot = At(-268.2, -862.47);
// The dumping site's pit inside the yard, a pool at sea level.
constexpr sFixedVector kInThePit = At(-288.75, -667.5, -7.5);
// In the sea beside the yard: by its go-back point, and off along the
// warehouse quay.
constexpr sFixedVector kBySeaPoint = At(-347.5, -608.5, -7.5);
constexpr sFixedVector kOutAtSea = At(-370.0, -605.0, -7.5);
constexpr sFixedVector kUpTheQuay = At(-400.0, -570.0, -7.5);
// On the road the player leaves the second exit by, out of the no-spawn
// area.
constexpr sFixedVector kOnTheRoadOut = At(-200.0, -634.0);

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The way from a script handle to the engine's ped, for facts the tests read there, such as type,
// AI flags and fire delay. HasTask checks the result for null; the other callers dereference it at
// once, so their handle has to be valid by then.
cPed* EnginePed(const Entity& ped) { return AsPed(ped.GetEntity()); }

// Height is left out, so a ped that settles onto the ground still counts as being in place. The
// result is in the same fixed-point scale as the inputs: 3 units apart in x and 4 in y gives 5 *
// kUnit. The squares are taken in double, where the products of two large fixed-point differences
// cannot overflow.
int64_t Distance2D(const sFixedVector& a, const sFixedVector& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

// Looks through both the primary and the secondary task slot, so the caller needn't know where the
// engine put the task. An invalid handle gives false as well, so expecting a task to be absent
// means something only for a ped known to exist.
bool HasTask(const Entity& ped, const sTaskTypeTag& tag) {
    const cPed* engine = EnginePed(ped);
    if (engine == nullptr) return false;
    for (const int32_t slot : {cTaskManager::kPrimarySlot, cTaskManager::kSecondarySlot}) {
        if (engine->GetActiveTaskList()->FindTask(slot, sTaskQuery(&tag), true)) return true;
    }
    return false;
}

// Answers with an empty string, never null, when the probe has no record or the record has no
// state. InState builds a string_view from the result, and the tests stream it into failure
// messages; neither may be given a null pointer.
const char* StateOf(const cScriptProcessBase& process) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    return record != nullptr && record->state != nullptr ? record->state : "";
}

// Compares the end of the name, since recorded names carry their class: "State_Running" matches
// "cGoonManager::State_Running". Pass the full state name, because any shorter ending would match
// too. The size test has to come first: for a name shorter than the state the subtraction would
// wrap round and substr would throw.
bool InState(const cScriptProcessBase& process, std::string_view state) {
    const std::string_view name = StateOf(process);
    return name.size() >= state.size() && name.substr(name.size() - state.size()) == state;
}

// Compares two zero-terminated texts of 16-bit units. A null is equal to nothing, not even to
// another null, so ShowsObjective can't pass merely because both lookups came back empty. The loop
// stops at the first difference or at the end of a, and the last comparison settles it: "ab"
// against "abc" stops at a's terminator and finds a letter opposite, so they differ.
bool SameText(const uint16_t* a, const uint16_t* b) {
    if (a == nullptr || b == nullptr) return false;
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}

// Compares the characters and not the pointers, so it doesn't matter whether the text on screen
// sits in the same memory as the mission's text table.
bool ShowsObjective(uint16_t id) { return SameText(GetCurrentObjectiveText(), ScriptTextById(id)); }

// Exact in all three raw values. That suits points copied unchanged from a constant, such as route
// points and cover points; for the place of a ped or car that physics may have shifted, the tests
// use Distance2D with a tolerance.
bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Watches an entity without holding it: a handle would keep a deleted
// entity in the world.
class cWatch {
public:
    explicit cWatch(const Entity& entity) { mRef.Assign(entity.GetEntity()); }
    bool Gone() const { return Engine() == nullptr; }
    // False for a dead body still lying in the world and also for an entity that has been deleted.
    // Gone tells the two cases apart, so a test that expects deletion must ask that one.
    bool Alive() const { return Engine() != nullptr && Engine()->IsAlive(); }
    // The cast holds because the constructor is the one place the reference is assigned, and it
    // puts an entity there.
    cEntity* Engine() const { return static_cast<cEntity*>(mRef.Target()); }

private:
    cWeakRef mRef;
};

// Signed, so that frames can be subtracted from each other and compared with the -1 that sTimes
// uses for something that has not happened.
int32_t Frame() { return static_cast<int32_t>(ScriptFrameCounter()); }

// The main process's part: the cover manager and models it hands over, the
// report handles it renews on every state entry, and what came of them.
class cHost : public cScriptProcess<cHost, 10> {
public:
    // The model requests are members and so last as long as the host, because MakeCar, the intro
    // test and the monitors' Setup are handed them later. The goon manager's two reports are bound
    // here and again on each state entry.
    cHost() {
        chaseModel.Request(jaoc02::kChaseCarModel);
        boatModel.Request(jaoc02::kBoatModel);
        triadCarModel.Request(jaoc02::kParkedModelA);
        goons.culledReport = Handle(MVK_SCRIPT_FN(cHost::Culled));
        goons.allDeadReport = Handle(MVK_SCRIPT_FN(cHost::AllDead));
    }
    // A callback handle belongs to the state it was made in, so each entry makes a full new set
    // and writes it straight into the monitors and the goon manager. A monitor whose timer is
    // already running then finds the current handles when it fires. If a report is added, it has
    // to be renewed here too, or it goes dead at the host's first change of state.
    void OnEnterState() override {
        // Both sets lead to the same four methods, so the counters below do not tell which monitor
        // reported. The tests therefore set up one monitor per host.
        for (auto* handles : {&carHandles, &seaHandles}) {
            handles->warning = Handle(MVK_SCRIPT_FN(cHost::Warning));
            handles->escaped = Handle(MVK_SCRIPT_FN(cHost::Escaped));
            handles->clear = Handle(MVK_SCRIPT_FN(cHost::ClearBlips));
            handles->show = Handle(MVK_SCRIPT_FN(cHost::ShowBlips));
        }
        carMonitor.warningReport = carHandles.warning;
        carMonitor.escapedReport = carHandles.escaped;
        carMonitor.clearBlipsReport = carHandles.clear;
        carMonitor.showBlipsReport = carHandles.show;
        seaMonitor.warningReport = seaHandles.warning;
        seaMonitor.escapedReport = seaHandles.escaped;
        seaMonitor.clearBlipsReport = seaHandles.clear;
        seaMonitor.showBlipsReport = seaHandles.show;
        goons.culledReport = Handle(MVK_SCRIPT_FN(cHost::Culled));
        goons.allDeadReport = Handle(MVK_SCRIPT_FN(cHost::AllDead));
    }
    // Neither state does anything. Two are needed so that a test can move the host from one to the
    // other and have OnEnterState replace the handles in the middle of a run.
    void State_First() {}
    void State_Second() {}
    void Culled() { culled.push_back(Frame()); }
    void AllDead() { ++allDead; }
    // Stores the frame and not just a count: WatchAway subtracts the frame the player left from it
    // to get the exact delay. The blip reports are merely counted, as no test asks when they came.
    void Warning() { warnings.push_back(Frame()); }
    void Escaped() { escapes.push_back(Frame()); }
    void ClearBlips() { ++clearBlips; }
    void Done() { ++done; }
    void ShowBlips() { ++showBlips; }
    // Public so that a test can make a handle of its own, as the intro test does for Done.
    sCallbackHandle Handle(const sScriptFn<cHost>& fn) { return MakeCallback(fn); }

    struct sHandles {
        sCallbackHandle warning, escaped, clear, show;
    };
    sHandles carHandles, seaHandles;
    std::vector<int32_t> culled;
    int32_t allDead = 0;
    std::vector<int32_t> warnings;
    std::vector<int32_t> escapes;
    int32_t clearBlips = 0;
    int32_t showBlips = 0;
    int32_t done = 0;
    ModelRequest chaseModel;
    ModelRequest boatModel;
    ModelRequest triadCarModel;
    // Declared before the goons, the cars and the props, which are given a pointer to it. Members
    // are destroyed in reverse order, so those holders go first and the cover manager is still
    // there while they do. Keep it above them when adding members.
    cCoverManager cover;
    cGoonManager goons;
    cAIGoon goon;
    cVehicleManager cars;
    jaoc02::cTriadTeam team;
    cAITriad triad;
    cCarMonitor carMonitor;
    cSeaMonitor seaMonitor;
    jaoc02::cJaoC02PickupManager pickups;
    jaoc02::cPropManager props;
    jaoc02::cCutscene_Intro intro;
};

// Frames from the first away frame to each report, watched frame by frame.
struct sTimes {
    // An absolute frame number, while the two fields after it are distances from it. All three
    // stay at -1 until the thing happens, so a report that never came fails an equality check
    // against a frame constant.
    int32_t leftAt = -1;
    int32_t warningAfter = -1;
    int32_t escapedAfter = -1;
};

class JaoC02PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Starting the game once keeps the suite quick, but it means each test must leave the
        // world as it found it; TearDown does the common part of that. The mission's text has to
        // be loaded as well, since ShowsObjective looks texts up by id.
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        ASSERT_TRUE(LoadMissionText("JAO_C02"));
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        RestPlayerAt(*sRunner, kSouthEnd, 5, true);
        // Nobody in the yard takes him on: the goons stay where they are put.
        Player().SetControlState(true, true);
        host = std::make_unique<cHost>();
        // Entering this state runs OnEnterState, which is what gives the monitors their report
        // handles. A host that is only constructed, as in the tests that make a new one per round,
        // has monitors with nothing to report to.
        host->SetState(MVK_SCRIPT_FN(cHost::State_First));
    }
    void TearDown() override {
        // The host goes first, taking the managers and their processes with it, before the
        // entities they may be steering are deleted below.
        host.reset();
        for (Entity& entity : made) {
            // Some of these are gone by now: a test may have deleted one itself, as the triad test
            // does with its swimmer. The check skips them.
            if (entity.IsValid()) entity.Delete(0);
        }
        // Covers a test that ended between FillPedPool and FreePedPool. Without it the ped pool
        // would stay full for the tests that follow, as they share the same game.
        for (void* element : takenPeds) FreeEntityElement(kPedPool, element);
        ClearSequenceFilesMissing();
        RestorePlayerControl(0, 0);
        // For an intro test that stopped while the screen was dark. The fade is asked for just
        // when the screen is faded out, so the other tests are not affected.
        if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), 0, {}, true, true);
        Player().SetControlState(false, false);
        HUDText::ResetAll();
        sRunner->RunFrames(2);
    }

    // His tasks are dropped first so that one still running can't carry him on from the new place.
    // The two frames are part of the contract: CrossTheYard takes them off its update period to
    // stay in step with the manager.
    static void PutPlayer(const sFixedVector& at) {
        Player().AbortTasks();
        Player().SetPosition(at);
        sRunner->RunFrames(2);
    }

    // The handle is also kept in made, so that TearDown deletes the ped if the test does not. A
    // failed creation is reported with EXPECT, because ASSERT returns without a value and can't be
    // used in a function that returns one.
    Ped MakePed(int32_t type, const sFixedVector& at) {
        Ped ped;
        ped.Assign(creation::CreatePedDefault(type, 0));
        EXPECT_TRUE(ped.IsValid());
        ped.SetPosition(at, 1);
        made.push_back(ped);
        return ped;
    }

    // Uses the host's request for the first parked model, so the host has to exist. The car is
    // registered for TearDown in the same way as in MakePed.
    Vehicle MakeCar(const sFixedVector& at, int32_t heading) {
        Vehicle car;
        car.Assign(creation::CreateVehicle(host->triadCarModel, 0, 1, 0));
        EXPECT_TRUE(car.IsValid());
        car.SetPosition(at, 0, 0);
        car.SetHeading(heading);
        made.push_back(car);
        return car;
    }

    // Takes raw elements from the pool until it hands out null. No peds are made from them; they
    // just occupy the room, and the pointers are kept because each has to be given back.
    void FillPedPool() {
        while (void* element = AllocEntity(kPedPool, 64)) takenPeds.push_back(element);
    }
    // The list is cleared after the elements are freed. TearDown walks the same list, and would
    // otherwise free them a second time.
    void FreePedPool() {
        for (void* element : takenPeds) FreeEntityElement(kPedPool, element);
        takenPeds.clear();
    }

    // Runs the manager's updates one by one, each checked.
    template <class tCheck>
    void ForEachUpdate(int32_t updates, tCheck&& check) {
        // Each turn runs exactly one update period, so one update of the manager falls between two
        // checks. The trace puts the number of the update into the message of any failure inside
        // the check.
        for (int32_t u = 0; u < updates; ++u) {
            sRunner->RunFrames(cGoonManager::kUpdateFrames);
            SCOPED_TRACE(testing::Message() << "update " << u);
            check();
        }
    }

    // Exactly the twelve nearest records have goons, each its own.
    // The records the yard should still hold.
    int32_t recordsLeft = 37;
    // Compares the farthest record that has a goon with the nearest that has none, so the order of
    // the table doesn't matter: with the twelve at up to 80 units and the other 25 from 81 on it
    // passes. Equal distances pass too, as either record may then have the goon. The distances are
    // those the manager stored at its last update. A test that kills a goon must lower recordsLeft
    // first.
    void ExpectTwelveNearestManned() const {
        const cGoonManager& goons = host->goons;
        ASSERT_GT(goons.recordCount, 12);
        std::vector<int32_t> order(goons.recordCount);
        for (int32_t n = 0; n < goons.recordCount; ++n) order[static_cast<size_t>(n)] = n;
        std::set<int32_t> used;
        int32_t manned = 0;
        int32_t farthestManned = 0;
        int32_t nearestUnmanned = INT32_MAX;
        for (int32_t n = 0; n < goons.recordCount; ++n) {
            const sGoonRecord& record = goons.records[static_cast<size_t>(n)];
            if (record.goon >= 0) {
                ++manned;
                EXPECT_LT(record.goon, cGoonManager::kGoons);
                // The set refuses an index it already holds, and second is then false. That is how
                // two records sharing one goon process show up.
                EXPECT_TRUE(used.insert(record.goon).second) << "goon " << record.goon << " stands for two records";
                farthestManned = std::max(farthestManned, record.distance);
            } else {
                EXPECT_EQ(record.goon, -1);
                nearestUnmanned = std::min(nearestUnmanned, record.distance);
            }
        }
        EXPECT_EQ(manned, 12);
        EXPECT_EQ(goons.liveGoons, 12);
        EXPECT_LE(farthestManned, nearestUnmanned);
        EXPECT_EQ(goons.recordCount, recordsLeft) << "no goon is lost on the way";
    }

    // Whether the coming update culls: with the player at the point, a
    // record that has a goon falls out of the twelve nearest.
    bool CullComing(const sFixedVector& at) const {
        const cGoonManager& goons = host->goons;
        // The search below starts twelve entries in, which needs at least twelve records. With
        // exactly twelve the range is empty and nothing can be culled; with eleven the start would
        // lie beyond the end.
        if (goons.recordCount <= 11) return false;
        std::vector<std::pair<int32_t, bool>> byDistance;
        for (int32_t n = 0; n < goons.recordCount; ++n) {
            const sGoonRecord& record = goons.records[static_cast<size_t>(n)];
            // Measured afresh from the point the player is about to be put at. The distances
            // stored in the records belong to the update before and would foretell the wrong one.
            byDistance.push_back({jaoc02::FixedDistance(at, record.position), record.goon >= 0});
        }
        // Pairs are ordered by distance first and by the flag second, so of two records equally
        // far away the one without a goon comes first.
        std::sort(byDistance.begin(), byDistance.end());
        return std::any_of(byDistance.begin() + 12, byDistance.end(), [](const auto& r) { return r.second; });
    }

    // The player carried from one point to the other in steps, one update
    // apart (a run across the yard), each update checked: the twelve
    // nearest have goons, and the culled report comes in an update that
    // culls and in no other.
    void CrossTheYard(const sFixedVector& from, const sFixedVector& to, int32_t steps) {
        // Starts at 1, so the first step already moves the player and the last one lands him at
        // the far end. From south to north in 20 steps each step is 1.5 units west and 11.3 north,
        // enough for the set of nearest records to change along the way.
        for (int32_t step = 1; step <= steps; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            // Divides before multiplying, so the intermediate value stays small; the remainder
            // lost is below one raw fixed-point step per step taken. The height is the player's
            // present one, so he isn't moved up or down.
            const sFixedVector at{from.x + (to.x - from.x) / steps * step, from.y + (to.y - from.y) / steps * step,
                                  Player().GetPosition().z};
            // Must be asked before the player is moved. PutPlayer runs frames, and once the update
            // has come the records already show the new distribution of goons and there is nothing
            // left to foretell.
            const bool culls = CullComing(at);
            const size_t before = host->culled.size();
            PutPlayer(at);
            // PutPlayer has already used two frames of the period, so this completes exactly one.
            // Running the full period here would shift the steps against the updates, and sooner
            // or later a step would see two of them.
            sRunner->RunFrames(cGoonManager::kUpdateFrames - 2);
            ExpectTwelveNearestManned();
            // One report for an update that culls, however many goons it takes away, and none
            // otherwise.
            EXPECT_EQ(host->culled.size(), before + (culls ? 1 : 0));
        }
    }

    // The order matters. The player is put in place first because activation chooses the records
    // nearest to him, and the cover manager and the cull switch are set before the state that
    // begins to use them. The single frame at the end is enough for the first twelve goons to
    // stand.
    void StartYardGoons(const sFixedVector& playerAt) {
        PutPlayer(playerAt);
        ASSERT_TRUE(jaoc02::AddYardCoverPoints(host->cover));
        host->goons.AddYardGoons();
        host->goons.coverManager = &host->cover;
        host->goons.cullEnabled = 1;
        host->goons.SetState(MVK_SCRIPT_FN(cGoonManager::State_Activate));
        sRunner->RunFrames(1);
    }

    // Finds a record by place, since its index changes as the manager sorts the table and fills
    // gaps. The pointer goes into that same table, so look the record up again after running
    // frames. Null means that no record lies within the distance.
    const sGoonRecord* RecordNear(const sFixedVector& at, int32_t within) const {
        for (int32_t n = 0; n < host->goons.recordCount; ++n) {
            const sGoonRecord& record = host->goons.records[static_cast<size_t>(n)];
            if (Distance2D(record.position, at) <= within) return &record;
        }
        return nullptr;
    }

    // Steps one frame at a time so that the delays come out exact. The report counts are noted at
    // the start, so reports from an earlier absence are ignored. The caller has to begin before
    // the monitor notices that the player left: leftAt is the first frame seen here with away set,
    // and a late start would make both delays too short.
    template <class tMonitor>
    sTimes WatchAway(const tMonitor& monitor, int32_t frames, const std::function<void(int32_t)>& each = {}) {
        sTimes times;
        const size_t warnings = host->warnings.size();
        const size_t escapes = host->escapes.size();
        for (int32_t f = 0; f < frames; ++f) {
            sRunner->RunFrames(1);
            if (times.leftAt < 0 && monitor.away != 0) times.leftAt = Frame();
            if (times.warningAfter < 0 && host->warnings.size() > warnings) {
                times.warningAfter = host->warnings.back() - times.leftAt;
            }
            if (times.escapedAfter < 0 && host->escapes.size() > escapes) {
                times.escapedAfter = host->escapes.back() - times.leftAt;
            }
            // Called after the frame has been run and measured. An empty function tests as false,
            // so callers with nothing to do in between can leave the argument out.
            if (each) each(f);
        }
        return times;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    std::unique_ptr<cHost> host;
    // Entities for TearDown to delete. These are real handles and keep an entity in the world, so
    // a test that expects one to vanish has to take it out of here first, as the triad team's test
    // does.
    std::vector<Entity> made;
    std::vector<void*> takenPeds;
};

std::unique_ptr<cHeadlessScriptRunner> JaoC02PartsTest::sRunner;

// --- the goon manager --------------------------------------------------------------

// The twelve nearest records have goons after every update as the player
// crosses the yard; the culled report comes once in an update that culls
// and never in one that does not.
TEST_F(JaoC02PartsTest, TheTwelveNearestRecordsHaveGoonsAfterEveryUpdate) {
    StartYardGoons(kSouthEnd);
    ASSERT_EQ(host->goons.recordCount, 37);
    ExpectTwelveNearestManned();
    for (const cAIGoon& goon : host->goons.goons) {
        ASSERT_TRUE(goon.ped.IsValid());
        EXPECT_EQ(EnginePed(goon.ped)->GetPedType(), jaoc02::kGangPed);
    }
    // The player stands still for two updates. The same twelve must stay on, so a manager that
    // needlessly let goons go and made them again would be caught by its report.
    ForEachUpdate(2, [&] {
        ExpectTwelveNearestManned();
        EXPECT_TRUE(host->culled.empty()) << "nothing changed hands";
    });
    CrossTheYard(kSouthEnd, kNorthEnd, 20);
    EXPECT_GE(host->culled.size(), 5u) << "goons changed hands on the way";
    CrossTheYard(kNorthEnd, kSouthEnd, 20);
    // Goons culled on the way there and back are not deaths, so the all-dead report must not have
    // come.
    EXPECT_EQ(host->allDead, 0);
}

// A killed goon's record goes at the next update and never comes back; a
// culled goon comes back where and as it was left.
TEST_F(JaoC02PartsTest, AKilledGoonStaysDeadAndACulledOneComesBackAsItWasLeft) {
    StartYardGoons(kSouthEnd);
    // The nearest record's goon is killed, the next one hurt and moved.
    host->goons.SortByDistance();
    // References to places in the table, not to particular goons. The next update may put other
    // records there, so what is needed later is copied out before any frames are run.
    const sGoonRecord& nearest = host->goons.records[0];
    const sGoonRecord& next = host->goons.records[1];
    ASSERT_GE(nearest.goon, 0);
    ASSERT_GE(next.goon, 0);
    const sFixedVector killedAt = nearest.position;
    const Ped& victim = host->goons.goons[static_cast<size_t>(nearest.goon)].ped;
    const Ped& hurt = host->goons.goons[static_cast<size_t>(next.goon)].ped;
    const cWatch hurtWatch(hurt);
    // Two units east of where the record was made. The checks further down look within half a unit
    // of the new place, so they can pass only if the record took over the goon's position; the old
    // one lies well outside.
    const sFixedVector movedTo{next.position.x + 2 * kUnit, next.position.y, next.position.z};
    victim.Kill(true);
    hurt.SetHealth(60);
    hurt.SetPosition(movedTo, 1);
    // Read back from the ped and not taken from movedTo, as placing it may settle it at a slightly
    // different spot.
    const sFixedVector hurtAt = hurt.GetPosition();
    sRunner->RunFrames(2);

    // Has to be lowered before the yard is crossed, because each step there compares the number of
    // records with it.
    recordsLeft = 36;
    ForEachUpdate(1, [&] {
        EXPECT_EQ(host->goons.recordCount, 36);
        EXPECT_EQ(RecordNear(killedAt, kUnit / 4), nullptr) << "the killed goon's record is gone";
    });
    // Away to the north end and back: the hurt goon is culled and made
    // again; the killed one is never made again.
    CrossTheYard(kSouthEnd, kNorthEnd, 20);
    EXPECT_TRUE(hurtWatch.Gone()) << "culled out of sight";
    // The record outlives its goon: with the ped deleted, it alone still knows the place and the
    // health. The -1 shows that no goon stands for it while the player is at the far end.
    const sGoonRecord* kept = RecordNear(hurtAt, kUnit / 2);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->goon, -1);
    EXPECT_EQ(kept->health, 60);
    CrossTheYard(kNorthEnd, kSouthEnd, 20);
    EXPECT_EQ(host->goons.recordCount, 36);
    EXPECT_EQ(RecordNear(killedAt, kUnit / 4), nullptr);
    const sGoonRecord* back = RecordNear(hurtAt, kUnit / 2);
    ASSERT_NE(back, nullptr);
    ASSERT_GE(back->goon, 0);
    const Ped& again = host->goons.goons[static_cast<size_t>(back->goon)].ped;
    ASSERT_TRUE(again.IsValid());
    // The 60 was set on a ped that no longer exists, so finding it on the new one shows that it
    // went through the record.
    EXPECT_EQ(again.GetHealth(), 60);
    EXPECT_LT(Distance2D(again.GetPosition(), hurtAt), kUnit / 2);
}

TEST_F(JaoC02PartsTest, TheAllDeadReportComesOnceAndTheManagerStops) {
    PutPlayer(kSouthEnd);
    host->goons.AddRecord(0, false, At(-303.0, -821.0));
    host->goons.AddRecord(1, false, At(-306.0, -821.0));
    host->goons.SetState(MVK_SCRIPT_FN(cGoonManager::State_Activate));
    sRunner->RunFrames(2);
    ASSERT_EQ(host->goons.liveGoons, 2);
    host->goons.goons[0].ped.Kill(true);
    host->goons.goons[1].ped.Kill(true);
    sRunner->RunFrames(cGoonManager::kUpdateFrames);
    // Two deaths in one period take two updates to clear. The first update removes one record, and
    // the one moved into its place isn't looked at again in that pass, so the count goes 2, 1, 0
    // and the report waits for the 0.
    EXPECT_EQ(host->goons.recordCount, 1) << "the record moved into the first's place waits for the next update";
    EXPECT_EQ(host->allDead, 0);
    sRunner->RunFrames(cGoonManager::kUpdateFrames);
    EXPECT_EQ(host->allDead, 1);
    EXPECT_EQ(host->goons.recordCount, 0);
    EXPECT_TRUE(InState(host->goons, "State_DeActivate")) << StateOf(host->goons);
    // Three more periods in the stopped state, to show that an empty table does not set off the
    // report again.
    sRunner->RunFrames(3 * cGoonManager::kUpdateFrames);
    EXPECT_EQ(host->allDead, 1);
}

TEST_F(JaoC02PartsTest, AGoonInTheWaterDiesAtTheNextUpdate) {
    PutPlayer(kMiddle);
    host->goons.AddRecord(0, false, At(-300.0, -670.0));
    host->goons.AddRecord(0, false, At(-303.0, -700.0));
    host->goons.SetState(MVK_SCRIPT_FN(cGoonManager::State_Activate));
    sRunner->RunFrames(2);
    const cWatch swimmer(host->goons.goons[0].ped);
    // A second goon on dry ground, so that a manager which simply killed its goons would not pass.
    const cWatch dry(host->goons.goons[1].ped);
    ASSERT_TRUE(swimmer.Alive() && dry.Alive());
    host->goons.goons[0].ped.SetPosition(kInThePit, 0);
    // Long enough for him to sink below sea level, yet with the two frames before still short of
    // the next update. The goon must be alive at this point: it is the manager's update that kills
    // him, not the water by itself.
    sRunner->RunFrames(10);
    ASSERT_LT(swimmer.Engine()->GetPosition().z, jaoc02::kSeaLevel) << "in the pit's water";
    EXPECT_TRUE(swimmer.Alive());
    sRunner->RunFrames(cGoonManager::kUpdateFrames);
    EXPECT_FALSE(swimmer.Alive());
    EXPECT_TRUE(dry.Alive());
    sRunner->RunFrames(cGoonManager::kUpdateFrames);
    EXPECT_EQ(host->goons.recordCount, 1) << "its record goes with it";
}

// At the end a live goon the player can see flees and is let go; one out of
// sight is deleted.
TEST_F(JaoC02PartsTest, AtTheEndGoonsInViewFleeAndTheRestAreDeleted) {
    PutPlayer(kSouthEnd);
    host->goons.AddRecord(1, false, At(-304.0, -822.0));
    // About 120 units north of the player, while the other stands a few units away. The test then
    // asserts which of the two is on screen, so a change of camera shows up there and not as a
    // puzzling failure at the end.
    host->goons.AddRecord(1, false, At(-325.0, -700.0));
    host->goons.SetState(MVK_SCRIPT_FN(cGoonManager::State_Activate));
    sRunner->RunFrames(3);
    const cWatch inView(host->goons.goons[0].ped);
    const cWatch outOfView(host->goons.goons[1].ped);
    ASSERT_TRUE(inView.Alive() && outOfView.Alive());
    ASSERT_TRUE(host->goons.goons[0].ped.IsOnScreen());
    ASSERT_FALSE(host->goons.goons[1].ped.IsOnScreen());
    host->goons.SetState(MVK_SCRIPT_FN(cGoonManager::State_DeActivate));
    sRunner->RunFrames(2);
    EXPECT_FALSE(host->goons.goons[0].ped.IsValid()) << "let go";
    ASSERT_TRUE(inView.Alive()) << "left in the world";
    // The goon process has dropped its handle, so a new one is made from the watched engine
    // entity, after the assertion above has shown that it still exists. It goes into made because
    // nothing else will delete this ped now.
    const Ped fled(inView.Engine());
    made.push_back(fled);
    EXPECT_TRUE(HasTask(fled, cFleeOnFoot::kTypeTag));
    EXPECT_TRUE(outOfView.Gone()) << "deleted";
    EXPECT_EQ(host->goons.recordCount, 2) << "the records stay";
}

// --- the goon ------------------------------------------------------------------------

TEST_F(JaoC02PartsTest, AGoonWalksItsWaypointsAndFightsInTheOpenOnceThePlayerIsNear) {
    // Undoes what SetUp did to keep the goons off the player. Here they are meant to take him on.
    Player().SetControlState(false, false);
    PutPlayer(kSouthEnd);
    ASSERT_TRUE(jaoc02::AddYardCoverPoints(host->cover));
    cAIGoon& goon = host->goon;
    sGoonRecord record;
    record.kind = 1;
    // The record asks for cover and a cover manager is at hand. Both are there so that the end of
    // the test can show that a goon drawn off its path fights in the open all the same.
    record.usesCover = 1;
    record.position = At(-315.0, -800.0);
    ASSERT_TRUE(goon.Create(record, &host->cover));
    made.push_back(goon.ped);
    // The table has room for three, but waypointCount is 2, so the last entry and its mode are not
    // part of the path.
    goon.waypoints = {At(-315.0, -805.0), At(-312.0, -810.0), At(0.0, 0.0)};
    goon.waypointModes = {cAIGoon::kWalk, cAIGoon::kFacePlayer, 0};
    goon.waypointCount = 2;
    goon.SetState(MVK_SCRIPT_FN(cAIGoon::State_Activated));
    sRunner->RunFrames(2);
    EXPECT_TRUE(InState(goon, "State_GoToWaypoint")) << StateOf(goon);
    EXPECT_EQ(goon.waypointIndex, 0);
    EXPECT_FALSE(HasTask(goon.ped, cKill::kTypeTag)) << "the first is walked";

    // Put straight onto the waypoint instead of being given time to walk there, which keeps the
    // test short and free of path finding. Three frames are enough for the state to see the
    // arrival and move on to the next point.
    goon.ped.SetPosition(goon.waypoints[0], 1);
    sRunner->RunFrames(3);
    EXPECT_EQ(goon.waypointIndex, 1);
    EXPECT_TRUE(InState(goon, "State_GoToWaypoint"));
    EXPECT_TRUE(HasTask(goon.ped, cKill::kTypeTag)) << "the second is walked facing the player";

    const sFixedVector at = goon.ped.GetPosition();
    // Three units away, near enough for the goon to break off its path of its own accord;
    // autoAttacked records that this was the reason.
    PutPlayer({at.x + 3 * kUnit, at.y, at.z});
    sRunner->RunFrames(3);
    EXPECT_TRUE(InState(goon, "State_Attack")) << StateOf(goon);
    EXPECT_EQ(goon.autoAttacked, 1);
    EXPECT_EQ(goon.usesCover, 0);
    EXPECT_FALSE(host->cover.HasPed(goon.ped)) << "in the open, whatever its record said";
    // The same two flags that the next test expects of a goon other than a sniper when it fights
    // without cover.
    EXPECT_TRUE(EnginePed(goon.ped)->TestAIFlag(13));
    EXPECT_TRUE(EnginePed(goon.ped)->TestAIFlag(15));
}

// Each kind's weapon and values, and how it fights: from cover through the
// cover manager, not at all without one, or in the open.
TEST_F(JaoC02PartsTest, EachKindTakesItsWeaponAndValuesAndFightsAsItsCoverSays) {
    Player().SetControlState(false, false);
    PutPlayer(kSouthEnd);
    enum class eCover { kManager, kNoManager, kOpen };
    for (int32_t kind = 0; kind < cAIGoon::kKinds; ++kind) {
        for (const eCover cover : {eCover::kManager, eCover::kNoManager, eCover::kOpen}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " cover " << static_cast<int32_t>(cover));
            // A new host for each combination, so that neither the cover manager nor the goon
            // carries anything over from the round before. Its cover manager has no points added,
            // as the test looks at how the ped is registered and not at where it hides.
            host = std::make_unique<cHost>();
            cAIGoon& goon = host->goon;
            sGoonRecord record;
            record.kind = kind;
            record.usesCover = cover == eCover::kOpen ? 0 : 1;
            record.position = At(-312.0, -812.0);
            record.health = 90;
            // A null manager with usesCover set is a case of its own: the goon wants cover but
            // nobody can give it any.
            ASSERT_TRUE(goon.Create(record, cover == eCover::kManager ? &host->cover : nullptr));
            // A handle of the test's own. The goon drops its handle when the ped dies, and the
            // last check still has to ask the cover manager about that ped.
            const Ped ped = goon.ped;
            made.push_back(ped);
            goon.SetState(MVK_SCRIPT_FN(cAIGoon::State_Activated));
            sRunner->RunFrames(2);
            EXPECT_TRUE(InState(goon, "State_Attack")) << "no waypoints: straight to the fight";

            // The expected values are read from the same table the goon uses. The test therefore
            // shows that each value reaches the ped, and doesn't need changing when the numbers
            // are tuned.
            const cAIGoon::sKind& values = cAIGoon::kKindTable[static_cast<size_t>(kind)];
            const cPed* engine = EnginePed(ped);
            EXPECT_EQ(ped.GetWeaponInSlot(GetWeaponSlot(values.weapon)), values.weapon);
            EXPECT_EQ(engine->GetWeaponInventory().GetAccuracyModifier(), values.weaponSkill);
            EXPECT_EQ(engine->GetFireDelay(), values.burstLength);
            EXPECT_EQ(engine->GetHitChance(), values.accuracy);
            // Checked in one direction only. Nothing is claimed about kinds that lack the setting.
            if (values.alwaysDropsWeapon) {
                EXPECT_TRUE(engine->DropsWeapons());
            }
            EXPECT_EQ(engine->GetPedType(), jaoc02::kGangPed);
            EXPECT_EQ(ped.GetHealth(), 90);

            const int32_t slot = host->cover.FindPedSlot(ped);
            switch (cover) {
                case eCover::kManager: {
                    ASSERT_GE(slot, 0);
                    const cCoverPed& held = host->cover.peds[static_cast<size_t>(slot)];
                    const bool sniper = kind == cAIGoon::kSniperKind;
                    EXPECT_EQ(held.noCoverAction, sniper ? 3 : 2);
                    EXPECT_EQ(held.seekCoverWithoutTarget, sniper ? 1 : 0);
                    // Searches just the first enemyTypeCount entries, since what lies behind them
                    // in the array is not in use. The sniper has 13 recorded but not 15; the other
                    // kinds have both.
                    const auto recorded = [&](int32_t flag) {
                        const auto first = held.enemyTypes.begin();
                        return std::find(first, first + held.enemyTypeCount, flag) != first + held.enemyTypeCount;
                    };
                    EXPECT_TRUE(recorded(13));
                    EXPECT_EQ(recorded(15), !sniper);
                    break;
                }
                // Without a manager the goon is in its attack state but has no kill task and no
                // flag 13. It does not fall back to fighting in the open.
                case eCover::kNoManager:
                    EXPECT_LT(slot, 0);
                    EXPECT_FALSE(HasTask(ped, cKill::kTypeTag));
                    EXPECT_FALSE(engine->TestAIFlag(13));
                    break;
                case eCover::kOpen:
                    EXPECT_LT(slot, 0);
                    // In the open a sniper is given the kill task, while the other kinds fight
                    // through the two AI flags.
                    if (kind == cAIGoon::kSniperKind) {
                        EXPECT_TRUE(HasTask(ped, cKill::kTypeTag));
                    } else {
                        EXPECT_TRUE(engine->TestAIFlag(13));
                        EXPECT_TRUE(engine->TestAIFlag(15));
                    }
                    break;
            }
            // Its death reaches the owner's report and takes it out of cover.
            ped.Kill(true);
            sRunner->RunFrames(2);
            EXPECT_TRUE(InState(goon, "State_Dead"));
            EXPECT_FALSE(goon.ped.IsValid()) << "the body is let go";
            EXPECT_FALSE(host->cover.HasPed(ped));
        }
    }
}

// --- the triads ----------------------------------------------------------------------

TEST_F(JaoC02PartsTest, TheTriadsSitInTheCarsFrontSeatsWithTheirRoutes) {
    PutPlayer(kSouthEnd);
    const Vehicle car = MakeCar(kTriadCarSpot, 330);
    host->team.Create(car);
    // Pairs each triad with the seat it must be in: the first drives, in seat 0, and the second
    // sits beside it in seat 1.
    for (const auto& [triad, seat] : {std::pair{&host->team.first, 0}, std::pair{&host->team.second, 1}}) {
        SCOPED_TRACE(seat);
        ASSERT_TRUE(triad->ped.IsValid());
        made.push_back(triad->ped);
        Vehicle in;
        int32_t at = -1;
        ASSERT_TRUE(triad->ped.GetVehicleAndSeat(in, at));
        EXPECT_TRUE(in.Equals(car));
        EXPECT_EQ(at, seat);
        EXPECT_EQ(EnginePed(triad->ped)->GetPedType(), jaoc02::kTriadPed);
        EXPECT_EQ(triad->routeCount, cAITriad::kRoutePoints);
        EXPECT_EQ(triad->waitFirst, 0);
        EXPECT_TRUE(EnginePed(triad->ped)->TestAIFlag(6));
        EXPECT_TRUE(EnginePed(triad->ped)->TestAIFlag(19));
        EXPECT_EQ(triad->ped.GetWeaponInSlot(GetWeaponSlot(8)), 8);
    }
    // One point and one heading are spot-checked, the heading at index 12, so each route has to
    // hold at least thirteen points.
    EXPECT_TRUE(Same(host->team.first.routePoints[0], At(-288.44, -821.95)));
    EXPECT_EQ(host->team.second.routeHeadings[12], 330);
    host->team.FormGroup();
    EXPECT_EQ(host->team.group.GetMemberCount(), 3) << "both triads and the player";
    // Flag 6 was up after creation and must be down after false; flag 19 must be up after true.
    host->team.ResetThreats(false);
    EXPECT_FALSE(EnginePed(host->team.first.ped)->TestAIFlag(6));
    host->team.ResetThreats(true);
    EXPECT_TRUE(EnginePed(host->team.first.ped)->TestAIFlag(19));
    host->team.SetState(MVK_SCRIPT_FN(jaoc02::cTriadTeam::State_Activated));
    sRunner->RunFrames(2);
    EXPECT_TRUE(InState(host->team.first, "State_Active")) << StateOf(host->team.first);
    // The first module's end deletes both.
    const cWatch first(host->team.first.ped);
    const cWatch second(host->team.second.ped);
    // Lets go of the handles to the triads, which would otherwise keep them in the world after the
    // team deletes them, and the watches would never see them gone. The car is put back on the
    // list because it still needs deleting.
    made.clear();
    made.push_back(car);
    host->team.SetState(MVK_SCRIPT_FN(jaoc02::cTriadTeam::State_DeActivated));
    sRunner->RunFrames(2);
    EXPECT_TRUE(first.Gone());
    EXPECT_TRUE(second.Gone());
    EXPECT_FALSE(host->team.group.IsValid());
}

// Which route point the triad keeps to, by where the player stands.
TEST_F(JaoC02PartsTest, TheRouteIndexFollowsThePlayerAndStopsAtTheLastPoint) {
    // Three points within 15.0 of the middle one, then two far apart.
    const std::array<sFixedVector, 5> route{At(-310.0, -740.0), At(-318.0, -740.0), At(-326.0, -740.0),
                                            At(-318.0, -700.0), At(-318.0, -660.0)};
    // Each case starts from a route index, places the player and names the index expected after
    // one call. When waiting, the answer is the near point itself: at (-326, -742) the third point
    // is about 2 units away, so 0 becomes 2. When going ahead, it is the one after the last near
    // point: at the second point the first three lie within 8 units, so 0 becomes 3.
    const struct {
        const char* name;
        bool waitFirst;
        int32_t from;
        sFixedVector player;
        bool moved;
        int32_t to;
    } cases[] = {
        {"waiting: the first point by the player", true, 0, At(-326.0, -742.0), true, 2},
        {"waiting: a point behind is not looked at", true, 3, At(-318.0, -740.0), false, 3},
        {"waiting: nothing within 3.0", true, 0, At(-318.0, -720.0), false, 0},
        {"waiting: the last point is never tested", true, 0, At(-318.0, -660.0), false, 0},
        {"ahead: each point within 15.0 raises it", false, 0, At(-318.0, -740.0), true, 3},
        {"ahead: from the second", false, 1, At(-318.0, -740.0), true, 3},
        {"ahead: nothing near", false, 0, At(-318.0, -780.0), false, 0},
        {"ahead: on the last point it stays", false, 4, At(-318.0, -660.0), false, 4},
        {"ahead: by the fourth, the last stays untested", false, 3, At(-318.0, -700.0), true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutPlayer(c.player);
        cAITriad& triad = host->triad;
        // The same triad serves all the cases, so the route is emptied before it is filled again;
        // otherwise the points would pile up from case to case.
        triad.routeCount = 0;
        for (const sFixedVector& point : route) ASSERT_TRUE(triad.AddRoutePoint(point, 0));
        triad.waitFirst = c.waitFirst ? 1 : 0;
        triad.routeIndex = c.from;
        // Called directly, on a triad with no ped and no state running. The result depends on the
        // route, the index, the mode and where the player stands, and on nothing that has to be
        // simulated.
        EXPECT_EQ(triad.AdvanceAlongRoute(), c.moved);
        EXPECT_EQ(triad.routeIndex, c.to);
    }
}

// A triad standing at its point with a target: one in the water is not
// fought, one on land is; a threat makes it dive without leaving its
// state; sixty frames in the water drown it.
TEST_F(JaoC02PartsTest, ATriadFightsOnlyTargetsOnLandDivesFromThreatsAndDrowns) {
    PutPlayer(kMiddle);
    const Vehicle car = MakeCar(At(-318.0, -745.0), 0);
    cAITriad& triad = host->triad;
    ASSERT_TRUE(triad.CreateInVehicle(car, 0));
    made.push_back(triad.ped);
    // The creation call used here seats the triad in a car, so it is then moved out onto its first
    // route point and can start waiting there.
    triad.ped.WarpOutOfVehicleTo(At(-312.0, -740.0), 1, 0);
    triad.AddRoutePoint(At(-312.0, -740.0), 90);
    triad.AddRoutePoint(At(-312.0, -720.0), 90);
    triad.AddRoutePoint(At(-312.0, -700.0), 90);
    // With this set the triad holds its point until the player is within 3.0 of one further on.
    // The player is at the middle of the yard, 6 units from the first point and farther from the
    // rest, so the triad stays in its waiting state for the checks that follow.
    triad.waitFirst = 1;
    triad.SetState(MVK_SCRIPT_FN(cAITriad::State_Active));
    sRunner->RunFrames(3);
    ASSERT_TRUE(InState(triad, "State_WaitAtPoint")) << StateOf(triad);

    Ped swimmer = MakePed(jaoc02::kGangPed, kInThePit);
    sRunner->RunFrames(5);
    // The +1 is one raw fixed-point step, not a unit, so the ped must be at sea level or below.
    ASSERT_LT(swimmer.GetPosition().z, jaoc02::kSeaLevel + 1);
    triad.ped.ForceTarget(swimmer);
    sRunner->RunFrames(20);
    // Without this the next check could pass for the wrong reason: a triad with no target doesn't
    // attack either. It has one, and leaves it alone because of where it is.
    ASSERT_TRUE(triad.ped.HasTarget());
    EXPECT_FALSE(InState(triad, "State_OnAttack")) << "a target in the water";

    swimmer.SetPosition(At(-300.0, -760.0), 1);
    triad.ped.ForceTarget(swimmer);
    sRunner->RunFrames(20);
    EXPECT_TRUE(InState(triad, "State_OnAttack")) << StateOf(triad);
    // The forced target is cleared before the ped is deleted, so the triad isn't left holding on
    // to one that no longer exists.
    triad.ped.ClearForcedTarget();
    swimmer.Delete(0);
    sRunner->RunFrames(30);
    EXPECT_FALSE(InState(triad, "State_OnAttack")) << "no target: back to the route";

    // The dive: no state change, and the route check still comes.
    triad.SetState(MVK_SCRIPT_FN(cAITriad::State_WaitAtPoint));
    sRunner->RunFrames(1);
    // The dive has to leave the callbacks as they were. A state change would drop the waiting
    // state's pending route check; the same count right after the dive, and the index moving on
    // below, show that the check survived.
    const uint16_t callbacks = triad.CallbackCount();
    triad.Callback_Dive();
    EXPECT_TRUE(InState(triad, "State_WaitAtPoint"));
    EXPECT_EQ(triad.CallbackCount(), callbacks);
    EXPECT_TRUE(HasTask(triad.ped, cAnimation::kTypeTag)) << "diving";
    // Exactly on the second route point. As the triad is waiting, its next check makes that point
    // the current one and the index becomes 1.
    PutPlayer(At(-312.0, -720.0));
    sRunner->RunFrames(12);
    EXPECT_EQ(triad.routeIndex, 1) << "its pending check came";

    // Into the pit: drowned after sixty frames there.
    triad.ped.SetPosition(kInThePit, 0);
    // 40 frames in the water, fewer than the sixty, so it must still be alive. The 30 that follow
    // make 70 and take it past the limit.
    sRunner->RunFrames(40);
    ASSERT_TRUE(triad.ped.IsValid());
    EXPECT_TRUE(triad.ped.IsAlive());
    // Copied while the triad still holds its ped. After the death the triad's handle is empty, and
    // this one is how the test can still see that the ped is dead.
    const Ped body = triad.ped;
    sRunner->RunFrames(30);
    EXPECT_FALSE(body.IsAlive());
    EXPECT_TRUE(InState(triad, "State_Dead"));
    EXPECT_FALSE(triad.ped.IsValid()) << "the body is let go";
    made.push_back(body);
}

// --- the parked cars -----------------------------------------------------------------

// The yard's cars twice over, the second set a few units east: ten records.
void AddTenCars(cVehicleManager& cars, cCoverManager* cover) {
    cars.AddCars(cover);
    cars.AddCars(cover);
    for (int32_t n = 5; n < 10; ++n) {
        auto& record = cars.records[static_cast<size_t>(n)];
        record.position.x += 5 * kUnit;
        record.cover = {cVehicleManager::kNone, cVehicleManager::kNone, cVehicleManager::kNone};
    }
}

// Counts the handles themselves, so that the manager's own liveVehicles can be checked against
// something independent.
int32_t CarsInPlay(const cVehicleManager& cars) {
    int32_t n = 0;
    for (const Vehicle& car : cars.vehicles) n += car.IsValid() ? 1 : 0;
    return n;
}

TEST_F(JaoC02PartsTest, AtMostEightCarsStandAndOnlyTheNearestWithinReach) {
    PutPlayer(kMiddle);
    AddTenCars(host->cars, nullptr);
    ASSERT_EQ(host->cars.recordCount, 10);
    host->cars.SetState(MVK_SCRIPT_FN(cVehicleManager::State_Activated));
    sRunner->RunFrames(2);
    // Records out of reach are left out of the comparison, as they have no car whatever their
    // rank. If each record within reach has a car, nearestWithout stays at its maximum and the
    // last check holds of itself.
    const auto expectNearestWithin = [&](int32_t expected) {
        const cVehicleManager& cars = host->cars;
        EXPECT_EQ(CarsInPlay(cars), expected);
        EXPECT_EQ(cars.liveVehicles, expected);
        int32_t farthest = 0;
        int32_t nearestWithout = INT32_MAX;
        std::set<int32_t> used;
        for (int32_t n = 0; n < cars.recordCount; ++n) {
            const auto& record = cars.records[static_cast<size_t>(n)];
            if (record.vehicle >= 0) {
                EXPECT_TRUE(used.insert(record.vehicle).second);
                EXPECT_LE(record.distance, cVehicleManager::kReach);
                farthest = std::max(farthest, record.distance);
            } else if (record.distance < cVehicleManager::kReach) {
                nearestWithout = std::min(nearestWithout, record.distance);
            }
        }
        EXPECT_LE(farthest, nearestWithout) << "the nearest first";
    };
    // All ten are near enough here, so it is the limit of eight that decides.
    expectNearestWithin(8);
    for (int32_t n = 0; n < host->cars.recordCount; ++n) {
        const auto& record = host->cars.records[static_cast<size_t>(n)];
        if (record.vehicle < 0) continue;
        const Vehicle& car = host->cars.vehicles[static_cast<size_t>(record.vehicle)];
        EXPECT_EQ(car.GetModelIndex(), record.kind == 0 ? jaoc02::kParkedModelA : jaoc02::kParkedModelB);
        EXPECT_LT(Distance2D(car.GetPosition(), record.position), kUnit);
    }
    // South of the yard only the first car and its copy are within 100.0.
    PutPlayer(At(-300.0, -870.0));
    // A full update period and one frame more, so that at least one update falls after the player
    // was moved.
    sRunner->RunFrames(cVehicleManager::kUpdateFrames + 1);
    expectNearestWithin(2);
    PutPlayer(At(-300.0, -1000.0));
    sRunner->RunFrames(cVehicleManager::kUpdateFrames + 1);
    expectNearestWithin(0);
    EXPECT_EQ(host->cars.recordCount, 10) << "the records stay";
}

// A car hurt while it stands keeps its health when it streams out and
// back; one at 74 or less gives up its cover point, once.
TEST_F(JaoC02PartsTest, ACarKeepsItsDamageAndAWreckGivesUpItsCoverPointOnce) {
    PutPlayer(kMiddle);
    ASSERT_TRUE(jaoc02::AddYardCoverPoints(host->cover));
    const sFixedVector carCover = At(-300.97, -779.3);
    // A second point on the same spot shows that only one goes.
    ASSERT_TRUE(host->cover.AddCoverPoint(carCover, At(-304.37, -781.29), 160, 2, jaoc02::kCoverNear,
                                          jaoc02::kCoverFar));
    // Compares exact positions and skips empty entries, because a removed point may leave its old
    // position behind in the table.
    const auto pointsAt = [&](const sFixedVector& at) {
        int32_t n = 0;
        for (const sCoverPoint& point : host->cover.points) {
            n += point.status != sCoverPoint::kEmpty && Same(point.hidePos, at) ? 1 : 0;
        }
        return n;
    };
    ASSERT_EQ(pointsAt(carCover), 2);
    host->cars.AddCars(&host->cover);
    host->cars.SetState(MVK_SCRIPT_FN(cVehicleManager::State_Activated));
    sRunner->RunFrames(2);
    // Looks the record up by place on each use, so the test doesn't depend on where in the table
    // it stands. Two units of slack allow for a car that settled after being placed.
    const auto carAt = [&](const sFixedVector& at) -> const cVehicleManager::sCarRecord* {
        for (int32_t n = 0; n < host->cars.recordCount; ++n) {
            if (Distance2D(host->cars.records[static_cast<size_t>(n)].position, at) < 2 * kUnit) {
                return &host->cars.records[static_cast<size_t>(n)];
            }
        }
        return nullptr;
    };
    const sFixedVector firstCar = At(-300.06, -782.02);
    const sFixedVector secondCar = At(-320.81, -755.55);
    ASSERT_NE(carAt(firstCar), nullptr);
    ASSERT_NE(carAt(secondCar), nullptr);
    ASSERT_GE(carAt(secondCar)->vehicle, 0);
    const Vehicle& hurt = host->cars.vehicles[static_cast<size_t>(carAt(secondCar)->vehicle)];
    // Above the limit of 74, so this car keeps its cover point; the other, at 70, falls below it
    // and must lose its own.
    hurt.SetHealth(150);
    const cWatch hurtWatch(hurt);
    const Vehicle& wreck = host->cars.vehicles[static_cast<size_t>(carAt(firstCar)->vehicle)];
    wreck.SetHealth(70);
    const cWatch wreckWatch(wreck);
    sRunner->RunFrames(cVehicleManager::kUpdateFrames + 1);
    EXPECT_EQ(pointsAt(carCover), 1) << "its cover point goes";
    EXPECT_FALSE(carAt(firstCar)->HasCover());
    EXPECT_TRUE(carAt(secondCar)->HasCover());
    // Two more updates with the wreck still standing. If its point were removed again each time,
    // the duplicate added at the start would go too and the count would drop to 0.
    sRunner->RunFrames(2 * cVehicleManager::kUpdateFrames);
    EXPECT_EQ(pointsAt(carCover), 1) << "once";
    EXPECT_FALSE(wreckWatch.Gone()) << "the wreck stays";
    EXPECT_GE(carAt(firstCar)->vehicle, 0);

    // About 144 units from the second car and 118 from the first, so both are out of the 100.0
    // reach.
    PutPlayer(At(-318.0, -900.0));
    sRunner->RunFrames(cVehicleManager::kUpdateFrames + 1);
    EXPECT_TRUE(hurtWatch.Gone()) << "streamed out";
    EXPECT_EQ(carAt(secondCar)->health, 150);
    PutPlayer(kMiddle);
    sRunner->RunFrames(cVehicleManager::kUpdateFrames + 1);
    ASSERT_GE(carAt(secondCar)->vehicle, 0);
    EXPECT_EQ(host->cars.vehicles[static_cast<size_t>(carAt(secondCar)->vehicle)].GetHealth(), 150);
    host->cars.SetState(MVK_SCRIPT_FN(cVehicleManager::State_DeActivated));
    sRunner->RunFrames(1);
    EXPECT_EQ(CarsInPlay(host->cars), 0) << "the cars are let go where they stand";
}

// --- pools that cannot make a goon or a car --------------------------------------------

// A pool that cannot make a goon or a car: no record stands for index -1
// or shares a process with another, no record is lost, the all-dead
// report stays away, and the goons and cars come once there is room.
TEST_F(JaoC02PartsTest, AFullPedPoolLosesNoGoonAndSharesNoProcess) {
    PutPlayer(kSouthEnd);
    host->goons.AddYardGoons();
    host->goons.cullEnabled = 1;
    // The pool is filled before the manager starts, so its very first attempt to make goons meets
    // the lack of room.
    FillPedPool();
    host->goons.SetState(MVK_SCRIPT_FN(cGoonManager::State_Activate));
    sRunner->RunFrames(1);
    // Holds whether or not there is room: an index is -1 or a valid one, no two records share it,
    // a record with a goon has a real ped, and liveGoons agrees with the number of indexes in use.
    const auto expectSound = [&] {
        std::set<int32_t> used;
        for (int32_t n = 0; n < host->goons.recordCount; ++n) {
            const int32_t goon = host->goons.records[static_cast<size_t>(n)].goon;
            EXPECT_GE(goon, -1);
            EXPECT_LT(goon, cGoonManager::kGoons);
            if (goon >= 0) {
                EXPECT_TRUE(used.insert(goon).second) << "goon " << goon << " for two records";
                EXPECT_TRUE(host->goons.goons[static_cast<size_t>(goon)].ped.IsValid());
            }
        }
        EXPECT_EQ(static_cast<size_t>(host->goons.liveGoons), used.size());
        EXPECT_EQ(host->goons.recordCount, 37);
    };
    expectSound();
    EXPECT_EQ(host->goons.liveGoons, 0);
    ForEachUpdate(2, expectSound);
    EXPECT_EQ(host->allDead, 0) << "waiting for room is not death";
    EXPECT_TRUE(InState(host->goons, "State_Running"));
    FreePedPool();
    // One update after the room is back, the manager must have filled all twelve places; it isn't
    // enough that they come in the end.
    ForEachUpdate(1, [&] {
        expectSound();
        ExpectTwelveNearestManned();
    });
}

TEST_F(JaoC02PartsTest, AFullVehiclePoolLosesNoCarAndSharesNoHandle) {
    PutPlayer(kMiddle);
    AddTenCars(host->cars, nullptr);
    std::vector<void*> taken;
    while (void* element = AllocEntity(kVehiclePool, 64)) taken.push_back(element);
    host->cars.SetState(MVK_SCRIPT_FN(cVehicleManager::State_Activated));
    sRunner->RunFrames(1);
    // Uses EXPECT throughout, so a failure doesn't leave the test before the pool elements are
    // given back below. TearDown knows nothing of this list.
    const auto expectSound = [&] {
        std::set<int32_t> used;
        for (int32_t n = 0; n < host->cars.recordCount; ++n) {
            const int32_t car = host->cars.records[static_cast<size_t>(n)].vehicle;
            EXPECT_GE(car, -1);
            EXPECT_LT(car, cVehicleManager::kVehicles);
            if (car >= 0) {
                EXPECT_TRUE(used.insert(car).second) << "car " << car << " for two records";
                EXPECT_TRUE(host->cars.vehicles[static_cast<size_t>(car)].IsValid());
            }
        }
        EXPECT_EQ(static_cast<size_t>(host->cars.liveVehicles), used.size());
        EXPECT_EQ(host->cars.recordCount, 10);
    };
    expectSound();
    sRunner->RunFrames(cVehicleManager::kUpdateFrames);
    expectSound();
    for (void* element : taken) FreeEntityElement(kVehiclePool, element);
    sRunner->RunFrames(cVehicleManager::kUpdateFrames);
    expectSound();
    EXPECT_EQ(host->cars.liveVehicles, 8);
}

// --- the pickups and props --------------------------------------------------------------

using jaoc02::cJaoC02PickupManager;
using jaoc02::cPropManager;

// Every pickup not yet taken stands exactly while the player is within
// 100.0 of it; a taken one never comes back, and a taken box is put back
// empty each time the player comes within 50.0 again.
TEST_F(JaoC02PartsTest, PickupsStandWithinReachAndATakenOneNeverComesBack) {
    PutPlayer(kMiddle);
    cJaoC02PickupManager& manager = host->pickups;
    jaoc02::SetYardPickups(manager);
    ASSERT_EQ(manager.recordCount, 9);
    manager.SetState(MVK_SCRIPT_FN(cJaoC02PickupManager::State_Running));
    sRunner->RunFrames(2);
    // Records already taken are passed over, as for them the distance no longer decides. A pickup
    // exactly at the reach still has to stand.
    const auto expectWithinReach = [&] {
        for (int32_t n = 0; n < manager.recordCount; ++n) {
            SCOPED_TRACE(n);
            const auto& record = manager.records[static_cast<size_t>(n)];
            if (record.state != cJaoC02PickupManager::kNotCollected) continue;
            const bool near = jaoc02::FixedDistance(Player().GetPosition(), record.position) <= cJaoC02PickupManager::kReach;
            EXPECT_EQ(manager.pickups[static_cast<size_t>(n)].IsValid(), near);
        }
    };
    expectWithinReach();
    // The open pickup 3 and the boxed 7 (type 22) are taken.
    constexpr int32_t kOpen = 3;
    constexpr int32_t kBoxed = 7;
    ASSERT_TRUE(manager.pickups[kOpen].IsValid());
    ASSERT_TRUE(manager.pickups[kBoxed].IsValid());
    ASSERT_TRUE(cJaoC02PickupManager::IsBoxed(manager.records[kBoxed].type));
    // Noted before anything is taken. An empty box uses one element of this pool, so the count
    // afterwards shows that exactly one was put out.
    const uint16_t freeProps = EntityPool(kDynPropPool).FreeCount();
    // The open one is walked over, the boxed one's crate opened and taken.
    const int32_t health = Player().GetHealth();
    // Lowered while he stands on the pickup and then put back to the value found, so the change
    // doesn't reach the later steps or the next test.
    Player().SetHealth(40);
    PutPlayer(manager.records[kOpen].position);
    sRunner->RunFrames(5);
    Player().SetHealth(health);
    PutPlayer(kMiddle);
    // Marks player 0 as the one taking it, directly on the engine's pickup, so the crate need not
    // be opened by play.
    manager.pickups[kBoxed].GetPickup()->SetPendingCollector(0);
    int32_t boxedAt = -1;
    // Ends at the first frame the box is seen to be back, and gives up after two update periods.
    // In that case boxedAt is still -1 and the assertion below fails.
    for (int32_t f = 0; f < 2 * cJaoC02PickupManager::kUpdateFrames && boxedAt < 0; ++f) {
        sRunner->RunFrames(1);
        if (manager.records[kBoxed].state == cJaoC02PickupManager::kBoxPutBack) boxedAt = f;
    }
    EXPECT_EQ(manager.records[kOpen].state, cJaoC02PickupManager::kCollected);
    EXPECT_FALSE(manager.pickups[kOpen].IsValid());
    ASSERT_GE(boxedAt, 0) << "the player is within 50.0: the empty box goes back";
    EXPECT_EQ(EntityPool(kDynPropPool).FreeCount(), freeProps - 1) << "one empty box";

    // Away beyond 100.0 and back, twice: the boxed record's box comes back
    // each time, the taken pickups never.
    for (int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        PutPlayer(At(-318.0, -900.0));
        sRunner->RunFrames(cJaoC02PickupManager::kUpdateFrames + 1);
        expectWithinReach();
        // Out of reach the box is taken away and the record falls back to collected; in reach it
        // becomes kBoxPutBack again. It never returns to kNotCollected, which would bring the
        // pickup itself back.
        EXPECT_EQ(manager.records[kBoxed].state, cJaoC02PickupManager::kCollected);
        PutPlayer(kMiddle);
        sRunner->RunFrames(cJaoC02PickupManager::kUpdateFrames + 1);
        expectWithinReach();
        EXPECT_EQ(manager.records[kBoxed].state, cJaoC02PickupManager::kBoxPutBack);
        EXPECT_FALSE(manager.pickups[kOpen].IsValid());
        // The box put back is a mere prop and no pickup, so the record's pickup handle stays empty
        // even while the box stands.
        EXPECT_FALSE(manager.pickups[kBoxed].IsValid());
    }
    std::vector<cWatch> standing;
    for (const Pickup& pickup : manager.pickups) {
        if (pickup.IsValid()) standing.emplace_back(pickup);
    }
    // With nothing standing, the loop at the end would check nothing and still pass.
    ASSERT_FALSE(standing.empty());
    manager.SetState(MVK_SCRIPT_FN(cJaoC02PickupManager::State_Shutdown));
    sRunner->RunFrames(2);
    for (const cWatch& watch : standing) EXPECT_TRUE(watch.Gone()) << "removed at the end";
}

// Props stand within 100.0 and go beyond, coming back as they were; a
// destroyed one never comes back and frees its cover point; the end lets
// the rest go.
TEST_F(JaoC02PartsTest, PropsStreamADestroyedOneStaysGoneAndTheEndLetsTheRestGo) {
    PutPlayer(kSouthEnd);
    ASSERT_TRUE(jaoc02::AddYardCoverPoints(host->cover));
    cPropManager& manager = host->props;
    manager.Clear();
    manager.AddProps();
    ASSERT_EQ(manager.recordCount, 26);
    manager.coverManager = &host->cover;
    manager.SetState(MVK_SCRIPT_FN(cPropManager::State_Running));
    sRunner->RunFrames(2);
    // A prop stands when it is both within reach and still active, so the same check serves before
    // and after the crate is destroyed.
    const auto expectWithinReach = [&] {
        for (int32_t n = 0; n < manager.recordCount; ++n) {
            SCOPED_TRACE(n);
            const auto& record = manager.records[static_cast<size_t>(n)];
            const bool near = jaoc02::FixedDistance(Player().GetPosition(), record.position) <= cPropManager::kReach;
            EXPECT_EQ(manager.props[static_cast<size_t>(n)].IsValid(), near && record.active != 0);
        }
    };
    expectWithinReach();
    // Prop 5, a class 6 crate with the first cover point, is destroyed.
    constexpr int32_t kCrate = 5;
    // Copied now, because the check after the destruction needs the place whatever the manager
    // does to the record.
    const sFixedVector cover = manager.records[kCrate].cover;
    const auto pointsAt = [&](const sFixedVector& at) {
        int32_t n = 0;
        for (const sCoverPoint& point : host->cover.points) {
            n += point.status != sCoverPoint::kEmpty && Same(point.hidePos, at) ? 1 : 0;
        }
        return n;
    };
    ASSERT_EQ(pointsAt(cover), 1);
    ASSERT_TRUE(manager.props[kCrate].IsValid());
    const cWatch crate(manager.props[kCrate]);
    // Killed through the engine, as if by damage in play, so the manager has to find out for
    // itself at its next update.
    manager.props[kCrate].GetEntity()->Kill();
    sRunner->RunFrames(cPropManager::kUpdateFrames + 1);
    EXPECT_EQ(manager.records[kCrate].active, 0);
    EXPECT_EQ(pointsAt(cover), 0) << "its cover point goes";
    EXPECT_FALSE(manager.props[kCrate].IsValid());

    // A far prop (10, by the warehouse) goes beyond 100.0 and comes back.
    PutPlayer(At(-300.0, -1000.0));
    sRunner->RunFrames(cPropManager::kUpdateFrames + 1);
    expectWithinReach();
    PutPlayer(kSouthEnd);
    sRunner->RunFrames(cPropManager::kUpdateFrames + 1);
    expectWithinReach();
    EXPECT_FALSE(manager.props[kCrate].IsValid()) << "never made again";

    std::vector<cWatch> standing;
    for (const DynamicProp& prop : manager.props) {
        if (prop.IsValid()) standing.emplace_back(prop);
    }
    ASSERT_FALSE(standing.empty());
    manager.SetState(MVK_SCRIPT_FN(cPropManager::State_Shutdown));
    sRunner->RunFrames(2);
    EXPECT_EQ(manager.recordCount, 0);
    for (const DynamicProp& prop : manager.props) EXPECT_FALSE(prop.IsValid());
    // The opposite of the pickups, which are removed: here the manager gives up its handles and
    // records, but the props stay in the world.
    for (const cWatch& watch : standing) EXPECT_FALSE(watch.Gone()) << "let go where they stand";
}

// --- the intro ------------------------------------------------------------------------

enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };

// However the scene ends (played to event 27, skipped to 28, or its file
// missing), the owner hears once, the player has control again, and the
// car and the triad are left in the world; the road areas keep their
// nodes off for the mission's clean-up.
TEST_F(JaoC02PartsTest, TheIntroEndsOnceAndLeavesTheCarAndTheTriadHoweverItEnds) {
    // A bound on the wait, so that a scene that never ends leaves done at 0 and fails below
    // instead of hanging the suite.
    constexpr int32_t kSceneLimit = 1200;
    for (const eWay way : {eWay::kPlayed, eWay::kTapped, eWay::kHeld, eWay::kMissing}) {
        SCOPED_TRACE(static_cast<int32_t>(way));
        // A new host per way, so that done and the intro start from nothing.
        host = std::make_unique<cHost>();
        PutPlayer(At(-262.0, -824.0));
        Vehicle car;
        car.Assign(creation::CreateVehicle(host->triadCarModel, 0, 1, 0));
        ASSERT_TRUE(car.IsValid());
        car.SetPosition(kTriadCarSpot, 0, 0);
        car.SetHeading(0);
        Ped triad;
        triad.Assign(creation::CreatePedInVehicle(jaoc02::kTriadPed, car, 1, 0, 0));
        ASSERT_TRUE(triad.IsValid());
        // Makes the scene's file appear missing to the loader. It is undone at the end of the
        // round, and TearDown does so again in case an assertion ends the test early.
        if (way == eWay::kMissing) {
            const std::string_view names[] = {jaoc02::kIntroScene};
            SetSequenceFilesMissing(names);
        }
        // The mission keeps its own handles, as its triad team does.
        made.push_back(car);
        made.push_back(triad);
        host->intro.Start(car, triad, host->Handle(MVK_SCRIPT_FN(cHost::Done)));
        // Control has to be gone as soon as Start returns, even when the scene's file is missing
        // and nothing will be played.
        EXPECT_TRUE(IsPlayerControlTaken());
        EXPECT_TRUE(host->intro.firstArea.IsValid());
        bool pressed = false;
        for (int32_t f = 0; f < kSceneLimit && host->done == 0; ++f) {
            // The slot is negative while the intro holds no scene, and must not be used as an
            // index then.
            sSequence* scene = host->intro.slot >= 0 ? host->intro.Slot(host->intro.slot) : nullptr;
            // A skip is tried on each fourth frame while the scene plays and no fade is running,
            // so a tap that comes too early is followed by another. The frames between leave the
            // button up, so each one is a new press.
            if ((way == eWay::kTapped || way == eWay::kHeld) && scene != nullptr && scene->playing != 0 &&
                f % 4 == 0 && !IsFading(GetPlayer(0), true, true)) {
                if (way == eWay::kHeld) {
                    // The request is set on the scene itself, standing for a completed hold, so
                    // the button needn't be held for its full time.
                    scene->holdSkipRequest = 1;
                } else {
                    PadInput().InjectButtons(0, 1);
                }
                pressed = true;
            }
            sRunner->RunFrames(1);
        }
        // Makes sure that a skip was really asked for. Otherwise a scene that ran to its own end
        // would pass as a skipped one.
        if (way == eWay::kTapped || way == eWay::kHeld) {
            EXPECT_TRUE(pressed);
        }
        // A second report, if one were to come, would fall into these frames and make done 2.
        sRunner->RunFrames(60);
        EXPECT_EQ(host->done, 1);
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_TRUE(Player().HasControl());
        EXPECT_FALSE(host->intro.car.IsValid());
        EXPECT_FALSE(host->intro.ped.IsValid());
        // Let go, not deleted: the world would keep them once the mission
        // lets go too.
        ASSERT_TRUE(car.IsValid() && triad.IsValid());
        EXPECT_TRUE(car.GetEntity()->IsWorldOwned()) << "the car stays";
        EXPECT_TRUE(triad.GetEntity()->IsWorldOwned()) << "the triad stays";
        EXPECT_TRUE(triad.IsAlive());

        EXPECT_TRUE(host->intro.firstArea.IsValid());
        EXPECT_TRUE(host->intro.secondArea.IsValid());
        ClearSequenceFilesMissing();
        // The host must go before the next round makes its own, and the few frames let the world
        // run on without it.
        host.reset();
        sRunner->RunFrames(5);
    }
}

// --- the escape monitors -------------------------------------------------------------

TEST_F(JaoC02PartsTest, LeavingByAnExitWarnsAndThenFailsUnlessThePlayerComesBack) {
    host->carMonitor.Setup(host->chaseModel);
    // Longer than the monitor takes to notice an absence, since the next test finds away set 33
    // frames after the player was moved. He is still at the south end, so nothing may have
    // happened.
    sRunner->RunFrames(35);
    EXPECT_EQ(host->carMonitor.away, 0) << "inside the yard";
    PutPlayer(cCarMonitor::kExit1Centre);
    // Room for the time until the monitor notices, with the full delay to the escape on top.
    const sTimes times = WatchAway(host->carMonitor, 960);
    ASSERT_GE(times.leftAt, 0);
    EXPECT_EQ(times.warningAfter, cCarMonitor::kWarningFrames);
    EXPECT_EQ(times.escapedAfter, cCarMonitor::kEscapedFrames);
    EXPECT_EQ(host->clearBlips, 1);
    EXPECT_EQ(host->warnings.size(), 1u);
    EXPECT_EQ(host->escapes.size(), 1u);
}

TEST_F(JaoC02PartsTest, BackAtTheMarkerCancelsTheTimerAndLeavingAgainStartsFromZero) {
    host->carMonitor.Setup(host->chaseModel);
    PutPlayer(cCarMonitor::kExit2Centre);
    sRunner->RunFrames(31);
    ASSERT_EQ(host->carMonitor.away, 1);
    EXPECT_TRUE(ShowsObjective(jaoc02::kLeavingText));
    ASSERT_TRUE(host->carMonitor.goBackMarker.IsValid());
    EXPECT_TRUE(Same(host->carMonitor.goBackPoint, cCarMonitor::kGoBack2));
    EXPECT_EQ(host->clearBlips, 1);
    // Part of the way to the warning, so there is a running timer to be cancelled. Together with
    // the 700 frames below that makes more than the 960 in which the test before sees both
    // reports.
    sRunner->RunFrames(300);
    PutPlayer(cCarMonitor::kGoBack2);
    sRunner->RunFrames(2);
    EXPECT_EQ(host->carMonitor.away, 0);
    EXPECT_EQ(host->showBlips, 1);
    EXPECT_FALSE(host->carMonitor.goBackMarker.IsValid());
    sRunner->RunFrames(700);
    EXPECT_TRUE(host->warnings.empty()) << "the timer was stopped";
    EXPECT_TRUE(host->escapes.empty());

    PutPlayer(cCarMonitor::kExit1Centre);
    // Long enough for the warning, which is the one looked at here. A timer that went on from
    // where it had stopped would give it too early.
    const sTimes again = WatchAway(host->carMonitor, 640);
    EXPECT_EQ(again.warningAfter, cCarMonitor::kWarningFrames) << "from zero";
    EXPECT_EQ(host->clearBlips, 2);
    EXPECT_TRUE(Same(host->carMonitor.goBackPoint, cCarMonitor::kGoBack1));
}

// The owner changes state while the player is away (every goon killed):
// its old handles die with it, and the timer reaches the new ones.
TEST_F(JaoC02PartsTest, ATimerFiringAfterItsOwnerChangedStateReachesTheCurrentHandles) {
    host->carMonitor.Setup(host->chaseModel);
    PutPlayer(cCarMonitor::kExit1Centre);
    const sTimes times = WatchAway(host->carMonitor, 960, [&](int32_t f) {
        // The warning is still to come at this point, so both reports have to go through handles
        // made after the change.
        if (f == 300) host->SetState(MVK_SCRIPT_FN(cHost::State_Second));
    });
    EXPECT_EQ(times.warningAfter, cCarMonitor::kWarningFrames);
    EXPECT_EQ(times.escapedAfter, cCarMonitor::kEscapedFrames);
}

// Off the roads no chase car can be placed, and the monitor tries every 30
// frames; on the road out it comes with its armed crew.
TEST_F(JaoC02PartsTest, TheChaseCarWaitsForARoadOutOfTheNoSpawnAreaAndComesCrewed) {
    host->carMonitor.Setup(host->chaseModel);
    PutPlayer(cCarMonitor::kExit1Centre);
    sRunner->RunFrames(31 + cCarMonitor::kSpawnDelay);
    const uint32_t spawns = StateEntries(host->carMonitor, "cCarMonitor::State_Spawn");
    ASSERT_GE(spawns, 1u);
    sRunner->RunFrames(300);
    // 300 frames at one try every 30 make 10 new entries. They are counted from the first try on,
    // so the delay before it does not matter.
    EXPECT_EQ(StateEntries(host->carMonitor, "cCarMonitor::State_Spawn") - spawns, 10u) << "every 30 frames";
    EXPECT_FALSE(host->carMonitor.car.IsValid());

    PutPlayer(kOnTheRoadOut);
    // One frame more than the time between tries, so that one try falls after the player has
    // reached the road.
    sRunner->RunFrames(31);
    const Vehicle car = host->carMonitor.car;
    ASSERT_TRUE(car.IsValid());
    EXPECT_FALSE(host->carMonitor.noSpawnArea.IsPointInside(car.GetPosition(), kUnit));
    EXPECT_EQ(car.GetModelIndex(), jaoc02::kChaseCarModel);
    for (const auto& [ped, seat] : {std::pair{&host->carMonitor.driver, 0}, std::pair{&host->carMonitor.passenger, 1}}) {
        SCOPED_TRACE(seat);
        ASSERT_TRUE(ped->IsValid());
        Vehicle in;
        int32_t at = -1;
        ASSERT_TRUE(ped->GetVehicleAndSeat(in, at));
        EXPECT_TRUE(in.Equals(car));
        EXPECT_EQ(at, seat);
        EXPECT_EQ(EnginePed(*ped)->GetPedType(), jaoc02::kGangPed);
        EXPECT_EQ(ped->GetWeaponInSlot(GetWeaponSlot(8)), 8);
    }
    EXPECT_TRUE(host->carMonitor.crewMarker.IsValid());
    // Which of the three it is depends on how far the car has come by now, so any of them will do.
    EXPECT_TRUE(InState(host->carMonitor, "State_GoToPlayer") || InState(host->carMonitor, "State_SlowDown") ||
                InState(host->carMonitor, "State_NearPlayer"))
        << StateOf(host->carMonitor);
    // Back at the marker the crew drives off and the monitor watches again.
    PutPlayer(cCarMonitor::kGoBack1);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->showBlips, 1);
    EXPECT_EQ(host->carMonitor.away, 0);
    sRunner->RunFrames(120);
    EXPECT_TRUE(InState(host->carMonitor, "State_Monitor") || InState(host->carMonitor, "State_BackAtPier"))
        << StateOf(host->carMonitor);
    // The monitor no longer looks after the car once the crew has driven off, so TearDown is to
    // delete it.
    made.push_back(car);
}

TEST_F(JaoC02PartsTest, InTheSeaTheWarningAndTheEscapeComeLaterAndTheSeaPointCancelsThem) {
    host->seaMonitor.Setup(host->boatModel);
    sRunner->RunFrames(31);
    EXPECT_EQ(host->seaMonitor.away, 0) << "on land";
    PutPlayer(kOutAtSea);
    sRunner->RunFrames(31);
    ASSERT_LT(Player().GetPosition().z, jaoc02::kSeaLevel) << "swimming in the sea";
    ASSERT_EQ(host->seaMonitor.away, 1);
    EXPECT_TRUE(ShowsObjective(jaoc02::kLeavingText));
    EXPECT_TRUE(host->seaMonitor.goBackMarker.IsValid());
    EXPECT_EQ(host->clearBlips, 1);
    // Up the quay's side, where the boats find their way.
    PutPlayer(kUpTheQuay);
    // Counted on from the 31 frames above, so the delay is over however late the monitor noticed
    // him; the 40 leave time for a try at placing the boat.
    sRunner->RunFrames(cSeaMonitor::kSpawnDelay + 40);
    ASSERT_TRUE(host->seaMonitor.boat.IsValid()) << "a boat comes for him";
    const Vehicle boat = host->seaMonitor.boat;
    made.push_back(boat);
    EXPECT_EQ(boat.GetModelIndex(), jaoc02::kBoatModel);
    ASSERT_TRUE(host->seaMonitor.driver.IsValid());
    EXPECT_EQ(EnginePed(host->seaMonitor.driver)->GetPedType(), jaoc02::kGangPed);
    EXPECT_TRUE(host->seaMonitor.driver.GetVehicle().Equals(boat));
    EXPECT_TRUE(host->seaMonitor.crewMarker.IsValid());
    EXPECT_TRUE(InState(host->seaMonitor, "State_Attack")) << StateOf(host->seaMonitor);
    // Back at the sea point: the timer stops and the blips come back.
    PutPlayer(kBySeaPoint);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->showBlips, 1);
    EXPECT_EQ(host->seaMonitor.away, 0);
    EXPECT_FALSE(host->seaMonitor.goBackMarker.IsValid());
    // He is still in the water, which elsewhere counts as leaving. Within reach of the go-back
    // point it must not, or the blips would be cleared a second time.
    sRunner->RunFrames(60);
    EXPECT_EQ(host->seaMonitor.away, 0) << "floating at the point is being back";
    EXPECT_EQ(host->clearBlips, 1);
    // The crew that came for him is dealt with: until its driver's end the
    // monitor leaves him to it and does not watch again.
    ASSERT_TRUE(host->seaMonitor.driver.IsValid());
    // Killing the driver is what brings the monitor back to watching. Without it the last part of
    // the test would wait for an absence that nobody looks for.
    host->seaMonitor.driver.Kill(true);
    sRunner->RunFrames(3);
    ASSERT_TRUE(InState(host->seaMonitor, "State_Monitor")) << StateOf(host->seaMonitor);
    // Out again: 1500 and 1800 frames from zero.
    PutPlayer(kOutAtSea);
    // The escape needs 1800 frames, and the remaining 40 cover the time until the monitor notices
    // him.
    const sTimes times = WatchAway(host->seaMonitor, 1840);
    EXPECT_EQ(times.warningAfter, cSeaMonitor::kWarningFrames);
    EXPECT_EQ(times.escapedAfter, cSeaMonitor::kEscapedFrames);
    EXPECT_EQ(host->clearBlips, 2);
}

}  // namespace
