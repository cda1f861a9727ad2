// The vigilante job in the headless game on the sample city, launched
// through the mission director with the player in a police car at the
// plan's vigilante start: the offers on the police computer by block place,
// no candidate, closing without a choice, the choice's siren and stored
// average, criminals on foot killed or escaped after the give-up
// countdown, hostile and wandering groups, a convoy of one criminal to a
// car, a model without seats, death during the encounter and the closing
// of a block (the medal and level 255). The tests put their own offer in
// the computer's first place where they need one crime.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "missions/odd_jobs/VigilanteJob.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/MissionEnd.h"
#include "tests/missions/odd_jobs/VigilanteJobTestWorld.h"

namespace {

using namespace vigilante;

// Raw value of one world unit in the fixed-point positions: a distance of 30 units is written 30 *
// kUnit, and a tolerance of kUnit / 2 is half a unit.
constexpr int32_t kUnit = 4096;

sFixedVector Plus(const sFixedVector& a, const sFixedVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The tests share one rhythm: act, run frames until the encounter's counters show the effect, then
// check. A kill is not expected in Encounter().kills until frames have run, so checks on it follow
// a RunUntil.
class VigilanteJobGameTest : public cVigilanteJobTestWorld {
protected:
    // Island 2's scene rows on moor way, 300 units south and 400 north of
    // the start.
    static sFixedVector SouthScene() { return SceneTable(2)[12].position; }
    static sFixedVector NorthScene() { return SceneTable(2)[13].position; }

    // Steps one frame at a time until the probe holds more than reports mission ends, and gives
    // back the frames run. Take the count before the job can end: an end already included in it is
    // not noticed, and the loop then runs to the limit. A result equal to limit may be a timeout.
    int32_t RunUntilReport(size_t reports, int32_t limit) {
        int32_t frames = 0;
        while (frames < limit && ScriptProbe().MissionEnds().size() <= reports) {
            mRunner.RunFrames(1);
            ++frames;
        }
        return frames;
    }
    // Looks at the newest mission end and is false when there is none. After a wait that timed out
    // it would judge an earlier job's end, so where a test ends several jobs the count matters
    // too.
    static bool ReportIs(bool passed) {
        const auto ends = ScriptProbe().MissionEnds();
        return !ends.empty() && ends.back().passed == passed && ends.back().kind == 4 && ends.back().textId == 0;
    }
    // Sums the attacking fields, so the result is a head count as long as each field holds 0 or 1.
    static int32_t Attacking() {
        int32_t n = 0;
        for (int32_t i = 0; i < Encounter().Count(); ++i) n += Encounter().criminals[static_cast<size_t>(i)].attacking;
        return n;
    }
    // The process has entered the state since the game began.
    static bool Visited(const cScriptProcessBase& process, const std::string& state) {
        // The record keeps past states as well as the present one, so a state that lasted a frame
        // or two is still found. A process without a record reads the same as one that never
        // entered the state.
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return false;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state == visit.state && visit.count > 0) return true;
        }
        return false;
    }
    // Returns without waiting for the encounter to count the deaths; the caller runs the frames
    // for that.
    void KillAllCriminals() {
        for (int32_t i = 0; i < Encounter().Count(); ++i) KillPed(Encounter().criminals[static_cast<size_t>(i)].GetPed());
    }
};

TEST_F(VigilanteJobGameTest, OffersByBlockPlaceApartWithTheirTextsAndClosingWithoutAChoiceCountsNoLevel) {
    struct sKinds {
        int32_t level;
        int32_t low;
        int32_t high;
    };
    // The place in the block is level % 5: level 0 is place 0, 7 is place 2 and 9 is place 4. The
    // range of kinds moves up with the place, and neighbouring rows overlap, as 4 to 11 and 8 to
    // 13 do.
    for (const sKinds c : {sKinds{0, 0, 5}, sKinds{7, 4, 11}, sKinds{9, 8, 13}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        SetRecord(c.level, 40, 0);
        ASSERT_TRUE(Launch());
        const sVigilanteComputer& computer = VigilanteComputer();
        // Asserted rather than expected, since the count bounds the indexing of both offer arrays
        // below.
        ASSERT_GE(computer.offerCount, 1);
        ASSERT_LE(computer.offerCount, 3);
        for (int32_t i = 0; i < computer.offerCount; ++i) {
            const sVigOffer& offer = Job().offers[static_cast<size_t>(i)];
            // The same index must name the same offer in the job and on the computer, as the
            // player's choice is made from the computer's list.
            const sVigilanteOffer& listed = computer.offers[static_cast<size_t>(i)];
            EXPECT_EQ(listed.textId, static_cast<int32_t>(offer.textId));
            EXPECT_EQ(listed.vehicleModel, static_cast<int32_t>(offer.vehicleModel));
            EXPECT_EQ(listed.threatTextId, static_cast<int32_t>(offer.threatTextId));
            EXPECT_EQ(listed.packed, offer.packed);
            EXPECT_GE(offer.kind, c.low);
            EXPECT_LE(offer.kind, c.high);
            // What the kind makes, its draws aside.
            struct sLowest {
                // Replaces the random draw with its lower bound, which makes the offer repeatable.
                // The text alone is compared, so it has to follow from kind and place whatever the
                // draws give.
                int32_t operator()(int32_t low, int32_t /*high*/) const { return low; }
            };
            EXPECT_EQ(offer.textId, MakeOfferOfKind(offer.kind, c.level % 5, sLowest{}).textId);
            EXPECT_GE(CriminalCount(offer.packed), 2);
            EXPECT_LE(CriminalCount(offer.packed), 8);
            // Comparing with the earlier offers alone still covers each pair once.
            for (int32_t j = 0; j < i; ++j) {
                const sFixedVector a = ScenePosition(offer);
                const sFixedVector b = ScenePosition(Job().offers[static_cast<size_t>(j)]);
                // More than 150 units on either axis is enough. Scenes 160 units apart east to
                // west pass; scenes 140 apart on both axes fail, although the straight line
                // between them is about 198.
                EXPECT_TRUE(std::abs(a.x - b.x) > 150 * kUnit || std::abs(a.y - b.y) > 150 * kUnit)
                    << "offer " << i << " near offer " << j;
            }
        }
        const size_t reports = ScriptProbe().MissionEnds().size();
        Choose(-1);
        RunUntilReport(reports, 60);
        // Without this count a job that never ended would let ReportIs pass on the failed end left
        // by the previous level.
        ASSERT_EQ(ScriptProbe().MissionEnds().size(), reports + 1);
        EXPECT_TRUE(ReportIs(false)) << LastReportText();
        EXPECT_EQ(GetVigilanteLevel(), c.level);
        EXPECT_EQ(GetVigilanteKillAverage(), 40) << "nothing stored without a choice";
        // The next level launches a new job in the same world, so this one has to be settled
        // first.
        SettleAfterEnd();
    }
}

TEST_F(VigilanteJobGameTest, NoSceneInReachOrNoIslandEndsTheJobAtOnceWithoutAScreen) {
    // Coast way's far north-east lies on island 1, far from all its rows;
    // the golf course lies off every island.
    for (const char* spot : {"vigilante-out-of-reach", "vigilante-off-island"}) {
        SCOPED_TRACE(spot);
        bool ended = false;
        // Launch still succeeds here; the flag is what tells that the job ended while being
        // launched.
        ASSERT_TRUE(Launch(spot, &ended));
        EXPECT_TRUE(ended);
        EXPECT_TRUE(ReportIs(false)) << LastReportText();
        EXPECT_EQ(VigilanteComputer().offerCount, 0);
        EXPECT_EQ(Screen(), nullptr);
        EXPECT_EQ(GetVigilanteLevel(), 0);
        SettleAfterEnd();
    }
}

TEST_F(VigilanteJobGameTest, AllKilledShowsTheResultAndPassesSeventyFiveFramesLater) {
    // Level 2 with average 50 means two encounters are already counted, so this one's percentage p
    // is stored as (p + 2 * 50) / 3 in whole numbers.
    SetRecord(2, 50, 0);
    ASSERT_TRUE(Launch());
    ChooseOwnOffer(1, 3, SouthScene());
    ASSERT_EQ(Encounter().begun, 1);
    EXPECT_TRUE(mCar.IsSirenOn()) << "the police car's siren on";
    // Stored at the moment of choice: (0 + 100) / 3 = 33. Each later kill replaces this figure.
    EXPECT_EQ(GetVigilanteKillAverage(), (0 + 2 * 50) / 3) << "as if the encounter ended at 0 %";
    for (int32_t i = 0; i < 3; ++i) {
        const cVigPed& criminal = Encounter().criminals[static_cast<size_t>(i)];
        ASSERT_TRUE(criminal.IsPedAlive()) << i;
        const sFixedVector at = criminal.GetPed().GetPosition();
        // Each criminal has his own offset from the scene by index. Height is left out of the
        // comparison.
        const sFixedVector want = Plus(SouthScene(), OnFootOffset(i));
        EXPECT_NEAR(at.x, want.x, kUnit / 2) << i;
        EXPECT_NEAR(at.y, want.y, kUnit / 2) << i;
    }
    EXPECT_EQ(Encounter().group.GetMemberCount(), 3);

    KillPed(Encounter().criminals[0].GetPed());
    ASSERT_TRUE(RunUntil([] { return Encounter().kills == 1; }, 10));
    // One of three killed is 33 %, and (33 + 100) / 3 = 44. The 100 is still 2 * 50 from the
    // record before the job: the provisional 33 stored at the choice is not averaged in again.
    EXPECT_EQ(GetVigilanteKillAverage(), (33 + 100) / 3);
    KillPed(Encounter().criminals[1].GetPed());
    KillPed(Encounter().criminals[2].GetPed());
    ASSERT_TRUE(RunUntil([] { return Encounter().kills == 3; }, 10));
    // Both counts are taken after the third kill is seen and before the finishing delay runs out,
    // so the frames measured below are that delay.
    const size_t reports = ScriptProbe().MissionEnds().size();
    const uint32_t messages = BigMessageCount();
    // The limit lies well above the delay, so a job that never ends gives 120 and fails the check
    // on the frames.
    const int32_t frames = RunUntilReport(reports, 120);
    EXPECT_NEAR(frames, kFinishDelayFrames, 2);
    EXPECT_TRUE(ReportIs(true)) << LastReportText();
    EXPECT_EQ(GetVigilanteLevel(), 3);
    EXPECT_EQ(GetVigilanteKillAverage(), (100 + 100) / 3);
    // The result: the job's title over its place in the block, of 5, at
    // the kill percentage.
    ASSERT_EQ(BigMessageCount(), messages + 1);
    EXPECT_EQ(LastBigMessage().textId, kTextResultTitle);
    EXPECT_EQ(LastBigMessage().secondId, kTextResultBody);
    EXPECT_EQ(LastBigMessage().font, 3);
    EXPECT_EQ(LastBigMessage().frames, 90);
    EXPECT_TRUE(LastBigMessage().clearObjectives);
    // Place 3 because two levels were done before, 5 jobs to a block, 100 %. The text formatted
    // from these must be found in the HUD log.
    const std::array<int32_t, 3> values{3, 5, 100};
    const uint16_t* body = FormatText(kTextResultBody, values);
    ASSERT_NE(body, nullptr);
    EXPECT_NE(HUDText::Log().FindByText(body), nullptr) << "the third of its block at 100 %";
    EXPECT_FALSE(mCar.IsSirenOn()) << "the siren off at the end";
}

TEST_F(VigilanteJobGameTest, TheGiveUpCountdownWarnsThenEveryCriminalStillThereEscapes) {
    ASSERT_TRUE(Launch());
    ChooseOwnOffer(1, 3, SouthScene());
    // A reference, so the checks below see the running timer: frames is the length it was set to,
    // counter what is left of it.
    cGiveUpTimer& timer = Encounter().giveUpTimer;
    ASSERT_EQ(timer.started, 1);
    // Three on foot 300 units away: 3,900 frames; the counter has counted
    // the few run since.
    EXPECT_EQ(timer.frames, 3900);
    EXPECT_LE(timer.counter.GetValue(), 3900);
    EXPECT_GE(timer.counter.GetValue(), 3870);
    // Cuts the wait of 3,900 frames to two. When the count runs out the same timer starts again
    // with the warning's length, which the next checks read.
    timer.counter.SetValue(2);
    ASSERT_TRUE(RunUntil([] { return IsLogged(kTextGiveUpWarning); }, 10));
    EXPECT_EQ(timer.frames, kWarningFrames);
    EXPECT_NEAR(timer.counter.GetValue(), kWarningFrames, 2);
    // With the wait below this sets a window: nobody may be gone in the first 140 frames after the
    // warning is seen, and all three must be within 20 more.
    mRunner.RunFrames(140);
    EXPECT_EQ(Encounter().escapes, 0);
    // The player is 300 units off: each criminal is gone at once.
    ASSERT_TRUE(RunUntil([] { return Encounter().escapes == 3; }, 20));
    EXPECT_EQ(Encounter().kills, 0);
    const size_t reports = ScriptProbe().MissionEnds().size();
    RunUntilReport(reports, 120);
    EXPECT_TRUE(ReportIs(true)) << "every criminal escaped still counts: " << LastReportText();
    EXPECT_EQ(GetVigilanteLevel(), 1);
    // The level still rises, but an escape adds nothing to the average: 0 kills of 3 is 0 %.
    EXPECT_EQ(GetVigilanteKillAverage(), 0);
}

TEST_F(VigilanteJobGameTest, NearTheEscapeTheCriminalsGoOnlyOnce120UnitsOff) {
    ASSERT_TRUE(Launch());
    ChooseOwnOffer(1, 2, SouthScene());
    // The player at the scene: the group wanders; then the countdown ends.
    MovePlayer(Plus(SouthScene(), sFixedVector{30 * kUnit, 0, 0}));
    // The scene area becoming invalid is the sign the tests use that the player's arrival has been
    // handled.
    ASSERT_TRUE(RunUntil([] { return Encounter().sceneArea.IsValid() == false; }, 30));
    // Called directly in place of letting the countdown run out.
    Encounter().CanEscape();
    mRunner.RunFrames(5);
    EXPECT_EQ(Encounter().escapes, 0) << "not while the player is near";
    MovePlayer(Plus(SouthScene(), sFixedVector{0, 400 * kUnit, 0}));
    ASSERT_TRUE(RunUntil([] { return Encounter().escapes == 2; }, 30));
}

TEST_F(VigilanteJobGameTest, AHostileGroupAttacksOnArrival) {
    ASSERT_TRUE(Launch());
    ChooseOwnOffer(5, 2, SouthScene());
    // Nobody attacks while the player is away, so the attack below comes from the arrival.
    EXPECT_EQ(Attacking(), 0);
    MovePlayer(Plus(SouthScene(), sFixedVector{20 * kUnit, 0, 0}));
    ASSERT_TRUE(RunUntil([] { return Attacking() == 2; }, 30));
    for (int32_t i = 0; i < 2; ++i) {
        const cVigPed& criminal = Encounter().criminals[static_cast<size_t>(i)];
        EXPECT_NE(criminal.actor.flags & cSuperAIPed::kHunter, 0u);
        EXPECT_TRUE(criminal.GetPed().HasWeapon(16)) << "kind 5's heavy weapon";
        EXPECT_EQ(criminal.actor.flags & cSuperAIPed::kRestocks, 0u);
    }
}

TEST_F(VigilanteJobGameTest, AWanderingGroupAttacksWhenOneIsHurt) {
    ASSERT_TRUE(Launch());
    ChooseOwnOffer(1, 3, SouthScene());
    MovePlayer(Plus(SouthScene(), sFixedVector{30 * kUnit, 0, 0}));
    ASSERT_TRUE(RunUntil([] { return !Encounter().sceneArea.IsValid(); }, 30));
    EXPECT_TRUE(Encounter().group.GetLeader().Equals(Encounter().criminals[0].GetPed()));
    EXPECT_EQ(Attacking(), 0);
    // The player is already at the scene, so these quiet frames show that his being near is not
    // what sets this group off.
    mRunner.RunFrames(5);
    EXPECT_EQ(Attacking(), 0) << "they wander until hurt";
    // The one hurt is not the leader, yet all three must attack, and the group is then left
    // without a leader.
    Hurt(Encounter().criminals[1].GetPed(), 5);
    ASSERT_TRUE(RunUntil([] { return Attacking() == 3; }, 10));
    EXPECT_FALSE(Encounter().group.GetLeader().IsValid());
}

TEST_F(VigilanteJobGameTest, AConvoyOfOneToACarDrivesAsAChainFleesWhenHitAndIsLeftWhenWrecked) {
    ASSERT_TRUE(Launch());
    ChooseOwnOffer(10, 3, NorthScene());
    // Unlike the encounter on foot, which has begun as soon as the choice is made, one with
    // vehicles is given up to 120 frames to begin.
    ASSERT_TRUE(RunUntil([] { return Encounter().begun == 1; }, 120));
    ASSERT_EQ(Encounter().vehicleCount, 3);
    for (int32_t i = 0; i < 3; ++i) {
        const cVigVehicle& car = Encounter().vehicles[static_cast<size_t>(i)];
        ASSERT_TRUE(car.IsVehicleAlive()) << i;
        EXPECT_EQ(car.vehicle.GetModelIndex(), 28);
        EXPECT_TRUE(Encounter().criminals[static_cast<size_t>(i)].GetPed().GetVehicle().Equals(car.vehicle)) << i;
    }
    MovePlayer(Plus(NorthScene(), sFixedVector{40 * kUnit, 0, 0}));
    ASSERT_TRUE(RunUntil([] { return !Encounter().sceneArea.IsValid(); }, 30));
    // The chain: the first car has no leader, the second follows the first and the third follows
    // the second, not the first.
    EXPECT_FALSE(Encounter().vehicles[0].leader.IsValid());
    EXPECT_TRUE(Encounter().vehicles[1].leader.Equals(Encounter().vehicles[0].vehicle));
    EXPECT_TRUE(Encounter().vehicles[2].leader.Equals(Encounter().vehicles[1].vehicle));

    const Vehicle lead = Encounter().vehicles[0].vehicle;
    Hurt(lead, 1);
    mRunner.RunFrames(2);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Visited(Encounter().vehicles[static_cast<size_t>(i)], "vigilante::cVigVehicle::Flee"))
            << "one hit makes every vehicle flee: " << i;
    }
    // Already under the 70 at which the encounter lets a vehicle go. The car behind must stay in
    // the encounter when its leader is dropped.
    lead.SetHealth(60);
    Hurt(lead, 1);
    ASSERT_TRUE(RunUntil([] { return !Encounter().vehicles[0].vehicle.IsValid(); }, 10))
        << "a vehicle below health 70 is left to the world";
    EXPECT_TRUE(Encounter().vehicles[1].IsVehicleAlive());
}

TEST_F(VigilanteJobGameTest, AnEscapingCarGoesOnlyOnce120UnitsOffAndItsCrewRunsForIt) {
    ASSERT_TRUE(Launch());
    // Kind 4's own models (the bike 12, the sports car 14) seat two; a
    // saloon of four seats makes one car for three.
    constexpr uint32_t kSaloon = 16;
    // Three criminals fit the saloon's four seats, hence one car; a model with two seats would
    // need two.
    ChooseOwnOffer(4, 3, NorthScene(), kSaloon, true);
    ASSERT_TRUE(RunUntil([] { return Encounter().begun == 1; }, 120));
    ASSERT_EQ(Encounter().vehicleCount, 1);
    MovePlayer(Plus(NorthScene(), sFixedVector{40 * kUnit, 0, 0}));
    ASSERT_TRUE(RunUntil([] { return !Encounter().sceneArea.IsValid(); }, 30));
    Encounter().CanEscape();
    mRunner.RunFrames(5);
    const cVigVehicle& car = Encounter().vehicles[0];
    // Escaping is a mark set at once, while the vehicle is held until the distance is reached.
    // That is why both are checked.
    EXPECT_EQ(car.escaping, 1);
    EXPECT_TRUE(car.vehicle.IsValid()) << "held while the player is near";
    EXPECT_EQ(Encounter().escapes, 0);
    MovePlayer(Plus(NorthScene(), sFixedVector{0, -400 * kUnit, 0}));
    ASSERT_TRUE(RunUntil([&] { return !car.vehicle.IsValid(); }, 30)) << "let go 120 units off";
    // Waits on the sum so that a crew member who dies cannot stall the test; the check after it
    // then requires that all three escaped.
    ASSERT_TRUE(RunUntil([] { return Encounter().escapes + Encounter().kills == 3; }, 300))
        << "the crew leaves the car and is gone";
    EXPECT_EQ(Encounter().escapes, 3);
}

TEST_F(VigilanteJobGameTest, AModelWithoutSeatsStillGivesItsCriminalsWhoCountAsKilled) {
    ASSERT_TRUE(Launch());
    // The flatbed trailer has a record but no seats.
    constexpr uint32_t kTrailer = 48;
    ModelRequest probe;
    ASSERT_TRUE(probe.Request(kTrailer));
    // Guards the premise: if this model had seats, the test would pass through the ordinary case
    // and prove nothing about a model without them.
    ASSERT_EQ(probe.GetSeatCount(), 0);
    ChooseOwnOffer(8, 3, NorthScene(), kTrailer, true);
    ASSERT_TRUE(RunUntil([] { return Encounter().begun == 1; }, 120));
    // Taking one seat for none gives 3 criminals / 1 = 3 vehicles, and no division by zero.
    EXPECT_EQ(Encounter().vehicleCount, 3) << "one seat counted for a model without";
    MovePlayer(Plus(NorthScene(), sFixedVector{20 * kUnit, 0, 0}));
    ASSERT_TRUE(RunUntil([] { return Encounter().kills == 3; }, 30)) << "a missing criminal counts as killed";
    const size_t reports = ScriptProbe().MissionEnds().size();
    RunUntilReport(reports, 120);
    EXPECT_TRUE(ReportIs(true)) << LastReportText();
    EXPECT_EQ(GetVigilanteKillAverage(), 100);
}

TEST_F(VigilanteJobGameTest, DeathDuringTheEncounterCountsItAtZero) {
    SetRecord(1, 80, 0);
    ASSERT_TRUE(Launch());
    ChooseOwnOffer(1, 2, SouthScene());
    // One level done at average 80, so the choice stores (0 + 80) / 2 = 40.
    EXPECT_EQ(GetVigilanteKillAverage(), 40);
    KillPed(Encounter().criminals[0].GetPed());
    ASSERT_TRUE(RunUntil([] { return Encounter().kills == 1; }, 10));
    // One of two killed is 50 %: (50 + 80) / 2 = 65.
    EXPECT_EQ(GetVigilanteKillAverage(), (50 + 80) / 2);
    const size_t reports = ScriptProbe().MissionEnds().size();
    KillPlayer();
    RunUntilReport(reports, 60);
    EXPECT_TRUE(ReportIs(false)) << LastReportText();
    // Death takes back the credit for the kill: the average returns from 65 to the 40 stored at
    // the choice, and the level does not advance.
    EXPECT_EQ(GetVigilanteKillAverage(), 40);
    EXPECT_EQ(GetVigilanteLevel(), 1);
}

TEST_F(VigilanteJobGameTest, AClosedBlockRaisesTheMedalOnlyAndLevel255BecomesOne) {
    // The first two fields are the record before the job, the other three what must stand after
    // it.
    struct sBlock {
        int32_t level;
        int32_t average;
        int32_t blockAverage;
        int32_t medal;
        int32_t nextLevel;
    };
    // Both criminals killed: (100 + 4 x average) / 5.
    const sBlock blocks[] = {
        {254, 50, 60, 1, 1},
        {4, 100, 100, 3, 5},
        {9, 75, 80, 2, 10},
    };
    for (const sBlock& b : blocks) {
        SCOPED_TRACE("level " + std::to_string(b.level));
        SetRecord(b.level, b.average, 0);
        // Read before the job runs, since the medal carries over from one row to the next.
        const int32_t held = GetActivityMedalLevel(kMedalActivity);
        ASSERT_TRUE(Launch());
        ChooseOwnOffer(1, 2, SouthScene());
        KillAllCriminals();
        const size_t reports = ScriptProbe().MissionEnds().size();
        RunUntilReport(reports, 120);
        EXPECT_TRUE(ReportIs(true)) << LastReportText();
        // Closing the block moves its average to the last average and starts the running one again
        // at 0.
        EXPECT_EQ(GetVigilanteLastAverage(), b.blockAverage);
        EXPECT_EQ(GetVigilanteKillAverage(), 0);
        EXPECT_EQ(GetVigilanteLevel(), b.nextLevel);
        EXPECT_EQ(GetActivityMedalLevel(kMedalActivity), std::max(held, b.medal));
        SettleAfterEnd();
    }
}

}  // namespace
