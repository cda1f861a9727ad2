// The mission-control and world-state commands: what each asks of the
// mission flow and how they answer without it, the gang hate, the streaming
// mode, the touch rectangle, the unchecked values of the percent pairs,
// player events, object groups and dealer entries, and the group's state
// record with the shutdown reset; the molotov stations, the streaming
// queries, the grenade option and the replay result.
#include "script/runtime/MissionControlCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/BoatSpawner.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Game.h"
#include "engine/core/MarketTip.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/MissionState.h"
#include "engine/core/OwnedSafehouses.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/PersistentCallBack.h"
#include "engine/foundation/Seam.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/ViewportManager.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/Explosions.h"
#include "engine/world/Projectiles.h"
#include "engine/world/PropManager.h"
#include "script/runtime/DealerSites.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/PdaScriptState.h"
#include "script/runtime/GangHate.h"
#include "script/runtime/Location.h"
#include "script/runtime/MainScriptWorld.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/MissionGarages.h"
#include "script/runtime/MissionHelp.h"
#include "script/runtime/MissionRequests.h"
#include "script/runtime/MolotovStations.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PdaScriptFields.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/WorldStateCommands.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/peds/PlayerInputDoubles.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/script/runtime/PdaScriptFieldsDouble.h"

namespace {

// One world unit in 12-bit fixed point. Positions, radii and screen corners in these tests are
// whole multiples of it.
constexpr int32_t kUnit = 4096;

// The gangs of the monitor slot by slot, as the double keeps them.
constexpr std::array<int32_t, 10> kGangSlots = {0, 3, 5, 7, 8, 11, 12, 15, 19, 18};

// The gangs of the monitor, gang 1 and the player's gang 13 with a model
// each; the rest of the 53 kinds on one filler type.
constexpr int32_t kPlayerGang = 13;
// Builds a table of kind and model-count pairs. Twelve kinds have one model each and kind 20 has
// 41, which makes 12 + 41 = 53 entries, so group 20 is the one to use where a setting must reach
// several models (0 to 40).
std::vector<uint8_t> GangPedInfo() {
    return ped_info_bytes::PedInfoFile(
        {{0, 1}, {1, 1}, {3, 1}, {5, 1}, {7, 1}, {8, 1}, {11, 1}, {12, 1}, {13, 1}, {15, 1}, {18, 1}, {19, 1},
         {20, 41}},
        0);
}

// Looks at model 0 of the gang alone. A missing record also reads as not hostile, so a test that
// expects false needs a built table for the answer to mean anything.
bool HostileToPlayerGang(int32_t gang) {
    const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(gang, 0);
    return record != nullptr && TestKindBit(record->hostile, kPlayerGang, 0);
}

// The mission flow the commands reach, in place of the director, the help
// gate, the main script's world objects, the garages, the safehouses, the
// market and the dealer network: each call is written down as it reaches
// it, and the answers are what a test sets.
class cMissionFlowDouble final : public iMissionRequests,
                                 public iMissionHelp,
                                 public iMainScriptWorld,
                                 public iGangHate,
                                 public iMissionGarages,
                                 public iOwnedSafehouses,
                                 public iMarketTip,
                                 public iDealerSites {
public:
    void ToggleEnvironmentOverlay(bool load) override { Note("environment", load); }
    void RequestMission(uint32_t missionId) override { Note("request", missionId); }
    void ReplaceRunningMission(uint32_t missionId) override { Note("replace", missionId); }
    void SetMissionActive(bool active) override { Note("active", active); }
    bool IsFirstMissionForced() const override { return answer; }
    bool IsEndGameStarted() const override { return answer; }
    // Fills both outputs whatever it answers: record 4 gives item 5 and amount 250. The item
    // differs from the index, so a command that passed the index straight through would show up.
    bool GetEntryCost(int32_t recordIndex, uint32_t& item, uint32_t& amount) const override {
        item = static_cast<uint32_t>(recordIndex) + 1;
        amount = 250;
        return answer;
    }
    bool HasNoPendingPrerequisites(uint32_t /*missionId*/) const override { return answer; }
    bool IsMission947Reached() const override { return answer; }
    void SetMissionStatus(uint32_t missionId, uint32_t status) override { Note("status", missionId, status); }
    void SetAmbientMissionsStopped(bool stopped) override { Note("ambient missions stopped", stopped); }
    void CheckCompletionAwards() override { Note("awards"); }
    void AutosaveAfterPass() override { Note("autosave"); }

    void RunCheckNow() override { Note("help check"); }
    bool PresentRestartOffer() override { return answer; }
    void RequestPaidMissionHelp() override { Note("paid mission help"); }
    bool ShowHint364() override { return answer; }
    bool ShowOnceHelp(uint16_t textId, uint32_t progressFlag, bool defer, bool overHelp) override {
        Note("help once", textId, progressFlag, defer, overHelp);
        return answer;
    }
    bool ShowHelp(uint16_t textId, bool now, int32_t duration, bool force,
                  std::shared_ptr<cPersistentCallBack_Base> callback) override {
        Note("help", textId, now, duration, force, callback != nullptr);
        return answer;
    }

    void ToggleEndGameOverlay(bool on) override { Note("end game overlay", on); }
    void ToggleSafehouseSaleOverlay(bool on) override { Note("safehouse sale overlay", on); }
    bool IsTripSkipBusy() override { return answer; }
    bool IsRestarterBusy() override { return answer; }
    int32_t LaunchParam() const override { return answer ? 1 : 0; }
    void SetAmbientTrucks(bool on) override { Note("trucks", on); }
    void SetAmbientServices(bool taxis, bool paramedics, bool option4, bool option8) override {
        Note("services", taxis, paramedics, option4, option8);
    }
    void SetAmbientCriminals(bool on) override { Note("criminals", on); }
    void SetAmbientAccidents(bool on) override { Note("accidents", on); }
    void SetTaxiTripsEnabled(bool on, int32_t value) override { Note("taxi trips", on, value); }
    bool IsTaxiTripActive() override { return answer; }
    void EndAmbientTaxi() override { Note("end taxi"); }
    void SetSafehousesSuspended(bool suspend) override { Note("safehouses suspended", suspend); }
    void SetDealerMarkersShown(bool shown) override { Note("dealer markers", shown); }
    // Reports a running job a single time and clears the mark as it answers, so a second stop
    // finds nothing running.
    bool StopWarehouseJob() override {
        Note("stop warehouse job");
        return std::exchange(warehouseJobRunning, false);
    }
    void SetTollBoothsEnabled(bool on) override { Note("toll booths", on); }

    int32_t SlotCount() const override { return static_cast<int32_t>(kGangSlots.size()); }
    // Finds the slot by searching the list, because the gangs are not in rising order: gang 19 is
    // slot 8 and gang 18 is slot 9. A gang that is not listed gets kNoGangSlot.
    int32_t SlotOf(int32_t gang) const override {
        const auto* at = std::find(kGangSlots.begin(), kGangSlots.end(), gang);
        return at == kGangSlots.end() ? kNoGangSlot : static_cast<int32_t>(at - kGangSlots.begin());
    }
    int32_t GangInSlot(int32_t slot) const override { return kGangSlots.at(static_cast<size_t>(slot)); }
    int32_t Hate(int32_t gang) const override { return HateInSlot(SlotOf(gang)); }
    // The hate words are stored by slot, so the gang is translated first. A slot outside the ten
    // makes at() throw, which fails the test instead of writing past the array.
    void SetHate(int32_t gang, int32_t hate) override { hates.at(static_cast<size_t>(SlotOf(gang))) = hate; }
    int32_t HateInSlot(int32_t slot) const override { return hates.at(static_cast<size_t>(slot)); }

    void LockMissionGarages() override { Note("lock garages"); }
    void SetServicesDisabled(bool respray, bool bomb) override { Note("services disabled", respray, bomb); }
    void SetServicesFree(uint8_t respray, uint8_t bomb) override { Note("services free", respray, bomb); }
    bool SetMissionGarageLocked(const sFixedVector& point, bool locked) override {
        Note("garage locked", point.x, locked);
        return answer;
    }
    void SetDoorNear(const sFixedVector& point, bool open) override { Note("door", point.x, open); }
    bool WatchMissionGarage(const sFixedVector& point, const sCallbackHandle& parked, const Vehicle& /*expected*/,
                            const sCallbackHandle& entering) override {
        // Writes the parked handle before the entering one, as the interface passes them. Masking
        // down to the index bits leaves the plain number that the test gave its handler.
        Note("watch", point.x, parked.bits & sCallbackHandle::kIndexMask, entering.bits & sCallbackHandle::kIndexMask);
        return answer;
    }
    bool GetNearestServicePoint(const sFixedVector& point, bool respray, bool bomb,
                                sFixedVector& outPosition) const override {
        // The found point is one unit further along x than the one asked about, so a result can be
        // told from an echo of the input. With no answer the output is left untouched here.
        if (answer) outPosition = {point.x + kUnit, point.y, point.z};
        return answer && (respray || bomb);
    }
    bool IsControllingPlayer() const override { return answer; }
    bool IsResprayRunning() const override { return answer; }
    void SetNearestBlips(bool lockup, bool respray, bool bomb) override { Note("blips", lockup, respray, bomb); }

    void EndScene(bool end) override { Note("end scene", end); }
    void HighlightNearestOwned(bool on, bool preferred) override { Note("highlight", on, preferred); }
    // Carries the preferred switch out through z, since a returned position is all the caller gets
    // to see.
    sFixedVector GetNearestStartPoint(const sFixedVector& point, bool preferred) const override {
        return {point.x, point.y, preferred ? kUnit : 0};
    }
    void SetExitHandle(const sCallbackHandle& handle) override {
        Note("exit handle", handle.bits & sCallbackHandle::kIndexMask);
    }
    void BuyAt(const sFixedVector& point, bool free) override { Note("buy", point.x, free); }

    void SetMarketWord(int32_t value) override { Note("market word", value); }

    sFixedVector SitePosition(int32_t site) const override { return sites.at(static_cast<size_t>(site)); }

    // What every query answers.
    bool answer = false;
    // Kept apart from the shared answer because StopWarehouseJob both reads and clears it.
    bool warehouseJobRunning = false;
    // Indexed by slot, not by gang: gang 5 is stored at index 2.
    std::array<int32_t, kGangSlots.size()> hates{};
    std::array<sFixedVector, kDealerEntryCount> sites{};
    std::vector<std::string> calls;

private:
    template <typename... Words>
    void Note(const char* what, Words... words) {
        // Joins the name and its words with single spaces. Switches and small integers are
        // promoted to int before they are printed, so true becomes 1: StartMission(970) leaves
        // "environment 0" and then "request 970".
        std::string line = what;
        ((line += ' ', line += std::to_string(words)), ...);
        calls.push_back(std::move(line));
    }

    // The registrations are declared after the data they lead to. Members are built in this order
    // and destroyed in reverse, so the answers and the call list exist before the first
    // registration and outlast the last one.
    cSeamRegistration<iMissionRequests> mRequests{*this};
    cSeamRegistration<iMissionHelp> mHelp{*this};
    cSeamRegistration<iMainScriptWorld> mWorld{*this};
    cSeamRegistration<iGangHate> mGangs{*this};
    cSeamRegistration<iMissionGarages> mGarages{*this};
    cSeamRegistration<iOwnedSafehouses> mSafehouses{*this};
    cSeamRegistration<iMarketTip> mMarket{*this};
    cSeamRegistration<iDealerSites> mDealers{*this};
};

class MissionControlCommandsTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        // The progress flags and dealer sites are read from the save record, which outlives a
        // test. Zeroing it lets the dealer counts start from nothing.
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        // The player stands 500 units from the origin, well away from the entities and points that
        // other tests put near it. Tests that need peds close by place them relative to his
        // position.
        mPlayer = &PlacePlayer(0, {0, -500 * kUnit, 0});
        BindScriptPlayerHandles();
        // The call counters are global and are compared with absolute totals, such as 3 mode
        // switches or 82 marker refreshes, so they must start at zero here.
        ResetMissionWorldCalls();
        ReplayMgr().SetReplayMode(false);
    }
    void TearDown() override {
        // The ped table is shared and only some tests build it. Dropping it here keeps one test's
        // hostilities and group settings out of the next, and the script's handles are let go
        // before the players they belong to are destroyed.
        PedInfo().Drop();
        ResetScriptPlayerHandles();
        DestroyPlayers();
        cPedWorldTest::TearDown();
    }

    cPlayer* mPlayer = nullptr;
};

TEST_F(MissionControlCommandsTest, EachCommandReachesTheMissionFlowInItsOwnOrder) {
    // The two indices differ, so a command that swaps its handles produces a different line.
    const cRecordingHandler handler;
    const sCallbackHandle first = handler.Handle(11);
    const sCallbackHandle second = handler.Handle(22);
    struct sCase {
        const char* name;
        // A plain function pointer, which a lambda without captures converts to. That is why the
        // two handles come in as parameters and are not captured.
        void (*command)(const sCallbackHandle& first, const sCallbackHandle& second);
        std::vector<std::string> calls;
    } const cases[] = {
        {"a launch unloads the environment first",
         [](const sCallbackHandle&, const sCallbackHandle&) { StartMission(970); },
         {"environment 0", "request 970"}},
        {"the end game unloads it before its overlay",
         [](const sCallbackHandle&, const sCallbackHandle&) { StartEndGame(true); },
         {"environment 0", "end game overlay 1"}},
        {"a replacement", [](const sCallbackHandle&, const sCallbackHandle&) { ReplaceMission(971); }, {"replace 971"}},
        {"the busy mark", [](const sCallbackHandle&, const sCallbackHandle&) { SetMissionBusy(true); }, {"active 1"}},
        {"a record's status",
         [](const sCallbackHandle&, const sCallbackHandle&) { SetMissionRecordStatus(970, 3); },
         {"status 970 3"}},
        {"the awards, then the autosave",
         [](const sCallbackHandle&, const sCallbackHandle&) {
             // Two commands in one case, since it is the order of their calls that is checked.
             CheckAwards();
             RequestAutosave();
         },
         {"awards", "autosave"}},
        {"a help line with a callback is forced",
         [](const sCallbackHandle&, const sCallbackHandle&) {
             // The callback passed is empty, hence the last word 0, yet the force word before it
             // is 1: forcing belongs to the command and does not depend on having a callback.
             ShowMissionHelpWithCallback(1400, true, 90, std::shared_ptr<cPersistentCallBack_Base>());
         },
         {"help 1400 1 90 1 0"}},
        {"a help line once",
         [](const sCallbackHandle&, const sCallbackHandle&) { ShowHelpOnce(1401, 7, true, false); },
         {"help once 1401 7 1 0"}},
        {"the taxis and their fellow services",
         [](const sCallbackHandle&, const sCallbackHandle&) { SetAmbientTaxisEnabled(true, false, true, false); },
         {"services 1 0 1 0"}},
        {"a garage watch takes the parked handle before the entering one",
         [](const sCallbackHandle& entering, const sCallbackHandle& parked) {
             // The command takes the entering handle before the parked one, while the garages take
             // them the other way round. Entering is 11 and parked is 22, so the line reads 22
             // then 11, after the x of 3 * 4096 = 12288.
             WatchGarage({3 * kUnit, 0, 0}, entering, Vehicle(), parked);
         },
         {"watch 12288 22 11"}},
        {"the garage markers' words are switches",
         [](const sCallbackHandle&, const sCallbackHandle&) { ResetGarageMarkers(0, 5, -1); },
         {"blips 0 1 1"}},
        {"a safehouse's word picks the preferred kind",
         [](const sCallbackHandle&, const sCallbackHandle&) { UpdateSafehouseMarkers(true, 2); },
         {"highlight 1 1"}},
        {"a safehouse bought",
         [](const sCallbackHandle&, const sCallbackHandle&) { SetSafehouseStateAt({kUnit, 0, 0}, true); },
         {"buy 4096 1"}},
        {"the safehouse exit handle",
         [](const sCallbackHandle& handle, const sCallbackHandle&) { SetSafehouseExitHandle(handle); },
         {"exit handle 11"}},
        {"the market word", [](const sCallbackHandle&, const sCallbackHandle&) { SetStockMarketValue(-42); },
         {"market word -42"}},
        {"the dealer markers' switch",
         [](const sCallbackHandle&, const sCallbackHandle&) { SetDrugDealerMarkersEnabled(false); },
         {"dealer markers 0"}},
        {"no warehouse job running: the busy mark stays",
         [](const sCallbackHandle&, const sCallbackHandle&) { StopWarehouseJob(); },
         {"stop warehouse job"}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new double per case starts with an empty call list, so the comparison covers this
        // command's calls alone, both their number and their order.
        cMissionFlowDouble flow;
        c.command(first, second);
        EXPECT_EQ(flow.calls, c.calls);
    }

    cMissionFlowDouble flow;
    flow.warehouseJobRunning = true;
    // The first call finds a job and so also sends "active 0". The second finds none and leaves
    // the busy mark alone, which matters when another mission has set it since.
    StopWarehouseJob();
    StopWarehouseJob();
    EXPECT_EQ(flow.calls, (std::vector<std::string>{"stop warehouse job", "active 0", "stop warehouse job"}))
        << "the job that ran as a mission lifts the busy mark once";
}

TEST_F(MissionControlCommandsTest, TheQueriesGiveTheMissionFlowsAnswersAndTheNeutralOnesWithoutIt) {
    const sFixedVector at{2 * kUnit, 3 * kUnit, 0};
    for (const bool registered : {false, true}) {
        SCOPED_TRACE(registered);
        // The double registers itself when it is constructed, so leaving the optional empty is
        // what makes the first round run without a mission flow.
        std::optional<cMissionFlowDouble> flow;
        if (registered) {
            flow.emplace();
            flow->answer = true;
        }
        EXPECT_EQ(IsFirstMissionForced(), registered ? 1 : 0);
        EXPECT_EQ(IsEndGameStarted(), registered ? 1 : 0);
        EXPECT_EQ(MissionHasNoPrerequisites(970), registered);
        EXPECT_EQ(HasMission947BeenReached(), registered);
        EXPECT_EQ(ShowRestartOffer(), registered);
        EXPECT_EQ(ShowContextHint(), registered);
        EXPECT_EQ(IsTripSkipBusy(), registered);
        EXPECT_EQ(IsRestarterBusy(), registered);
        // The one query here with the opposite sense: the double's launch parameter is 1 when it
        // answers true, so clear is false. Without a main script world it counts as clear.
        EXPECT_EQ(IsLaunchParamClear(), !registered);
        EXPECT_EQ(IsTaxiTripActive(), registered);
        EXPECT_EQ(IsGarageControllingPlayer(), registered);
        EXPECT_EQ(IsResprayRunning(), registered);
        EXPECT_EQ(SetMissionGarageLockedNear(at, true), registered);
        // Neither handle is expected to be valid in either round. The double offers no taxi and no
        // marker, so its answers play no part in these two.
        EXPECT_FALSE(GetAmbientTaxi().IsValid());
        EXPECT_FALSE(GetGarageMarkerNear(at).IsValid());

        // Both start at 9 to show that the command leaves its outputs alone when there is no
        // mission flow. With one, record 4 gives 4 + 1 = 5 and 250.
        uint32_t item = 9;
        uint32_t amount = 9;
        EXPECT_EQ(GetMissionEntryCost(4, item, amount), registered);
        EXPECT_EQ(item, registered ? 5u : 9u);
        EXPECT_EQ(amount, registered ? 250u : 9u);

        // Starts away from zero so that the origin in the round without garages is seen to have
        // been written. With them, x is 2 + 1 = 3 units.
        sFixedVector found{1, 2, 3};
        EXPECT_EQ(FindNearestGarage(at, true, false, found), registered);
        EXPECT_EQ(found.x, registered ? 3 * kUnit : 0) << "the origin when none is found";
        EXPECT_EQ(found.y, registered ? at.y : 0);

        const sFixedVector start = GetSafehouseStartPoint(at, true);
        EXPECT_EQ(start.x, registered ? at.x : 0);
        EXPECT_EQ(start.z, registered ? kUnit : 0);

        if (flow) flow->sites[7] = {5 * kUnit, 6 * kUnit, 0};
        // The site's value is kept in the progress record and not by the dealer network, so it
        // reads 1 in both rounds while the position needs the network.
        cProgressRecord::SetDealerSite(7, 1);
        const sDealerInfo dealer = GetDealerInfo(7);
        EXPECT_EQ(dealer.position.x, registered ? 5 * kUnit : 0) << "the origin before any network places it";
        EXPECT_EQ(dealer.value, 1);
        // Put back so that the next round sets the site from 0 again.
        cProgressRecord::SetDealerSite(7, 0);
    }
}

TEST_F(MissionControlCommandsTest, ReducingGangHateTakesOff450AndReappliesTheMonitor) {
    std::string reason;
    // The table has to be built first: the command records hostility there, and without a record
    // HostileToPlayerGang would answer false whatever happened.
    ASSERT_TRUE(PedInfo().Build(GangPedInfo(), &reason)) << reason;
    cMissionFlowDouble monitor;
    struct sCase {
        int32_t before;
        int32_t after;
        bool hostileAfter;
    } const cases[] = {{1000, 450, true}, {700, 250, true}, {400, 0, false}, {451, 1, true}, {450, 0, false}};
    // The result is the hate less 450, kept between 0 and 450: 700 gives 250, 400 stops at 0, and
    // 1000 gives 450 and not 550. Hostility follows the reduced value, so the step from 700 to 400
    // also shows an earlier hostile mark being taken back.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.before);
        monitor.SetHate(5, c.before);
        ReduceGangHate(5);
        EXPECT_EQ(monitor.Hate(5), c.after);
        EXPECT_EQ(HostileToPlayerGang(5), c.hostileAfter);
    }

    // Gang 1 has no hate word: nothing changes, but every gang that still
    // hates is made hostile again, the last two slots' gangs among them.
    for (const int32_t gang : kGangSlots) ASSERT_TRUE(PedInfo().ResetTypeHostileSets(gang, kAllModels));
    // Gang 0 is in slot 0, while gangs 18 and 19 are in the last two. Gang 5 still has the 0 that
    // the last case left, so it is expected to stay peaceful along with gang 19.
    monitor.SetHate(0, 300);
    monitor.SetHate(18, 900);
    monitor.SetHate(19, 0);
    ReduceGangHate(1);
    EXPECT_EQ(monitor.Hate(0), 300);
    EXPECT_EQ(monitor.Hate(18), 900) << "slots 8 and 9 are never lowered";
    EXPECT_TRUE(HostileToPlayerGang(0));
    EXPECT_TRUE(HostileToPlayerGang(18));
    EXPECT_FALSE(HostileToPlayerGang(19));
    EXPECT_FALSE(HostileToPlayerGang(5));
    EXPECT_FALSE(HostileToPlayerGang(1));

    // This time gang 18 is named directly. It is in slot 9, so its 900 stays as it was, where a
    // lower slot would have dropped to 450.
    ReduceGangHate(18);
    EXPECT_EQ(monitor.Hate(18), 900);
}

TEST_F(MissionControlCommandsTest, WithNoMonitorNoGangIsLoweredOrMadeHostile) {
    std::string reason;
    ASSERT_TRUE(PedInfo().Build(GangPedInfo(), &reason)) << reason;
    // The records exist and their hostile sets are emptied, so a false answer below comes from a
    // clear bit and not from a missing record.
    for (const int32_t gang : kGangSlots) ASSERT_TRUE(PedInfo().ResetTypeHostileSets(gang, kAllModels));
    ReduceGangHate(5);
    for (const int32_t gang : kGangSlots) EXPECT_FALSE(HostileToPlayerGang(gang)) << gang;
}

// A ped of a chosen type and model, left where it is put.
class cGroupPed final : public cPed {
public:
    // The base is built with zeros and the wanted type is set afterwards, always with model 0.
    cGroupPed(int32_t type, const sFixedVector& at) : cPed(0, 0) {
        SetPedType(type, 0);
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
};

TEST_F(MissionControlCommandsTest, GroupSettingsReachTheGroupsPedsNearAPlayerAtOnce) {
    std::string reason;
    ASSERT_TRUE(PedInfo().Build(GangPedInfo(), &reason)) << reason;
    const sFixedVector at = mPlayer->GetPosition();
    // The four peds differ from one another in a single respect that matters: near is 10 units
    // away, held is as close but referenced by a script, far is at 150 units, and other is close
    // but of group 19.
    auto* near = new cGroupPed(20, {at.x + 10 * kUnit, at.y, at.z});
    auto* held = new cGroupPed(20, {at.x, at.y + 10 * kUnit, at.z});
    held->AddScriptRef();
    auto* far = new cGroupPed(20, {at.x + 150 * kUnit, at.y, at.z});
    auto* other = new cGroupPed(19, {at.x - 10 * kUnit, at.y, at.z});
    // Read before any setting is made, so the checks on the held and far peds compare with what
    // those peds really started with.
    const uint8_t delayBefore = far->GetFireDelay();
    const uint8_t chanceBefore = far->GetHitChance();

    SetGroupSettingA(20, 12);
    SetGroupSettingB(20, 1);
    SetGroupSettingC(20, 55);
    SetGroupAngle(20, 10);
    EXPECT_EQ(near->GetFireDelay(), 12);
    EXPECT_TRUE(near->DropsWeapons());
    EXPECT_EQ(near->GetHitChance(), 55);
    // The angle is stored as 182 steps per unit, so 10 becomes 1820, both on the ped and in the
    // group's table entries.
    EXPECT_EQ(near->GetWeaponInventory().GetAccuracyModifier(), 10 * 182);
    EXPECT_EQ(held->GetFireDelay(), delayBefore) << "a script holds it";
    EXPECT_EQ(far->GetFireDelay(), delayBefore) << "beyond 100 units";
    EXPECT_EQ(far->GetHitChance(), chanceBefore);
    EXPECT_NE(other->GetFireDelay(), 12) << "another group";

    // Restoring brings back the fire delay, the weapon drop and the accuracy, on the live ped as
    // well as in the table. The hit chance is not part of it, so 55 remains.
    RestoreGroupSettings(20);
    EXPECT_EQ(near->GetFireDelay(), PedInfo().GetPedInfoRecord(20, 0)->fireDelay);
    EXPECT_FALSE(near->DropsWeapons());
    EXPECT_EQ(near->GetHitChance(), 55) << "the restraint stays";
    EXPECT_EQ(near->GetWeaponInventory().GetAccuracyModifier(), 0);
    // Balances the AddScriptRef above, so the ped is no longer held by a script when the world is
    // torn down.
    held->DropScriptRef();
}

TEST_F(MissionControlCommandsTest, AClearedHostilityLeavesTheTableAndTheNearbyPeds) {
    std::string reason;
    ASSERT_TRUE(PedInfo().Build(GangPedInfo(), &reason)) << reason;
    const sFixedVector at = mPlayer->GetPosition();
    // Both hostilities go into the table before the ped is made, because the ped takes its enemies
    // from the table when it gets its type. The second one, against gang 1, is there to show that
    // clearing is selective.
    SetGroupHostile(5, kPlayerGang, false);
    SetGroupHostile(5, 1, false);
    auto* near = new cGroupPed(5, {at.x + 10 * kUnit, at.y, at.z});
    ASSERT_TRUE(TestKindBit(near->HostileKinds(), kPlayerGang, 0));

    // Has to change two places: the table, which later peds start from, and the set that a ped
    // already in the world carries itself.
    ClearGroupHostile(5, kPlayerGang, false);
    EXPECT_FALSE(HostileToPlayerGang(5));
    EXPECT_FALSE(TestKindBit(near->HostileKinds(), kPlayerGang, 0));
    EXPECT_TRUE(TestKindBit(near->HostileKinds(), 1, 0)) << "its other enemies stay";
    EXPECT_TRUE(TestKindBit(PedInfo().GetPedInfoRecord(5, 0)->hostile, 1, 0));

    // The director's neutral relation: neither hostile nor friendly.
    SetGroupHostile(5, kPlayerGang, false);
    tKindSet friends{};
    SetTypeKindBits(friends, kPlayerGang);
    // Writes the friendly set this time, so gang 5 is now both hostile and friendly to gang 13 and
    // the neutral relation has two marks to remove.
    ASSERT_TRUE(PedInfo().WriteKindSet(friends, 5, 0, false));
    // Relation 2 must leave both sets as they are. Relation 0 below is the one that clears them.
    SetGangRelation(5, kPlayerGang, 2);
    EXPECT_TRUE(HostileToPlayerGang(5)) << "only the neutral relation is set";
    EXPECT_TRUE(TestKindBit(PedInfo().GetPedInfoRecord(5, 0)->friendly, kPlayerGang, 0));
    SetGangRelation(5, kPlayerGang, 0);
    EXPECT_FALSE(HostileToPlayerGang(5));
    EXPECT_FALSE(TestKindBit(PedInfo().GetPedInfoRecord(5, 0)->friendly, kPlayerGang, 0));
    EXPECT_FALSE(TestKindBit(near->HostileKinds(), kPlayerGang, 0));
    // A group outside the table changes nothing.
    ClearGroupHostile(99, 1, false);
    // The table has 53 kinds, so 99 is outside whether it comes as the group or as the enemy. Gang
    // 1 still being hostile to gang 5 shows that neither call touched the entry.
    ClearGroupHostile(5, 99, false);
    EXPECT_TRUE(TestKindBit(PedInfo().GetPedInfoRecord(5, 0)->hostile, 1, 0));
}

TEST_F(MissionControlCommandsTest, GroupSettingsGoToEveryMemberEntryAndBack) {
    std::string reason;
    ASSERT_TRUE(PedInfo().Build(GangPedInfo(), &reason)) << reason;
    // The 30 is the chance of the first weapon and the second gets the remainder, 100 - 30 = 70.
    SetGroupChoicePair(20, 3, 7, 30);
    SetGroupAngle(20, 10);
    SetGroupSettingA(20, 12);
    SetGroupSettingB(20, 1);
    SetGroupSettingC(20, 55);
    // Models 0 and 40 are the first and the last of group 20's 41 entries, so a setting that
    // stopped at the first model or one short of the end would be caught.
    for (const int32_t model : {0, 40}) {
        SCOPED_TRACE(model);
        const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(20, model);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->weaponA, 3);
        EXPECT_EQ(record->weaponB, 7);
        EXPECT_EQ(record->chanceA, 30);
        EXPECT_EQ(record->chanceB, 70);
        EXPECT_EQ(record->aimSpread, 10 * 182);
        EXPECT_EQ(record->fireDelay, 12);
        EXPECT_EQ(record->dropsWeapons, 1);
        EXPECT_EQ(record->hitChance, 55);
    }
    EXPECT_EQ(PedInfo().GetPedInfoRecord(19, 0)->fireDelay, 0) << "other groups keep theirs";

    RestoreGroupSettings(20);
    const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(20, 0);
    // 255 is what a restored entry holds for the weapon choice. The refused call further down must
    // leave it there, since a pair with 101 percent would otherwise have written weapon 3.
    EXPECT_EQ(record->weaponA, 255);
    EXPECT_EQ(record->aimSpread, 0);
    EXPECT_EQ(record->fireDelay, 0);
    EXPECT_EQ(record->hitChance, 55) << "the fire restraint stays";

    // Outside the table, or a percent beyond 100: refused.
    SetGroupChoicePair(20, 3, 7, 101);
    EXPECT_EQ(record->weaponA, 255);
    // Group 60 is past the last of the 53 kinds and -1 is before the first. Nothing is read back,
    // so it is enough that both calls return without reaching for an entry.
    SetGroupAngle(60, 10);
    SetGroupSettingA(-1, 12);
}

TEST_F(MissionControlCommandsTest, PropsAreKeptOutOfTheCircleAndItsPedsClearedOnce) {
    auto* near = new cTestEntity();
    near->SetPosition({3 * kUnit, 0, 0});
    // The entity inside the circle is destroyed by the call, so a bare pointer to it would dangle.
    // The weak reference turns null instead and can still be asked.
    cWeakRef nearRef;
    nearRef.Assign(near);
    auto* far = new cTestEntity();
    far->SetPosition({9 * kUnit, 0, 0});
    cWeakRef farRef;
    farRef.Assign(far);

    // The radius is given in whole units and stored in fixed point, 6 * 4096 = 24576. The entity
    // at 3 units is inside and the one at 9 is outside.
    ClearPropsAround({0, 0, 0}, 6);
    EXPECT_EQ(PropManager().ExclusionRadius(), 6 * kUnit);
    EXPECT_EQ(nearRef.Target(), nullptr);
    EXPECT_NE(farRef.Target(), nullptr);
    EXPECT_EQ(PositionList().head, nullptr) << "the circle's area is gone with the call";

    ClearPropExclusion();
    EXPECT_EQ(PropManager().ExclusionRadius(), 0);
}

TEST_F(MissionControlCommandsTest, StreamingModesZeroToTwoSelectZeroOneAndFour) {
    struct sCase {
        // The order matters: the values outside come last, after 1 has selected mode 1, so the
        // mode expected for 3, -1 and 4 is the one left standing.
        int32_t n;
        int32_t mode;
    } const cases[] = {{2, 4}, {0, 0}, {1, 1}, {3, 1}, {-1, 1}, {4, 1}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.n);
        SetStreamingMode(c.n);
        EXPECT_EQ(MissionWorldCalls().streamingMode, c.mode);
    }
    // Counts the switches as well, because a call that set mode 1 again would not show in the mode
    // itself.
    EXPECT_EQ(MissionWorldCalls().streamingModeSwitches, 3u) << "3 and the others outside are ignored";
}

TEST_F(MissionControlCommandsTest, ATouchOnTheRectanglesEdgeIsInside) {
    // Takes whole screen coordinates and returns fixed-point corners, so 10 becomes 40960 and 70
    // becomes 286720.
    const sScreenRect rect = MakeScreenRect(10, 20, 110, 70);
    EXPECT_EQ(rect.corner0.x, 10 * kUnit);
    EXPECT_EQ(rect.corner1.y, 70 * kUnit);
    EXPECT_FALSE(IsTouchActive());
    EXPECT_FALSE(IsTouchInRect(rect.corner0, rect.corner1)) << "no touch";

    struct sCase {
        int32_t x;
        int32_t y;
        bool inside;
    } const cases[] = {
        {10, 20, true},  {110, 70, true}, {10, 70, true},  {110, 20, true}, {60, 45, true},
        {9, 45, false},  {111, 45, false}, {60, 19, false}, {60, 71, false},
    };
    // Created after the checks above, which need the state without any touch input registered.
    cTouchInputDouble touch;
    cSeamRegistration<iTouchInput> seam(touch);
    // All four corners count as inside. One step beyond an edge, at 9, 111, 19 or 71, is outside,
    // so both ends of both ranges are inclusive.
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        touch.active = 1;
        touch.x = static_cast<int16_t>(c.x);
        touch.y = static_cast<int16_t>(c.y);
        ASSERT_TRUE(IsTouchActive());
        EXPECT_EQ(GetTouchPosition().x, c.x * kUnit);
        EXPECT_EQ(IsTouchInRect(rect.corner0, rect.corner1), c.inside);
    }
    touch.active = 0;
    EXPECT_FALSE(IsTouchInRect(rect.corner0, rect.corner1)) << "lifted";
}

TEST_F(MissionControlCommandsTest, PercentPairsOutsideTheTableOrThePlayersChangeNothing) {
    sPopulationSpawner& spawner = mPlayer->Spawner();
    // The arguments are index, ped percent, vehicle percent and player. The entry stores the
    // vehicle first, which is why 30 and 40 are checked the other way round.
    EXPECT_TRUE(SetPlayerPercentPair(0, 30, 40, 0));
    EXPECT_EQ(spawner.categoryPercents[0].vehicle, 40) << "byte 0 takes the second value";
    EXPECT_EQ(spawner.categoryPercents[0].ped, 30);
    // The table has 20 entries, so 19 is the last one that is accepted.
    EXPECT_TRUE(SetPlayerPercentPair(19, 1, 2, 0));
    EXPECT_EQ(spawner.categoryPercents[19].vehicle, 2);
    EXPECT_EQ(spawner.categoryPercents[19].ped, 1);

    struct sCase {
        int32_t index;
        int32_t player;
    } const refused[] = {{-1, 0}, {20, 0}, {1000, 0}, {3, 1}, {3, 2}, {3, -1}};
    // The first three are outside the table. The last three use a good index with a player number
    // that has no player, as only player 0 is placed.
    for (const sCase& c : refused) {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.player));
        EXPECT_FALSE(SetPlayerPercentPair(c.index, 7, 7, c.player));
    }
    // Index -1 or 20 written without a range check would land on these neighbouring bytes and turn
    // their 100 into 7.
    EXPECT_EQ(spawner.pedDensityPercent, 100) << "the byte before the table";
    EXPECT_EQ(spawner.vehicleDensityPercent, 100) << "the byte after it";
    // Entry 3 was aimed at with the wrong player numbers and still has its starting 100, so those
    // calls did not fall back on player 0.
    EXPECT_EQ(spawner.categoryPercents[3].vehicle, 100);
}

TEST_F(MissionControlCommandsTest, PlayerEventsOutsideTheListenerAreRefused) {
    cRecordingHandler handler;
    // The valid words run from 0 to kPlayerEventCount - 1. The count itself is the nearest value
    // that must be refused, and the two subscriptions below take both ends of the range.
    for (const int32_t word : {-1, kPlayerEventCount, 100000}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(SubscribePlayerEvent(word, handler.Handle(1)));
    }
    EXPECT_TRUE(SubscribePlayerEvent(kPlayerEventCount - 1, handler.Handle(2)));
    EXPECT_TRUE(SubscribePlayerEvent(0, handler.Handle(3)));
}

TEST_F(MissionControlCommandsTest, ObjectGroupStatesOutsideTheTableChangeNothing) {
    // The rows are global state that may hold values from elsewhere, so they are zeroed before the
    // test and again after it.
    for (int32_t row = 0; row < cObjectGroups::kRows; ++row) ObjectGroups().SetRowState(row, 0);
    SetObjectGroupState(3, 2);
    EXPECT_EQ(ObjectGroups().RowState(3), 2);
    SetObjectGroupState(15, 3);
    EXPECT_EQ(ObjectGroups().RowState(15), 3);
    struct sCase {
        int32_t group;
        int32_t state;
    } const refused[] = {{-1, 1}, {24, 1}, {3, -1}, {3, 4}, {3, 8}, {23, 1}};
    // Group 3 has state 2 at this point, so a refused state of -1, 4 or 8 that was stored after
    // all, even cut down to a few bits, would show in the row.
    for (const sCase& c : refused) SetObjectGroupState(c.group, c.state);
    EXPECT_EQ(ObjectGroups().RowState(3), 2);
    EXPECT_EQ(ObjectGroups().RowState(15), 3);
    for (int32_t row = 0; row < cObjectGroups::kRows; ++row) ObjectGroups().SetRowState(row, 0);
}

TEST_F(MissionControlCommandsTest, DealerEntriesSetTheirFlagsOnceAtFortyAndEighty) {
    cMissionFlowDouble flow;
    flow.sites[80] = {7 * kUnit, 8 * kUnit, 0};
    // Entries 0 to 38 make 39 switched on, one short of the first flag. The next call brings the
    // total to 40.
    for (int32_t entry = 0; entry < 39; ++entry) SetDealerEntry(entry, true);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(5), 0);
    SetDealerEntry(39, true);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(5), 1) << "40 on";
    EXPECT_EQ(cProgressRecord::GetTradeFlag(6), 0);
    // Entries 40 to 79 add another 40 to the 40 already on, which reaches 80 and sets the second
    // flag.
    for (int32_t entry = 40; entry < 80; ++entry) SetDealerEntry(entry, true);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(6), 1) << "80 on";
    // Entry 80 is the last valid one and the 81st to be switched on.
    SetDealerEntry(80, true);
    EXPECT_EQ(cProgressRecord::SumDealerSites(), 81u);

    // Switching off keeps the flags; the markers follow every change.
    SetDealerEntry(0, false);
    EXPECT_EQ(cProgressRecord::GetDealerSite(0), 0);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(5), 1);
    // 81 calls that switched an entry on and one that switched it off make 82, so a refresh
    // follows a change in either direction.
    EXPECT_EQ(MissionWorldCalls().dealerMarkerRefreshes, 82u);

    const sDealerInfo last = GetDealerInfo(80);
    EXPECT_EQ(last.position.x, 7 * kUnit);
    EXPECT_EQ(last.value, 1);
    // -1 and 81 lie just outside the table. Setting them does nothing, and reading them gives the
    // origin and 0 without asking the network for a position.
    for (const int32_t entry : {-1, 81, 4096}) {
        SCOPED_TRACE(entry);
        SetDealerEntry(entry, true);
        const sDealerInfo none = GetDealerInfo(entry);
        EXPECT_EQ(none.position.x, 0);
        EXPECT_EQ(none.value, 0);
    }
    EXPECT_EQ(MissionWorldCalls().dealerMarkerRefreshes, 82u) << "nothing for an entry outside";
    EXPECT_EQ(cProgressRecord::SumDealerSites(), 80u);
    // The switch is sent with true even for the entry that was turned off: it shows the markers as
    // a group and says nothing about the entry.
    EXPECT_EQ(std::count(flow.calls.begin(), flow.calls.end(), "dealer markers 1"), 82)
        << "each refresh lifts the launch's hold on the markers";
}

TEST_F(MissionControlCommandsTest, ThePropOptionAndTheExplosionSwitchReachTheirManagers) {
    ASSERT_TRUE(PropManager().IsFullPlacement()) << "on at start";
    ASSERT_FALSE(IsExplosionToleranceCheckOn()) << "off at start";
    // Any nonzero word switches on, -1 included. It begins with 0 because the prop option is
    // already on, so the first round has to change it.
    for (const auto& [value, on] : {std::pair{0, false}, {1, true}, {0, false}, {7, true}, {-1, true}}) {
        SCOPED_TRACE(value);
        SetPropOption(value);
        EXPECT_EQ(PropManager().IsFullPlacement(), on);
        SetExplosionSwitch(value);
        EXPECT_EQ(IsExplosionToleranceCheckOn(), on);
    }
    // Both managers are global, so they are put back to the starting states asserted at the top.
    SetPropOption(1);
    ResetExplosionState();
}

TEST_F(MissionControlCommandsTest, TheStateRecordStartsEmptyAndTheShutdownResetKeepsTheMainScriptsWords) {
    sMissionControlState& state = MissionControl();
    // The record is global and may hold another test's values, so the empty state has to be made
    // before it can be checked.
    state.Clear();
    EXPECT_EQ(GetStateByteA(), 0);
    EXPECT_EQ(GetStateByteB(), 0);
    EXPECT_FALSE(IsWorldStartRequested());
    EXPECT_FALSE(IsWorldSceneFlagSet());
    EXPECT_FALSE(IsClearingArea());

    // Gives the record's parts values away from their cleared state, so that what the shutdown
    // reset drops and what it keeps can be told apart afterwards.
    SetStateByteA(3);
    SetStateByteB(1);
    SetWorldStartRequest(true);
    state.taxiTripState = 2;
    SetWorldSceneFlag(true);
    SetMissionSceneFlag(true);
    // The area must outlast the call, because IsClearingArea is asked both before and after the
    // reset.
    ClearAreaAroundPoint({0, 0, 0}, 5);
    ASSERT_TRUE(IsClearingArea());
    SetKillBroadcast(true, true);
    SetVehicleDamageCredit(true);
    // Moved away from the 100 that the reset is expected to put back.
    mPlayer->Spawner().pedDensityPercent = 20;
    mPlayer->Spawner().vehicleDensityPercent = 30;

    SetScriptClockShown(true);
    SetSaveScreenClockShown(true);
    SetScriptSuppressedState(true);

    // Drops the clock requests, the suppressed state, the scene flag and the cleared area, and
    // restores the densities. The start request, byte A and the trip state belong to the main
    // script and pass through unchanged.
    ResetMissionControlState();
    EXPECT_FALSE(IsPdaClockRequested()) << "the last game's clock requests";
    EXPECT_FALSE(IsScriptSuppressedState());
    EXPECT_FALSE(IsWorldSceneFlagSet());
    EXPECT_FALSE(IsClearingArea());
    EXPECT_EQ(mPlayer->Spawner().pedDensityPercent, 100);
    EXPECT_EQ(mPlayer->Spawner().vehicleDensityPercent, 100);
    EXPECT_TRUE(IsWorldStartRequested()) << "a replay's request survives the reset";
    EXPECT_EQ(GetStateByteA(), 3);
    EXPECT_EQ(state.taxiTripState, 2);

    // Clear is the stronger of the two: it also wipes the words that the reset has just kept.
    state.Clear();
    EXPECT_EQ(GetStateByteB(), 0);
    EXPECT_EQ(state.taxiTripState, 0);
    EXPECT_FALSE(IsWorldStartRequested());
}

// A handle kept past the reset would reach into the last game's processes.
TEST_F(MissionControlCommandsTest, TheResetLetsGoOfTheHandlesOfThePdaCommandsAndTheScreenBridges) {
    // Every handle below comes from this one handler, so a single reference count at the end
    // covers them all.
    cRecordingHandler handler;
    SetPdaMiniGameTapHandle(handler.Handle(1));
    SetPdaMarkerCallback(handler.Handle(2));
    ASSERT_TRUE(OnPatientFlatlined(handler.Handle(3)));
    ASSERT_TRUE(OnPatientRevived(handler.Handle(3)));
    ASSERT_TRUE(OnPdaEventA(handler.Handle(4)));
    // The menu is reset first, then filled, then opened with its two handles. The entry is needed
    // so that the zero count after the reset means something.
    ResetRaceSelectMenu(1, 2);
    ASSERT_TRUE(AddRaceSelectEntry(5, 6, 1, nullptr, 0));
    OpenRaceSelectMenu(0, handler.Handle(5), handler.Handle(6));
    OpenVigilanteComputer(handler.Handle(7));
    SetHudSonarTapCallback(handler.Handle(8));

    ResetMissionControlState();
    EXPECT_FALSE(HasPdaMiniGameTapHandle());
    EXPECT_FALSE(HasPdaMarkerCallback());
    // An event with no first subscriber has none at all, so this shows that the subscription is
    // gone and has not just been silenced.
    EXPECT_EQ(FirstSubscriber(PdaScriptFields().ParamedicArrestStartedEvent()), nullptr);
    EXPECT_EQ(FirstSubscriber(PdaScriptFields().ParamedicArrestEndedEvent()), nullptr);
    EXPECT_EQ(FirstSubscriber(PdaEventA()), nullptr);
    EXPECT_FALSE(RaceSelectMenu().select.has_value());
    EXPECT_FALSE(RaceSelectMenu().cancel.has_value());
    EXPECT_EQ(RaceSelectMenu().entryCount, 0);
    EXPECT_FALSE(VigilanteComputer().callback.has_value());
    EXPECT_FALSE(HasHudSonarTapCallback());
    // A handle that is kept holds a reference to the proxy. One left behind in any of these places
    // would raise the count above 1, even where no separate check asks for it.
    EXPECT_EQ(handler.WeakProxy()->refCount, 1u) << "only the handler's own reference is left";
}

// What the molotov commands tell the stations, kept.
class cRecordingStations final : public iMolotovStations {
public:
    void SetActive(bool on) override { active = on; }
    void SetStationMarkers(bool show) override { markers = show; }
    void SetMiniGameOption(int32_t value) override { option = value; }
    // Keeps the index and not the handle, so the double adds no reference that would outlive the
    // handler.
    void SetFinishedCallback(const sCallbackHandle& handle) override { finished = handle.Index(); }
    void SetExplosionCallback(const sCallbackHandle& handle) override { explosion = handle.Index(); }

    bool active = false;
    bool markers = false;
    int32_t option = 0;
    uint32_t finished = 0;
    uint32_t explosion = 0;
};

TEST_F(MissionControlCommandsTest, TheMolotovCommandsReachTheStations) {
    cRecordingHandler handler;
    // Nothing wired: nothing to reach, nothing breaks.
    SetMolotovStationsEnabled(true);
    SetMolotovStationMarkers(true);
    SetMolotovWord(3);
    SetMolotovHandleA(handler.Handle(1));

    // Declared before its registration, so it is destroyed after it and the seam never leads to a
    // dead object.
    cRecordingStations stations;
    const cSeamRegistration<iMolotovStations> registration(stations);
    SetMolotovWord(7);
    EXPECT_EQ(stations.option, 7);
    for (const bool on : {true, false}) {
        SetMolotovStationMarkers(on);
        EXPECT_EQ(stations.markers, on);
        SetMolotovStationsEnabled(on);
        EXPECT_EQ(stations.active, on);
    }
    // Handle A is the one called on finishing and B the one called on an explosion. Different
    // indices would reveal a swap.
    SetMolotovHandleA(handler.Handle(4));
    SetMolotovHandleB(handler.Handle(5));
    EXPECT_EQ(stations.finished, 4u);
    EXPECT_EQ(stations.explosion, 5u);
}

// A model cache with a loaded model still waiting for its textures.
class cWaitingModelCache final : public cModelCache {
public:
    bool AnyWaiting() const override { return true; }
};

TEST_F(MissionControlCommandsTest, StreamingIsIdleWithNothingToReadAndNoModelWaiting) {
    EXPECT_TRUE(IsStreamingIdle());
    cWaitingModelCache waiting;
    // SetModelCache returns the cache that was in use. It must be put back before the test ends,
    // as this one lives on the stack.
    cModelCache* previous = SetModelCache(&waiting);
    EXPECT_FALSE(IsStreamingIdle());
    SetModelCache(previous);
    EXPECT_TRUE(IsStreamingIdle());
}

TEST_F(MissionControlCommandsTest, TheModelsLoadedHandleIsCalledOnceNothingStreams) {
    // Held by pointer so that the handler can be destroyed in the middle of the test while its
    // subscription is still in place.
    auto handler = std::make_unique<cRecordingHandler>();
    ASSERT_TRUE(OnModelsLoaded(handler->Handle(6)));
    // Subscribing does not call back at once, even though nothing is streaming. The call comes
    // after the manager's update and the dispatch of events.
    EXPECT_TRUE(handler->calls.empty());
    VehicleInfoManager().Update();
    DispatchEvents();
    EXPECT_EQ(handler->calls, (std::vector<uint32_t>{6}));
    // Gone, it leaves the event at the next frame's update.
    handler.reset();
    VehicleInfoManager().Update();
}

// The spawner's boat reference is made before any test counts the null
// weak references.
[[maybe_unused]] const sBoatSpawner& gBoatSpawner = BoatSpawner();

TEST_F(MissionControlCommandsTest, TheAmbientSpawnerSwitchStopsAndRestartsTheBoatSpawner) {
    ASSERT_EQ(BoatSpawner().enabled, 1) << "on at start";
    // 256 must read as 1: the word is tested for nonzero and not cut to its low byte, which would
    // give 0. The last value leaves the spawner on, as it was at the start.
    for (const auto& [value, on] : {std::pair{0, 0}, {1, 1}, {0, 0}, {256, 1}, {-1, 1}}) {
        SCOPED_TRACE(value);
        SetAmbientSpawnerEnabled(value);
        EXPECT_EQ(BoatSpawner().enabled, on);
    }
}

TEST_F(MissionControlCommandsTest, OnlyGrenadeOptionOneSelectsTheHalfStrengthGrenade) {
    // Unlike the plain switches, 2 and -1 count as off here. Ending on -1 leaves the full-strength
    // grenade selected for later tests.
    for (const auto& [value, half] : {std::pair{1, true}, {0, false}, {2, false}, {1, true}, {-1, false}}) {
        SCOPED_TRACE(value);
        SetGrenadeOption(value);
        EXPECT_EQ(HalfStrengthGrenades(), half);
    }
}

TEST_F(MissionControlCommandsTest, AReportedReplayResultHoldsThePlayerAndTurnsPdaInputOff) {
    cPdaSettingsDouble pda;
    // Zero is the failed result and any other word is a pass, so 2 counts just as 1 does.
    for (const auto& [result, passed] : {std::pair{1, true}, {0, false}, {2, true}}) {
        SCOPED_TRACE(result);
        // Set again in each round, because the previous report turned it off and the check would
        // otherwise pass without this one doing anything.
        pda.inputEnabled = true;
        ReportReplayResult(result);
        EXPECT_EQ(ReplayMgr().WasMissionPassed(), passed);
        EXPECT_FALSE(pda.inputEnabled);
        EXPECT_EQ(ReplayMgr().EndCountdown(), cReplayMgr::kEndCountdownLong) << "the player is neither wasted nor busted";
        // Clears the result and the countdown so that the next round starts from a replay that has
        // not ended.
        ReplayMgr().Reset();
    }
    // The pause block is global game state and must not stay behind for the tests that follow.
    Game().SetPauseBlocked(false);
}

TEST_F(MissionControlCommandsTest, TheStoredSwitchesKeepWhatTheyAreGiven) {
    // Words are kept whole, bytes as their low eight bits.
    for (const int32_t value : {0, 1, 255, 256, -1, 70000}) {
        SCOPED_TRACE(value);
        SetVehicleUpdateSwitch(value);
        EXPECT_EQ(VehicleUpdateSwitch(), value);
        SetPlayerActionSwitch(value);
        EXPECT_EQ(PlayerTable().ActionSwitch(), value);
        // The low eight bits of 256 are 0, of -1 they are 255, and of 70000 they are 70000 - 273 *
        // 256 = 112. The full words above come back unchanged.
        const auto byte = static_cast<uint8_t>(value);
        SetPlayerTableByte(value);
        EXPECT_EQ(PlayerTable().TaxiTripByte(), byte);
        SetWorldByteSwitch(value);
        EXPECT_EQ(Game().WorldByteSwitch(), byte);
    }
    // These four live in shared objects that outlast the test, so they go back to 0.
    SetVehicleUpdateSwitch(0);
    SetPlayerActionSwitch(0);
    SetPlayerTableByte(0);
    SetWorldByteSwitch(0);
}

TEST_F(MissionControlCommandsTest, ThePlayerTablesValueIsReadLessFour) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The subtraction wraps around at the low end: the smallest word less 4 comes out as kMax - 3.
    // The expected value is written that way because kMin - 4 would overflow in the test itself.
    for (const auto& [word, read] : {std::pair{0, -4}, {4, 0}, {10, 6}, {kMax, kMax - 4}, {kMin, kMax - 3}}) {
        SCOPED_TRACE(word);
        PlayerTable().SetValueWord(word);
        EXPECT_EQ(GetPlayerTableValue(), read);
    }
    PlayerTable().SetValueWord(0);
}

TEST_F(MissionControlCommandsTest, TheReplayFlagsAreTheStartedByteAndTheScreensByte) {
    // Starts from a reset manager, since both flags may have been left set by an earlier test and
    // the second is expected to be 1.
    ReplayMgr().Reset();
    EXPECT_FALSE(GetReplayFlagA());
    ReplayMgr().SetReplayStarted(true);
    EXPECT_TRUE(GetReplayFlagA());
    ClearReplayFlagA();
    EXPECT_FALSE(GetReplayFlagA());
    EXPECT_FALSE(ReplayMgr().IsReplayStarted());

    EXPECT_EQ(GetReplayFlagB(), 1) << "1 after the reset";
    // Stored as a byte, so 300 becomes 300 - 256 = 44 and -1 becomes 255. The first value is 0 so
    // that it differs from the 1 left by the reset.
    for (const auto& [value, stored] : {std::pair{0, 0}, {1, 1}, {300, 44}, {-1, 255}}) {
        SCOPED_TRACE(value);
        SetReplayFlagB(value);
        EXPECT_EQ(GetReplayFlagB(), stored);
        EXPECT_EQ(ReplayMgr().ScreenFlag(), stored);
    }
    ReplayMgr().Reset();
    EXPECT_EQ(GetReplayFlagB(), 1);
}

TEST_F(MissionControlCommandsTest, ThePdaOverlayFlagIsSetToTheValuesLowByte) {
    cPdaScriptFieldsDouble pda;
    // The flag is the low byte and not a plain on or off: 2 stays 2, 259 becomes 3, and 256 turns
    // into 0 although the word is nonzero.
    for (const auto& [value, flag] : {std::pair{0, 0}, {2, 2}, {255, 255}, {256, 0}, {259, 3}}) {
        SCOPED_TRACE(value);
        SetPdaOverlayFlag(value);
        EXPECT_EQ(pda.overlayFlag, flag);
    }
}

TEST_F(MissionControlCommandsTest, TheWorldRenderRecordsResetBringsBothScreensBackButKeepsTheSwitch) {
    cViewportManager& viewports = ViewportManager();
    viewports.Reset();
    // Switched on before the reset command, so that a command which also cleared the switch would
    // be noticed.
    viewports.SetEnabled(1);
    viewports.StartWipe(cViewportManager::kWipeSplit);
    // Runs the wipe through all its frames, so the screens are at their final split positions when
    // they are read.
    for (int32_t frame = 0; frame < cViewportManager::kWipeFrames; ++frame) viewports.Update();
    sViewportVector origin{};
    sViewportVector size{};
    uint8_t enabled = 0;
    viewports.GetViewport(1, origin, size, enabled);
    // Without this the checks after the reset would also hold if the wipe had never changed
    // anything.
    ASSERT_NE(size.x, 1024 * kUnit) << "the wipe moved the first screen";

    ResetWorldRenderRecord();
    viewports.GetViewport(1, origin, size, enabled);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(size.x, 1024 * kUnit);
    EXPECT_EQ(size.y, 768 * kUnit);
    EXPECT_EQ(enabled, 1) << "the switch stays";
    // The second screen returns to no width at full height, so the first one has the whole 1024 by
    // 768 to itself.
    viewports.GetViewport(2, origin, size, enabled);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 768 * kUnit);
    // The command leaves the switch on, so the manager itself is reset to clear that for later
    // tests.
    viewports.Reset();
}

TEST_F(MissionControlCommandsTest, TheLineOfSightCommandThrowsTheCamerasSwitch) {
    // The switch is expected on at the start, and the test leaves it on again. Both queries are
    // asked after it is thrown, since the camera's own and the command's must agree.
    ASSERT_TRUE(IsCameraLineOfSightTested());
    SetCameraLineOfSightEnabled(false);
    EXPECT_FALSE(IsCameraLineOfSightTested());
    EXPECT_FALSE(IsCameraLineOfSightEnabled());
    SetCameraLineOfSightEnabled(true);
    EXPECT_TRUE(IsCameraLineOfSightTested());
}

}  // namespace
