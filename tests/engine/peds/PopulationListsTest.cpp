// The random ped and vehicle lists with their removal rules, and the
// category mix: the pick, the wanted-level adjustment and the spawner's
// percentages.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/core/Game.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/PopulationMix.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// A ped whose removal rank is fixed by the test. It ignores the position passed in, so the order
// of removal depends on the scores alone and not on distance.
class cScoredPed : public cPed {
public:
    explicit cScoredPed(uint32_t score) : cPed(0, 0), mScore(score) {}
    void Render(const cBaseCam&) override {}
    uint32_t GetRemovalRank(const sFixedVector&) const override { return mScore; }

private:
    uint32_t mScore;
};

// The vehicle counterpart: its score is stored through SetRemovalScore and is a uint8_t, so 255 is
// the highest a test can give.
class cTestCar : public cWheeledVehicle {
public:
    explicit cTestCar(uint8_t score) : cWheeledVehicle(4, 0, 45) { SetRemovalScore(score); }
    void Render(const cBaseCam&) override {}
};

// The fixture owns the peds and cars it makes through mMade, while the code under test may delete
// some of them itself. Whatever a removal deletes or queues must be taken out of mMade before
// TearDown, or it would be deleted twice.
class PopulationListsTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        InitPopulationLists();
        ResetPopulationPointers();
    }
    void TearDown() override {
        // The focus may be one of the entities deleted below, so it is cleared first. Queued
        // deletes run next, and only then the entities still in mMade are deleted.
        Game().SetFocusEntity(nullptr);
        ProcessLists().RunDeferredDeletes();
        for (cEntity* entity : mMade) delete entity;
        mMade.clear();
        // Deleting an entity must also give back its list node; a count above 0 means that one was
        // left behind.
        EXPECT_EQ(RandomPedList().Count(), 0);
        EXPECT_EQ(RandomVehicleList().Count(), 0);
        ResetPopulationPointers();
        cEntityWorldTest::TearDown();
    }

    // A registered random ped; the test's list deletes it unless a removal
    // did.
    cScoredPed& Ped(uint32_t score) {
        auto* ped = new cScoredPed(score);
        // This call registers the ped in the random ped list. When the list is full it also
        // triggers the removal of another ped, which is why some tests wrap the making of a ped in
        // RemoveAndForget.
        ped->SetWorldOwned(true);
        mMade.push_back(ped);
        return *ped;
    }
    cTestCar& Car(uint8_t score) {
        auto* car = new cTestCar(score);
        car->SetWorldOwned(true);
        mMade.push_back(car);
        return *car;
    }
    // Which of the made entities a removal destroyed at once.
    bool Removed(const cEntity& entity) {
        // Compares addresses only and does not read the entity, so the question can be asked after
        // the entity was deleted and forgotten.
        for (auto it = mMade.begin(); it != mMade.end(); ++it) {
            if (*it == &entity) return false;
        }
        return true;
    }
    // Forget an entity the code under test deleted.
    void Forget(const cEntity* entity) { std::erase(mMade, entity); }
    // Runs a removal and forgets the entity it deleted at once, found as
    // the one whose list node went.
    template <typename Removal>
    const cEntity* RemoveAndForget(Removal removal, cPopulationList& list) {
        // Takes the list's entities before and after the removal and looks for the one that is
        // missing. Entities the removal adds appear only in the second list and are ignored.
        std::vector<const cEntity*> before;
        list.ForEach([&](cEntity& e) {
            before.push_back(&e);
            return true;
        });
        removal();
        std::vector<const cEntity*> after;
        list.ForEach([&](cEntity& e) {
            after.push_back(&e);
            return true;
        });
        for (const cEntity* e : before) {
            if (std::find(after.begin(), after.end(), e) == after.end()) {
                // Only the first missing entity is handled, so a removal passed in may delete at
                // most one. The returned pointer no longer leads to a living object and serves for
                // comparing addresses.
                Forget(e);
                return e;
            }
        }
        return nullptr;
    }

    // Every entity TearDown has to delete, in the order they were made.
    std::vector<cEntity*> mMade;
};

TEST_F(PopulationListsTest, RegisteredPedsKeepTheirNodeAndLeaveTheListAgain) {
    cScoredPed& a = Ped(10);
    cScoredPed& b = Ped(20);
    EXPECT_EQ(RandomPedList().Count(), 2);
    EXPECT_TRUE(IsPedRegistered(RandomPedList(), a, a.PopulationSlot()));
    EXPECT_TRUE(IsPedRegistered(RandomPedList(), b, b.PopulationSlot()));
    EXPECT_NE(a.PopulationSlot(), b.PopulationSlot());
    EXPECT_EQ(RandomPedList().Head()->entity, &a) << "appended at the tail";
    // Giving up world ownership takes the ped off the list and frees its node, while the ped
    // itself lives on until TearDown.
    a.SetWorldOwned(false);
    EXPECT_EQ(a.PopulationSlot(), cPed::kNoPopulationSlot);
    EXPECT_EQ(RandomPedList().Count(), 1);
    EXPECT_EQ(RandomPedList().Head()->entity, &b);
    EXPECT_EQ(RandomPedList().FreeNodes(), kRandomPedPointers - 1);
}

TEST_F(PopulationListsTest, AFullListLosesItsLowestScoredPedAndAScoreOfZeroGoesFirst) {
    std::vector<cScoredPed*> peds;
    // The two scores of 0 at places 1 and 3 test the tie, and the rest of the list is filled with
    // 200 so that it cannot interfere.
    const uint32_t scores[] = {40, 0, 7, 0, 90};
    for (int32_t i = 0; i < kRandomPedPointers; ++i) {
        peds.push_back(&Ped(i < 5 ? scores[i] : 200));
    }
    ASSERT_EQ(RandomPedList().FreeNodes(), 0);
    cScoredPed* removed = nullptr;
    RemoveAndForget(
        [&] {
            // The newcomer is made while the list has no free node, so its registration must
            // remove a ped first. Its own score of 1 would be among the lowest, yet it is not the
            // one that goes.
            cScoredPed& newcomer = Ped(1);
            EXPECT_NE(newcomer.PopulationSlot(), cPed::kNoPopulationSlot);
        },
        RandomPedList());
    for (cScoredPed* ped : peds) {
        if (Removed(*ped)) removed = ped;
    }
    EXPECT_EQ(removed, peds[1]) << "the first score of 0, before the later 0 and the 7";
    // One ped went and one came, so the list is full again.
    EXPECT_EQ(RandomPedList().Count(), kRandomPedPointers);
}

TEST_F(PopulationListsTest, NothingRemovableLeavesTheNewPedUnregisteredWithoutHarm) {
    // Peds held by a script leave the list; these sit in a car a script
    // holds, which keeps them.
    cTestCar& held = Car(0);
    // The car's score of 0 would put its riders first in line; the script reference is what keeps
    // them. All nodes of the list are then taken by peds that may not be removed.
    held.AddScriptRef();
    std::vector<cScoredPed*> riders;
    for (int32_t i = 0; i < kRandomPedPointers; ++i) {
        riders.push_back(&Ped(3));
        riders.back()->SetVehicle(&held, false);
    }
    ASSERT_EQ(RandomPedList().FreeNodes(), 0);
    // With no node to be had the ped stays without a slot, but it exists and is still deleted
    // through mMade.
    cScoredPed& late = Ped(0);
    EXPECT_EQ(late.PopulationSlot(), cPed::kNoPopulationSlot);
    EXPECT_EQ(RandomPedList().Count(), kRandomPedPointers);
    EXPECT_FALSE(RemoveLowestScoredPed(RandomPedList(), false));
    // The car was made first and so is deleted first in TearDown; the riders must have left it by
    // then.
    for (cScoredPed* rider : riders) rider->SetVehicle(nullptr, false);
}

TEST_F(PopulationListsTest, PedsInVehiclesCompeteWithTheVehiclesScoreAndTheFocusStays) {
    cScoredPed& walker = Ped(50);
    cScoredPed& driver = Ped(200);
    cTestCar& car = Car(10);
    // The driver's own score of 200 no longer counts once he sits in a car with score 10. The
    // order is then 10 for the driver, 50 for the walker, and the focus would be lowest with 0 if
    // it were not exempt.
    driver.SetVehicle(&car, false);
    cScoredPed& focus = Ped(0);
    Game().SetFocusEntity(&focus);
    const cEntity* gone = RemoveAndForget([] { EXPECT_TRUE(RemoveLowestScoredPed(RandomPedList(), false)); },
                                          RandomPedList());
    EXPECT_EQ(gone, &driver) << "its car's 10 beats the walker's 50; the focus never goes";
    EXPECT_FALSE(Removed(walker));

    // A held vehicle keeps its driver.
    cScoredPed& heldDriver = Ped(200);
    cTestCar& held = Car(0);
    heldDriver.SetVehicle(&held, false);
    // The held car scores 0, so its driver would go next if the reference did not protect him.
    // With the focus exempt as well, the walker's 50 is the only candidate left.
    held.AddScriptRef();
    gone = RemoveAndForget([] { EXPECT_TRUE(RemoveLowestScoredPed(RandomPedList(), false)); }, RandomPedList());
    EXPECT_EQ(gone, &walker);
    heldDriver.SetVehicle(nullptr, false);
}

TEST_F(PopulationListsTest, ADeferredRemovalQueuesThePedAndSkipsThoseAlreadyQueued) {
    cScoredPed& first = Ped(5);
    cScoredPed& second = Ped(9);
    // With the second argument true the ped is only queued, so the references to both peds can
    // still be read in the checks that follow.
    EXPECT_TRUE(RemoveLowestScoredPed(RandomPedList(), true));
    EXPECT_TRUE(first.IsDying());
    EXPECT_TRUE(RemoveLowestScoredPed(RandomPedList(), true));
    EXPECT_TRUE(second.IsDying()) << "the queued one is passed over";
    // Both peds are dying already, so nothing is left to queue and the call reports failure.
    EXPECT_FALSE(RemoveLowestScoredPed(RandomPedList(), true));
    // TearDown runs the queued deletes, which destroy both peds; left in mMade they would be
    // deleted again.
    Forget(&first);
    Forget(&second);
}

TEST_F(PopulationListsTest, VehicleRemovalPassesOverPoliceUnlessAskedAndThenScoresThemAtLeast210) {
    cTestCar& police = Car(0);
    // The default ped type is enough to make the car count as police driven; nobody has to sit in
    // it.
    police.SetDefaultPeds(cPed::kPoliceType, 0);
    cTestCar& civilian = Car(220);
    cTestCar& towed = Car(1);
    cScoredPed& tower = Ped(255);
    // The attached car has a score of 1, lower than the others end up with, so it would be taken
    // first if being attached to a ped did not exclude it.
    EntityAttachments().Attach(towed, tower, 0, {0, 0, 0});
    EXPECT_TRUE(IsPoliceDriven(police));

    const cEntity* gone = RemoveAndForget(
        [] { EXPECT_TRUE(RemoveLowestScoredVehicle(RandomVehicleList(), false, true)); }, RandomVehicleList());
    // The third argument lets police cars take part. The police car's own 0 is raised to 210, so
    // it goes before the civilian's 220, but a civilian car below 210 would have gone before it.
    EXPECT_EQ(gone, &police) << "counted as 210, below 220";
    cTestCar& second = Car(0);
    second.SetDefaultPeds(cPed::kPoliceType, 0);
    gone = RemoveAndForget([] { EXPECT_TRUE(RemoveLowestScoredVehicle(RandomVehicleList(), false, false)); },
                           RandomVehicleList());
    EXPECT_EQ(gone, &civilian) << "police left alone, the one attached to a ped too";
    // What remains is a police car, not asked for, and the attached one.
    EXPECT_FALSE(RemoveLowestScoredVehicle(RandomVehicleList(), false, false));
    EntityAttachments().Detach(towed);
}

TEST_F(PopulationListsTest, AFullVehicleListLosesItsLowestScoredCarAndTrafficRoomCountsFreeNodesLessFour) {
    EXPECT_EQ(TrafficRoomLeft(), kRandomVehiclePointers - 4);
    std::vector<cTestCar*> cars;
    // The scores fall by one with each car, so the car made last has the lowest and is the one to
    // go.
    for (int32_t i = 0; i < kRandomVehiclePointers; ++i) cars.push_back(&Car(static_cast<uint8_t>(100 - i)));
    // The result is not held at 0: a full list gives 0 - 4 = -4.
    EXPECT_EQ(TrafficRoomLeft(), -4);
    const cEntity* gone = RemoveAndForget([&] { Car(200); }, RandomVehicleList());
    EXPECT_EQ(gone, cars.back());
    EXPECT_EQ(RandomVehicleList().Count(), kRandomVehiclePointers);
}

// --- the category mix ---

sCategoryMix Mix(std::initializer_list<std::pair<int32_t, int32_t>> counts) {
    // Categories that are not listed keep a count of 0.
    sCategoryMix mix;
    for (const auto& [category, count] : counts) mix.SetCount(category, count);
    return mix;
}

TEST(CategoryMixTest, CountsStayInTheirSevenBitsAndTheWalkPicksByWeight) {
    sCategoryMix mix = Mix({{3, 127}, {4, 5}});
    // 127 is the most seven bits hold, so adding 10 leaves 127, and below 5 - 9 stops at 0 instead
    // of borrowing from a neighbour.
    mix.AddCount(3, 10);
    EXPECT_EQ(mix.Count(3), 127);
    EXPECT_EQ(mix.Count(4), 5) << "no carry into the next count";
    mix.AddCount(4, -9);
    EXPECT_EQ(mix.Count(4), 0);
    // No count uses the top four bits of a word, so a carry out of the highest count would show up
    // here.
    EXPECT_EQ(mix.words[0] >> 28, 0u);

    const sCategoryMix weighted = Mix({{2, 3}, {17, 7}});
    for (uint32_t seed = 0; seed < 30; ++seed) {
        SeedRandomStreams(seed);
        // Repeats the pick's own draw from the same seed: of the total of 10, rolls 0 to 2 fall to
        // category 2 and rolls 3 to 9 to category 17.
        const uint32_t r = Random64A(10);
        SeedRandomStreams(seed);
        EXPECT_EQ(PickCategory(weighted), r < 3 ? 2 : 17) << seed;
    }
}

TEST(CategoryMixTest, AMixHoldingNothingPicksNoCategoryWithoutARoll) {
    SeedRandomStreams(4);
    // Notes the first value after the seed. If the pick drew a number, the same call after it
    // would get the second value instead.
    const uint32_t next = Random64A(0);
    SeedRandomStreams(4);
    EXPECT_EQ(PickCategory(sCategoryMix{}), kNoCategory);
    EXPECT_EQ(Random64A(0), next) << "the stream was not drawn";
}

class CategoryMixWantedTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
    }
    cPlayer& WantedPlayer(int32_t level) {
        cPlayer& player = PlacePlayer(0, {0, 0, 0});
        // EnsurePlayer returns the player already in the table, with the wanted state an earlier
        // test left, so that state is replaced before the level is set.
        player.Wanted() = cWanted(0);
        player.Wanted().SetLevel(level, false, false);
        // Seen in pursuit just now: the police are after the player.
        player.Wanted().MarkSeen(true);
        return player;
    }
};

TEST_F(CategoryMixWantedTest, AtLevelSixOnFootAtMostSixPoliceAndFewerWhenLevelsAreEvaded) {
    cPlayer& player = WantedPlayer(6);
    sCategoryMix mix = Mix({{1, 10}, {10, 10}});
    AdjustMixForWanted(player.Spawner(), mix, {}, 16, false);
    EXPECT_EQ(mix.Count(10), 6);
    EXPECT_EQ(SumCounts(mix), 16) << "the police overflow became civilians";

    for (int32_t i = 0; i < 6; ++i) player.Wanted().AddEvasionPoint();
    // Makes sure the evasion points did lower the effective level; otherwise the next part would
    // only repeat the first one.
    ASSERT_LT(player.Wanted().GetEffectiveLevel(), player.Wanted().GetRawLevel());
    const int32_t effective = player.Wanted().GetEffectiveLevel();
    mix = Mix({{1, 10}, {10, 10}});
    AdjustMixForWanted(player.Spawner(), mix, {}, 16, false);
    // The cap follows the effective level in whole numbers: 6 gives 18 / 6 + 3 = 6 as above, 4
    // gives 12 / 6 + 3 = 5, and 3 gives 9 / 6 + 3 = 4.
    EXPECT_EQ(mix.Count(10), 3 * effective / 6 + 3);

    // Two exist already: only the rest is still to spawn.
    player.Wanted() = cWanted(0);
    player.Wanted().SetLevel(6, false, false);
    player.Wanted().MarkSeen(true);
    mix = Mix({{1, 10}, {10, 10}});
    // The third argument holds what already exists. It is taken off the cap, 6 - 2 = 4, so the mix
    // says how many are still to be made.
    AdjustMixForWanted(player.Spawner(), mix, Mix({{10, 2}}), 16, false);
    EXPECT_EQ(mix.Count(10), 4);
}

TEST_F(CategoryMixWantedTest, APlayerInAPoliceCarRaisesTheShareAndTheCapByOne) {
    cPlayer& player = WantedPlayer(6);
    auto* car = new cTestCar(100);
    car->SetModel(18);
    // Sitting in the police car is the only thing that differs from the test on foot, where the
    // cap is 6; here it is 7.
    player.SetVehicle(car, false);
    sCategoryMix mix = Mix({{1, 10}, {10, 10}});
    AdjustMixForWanted(player.Spawner(), mix, {}, 16, false);
    EXPECT_EQ(mix.Count(10), 7);

    // A share too small for a unit on foot gives one in the police car.
    mix = Mix({{1, 19}});
    AdjustMixForWanted(player.Spawner(), mix, {}, 20, false);
    EXPECT_EQ(mix.Count(10), 1);
    // The car belongs to this test and is in no list that would delete it, so the player leaves it
    // first and it is deleted by hand. The same mix is then tried on foot and gives no police.
    player.SetVehicle(nullptr, false);
    delete car;
    mix = Mix({{1, 19}});
    AdjustMixForWanted(player.Spawner(), mix, {}, 20, false);
    EXPECT_EQ(mix.Count(10), 0);
}

TEST_F(CategoryMixWantedTest, AtLevelOneOnFootOnePoliceUnitAndTheRestGoesToCategoryOne) {
    cPlayer& player = WantedPlayer(1);
    sCategoryMix mix = Mix({{1, 4}, {10, 12}});
    AdjustMixForWanted(player.Spawner(), mix, {}, 10, false);
    EXPECT_EQ(mix.Count(10), 1);
    EXPECT_EQ(mix.Count(1), 10) << "its own share of 1 and the 9 police over the cap";
}

TEST_F(CategoryMixWantedTest, AMixSummingToOneGivesEveryEmptyCategoryOne) {
    cPlayer& player = WantedPlayer(2);
    sCategoryMix mix = Mix({{1, 1}});
    AdjustMixForWanted(player.Spawner(), mix, Mix({{5, 1}}), 1, false);
    for (int32_t i = 0; i < kPopulationCategories; ++i) {
        // Category 10 is skipped because the wanted level decides it. Category 5 is filled with
        // one like the others, but one exists already, so 1 - 1 = 0 remain.
        if (i == 10) continue;
        EXPECT_EQ(mix.Count(i), i == 5 ? 0 : i == 1 ? 2 : 1) << i;
    }
}

TEST_F(CategoryMixWantedTest, AtLevelZeroTheMixStays) {
    cPlayer& player = WantedPlayer(0);
    const sCategoryMix zone = Mix({{1, 9}, {10, 3}, {19, 2}});
    sCategoryMix mix = zone;
    AdjustMixForWanted(player.Spawner(), mix, Mix({{1, 4}}), 16, true);
    // Existing counts, the target and the last flag are all given, and still not one count
    // changes, police included.
    EXPECT_EQ(mix.words, zone.words);
}

TEST_F(CategoryMixWantedTest, PercentZeroMovesACategorysShareToCategoryOneAndKeepsTheTotal) {
    cPlayer& player = WantedPlayer(0);
    sPopulationSpawner& spawner = player.Spawner();
    // Only the ped percent is set to 0. The last argument of ApplyPercentages chooses which of a
    // category's two percents applies: true for peds, false for vehicles.
    spawner.categoryPercents[3].ped = 0;
    sCategoryMix mix = Mix({{3, 8}, {5, 4}});
    ApplyPercentages(spawner, mix, true);
    EXPECT_EQ(mix.Count(3), 0);
    EXPECT_EQ(SumCounts(mix), 12);
    EXPECT_EQ(mix.Count(5) + mix.Count(1), 12);

    mix = Mix({{3, 8}});
    ApplyPercentages(spawner, mix, true);
    EXPECT_EQ(mix.Count(1), 8) << "nothing left: all of it to category 1";
    mix = Mix({{3, 8}});
    ApplyPercentages(spawner, mix, false);
    EXPECT_EQ(mix.Count(3), 8) << "the vehicle percent is still 100";

    // The police have a percent of their own. At 0 the 6 police move to category 1 and make 2 + 6
    // = 8 there, until the player is wanted.
    spawner.policePercent = 0;
    mix = Mix({{10, 6}, {1, 2}});
    ApplyPercentages(spawner, mix, true);
    EXPECT_EQ(mix.Count(10), 0);
    EXPECT_EQ(mix.Count(1), 8);
    player.Wanted().SetLevel(2, false, false);
    mix = Mix({{10, 6}, {1, 2}});
    ApplyPercentages(spawner, mix, true);
    EXPECT_EQ(mix.Count(10), 6) << "a wanted player's police are left alone";
    // The player stays in the table after this test, so the percents are put back for whoever uses
    // the spawner next.
    spawner.Reset();
}

}  // namespace
