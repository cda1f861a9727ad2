#include "engine/peds/TrafficAwareness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/peds/Player.h"
#include "engine/world/SimpleMover.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cTestCar : public cVehicle {
public:
    cTestCar() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
};

class TrafficAwarenessTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        SetFrameCounter(0);
        // The sectors within 150 units of the origin hold the entities.
        for (int32_t x = -150; x <= 150; x += 50) {
            for (int32_t y = -150; y <= 150; y += 50) SectorGrid().MakeResident(WorldToSector(Units(x), Units(y)));
        }
        mContext.emplace();
    }

    void TearDown() override {
        mContext.reset();
        for (cEntity* entity : mEntities) delete entity;
        cEntityWorldTest::TearDown();
    }

    template <class T>
    T& Place(double x, double y) {
        T* entity = new T;
        entity->SetEnabled(true);
        entity->SetAlive();
        entity->SetPosition({Units(x), Units(y), 0});
        mEntities.push_back(entity);
        return *entity;
    }
    cTestPed& Ped(double x, double y) { return Place<cTestPed>(x, y); }
    // A driven car: the trackers test only vehicles someone drives, here a
    // driver that stands in seat 0 without a ped (a virtual one).
    cTestCar& Car(double x, double y) {
        cTestCar& car = Place<cTestCar>(x, y);
        car.Seats().SetVirtualSeats(1);
        car.SetRadius(Units(2));
        return car;
    }
    void Forget(cEntity& entity) {
        std::erase(mEntities, &entity);
        delete &entity;
    }

    void Refresh() { mContext->Trackers().Refresh({0, 0, 0}); }

    std::optional<cPlayerRoadContext> mContext;
    std::vector<cEntity*> mEntities;
};

TEST_F(TrafficAwarenessTest, AFullTrackerListKeepsTheNearest) {
    sTrackerList<sTrafficTrackers::kPeds> list;
    std::vector<cTestPed*> peds;
    for (int32_t i = 0; i < 12; ++i) peds.push_back(&Ped(i, 0));
    for (int32_t i = 0; i < 10; ++i) ASSERT_NE(list.Offer(*peds[i], Units(10 + i)), nullptr);
    ASSERT_EQ(list.count, 10);

    // An 11th farther than every tracked ped is ignored...
    EXPECT_EQ(list.Offer(*peds[10], Units(25)), nullptr);
    EXPECT_EQ(list.Find(*peds[10]), nullptr);
    // ...one nearer than the farthest (key 19) takes its place.
    sTrafficTracker* taken = list.Offer(*peds[11], Units(5));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(list.count, 10);
    EXPECT_EQ(list.Find(*peds[9]), nullptr);
    EXPECT_EQ(taken, &list.trackers[9]);
    EXPECT_EQ(taken->needsTest, 1);
    EXPECT_EQ(taken->obstacle.Target(), nullptr);
    EXPECT_EQ(taken->approachTime, sTrafficTracker::kNoApproach);
    list.Clear();
}

TEST_F(TrafficAwarenessTest, RefreshTracksShownEntitiesWithinAHundredUnitsByKind) {
    std::vector<cTestPed*> peds;
    for (int32_t i = 0; i < 11; ++i) peds.push_back(&Ped(10 + 5 * i, 0));
    cTestPed& far = Ped(0, 101);
    cTestPed& hidden = Ped(0, 3);
    hidden.SetEnabled(false);
    cTestCar& car = Car(0, -20);
    Refresh();
    const sTrafficTrackers& trackers = mContext->Trackers();
    EXPECT_EQ(trackers.peds.count, 10);
    // The farthest of the eleven near peds, the one beyond 100 units and the
    // hidden one are left out.
    EXPECT_EQ(const_cast<sTrafficTrackers&>(trackers).peds.Find(*peds[10]), nullptr);
    EXPECT_EQ(const_cast<sTrafficTrackers&>(trackers).peds.Find(far), nullptr);
    EXPECT_EQ(const_cast<sTrafficTrackers&>(trackers).peds.Find(hidden), nullptr);
    ASSERT_EQ(trackers.vehicles.count, 1);
    EXPECT_EQ(trackers.vehicles.trackers[0].entity.Target(), &car);
    EXPECT_EQ(trackers.vehicles.trackers[0].sortKey, Units(20));
    EXPECT_EQ(mContext->NearestPed(), peds[0]);

    // A purge drops the ones that are gone.
    Forget(*peds[0]);
    mContext->Trackers().Purge();
    EXPECT_EQ(trackers.peds.count, 9);
    EXPECT_EQ(mContext->NearestPed(), peds[1]);
}

TEST_F(TrafficAwarenessTest, AnUntrackedEntityIsAnsweredFalseAndNothingChanges) {
    cTestCar& tracked = Car(0, 0);
    Car(0, 20);
    Refresh();
    cTestCar& stranger = Car(0, -10);
    const sTrafficTracker before = mContext->Trackers().vehicles.trackers[0];

    sObstacleAhead ahead;
    ahead.time = 123;
    EXPECT_FALSE(QueryObstacleAhead(&*mContext, stranger, ahead, kObstacleVehicles | kObstaclePeds, nullptr));
    EXPECT_EQ(ahead.time, 123);
    EXPECT_EQ(ahead.obstacle, nullptr);
    InvalidateTracker(&*mContext, stranger, true);
    SetTrackerObstacle(&*mContext, stranger, &tracked);
    EXPECT_EQ(GetNearestOtherVehicle(&*mContext, stranger), nullptr);
    EXPECT_EQ(GetNearestOtherPed(&*mContext, stranger), nullptr);
    EXPECT_FALSE(QueryObstacleAhead(nullptr, tracked, ahead, kObstacleVehicles, nullptr));

    const sTrafficTracker& after = mContext->Trackers().vehicles.trackers[0];
    EXPECT_EQ(mContext->Trackers().vehicles.count, 2);
    EXPECT_EQ(after.entity.Target(), before.entity.Target());
    EXPECT_EQ(after.needsTest, before.needsTest);
    EXPECT_EQ(after.tested, before.tested);
    EXPECT_EQ(after.obstacle.Target(), nullptr);
    EXPECT_EQ(after.flags, before.flags);
}

TEST_F(TrafficAwarenessTest, TheFirstDrivenVehicleAheadIsTheObstacle) {
    cTestCar& self = Car(0, 0);
    self.SetVelocity({0, Units(10), 0});
    cTestCar& ahead = Car(0, 20);
    Car(20, 0);     // abreast: not ahead
    Car(0, -15);    // behind
    Car(0, 60);     // beyond 50 units
    cTestCar& parked = Car(0.5, 10);
    parked.Seats().ClearSeat(0);  // nobody drives it: it is never tested itself
    Refresh();

    sObstacleAhead found;
    ASSERT_TRUE(QueryObstacleAhead(&*mContext, self, found, kObstacleVehicles, nullptr));
    EXPECT_EQ(found.obstacle, &parked);
    EXPECT_LT(found.time, sTrafficTracker::kNoApproach);
    EXPECT_EQ(found.ownSize, self.GetHalfExtents().y);
    // Peds only: no ped is tracked, but the answer stays until the next
    // purge.
    sObstacleAhead again;
    EXPECT_TRUE(QueryObstacleAhead(&*mContext, self, again, kObstaclePeds, nullptr));
    EXPECT_EQ(again.obstacle, &parked);

    // Refreshing the obstacle tests again without it: the car beyond.
    ASSERT_TRUE(QueryObstacleAhead(&*mContext, self, again, kObstacleVehicles, &parked));
    EXPECT_EQ(again.obstacle, &ahead);

    // After a purge only the current obstacle is tested again; once it
    // leaves the way nothing is ahead.
    ahead.SetPosition({Units(40), Units(20), 0});
    mContext->Trackers().Purge();
    EXPECT_FALSE(QueryObstacleAhead(&*mContext, self, again, kObstacleVehicles, nullptr));
    EXPECT_EQ(again.obstacle, nullptr);

    // A car nobody drives finds nothing ahead of itself.
    EXPECT_FALSE(QueryObstacleAhead(&*mContext, parked, again, kObstacleVehicles, nullptr));

    // Invalidated without force, a tracker that holds an obstacle keeps
    // testing only that one...
    ahead.SetPosition({0, Units(20), 0});
    InvalidateTracker(&*mContext, self, false);
    mContext->Trackers().Purge();
    ASSERT_TRUE(QueryObstacleAhead(&*mContext, self, again, kObstacleVehicles, nullptr));
    EXPECT_EQ(again.obstacle, &ahead);
    // ...with force it tests every tracked vehicle again.
    InvalidateTracker(&*mContext, self, true);
    mContext->Trackers().Purge();
    ASSERT_TRUE(QueryObstacleAhead(&*mContext, self, again, kObstacleVehicles, nullptr));
    EXPECT_EQ(again.obstacle, &parked);
}

TEST_F(TrafficAwarenessTest, NearestOthersByKindInThePlane) {
    cTestCar& a = Car(0, 0);
    cTestCar& b = Car(10, 0);
    cTestCar& c = Car(0, 30);
    cTestPed& p = Ped(7, 3);
    cTestPed& q = Ped(5, 25);
    Refresh();
    EXPECT_EQ(GetNearestOtherVehicle(&*mContext, a), &b);
    EXPECT_EQ(GetNearestOtherVehicle(&*mContext, p), &b);
    EXPECT_EQ(GetNearestOtherPed(&*mContext, p), &q);
    // Not a tracked ped: no answer.
    EXPECT_EQ(GetNearestOtherPed(&*mContext, a), nullptr);

    // The vehicle answer is kept until the next purge; the ped answer is not.
    b.SetPosition({Units(90), 0, 0});
    q.SetPosition({Units(90), Units(5), 0});
    EXPECT_EQ(GetNearestOtherVehicle(&*mContext, a), &b);
    EXPECT_EQ(GetNearestOtherPed(&*mContext, p), &q);
    mContext->Trackers().Purge();
    EXPECT_EQ(GetNearestOtherVehicle(&*mContext, a), &c);
}

TEST_F(TrafficAwarenessTest, AlertsReachPedsOnFootAtMostOnceEveryThirtyFrames) {
    cTestPed& near = Ped(3, 0);
    cTestPed& far = Ped(30, 0);
    cTestPed& riding = Ped(0, 3);
    cTestCar& car = Car(0, 4);
    riding.SetVehicle(&car, false);
    cTestEntity source;
    cTestEntity player;

    EXPECT_EQ(AlertPedsAround(&*mContext, 2, &source, {0, 0, 0}, Units(10)), 1);
    EXPECT_EQ(near.GetThreatStimulus().kind, 18);
    EXPECT_EQ(near.GetThreatStimulus().value, 29);
    EXPECT_EQ(near.GetThreatStimulus().source.Target(), &source);
    EXPECT_EQ(near.GetThreatStimulus().count, 1u);
    EXPECT_EQ(far.GetThreatStimulus().count, 0u);
    EXPECT_EQ(riding.GetThreatStimulus().count, 0u);

    // Within 30 frames a second alert does nothing.
    for (int32_t frame = 0; frame < 29; ++frame) {
        SetFrameCounter(FrameCounter() + 1);
        mContext->Update(player);
    }
    EXPECT_EQ(AlertPedsAround(&*mContext, 0, &source, {0, 0, 0}, Units(10)), 0);
    EXPECT_EQ(near.GetThreatStimulus().count, 1u);
    // The 30th frame ends the cooldown; kinds from 3 on are kind 0.
    mContext->Update(player);
    EXPECT_EQ(AlertPedsAround(&*mContext, 3, &source, {0, 0, 0}, Units(10)), 1);
    EXPECT_EQ(near.GetThreatStimulus().kind, 0);
    riding.SetVehicle(nullptr, false);
}


TEST_F(TrafficAwarenessTest, TheMoversProbePassesTheObstacleThatItsPlayersTrackersFind) {
    cPlayer& player = EnsurePlayer(0);
    player.SetPosition({0, Units(-40), 0});
    cTestCar& self = Car(0, 0);
    self.SetVelocity({0, Units(10), 0});
    cTestCar& parked = Car(0.5, 10);
    parked.Seats().ClearSeat(0);
    player.RoadContext().Trackers().Refresh({0, 0, 0});

    sFixedVector position{0, Units(40), 0};
    cEntity* blocking = nullptr;
    ASSERT_TRUE(cSimpleMover::ProbeMove(self, position, nullptr, blocking));
    EXPECT_EQ(blocking, &parked);
    EXPECT_FALSE(position.x == 0 && position.y == Units(40)) << "a point that passes it";

    struct sCase {
        const char* what;
        sFixedVector position;
        const cEntity* ignore;
        bool atRest;
    };
    const sCase cases[] = {
        {"the obstacle is the one not to avoid", {0, Units(40), 0}, &parked, false},
        {"the position lies before the obstacle", {0, Units(5), 0}, nullptr, false},
        {"a mover at rest", {0, Units(40), 0}, nullptr, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        self.SetVelocity(c.atRest ? sFixedVector{} : sFixedVector{0, Units(10), 0});
        sFixedVector kept = c.position;
        cEntity* none = &self;
        EXPECT_FALSE(cSimpleMover::ProbeMove(self, kept, c.ignore, none));
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(kept.x, c.position.x);
        EXPECT_EQ(kept.y, c.position.y);
    }
    DestroyPlayers();
}

}  // namespace
