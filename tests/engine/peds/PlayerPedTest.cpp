/*
 * Creates and destroys players and checks what the rest of the engine then sees: the pool
 * elements, the per-player lookups, the cameras, the sector references and the streaming window.
 * CreatePlayer fills tables that are read back by player index, and DestroyPlayers must empty them
 * and give back every pool element and sector reference. The fixture builds the camera pool on top
 * of the entity world before a player is made, and on the way out destroys the players before that
 * world. The window tests move the player or place a camera, run a step, and read the window's
 * centre cell. The last test needs no world and covers the two population pools alone.
 */
#include "engine/peds/PlayerPed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/Players.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"

// EXPECT_EQ needs this operator. It stands outside the unnamed namespace because gtest compares
// from its own namespace and finds the operator only through the namespace of its argument. The
// comparison is exact, with no tolerance.
static bool operator==(const sFixedVector& a, const sFixedVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

namespace {

// A camera that stays where it is put, looking down at pitch.
class cPlacedCam : public cBaseCam {
public:
    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    // The view matrix is rebuilt last because it has to reflect the new position and pitch. The
    // pitch is a 16-bit angle, with 0x10000 as the full turn.
    void Place(const sFixedVector& position, uint16_t pitch) {
        mPosition = position;
        mPitch = pitch;
        BuildViewMatrix();
    }
};

class PlayerPedTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreateCameraPool();
    }

    // Runs after every test as a leak check: once the players are gone, both pools must be full
    // again. Tests that have already destroyed their players can come here too, since a second
    // DestroyPlayers finds nothing to do. The base class goes last because the players live in its
    // world.
    void TearDown() override {
        DestroyPlayers();
        EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), EntityPool(kPlayersPool).Capacity());
        EXPECT_EQ(CameraPool().FreeCount(), kCameraPoolCount);
        cEntityWorldTest::TearDown();
    }

    // A cell without a sector counts as outside the window, so callers may ask about any cell.
    static bool InWindow(sSectorCell cell) {
        const sSector* sector = SectorGrid().Sector(cell);
        return sector != nullptr && sector->inWindow != 0;
    }

    // The centre of the sector at the origin.
    const sFixedVector mStart{Units(25.0), Units(25.0), 0};
};

TEST_F(PlayerPedTest, CreateFillsThePlayerTablesAndDestroyEmptiesThem) {
    cPlayerPed* ped = CreatePlayer(0, mStart);
    ASSERT_NE(ped, nullptr);
    EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), 1);
    // dynamic_cast to void* yields the address of the complete object, which is where the pool
    // element starts. A pointer to a base part could lie inside the element.
    EXPECT_EQ(EntityPool(kPlayersPool).IndexOf(dynamic_cast<void*>(ped)), 0u);
    EXPECT_EQ(ped->GetTypeId(), 54);
    EXPECT_EQ(ped->GetPedType(), 13);
    EXPECT_EQ(ped->GetPedVariant(), 1);
    EXPECT_EQ(ped->UpperSprite().palette, 4);
    EXPECT_EQ(ped->LowerSprite().palette2, 5);
    EXPECT_EQ(ped->ProcessListIndex(), 0);
    EXPECT_EQ(ped->ScriptRefs(), 1);
    EXPECT_TRUE(ped->IsAlive());
    EXPECT_EQ(ped->GetPlayerIndex(), 0);

    ASSERT_NE(GetPlayer(0), nullptr);
    EXPECT_EQ(GetPlayer(0)->Index(), 0);
    EXPECT_EQ(ped->GetPlayer(), GetPlayer(0));
    EXPECT_EQ(GetPlayerEntity(0), ped);
    EXPECT_EQ(GetPlayer(1), nullptr);
    ASSERT_NE(GetPlayerPosition(0), nullptr);
    EXPECT_EQ(*GetPlayerPosition(0), mStart);
    EXPECT_EQ(GetPlayerCameraFollow(0), 1);
    EXPECT_EQ(GetPlayerCameraSwitch(0), 1);

    cBaseCam* camera = GetPlayerCamera(0);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetTarget(), ped);
    for (int32_t which = 0; which < 2; ++which) {
        const cScreenFade* fade = GetPlayerScreenFade(0, which);
        EXPECT_EQ(fade->Level(), 0u) << which;
        EXPECT_FALSE(fade->IsActive()) << which;
    }
    EXPECT_EQ(QueryPlayerWeapon(0), 0);
    // Player 1 was never created. The answer for a missing player differs from player 0's answer
    // of 0.
    EXPECT_EQ(QueryPlayerWeapon(1), kNoPlayerWeapon);

    cWeakRef ref;
    // The weak reference turns null when its target is destroyed, so it tells a deleted ped from
    // one that was only taken out of the tables.
    ref.Assign(ped);
    DestroyPlayers();
    EXPECT_EQ(ref.Target(), nullptr);
    EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), 2);
    EXPECT_EQ(GetPlayer(0), nullptr);
    EXPECT_EQ(GetPlayerEntity(0), nullptr);
    EXPECT_EQ(GetPlayerPosition(0), nullptr);
    EXPECT_EQ(GetPlayerCamera(0), nullptr);
    EXPECT_EQ(QueryPlayerWeapon(0), kNoPlayerWeapon);
    // The player held a reference on the sector it stood in. A count left above 0 would mean that
    // the reference outlived the player.
    EXPECT_EQ(SectorGrid().Sector(WorldToSector(mStart.x, mStart.y))->refCount, 0);

    // Nothing left to destroy.
    DestroyPlayers();
    EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), 2);
    ref.Assign(nullptr);
}

TEST_F(PlayerPedTest, SecondPlayerIsPedType16AndRefusalsLeaveTheTablesAlone) {
    cPlayerPed* first = CreatePlayer(0, mStart);
    cPlayerPed* second = CreatePlayer(1, mStart);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPedType(), 16);
    EXPECT_EQ(second->GetPlayerIndex(), 1);
    EXPECT_EQ(GetPlayerEntity(1), second);

    struct sCase {
        int32_t index;
        const char* trace;
    };
    const sCase refusals[] = {
        {0, "player 0 exists already"},
        {2, "no player index 2"},
        {-1, "no player index -1"},
    };
    // Both pool elements are in use by now, so a null result alone would not show why creation
    // failed. The trace text shows that the index was refused. A new capture for each case keeps
    // an earlier message from satisfying a later check.
    for (const sCase& c : refusals) {
        cTraceCapture trace;
        EXPECT_EQ(CreatePlayer(c.index, mStart), nullptr) << c.index;
        EXPECT_TRUE(trace.Contains(c.trace)) << trace.Lines();
    }
    EXPECT_EQ(GetPlayerEntity(0), first);
    EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), 0);
}

TEST_F(PlayerPedTest, FullPoolGivesNoPlayer) {
    // Takes both elements directly, so the pool is empty although no player exists. They are freed
    // at the end because TearDown expects a full pool.
    void* taken[2] = {EntityPool(kPlayersPool).Alloc(), EntityPool(kPlayersPool).Alloc()};
    {
        cTraceCapture trace;
        EXPECT_EQ(CreatePlayer(0, mStart), nullptr);
        EXPECT_TRUE(trace.Contains("the Players pool has no element for player 0")) << trace.Lines();
    }
    EXPECT_EQ(GetPlayer(0), nullptr);
    EXPECT_EQ(GetPlayerEntity(0), nullptr);
    for (void* element : taken) EntityPool(kPlayersPool).Free(element);
}

TEST_F(PlayerPedTest, DestroyDeletesThePlayerThatScriptsStillHold) {
    cPlayerPed* ped = CreatePlayer(0, mStart);
    ASSERT_NE(ped, nullptr);
    // A new player starts with one script reference, so this makes two. Neither the extra
    // reference nor world ownership may keep DestroyPlayers from deleting the ped.
    ped->AddScriptRef();
    ped->SetWorldOwned(true);
    const sSectorCell cell = WorldToSector(mStart.x, mStart.y);
    EXPECT_GT(SectorGrid().Sector(cell)->refCount, 0);

    cWeakRef ref;
    ref.Assign(ped);
    DestroyPlayers();
    EXPECT_EQ(ref.Target(), nullptr);
    EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), 2);
    EXPECT_EQ(SectorGrid().Sector(cell)->refCount, 0);
    ref.Assign(nullptr);
}

TEST_F(PlayerPedTest, ProcessMovesTheStreamingWindowWithThePlayer) {
    cPlayerPed* ped = CreatePlayer(0, mStart);
    ASSERT_NE(ped, nullptr);
    // Without a camera the window centres on the player.
    GetPlayerCamManager(0).Reset();
    const sSectorCell home = WorldToSector(mStart.x, mStart.y);
    // Creating the player does not set the window. The cell keeps its default value until the
    // first frame runs.
    EXPECT_EQ(PlayerWindowCell(0), sSectorCell{});

    RunFrame();
    EXPECT_EQ(PlayerWindowCell(0), home);
    // Visits the nine cells of the 3 by 3 block around the home sector.
    for (int32_t dc = -1; dc <= 1; ++dc) {
        for (int32_t dr = -1; dr <= 1; ++dr) {
            EXPECT_TRUE(InWindow(MakeSectorCell(home.column + dc, home.row + dr))) << dc << "," << dr;
        }
    }

    // One sector east: the west column leaves the window.
    ped->SetPosition({mStart.x + Units(50.0), mStart.y, 0});
    // The position lookup follows the ped at once, while the window waits for the next frame.
    EXPECT_EQ(*GetPlayerPosition(0), ped->GetPosition());
    RunFrame();
    const sSectorCell east = MakeSectorCell(home.column + 1, home.row);
    EXPECT_EQ(PlayerWindowCell(0), east);
    EXPECT_FALSE(InWindow(MakeSectorCell(home.column - 1, home.row)));
    // Two columns east of home is one east of the new centre, the column that has just entered the
    // window.
    EXPECT_TRUE(InWindow(MakeSectorCell(home.column + 2, home.row)));

    DestroyPlayers();
    EXPECT_EQ(PlayerWindowCell(0), sSectorCell{});
    EXPECT_FALSE(InWindow(east));
}

TEST_F(PlayerPedTest, WindowLiesAheadTowardsWhereTheCameraLooks) {
    ASSERT_NE(CreatePlayer(0, mStart), nullptr);
    const sSectorCell home = WorldToSector(mStart.x, mStart.y);
    auto* camera = new cPlacedCam;
    ASSERT_NE(camera, nullptr);
    GetPlayerCamManager(0).SetCamera(nullptr, camera, 0, true);

    // Straight down: the window centres on the player.
    camera->Place({mStart.x, mStart.y, Units(100.0)}, 0xC000);
    // Calling the camera step directly, without a whole frame, leaves the player standing at
    // mStart.
    UpdatePlayerCamera(0, CameraStepContext());
    EXPECT_EQ(PlayerWindowCell(0), home);

    // At 45 degrees from 100.0 up the view meets the ground 100.0 ahead;
    // the centre goes at most 32.0 that way, into the next sector.
    camera->Place({mStart.x, mStart.y, Units(100.0)}, 0xE000);
    UpdatePlayerCamera(0, CameraStepContext());
    const sSectorCell ahead = PlayerWindowCell(0);
    const int32_t columns = ahead.column - home.column;
    const int32_t rows = ahead.row - home.row;
    // The player stands 25.0 units from each edge of a 50.0 unit sector, so a shift of 32.0 along
    // an axis crosses one edge: 25.0 + 32.0 = 57.0, or 25.0 - 32.0 = -7.0. The sum is 1 only if
    // one of the two differences is 1 or -1 and the other is 0, which leaves the direction open.
    EXPECT_EQ(columns * columns + rows * rows, 1);
}

TEST(PopulationPoolsTest, MadeOnceWithTheirNamesAndSizes) {
    CreatePopulationPools();
    cPool& peds = RandomPedPointerPool();
    cPool& vehicles = RandomVehiclePointerPool();
    EXPECT_EQ(peds.Name(), "Random ped pointers");
    EXPECT_EQ(peds.Capacity(), 20);
    EXPECT_EQ(vehicles.Name(), "Random vehicle pointers");
    EXPECT_EQ(vehicles.Capacity(), 16);
    // An element holds one pointer.
    EXPECT_GE(peds.Unit(), sizeof(void*));
    EXPECT_GE(vehicles.Unit(), sizeof(void*));

    // This element stays taken across the second CreatePopulationPools. Pools made anew would show
    // 20 free instead of 19.
    void* taken = peds.Alloc();
    ASSERT_NE(taken, nullptr);
    // A second start-up call keeps the pools and what they hand out.
    CreatePopulationPools();
    EXPECT_EQ(peds.FreeCount(), 19);

    // The reset takes back the element that is still out, so the test does not free it itself.
    ResetPopulationPointers();
    EXPECT_EQ(peds.FreeCount(), 20);
    EXPECT_EQ(vehicles.FreeCount(), 16);
}

}  // namespace
