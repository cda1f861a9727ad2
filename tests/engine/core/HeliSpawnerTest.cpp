/*
 * Drives the ambient helicopter spawner one update at a time and checks the state it leaves
 * behind. The fixture makes the models and the nearby sectors resident, so a test that wants a
 * refusal has to take something away. Most tests store a route, put a player at the origin, call
 * UpdateHeliSpawner and read the helicopter, active segment, cursor and cooldown; the count of
 * model requests shows how far a refused attempt got. The spawner, random streams and frame
 * counter are global, so the table tests reset what they depend on before each case.
 */
#include "engine/core/HeliSpawner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RomArchive.h"
#include "engine/vehicles/Heli.h"
#include "tests/engine/core/SpawnerTestSupport.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/RouteWriter.h"

namespace {

class HeliSpawnerTest : public cSpawnerTest {
protected:
    static constexpr int32_t kFirstModel = 95;
    // 601 + stream C's first value in 0..449 after seeding with 0.
    static constexpr int32_t kFirstCooldown = 601 + 279;
    static constexpr uint16_t kProofs = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 8);

    void SetUp() override {
        cSpawnerTest::SetUp();
        for (const int32_t model : sHeliSpawner::kModels) models->MakeResident({model});
        // The sectors within 150 units of the origin, where the tests fly.
        for (int32_t x = -150; x <= 150; x += 50) {
            for (int32_t y = -150; y <= 150; y += 50) MakeSectorResidentAt(Units(x), Units(y));
        }
        // Set by hand here and after each assignment of a fresh sHeliSpawner, so the spawner
        // starts with no segment in use and is free to search.
        HeliSpawner().activeSegment = sHeliSpawner::kNoSegment;
        // Odd: helicopters go to the left of the route's direction.
        SetFrameCounter(1);
    }

    static sRouteSegment Segment(double x0, double y0, double x1, double y1, double z = 0.0) {
        return {{Units(x0), Units(y0), Units(z)}, {Units(x1), Units(y1), Units(z)}};
    }

    // A player at the origin facing +y, with the route.
    cPlayer& Start(std::vector<sRouteSegment> route, int32_t player = 0) {
        // Stores the route in the global spawner, so call it after a reset of HeliSpawner(), which
        // would drop the route again.
        HeliSpawner().segments = std::move(route);
        return AddPlayer(player, 0, 0);
    }

    // Null once the helicopter is deleted or a reset has let go of it, so callers can use it to
    // ask whether one exists.
    static cHeli* Heli() { return HeliSpawner().helicopter.Get<cHeli>(); }
};

TEST_F(HeliSpawnerTest, PlacesAHelicopterBesideTheRouteAheadOfThePlayer) {
    // A segment 20 units to the right, along the player's way. Moving 2.0
    // per frame puts the spot 0.9 x 2.0 + 5.0 ahead (7372 + 20480 = 27852),
    // then projected back onto the segment in whole 1/4096 steps of its
    // length, counted from its start: 2187 steps from y = -100 give 27800,
    // 1908 steps from y = 100 give 28000.
    constexpr int32_t kAhead = 27800;
    // The ends are 819200 raw units apart, so a step is 200. From -409600, (27852 + 409600) / 200
    // truncates to 2187; from 409600, (409600 - 27852) / 200 truncates to 1908. Each rounds
    // towards its own start, which is why the two orders differ by 200.
    constexpr int32_t kAheadFromTheOtherEnd = 28000;
    struct sCase {
        const char* name;
        sRouteSegment segment;
        int32_t velocityY;
        uint32_t frame;
        sFixedVector point;
        int32_t heading;
    };
    // The point lies 40 units to the side of the line at x = 20: 60 on an odd frame, -20 on an
    // even one, with the heading turned back across the line. Moving backward gives y = 0, level
    // with the player: 2048 steps of 200 from -409600.
    const sCase cases[] = {
        {"moving forward, odd frame", Segment(20, -100, 20, 100), Units(2), 1, {Units(60), kAhead, Units(13)}, -16383},
        {"segment listed backwards", Segment(20, 100, 20, -100), Units(2), 1,
         {Units(60), kAheadFromTheOtherEnd, Units(13)}, -16383},
        {"moving backward", Segment(20, -100, 20, 100), Units(-2), 1, {Units(60), 0, Units(13)}, -16383},
        {"even frame, other side", Segment(20, -100, 20, 100), Units(2), 2, {Units(-20), kAhead, Units(13)}, 16383},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding and a fresh spawner in each case make the cooldown roll and the model cycle
        // start over; otherwise the second case would get model 45.
        SeedRandomStreams(0);
        HeliSpawner() = sHeliSpawner{};
        HeliSpawner().activeSegment = sHeliSpawner::kNoSegment;
        // The first segment starts near enough but its line runs 300 units away, so it is passed
        // over. That makes the expected index 1 and tells it apart from a plain 0.
        cPlayer& player = Start({Segment(300, 300, 310, 300), c.segment}, 1);
        player.SetVelocity({0, c.velocityY, 0});
        SetFrameCounter(c.frame);
        UpdateHeliSpawner(1);

        cHeli* heli = Heli();
        ASSERT_NE(heli, nullptr);
        EXPECT_EQ(heli->GetTypeId(), cHeli::kTypeId);
        EXPECT_EQ(heli->ProcessListIndex(), cHeli::kProcessList);
        EXPECT_EQ(heli->GetModelIndex(false), kFirstModel);
        EXPECT_EQ(heli->GetPlayerIndex(), 1);
        EXPECT_EQ(heli->GetPosition().x, c.point.x);
        EXPECT_EQ(heli->GetPosition().y, c.point.y);
        EXPECT_EQ(heli->GetPosition().z, c.point.z);
        EXPECT_EQ(heli->GetForward().x, FixedSin(c.heading));
        EXPECT_EQ(heli->GetForward().y, FixedCos(c.heading));
        EXPECT_EQ(heli->ProofFlags() & kProofs, kProofs);
        EXPECT_EQ(heli->GetRadius(), Units(10));
        EXPECT_EQ(heli->GetHeliState(), 0);
        EXPECT_EQ(HeliSpawner().activeSegment, 1);
        EXPECT_EQ(HeliSpawner().cooldown, kFirstCooldown);
        EXPECT_EQ(HeliSpawner().modelCounter, 1);
        // Flying straight on from its first frame.
        const sShortVector forward = heli->GetForward();
        EXPECT_EQ(heli->GetVelocity().x, 35 * forward.x);
        EXPECT_EQ(heli->GetVelocity().y, 35 * forward.y);
        heli->Delete(true);
    }
}

TEST_F(HeliSpawnerTest, ASegmentQualifiesByItsStartAndItsLine) {
    struct sCase {
        const char* name;
        sRouteSegment segment;
        bool qualifies;
    };
    // The start is measured per axis, with the limit between 390 and 410. The line's distance must
    // be below 25 with height counted: 24.99 passes, exactly 25 fails, and 30 straight up fails.
    const sCase cases[] = {
        {"start 390 away in x, line 20 away", Segment(390, 20, -390, 20), true},
        {"start 410 away in x, line 20 away", Segment(410, 20, -410, 20), false},
        {"start 390 away in y, line 20 away", Segment(-20, 390, -20, -390), true},
        {"start 410 away in y, line 20 away", Segment(-20, 410, -20, -410), false},
        {"line just inside 25", Segment(100, 24.99, -100, 24.99), true},
        {"line at 25", Segment(100, 25, -100, 25), false},
        {"line 30 above the player", Segment(100, 0, -100, 0, 30), false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeliSpawner() = sHeliSpawner{};
        HeliSpawner().activeSegment = sHeliSpawner::kNoSegment;
        Start({c.segment});
        UpdateHeliSpawner(0);
        EXPECT_EQ(Heli() != nullptr, c.qualifies);
        if (cHeli* heli = Heli()) heli->Delete(true);
    }
}

TEST_F(HeliSpawnerTest, WalksTheRouteFiveSegmentsAFrame) {
    std::vector<sRouteSegment> route(8, Segment(1000, 1000, 1100, 1000));
    route[6] = Segment(20, -100, 20, 100);
    Start(route);
    UpdateHeliSpawner(0);
    EXPECT_EQ(Heli(), nullptr);
    EXPECT_EQ(HeliSpawner().segmentCursor, 5);
    UpdateHeliSpawner(0);
    ASSERT_NE(Heli(), nullptr);
    // On a hit the cursor stays on the segment found instead of finishing the five steps.
    EXPECT_EQ(HeliSpawner().segmentCursor, 6);
    EXPECT_EQ(HeliSpawner().activeSegment, 6);

    // A short route is walked round and round.
    Heli()->Delete(true);
    HeliSpawner() = sHeliSpawner{};
    HeliSpawner().activeSegment = sHeliSpawner::kNoSegment;
    HeliSpawner().segments.assign(3, Segment(1000, 1000, 1100, 1000));
    UpdateHeliSpawner(0);
    // Five steps from 0 on three segments: 5 mod 3 = 2.
    EXPECT_EQ(HeliSpawner().segmentCursor, 2);
}

TEST_F(HeliSpawnerTest, GivesUpWhenTheSpotAheadLiesBeyondTheSegment) {
    // The spot 5.0 ahead is 3.0 past the segment's end.
    const uint32_t requests = VehicleInfoManager().RequestCount();
    Start({Segment(20, -100, 20, 2)});
    UpdateHeliSpawner(0);
    EXPECT_EQ(Heli(), nullptr);
    EXPECT_EQ(HeliSpawner().activeSegment, sHeliSpawner::kNoSegment);
    EXPECT_EQ(VehicleInfoManager().RequestCount(), requests);
    EXPECT_EQ(HeliSpawner().cooldown, 0);

    // Within 1.0 of the end it goes on.
    HeliSpawner().segments = {Segment(20, -100, 20, 4.5)};
    UpdateHeliSpawner(0);
    ASSERT_NE(Heli(), nullptr);
    // The player stands still, so the spot is at 5.0, only 0.5 past the end, and the helicopter's
    // point is held at the end itself.
    EXPECT_EQ(Heli()->GetPosition().y, Units(4.5));
}

// A route file may hold any 32-bit point: a segment from the west edge of
// the world to the largest x is searched without overflow. Its projection
// steps are then coarser than the spot ahead, so the spawner gives up.
TEST_F(HeliSpawnerTest, AFarEndedSegmentIsSafe) {
    // The raw length is 2147483647 + 13926400, more than a signed 32-bit value can hold. One of
    // its 4096 steps is about 129 units, so a spot 5.0 ahead falls back to the start, more than
    // 1.0 away.
    HeliSpawner().segments = {{{Units(-3400), Units(20), 0}, {INT32_MAX, Units(20), 0}}};
    AddPlayer(0, -3400, 0);
    UpdateHeliSpawner(0);
    EXPECT_EQ(HeliSpawner().activeSegment, sHeliSpawner::kNoSegment);
    EXPECT_EQ(Heli(), nullptr);
}

TEST_F(HeliSpawnerTest, AFailedSpawnSearchesAgainNextFrame) {
    // Without a resident model the spawn is refused but the model is requested. The active segment
    // is cleared, so the first update after the load can succeed.
    models->Evict();
    Start({Segment(20, -100, 20, 100)});
    UpdateHeliSpawner(0);
    EXPECT_EQ(Heli(), nullptr);
    EXPECT_EQ(HeliSpawner().activeSegment, sHeliSpawner::kNoSegment);
    EXPECT_TRUE(VehicleInfoManager().IsModelPending(kFirstModel));

    models->Flush();
    UpdateHeliSpawner(0);
    EXPECT_NE(Heli(), nullptr);
}

TEST_F(HeliSpawnerTest, SearchesOnlyAfterItsHelicopterIsGoneAndTheCooldownEnds) {
    struct sCase {
        int32_t cooldown;
        int32_t framesWithoutSearch;  // after the helicopter went
    };
    // With no cooldown the first update after the deletion only clears the active segment and the
    // second spawns. With 3, two updates come back empty and the third spawns.
    for (const sCase c : {sCase{0, 1}, sCase{3, 2}}) {
        SCOPED_TRACE(c.cooldown);
        HeliSpawner() = sHeliSpawner{};
        HeliSpawner().activeSegment = sHeliSpawner::kNoSegment;
        Start({Segment(20, -100, 20, 100)});
        UpdateHeliSpawner(0);
        cHeli* heli = Heli();
        ASSERT_NE(heli, nullptr);

        // While it lives nothing is searched, however long.
        HeliSpawner().cooldown = 0;
        const uint32_t requests = VehicleInfoManager().RequestCount();
        for (int32_t frame = 0; frame < 3; ++frame) UpdateHeliSpawner(0);
        EXPECT_EQ(VehicleInfoManager().RequestCount(), requests);
        EXPECT_EQ(Heli(), heli);

        HeliSpawner().cooldown = c.cooldown;
        heli->Delete(true);
        for (int32_t frame = 0; frame < c.framesWithoutSearch; ++frame) {
            UpdateHeliSpawner(0);
            EXPECT_EQ(Heli(), nullptr);
            EXPECT_EQ(HeliSpawner().activeSegment, sHeliSpawner::kNoSegment);
        }
        UpdateHeliSpawner(0);
        ASSERT_NE(Heli(), nullptr);
        Heli()->Delete(true);
    }
}

TEST_F(HeliSpawnerTest, KeepsOnlyALiveHelicopterFlying) {
    Start({Segment(20, -100, 20, 100)});
    UpdateHeliSpawner(0);
    cHeli* heli = Heli();
    ASSERT_NE(heli, nullptr);

    // Stopping the helicopter shows who sets its speed: the spawner writes it again on an update,
    // but no longer once the helicopter is killed. A killed one still holds the active segment, so
    // no search starts.
    heli->SetVelocity({0, 0, 0});
    UpdateHeliSpawner(0);
    EXPECT_EQ(heli->GetVelocity().x, 35 * heli->GetForward().x);

    heli->Kill();
    heli->SetVelocity({0, 0, 0});
    UpdateHeliSpawner(0);
    EXPECT_EQ(heli->GetVelocity().x, 0);
    EXPECT_EQ(HeliSpawner().activeSegment, 0);
}

TEST_F(HeliSpawnerTest, SpawnCyclesModelsAndRefusesWithoutPoolOrSector) {
    const sFixedVector point{Units(10), Units(10), 0};
    for (const int32_t model : {95, 45, 3, 95}) {
        ASSERT_TRUE(SpawnAmbientHeli(point, 0, 0));
        EXPECT_EQ(Heli()->GetModelIndex(false), model);
        Heli()->Delete(true);
    }

    const uint32_t requests = VehicleInfoManager().RequestCount();
    {
        // Fills the vehicle pool for this block only. A full pool is refused before a model is
        // requested, while a missing sector is found only after one request.
        sPoolFiller filler;
        EXPECT_FALSE(SpawnAmbientHeli(point, 0, 0));
    }
    EXPECT_EQ(VehicleInfoManager().RequestCount(), requests);

    EXPECT_FALSE(SpawnAmbientHeli({Units(900), Units(900), 0}, 0, 0));
    EXPECT_EQ(VehicleInfoManager().RequestCount(), requests + 1);
    EXPECT_EQ(Heli(), nullptr);
    // The fourth spawn wrapped the cycle round to 1. The two refused spawns did not advance it,
    // and neither keeps a pool slot.
    EXPECT_EQ(HeliSpawner().modelCounter, 1);
    EXPECT_EQ(FreeVehicles(), EntityPool(kVehiclePool).Capacity());
}

TEST_F(HeliSpawnerTest, ResetQueuesTheHelicopterOnceAndReadsTheRouteOnce) {
    cTestFolders folders;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ConvertRouteText("20 -100 0  20 100 0\n1000 1000 0 1100 1000 0\n", bytes, &error)) << error;
    const std::vector<sArchiveFile> files = {{"helis.ltr", bytes}};
    ASSERT_TRUE(WriteRomArchive(folders.Bundle(), files, &error)) << error;
    RomArchive().InitWithoutResourceManager();

    AddPlayer(0, 0, 0);
    ResetHeliSpawner();
    ASSERT_EQ(HeliSpawner().segments.size(), 2u);
    EXPECT_EQ(HeliSpawner().segments[1].start.x, Units(1000));
    // A reset gives a fixed 600, while a spawn rolls 601 to 1050.
    EXPECT_EQ(HeliSpawner().cooldown, 600);
    EXPECT_EQ(HeliSpawner().activeSegment, sHeliSpawner::kNoSegment);

    HeliSpawner().cooldown = 0;
    UpdateHeliSpawner(0);
    cHeli* heli = Heli();
    ASSERT_NE(heli, nullptr);
    HeliSpawner().segmentCursor = 1;

    // Queued once, even when someone queued it already; the route read
    // before stays.
    heli->Delete(false);
    // Shortens the loaded route by hand: a second read of the file would bring it back to two
    // segments.
    HeliSpawner().segments.pop_back();
    ResetHeliSpawner();
    EXPECT_EQ(DyingCount(), 1);
    EXPECT_EQ(Heli(), nullptr);
    EXPECT_EQ(HeliSpawner().segmentCursor, 0);
    EXPECT_EQ(HeliSpawner().activeSegment, sHeliSpawner::kNoSegment);
    EXPECT_EQ(HeliSpawner().segments.size(), 1u);
    // Empties the dying list, so the count of 1 below can only come from the reset queueing a live
    // helicopter.
    ProcessLists().RunDeferredDeletes();

    HeliSpawner().cooldown = 0;
    UpdateHeliSpawner(0);
    ASSERT_NE(Heli(), nullptr);
    ResetHeliSpawner();
    EXPECT_TRUE(DyingCount() == 1);
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(FreeVehicles(), EntityPool(kVehiclePool).Capacity());
}

TEST_F(HeliSpawnerTest, WithoutItsRouteFileTheSpawnerStaysIdle) {
    cTestFolders folders;
    std::string error;
    const std::vector<sArchiveFile> files = {{"track.ltr", {1, 0, 0, 0}}};
    ASSERT_TRUE(WriteRomArchive(folders.Bundle(), files, &error)) << error;
    RomArchive().InitWithoutResourceManager();

    AddPlayer(0, 0, 0);
    ResetHeliSpawner();
    EXPECT_TRUE(HeliSpawner().segments.empty());
    UpdateHeliSpawner(0);
    // With an empty route the update neither counts the cooldown down nor moves the cursor.
    EXPECT_EQ(HeliSpawner().cooldown, 600);
    EXPECT_EQ(HeliSpawner().segmentCursor, 0);
    EXPECT_EQ(Heli(), nullptr);
}

}  // namespace
