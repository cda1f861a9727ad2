// KEN_A06's encounter parts on the sample city, each driven by a stand-in
// of its owner (the encounter or the main process) that gives it data and
// handles as the owner will and counts what it is told: the good guy
// joining, left behind, rejoining, fleeing and running into the parlour;
// the run and cover routes; the gunmen's making, targets and dismissal;
// the cover dressing's reports; the attacking cars' cycle; and the three
// scene players played, tapped, held and missing.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/peds/PlayerInput.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ken_a/kena06cars.h"
#include "missions/ken_a/kena06dressing.h"
#include "missions/ken_a/kena06gunmen.h"
#include "missions/ken_a/kena06guy.h"
#include "missions/ken_a/kena06scenes.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace kena06;

constexpr uint32_t kSeed = 6;
// Both limits count frames and are ceilings for RunUntil and RunScene, not expected durations. A
// walk or scene that ends early costs no more than the frames it took.
constexpr int32_t kWalkLimit = 900;
constexpr int32_t kSceneLimit = 900;
// RunScene injects a button on frames 0, 5, 10 and so on, so that a press soon lands after the
// scene has begun, whenever that happens.
constexpr int32_t kPressEvery = 5;
constexpr uint16_t kTapButton = 1;
constexpr uint16_t kHoldButton = 8;

// Encounter A of the mission's tables: the good guy's spawn, two of his
// route's points and a gunman's spawn.
constexpr sFixedVector kGuySpawn{-379944, 485703, 0};
constexpr sFixedVector kRouteFirst{-378470, 542965, 0};
constexpr sFixedVector kRouteCover{-349798, 546365, 0};
constexpr sFixedVector kRouteNext{-363847, 573685, 0};
constexpr sFixedVector kGunmanSpawn{-412712, 454410, 0};
constexpr sFixedVector kGunman2Spawn{-352870, 443965, 0};
// Encounter B's cover route.
constexpr std::array<sFixedVector, 2> kStrafePoints{{{1857781, 313999, 0}, {1925038, 317071, 0}}};
// Encounter A's first cut-scene marks.
constexpr sStaging kMarksA{{-395509, 505282, 0}, {-387891, 523304, 0}, {-430202, 536903, 0}};

// Moves a point by whole or part city units in the plane and leaves z alone. The cast cuts the
// fraction toward zero, so a dx of 20 adds exactly 20 * kFixedOne.
sFixedVector Offset(const sFixedVector& p, double dx, double dy) {
    return {p.x + static_cast<int32_t>(dx * kFixedOne), p.y + static_cast<int32_t>(dy * kFixedOne), p.z};
}

// Distance in city units with height left out, so a man standing on a step or kerb still counts as
// at his point.
double Distance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = (a.x - b.x) / static_cast<double>(kFixedOne);
    const double dy = (a.y - b.y) / static_cast<double>(kFixedOne);
    return std::sqrt(dx * dx + dy * dy);
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The owner's part: its handles, and how often each fired.
class cPartsHost : public cScriptProcess<cPartsHost, 16> {
public:
    // The handlers up to CarOnFire and Done mostly just count, so a test can tell a report that
    // came twice from one that came once.
    void Joined() { ++joined; }
    void Rejoined() { ++rejoined; }
    void Left() { ++left; }
    void GuyDead() { ++guyDead; }
    void Shot() { ++shot; }
    void GunmanDead() { ++gunmanDead; }
    // One gunman's hit makes both choose their target again, as their owner would. In tests that
    // make a single gunman this also calls UpdateTarget on the one never created, so UpdateTarget
    // has to cope with a gunman without a ped.
    void GunmanDamaged() {
        ++gunmanDamaged;
        for (cBadGuy& gunman : gunmen) gunman.UpdateTarget();
    }
    void PropDamaged() { ++propDamaged; }
    // The manager's flag is read while the report is being handled, so groupsDestroyed rises only
    // for a destruction that leaves groupDestroyed non-zero. With two props needed, the first
    // destruction gives 1 and 0, the second 2 and 1.
    void PropDestroyed() {
        ++propDestroyed;
        if (props.groupDestroyed != 0) ++groupsDestroyed;
    }
    void CarOnFire() { ++carsOnFire; }
    void Done() { ++done; }

    // The handle is bound to this host. A test that replaces its host must take a new handle from
    // the new one, or the count it reads would not be the one that rises.
    sCallbackHandle DoneHandle() { return MakeCallback(MVK_SCRIPT_FN(cPartsHost::Done)); }

    // As the encounter's hook: fresh handles for its parts.
    void HandOut() {
        // These handles are set on the parts before anything is created. The shot, prop, car and
        // scene handles are not among them: the tests pass those when they start the part
        // concerned.
        goodGuy.joinedHandle = MakeCallback(MVK_SCRIPT_FN(cPartsHost::Joined));
        goodGuy.rejoinedHandle = MakeCallback(MVK_SCRIPT_FN(cPartsHost::Rejoined));
        goodGuy.leftHandle = MakeCallback(MVK_SCRIPT_FN(cPartsHost::Left));
        goodGuy.deadHandle = MakeCallback(MVK_SCRIPT_FN(cPartsHost::GuyDead));
        for (cBadGuy& gunman : gunmen) {
            gunman.deadHandle = MakeCallback(MVK_SCRIPT_FN(cPartsHost::GunmanDead));
            gunman.damagedHandle = MakeCallback(MVK_SCRIPT_FN(cPartsHost::GunmanDamaged));
        }
    }

    int32_t joined = 0, rejoined = 0, left = 0, guyDead = 0, shot = 0;
    int32_t gunmanDead = 0, gunmanDamaged = 0;
    int32_t propDamaged = 0, propDestroyed = 0, groupsDestroyed = 0, carsOnFire = 0;
    int32_t done = 0;

    // The parts live inside the host, so destroying the host destroys their scripts too. The peds,
    // cars and props they made are world entities, which TearDown deletes first while the handles
    // to them still exist.
    cGoodGuy goodGuy;
    cRunRoute runRoute;
    cCoverRoute coverRoute;
    std::array<cBadGuy, 2> gunmen;
    cPropDressingManager props;
    cCarDressingManager cars;
    cAttackingCars attackingCars;
    cIntro intro;
    cMidtro midtro;
    cOutro outro;
};

class KenA06PartsTest : public ::testing::Test {
protected:
    // One game is started for the whole suite and the tests share its world, clock and random
    // draws. What a test leaves changed is therefore seen by the next one unless TearDown or SetUp
    // puts it back.
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        cCityPlan plan;
        ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        sContact = PlanPoint(plan, eCityPlaceRole::kContact, "931-0-start");
        sParlour = PlanPoint(plan, eCityPlaceRole::kShop, "tattoo-a");
        sRoad = PlanPoint(plan, eCityPlaceRole::kSpot, "packagerun-far-car");
        // The car models are requested once and given 30 frames to arrive, so that tests can
        // create cars at once without waiting for a load.
        for (int32_t i = 0; i < 3; ++i) sModels[static_cast<size_t>(i)].Request(kCarModels[static_cast<size_t>(i)]);
        sRunner->RunFrames(30);
    }
    static void TearDownTestSuite() {
        // The statics would outlive the game, so the model requests are let go while the runner
        // that serves them still exists.
        for (ModelRequest& model : sModels) model.Release();
        sRunner.reset();
    }

    void SetUp() override {
        // The player is put in a known state before the new host exists, so the frames this takes
        // cannot reach any part of the test.
        Neutral(sContact);
        host = std::make_unique<cPartsHost>();
        host->HandOut();
        // The good guy is expected to join the player's group, so the group must exist with the
        // player as its leader before any test creates him.
        playerGroup.Create();
        playerGroup.AddMember(Player());
        playerGroup.SetLeader(Player());
    }
    void TearDown() override {
        // Callbacks are cleared before the deletion, so that removing him here cannot be reported
        // to the host as a loss. The gunmen, props and cars below follow the same order.
        host->goodGuy.ClearCallbacks();
        if (host->goodGuy.guy.IsValid()) host->goodGuy.guy.Delete(0);
        host->coverRoute.Stop();
        for (cBadGuy& gunman : host->gunmen) {
            // A gunman has two sets of callbacks, its own and those of the combat ped inside it,
            // and both are cleared before the ped goes.
            gunman.ClearCallbacks();
            gunman.combatPed.ClearCallbacks();
            if (gunman.combatPed.ped.IsValid()) gunman.combatPed.ped.Delete(0);
        }
        host->attackingCars.End();
        for (cPropDressing& prop : host->props.props) {
            prop.ClearCallbacks();
            if (prop.prop.IsValid()) prop.prop.Delete(0);
        }
        for (cVehicleDressing& car : host->cars.cars) {
            car.ClearCallbacks();
            if (car.vehicle.IsValid()) car.vehicle.Delete(0);
        }
        // The host goes after its entities have been deleted through its handles, and the player's
        // group after the host, since the good guy may have been a member of it.
        host.reset();
        playerGroup.Disband();
        playerGroup.Reset();
        // Missing-file marks, taken control and a faded screen belong to the game and not to the
        // host. They are put back here even when an assertion ended the test halfway, so that the
        // next test starts with a clear screen and a player who can move.
        ClearSequenceFilesMissing();
        RestorePlayerControl(0, 0);
        if (IsFadedOut(GetPlayer(0), true, true)) FadeIn(GetPlayer(0), 0, {}, true, true);
        sRunner->RunFrames(3);
    }

    // Looks a place up by role and name and converts its units to fixed point, rounding to the
    // nearest step. An unknown name is recorded as a failure but does not stop the suite: the
    // caller then gets the zero point.
    static sFixedVector PlanPoint(const cCityPlan& plan, eCityPlaceRole role, const std::string& name) {
        const sCityPlace* place = plan.Places().Find(role, name);
        if (place == nullptr) {
            ADD_FAILURE() << "the plan has no place " << name;
            return {};
        }
        const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
        return {fixed(place->x), fixed(place->y), fixed(place->z)};
    }

    static void Neutral(const sFixedVector& at) {
        // A player in a vehicle is warped out before his position is set, so that he is on foot at
        // the given place. The five frames at the end matter to callers: scripts that watch the
        // player have already seen him there when this returns.
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(at, 1, 0);
        Player().SetWantedLevel(0, false, true, false);
        Player().SetHealth(127);
        Player().SetPosition(at);
        sRunner->RunFrames(5);
    }

    // Runs frames until the test holds; false when it never did.
    template <class F>
    static bool RunUntil(int32_t limit, F holds) {
        // The condition is tested before a frame is run, so one that already holds costs no time.
        // A limit of 30 runs at most 30 frames and tests at most 31 times, the last after the
        // final frame.
        for (int32_t f = 0; f < limit; ++f) {
            if (holds()) return true;
            sRunner->RunFrames(1);
        }
        return holds();
    }

    // Compares the end of the callback's name, so a namespace in front of the member does not
    // matter: "kena06::cCoverRoute::AtPoint" would match "cCoverRoute::AtPoint". Waits without a
    // callback name are passed over.
    static bool HasWaitOf(std::string_view member) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback == nullptr) continue;
            const std::string_view name = wait.callback;
            if (name.size() >= member.size() && name.substr(name.size() - member.size()) == member) return true;
        }
        return false;
    }

    // Reports the damage straight to the victim's entity, with no weapon fired and no bullet to
    // miss, so that the attacker and amount are exactly those given. An empty Entity as the second
    // argument stands for a hit from nobody.
    static void Hit(const Entity& victim, const Entity& by, int32_t amount = 5) {
        victim.GetEntity()->OnDamaged({.attacker = by.GetEntity(), .amount = amount, .damageKind = kDamageBullet});
    }

    // The good guy made at the spawn, the player beside him.
    void MakeGuy(const sFixedVector& at = kGuySpawn) {
        host->goodGuy.spawnPos = at;
        host->goodGuy.spawnHeading = 15;
        // The spawn fields must be filled before Create reads them. The ASSERT below leaves only
        // this helper when it fails: the calling test records the failure and runs on.
        host->goodGuy.Create();
        ASSERT_TRUE(host->goodGuy.guy.IsValid());
        sRunner->RunFrames(2);
    }

    // Fills in what the owner would set before cBadGuy::Create. It makes nothing itself, so a test
    // can still change a field afterwards, as the one with an impossible ped type does.
    void PrepareGunman(cBadGuy& gunman, const sFixedVector& at) {
        cCombatPed& combat = gunman.combatPed;
        combat.pedType = 17;
        combat.spawnPos = at;
        combat.spawnHeading = 30;
        combat.weaponType = 5;
        combat.weaponAmmo = -1;
        combat.weaponSkill = 30;
        combat.burstLength = 20;
        combat.accuracy = 40;
        combat.minRange = 7;
        combat.maxRange = 12;
        // The mask clears bits 8 to 20 and the OR then sets those wanted, leaving the bits outside
        // that range as they were. From 0xFFFFFFFF the result is 0xFFE755FF. Without the clearing,
        // bits set earlier in that range would stay on.
        combat.flags = (combat.flags & 0xFFE000FFu) | 0x75500u;
        combat.killWord = 0x3040000;
    }

    // Plays a scene to its end the way given: done fires once.
    static void RunScene(const cScriptSequenceBase& owner, const int32_t& slot, cMissionKit::eRun way,
                         const int32_t& done, int32_t limit = kSceneLimit) {
        // The slot and the done count are references, so the loop sees the scene start and the
        // callback fire as frames run. The sequence is looked up anew on each pass, since there
        // may be none before the scene starts or after it ends.
        for (int32_t f = 0; f < limit && done == 0; ++f) {
            const sSequence* s = owner.Slot(slot);
            if (f % kPressEvery == 0 && s != nullptr && s->playing != 0) {
                // A button is pressed only while the sequence plays, so no press is spent on the
                // wait before it. The kPass and kSceneMissing ways press nothing and just let time
                // run.
                if (way == cMissionKit::eRun::kSceneTapped) PadInput().InjectButtons(0, kTapButton);
                if (way == cMissionKit::eRun::kSceneHeld) PadInput().InjectButtons(0, kHoldButton);
            }
            sRunner->RunFrames(1);
        }
        // The extra 30 frames are what makes the callers' check for a count of exactly 1 useful: a
        // second report shortly after the first would show as 2.
        sRunner->RunFrames(30);
    }

    // The order is relied on: sModels[0] is model 0, sModels[1] is 17 and sModels[2] is 15. The
    // attacking cars' test also uses 17, which is requested for the suite already.
    static constexpr std::array<int32_t, 3> kCarModels{0, 17, 15};
    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    // A car's place on an east-west street: the drive begins there.
    static sFixedVector sContact, sParlour, sRoad;
    static std::array<ModelRequest, 3> sModels;
    std::unique_ptr<cPartsHost> host;
    Collective playerGroup;
};

std::unique_ptr<cHeadlessScriptRunner> KenA06PartsTest::sRunner;
sFixedVector KenA06PartsTest::sContact{};
sFixedVector KenA06PartsTest::sParlour{};
sFixedVector KenA06PartsTest::sRoad{};
std::array<ModelRequest, 3> KenA06PartsTest::sModels{};

// The four ways a scene may go. The tests that loop over them expect the same outcome from each:
// done reported once and control back with the player.
constexpr cMissionKit::eRun kWays[] = {cMissionKit::eRun::kPass, cMissionKit::eRun::kSceneTapped,
                                       cMissionKit::eRun::kSceneHeld, cMissionKit::eRun::kSceneMissing};

// --- the good guy -----------------------------------------------------------

TEST_F(KenA06PartsTest, BeforeHeJoinsHitsPutHisHealthBackAndOnlyTheFightsHitsAreReported) {
    Neutral(Offset(kGuySpawn, 20, 0));
    MakeGuy();
    cGoodGuy& guy = host->goodGuy;
    EXPECT_TRUE(guy.blip.IsValid());
    EXPECT_TRUE(Player().GetCollective().Equals(guy.guy.GetCollective())) << "he is in the player's group";
    // Proof while he waits for the player: a hit takes nothing. The hits
    // come from nobody: he is the player's friend, whose hits do nothing.
    Hit(guy.guy, Entity(), 40);
    sRunner->RunFrames(2);
    EXPECT_EQ(guy.guy.GetHealth(), 127);
    EXPECT_EQ(host->shot, 0);

    // From here on hits are reported through the handle given. Before this call the hit above
    // restored his health and told the host nothing.
    guy.StartSave(host->MakeCallback(MVK_SCRIPT_FN(cPartsHost::Shot)));
    // Three hits of 60 make 180, more than his full 127, so he lives only if his health is
    // restored between them. The two frames after each hit let the script do that and count it.
    for (int32_t i = 0; i < 3; ++i) {
        Hit(guy.guy, Entity(), 60);
        sRunner->RunFrames(2);
    }
    EXPECT_EQ(host->shot, 3);
    EXPECT_TRUE(guy.guy.IsAlive());
    EXPECT_EQ(guy.guy.GetHealth(), 127) << "each hit set back";
}

TEST_F(KenA06PartsTest, HeJoinsOnceIsLeftBehindAt40RejoinsAndFleesAfter900Frames) {
    Neutral(Offset(kGuySpawn, 20, 0));
    MakeGuy();
    cGoodGuy& guy = host->goodGuy;
    // Joining is watched for only after this call, and the player stands 20 units off, so the ten
    // frames that follow prove that distance alone holds it back.
    guy.WaitForPlayer();
    sRunner->RunFrames(10);
    EXPECT_EQ(host->joined, 0) << "20 units away";

    Neutral(Offset(kGuySpawn, 5, 0));
    ASSERT_TRUE(RunUntil(30, [&] { return host->joined == 1; }));
    EXPECT_EQ(guy.withPlayer, 1);
    EXPECT_EQ(guy.hasJoined, 1);
    EXPECT_TRUE(guy.guy.HasWeapon(5));
    // The player stays beside him for ten more frames, which would show a join reported over and
    // over, or a rejoin reported by mistake for the first join.
    sRunner->RunFrames(10);
    EXPECT_EQ(host->joined, 1);
    EXPECT_EQ(host->rejoined, 0);

    // Left 45 units behind, then back within 7 before the 900 frames.
    Neutral(Offset(guy.guy.GetPosition(), 45, 0));
    // 45 units is past the 40 at which he counts as left behind. The distance is taken from where
    // he stands now, since he may have moved from his spawn.
    ASSERT_TRUE(RunUntil(30, [&] { return host->left == 1; }));
    EXPECT_EQ(guy.withPlayer, 0);
    // 60 frames is well short of the 900 after which he flees, so coming back to 4 units must
    // count as a rejoin and not as a second join.
    sRunner->RunFrames(60);
    Neutral(Offset(guy.guy.GetPosition(), 4, 0));
    ASSERT_TRUE(RunUntil(30, [&] { return host->rejoined == 1; }));
    EXPECT_EQ(host->joined, 1);
    EXPECT_EQ(guy.withPlayer, 1);

    // Left again for good: after 900 frames he runs off and is lost.
    Neutral(Offset(guy.guy.GetPosition(), 60, 0));
    ASSERT_TRUE(RunUntil(30, [&] { return host->left == 2; }));
    // He may have been left as early as the first of the five frames Neutral ran, so by the end of
    // this run at most about 865 have passed. The margin of 40 keeps the check below clear of the
    // 900 mark.
    sRunner->RunFrames(cGoodGuy::kFleeFrames - 40);
    EXPECT_EQ(host->guyDead, 0) << "not before 900 frames";
    // The 300 frames cover the rest of the 900 and the time he needs to run off and be removed.
    // His loss then comes through the same handle as his death, with ranAway telling the two
    // apart.
    ASSERT_TRUE(RunUntil(300, [&] { return host->guyDead == 1; }));
    EXPECT_EQ(guy.ranAway, 1);
    EXPECT_FALSE(guy.guy.IsValid());
    EXPECT_FALSE(guy.blip.IsValid());
}

TEST_F(KenA06PartsTest, OutOfACarHeRejoinsWithin40AndIsLeftBehindFarther) {
    Neutral(Offset(kGuySpawn, 5, 0));
    MakeGuy();
    cGoodGuy& guy = host->goodGuy;
    guy.WaitForPlayer();
    ASSERT_TRUE(RunUntil(30, [&] { return host->joined == 1; }));

    // The expected counts are running totals, because both cases use one host. The second case's 1
    // and 1 therefore means no new rejoin and one report of being left.
    struct sCase {
        double playerAway;
        int32_t rejoined;
        int32_t left;
    };
    for (const sCase& c : {sCase{20, 1, 0}, sCase{60, 1, 1}}) {
        SCOPED_TRACE(c.playerAway);
        Vehicle car = creation::CreateVehicle(sModels[0], 0, 1, 0);
        ASSERT_TRUE(car.IsValid());
        car.SetPosition(Offset(guy.guy.GetPosition(), 3, 0), 0, 0);
        // He is put in as a passenger and given three frames, so that the script has seen him in
        // the car before the player's distance changes.
        ASSERT_TRUE(guy.guy.WarpIntoVehicle(car, 1, 0));
        sRunner->RunFrames(3);
        // The player walks off, staying within 40 so that he is not left
        // behind on foot; then the car carries the guy beside or far.
        Neutral(Offset(car.GetPosition(), c.playerAway > 40 ? 30 : c.playerAway, 0));
        sRunner->RunFrames(3);
        // No frame runs between these moves, so the script never sees a state in between. Along x,
        // with the car at 0 and the player at 30, the car goes to 60 and the player back to 0: 60
        // apart while the guy is still inside.
        if (c.playerAway > 40) {
            car.SetPosition(Offset(Player().GetPosition(), 30, 0), 0, 0);
            Player().SetPosition(Offset(car.GetPosition(), -c.playerAway, 0));
        }
        // Stepping out is the moment under test: the distance to the player now decides between a
        // rejoin, at 20 units, and being left behind, at 60.
        guy.guy.WarpOutOfVehicleTo(Offset(car.GetPosition(), 0, 3), 1, 0);
        sRunner->RunFrames(10);
        EXPECT_EQ(host->rejoined, c.rejoined);
        EXPECT_EQ(host->left, c.left);
        car.Delete(0);
    }
}

TEST_F(KenA06PartsTest, AtTheParlourHeRunsInAndIsRemovedInside) {
    // The player at (3, 3) and the guy at (4, 0) from the chevron are about 3.2 units apart, near
    // enough for him to join at once.
    Neutral(Offset(kParlourChevron, 3, 3));
    MakeGuy(Offset(kParlourChevron, 4, 0));
    cGoodGuy& guy = host->goodGuy;
    guy.WaitForPlayer();
    ASSERT_TRUE(RunUntil(30, [&] { return host->joined == 1; }));
    // Going in takes effect within the call: the flag, the blip and the group are checked before
    // another frame runs. Leaving the group matters because a member would go on following the
    // player.
    guy.HeadForParlour();
    EXPECT_EQ(guy.goingIn, 1);
    EXPECT_FALSE(guy.blip.IsValid());
    EXPECT_FALSE(guy.guy.GetCollective().IsValid()) << "out of the group";
    ASSERT_TRUE(RunUntil(kWalkLimit, [&] { return !guy.guy.IsValid(); }));
    // He is removed here just as he is when he runs away, so the count of 0 is what shows that a
    // successful entry is not taken for a loss.
    EXPECT_EQ(host->guyDead, 0) << "gone in, not lost";
    EXPECT_EQ(sParlour.x, kParlourChevron.x) << "the plan's parlour is the chevron's point";
}

// --- the routes -------------------------------------------------------------

TEST_F(KenA06PartsTest, TheRunRouteSkipsLostPointsHoldsAtCoverAndStaysWithoutPoints) {
    Neutral(Offset(kGuySpawn, 20, 0));
    MakeGuy();
    cRunRoute& route = host->runRoute;
    const std::array<sFixedVector, 3> points{kRouteFirst, kRouteCover, kRouteNext};
    // The arrays are parallel, one entry per point. Only the middle point is a cover point, with a
    // crouch, a heading and group 0; the others carry -1 for no heading and kNoGroup.
    for (size_t i = 0; i < points.size(); ++i) {
        route.points[i] = points[i];
        route.crouch[i] = i == 1 ? 1 : 0;
        route.headings[i] = i == 1 ? 180 : -1;
        route.coverGroup[i] = i == 1 ? 0 : cRunRoute::kNoGroup;
        route.available[i] = 1;
    }
    route.count = 3;
    // The first point is lost already: he heads for the cover point.
    route.available[0] = 0;
    route.guy = host->goodGuy.guy;
    // Entering the state picks the next available point at once, so current can be checked with no
    // frame run. The guy must be set first, since the state orders him to walk.
    route.SetState(MVK_SCRIPT_FN(cRunRoute::MoveToPoint));
    EXPECT_EQ(route.current, 1);
    // StateEntries counts how often the state was entered since the start, so the second arrival
    // further down is awaited as 2, not as 1 again.
    ASSERT_TRUE(RunUntil(kWalkLimit, [&] { return StateEntries(route, "cRunRoute::AtPoint") == 1; }));
    // Arriving uses the point up. This is why entering MoveToPoint again later goes on instead of
    // picking the same cover.
    EXPECT_EQ(route.available[1], 0);
    sRunner->RunFrames(90);
    EXPECT_EQ(route.current, 1) << "held at cover while its group stands";
    EXPECT_LT(Distance(host->goodGuy.guy.GetPosition(), kRouteCover), 4.0);

    // The cover of group 0 falls: on to the last point, then nowhere.
    route.SetState(MVK_SCRIPT_FN(cRunRoute::MoveToPoint));
    // Points 0 and 1 are both unavailable by now, the first lost and the second used, so the
    // search ends at 2.
    EXPECT_EQ(route.current, 2);
    ASSERT_TRUE(RunUntil(kWalkLimit, [&] { return StateEntries(route, "cRunRoute::AtPoint") == 2; }));
    // With the three points used or lost, entering the state again must neither move current past
    // the last point nor leave an area waiting for an arrival.
    route.SetState(MVK_SCRIPT_FN(cRunRoute::MoveToPoint));
    EXPECT_EQ(route.current, 2) << "no point left: he stays";
    EXPECT_FALSE(route.area.IsValid());
}

TEST(KenA06Parts, TheCoverRouteStrafesOnAnEvenDrawOrWhenItNeverDives) {
    struct sCase {
        int32_t draw;
        bool neverDives;
        bool strafes;
    };
    // Even draws such as 2 and 100 strafe and odd ones such as 1 and 99 dive, unless neverDives is
    // set: then 1 and 57 strafe too. The function is static, so this test needs neither the
    // fixture nor a running game.
    for (const sCase& c : {sCase{2, false, true}, sCase{100, false, true}, sCase{1, false, false},
                           sCase{99, false, false}, sCase{1, true, true}, sCase{57, true, true}}) {
        EXPECT_EQ(cCoverRoute::Strafes(c.draw, c.neverDives), c.strafes) << c.draw << " " << c.neverDives;
    }
}

TEST_F(KenA06PartsTest, TheCoverRouteCrouches90To119FramesAtEachPointThenGoesAcross) {
    Neutral(Offset(kStrafePoints[0], -15, 0));
    MakeGuy(Offset(kStrafePoints[0], 2, 0));
    cCoverRoute& route = host->coverRoute;
    route.points = kStrafePoints;
    route.headings = {0, 0};
    route.count = 2;
    // With diving ruled out each crossing is a strafe whatever is drawn, so the time to the second
    // point does not hang on chance.
    route.neverDives = 1;
    // Setup gives the man his weapon and makes the target he aims at. It comes before the first
    // move and needs the points already filled in.
    route.Setup(host->goodGuy.guy, 6);
    ASSERT_TRUE(route.aimTarget.IsValid());
    EXPECT_TRUE(route.guy.HasWeapon(6));
    route.running = 1;
    route.MoveToPoint(false);
    ASSERT_TRUE(RunUntil(kWalkLimit, [&] { return StateEntries(route, "cCoverRoute::AtPoint") == 1; }));
    int32_t crouched = 0;
    // Counts frames from the first arrival until the route turns to the other point. The cap of
    // 200 ends the loop if he never leaves, and the upper check below then fails. The bounds allow
    // one frame either side of 90 to 119, for where in the frame the counting starts.
    while (route.current == 0 && crouched < 200) {
        sRunner->RunFrames(1);
        ++crouched;
    }
    EXPECT_GE(crouched, 89);
    EXPECT_LE(crouched, 120);
    ASSERT_TRUE(RunUntil(3000, [&] { return StateEntries(route, "cCoverRoute::AtPoint") == 2; }));
    EXPECT_LT(Distance(route.guy.GetPosition(), kStrafePoints[1]), 4.0) << "strafed to the other point";

    // Stop must undo what Setup gave: the aim target is removed and weapon 6 taken back, while the
    // man himself remains with his owner.
    route.Stop();
    EXPECT_EQ(route.running, 0);
    EXPECT_FALSE(route.aimTarget.IsValid());
    EXPECT_FALSE(host->goodGuy.guy.HasWeapon(6));
}

TEST_F(KenA06PartsTest, AManWhoMayDiveDivesOnAnOddDrawAndStrafesOnceHeLands) {
    Neutral(Offset(kStrafePoints[0], -15, 0));
    MakeGuy(Offset(kStrafePoints[0], 2, 0));
    cCoverRoute& route = host->coverRoute;
    route.points = kStrafePoints;
    route.headings = {215, 215};
    route.count = 2;
    // neverDives keeps its default here, so odd draws are free to dive. The draw is random, which
    // is why the loop below waits through several crossings.
    route.Setup(host->goodGuy.guy, 10);
    route.running = 1;
    route.MoveToPoint(false);
    // Half the draws dive: within a few crossings one does.
    bool dived = false;
    for (int32_t f = 0; f < 4000 && !dived; ++f) {
        // A dive is recognised by what the route waits for: its next step, the strafe, is pending
        // until he lands. The check comes before each frame so that the wait is caught while it is
        // still there.
        dived = HasWaitOf("cCoverRoute::SetStrafeMoveToPoint");
        sRunner->RunFrames(1);
    }
    ASSERT_TRUE(dived);
    // The arrivals so far and the point he is heading for are noted in mid-dive. The next arrival
    // must be at that same point, since landing goes on with the crossing and does not choose a
    // new one.
    const uint32_t crouches = StateEntries(route, "cCoverRoute::AtPoint");
    const int32_t across = route.current;
    ASSERT_TRUE(RunUntil(1500, [&] { return StateEntries(route, "cCoverRoute::AtPoint") > crouches; }));
    EXPECT_EQ(route.current, across);
    EXPECT_LT(Distance(route.guy.GetPosition(), kStrafePoints[static_cast<size_t>(across)]), 4.0);
}

// --- the gunmen -------------------------------------------------------------

TEST_F(KenA06PartsTest, AGunmanThatCannotBeMadeLeavesCreateAtZeroAndOneWithoutAGroupIgnoresNoMovers) {
    Neutral(Offset(kGuySpawn, 20, 0));
    MakeGuy();
    Collective gunmen;
    gunmen.Create();
    cBadGuy& gunman = host->gunmen[0];
    PrepareGunman(gunman, kGunmanSpawn);
    // No ped can be made of this type, so Create has to fail cleanly: it returns false, holds no
    // ped and adds no member to the group.
    gunman.combatPed.pedType = 999;
    EXPECT_FALSE(gunman.Create(host->goodGuy.guy, gunmen));
    EXPECT_FALSE(gunman.combatPed.ped.IsValid());
    EXPECT_EQ(gunmen.GetMemberCount(), 0);
    // Resetting the handle leaves it empty, so the second Create below gets no group. The same
    // gunman is used again, which also shows that a failed Create can be retried.
    gunmen.Reset();

    // Made without a group, it turns on whoever hit it last, as long as
    // that is a mover: a hit from nobody keeps its target.
    gunman.combatPed.pedType = 17;
    ASSERT_TRUE(gunman.Create(host->goodGuy.guy, gunmen));
    gunman.StartAttack();
    Hit(gunman.combatPed.ped, Player());
    ASSERT_TRUE(RunUntil(5, [&] { return host->gunmanDamaged == 1; }));
    // Without a group there is no picking among the player's men: the last attacker becomes the
    // target directly. He was created with the good guy as target, so this is a real change.
    EXPECT_TRUE(gunman.combatPed.target.Equals(Player()));
    // A hit with no attacker is still reported, bringing the count to 2, but gives no mover to
    // turn on, so the player stays the target.
    Hit(gunman.combatPed.ped, Entity());
    ASSERT_TRUE(RunUntil(5, [&] { return host->gunmanDamaged == 2; }));
    EXPECT_TRUE(gunman.combatPed.target.Equals(Player()));
}

TEST_F(KenA06PartsTest, HitsTurnTheGunmenOnThePlayerOrOnTheRecruitPicked) {
    Neutral(Offset(kGuySpawn, 20, 0));
    MakeGuy();
    Collective gunmen;
    gunmen.Create();
    gunmen.SetIssuesTasks(false);
    for (size_t i = 0; i < host->gunmen.size(); ++i) {
        cBadGuy& gunman = host->gunmen[i];
        PrepareGunman(gunman, i == 0 ? kGunmanSpawn : kGunman2Spawn);
        ASSERT_TRUE(gunman.Create(host->goodGuy.guy, gunmen));
        // Until someone hits them, both go for the man passed to Create.
        EXPECT_TRUE(gunman.combatPed.target.Equals(host->goodGuy.guy));
    }
    EXPECT_EQ(gunmen.GetMemberCount(), 2);
    // Both are made before either attacks, so the group is complete when the fight starts.
    // Starting also swaps the small blip for the big one.
    for (cBadGuy& gunman : host->gunmen) gunman.StartAttack();
    EXPECT_TRUE(host->gunmen[0].combatPed.Has(cCombatPed::kBigBlip));
    EXPECT_FALSE(host->gunmen[0].combatPed.Has(cCombatPed::kSmallBlip));
    sRunner->RunFrames(5);

    // The recruit's hit on the first: it turns on the member picked for it.
    const Ped& first = host->gunmen[0].combatPed.ped;
    // Both names are references to the handles the gunmen hold, not copies, so they follow what
    // the gunman does with its ped, including letting it go after death.
    const Ped& second = host->gunmen[1].combatPed.ped;
    Hit(first, host->goodGuy.guy);
    ASSERT_TRUE(RunUntil(5, [&] { return host->gunmanDamaged == 1; }));
    // The expected target is asked of the player's group with the same gunman as the one choosing,
    // so the test does not assume whether the player or the recruit is picked.
    const Entity picked = Player().GetCollective().PickTarget(first, {});
    EXPECT_TRUE(host->gunmen[0].combatPed.target.Equals(picked));

    // The player's hit on the second: it, and every gunman the player hit
    // last, turn on him.
    Hit(second, Player());
    Hit(first, Player());
    // Two hits in one frame may raise the count by one or by two, so any rise is accepted. The two
    // frames after it let both gunmen settle on their target.
    ASSERT_TRUE(RunUntil(5, [&] { return host->gunmanDamaged >= 2; }));
    sRunner->RunFrames(2);
    EXPECT_TRUE(host->gunmen[0].combatPed.target.Equals(Player()));
    EXPECT_TRUE(host->gunmen[1].combatPed.target.Equals(Player()));

    // The same target again does not restart the attack.
    const uint32_t before = StateEntries(host->gunmen[1].combatPed, "cCombatPed::ReactToDamage");
    // Nothing has hit him since, so the target chosen is the one he has. Entering ReactToDamage
    // again would break off an attack under way each time any gunman is hit.
    host->gunmen[1].UpdateTarget();
    EXPECT_EQ(StateEntries(host->gunmen[1].combatPed, "cCombatPed::ReactToDamage"), before);


    // A gunman killed is reported once.
    first.SetHealth(0);
    ASSERT_TRUE(RunUntil(10, [&] { return host->gunmanDead == 1; }));
    EXPECT_FALSE(host->gunmen[0].combatPed.ped.IsValid());
    sRunner->RunFrames(5);
    EXPECT_EQ(host->gunmanDead, 1);
    // The group was made by the test and is not known to TearDown, so it is disbanded and let go
    // here.
    gunmen.Disband();
    gunmen.Reset();
}

TEST_F(KenA06PartsTest, DismissedGunmenTurnOnThePlayerAndVanish) {
    Neutral(Offset(kGuySpawn, 20, 0));
    MakeGuy();
    Collective gunmen;
    gunmen.Create();
    cBadGuy& gunman = host->gunmen[0];
    PrepareGunman(gunman, kGunmanSpawn);
    ASSERT_TRUE(gunman.Create(host->goodGuy.guy, gunmen));
    gunman.StartAttack();
    sRunner->RunFrames(5);
    // Whether he is in view decides what dismissal does with him, so it is noted before the call
    // and compared with his presence afterwards.
    const bool seen = gunman.combatPed.ped.IsOnScreen();
    EXPECT_TRUE(seen) << "the gunman stands in view";
    gunman.DismissCombatPed();
    EXPECT_FALSE(gunman.combatPed.blip.IsValid());
    // On screen he stays, attacking, whatever time passes; once the player
    // is far he is gone.
    sRunner->RunFrames(150);
    EXPECT_EQ(gunman.combatPed.ped.IsValid(), seen);
    // 400 units puts him far out of the player's sight, and he may then be removed. His dead
    // handle is still set, so the check below shows that vanishing is not reported as a kill.
    Neutral(Offset(kGunmanSpawn, 400, 0));
    ASSERT_TRUE(RunUntil(300, [&] { return !gunman.combatPed.ped.IsValid(); }));
    EXPECT_EQ(host->gunmanDead, 0) << "gone, not killed";
    EXPECT_FALSE(gunman.combatPed.blip.IsValid());
    gunmen.Disband();
    gunmen.Reset();
}

// --- the cover dressing -----------------------------------------------------

TEST_F(KenA06PartsTest, EncounterAsSecondDestroyedPropOfGroupZeroMakesTheGroupFall) {
    Neutral(Offset(kGuySpawn, 20, 0));
    cPropDressingManager& props = host->props;
    // Encounter A's first three props, group 0 of size 3, two needed.
    props.AddProp(6, {-358277, 536862, 0}, 0, 0, 2, true, false);
    props.AddProp(5, {-348979, 529612, 4096}, 0, 0, 2, true, false);
    props.AddProp(5, {-338452, 532439, 4096}, 0, 0, 2, true, false);
    // The owner states the size of the group before CreateProps, which passes it on to the props,
    // as the loop below confirms for the three of them.
    props.groupSize[0] = 3;
    props.CreateProps(host->MakeCallback(MVK_SCRIPT_FN(cPartsHost::PropDamaged)),
                      host->MakeCallback(MVK_SCRIPT_FN(cPartsHost::PropDestroyed)));
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(props.props[static_cast<size_t>(i)].prop.IsValid()) << i;
        EXPECT_EQ(props.props[static_cast<size_t>(i)].groupSize, 3);
    }
    // The health needed for the fight is given here and not at creation, so the props must exist
    // by now.
    props.StartFight();
    EXPECT_EQ(props.props[0].prop.GetHealth(), cPropDressing::kFightHealth);

    props.props[0].prop.GetEntity()->Kill();
    ASSERT_TRUE(RunUntil(10, [&] { return host->propDestroyed == 1; }));
    EXPECT_EQ(host->groupsDestroyed, 0) << "the first changes nothing";
    EXPECT_EQ(props.lastGroup, 0);
    // The third prop is killed, not the second, to show that any two of the three will do. The
    // second is left standing so that ReleaseAll has a live prop to remove.
    props.props[2].prop.GetEntity()->Kill();
    ASSERT_TRUE(RunUntil(10, [&] { return host->propDestroyed == 2; }));
    EXPECT_EQ(host->groupsDestroyed, 1) << "the second makes the group fall";

    props.ReleaseAll();
    EXPECT_FALSE(props.props[1].prop.IsValid());
}

TEST_F(KenA06PartsTest, EncounterCsPropsReportDamageAt49AndNothingWhenDestroyed) {
    Neutral(Offset(kGuySpawn, 20, 0));
    cPropDressingManager& props = host->props;
    // The last argument is true here, unlike in encounter A: these props report damage instead of
    // destruction. They are in different groups, so lastGroup can show which one spoke.
    props.AddProp(6, {1494425, 2033377, 0}, 0, 1, 1, true, true);
    props.AddProp(6, {1534484, 1920450, 0}, 0, 3, 1, true, true);
    props.groupSize[1] = 3;
    props.groupSize[3] = 3;
    Neutral(Offset({1494425, 2033377, 0}, 15, 0));
    props.CreateProps(host->MakeCallback(MVK_SCRIPT_FN(cPartsHost::PropDamaged)),
                      host->MakeCallback(MVK_SCRIPT_FN(cPartsHost::PropDestroyed)));
    props.StartFight();
    const DynamicProp& first = props.props[0].prop;
    // The hits as the world reports them, the health they leave set first.
    first.SetHealth(50);
    // The qualified call goes straight to the base class and skips any override, so the hit is
    // reported without changing the health just set. That lets the test stand exactly at 50 and
    // then at 49.
    first.GetEntity()->cEntity::OnDamaged({.attacker = nullptr, .damageKind = kDamageBullet});
    sRunner->RunFrames(3);
    EXPECT_EQ(host->propDamaged, 0) << "50 is not yet damaged";
    first.SetHealth(49);
    first.GetEntity()->cEntity::OnDamaged({.attacker = nullptr, .damageKind = kDamageBullet});
    ASSERT_TRUE(RunUntil(5, [&] { return host->propDamaged == 1; }));
    EXPECT_EQ(props.lastGroup, 1);

    // The second prop is destroyed without ever having been damaged by a hit, and the destroyed
    // handle still stays silent.
    props.props[1].prop.GetEntity()->Kill();
    sRunner->RunFrames(5);
    EXPECT_EQ(host->propDestroyed, 0) << "a prop that reports damage tells nothing more";
}

TEST_F(KenA06PartsTest, CoverCarsOnFireReportTheirGroupAndTakeTheirFightHealth) {
    Neutral(Offset({1458544, 1977425, 0}, 15, 0));
    cCarDressingManager& cars = host->cars;
    // C's car 3 (group 0, reports fire) and B's car 1 (no group, health 80
    // then 30).
    cars.AddCar(true, sModels[2], {1458544, 1977425, 0}, 90, false, false, 0);
    // This car belongs to no group and has no fire to report. It stands 12 units from the other
    // along y, so that the two do not overlap.
    cars.AddCar(false, sModels[1], Offset({1458544, 1977425, 0}, 0, 12), 115, true, true, kNoCoverGroup);
    cars.CreateCars(host->MakeCallback(MVK_SCRIPT_FN(cPartsHost::CarOnFire)), {});
    ASSERT_TRUE(cars.cars[0].vehicle.IsValid());
    ASSERT_TRUE(cars.cars[1].vehicle.IsValid());
    EXPECT_EQ(cars.cars[0].model.GetIndex(), 15);
    cars.StartFight();
    EXPECT_EQ(cars.cars[1].vehicle.GetHealth(), cCarDressingManager::kSecondFightHealth);

    // The car without a group burns first and gets three frames, so a wrong report would be seen
    // before the second car's fire makes one legitimate.
    static_cast<cVehicle*>(cars.cars[1].vehicle.GetEntity())->SetOnFire(nullptr);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->carsOnFire, 0) << "a car of no group reports nothing";
    static_cast<cVehicle*>(cars.cars[0].vehicle.GetEntity())->SetOnFire(nullptr);
    ASSERT_TRUE(RunUntil(5, [&] { return host->carsOnFire == 1; }));
    EXPECT_EQ(cars.lastGroup, 0);
    cars.ReleaseAll();
    EXPECT_FALSE(cars.cars[0].vehicle.IsValid());
}

// --- the attacking cars -----------------------------------------------------

TEST_F(KenA06PartsTest, TheCarsComeOnceThePlayerLeaves50UnitsAndGoAtTheParlour) {
    Neutral(sRoad);
    cAttackingCars& chase = host->attackingCars;
    // The owner requests the model, not the cars' script. The suite has held the same model since
    // its setup, so no extra wait is needed before the cars are ordered.
    chase.carModel.Request(17);
    chase.Start();
    EXPECT_EQ(chase.started, 1);
    // Along the street, towards the parlour.
    Neutral(Offset(sRoad, -30, 0));
    sRunner->RunFrames(60);
    EXPECT_EQ(chase.created, 0) << "still within 50 units";

    Neutral(sRoad);
    // The position is set directly because Neutral would run five frames with the player already
    // past 50 units. This way the order for the cars falls inside the five frames watched next.
    Player().SetPosition(Offset(sRoad, -60, 0));
    ASSERT_TRUE(RunUntil(5, [&] { return chase.created == 1; }));
    for (size_t i = 0; i < chase.cars.size(); ++i) {
        SCOPED_TRACE(i);
        const cPretendCopCar& car = chase.cars[i];
        const sOfficerDraws& d = cAttackingCars::kDraws[i];
        // The drawn values lie in half-open ranges: the minimum may be drawn, the end value may
        // not. One draw is made per car and shared by its two officers.
        EXPECT_GE(car.driverCop.accuracy, d.accuracyMin);
        EXPECT_LT(car.driverCop.accuracy, d.accuracyEnd);
        EXPECT_GE(car.driverCop.burstLength, d.burstMin);
        EXPECT_LT(car.driverCop.burstLength, d.burstEnd);
        EXPECT_EQ(car.driverCop.weapon, d.weapon);
        EXPECT_EQ(car.secondCop.accuracy, car.driverCop.accuracy) << "both officers alike";
        EXPECT_EQ(car.secondCop.burstLength, car.driverCop.burstLength);
        EXPECT_EQ(car.secondCop.weapon, car.driverCop.weapon);
    }
    EXPECT_EQ(cAttackingCars::kDraws[0].weapon, 5);
    EXPECT_EQ(cAttackingCars::kDraws[1].weapon, 8);
    // Ordered once per cycle.
    const int32_t accuracy = chase.cars[0].driverCop.accuracy;
    // Calling both again in mid-cycle must not draw anew, or the cars on their way would change
    // their officers' settings.
    chase.Start();
    chase.Create();
    EXPECT_EQ(chase.cars[0].driverCop.accuracy, accuracy);
    // Each car is made 1 to 20 frames after the order.
    EXPECT_TRUE(RunUntil(21, [&] { return chase.cars[0].vehicle.IsValid() && chase.cars[1].vehicle.IsValid(); }));

    // Reaching the parlour's point ends the cycle: both flags return to 0 and the cars are
    // removed, so that a later Start could begin again.
    Neutral(cAttackingCars::kParlourGpsPoint);
    ASSERT_TRUE(RunUntil(5, [&] { return chase.created == 0; }));
    EXPECT_EQ(chase.started, 0);
    EXPECT_FALSE(chase.cars[0].vehicle.IsValid());
    EXPECT_FALSE(chase.cars[1].vehicle.IsValid());
    EXPECT_LT(Distance(kParlourChevron, cAttackingCars::kParlourGpsPoint), 50.0) << "the chevron lies inside";
    chase.carModel.Release();
}

// --- the scenes -------------------------------------------------------------

TEST_F(KenA06PartsTest, TheIntroPlaysAtOnceOnAClearScreenAndAfterTheFadeOtherwise) {
    for (const bool faded : {false, true}) {
        SCOPED_TRACE(faded);
        // A new host for each pass gives a done count of zero and an intro that has not run yet.
        host = std::make_unique<cPartsHost>();
        if (faded) {
            // The fade must be in place before Setup, since the state of the screen decides
            // whether the scene starts at once or waits.
            FadeOutNow(GetPlayer(0), 0, true, true);
            sRunner->RunFrames(2);
        }
        host->intro.Setup(host->DoneHandle());
        const sSequence* s = host->intro.Slot(host->intro.slot);
        ASSERT_NE(s, nullptr);
        sRunner->RunFrames(1);
        // One frame after Setup the clear screen must already show the scene, while the faded one
        // must not.
        EXPECT_EQ(s->playing != 0, !faded);
        if (faded) {
            ASSERT_TRUE(RunUntil(cIntro::kFadeFrames + 3, [&] { return s->playing != 0; }));
        }
        RunScene(host->intro, host->intro.slot, cMissionKit::eRun::kPass, host->done);
        EXPECT_EQ(host->done, 1);
    }
}

TEST_F(KenA06PartsTest, EachSceneEndsOncePlayedTappedHeldOrMissing) {
    for (const cMissionKit::eRun way : kWays) {
        SCOPED_TRACE(static_cast<int>(way));
        const std::string_view missing[] = {cIntro::kScene};
        host = std::make_unique<cPartsHost>();
        // The file is marked missing before the scene is set up and the mark is cleared after the
        // run, because it outlasts the host and would reach the next scene.
        if (way == cMissionKit::eRun::kSceneMissing) SetSequenceFilesMissing(missing);
        host->intro.Setup(host->DoneHandle());
        RunScene(host->intro, host->intro.slot, way, host->done);
        EXPECT_EQ(host->done, 1) << "intro";
        EXPECT_FALSE(IsPlayerControlTaken());
        ClearSequenceFilesMissing();

        const std::string_view midtro[] = {"CSS_KEN_A06_MIDTRO_A.seq"};
        host = std::make_unique<cPartsHost>();
        if (way == cMissionKit::eRun::kSceneMissing) SetSequenceFilesMissing(midtro);
        // An empty Ped is passed because only the ending is under test here; the staging of a man
        // has its own test.
        host->midtro.Play(midtro[0], host->DoneHandle(), Ped(), &kMarksA, 70);
        RunScene(host->midtro, host->midtro.slot, way, host->done);
        EXPECT_EQ(host->done, 1) << "midtro";
        EXPECT_FALSE(IsPlayerControlTaken());
        ClearSequenceFilesMissing();
    }
}

TEST_F(KenA06PartsTest, TheMidtroStagesThePlayerAndALiveGuyButNotADeadOne) {
    for (const bool alive : {true, false}) {
        SCOPED_TRACE(alive);
        host = std::make_unique<cPartsHost>();
        // The good guy is made in this test, so the new host needs its handles again; those from
        // SetUp went with the old host.
        host->HandOut();
        Neutral(Offset(kMarksA.playerMark, 10, 0));
        MakeGuy(Offset(kMarksA.guyMark, 5, 0));
        if (!alive) {
            host->goodGuy.guy.SetHealth(0);
            sRunner->RunFrames(2);
        }
        // A copy of the handle is kept, so that he can still be checked and deleted here even if
        // the host's part lets go of him when he dies.
        Ped guy = host->goodGuy.guy;
        host->midtro.Play("CSS_KEN_A06_MIDTRO_A.seq", host->DoneHandle(), guy, &kMarksA, 70);
        // The player is always staged, so a dead guy leaves one entry instead of two. The
        // bookend's records follow the same order, the player at 0 and the guy at 1.
        EXPECT_EQ(host->midtro.stagingList.Count(), alive ? 2 : 1);
        EXPECT_EQ(CutsceneBookend().CarPoint().x, kMarksA.carPoint.x) << "the kept car at staging point 3";
        EXPECT_EQ(CutsceneBookend().CarPoint().y, kMarksA.carPoint.y);
        EXPECT_EQ(CutsceneBookend().CarHeading(), 70);
        EXPECT_EQ(CutsceneBookend().RecordCount(), alive ? 2 : 1);
        EXPECT_TRUE(CutsceneBookend().Record(0).entity.Equals(Player()));
        EXPECT_EQ(CutsceneBookend().Record(0).place.x, kMarksA.playerMark.x);
        if (alive) {
            EXPECT_TRUE(CutsceneBookend().Record(1).entity.Equals(guy));
            EXPECT_EQ(CutsceneBookend().Record(1).place.x, kMarksA.guyMark.x);
        }
        RunScene(host->midtro, host->midtro.slot, cMissionKit::eRun::kPass, host->done);
        EXPECT_EQ(host->done, 1);
        EXPECT_EQ(CutsceneBookend().RecordCount(), 0) << "the bookend let go";
        if (guy.IsValid()) guy.Delete(0);
        // The host's handle is emptied too, so that neither the next pass nor TearDown tries to
        // delete him a second time.
        host->goodGuy.guy.Reset();
    }
}

TEST_F(KenA06PartsTest, TheOutroEndsOnceTappedHeldOrMissing) {
    for (const cMissionKit::eRun way : kWays) {
        SCOPED_TRACE(static_cast<int>(way));
        // The run without any button is left to the next test, which follows the outro through the
        // tattoo game.
        if (way == cMissionKit::eRun::kPass) continue;
        const std::string_view missing[] = {cOutro::kScene};
        host = std::make_unique<cPartsHost>();
        Neutral(kParlourChevron);
        if (way == cMissionKit::eRun::kSceneMissing) SetSequenceFilesMissing(missing);
        host->outro.doneHandle = host->DoneHandle();
        // The outro begins with control already taken, as its owner would leave it, and has to
        // give it back by the end, which is checked below.
        TakePlayerControl(1, 0);
        host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
        // The limit is just 30 frames because the outro may not finish here: it can stop at the
        // tattoo game, which the loop below has to end first.
        RunScene(host->outro, host->outro.slot, way, host->done, 30);
        // Whatever the game comes to, the outro goes on after it.
        ASSERT_TRUE(RunUntil(kSceneLimit, [&] {
            // Tested on every frame, since the game may come up late or not at all. The cast gives
            // null for any other app, and Finish is called only once the app has a task.
            auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
            if (app != nullptr && app->Task() != nullptr) app->Finish(1);
            return host->done > 0;
        }));
        sRunner->RunFrames(30);
        EXPECT_EQ(host->done, 1);
        EXPECT_FALSE(IsPlayerControlTaken());
        ClearSequenceFilesMissing();
    }
}

TEST_F(KenA06PartsTest, TheOutroGoesOnAfterTheTattooGameWhateverItsResult) {
    for (const int32_t result : {1, 2, 0}) {
        SCOPED_TRACE(result);
        host = std::make_unique<cPartsHost>();
        Neutral(kParlourChevron);
        host->outro.doneHandle = host->DoneHandle();
        TakePlayerControl(1, 0);
        host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
        // Waits for the outro to open the game by itself. The ASSERT on the cast below stops the
        // test before a null app could be used.
        ASSERT_TRUE(RunUntil(kSceneLimit, [&] { return CurrentScreen().GetCurrentAppId() == 72; }));
        auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
        ASSERT_NE(app, nullptr);
        sRunner->RunFrames(5);
        app->Finish(result);
        // The three results must lead to the same end: the outro is not allowed to wait for one of
        // them or to repeat the game.
        ASSERT_TRUE(RunUntil(kSceneLimit, [&] { return host->done > 0; }));
        sRunner->RunFrames(30);
        EXPECT_EQ(host->done, 1);
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_LT(Distance(Player().GetPosition(), kParlourChevron), 6.0) << "out by the door again";
    }
}

}  // namespace
