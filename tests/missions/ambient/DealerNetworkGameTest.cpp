// The dealer network and the hidden packages in the headless game on the
// sample city, the main script running: no dealer and no package before
// mission 947 is done; then a dealer at a site of the plan once the player
// stands in its square beyond 20 units, his offer and the camera's tilt for
// a player on foot beside him, his leaving when the police are about or
// after he was hurt, and a package shown within 40 units, taken away beyond
// 65 and collected for good.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/peds/Player.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/PackageManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kSeed = 190;
// The status Unlock writes for mission 947; HasMission947BeenReached must then hold.
constexpr uint32_t kDone = 3;
constexpr uint32_t kUnlockMission = 947;
constexpr int32_t kSite = 14;
constexpr int32_t kPackage = 7;

// Turns units into fixed point with 4096 steps to the unit: 0.5 becomes 2048 and 30.0 becomes
// 122880. It rounds to the nearest step, so decimals from the plan aren't cut towards zero.
int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }

// Starts the headless game anew for each test and steers it from outside: the player is moved,
// frames are run, and pending script waits are fired by name. Places come from the sample city's
// plan, so the tests hold no coordinates of the sites.
class DealerNetworkGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(kSeed, error)) << error;
        ASSERT_GT(mRunner.RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, mPlan, &error)) << error;
        // Handler() goes straight through gScriptMain, so the dealer handler has to exist before a
        // test body uses it.
        ASSERT_TRUE(gScriptMain.HasDealerHandler());
    }
    void TearDown() override {
        // Mission status and wanted level are kept outside the fixture. Without this reset a later
        // test would begin with the network unlocked or with a wanted player.
        MissionDirector().SetMissionStatus(kUnlockMission, 0);
        Player().SetWantedLevel(0, false, false, true);
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static cAmbDealerHandler& Handler() { return gScriptMain.DealerHandler(); }
    static cPackageManager& Packages() { return gScriptMain.Packages(); }
    // Returns a value, so it can't use a fatal assertion. A missing place is recorded as a failure
    // and the caller goes on with the point 0, 0, 0.
    sFixedVector PlanPoint(const std::string& name) const {
        const sCityPlace* place = mPlan.Places().Find(eCityPlaceRole::kSpot, name);
        if (place == nullptr) {
            ADD_FAILURE() << "no place " << name;
            return {};
        }
        return {Fixed(place->x), Fixed(place->y), Fixed(place->z)};
    }
    // Shifts along x only; the distance to the point is therefore exactly eastUnits, with y and z
    // taken over.
    void PutPlayer(const sFixedVector& at, double eastUnits) {
        Player().SetPosition({at.x + Fixed(eastUnits), at.y, at.z});
    }
    void Unlock() {
        MissionDirector().SetMissionStatus(kUnlockMission, kDone);
        // A fatal failure here leaves only this helper, not the test that called it. The same goes
        // for the assertions in SpawnAtSite.
        ASSERT_TRUE(HasMission947BeenReached());
    }
    // The dealer out at the site, the player 30 units east of it.
    void SpawnAtSite() {
        Unlock();
        PutPlayer(PlanPoint("dealer-site-" + std::to_string(kSite)), 30.0);
        // Runs frame by frame and stops at the first one with an active dealer, so the caller gets
        // him early in his life; 90 frames is the limit, not the expected time.
        for (int32_t i = 0; i < 90 && !Handler().Dealer().IsActive(); ++i) mRunner.RunFrames(1);
        ASSERT_TRUE(Handler().Dealer().IsActive());
        // The car's model, when one is asked for.
        mRunner.RunFrames(30);
    }
    bool FireDealerWait(const char* callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(Handler().Dealer())) {
            // The names are compared as text, not as pointers. Returning straight after the fire
            // also means the loop never goes on over waits that the callback may have changed.
            // With no such wait pending the result is false, which the callers assert on.
            if (std::string(wait.callback) == callback) return mRunner.Fire(wait);
        }
        return false;
    }
    bool FirePackageWait(const char* callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(Packages())) {
            if (std::string(wait.callback) == callback) return mRunner.Fire(wait);
        }
        return false;
    }

    // Every active process of the network keeps a wait that something in
    // the running game fires.
    static void ExpectWaitsThatCanFire(const char* when) {
        for (const cScriptProcessBase* process :
             {static_cast<const cScriptProcessBase*>(&Handler()), static_cast<const cScriptProcessBase*>(&Packages()),
              static_cast<const cScriptProcessBase*>(gScriptMain.HasDealerHandler() ? &Handler().Dealer() : nullptr)}) {
            // A dealer who has left needs no wait, so he is skipped. The handler and the package
            // manager are checked every time.
            if (process == &Handler().Dealer() && !Handler().Dealer().IsActive()) continue;
            bool canFire = false;
            for (const sScriptWait& wait : ScriptProbe().ListWaits(*process)) {
                // One wait that can fire is enough, since it can carry the process on; others
                // beside it may have a different outlook.
                canFire = canFire || wait.outlook == eWaitOutlook::kCanFire;
            }
            EXPECT_TRUE(canFire) << when << ": " << process->ClassName() << "\n" << ScriptProbe().Report();
        }
    }

    cHeadlessScriptRunner mRunner;
    cCityPlan mPlan;
};

TEST_F(DealerNetworkGameTest, NoDealerAndNoPackageBeforeMission947IsDone) {
    ASSERT_FALSE(HasMission947BeenReached());
    PutPlayer(PlanPoint("dealer-site-" + std::to_string(kSite)), 30.0);
    // More than the 90 frames SpawnAtSite allows at the same spot, so a dealer who was merely slow
    // to come would be seen.
    mRunner.RunFrames(130);
    EXPECT_FALSE(Handler().Dealer().IsActive());
    PutPlayer(cPackageManager::PackagePoint(kPackage), 10.0);
    mRunner.RunFrames(130);
    EXPECT_EQ(Packages().CurrentPackage(), cPackageManager::kNoPackage);
    // The manager hasn't moved on from its first gate: it isn't searching and failing to find a
    // package, it is still waiting for the unlock.
    EXPECT_EQ(ScriptProbe().Record(Packages())->state, std::string("cPackageManager::WaitUntilUnlocked"));
}

TEST_F(DealerNetworkGameTest, ADealerStandsAtTheSiteAndOffersADealToAPlayerOnFootBesideHim) {
    SpawnAtSite();
    const sFixedVector site = PlanPoint("dealer-site-" + std::to_string(kSite));
    const Ped& dealer = Handler().Dealer().DealerPed();
    ASSERT_TRUE(dealer.IsValid());
    const sFixedVector at = dealer.GetPosition();
    EXPECT_LT(std::abs(at.x - site.x), Fixed(1.0));
    EXPECT_LT(std::abs(at.y - site.y), Fixed(1.0));
    EXPECT_EQ(Handler().CurrentSite(), kSite);
    // A car is optional at this site, so its variant is checked only when there is one; it must
    // then be 3, 4 or 5.
    if (Handler().DealerHasCar()) {
        EXPECT_GE(Handler().Dealer().CarVariant(), 3);
        EXPECT_LE(Handler().Dealer().CarVariant(), 5);
    }

    PutPlayer(at, 3.0);
    // The tilt takes ten frames, and 15 leave a few for the dealer to notice the player first.
    mRunner.RunFrames(15);
    EXPECT_EQ(GetCurrentHelpText(), cAmbDealer::kOfferHelp);
    EXPECT_TRUE(Handler().Dealer().Cam().IsActive());
    EXPECT_EQ(Handler().Dealer().Cam().Angle(), cDealerCam::kEndAngle) << "down to 20 degrees in ten frames";

    // At 8 units the player is out of reach of the offer but still at the site: the camera goes
    // and the dealer stays.
    PutPlayer(at, 8.0);
    mRunner.RunFrames(6);
    EXPECT_FALSE(Handler().Dealer().Cam().IsActive()) << "walked off";
    EXPECT_TRUE(Handler().Dealer().IsActive());
}

TEST_F(DealerNetworkGameTest, AWantedPlayerBesideTheDealerMakesHimCallTheDealOff) {
    SpawnAtSite();
    PutPlayer(Handler().Dealer().DealerPed().GetPosition(), 3.0);
    mRunner.RunFrames(10);
    // The offer must be up first; otherwise the test would show only that a wanted player gets
    // none, not that a standing offer is called off.
    ASSERT_EQ(GetCurrentHelpText(), cAmbDealer::kOfferHelp);
    Player().SetWantedLevel(2, false, false, true);
    mRunner.RunFrames(6);
    EXPECT_FALSE(Handler().Dealer().IsActive());
    EXPECT_FALSE(Handler().Dealer().DealerPed().IsValid()) << "a dealer that left holds no reference";
    EXPECT_EQ(Handler().CurrentSite(), kSite) << "his site stays current until the player leaves its square";
    Player().SetWantedLevel(0, false, false, true);
    // The player hasn't moved and is no longer wanted, yet no new dealer comes, because the site
    // is still the current one.
    mRunner.RunFrames(30);
    EXPECT_FALSE(Handler().Dealer().IsActive());
}

TEST_F(DealerNetworkGameTest, APoliceOfficerNearTheDealerMakesHimCallTheDealOff) {
    SpawnAtSite();
    const sFixedVector at = Handler().Dealer().DealerPed().GetPosition();
    PutPlayer(at, 3.0);
    mRunner.RunFrames(10);
    ASSERT_EQ(GetCurrentHelpText(), cAmbDealer::kOfferHelp);
    Ped cop = creation::CreatePed(10, 0, 0);
    ASSERT_TRUE(cop.IsValid());
    // Eight units to the dealer's west, with the player three to his east. The player's own wanted
    // level is left alone, so the officer is the only change.
    cop.SetPosition({at.x - Fixed(8.0), at.y, at.z}, 1);
    // Left to the world: the dealer's search passes over peds a script holds.
    cop.Reset();
    mRunner.RunFrames(6);
    EXPECT_FALSE(Handler().Dealer().IsActive());
    EXPECT_NE(GetCurrentHelpText(), cAmbDealer::kOfferHelp) << "the offer is withdrawn";
}

TEST_F(DealerNetworkGameTest, APlayerWhoDrivesUpGetsNoOfferAndNoTilt) {
    SpawnAtSite();
    const sFixedVector at = Handler().Dealer().DealerPed().GetPosition();
    ModelRequest model;
    ASSERT_TRUE(model.Request(cAmbDealer::kCarModel));
    // The model is requested first and given five frames to load, since the vehicle is created
    // from it.
    mRunner.RunFrames(5);
    Vehicle car = creation::CreateVehicle(model, 0, -1, 0);
    ASSERT_TRUE(car.IsValid());
    // The player boards 12 units away and the car is then moved to 4. Until he is in it he stands
    // 30 units off, so he is never on foot close enough for an offer.
    car.SetPosition({at.x + Fixed(12.0), at.y, at.z}, 0, 1);
    ASSERT_TRUE(Player().WarpIntoVehicle(car, 0, 0));
    mRunner.RunFrames(3);
    car.SetPosition({at.x + Fixed(4.0), at.y, at.z}, 0, 1);
    mRunner.RunFrames(10);
    EXPECT_NE(GetCurrentHelpText(), cAmbDealer::kOfferHelp);
    EXPECT_FALSE(Handler().Dealer().Cam().IsActive());
    EXPECT_TRUE(Handler().Dealer().IsActive());
    // The player is put on foot away from the dealer before the car is deleted, so that he isn't
    // inside it when it goes.
    Player().WarpOutOfVehicleTo({at.x + Fixed(30.0), at.y, at.z}, 1, 1);
    car.Delete(0);
}

TEST_F(DealerNetworkGameTest, Site80sDealerComesWithItsLevelAndHisCarStandsAtItsPoint) {
    // Raised before the unlock, so that the handler doesn't look at site 80 without the level it
    // needs.
    cProgressRecord::RaiseActivityLevel(97, 1);
    Unlock();
    PutPlayer(PlanPoint("dealer-site-80"), 30.0);
    for (int32_t i = 0; i < 90 && !Handler().Dealer().IsActive(); ++i) mRunner.RunFrames(1);
    ASSERT_TRUE(Handler().Dealer().IsActive());
    EXPECT_EQ(Handler().CurrentSite(), 80);
    // The car may come later than the dealer himself, so it gets a wait of its own of up to 120
    // frames.
    for (int32_t i = 0; i < 120 && !Handler().Dealer().Car().IsValid(); ++i) mRunner.RunFrames(1);
    ASSERT_TRUE(Handler().Dealer().Car().IsValid());
    const sFixedVector car = Handler().Dealer().Car().GetPosition();
    const sFixedVector point = PlanPoint("dealer-site-80-car");
    EXPECT_LT(std::abs(car.x - point.x), Fixed(1.0));
    EXPECT_LT(std::abs(car.y - point.y), Fixed(1.0));
    EXPECT_EQ(Handler().Dealer().Car().GetModelIndex(), cAmbDealer::kOwnCarModel);
    Handler().Dealer().Leave();
}

TEST_F(DealerNetworkGameTest, AHurtDealerLeavesThirtyFramesLater) {
    SpawnAtSite();
    // Fires the damage callback directly instead of hurting the ped, which gives the count below
    // an exact first frame.
    ASSERT_TRUE(FireDealerWait("cAmbDealer::Damaged"));
    EXPECT_TRUE(Handler().Dealer().IsAttacked());
    // Still there after 28 frames and gone after 32: the two checks enclose the 30 frames with two
    // to spare on either side.
    mRunner.RunFrames(28);
    EXPECT_TRUE(Handler().Dealer().IsActive());
    mRunner.RunFrames(4);
    EXPECT_FALSE(Handler().Dealer().IsActive());
    EXPECT_FALSE(Handler().Dealer().DealerPed().IsValid());
}

TEST_F(DealerNetworkGameTest, APackageShowsWithin40UnitsGoesBeyond65AndIsCollectedForGood) {
    Unlock();
    const sFixedVector package = cPackageManager::PackagePoint(kPackage);
    PutPlayer(package, 20.0);
    // The first showing gets 70 frames because the manager must also get past its wait for the
    // unlock; the second one below gets ten.
    mRunner.RunFrames(70);
    ASSERT_EQ(Packages().CurrentPackage(), kPackage);
    ASSERT_TRUE(Packages().Prop().IsValid());
    EXPECT_LT(std::abs(Packages().Prop().GetPosition().x - package.x), Fixed(0.5));

    // 70 units is past the 65 at which a package goes. Between 40 and 65 neither rule applies,
    // which keeps it from flickering for a player at the edge.
    PutPlayer(package, 70.0);
    mRunner.RunFrames(6);
    EXPECT_EQ(Packages().CurrentPackage(), cPackageManager::kNoPackage);
    EXPECT_FALSE(Packages().Prop().IsValid());

    PutPlayer(package, 20.0);
    mRunner.RunFrames(10);
    ASSERT_EQ(Packages().CurrentPackage(), kPackage) << "shown again";
    // Compared with the count before, so that packages already collected in the record don't
    // matter.
    const int32_t collected = Packages().CollectedCount();
    ASSERT_TRUE(FirePackageWait("cPackageManager::DestroyedPackage"));
    EXPECT_TRUE(cProgressRecord::GetPackageBit(kPackage));
    EXPECT_EQ(Packages().CollectedCount(), collected + 1);
    EXPECT_EQ(Packages().CurrentPackage(), cPackageManager::kNoPackage);
    // The player still stands 20 units away, where the package would show again if its bit weren't
    // set.
    mRunner.RunFrames(10);
    EXPECT_EQ(Packages().CurrentPackage(), cPackageManager::kNoPackage) << "never shown again";
    // The bit belongs to the progress record, not to this fixture; left set, it would keep package
    // 7 hidden from a later test.
    cProgressRecord::SetPackageBit(kPackage, false);
}

// The dealer's waits fired at random, and the player's death and arrest in
// each of his states: every process keeps a wait that can fire, and a
// dealer that left holds no reference.
TEST_F(DealerNetworkGameTest, RandomWaitsDeathAndArrestLeaveEveryProcessAWaitThatCanFire) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        SpawnAtSite();
        const sFixedVector at = Handler().Dealer().DealerPed().GetPosition();
        // Step 2 brings the player into the offer and step 4 takes him out of it. Seeds 1 and 3
        // fire a wait on steps 1, 3 and 5, seed 2 on steps 0, 2 and 4, so waits are hit both right
        // after a move and a step later.
        for (int32_t step = 0; step < 6 && Handler().Dealer().IsActive(); ++step) {
            if (step == 2) PutPlayer(at, 3.0);
            if (step == 4) PutPlayer(at, 8.0);
            mRunner.RunFrames(4);
            // The list is held by value, so the chosen wait stays valid while its callback changes
            // what is pending.
            const std::vector<sScriptWait> waits = ScriptProbe().ListWaits(Handler().Dealer());
            if (!waits.empty() && (seed + static_cast<uint32_t>(step)) % 2 == 0) {
                // The index relies on RandomInt leaving out its upper bound: with three waits it
                // must give 0, 1 or 2.
                mRunner.Fire(waits[static_cast<size_t>(RandomInt(0, static_cast<int32_t>(waits.size())))]);
            }
            ExpectWaitsThatCanFire("after a wait fired");
            if (!Handler().Dealer().IsActive()) {
                EXPECT_FALSE(Handler().Dealer().DealerPed().IsValid());
            }
        }
        cPlayer* player = PlayerTable().Get(0);
        // Seed 2 ends in an arrest, seeds 1 and 3 in death, each at whatever point the random
        // waits have brought the dealer to.
        if (seed == 2) {
            player->Bust();
        } else {
            player->SetHealth(0);
            player->Kill();
        }
        mRunner.RunFrames(30);
        ExpectWaitsThatCanFire("after the player's death or arrest");
        if (!Handler().Dealer().IsActive()) {
            EXPECT_FALSE(Handler().Dealer().DealerPed().IsValid());
        }
        // Away from the site for the next round, the game going on.
        mRunner.RunFrames(400);
        Handler().Dealer().Leave();
        // A site stays current until the player leaves its square. Without this move the next
        // round's SpawnAtSite would wait in vain for a new dealer.
        PutPlayer({Fixed(367.0), Fixed(32.0), 0}, 0.0);
        mRunner.RunFrames(10);
    }
}

}  // namespace
