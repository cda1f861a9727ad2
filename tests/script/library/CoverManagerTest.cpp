// The cover manager and its cover peds: the table limits, the facing of a
// heading, which point a ped may use and which it gets (ties, requests,
// peds without a target), losing a point to a flanking target, a killed
// holder's point and slot, slot reuse, the player range check, the kinds
// of stepping out, Finish and refill, the recorded AI flags, dives and
// retargeting, and owners that destroy the manager from their handles.

#include "script/library/CoverManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ai/Animation.h"
#include "engine/ai/TaskManager.h"
#include "engine/peds/PedInfo.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

// Serves as a ped type number in SetUp, which gives that type 45 models, and in one test simply as
// an AI flag number.
constexpr int32_t kGang = 20;
// Converts whole units to the fixed-point scale of 4096 steps per unit, so U(5) is 20480. The
// integer result lets the tests compare positions exactly.
constexpr int32_t U(int32_t units) { return units * 4096; }
// The near radius handed to each point. A target at this distance or less rules the point out, so
// for a point at y 10 both y 14 and y 15 are too near.
constexpr int32_t kNear = U(5);
constexpr int32_t kFar = U(40);

// The mission that embeds the manager and hears from its peds.
class cCoverOwner : public cScriptProcess<cCoverOwner, 10> {
public:
    // The three handlers differ only in their counter. All go through Count, so any of them can be
    // the one that destroys the manager.
    void Reached() { Count(reached); }
    void Lost() { Count(lost); }
    void NoCover() { Count(noCover); }

    // Binds the owner's handlers to one cover ped. It works on a slot, so it has to follow AddPed,
    // and each slot needs its own call before its reports can be counted.
    void Attach(cCoverPed& cover) {
        cover.onReachedRequestedCover = MakeCallback(MVK_SCRIPT_FN(cCoverOwner::Reached));
        cover.onLostCover = MakeCallback(MVK_SCRIPT_FN(cCoverOwner::Lost));
        cover.onNoCover = MakeCallback(MVK_SCRIPT_FN(cCoverOwner::NoCover));
    }

    // Held by pointer so that a handler can destroy the manager, and its cover peds with it, while
    // one of them is still calling.
    std::unique_ptr<cCoverManager> manager = std::make_unique<cCoverManager>();
    // Off by default, so a report is merely counted. The destruction test switches it on before
    // the manager starts.
    bool destroyOnCallback = false;
    int reached = 0;
    int lost = 0;
    int noCover = 0;

private:
    // The counter belongs to the owner, not to the manager, so it can still be read after the
    // reset. Once this returns, control goes back into code whose manager may be gone.
    void Count(int& counter) {
        ++counter;
        if (destroyOnCallback) manager.reset();
    }
};

bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Gives an empty string when the probe has no record of the process or the record has no state, so
// a comparison with a state name fails instead of reading through null.
std::string StateOf(const cScriptProcessBase& process) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    return record != nullptr && record->state != nullptr ? record->state : "";
}

// Looks through the callbacks the process is subscribed to at this moment. It tells nothing of
// ones armed earlier and dropped since.
bool Armed(const cScriptProcessBase& process, const std::string& name) {
    for (uint32_t i = 0; i < process.CallbackCount(); ++i) {
        if (process.CallbackName(i) == name) return true;
    }
    return false;
}

class CoverManagerTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        std::string reason;
        // The pairs are a ped type and its number of models. Their order matters, because model
        // numbers run on from type to type: 0 to 4, then 5 to 7, then the gang's from 8.
        ASSERT_TRUE(PedInfo().Build(ped_info_bytes::PedInfoFile({{1, 5}, {10, 3}, {kGang, 45}}, 0), &reason)) << reason;
        mOwner = std::make_unique<cCoverOwner>();
        // The default target stands 40 units north, in front of a point with heading 0 near the
        // origin and well beyond the near radius.
        mTarget = MakePed(At(0, 40));
    }
    void TearDown() override {
        // The owner goes first, taking the manager and its cover peds along while the ped tables
        // and the world still exist. The rest is torn down in the reverse order of SetUp.
        mOwner.reset();
        PedInfo().Drop();
        cLibraryWorldTest::TearDown();
    }

    cCoverManager& Manager() { return *mOwner->manager; }
    static cLibraryPed* MakePed(const sFixedVector& at) { return new cLibraryPed(at); }
    static Ped HandleOf(cPed* ped) { return Ped(ped); }

    // A point at (x, y) facing the heading, stepping out 3 units east.
    bool AddPoint(double x, double y, int32_t heading = 0, int32_t kind = 1) {
        // The step-out position lies 3 units east whatever the heading, so tests that turn a point
        // still know where its ped steps out.
        return Manager().AddCoverPoint(At(x, y), At(x + 3, y), heading, kind, kNear, kFar);
    }
    // A managed ped at (x, y) aiming at the target; its slot.
    int32_t AddCoverPed(double x, double y, bool withTarget = true) {
        cLibraryPed* ped = MakePed(At(x, y));
        // The 2 selects what the ped does when no point can be had, here an attack, and the true
        // lets it take a point without a target. EXPECT is used because ASSERT cannot return from
        // a function with a result.
        EXPECT_TRUE(Manager().AddPed(HandleOf(ped), 2, true));
        const int32_t slot = Manager().FindPedSlot(HandleOf(ped));
        if (withTarget) {
            EXPECT_TRUE(Manager().SetPedTarget(HandleOf(ped), HandleOf(mTarget)));
        }
        // The handlers are attached once the slot is known. Tests that call AddPed themselves go
        // without this, so the owner hears nothing from their peds.
        mOwner->Attach(Manager().peds[static_cast<size_t>(slot)]);
        return slot;
    }
    cCoverPed& Slot(int32_t slot) { return Manager().peds[static_cast<size_t>(slot)]; }
    cPed& PedOf(int32_t slot) { return *static_cast<cPed*>(Slot(slot).ped.GetEntity()); }
    // The first pass runs inside this call, so points are already handed out when it returns.
    // Requests, the range check and attached handlers must therefore be in place beforehand.
    void Start() { Manager().SetState(MVK_SCRIPT_FN(cCoverManager::State_Update)); }
    // The ped put at its point's hide position, crouched there.
    void Settle(int32_t slot) {
        // Needs a ped that already holds a point, since the pointer is followed without a check
        // here.
        PedOf(slot).SetPosition(Slot(slot).coverPoint->hidePos);
        // The bound of 10 frames turns a ped that never arrives into a failed assertion instead of
        // an endless loop.
        for (int32_t frame = 0; frame < 10 && StateOf(Slot(slot)) != "cCoverPed::State_WaitInCover"; ++frame) {
            RunFrame();
            // The ped is put back after each frame because its own movement may carry it off the
            // spot. The point can be lost during a frame, hence the check for null.
            if (Slot(slot).coverPoint != nullptr) PedOf(slot).SetPosition(Slot(slot).coverPoint->hidePos);
        }
        // A fatal failure here leaves only this helper; the calling test runs on.
        ASSERT_EQ(StateOf(Slot(slot)), "cCoverPed::State_WaitInCover");
    }
    int32_t PointIndex(int32_t slot) {
        // A cover ped points straight into the manager's array, so subtracting the start of the
        // array gives the entry's index. A ped without a point gives -1.
        const sCoverPoint* point = Slot(slot).coverPoint;
        return point == nullptr ? -1 : static_cast<int32_t>(point - Manager().points.data());
    }

    std::unique_ptr<cCoverOwner> mOwner;
    cLibraryPed* mTarget = nullptr;
};

TEST_F(CoverManagerTest, TheTablesRefuseThe33rdPointThe13thPedDuplicatesAndTheNullPed) {
    // The x coordinate equals the index, so the check of entry 31 below can tell whether the
    // refused point at x 99 overwrote it.
    for (int32_t i = 0; i < cCoverManager::kMaxPoints; ++i) ASSERT_TRUE(AddPoint(i, 10));
    // A full table is marked by -1 instead of an index; the ped table follows the same rule.
    EXPECT_EQ(Manager().nextFreePoint, -1);
    EXPECT_FALSE(AddPoint(99, 10));
    EXPECT_EQ(Manager().pointCount, 32);
    EXPECT_EQ(Manager().points[31].hidePos.x, U(31)) << "the last entry kept its point";

    std::vector<cLibraryPed*> peds;
    for (int32_t i = 0; i < cCoverManager::kMaxPeds; ++i) {
        peds.push_back(MakePed(At(i, 0)));
        ASSERT_TRUE(Manager().AddPed(HandleOf(peds.back()), 2, true)) << i;
        EXPECT_EQ(Manager().FindPedSlot(HandleOf(peds.back())), i);
    }
    EXPECT_EQ(Manager().nextFreePed, -1);
    EXPECT_FALSE(Manager().AddPed(HandleOf(MakePed(At(20, 0))), 2, true)) << "a thirteenth";
    EXPECT_EQ(Manager().pedCount, 12);

    // A slot is opened first so that the refusals below come from the ped itself and not from a
    // full table.
    Manager().RemovePed(HandleOf(peds[4]));
    EXPECT_FALSE(Manager().AddPed(HandleOf(peds[0]), 2, true)) << "managed already";
    EXPECT_FALSE(Manager().AddPed(Ped(), 2, true)) << "the null ped";
    cLibraryPed* dead = MakePed(At(21, 0));
    dead->Kill();
    EXPECT_FALSE(Manager().AddPed(HandleOf(dead), 2, true)) << "a dead ped would hold its slot for good";
    EXPECT_EQ(Manager().FindPedSlot(HandleOf(dead)), -1);
    EXPECT_EQ(Manager().FindPedSlot(Ped()), -1);
    // Twelve less the one removed: none of the refused peds was counted, and slot 4 is still the
    // next to be filled.
    EXPECT_EQ(Manager().pedCount, 11);
    EXPECT_EQ(Manager().nextFreePed, 4);
    // A second removal finds no slot for the ped and reports failure, so it cannot lower the count
    // twice.
    EXPECT_FALSE(Manager().RemovePed(HandleOf(peds[4])));

    // The defaults a slot carries once a ped is added and before the manager has started. Other
    // tests rely on them unless they set their own values.
    const cCoverPed& fresh = Slot(0);
    EXPECT_EQ(fresh.flags, 0x75u);
    EXPECT_EQ(fresh.extraTaskBits, 1);
    EXPECT_EQ(fresh.waitInCoverFrames, (std::array<int32_t, 2>{30, 61}));
    EXPECT_EQ(fresh.outInOpenFrames, (std::array<int32_t, 2>{30, 61}));
    EXPECT_EQ(StateOf(fresh), "cCoverPed::State_Idle");
}

TEST_F(CoverManagerTest, AHeadingTurnsTheFacingClockwiseFromNorth) {
    struct sCase {
        int32_t heading;
        int32_t x;
        int32_t y;
    };
    // The facing is a vector 10 units long, hence 40960. Heading 90 points to positive x, the
    // east, so angles run clockwise as on a compass and not counter-clockwise as in the usual
    // trigonometric sense.
    for (const sCase c : {sCase{0, 0, 40960}, sCase{180, 0, -40960}, sCase{90, 40960, 0}, sCase{270, -40960, 0}}) {
        const sFixedVector facing = CoverFacing(c.heading);
        // The tolerance of 40 steps is about a hundredth of a unit and leaves room for the
        // rounding of the trigonometry.
        EXPECT_NEAR(facing.x, c.x, 40) << c.heading;
        EXPECT_NEAR(facing.y, c.y, 40) << c.heading;
        EXPECT_EQ(facing.z, 0);
    }
    // North is held to the exact value, with no tolerance.
    EXPECT_EQ(CoverFacing(0).x, 0);
    EXPECT_EQ(CoverFacing(0).y, 40960);
}

TEST_F(CoverManagerTest, APointIsRefusedWhileTheTargetIsNearBehindOrNearer) {
    ASSERT_TRUE(AddPoint(0, 10));
    // The ped stands 10 units behind the point. The manager is not started, so no pass takes the
    // point and each case sees it free.
    const int32_t slot = AddCoverPed(0, 0);
    struct sCase {
        const char* name;
        double targetX;
        double targetY;
        bool usable;
    };
    // The ped's distance to the point is 10, and the target must be farther than that. At y 20.1
    // it is 10.1 away and passes; at y 18 it is 8 away and fails, although outside the near radius
    // of 5; at (8, 11) it is about 8.06 away and fails too.
    for (const sCase c : {sCase{"in front, farther than the ped", 0, 40, true},
                          sCase{"just farther than the ped", 0, 20.1, true},
                          sCase{"within the near radius", 0, 14, false},
                          sCase{"exactly at the near radius", 0, 15, false},
                          sCase{"behind the point", 0, -40, false},
                          sCase{"nearer to the point than the ped", 0, 18, false},
                          sCase{"as near as the ped", 10, 10, false},
                          sCase{"nearer, off to the side", 8, 11, false}}) {
        mTarget->SetPosition(At(c.targetX, c.targetY));
        EXPECT_EQ(Manager().IsPointUsable(slot, 0), c.usable) << c.name;
    }
    // Distances are compared truncated: a target a hair farther than the
    // ped (10 units and 1/90000 of one) counts as just as near.
    mTarget->SetPosition({1, U(20), 0});
    EXPECT_FALSE(Manager().IsPointUsable(slot, 0)) << "truncated to the same distance";
    // One step is 1/4096 of a unit. Straight north it makes the target's distance 40961 against
    // the ped's 40960, the smallest difference that survives the truncation.
    mTarget->SetPosition({0, U(20) + 1, 0});
    EXPECT_TRUE(Manager().IsPointUsable(slot, 0)) << "one step farther";
    mTarget->SetPosition(At(0, 40));
    // The status is set by hand so that it alone decides: with the target back at y 40 the point
    // would otherwise be usable.
    Manager().points[0].status = sCoverPoint::kTaken;
    EXPECT_FALSE(Manager().IsPointUsable(slot, 0)) << "taken";
    Manager().points[0].status = sCoverPoint::kFree;
    // An index of -1 is answered with false, not used to read the table.
    EXPECT_FALSE(Manager().IsPointUsable(slot, -1));
    EXPECT_FALSE(Manager().IsPointUsable(slot, 1)) << "an empty entry";
    Slot(slot).target.Reset();
    // The target is now 1 unit from the point, far inside the near radius, so the answer can only
    // be true if the cleared handle makes the target count for nothing.
    mTarget->SetPosition(At(0, 11));
    EXPECT_TRUE(Manager().IsPointUsable(slot, 0)) << "without a target every free point will do";
}

TEST_F(CoverManagerTest, TwoPointsAtTheSameDistanceGoToTheLowerIndex) {
    // Both points are about 11.18 units from the ped. Swapping the order in which they are added
    // shows that the index breaks the tie and not the side.
    for (const bool westFirst : {true, false}) {
        SCOPED_TRACE(westFirst ? "west first" : "east first");
        // A new owner brings a new manager with empty tables, so the indexes start from 0 again in
        // each round.
        mOwner = std::make_unique<cCoverOwner>();
        ASSERT_TRUE(AddPoint(westFirst ? -5 : 5, 10));
        ASSERT_TRUE(AddPoint(westFirst ? 5 : -5, 10));
        ASSERT_TRUE(AddPoint(0, 30)) << "usable but farther";
        const int32_t slot = AddCoverPed(0, 0);
        // Asking for the choice does not take the point: the pass in Start still finds it free and
        // hands it out.
        EXPECT_EQ(Manager().ChooseCoverPoint(slot), 0);
        Start();
        EXPECT_EQ(PointIndex(slot), 0);
        EXPECT_EQ(Manager().points[0].status, sCoverPoint::kTaken);
        EXPECT_EQ(Manager().points[1].status, sCoverPoint::kFree);
        EXPECT_EQ(StateOf(Slot(slot)), "cCoverPed::State_MoveToCover") << "the ped stands behind the point";
    }
}

TEST_F(CoverManagerTest, APedInFrontOfItsPointGoesByTheStepOutPosition) {
    mTarget->SetPosition(At(0, 60));
    ASSERT_TRUE(AddPoint(0, 10));
    // The point faces north from y 10, so a ped at y 20 is on its open side. It has to come round
    // by the step-out position, where a ped behind the point heads straight for the hide position.
    const int32_t slot = AddCoverPed(0, 20);
    Start();
    EXPECT_EQ(PointIndex(slot), 0);
    EXPECT_EQ(StateOf(Slot(slot)), "cCoverPed::State_MoveToOpen");
}

TEST_F(CoverManagerTest, ARequestedPointIsTakenOverANearerOneAndReportedOnce) {
    mTarget->SetPosition(At(0, 50));
    ASSERT_TRUE(AddPoint(0, 10));
    // This point is about 18.4 units from the ped against 10 for the first, so without a request
    // it would lose. The target is about 32.2 units from it, so it is usable.
    ASSERT_TRUE(AddPoint(4, 18));
    const int32_t slot = AddCoverPed(0, 0);
    const Ped ped = Slot(slot).ped;
    // A request has to name the hide position of an existing point exactly; one unit off is
    // refused, and the ped's stored request stays unset.
    EXPECT_FALSE(Manager().SetRequestedCover(ped, At(4, 17))) << "no point hides there";
    EXPECT_FALSE(Manager().SetRequestedCover(HandleOf(mTarget), At(4, 18))) << "not managed";
    EXPECT_TRUE(Same(Slot(slot).requestedCover, cCoverPed::kNoRequest));
    // Made before Start, because the first pass already hands out a point.
    ASSERT_TRUE(Manager().SetRequestedCover(ped, At(4, 18)));
    // Short waits let the ped go through the cycle several times within the 120 frames below.
    Manager().SetWaitInCoverFrames(3, 4);
    Manager().SetOutInOpenFrames(3, 4);
    Start();
    EXPECT_EQ(PointIndex(slot), 1);
    Settle(slot);
    EXPECT_EQ(mOwner->reached, 1);
    // The request is cleared once it is fulfilled. That is why later returns to the same point are
    // not reported again.
    EXPECT_TRUE(Same(Slot(slot).requestedCover, cCoverPed::kNoRequest));
    EXPECT_EQ(PedOf(slot).GetPosition().y, U(18)) << "placed exactly";
    // Out and back in again, more than once: the ped is carried to where
    // each move goes.
    for (int32_t frame = 0; frame < 120; ++frame) {
        RunFrame();
        const sCoverPoint* point = Slot(slot).coverPoint;
        // A frame may end with the ped holding no point, and then there is no place to carry it
        // to.
        if (point == nullptr) continue;
        const std::string state = StateOf(Slot(slot));
        if (state == "cCoverPed::State_MoveFromCover") PedOf(slot).SetPosition(point->stepOutPos);
        if (state == "cCoverPed::State_MoveToCover") PedOf(slot).SetPosition(point->hidePos);
    }
    EXPECT_EQ(mOwner->reached, 1);
    EXPECT_EQ(mOwner->lost, 0);
    // The cycle: crouched, stepping out, shooting, back to cover.
    const sScriptProcessRecord* record = ScriptProbe().Record(Slot(slot));
    ASSERT_NE(record, nullptr);
    for (const char* state : {"cCoverPed::State_WaitInCover", "cCoverPed::State_MoveFromCover",
                              "cCoverPed::State_OutInOpen", "cCoverPed::State_MoveToCover"}) {
        uint32_t count = 0;
        // The record keeps a count of visits for each state, so the whole cycle can be checked
        // afterwards without catching each state in its frame.
        for (const sScriptStateVisit& visit : record->visits) {
            if (std::string(visit.state) == state) count = visit.count;
        }
        // Two visits show that the ped came round again; one would also fit a cycle that stopped
        // halfway.
        EXPECT_GE(count, 2u) << state;
    }
}

TEST_F(CoverManagerTest, APedWithoutATargetTakesAPointOnlyWhenItSeeksOne) {
    for (const bool seek : {false, true}) {
        SCOPED_TRACE(seek ? "seeks" : "waits for a target");
        mOwner = std::make_unique<cCoverOwner>();
        // The farther point is added first, so a choice by index alone would give 0 and not the
        // expected 1.
        ASSERT_TRUE(AddPoint(0, 30));
        ASSERT_TRUE(AddPoint(0, 10));
        cLibraryPed* ped = MakePed(At(0, 0));
        ASSERT_TRUE(Manager().AddPed(HandleOf(ped), 2, seek));
        Start();
        RunFrames(8);
        EXPECT_EQ(PointIndex(0), seek ? 1 : -1) << "the nearest free point";
        EXPECT_EQ(Manager().points[0].status, sCoverPoint::kFree);
        EXPECT_EQ(mOwner->noCover, 0);
    }
}

TEST_F(CoverManagerTest, AFlankingTargetTakesThePointWithin7FramesAndTheNextPassGivesAnother) {
    ASSERT_TRUE(AddPoint(0, 10));
    // This point is only 2 units from the ped but faces south, so the northern target is behind it
    // and the first point is given. Once the target moves to y -20 the two change roles.
    ASSERT_TRUE(AddPoint(0, 2, 180));
    const int32_t slot = AddCoverPed(0, 0);
    // A wait of 300 frames keeps the ped crouched for the whole test, so the loss comes from the
    // target and not from a step out.
    Manager().SetWaitInCoverFrames(300, 301);
    Start();
    ASSERT_EQ(PointIndex(slot), 0);
    Settle(slot);
    mTarget->SetPosition(At(0, -20));
    RunFrames(7);
    EXPECT_EQ(mOwner->lost, 1);
    // The point is freed together with the report, so another ped could be given it from then on.
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kFree);
    // Losing a point and getting another are separate steps, so another seven frames are allowed
    // for a pass to come round.
    RunFrames(7);
    EXPECT_EQ(PointIndex(slot), 1);
    EXPECT_EQ(Manager().points[1].status, sCoverPoint::kTaken);
    EXPECT_EQ(mOwner->lost, 1);
}

TEST_F(CoverManagerTest, AKilledHolderFreesItsPointAFrameLaterAndItsSlotAtTheNextPass) {
    ASSERT_TRUE(AddPoint(0, 10));
    const int32_t first = AddCoverPed(0, 0);
    // With one point for two peds the second stays without, about 13.3 units away and ready to use
    // the point when it falls free.
    const int32_t second = AddCoverPed(3, -3);
    Start();
    ASSERT_EQ(PointIndex(first), 0);
    Settle(first);
    // The ped must not be reached through its slot after this, because the slot's handle empties
    // once the death is handled.
    PedOf(first).Kill();
    int32_t frames = 0;
    while (Manager().points[0].status == sCoverPoint::kTaken && frames < 5) {
        RunFrame();
        ++frames;
    }
    EXPECT_LE(frames, 2);
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kFree);
    // The slot is only marked at first and still counted. The next pass clears the mark, lowers
    // the count and offers the slot for reuse.
    EXPECT_EQ(Slot(first).died, 1);
    EXPECT_FALSE(Slot(first).ped.IsValid());
    RunFrames(7);
    EXPECT_EQ(Manager().pedCount, 1);
    EXPECT_EQ(Manager().nextFreePed, first);
    EXPECT_EQ(Slot(first).died, 0);
    EXPECT_EQ(PointIndex(second), 0) << "the freed point went to the other ped";
}

TEST_F(CoverManagerTest, AFreedSlotIsReusedAndNeverASlotInUse) {
    std::vector<cLibraryPed*> peds;
    for (int32_t i = 0; i < cCoverManager::kMaxPeds; ++i) {
        peds.push_back(MakePed(At(i, 0)));
        ASSERT_TRUE(Manager().AddPed(HandleOf(peds.back()), 2, true));
    }
    Start();
    peds[7]->Kill();
    // Long enough for both steps of letting go: the death handled within a frame or two, then a
    // pass that empties the slot.
    RunFrames(9);
    EXPECT_EQ(Manager().pedCount, 11);
    EXPECT_EQ(Manager().nextFreePed, 7);
    cLibraryPed* fresh = MakePed(At(30, 0));
    ASSERT_TRUE(Manager().AddPed(HandleOf(fresh), 2, true));
    EXPECT_EQ(Manager().FindPedSlot(HandleOf(fresh)), 7);
    EXPECT_EQ(Manager().pedCount, 12);
    EXPECT_EQ(Manager().nextFreePed, -1);
    // The other peds keep their slots. Handlers and waits are tied to a slot, so filling a gap
    // must not shift anyone.
    for (int32_t i = 0; i < cCoverManager::kMaxPeds; ++i) {
        if (i != 7) {
            EXPECT_EQ(Manager().FindPedSlot(HandleOf(peds[static_cast<size_t>(i)])), i);
        }
    }
}

TEST_F(CoverManagerTest, ASlotWhosePedDiedBeforeThePassIsLetGoBeforeItIsReused) {
    std::vector<cLibraryPed*> peds;
    for (int32_t i = 0; i < cCoverManager::kMaxPeds; ++i) {
        peds.push_back(MakePed(At(i, 0)));
        ASSERT_TRUE(Manager().AddPed(HandleOf(peds.back()), 2, true));
    }
    // The manager is not started here, so no pass clears up after the killed ped and AddPed has to
    // cope with its slot alone.
    Manager().RemovePed(HandleOf(peds[0]));
    Manager().RemovePed(HandleOf(peds[5]));
    peds[3]->Kill();
    // Two removals left ten peds, and this one goes into slot 0 to make eleven. The search for the
    // next gap then stops at slot 3, whose ped is dead, before it gets to the empty slot 5.
    ASSERT_TRUE(Manager().AddPed(HandleOf(MakePed(At(20, 0))), 2, true));
    EXPECT_EQ(Manager().nextFreePed, 3) << "the dead ped's slot is the first vacant one";
    ASSERT_TRUE(Manager().AddPed(HandleOf(MakePed(At(21, 0))), 2, true));
    // Letting the dead ped go takes the count from eleven to ten and the new ped brings it back to
    // eleven. Without the first step it would reach twelve with slot 5 still empty.
    EXPECT_EQ(Manager().pedCount, 11) << "the dead ped's slot was not counted twice";
    EXPECT_EQ(Manager().nextFreePed, 5);
    EXPECT_TRUE(Manager().AddPed(HandleOf(MakePed(At(22, 0))), 2, true)) << "the twelfth slot is free";
    EXPECT_EQ(Manager().pedCount, 12);
}

TEST_F(CoverManagerTest, ThePlayerRangeTakesAPointAt50UnitsAndGivesItBack) {
    ASSERT_TRUE(AddPoint(0, 10));
    const int32_t slot = AddCoverPed(0, 0);
    Manager().rangeCheck = 1;
    Manager().SetWaitInCoverFrames(300, 301);
    Start();
    ASSERT_EQ(PointIndex(slot), 0);
    Settle(slot);
    // The player is now exactly 50 units from the point at y 10, which already counts as out of
    // range.
    mPlayer->SetPosition(At(0, 60));
    RunFrames(7);
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kOutOfRange) << "50 units is out";
    // The status changes in one pass and the holder gives way after it, so the loss needs a second
    // stretch of frames.
    RunFrames(7);
    EXPECT_EQ(mOwner->lost, 1);
    EXPECT_EQ(Slot(slot).hasCover, 0);
    // If letting go set the point free as usual, it could be handed out again while the player is
    // still too far away.
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kOutOfRange) << "a point out of range keeps its status";
    // At 49.9 units the point is in range again. A single stretch of seven frames is enough both
    // to free it and to hand it out.
    mPlayer->SetPosition(At(0, 59.9));
    RunFrames(7);
    EXPECT_EQ(PointIndex(slot), 0) << "back within range and handed out again";
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kTaken);
}

TEST_F(CoverManagerTest, Kind3StandsAndShootsAtOnceAndKind2StepsOutToEitherSide) {
    ASSERT_TRUE(AddPoint(0, 10, 0, 3));
    const int32_t slot = AddCoverPed(0, 0);
    Manager().SetWaitInCoverFrames(300, 301);
    Start();
    Settle(slot);
    // A kind 3 point has no step to walk, so the state passes on to shooting within this very call
    // and no frame is needed.
    Slot(slot).SetState(MVK_SCRIPT_FN(cCoverPed::State_MoveFromCover));
    EXPECT_EQ(StateOf(Slot(slot)), "cCoverPed::State_OutInOpen");
    EXPECT_EQ(Slot(slot).inCover, 0);
    EXPECT_EQ(PedOf(slot).GetPosition().x, 0) << "it did not move";

    // The kind is changed on the point the ped already holds, and the next step out follows the
    // new value.
    Manager().points[0].kind = 2;
    int east = 0;
    int west = 0;
    // The side varies from one step out to the next. Were both equally likely, 24 trials on one
    // side would happen about once in eight million runs.
    for (int32_t trial = 0; trial < 24; ++trial) {
        PedOf(slot).SetPosition(At(0, 10));
        Slot(slot).SetState(MVK_SCRIPT_FN(cCoverPed::State_MoveFromCover));
        ASSERT_EQ(StateOf(Slot(slot)), "cCoverPed::State_MoveFromCover");
        // The ped is put at the eastern position first. If that was its goal it starts shooting
        // within two frames; if not, it is still moving and the position mirrored about the hide
        // position is tried.
        PedOf(slot).SetPosition(At(3, 10));
        RunFrames(2);
        if (StateOf(Slot(slot)) == "cCoverPed::State_OutInOpen") {
            ++east;
            continue;
        }
        PedOf(slot).SetPosition(At(-3, 10));
        RunFrames(2);
        ASSERT_EQ(StateOf(Slot(slot)), "cCoverPed::State_OutInOpen") << "the mirrored step-out";
        ++west;
    }
    EXPECT_GT(east, 0);
    EXPECT_GT(west, 0);
}

TEST_F(CoverManagerTest, FinishEmptiesEverythingAndTheTableFillsFromEntry0Again) {
    ASSERT_TRUE(AddPoint(0, 10));
    ASSERT_TRUE(AddPoint(0, 20));
    const int32_t slot = AddCoverPed(0, 0);
    // The ped is fetched before Finish, which clears the handle it is reached by.
    cLibraryPed* ped = static_cast<cLibraryPed*>(Slot(slot).ped.GetEntity());
    Start();
    Manager().Finish();
    EXPECT_EQ(Manager().pointCount, 0);
    EXPECT_EQ(Manager().pedCount, 0);
    EXPECT_EQ(Manager().nextFreePed, 0);
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kEmpty);
    EXPECT_EQ(Manager().points[1].status, sCoverPoint::kEmpty);
    EXPECT_FALSE(Slot(slot).ped.IsValid());
    EXPECT_EQ(Manager().CallbackCount(), 0u) << "the finished manager arms nothing";
    // The new point lands in entry 0, so Finish also set the free index back and did not just
    // empty the entries.
    ASSERT_TRUE(AddPoint(7, 7));
    EXPECT_EQ(Manager().points[0].hidePos.x, U(7));
    EXPECT_EQ(Manager().nextFreePoint, 1);
    // The same ped is accepted again, which it would not be if the manager still counted it as
    // managed.
    EXPECT_TRUE(Manager().AddPed(HandleOf(ped), 2, true));
    EXPECT_EQ(Manager().FindPedSlot(HandleOf(ped)), 0);
}

TEST_F(CoverManagerTest, ARemovalEmptiesTheFirstMatchingPointAndLowersTheFreeIndex) {
    // The points at y 10 fill entries 0 and 2, so the removals below show which of two equal
    // points goes first.
    for (const double y : {10.0, 20.0, 10.0, 30.0}) ASSERT_TRUE(AddPoint(0, y));
    ASSERT_EQ(Manager().nextFreePoint, 4);
    EXPECT_TRUE(Manager().RemoveCoverPoint(At(0, 10), false));
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kEmpty);
    EXPECT_EQ(Manager().points[2].status, sCoverPoint::kFree) << "only the first of two equal points";
    EXPECT_EQ(Manager().pointCount, 3);
    // The free index drops from 4 to the emptied entry 0. Removing entry 3 afterwards must leave
    // it there, or the lower gap would be passed over.
    EXPECT_EQ(Manager().nextFreePoint, 0);
    EXPECT_TRUE(Manager().RemoveCoverPoint(At(0, 30), false));
    EXPECT_EQ(Manager().nextFreePoint, 0) << "never raised";
    EXPECT_TRUE(Manager().RemoveCoverPoint(At(0, 10), false)) << "the second equal one";
    // The match is exact and on the hide position: 20.001 is about four steps off, and (3, 20) is
    // where the remaining point steps out. Even with the flag that allows taken points to go,
    // nothing matches.
    for (const sFixedVector& absent : {At(0, 10), At(0, 30), At(0, 20.001), At(3, 20)}) {
        EXPECT_FALSE(Manager().RemoveCoverPoint(absent, true)) << absent.y;
    }
    EXPECT_EQ(Manager().pointCount, 1);
    ASSERT_TRUE(AddPoint(5, 5));
    EXPECT_EQ(Manager().points[0].hidePos.x, U(5)) << "the lowest free slot is filled again";
}

TEST_F(CoverManagerTest, ATakenPointStaysUnlessAskedAndOnceRemovedItsHolderNeverGivesItBack) {
    ASSERT_TRUE(AddPoint(0, 10));
    const int32_t slot = AddCoverPed(0, 0);
    Start();
    ASSERT_EQ(PointIndex(slot), 0);
    Settle(slot);
    ASSERT_EQ(Manager().points[0].status, sCoverPoint::kTaken);

    // The last argument decides whether a point may be removed while a ped holds it.
    EXPECT_FALSE(Manager().RemoveCoverPoint(At(0, 10), false)) << "an occupied point is left";
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kTaken);
    EXPECT_EQ(Manager().pointCount, 1);

    EXPECT_TRUE(Manager().RemoveCoverPoint(At(0, 10), true));
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kEmpty);
    EXPECT_EQ(Manager().pointCount, 0);
    // The holder's pointer is cleared together with the entry. Left in place, it would soon refer
    // to whatever point fills the entry next.
    EXPECT_EQ(Slot(slot).coverPoint, nullptr);
    // Another point in the same slot is not the old holder's to free.
    ASSERT_TRUE(AddPoint(0, 60));
    // Marked by hand as if another ped held it. Had the old holder kept its pointer, its death
    // would set this status to free.
    Manager().points[0].status = sCoverPoint::kTaken;
    PedOf(slot).Kill();
    RunFrames(3);
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kTaken);
    EXPECT_EQ(Manager().pointCount, 1);
}

TEST_F(CoverManagerTest, RecordedAIFlagsAreSetAgainByAResetAndOnlyThose) {
    const int32_t slot = AddCoverPed(0, 0);
    const Ped ped = Slot(slot).ped;
    // Valid flags run from 0 to one below the count, so both values lie just outside. A refused
    // flag must not use up one of the three records.
    for (const int32_t flag : {-1, cPed::kAIFlagCount}) {
        EXPECT_FALSE(Manager().AddPedAIFlag(ped, flag)) << flag << ": no model has that bit";
    }
    EXPECT_EQ(Slot(slot).enemyTypeCount, 0);
    for (const int32_t flag : {3, 9, 12}) EXPECT_TRUE(Manager().AddPedAIFlag(ped, flag));
    EXPECT_FALSE(Manager().AddPedAIFlag(ped, 14)) << "three at most";
    EXPECT_FALSE(Manager().AddPedAIFlag(HandleOf(mTarget), 3)) << "not managed";
    EXPECT_EQ(Slot(slot).enemyTypeCount, 3);
    EXPECT_TRUE(PedOf(slot).TestAIFlag(9));
    EXPECT_FALSE(PedOf(slot).TestAIFlag(14));
    // Clears the flags on the ped itself while the slot keeps its records, so what is found after
    // the reset must have been set again from them.
    ped.ClearEnemies();
    Slot(slot).ResetCover(false);
    // Going through the whole range also catches a reset that sets too much.
    for (int32_t flag = 0; flag < cPed::kAIFlagCount; ++flag) {
        EXPECT_EQ(PedOf(slot).TestAIFlag(flag), flag == 3 || flag == 9 || flag == 12) << flag;
    }
    EXPECT_EQ(StateOf(Slot(slot)), "cCoverPed::State_Idle");
}

TEST_F(CoverManagerTest, AHitFromAPedOfARecordedModelTurnsThePedOnTheAttacker) {
    const int32_t slot = AddCoverPed(0, 0);
    // The fixture's models are numbered type by type: five of type 1, three
    // of type 10, then the gang's. The gang's third model is bit 10, the
    // very number of the police type.
    const int32_t flag = PedInfo().GetKindNumber(kGang, 2);
    ASSERT_EQ(flag, 10);
    ASSERT_TRUE(Manager().AddPedAIFlag(Slot(slot).ped, flag));
    struct sCase {
        const char* name;
        int32_t type;
        int32_t model;
        bool turns;
    };
    // The recorded flag is compared with the attacker's model number: 0 for the civilian, 5 for
    // the police ped, 11 for the other gang model and 10 for the last. Comparing types instead
    // would let the police ped match.
    for (const sCase c : {sCase{"a civilian", 1, 0, false},
                          sCase{"a police ped: its type is the flag's number", 10, 0, false},
                          sCase{"another model of the gang", kGang, 3, false},
                          sCase{"the recorded model", kGang, 2, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Manager().SetPedTarget(Slot(slot).ped, HandleOf(mTarget)));
        cLibraryPed* attacker = MakePed(At(5, 5));
        ASSERT_TRUE(attacker->SetPedType(c.type, c.model));
        // The damage is noted before the callback is called by hand, since the callback learns
        // from it who the attacker was.
        PedOf(slot).SetLastDamage(attacker, 0);
        Slot(slot).Callback_Damaged();
        EXPECT_EQ(Slot(slot).target.Equals(HandleOf(attacker)), c.turns);
        EXPECT_EQ(Slot(slot).target.Equals(HandleOf(mTarget)), !c.turns);
    }
    EXPECT_EQ(StateOf(Slot(slot)), "cCoverPed::State_Idle") << "the state stays";
}

TEST_F(CoverManagerTest, ANewPedIsSubscribedByTheDefaultFlagsWhileItWaitsInIdle) {
    // The slot's last ped had its flags cleared by the mission; the next ped
    // must not inherit that for its first state.
    cLibraryPed* first = MakePed(At(0, 0));
    ASSERT_TRUE(Manager().AddPed(HandleOf(first), 2, false));
    Slot(0).flags = 0;
    ASSERT_TRUE(Manager().RemovePed(HandleOf(first)));
    // The first of these peds gets slot 0 with its cleared flags, the second gets slot 1, which
    // had no ped before. Both must end up with the same subscriptions.
    for (cLibraryPed* ped : {MakePed(At(1, 0)), MakePed(At(2, 0))}) {
        ASSERT_TRUE(Manager().AddPed(HandleOf(ped), 2, false));
        const cCoverPed& cover = Slot(Manager().FindPedSlot(HandleOf(ped)));
        EXPECT_EQ(StateOf(cover), "cCoverPed::State_Idle");
        for (const char* name :
             {"cCoverPed::Callback_DiveCol", "cCoverPed::Callback_DiveExp", "cCoverPed::Callback_OnFire"}) {
            EXPECT_TRUE(Armed(cover, name)) << name;
        }
    }
}

TEST_F(CoverManagerTest, ALostPointIsReportedOnceWhileNoOtherCanBeHad) {
    ASSERT_TRUE(AddPoint(0, 10));
    const int32_t slot = AddCoverPed(0, 0);
    Manager().SetWaitInCoverFrames(300, 301);
    Start();
    ASSERT_EQ(PointIndex(slot), 0);
    Settle(slot);
    mTarget->SetPosition(At(0, -20));
    // Several passes go by without a usable point, so a report made on each of them would drive
    // the counts above one.
    RunFrames(40);
    EXPECT_EQ(mOwner->lost, 1);
    EXPECT_EQ(mOwner->noCover, 1) << "the only point stays behind the target";
    EXPECT_EQ(Slot(slot).hasCover, 0);
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kFree);
}

TEST_F(CoverManagerTest, AnAlwaysDivingPedDivesFromACarAndKeepsItsPoint) {
    ASSERT_TRUE(AddPoint(0, 10));
    const int32_t slot = AddCoverPed(0, 0);
    Start();
    ASSERT_EQ(PointIndex(slot), 0);
    // This replaces the whole set of flags, so the dive is decided by this flag alone.
    Slot(slot).flags = cCoverPed::kAlwaysDiveFromVehicles;
    // Called directly, so the test needs no car on a collision course.
    Slot(slot).Callback_DiveCol();
    EXPECT_TRUE(PedOf(slot).GetActiveTaskList()->FindTask(cTaskManager::kSecondarySlot,
                                                           sTaskQuery(&cAnimation::kTypeTag), true));
    EXPECT_TRUE(Armed(Slot(slot), "cCoverPed::Callback_Resume"));
    EXPECT_TRUE(Armed(Slot(slot), "cCoverPed::Callback_Dead"));
    // While diving the ped listens for its landing and its death and for nothing else, so no other
    // event can change its state halfway.
    EXPECT_EQ(Slot(slot).CallbackCount(), 2u);
    EXPECT_EQ(PointIndex(slot), 0) << "the point is held through the dive";

    // Going on gives the point back and starts from idle, since the dive has carried the ped away
    // from it. A later pass has to hand out a point again.
    Slot(slot).Callback_Resume();
    EXPECT_EQ(PointIndex(slot), -1);
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kFree);
    EXPECT_EQ(StateOf(Slot(slot)), "cCoverPed::State_Idle");
}

TEST_F(CoverManagerTest, ADivingPedGoesOnOnceItHasLanded) {
    ASSERT_TRUE(AddPoint(0, 10));
    const int32_t slot = AddCoverPed(0, 0);
    Start();
    ASSERT_EQ(PointIndex(slot), 0);
    Slot(slot).flags = cCoverPed::kAlwaysDiveFromVehicles;
    Slot(slot).Callback_DiveCol();
    ASSERT_TRUE(Armed(Slot(slot), "cCoverPed::Callback_Resume"));
    int32_t frames = 0;
    // Here the landing is left to the running animation. The callback disappears once it has
    // fired, which ends the loop.
    while (frames < 30 && Armed(Slot(slot), "cCoverPed::Callback_Resume")) {
        RunFrame();
        ++frames;
    }
    EXPECT_LT(frames, 30) << "the landing came";
    RunFrames(8);
    EXPECT_EQ(PointIndex(slot), 0) << "back in the cycle: the manager gave it a point again";
    EXPECT_EQ(StateOf(Slot(slot)), "cCoverPed::State_MoveToCover");
}

TEST_F(CoverManagerTest, TheTargetsDeathResetsTheCoverAndASeekingPedTakesAPointAgain) {
    ASSERT_TRUE(AddPoint(0, 10));
    const int32_t slot = AddCoverPed(0, 0);
    Start();
    ASSERT_EQ(PointIndex(slot), 0);
    mTarget->Kill();
    // A few frames let the death be noticed. It clears the target but leaves the cover ped
    // managed.
    RunFrames(3);
    EXPECT_FALSE(Slot(slot).target.IsValid());
    EXPECT_TRUE(Slot(slot).ped.IsValid());
    RunFrames(7);
    // The ped was added as one that seeks without a target, so the cleared target does not keep it
    // from getting a point.
    EXPECT_EQ(PointIndex(slot), 0) << "seeking without a target, it takes the free point again";
    EXPECT_EQ(Manager().points[0].status, sCoverPoint::kTaken);
    EXPECT_EQ(mOwner->lost, 0) << "a reset is no lost cover";
}

TEST_F(CoverManagerTest, ASensedTargetIsTakenOnlyWithAnEnemyTypeAndWithoutATarget) {
    const int32_t slot = AddCoverPed(0, 0, false);
    cLibraryPed* sensed = MakePed(At(6, 6));
    // Sets the target of the ped itself, which AcquiredTarget then reads. The slot's own target is
    // separate and is what the manager works with.
    ASSERT_TRUE(Slot(slot).ped.ForceTarget(HandleOf(sensed)));
    Slot(slot).AcquiredTarget();
    EXPECT_FALSE(Slot(slot).target.IsValid()) << "no enemy type recorded";
    // One recorded flag is enough to let the ped take up sensed targets.
    ASSERT_TRUE(Manager().AddPedAIFlag(Slot(slot).ped, kGang));
    Slot(slot).AcquiredTarget();
    EXPECT_TRUE(Slot(slot).target.Equals(HandleOf(sensed)));
    EXPECT_EQ(StateOf(Slot(slot)), "cCoverPed::State_HasTarget") << "no point yet: it waits";
    EXPECT_TRUE(Armed(Slot(slot), "cCoverPed::Callback_Reset")) << "the target's death is watched";
    cLibraryPed* other = MakePed(At(-6, 6));
    ASSERT_TRUE(Slot(slot).ped.ForceTarget(HandleOf(other)));
    Slot(slot).AcquiredTarget();
    EXPECT_TRUE(Slot(slot).target.Equals(HandleOf(sensed))) << "a target is kept";

    // A sensed car stands for its driver; an empty car for no one.
    auto* car = new cLibraryCar();
    car->SetPosition(At(8, 8));
    const Vehicle carHandle(car);
    for (const bool driven : {false, true}) {
        SCOPED_TRACE(driven ? "driven" : "empty");
        cLibraryPed* driver = MakePed(At(8, 8));
        if (driven) {
            ASSERT_TRUE(HandleOf(driver).WarpIntoVehicle(carHandle, 0, 0));
        }
        // The target has to be cleared in each round, because a ped that has one keeps it and
        // would ignore the car.
        Slot(slot).target.Reset();
        ASSERT_TRUE(Slot(slot).ped.ForceTarget(carHandle));
        Slot(slot).AcquiredTarget();
        EXPECT_EQ(Slot(slot).target.Equals(HandleOf(driver)), driven);
        EXPECT_EQ(Slot(slot).target.IsValid(), driven);
    }
}

TEST_F(CoverManagerTest, ABurningPedRunsAboutAndStartsAgainOnceTheFireIsOut) {
    const int32_t slot = AddCoverPed(0, 0);
    const Ped ped = Slot(slot).ped;
    ASSERT_TRUE(ped.SetOnFire(true));
    ASSERT_TRUE(ped.IsOnFire());
    Slot(slot).Callback_OnFire();
    EXPECT_TRUE(Armed(Slot(slot), "cCoverPed::CoverPanic"));
    EXPECT_TRUE(Armed(Slot(slot), "cCoverPed::Callback_Dead"));
    // As in a dive, just two callbacks are left, so the burning ped does not react to damage or
    // new targets.
    EXPECT_EQ(Slot(slot).CallbackCount(), 2u);
    ped.SetOnFire(false);
    // Called by hand in place of its timer. It finds the fire out and sends the ped back to idle,
    // where the usual subscriptions are armed again.
    Slot(slot).CoverPanic();
    EXPECT_EQ(StateOf(Slot(slot)), "cCoverPed::State_Idle");
    EXPECT_TRUE(Armed(Slot(slot), "cCoverPed::Callback_Dead"));
}

TEST_F(CoverManagerTest, NoPointReportsOnceAndAttacks) {
    const int32_t slot = AddCoverPed(0, 0);
    Start();
    // Time for more than one pass without a point, so a report repeated by each pass would show in
    // the count.
    RunFrames(15);
    EXPECT_EQ(mOwner->noCover, 1) << "once until a point was held";
    EXPECT_EQ(Slot(slot).noCoverReported, 1);
    const sScriptProcessRecord* record = ScriptProbe().Record(Slot(slot));
    ASSERT_NE(record, nullptr);
    bool attacked = false;
    // The attack may be over by now, so the visits are searched and not just the current state.
    for (const sScriptStateVisit& visit : record->visits) {
        attacked |= std::string(visit.state) == "cCoverPed::State_Attack";
    }
    EXPECT_TRUE(attacked) << "no-cover action 2";
}

TEST_F(CoverManagerTest, TheOwnersHandlesAreWaitsHeldByTheCoverPed) {
    const int32_t slot = AddCoverPed(0, 0);
    int held = 0;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(*mOwner)) {
        // The waits belong to the owner, but the cover ped holds them. The three match the three
        // handlers bound by Attach.
        if (wait.holder == &Slot(slot)) ++held;
    }
    EXPECT_EQ(held, 3);
}

TEST_F(CoverManagerTest, AnOwnerMayDestroyTheManagerFromEveryHandle) {
    struct sCase {
        const char* name;
        // A pointer to the counter that the case must raise; both ways of losing a point share
        // one.
        int cCoverOwner::*counter;
    };
    for (const sCase c : {sCase{"no cover, inside the pass", &cCoverOwner::noCover},
                          sCase{"lost to a flanking target", &cCoverOwner::lost},
                          sCase{"lost to the range check", &cCoverOwner::lost},
                          sCase{"reached the request", &cCoverOwner::reached}}) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        mOwner = std::make_unique<cCoverOwner>();
        // Earlier cases move the target and the player, so both are put back before any point is
        // handed out.
        mTarget->SetPosition(At(0, 40));
        mPlayer->SetPosition(At(0, 0));
        if (name != "no cover, inside the pass") {
            ASSERT_TRUE(AddPoint(0, 10));
            ASSERT_TRUE(AddPoint(2, 10));
        }
        AddCoverPed(0, 0);
        // The second ped is in the same position as the first, so it would report as well if the
        // manager went on after being destroyed by the first report.
        AddCoverPed(2, 0);
        if (name == "reached the request") Manager().SetRequestedCover(Slot(0).ped, At(0, 10));
        if (name == "lost to the range check") Manager().rangeCheck = 1;
        Manager().SetWaitInCoverFrames(300, 301);
        // Set before Start, because the report of having no cover can come from within the first
        // pass.
        mOwner->destroyOnCallback = true;
        Start();
        // Without points the manager may already be gone when Start returns, so nothing of it may
        // be touched in that case.
        if (name != "no cover, inside the pass") {
            ASSERT_EQ(PointIndex(0), 0);
            Slot(0).ped.SetPosition(At(0, 10));
        }
        if (name == "lost to a flanking target") mTarget->SetPosition(At(0, -20));
        if (name == "lost to the range check") mPlayer->SetPosition(At(0, 70));
        for (int32_t frame = 0; frame < 20 && mOwner->manager != nullptr; ++frame) RunFrame();
        EXPECT_EQ(mOwner->manager, nullptr);
        // Exactly one report: the second ped must stay silent once the first has destroyed the
        // manager.
        EXPECT_EQ((*mOwner).*(c.counter), 1);
        // The world runs on without the manager, so a process, callback or wait left behind by it
        // would come to light here.
        RunFrames(10);
    }
}

}  // namespace
