// The mission director: its tables, the availability and map queries, and
// the life cycle of a mission taken through the frames with a test module in
// the mission slot: request, launch, the end report, the reap and the
// refresh states.
#include "missions/main/MissionDirector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/ai/PlayerRespawnSequence.h"
#include "engine/core/GameStats.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "missions/main/MainScript.h"
#include "missions/main/MapWorldLists.h"
#include "missions/main/MissionRecords.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/TradeCommands.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// Goes into the act field of a story mission's record. An odd job's record holds kNoMissionId
// there instead, which the table test checks on record 98.
constexpr uint32_t kAct = 941;
constexpr uint32_t kContact = 931;
constexpr uint32_t kOtherContact = 935;
constexpr uint32_t kCaption = 1371;
// The status SetMissionDone leaves behind. The checks below also meet 0, not attempted, and 2,
// attempted by a launch but not yet passed.
constexpr uint32_t kDone = 3;
// One world unit in the fixed-point positions, so Units(100, 0) has x = 409600. Bare numbers such
// as 2048 in an expected point are fractions of this, here half a unit.
constexpr int32_t kUnit = 4096;

// A built mission module that starts no process: it runs until the director
// stops it.
class cTestModule final : public Script {
public:
    // Being constexpr lets the two modules below be constinit, so they exist before any dynamic
    // initialisation and stay valid for the descriptors that point at them.
    constexpr explicit cTestModule(const char* name) : Script(name) {}
    // Reports success without creating a process, so the module counts as running in its slot
    // until something asks it to stop.
    bool Start() override { return true; }
};

constinit cTestModule gModule("CTESTMISSION");
// A second module for the same slot, so that a test can have the slot held by something other than
// the mission it requests.
constinit cTestModule gOtherModule("CTESTOTHER");
OverlayDescriptor gMission{0, OverlayManager::kMissionSlot, 0, &gModule};
OverlayDescriptor gOther{0, OverlayManager::kMissionSlot, 0, &gOtherModule};

// Whole units on the ground plane, z always 0. The product is a 32-bit one, so coordinates must
// stay below 524288 units in size.
sFixedVector Units(int32_t x, int32_t y) { return {x * kUnit, y * kUnit, 0}; }

// Exact comparison with no tolerance: the values are integers, and a test that wants a
// neighbouring point to differ relies on a single step counting.
bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Contact 931 waits at (100, 0) at home, then at (100 + 10 n, 0) once
// story mission 944 + n is done; its door and walk-in points lie 1 and 2
// units north. Contact 935 waits at (-100, 0).
void AddContact(cMissionDirector& director, uint32_t contact, int32_t x, uint32_t missionId) {
    // The points sit at y = 0, 1 and 2, matching the variants 0, 1 and 2 of GetContactPoint, so a
    // check can tell from y alone which point it was given.
    director.AddContactEntry(contact, Units(x, 0), 90, Units(x, 1), 180, Units(x, 2), 270, missionId);
}

// A small story: 945 first, 954 after it, 946 after 954; 970/971 the two
// parts of one mission and 990/991 the end game's; odd jobs 836 and 832.
void BuildTestTable(cMissionDirector& director) {
    // The order gives the entries their indices: home is 0, 945's is 1 and 954's is 2. Tests
    // compare GetContactEntryIndex and the story stage with these numbers.
    AddContact(director, kContact, 100, kNoMissionId);
    AddContact(director, kContact, 110, 945);
    AddContact(director, kContact, 120, 954);
    AddContact(director, kOtherContact, -100, kNoMissionId);
    // Registered ahead of the story, so the odd jobs take records 0 and 1 and mission 945 becomes
    // record 2. The main script test depends on that index.
    director.RegisterOddJob(836, &gMission, kCaption);
    director.RegisterOddJob(832, &gMission, kCaption);
    for (const uint32_t id : {945u, 954u, 946u, 970u, 971u, 990u, 991u}) {
        // 945, 954 and 946 go to contact 931, the ids from 970 up to contact 935.
        director.RegisterStoryMission(kAct, id >= 970 ? kOtherContact : kContact, id, &gMission, kCaption);
    }
    // The first id waits for the second. In a fresh table this leaves 945, 970 and 990 available;
    // with 945 and 954 done it is 946, 970 and 990.
    director.AddPrerequisite(954, 945);
    director.AddPrerequisite(946, 954);
    director.AddPrerequisite(971, 970);
    director.AddPrerequisite(991, 990);
}

// Every test works on the shared director, overlay manager, statistics and save record. SetUp puts
// them into a known state, and TearDown has to take down whatever a test left running, since the
// next test meets the same objects.
class MissionDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The save record outlives a test. Zeroing it first keeps the progress an earlier test
        // saved out of this one.
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        CreatePlayerPools();
        // The launch points' markers.
        CreatePositionPool();
        // Starts the marker list empty, so that the check in TearDown speaks about this test's
        // launch points alone.
        ResetPositionList();
        // 500 units south of both contacts. A player inside a trigger circle would keep that
        // launch point from arming and the refresh from completing.
        mPlayer = &PlacePlayer(0, Units(0, -500));
        BindScriptPlayerHandles();
        ResetMissionWorldCalls();
        ScriptProbe().ClearMissionEnds();
        // The launch parameter carries meaning into a mission: a value left by another test could
        // read as an unpaid entry or pick another restart row.
        SetLaunchParam(0);
        SetMainScriptHold(false);
        ReplayMgr().SetReplayMode(false);
        // The builder has to be in place before SetupContacts, which fills the tables through it.
        // Tests with a table of their own repeat the same two calls in this order.
        Director().SetTableBuilder(BuildTestTable);
        Director().SetupContacts(false);
    }
    void TearDown() override {
        // As the main script's stop does: any running mission ends.
        Director().OnMissionEnd(false, 5, 0);
        // The modules are stopped and reaped before the director is reset, so none is left in the
        // mission slot for the next test.
        EndModule();
        Director().SetTableBuilder(nullptr);
        Director().Reset();
        EXPECT_EQ(PositionList().head, nullptr) << "the reset let go of every marker";
        Director().ToggleEnvironmentOverlay(false);
        GetOverlayManager().ReapStopped();
        ReplayMgr().SetReplayMode(false);
        // Unbound before DestroyPlayers, so the script handles do not outlast the player they
        // refer to.
        ResetScriptPlayerHandles();
        DestroyPlayers();
        ProcessLists().ClearProcessLists();
    }

    static cMissionDirector& Director() { return MissionDirector(); }
    static void EndModule() {
        // Either module may hold the slot, so both are asked to stop. The request alone does not
        // free the slot; the reaping after it does.
        StopOverlay(&gMission);
        StopOverlay(&gOther);
        GetOverlayManager().ReapStopped();
    }
    // One frame as the game runs it: the main script's director step in
    // slot 0, then the modules, then the reaping.
    static void Frame() {
        Director().Update();
        GetOverlayManager().ReapStopped();
    }
    // The launch command, the frame's reaping, and the launch at the next
    // update.
    void Launch(uint32_t id) {
        // The reaping between command and update matters: a launch waits for a free mission slot,
        // and a module that was only asked to stop still occupies it. Without it the request could
        // stay pending through the update.
        StartMission(id);
        GetOverlayManager().ReapStopped();
        Director().Update();
        // A fatal assertion leaves only this helper, not the test that called it, so a test
        // carries on after a failed launch.
        ASSERT_TRUE(Director().IsMissionRunning()) << id;
    }
    // From a launch to the refreshed idle world.
    void Finish(bool passed, int32_t kind, uint16_t text = 0) {
        // Reaping before the updates lets the refresh pass straight through to state 4 instead of
        // waiting in state 3 for the slot. The loop gives up after three updates so that a stuck
        // refresh cannot hang the test; it does not report that itself, so callers check the state
        // where it matters.
        EndMission(passed, kind, text);
        GetOverlayManager().ReapStopped();
        for (int32_t frame = 0; frame < 3 && Director().RefreshState() != 4; ++frame) Director().Update();
    }

    // Not owned: it points at the player placed in SetUp and is no longer valid once
    // DestroyPlayers has run.
    cPlayer* mPlayer = nullptr;
};

TEST_F(MissionDirectorTest, TheTablesFillInOrderAndRefuseBeyondTheirCapacity) {
    // A director of its own, with empty tables. The limits are counted from zero, and the
    // fixture's director keeps its contents.
    cMissionDirector director;
    // A home entry becomes the current one wherever it stands.
    ASSERT_TRUE(director.AddContactEntry(kContact, Units(1, 0), 0, {}, 0, {}, 0, 945));
    // 945's entry was added first and has index 0; the home entry lands at index 1, and that is
    // what the next check expects as current.
    ASSERT_TRUE(director.AddContactEntry(kContact, Units(2, 0), 0, {}, 0, {}, 0, kNoMissionId));
    EXPECT_EQ(director.GetContactEntryIndex(kContact), 1u);
    // Starts at 2 because two entries are already in. With a capacity of seven this adds ids 902
    // to 906, and the next one must be refused.
    for (uint32_t n = 2; n < MissionContact::kMaxEntries; ++n) {
        ASSERT_TRUE(director.AddContactEntry(kContact, {}, 0, {}, 0, {}, 0, 900 + n));
    }
    EXPECT_FALSE(director.AddContactEntry(kContact, {}, 0, {}, 0, {}, 0, 999)) << "an eighth entry";
    // kContact is the first of the twelve, so ids 2001 to 2011 fill the remaining places.
    for (uint32_t c = 1; c < cMissionDirector::kMaxContacts; ++c) {
        ASSERT_TRUE(director.AddContactEntry(2000 + c, {}, 0, {}, 0, {}, 0, kNoMissionId));
    }
    EXPECT_FALSE(director.AddContactEntry(3000, {}, 0, {}, 0, {}, 0, kNoMissionId)) << "a thirteenth contact";
    EXPECT_EQ(director.ContactCount(), cMissionDirector::kMaxContacts);

    director.RegisterStoryMission(kAct, kContact, 945, &gMission, 1372);
    // The SetLast calls change the record registered most recently. They have to follow their
    // mission directly, before another registration moves the target.
    director.SetLastWalkIn(true);
    director.SetLastEntryCost(1106, 2);
    const MissionRecord& story = *director.Record(0);
    EXPECT_EQ(story.act, kAct);
    EXPECT_EQ(story.contactId, kContact);
    EXPECT_EQ(story.textId, 1372u);
    EXPECT_EQ(story.walkIn, 1);
    EXPECT_EQ(story.entryCostItem, 1106u);
    EXPECT_EQ(story.entryCostAmount, 2u);
    // Takes an index into the contact table, not a contact id, hence the FindContact around it.
    // The out-of-range calls further down show that a bad index yields 0.
    EXPECT_EQ(director.MissionsForContact(director.FindContact(kContact)), 1u);
    // Offers 119 ids where 98 places are left after the story mission. Ids 1 to 98 land in the
    // records of the same number, so record 98 is the last one filled and id 99 is the first one
    // dropped.
    for (uint32_t id = 1; id < 120; ++id) director.RegisterOddJob(id, &gMission, kCaption);
    EXPECT_EQ(director.RecordCount(), cMissionDirector::kMaxRecords) << "registration beyond 99 is ignored";
    EXPECT_EQ(director.Record(98)->act, kNoMissionId);
    EXPECT_EQ(director.FindRecord(99), -1);

    // There are three places: 1, 2 and 3 fill them, 4 is dropped, and index 2 still holds 3.
    for (const uint32_t prerequisite : {1u, 2u, 3u, 4u}) director.AddPrerequisite(945, prerequisite);
    EXPECT_EQ(director.Record(0)->prerequisiteCount, 3u) << "a fourth prerequisite is ignored";
    EXPECT_EQ(director.Record(0)->prerequisites[2], 3u);

    // Lookups outside the tables answer their defaults.
    EXPECT_EQ(director.Record(-1), nullptr);
    EXPECT_EQ(director.Record(99), nullptr);
    EXPECT_EQ(director.RecordMissionId(-1), kNoMissionId);
    EXPECT_EQ(director.RecordMissionId(99), kNoMissionId);
    EXPECT_EQ(director.Contact(12), nullptr);
    EXPECT_EQ(director.MissionsForContact(-1), 0u);
    EXPECT_EQ(director.MissionsForContact(40), 0u);
    EXPECT_EQ(director.Launcher(10), nullptr);
    EXPECT_FALSE(director.IsMissionAvailable(-1));
    EXPECT_FALSE(director.IsMissionAvailable(400));
    // Preset to a value no lookup would be expected to give, so the check afterwards can tell that
    // a refused query leaves its output alone.
    uint32_t item = 7;
    uint32_t amount = 7;
    EXPECT_FALSE(director.GetEntryCost(400, item, amount));
    EXPECT_EQ(item, 7u);
    director.SetMissionStatus(4321, kDone);
    EXPECT_FALSE(director.IsComplete(4321)) << "an id without a record";
    // An unknown id answers false here, not true as an empty prerequisite list would. Callers
    // cannot take false to mean that something is still pending.
    EXPECT_FALSE(director.HasNoPendingPrerequisites(4321));
}

TEST_F(MissionDirectorTest, ContactPointsAndTheMapsQueries) {
    cMissionDirector& director = Director();
    EXPECT_TRUE(Same(director.GetContactPoint(kContact, 0), Units(100, 0)));
    EXPECT_TRUE(Same(director.GetContactPoint(kContact, 1), Units(100, 1)));
    EXPECT_TRUE(Same(director.GetContactPoint(kContact, 2), Units(100, 2)));
    EXPECT_TRUE(Same(director.GetContactPoint(kContact, 3), {0, 0, 0})) << "no such point";
    // Two different fallbacks: an unknown contact gives (0, 2048, 0), half a unit north of the
    // origin, while a known contact with a bad point number gives the plain origin.
    EXPECT_TRUE(Same(director.GetContactPoint(4000, 0), {0, 2048, 0})) << "a contact not in the table";
    EXPECT_TRUE(Same(director.GetActiveContactPoint(), {0, 0, 0})) << "no mission runs";

    struct sCase {
        uint32_t missionId;
        int32_t variant;
        sFixedVector point;
    };
    // The variant picks the start, door or walk-in point of the mission's contact. 836 has a
    // record but no contact, so it gets the same fallback as 4000, which has no record at all.
    const sCase cases[] = {
        {945, 0, Units(100, 0)}, {945, 1, Units(100, 1)}, {945, 2, Units(100, 2)}, {945, 3, {0, 0, 0}},
        {945, -1, {0, 0, 0}},    {970, 0, Units(-100, 0)}, {4000, 0, {0, 2048, 0}}, {836, 1, {0, 2048, 0}},
    };
    for (const sCase& c : cases) {
        EXPECT_TRUE(Same(GetMissionStartPosition(director, c.missionId, c.variant), c.point))
            << c.missionId << " variant " << c.variant;
    }
    EXPECT_EQ(GetContactStoryStage(director, kContact), 0u);
    EXPECT_EQ(GetContactStoryStage(director, 4000), 0u);
    // Completing 945 moves the contact on to its entry 1 at (110, 0). The stage follows that
    // index, and 954's start point moves with it although 954 itself has not changed.
    director.SetMissionDone(945);
    EXPECT_EQ(GetContactStoryStage(director, kContact), 1u) << "945's entry is current";
    EXPECT_TRUE(Same(GetMissionStartPosition(director, 954, 0), Units(110, 0)));

    // The garage lists beside them.
    for (const auto& [kind, icon] : {std::pair{0, 116}, {1, 5}, {2, 95}, {3, -1}, {-1, -1}}) {
        EXPECT_EQ(GetGarageKindIcon(kind), icon) << kind;
    }
    // Seeded with 7 to show that a failed lookup clears the text to 0, unlike GetEntryCost, which
    // leaves its outputs untouched.
    int32_t text = 7;
    sFixedVector position{1, 2, 3};
    EXPECT_FALSE(GetTable33Entry(0, text, position));
    EXPECT_EQ(text, 0);
    EXPECT_FALSE(GetTable46Entry(5, text, position));
}

TEST_F(MissionDirectorTest, AvailabilityNeedsAnActNoPrerequisiteAndAReadUnlockMail) {
    cMissionDirector& director = Director();
    // IsMissionAvailable takes a record index. An id without a record becomes -1 through
    // FindRecord and so counts as unavailable.
    const auto available = [&](uint32_t id) { return director.IsMissionAvailable(director.FindRecord(id)); };
    EXPECT_TRUE(available(945));
    EXPECT_FALSE(available(954)) << "945 comes first";
    EXPECT_FALSE(available(836)) << "odd jobs have no launch point";
    // Adds a condition to a mission that was available a moment ago. From here the mail must both
    // exist and have its unread flag cleared.
    director.SetUnlockEmail(945, 1400);
    EXPECT_FALSE(available(945)) << "the mail has not come";
    ASSERT_TRUE(cProgressRecord::AddEmail(1, 1400, 2, 0, false, false, false));
    const int32_t mail = cProgressRecord::FindEmail(1400);
    ASSERT_GE(mail, 0);
    // The flag is set explicitly, so this step does not depend on the flags AddEmail gave the new
    // mail.
    cProgressRecord::SetEmailFlags(static_cast<uint32_t>(mail), kEmailUnread);
    EXPECT_FALSE(available(945)) << "unread";
    cProgressRecord::SetEmailFlags(static_cast<uint32_t>(mail), 0);
    EXPECT_TRUE(available(945));
    EXPECT_TRUE(IsMissionStartAvailable(director, director.FindRecord(945)));

    // 1006 asks for two lions and mail 1468, whatever its prerequisites.
    director.RegisterStoryMission(kAct, 1005, 1006, &gMission, kCaption);
    // 945 is still not done when 1006 becomes available at the end, which shows that this
    // prerequisite plays no part for 1006.
    director.AddPrerequisite(1006, 945);
    EXPECT_FALSE(available(1006));
    GameStats().AddLuckyLion();
    GameStats().AddLuckyLion();
    ASSERT_TRUE(cProgressRecord::AddEmail(1, 1468, 2, 0, false, false, false));
    cProgressRecord::SetEmailFlags(static_cast<uint32_t>(cProgressRecord::FindEmail(1468)), 0);
    EXPECT_TRUE(available(1006));
}

TEST_F(MissionDirectorTest, ARequestedMissionStartsAtTheNextUpdateOnceTheSlotIsFree) {
    cMissionDirector& director = Director();
    // An odd job still stopping holds the slot.
    ASSERT_TRUE(StartOverlay(&gOther));
    director.RequestMission(945);
    EXPECT_EQ(director.PendingId(), 945u);
    // Raised by hand so that its clearing after the launch can be seen.
    SetMainScriptHold(true);
    director.Update();
    EXPECT_EQ(director.PendingId(), 945u) << "waits while the slot is used";
    EXPECT_FALSE(director.IsMissionRunning());
    // 946 is asked for in between, but 945 was already pending and is asked for again last, so 945
    // must be the mission that launches.
    director.RequestMission(946);
    director.RequestMission(945);
    // Both steps are needed: stopping only marks the module, and the waiting launch goes ahead
    // once the reaping has emptied the slot.
    StopOverlay(&gOther);
    GetOverlayManager().ReapStopped();
    director.Update();
    EXPECT_EQ(director.PendingId(), kNoMissionId);
    EXPECT_FALSE(IsMainScriptHold()) << "cleared after the launch";
    EXPECT_TRUE(director.IsMissionRunning());
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gModule);
    EXPECT_EQ(director.ActiveRecord().missionId, 945u);
    EXPECT_EQ(director.Record(director.FindRecord(945))->status, 2u) << "attempted";
    EXPECT_EQ(director.RefreshState(), 1u) << "the launch points were disarmed";
    EXPECT_FALSE(MissionWorldCalls().ambientTrucks);
    EXPECT_FALSE(MissionWorldCalls().dealerMarkers);
    EXPECT_EQ(TripSkip().MissionId(), 945u);
    EXPECT_TRUE(Same(director.GetActiveContactPoint(), Units(100, 0)));
    // No record means index -1, which stays unavailable while a mission runs as well.
    EXPECT_FALSE(director.IsMissionAvailable(director.FindRecord(4000)));
}

// The end report of each kind, passed and failed, through EndMission: the
// messages shown and the failures counted.
TEST_F(MissionDirectorTest, TheEndReportKinds) {
    struct sCase {
        uint32_t kind;
        bool passed;
        uint16_t firstMessage;  // 0: none
        bool failureCounted;
    };
    // Kind 1 shows 96 whether passed or failed and never counts a failure; kind 5 does neither.
    // Kind 3 is silent on a pass but fails just like kind 0, and kind 4 is silent both ways yet
    // still counts its failure. A pass counts as passed with each of the kinds.
    const sCase cases[] = {
        {0, true, 93, false},  {0, false, 92, true},  {1, true, 96, false}, {1, false, 96, false},
        {2, true, 97, false},  {2, false, 97, true},  {3, true, 0, false},  {3, false, 92, true},
        {4, true, 0, false},   {4, false, 0, true},   {5, true, 0, false},  {5, false, 0, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.passed ? " passed" : " failed"));
        // Rebuilds the tables for each case. Otherwise the completion from a passed case would
        // still stand when the following failed case checks that 970 is not complete.
        Director().SetupContacts(false);
        // 970 has no reward of its own: the pass message shows.
        Launch(970);
        // The counters run on through the whole loop, so each case compares differences rather
        // than totals.
        const uint32_t messages = BigMessageCount();
        const uint32_t failed = GameStats().MissionsFailed();
        const uint32_t passed = GameStats().MissionsPassed();
        Finish(c.passed, static_cast<int32_t>(c.kind), 1234);
        EXPECT_EQ(BigMessageCount() != messages, c.firstMessage != 0);
        if (c.firstMessage != 0) {
            EXPECT_EQ(LastBigMessage().textId, c.firstMessage);
            EXPECT_EQ(LastBigMessage().secondId, 1234) << "the text id is the second line";
        }
        EXPECT_EQ(GameStats().MissionsFailed() - failed, c.failureCounted ? 1u : 0u);
        EXPECT_EQ(GameStats().MissionsPassed() - passed, c.passed ? 1u : 0u);
        EXPECT_EQ(Director().IsComplete(970), c.passed);
        const cMissionDirector::sEndKind kind = cMissionDirector::EndKind(c.kind);
        // The flag belongs to the kind alone and is the same for a pass and a failure. Kinds 0, 2,
        // 3 and 4 carry it, but it takes effect only when the mission failed.
        EXPECT_EQ(kind.failureCounted, c.kind != 1 && c.kind != 5);
        // Guards the back() below, which is undefined on an empty list. The reports pile up over
        // the cases, so the last one is this case's.
        ASSERT_FALSE(ScriptProbe().MissionEnds().empty());
        const sProbeMissionEnd& report = ScriptProbe().MissionEnds().back();
        EXPECT_EQ(report.passed, c.passed);
        EXPECT_EQ(report.kind, c.kind);
        EXPECT_EQ(report.textId, 1234u);
        EXPECT_EQ(Director().RefreshState(), 4u);
        EXPECT_FALSE(Director().IsMissionRunning());
    }
}

TEST_F(MissionDirectorTest, AModuleGoesFromLaunchThroughItsEndReportAndTheRefreshStates) {
    cMissionDirector& director = Director();
    director.SetMissionDone(945);  // 954 is unlocked: the environment comes back
    EXPECT_EQ(director.RefreshState(), 0u);
    Launch(954);
    EXPECT_EQ(director.RefreshState(), 1u);
    // Both are set during the mission so that the end report has something to take back.
    director.SetHudButtonMode(69);
    director.SetQuitButton(true);
    Frame();
    EXPECT_TRUE(director.IsMissionRunning()) << "nothing changes while the module runs";
    EXPECT_EQ(director.RefreshState(), 1u);

    // Calls EndMission directly instead of Finish. Finish reaps at once, and the wait for an
    // occupied slot, which this test follows, would never be seen.
    EndMission(true, 0, 0);  // status 2 to done, the module asked to stop
    EXPECT_TRUE(director.IsComplete(954));
    EXPECT_EQ(director.HudButtonMode(), 0u);
    EXPECT_FALSE(director.QuitButton());
    EXPECT_TRUE(director.IsPassedFlagSet()) << "the save waits for the refresh";
    EXPECT_FALSE(director.IsMissionRunning());
    EXPECT_TRUE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot)) << "until it is reaped";
    EndMission(true, 0, 0);
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), 1u) << "a report without a running module is ignored";

    // The module is not yet reaped: refreshed and saved (state 2), then the
    // environment waits for the slot (state 3).
    director.Update();
    EXPECT_EQ(director.RefreshState(), 3u);
    EXPECT_FALSE(director.IsPassedFlagSet());
    // The progress record is addressed by record index, not by mission id, so a saved status
    // belongs to a position in the table.
    EXPECT_EQ(cProgressRecord::GetMissionStatus(static_cast<uint32_t>(director.FindRecord(954))), kDone)
        << "the records were saved";
    EXPECT_EQ(director.LauncherCount(), 3u) << "946, 970 and 990 are offered";
    GetOverlayManager().ReapStopped();
    director.Update();
    EXPECT_EQ(director.RefreshState(), 4u);
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), GetOverlayDescriptor(2)->module)
        << "the environment module is back";
    // State 4 is the resting state: a further update must not start the refresh again.
    director.Update();
    EXPECT_EQ(director.RefreshState(), 4u);
}

TEST_F(MissionDirectorTest, TheFirstMissionIsForcedUntilItIsPassed) {
    cMissionDirector& director = Director();
    // The argument true starts the story, which forces the first mission; the fixture's false
    // leaves the director idle until something is requested.
    director.SetupContacts(true);
    director.Update();
    EXPECT_TRUE(director.IsFirstMissionForced());
    EXPECT_EQ(director.ActiveRecord().missionId, 945u) << "forced without a launch point";
    Finish(false, 0);
    EXPECT_FALSE(MissionRestarter().IsOffered()) << "945 is not restarted";
    // The failed attempt leaves 945 incomplete and still forced, so one more update is enough to
    // have it running again without any request from the test.
    director.Update();
    EXPECT_EQ(director.ActiveRecord().missionId, 945u) << "requested again";
    EXPECT_TRUE(director.IsMissionRunning());
    Finish(true, 0);
    EXPECT_TRUE(director.IsMission954Unlocked());
    director.Update();
    EXPECT_FALSE(director.IsMissionRunning()) << "no longer forced";
}

TEST_F(MissionDirectorTest, TheTwoPartMissionPassesBothPartsAndRestartsItsFirst) {
    cMissionDirector& director = Director();
    // 971 is launched while 970 is still pending. The launch does not refuse; it completes the
    // prerequisite instead.
    Launch(971);
    EXPECT_TRUE(director.IsComplete(970)) << "a launch marks its prerequisites done";
    // Put back to 0 so that the check after the pass, further down, cannot be satisfied by what
    // this first launch marked.
    director.SetMissionStatus(970, 0);
    Finish(false, 0);
    ASSERT_TRUE(MissionRestarter().IsOffered());
    // 971 failed, yet the offer names 970: a retry begins with the first part.
    EXPECT_EQ(MissionRestarter().MissionId(), 970u);
    EXPECT_TRUE(Same(MissionRestarter().Point(), Units(-100, 0))) << "the contact's start point";
    EXPECT_EQ(MissionRestarter().Countdown(), 330u);
    EXPECT_EQ(MissionRestarter().Titler(), &director.Titler());

    Launch(971);
    EXPECT_FALSE(MissionRestarter().IsOffered()) << "a launch withdraws the offer";
    // Taken after the launch, so the difference covers only what the end report pays.
    const int32_t cash = mPlayer->Cash();
    Finish(true, 0, 0);
    EXPECT_TRUE(director.IsComplete(971));
    EXPECT_TRUE(director.IsComplete(970));
    EXPECT_EQ(LastBigMessage().textId, 93);
    EXPECT_EQ(mPlayer->Cash() - cash, static_cast<int32_t>(MissionRewardCash(970))) << "rewarded as 970";
}

TEST_F(MissionDirectorTest, ARewardReplacesThePassMessageAndAReplayPaysNothing) {
    // With a reward of 0 the cash check would hold without anything being paid, so the test stops
    // here if the table has none.
    ASSERT_GT(MissionRewardCash(945), 0u) << "the reward table pays for the first mission";
    const int32_t cash = mPlayer->Cash();
    Launch(945);
    Finish(true, 0, 0);
    EXPECT_EQ(mPlayer->Cash() - cash, static_cast<int32_t>(MissionRewardCash(945)));
    EXPECT_EQ(LastBigMessage().textId, 93);
    EXPECT_EQ(LastBigMessage().secondId, 94) << "the reward's line, not the plain pass message";

    // The first pass left 945 done. Rebuilding gives the replay the same starting point as the
    // paid run, so replay mode is the only difference.
    Director().SetupContacts(false);
    ReplayMgr().SetReplayMode(true);
    Launch(945);
    const int32_t before = mPlayer->Cash();
    Finish(true, 0, 0);
    EXPECT_EQ(mPlayer->Cash(), before);
    EXPECT_EQ(LastBigMessage().textId, 93);
    // The plain message carries the text id handed to EndMission as its second line, here 0, where
    // the reward's message has 94.
    EXPECT_EQ(LastBigMessage().secondId, 0);
}

TEST_F(MissionDirectorTest, OddJobsRestartAtTheirRowOfTheActivityPoints) {
    struct sCase {
        uint32_t id;
        int32_t index;
        int32_t row;
    };
    // 836 uses the index as the row itself, so 29 gives row 29. 832's rows begin at 35, so its
    // index 0 gives row 35 and index 1 gives row 36.
    for (const sCase& c : {sCase{836, 4, 4}, sCase{836, 29, 29}, sCase{832, 1, 36}, sCase{832, 0, 35}}) {
        SCOPED_TRACE(testing::Message() << c.id << " index " << c.index);
        sFixedVector expected{};
        // The expected point is read from the same table the director uses, so the case tests the
        // choice of row and not the coordinates.
        ASSERT_TRUE(GetActivityRestartPoint(c.row, expected));
        Launch(c.id);
        // Set while the mission is running: the row is looked up when the failure makes the offer,
        // not at the launch.
        SetLaunchParam(c.index);
        Finish(false, 0);
        ASSERT_TRUE(MissionRestarter().IsOffered());
        EXPECT_EQ(MissionRestarter().MissionId(), c.id);
        EXPECT_TRUE(Same(MissionRestarter().Point(), expected));
        // Withdrawn so that the next case cannot pass on this case's offer.
        MissionRestarter().Cancel();
    }
    // An index beyond the table has no point: no offer.
    Launch(836);
    // 36 is the last row reached above, by 832 with index 1; 37 has no point behind it.
    SetLaunchParam(37);
    Finish(false, 0);
    EXPECT_FALSE(MissionRestarter().IsOffered());
    // Nor is an offer made in replay mode.
    ReplayMgr().SetReplayMode(true);
    Launch(836);
    // An index inside the table, so replay mode is the only thing that holds the offer back.
    SetLaunchParam(3);
    Finish(false, 0);
    EXPECT_FALSE(MissionRestarter().IsOffered());
}

// 953's prerequisites as the story has them, with the contacts' entries of
// those missions.
void BuildChainTable(cMissionDirector& director) {
    AddContact(director, kContact, 100, kNoMissionId);
    AddContact(director, kContact, 110, 950);
    AddContact(director, kContact, 120, 949);
    AddContact(director, kContact, 130, 952);
    AddContact(director, kOtherContact, -100, kNoMissionId);
    AddContact(director, kOtherContact, -110, 961);
    AddContact(director, kOtherContact, -120, 983);
    for (const uint32_t id : {948u, 949u, 950u, 952u, 953u, 961u, 963u, 973u, 983u}) {
        // All nine are registered under contact 931, even 961 and 983, whose entries belong to
        // contact 935. What moves a contact is the mission id in its entry, not the contact in the
        // mission's record.
        director.RegisterStoryMission(kAct, kContact, id, &gMission, kCaption);
    }
    // Each pair reads mission, then prerequisite. From 953 the chain runs to 952, 963 and 983,
    // from 952 to 949, from there to 950, 961 and 973, and from 950 to 948, which covers every
    // registered id.
    const std::pair<uint32_t, uint32_t> pairs[] = {{949, 950}, {949, 961}, {949, 973}, {950, 948},
                                                   {952, 949}, {953, 952}, {953, 963}, {953, 983}};
    for (const auto& [id, prerequisite] : pairs) director.AddPrerequisite(id, prerequisite);
}

TEST_F(MissionDirectorTest, MarkingAMissionDoneDragsItsPrerequisitesAndMovesTheContacts) {
    cMissionDirector& director = Director();
    director.SetTableBuilder(BuildChainTable);
    director.SetupContacts(false);
    // Only the end of the chain is marked. The eight others must follow through their
    // prerequisites, and each contact must end on its highest completed entry whatever order the
    // walk takes.
    director.SetMissionDone(953);
    for (const uint32_t id : {948u, 949u, 950u, 952u, 953u, 961u, 963u, 973u, 983u}) {
        EXPECT_TRUE(director.IsComplete(id)) << id;
        EXPECT_TRUE(director.HasNoPendingPrerequisites(id)) << id;
    }
    EXPECT_EQ(director.GetContactEntryIndex(kContact), 3u) << "952's entry, the highest";
    EXPECT_EQ(director.GetContactEntryIndex(kOtherContact), 2u) << "983's entry";
}

TEST_F(MissionDirectorTest, APrerequisiteWalkEndsOverHolesAndIdsWithoutARecord) {
    cMissionDirector& director = Director();
    director.RegisterStoryMission(kAct, kContact, 5000, &gMission, kCaption);
    director.AddPrerequisite(5000, 945);
    // Takes the middle place, between two real missions, so a walk that gives up at an unknown id
    // would never reach 946.
    director.AddPrerequisite(5000, 7777);  // no record
    director.AddPrerequisite(5000, 946);
    director.RegisterStoryMission(kAct, kContact, 5001, &gMission, kCaption);
    director.AddPrerequisite(5001, 945);
    director.AddPrerequisite(5001, 946);
    // Clears 945 in both 5000 and 5001. In 5000 the places now hold nothing, 7777 and 946, with a
    // count of 2. The count is the number still pending, not the last place in use, so a walk
    // limited to the first two places would miss 946 in the third.
    director.SetMissionDone(945);  // leaves a hole in front of 7777 and 946
    ASSERT_EQ(director.FindRecordOf(5000)->prerequisiteCount, 2u);
    director.SetMissionDone(5000);
    EXPECT_TRUE(director.IsComplete(946));
    // The place of 7777 is cleared as well. Left there, it would block 5000 for good, because a
    // mission without a record can never be completed.
    EXPECT_EQ(director.FindRecordOf(5000)->prerequisiteCount, 0u);
    // 5001 was never marked itself. It is free because completing 946 removes that id from every
    // list that waits for it.
    EXPECT_TRUE(director.HasNoPendingPrerequisites(5001));
    // The launch walks the list the same way.
    director.AddPrerequisite(5001, 7777);
    // Here the only thing pending is an id without a record, and the launch must clear it in the
    // same way.
    Launch(5001);
    EXPECT_TRUE(director.HasNoPendingPrerequisites(5001));
}

// Eleven available story missions on one contact, each with its own
// entry; 5003 carries a cash price.
void BuildElevenTable(cMissionDirector& director) {
    AddContact(director, kContact, 100, kNoMissionId);
    for (uint32_t n = 0; n < 11; ++n) {
        // 5000 to 5005 belong to contact 931, 5006 to 5010 to contact 935. The settings in the
        // loop apply to the mission just registered, so 5003 gets the price and 5007 the walk-in.
        director.RegisterStoryMission(kAct, n < 6 ? kContact : kOtherContact, 5000 + n, &gMission, kCaption);
        if (n == 3) director.SetLastEntryCost(0xffff, 500);
        if (n == 7) director.SetLastWalkIn(true);
    }
    // Added after the missions that name this contact: a record keeps the contact's id, and the
    // points are found later, when the launch points are armed.
    AddContact(director, kOtherContact, -100, kNoMissionId);
}

TEST_F(MissionDirectorTest, ElevenAvailableMissionsArmTenLaunchPoints) {
    cMissionDirector& director = Director();
    director.SetTableBuilder(BuildElevenTable);
    director.SetupContacts(false);
    // Returns true only when no launch point had to be skipped because the player stood on it.
    ASSERT_TRUE(director.RefreshLaunchers(true));
    EXPECT_EQ(director.LauncherCount(), 10u);
    for (int32_t n = 0; n < 10; ++n) {
        const cMissionLauncher& point = *director.Launcher(n);
        EXPECT_TRUE(point.IsOn()) << n;
        EXPECT_EQ(point.MissionId(), 5000u + static_cast<uint32_t>(n));
        EXPECT_EQ(point.HasCost(), n == 3) << n;
        EXPECT_EQ(point.Titler(), &director.Titler());
    }
    EXPECT_TRUE(IsMissionHighlighted(director, 5009));
    EXPECT_FALSE(IsMissionHighlighted(director, 5010)) << "only the first ten";
    // A walk-in mission is triggered at the walk-in point, y = 2, and has its door at y = 1. The
    // ordinary mission on launch point 6 is triggered at the contact's start point, y = 0.
    EXPECT_TRUE(Same(director.Launcher(7)->TriggerPoint(), Units(-100, 2))) << "a walk-in point";
    EXPECT_TRUE(Same(director.Launcher(7)->DoorPoint(), Units(-100, 1)));
    EXPECT_TRUE(Same(director.Launcher(6)->TriggerPoint(), Units(-100, 0)));
    EXPECT_TRUE(director.ContactHasPaidMission(kContact));
    EXPECT_FALSE(director.ContactHasPaidMission(kOtherContact));

    // The argument false disarms the points, and the map's highlights go with them.
    director.RefreshLaunchers(false);
    EXPECT_FALSE(director.Launcher(0)->IsOn());
    EXPECT_FALSE(IsMissionHighlighted(director, 5000));
}

TEST_F(MissionDirectorTest, APlayerOnATriggerPointRepeatsTheRefreshUntilHeStepsOff) {
    cMissionDirector& director = Director();
    director.SetTableBuilder(BuildElevenTable);
    director.SetupContacts(false);
    // One unit from the start point, so launch point 6 for mission 5006 has to be left out while
    // contact 931's points are armed as usual.
    mPlayer->SetPosition(Units(-100, 1));  // within 4 units of contact 935's start point
    director.Update();
    EXPECT_EQ(director.RefreshState(), 1u) << "retried next frame";
    EXPECT_TRUE(director.Launcher(0)->IsOn()) << "the other points are armed";
    EXPECT_FALSE(director.Launcher(6)->IsOn());
    // The skipped mission keeps its place in the list, so the index of every launch point stays
    // the same when it is armed later.
    EXPECT_EQ(director.LauncherCount(), 10u) << "a skipped point still counts";
    director.Update();
    EXPECT_EQ(director.RefreshState(), 1u);
    mPlayer->SetPosition(Units(0, -500));
    director.Update();
    EXPECT_EQ(director.RefreshState(), 4u);
    EXPECT_TRUE(director.Launcher(6)->IsOn());
}

TEST_F(MissionDirectorTest, AnUnpaidStoryMissionStartsButOffersNoRestart) {
    cMissionDirector& director = Director();
    director.RegisterStoryMission(kAct, kContact, 5000, &gMission, kCaption);
    director.SetLastEntryCost(0xffff, 5000);
    SetLaunchParam(1);  // the launch point could not take the money
    // The statistics are not reset between tests, so the check compares with the count before the
    // launch.
    const uint32_t started = GameStats().MissionsStarted();
    Launch(5000);
    // A normal launch sets 2 and counts an attempt. The unpaid one leaves both alone, although the
    // module does run.
    EXPECT_EQ(director.FindRecordOf(5000)->status, 0u);
    EXPECT_EQ(GameStats().MissionsStarted(), started);
    Finish(false, 0);
    EXPECT_FALSE(MissionRestarter().IsOffered());
    EXPECT_FALSE(director.IsComplete(5000));
}

TEST_F(MissionDirectorTest, TheProbesRunnerStepsUntilAnEndReportArrives) {
    StartMission(945);
    uint32_t frames = 0;
    // The limit of ten frames ends the loop if the report never comes; the assertion after it then
    // fails instead of the test hanging.
    while (ScriptProbe().MissionEnds().empty() && frames < 10) {
        Frame();
        // The test module ends itself on its third frame.
        if (++frames == 3) EndMission(false, 2, 55);
    }
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), 1u);
    const sProbeMissionEnd& report = ScriptProbe().MissionEnds().front();
    EXPECT_FALSE(report.passed);
    EXPECT_EQ(report.kind, 2u);
    EXPECT_EQ(report.textId, 55u);
}

TEST_F(MissionDirectorTest, TheRecordsGoIntoTheProgressRecordAndComeBack) {
    cMissionDirector& director = Director();
    // Marks 945 too, as 954's prerequisite, which is why both are expected back after the load.
    director.SetMissionDone(954);
    director.SetMissionStatus(946, 2);
    SaveMissionRecords(director);
    // Rebuilds the director's tables from the start, while the progress record keeps what was
    // saved. Whatever is complete after the load can only have come from there.
    director.SetupContacts(false);
    EXPECT_FALSE(director.IsComplete(954));
    LoadMissionRecords(director);
    EXPECT_TRUE(director.IsComplete(945));
    EXPECT_TRUE(director.IsComplete(954));
    EXPECT_EQ(director.FindRecordOf(946)->status, 2u);
    // The load does more than copy statuses: it also clears finished prerequisites, here 954 in
    // 946's list, and moves the contacts to their entries.
    EXPECT_TRUE(director.HasNoPendingPrerequisites(946));
    EXPECT_EQ(director.FindRecordOf(971)->prerequisites[0], 970u) << "a pending prerequisite stays";
    EXPECT_EQ(director.GetContactEntryIndex(kContact), 2u) << "the contact moved to 954's entry";
    EXPECT_FALSE(director.IsEndGameStarted()) << "991 is not done";
    // The flag for the end game is not set by the test. It follows from 991 being done when the
    // records are loaded.
    director.SetMissionDone(991);
    SaveMissionRecords(director);
    director.SetupContacts(false);
    LoadMissionRecords(director);
    EXPECT_TRUE(director.IsEndGameStarted());
}

// What the goods ledger was handed, as the trade commands' ledger would take
// it, and the goods in the player's stash, where a mission's entry cost in
// them is taken from.
TEST_F(MissionDirectorTest, ItemRewardsGoIntoTheGoodsLedgerAndAnnounceTheItem) {
    cMissionDirector& director = Director();
    struct sCase {
        uint32_t id;
        int32_t item;
        int32_t count;
    };
    // None of these ids has a record in the test table. The reward is found by mission id alone,
    // so RewardForMission works without a registered mission.
    const sCase cases[] = {{957, 1104, 10}, {964, 1100, 12}, {978, 1102, 15}, {997, 1106, 10}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.id);
        // Emptied for every case, so the summary's total can be compared with this one item's
        // count.
        ResetGoodsLedger();
        const int32_t cash = mPlayer->Cash();
        const uint32_t messages = BigMessageCount();
        int32_t stashedBefore = 0;
        int32_t valueBefore = 0;
        // The stash is measured as a difference, so goods already in it do not disturb the result.
        GetStashedGoods(c.item, stashedBefore, valueBefore);
        ASSERT_TRUE(director.RewardForMission(c.id));
        const sLedgerEntry entry = GetLedgerEntry(c.item);
        EXPECT_EQ(entry.amount, c.count);
        EXPECT_EQ(entry.averagePrice, 0) << "a gift";
        EXPECT_EQ(GetLedgerSummary().amount, c.count) << "no other good";
        EXPECT_EQ(mPlayer->Cash(), cash) << "no money for goods";
        int32_t stashed = 0;
        int32_t value = 0;
        GetStashedGoods(c.item, stashed, value);
        EXPECT_EQ(stashed - stashedBefore, c.count) << "the player has them in his stash";
        EXPECT_EQ(BigMessageCount(), messages + 1);
        EXPECT_EQ(LastBigMessage().textId, 93);
        EXPECT_EQ(LastBigMessage().secondId, 95) << "the item's line";
        EXPECT_EQ(LastBigMessage().font, 5);
        EXPECT_EQ(LastBigMessage().frames, 50);
    }
    // Cash rewards never reach the ledger; a replay pays nothing at all.
    ResetGoodsLedger();
    EXPECT_TRUE(director.RewardForMission(945));
    ReplayMgr().SetReplayMode(true);
    // The false result tells the caller that nothing was paid, so the plain pass message is due
    // instead.
    EXPECT_FALSE(director.RewardForMission(957));
    EXPECT_EQ(GetLedgerSummary().amount, 0);
    ResetGoodsLedger();
}

// A pass that shows its own message (end kind 4) is paid without the
// reward's message.
TEST_F(MissionDirectorTest, ASilentRewardPaysWithoutItsMessage) {
    const int32_t cash = mPlayer->Cash();
    const uint32_t messages = BigMessageCount();
    EXPECT_TRUE(Director().RewardForMission(945, false));
    EXPECT_GT(mPlayer->Cash(), cash);
    EXPECT_EQ(BigMessageCount(), messages);
}

TEST_F(MissionDirectorTest, AResetLeavesNoLaunchPointOrOfferHoldingTheTitler) {
    cMissionDirector& director = Director();
    director.SetTableBuilder(BuildElevenTable);
    director.SetupContacts(false);
    ASSERT_TRUE(director.RefreshLaunchers(true));
    // The offer receives the director's titler, as the armed launch points did. The reset destroys
    // that titler, so each of them has to let go of it first.
    director.OfferRestart(5000, Units(1, 1));
    ASSERT_NE(MissionRestarter().Titler(), nullptr);
    director.Reset();
    EXPECT_FALSE(director.HasTitler());
    EXPECT_EQ(MissionRestarter().Titler(), nullptr);
    for (int32_t n = 0; n < 10; ++n) {
        EXPECT_FALSE(director.Launcher(n)->IsOn()) << n;
        EXPECT_EQ(director.Launcher(n)->Titler(), nullptr) << n;
    }
    EXPECT_FALSE(IsMissionHighlighted(director, 5000)) << "no record, no highlight";
    // An offer made with another titler keeps it.
    cMissionTitler other;
    MissionRestarter().Offer(5000, Units(1, 1), &other);
    director.SetupContacts(false);
    // Called so that the director has a titler of its own again after the reset above. The next
    // reset then has to tell the two apart and drop only its own.
    director.Titler();
    director.Reset();
    EXPECT_EQ(MissionRestarter().Titler(), &other);
    MissionRestarter().Cancel();
    // Removes the last pointer to the local titler before it goes out of scope; the restarter
    // outlives this test.
    MissionRestarter().ForgetTitler(&other);
}

TEST_F(MissionDirectorTest, ALaunchOfAnIdWithoutARecordLeavesTheWorldRunning) {
    cMissionDirector& director = Director();
    // Counts the switches rather than reading the current state, so that a suspend followed at
    // once by a resume would be noticed too.
    const uint32_t trucks = MissionWorldCalls().ambientTruckSwitches;
    StartMission(4000);
    // The update drops the request instead of keeping it pending. An id without a record can never
    // launch, and holding on to it would block the director.
    director.Update();
    EXPECT_EQ(director.PendingId(), kNoMissionId);
    EXPECT_FALSE(director.IsBusy());
    EXPECT_FALSE(director.IsMissionRunning());
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
    EXPECT_EQ(MissionWorldCalls().ambientTruckSwitches, trucks) << "the world was not suspended";
    // The director goes on: the refresh runs and a real mission launches.
    director.Update();
    EXPECT_EQ(director.RefreshState(), 4u);
    Launch(945);
}

// Missions whose modules are not built yet: 946 and the odd job 830 on a
// row's stand-in, 947 on no row at all; 945 is built.
constinit cPlaceholderScript gUnbuiltModule("CTESTUNBUILT");
// Names the mission slot like the built missions do, so the refusal has to come from the kind of
// module and not from the slot.
OverlayDescriptor gUnbuilt{0, OverlayManager::kMissionSlot, 0, &gUnbuiltModule};

void BuildUnbuiltTable(cMissionDirector& director) {
    AddContact(director, kContact, 100, kNoMissionId);
    director.RegisterStoryMission(kAct, kContact, 945, &gMission, kCaption);
    director.RegisterStoryMission(kAct, kContact, 946, &gUnbuilt, kCaption);
    // A null descriptor counts as not built, just as a placeholder module does, and must never be
    // started.
    director.RegisterStoryMission(kAct, kContact, 947, nullptr, kCaption);
    // No prerequisites are added in this table, so 946 and 947 are held back by their modules
    // alone.
    director.RegisterOddJob(830, &gUnbuilt, kCaption);
}

TEST_F(MissionDirectorTest, AMissionWhoseModuleIsNotBuiltIsNotOfferedAndItsLaunchIsRefused) {
    cMissionDirector& director = Director();
    director.SetTableBuilder(BuildUnbuiltTable);
    director.SetupContacts(false);
    ASSERT_TRUE(director.RefreshLaunchers(true));
    EXPECT_EQ(director.LauncherCount(), 1u) << "a launch point for the built mission only";
    EXPECT_TRUE(IsMissionHighlighted(director, 945));
    for (const uint32_t id : {946u, 947u, 830u}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(director.IsMissionStandIn(id));
        EXPECT_FALSE(IsMissionHighlighted(director, id));
        EXPECT_FALSE(IsMissionStartAvailable(director, director.FindRecord(id)));
    }
    EXPECT_FALSE(director.IsMissionStandIn(945));
    EXPECT_FALSE(director.IsMissionStandIn(4000)) << "no record";

    // The launch command refuses it before anything changes: the
    // environment module keeps the slot and nothing is pending.
    director.ToggleEnvironmentOverlay(true);
    const cOverlay* environment = GetOverlayManager().SlotModule(OverlayManager::kMissionSlot);
    // The loop compares the slot with this pointer, and null on both sides would pass for the
    // wrong reason.
    ASSERT_NE(environment, nullptr);
    for (const uint32_t id : {830u, 946u, 947u}) {
        SCOPED_TRACE(id);
        // Created anew for every id, so the message is looked for among the lines of this one
        // command.
        cTraceCapture trace;
        StartMission(id);
        EXPECT_TRUE(trace.Contains("StartMission: mission " + std::to_string(id) + " has no module built yet; refused"))
            << trace.Lines();
        EXPECT_EQ(director.PendingId(), kNoMissionId);
        EXPECT_TRUE(IsOverlayRunning(director.EnvironmentHandle()));
        EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), environment);
    }
    // The slot has to be empty from here on, otherwise the checks that it stays free would say
    // nothing.
    director.ToggleEnvironmentOverlay(false);
    GetOverlayManager().ReapStopped();

    // Past the command too: its request, its launch and its module's start
    // are refused, slot 3 stays free and the world is not suspended.
    const uint32_t trucks = MissionWorldCalls().ambientTruckSwitches;
    const uint32_t attempts = GameStats().MissionsStarted();
    cTraceCapture trace;
    director.RequestMission(830);
    EXPECT_EQ(director.PendingId(), kNoMissionId);
    // Calls the later stages directly, without the request that was just refused, so each must
    // hold its own check and not rely on the one before.
    director.LaunchMission(830);
    director.StartMissionOverlay(*director.FindRecordOf(830));
    EXPECT_TRUE(trace.Contains("cMissionDirector: mission 830 has no module built yet")) << trace.Lines();
    EXPECT_FALSE(director.IsBusy());
    EXPECT_FALSE(director.IsMissionRunning());
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
    EXPECT_EQ(MissionWorldCalls().ambientTruckSwitches, trucks);
    EXPECT_EQ(GameStats().MissionsStarted(), attempts) << "no attempt counted";
    EXPECT_EQ(director.FindRecordOf(830)->status, 0u);
    director.Update();
    EXPECT_FALSE(director.IsMissionRunning());
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot)) << "slot 3 stays free";

    // The built mission launches as ever.
    Launch(945);
}

TEST_F(MissionDirectorTest, TheTriggerAreaIsAFlatCircleWithItsRim) {
    cMissionDirector& director = Director();
    director.SetTableBuilder(BuildElevenTable);
    director.SetupContacts(false);
    struct sCase {
        sFixedVector player;
        bool onPoint;
    };
    // Contact 935's start point is (-100, 0, 0); the circle's radius 4 units.
    const sCase cases[] = {
        {{-100 * kUnit, 0, 30 * kUnit}, true},   // on a roof above it: the circle has no height
        {{-96 * kUnit, 0, 0}, true},             // on the rim
        {{-96 * kUnit + 1, 0, 0}, false},        // just outside
        {{-100 * kUnit, 3 * kUnit, 2 * kUnit}, true},
    };
    for (const sCase& c : cases) {
        mPlayer->SetPosition(c.player);
        SCOPED_TRACE(testing::Message() << c.player.x << ", " << c.player.y << ", " << c.player.z);
        // Every call arms the points anew, so one case does not depend on where the player stood
        // in the one before.
        EXPECT_EQ(director.RefreshLaunchers(true), !c.onPoint);
        EXPECT_EQ(director.Launcher(6)->IsOn(), !c.onPoint);
    }
}

TEST_F(MissionDirectorTest, TheMainScriptBuildsTheTablesAtTheWorldStartAndEndsTheMissionAtItsStop) {
    cMissionDirector& director = Director();
    // Empties what SetUp built, so the records found later must come from the world's start.
    director.Reset();
    ASSERT_EQ(director.RecordCount(), 0u);
    ASSERT_TRUE(gScriptMain.Start());
    gScriptMain.StartWorld();
    EXPECT_TRUE(gScriptMain.IsNewGame());
    EXPECT_TRUE(director.StoryStart()) << "a new game starts the story";
    EXPECT_EQ(director.FindRecord(945), 2) << "the tables are built";
    EXPECT_EQ(RespawnPoints(RESPAWN_POLICE_STATIONS).count, 12u) << "the respawn lists are filled";
    EXPECT_EQ(RespawnPoints(RESPAWN_HOSPITALS).count, 5u);
    // A single update launches 945, since a new game forces it without a launch point or a
    // command.
    director.Update();
    ASSERT_TRUE(director.IsMissionRunning()) << "945 is forced";
    const uint32_t failed = GameStats().MissionsFailed();
    // Stopping with a mission running goes through the end report as a failure, which gives the
    // count and message 92 checked next.
    gScriptMain.Stop();
    EXPECT_EQ(GameStats().MissionsFailed(), failed + 1) << "the running mission ended";
    EXPECT_EQ(LastBigMessage().textId, 92);
    EXPECT_FALSE(IsOverlayRunning(&gMission)) << "its module was asked to stop";
    // The stop destroyed the director; the next one is built afresh.
    cMissionDirector& next = Director();
    EXPECT_EQ(next.RecordCount(), 0u);
    EXPECT_FALSE(next.IsMissionRunning());
}

TEST_F(MissionDirectorTest, ANewGameRoamsFreeWhileTheFirstStoryMissionsModuleIsAStandIn) {
    // Static, so that the module and its descriptor outlive the test body and the lambda below can
    // name the descriptor without a capture.
    static cPlaceholderScript standIn("CKEN_A01");
    static OverlayDescriptor firstMission{0, OverlayManager::kMissionSlot, 0, &standIn};
    cMissionDirector& director = Director();
    director.SetTableBuilder([](cMissionDirector& d) {
        d.RegisterStoryMission(kAct, kContact, 945, &firstMission, kCaption);
    });
    ASSERT_TRUE(gScriptMain.Start());
    gScriptMain.StartWorld();
    EXPECT_TRUE(gScriptMain.IsNewGame());
    // The game is new, but the story does not start: forcing 945 would request a launch that is
    // refused each time, and the player would never be free.
    EXPECT_FALSE(director.StoryStart());
    // The only record in this table, hence index 0 and not the 2 of the usual one.
    EXPECT_EQ(director.FindRecord(945), 0) << "the tables are built";
    director.Update();
    EXPECT_FALSE(director.IsMissionRunning()) << "nothing forced";
    gScriptMain.Stop();
}

}  // namespace
