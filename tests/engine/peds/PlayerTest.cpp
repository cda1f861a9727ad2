/*
 * Exercises the player object from creation to destruction in a small test world: table slot and
 * pool element, camera, streaming window, money, damage, armour, shocks, zone names, wanted scores
 * and idle choices. The fixture tests make players with CreatePlayer, which fills a slot of a
 * global table, then drive them by direct calls or by whole frames through RunFrame. Afterwards
 * the fixture destroys the players and checks that the player and camera pools are full again.
 * Zone tables, pools and the collision world are shared state too, so a test that loads zones,
 * takes pool elements or installs a wall undoes that itself.
 */
#include "engine/peds/Player.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/DailyRoutine.h"
#include "engine/ai/Idle.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/Zones.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/ScriptRequestDoubles.h"
#include "tests/engine/foundation/RecordBytes.h"

// EXPECT_EQ compares inside gtest's own templates, which find this operator through the namespace
// of its arguments. That is why it stands outside the unnamed namespace below. The comparison is
// exact, with no tolerance for rounding.
static bool operator==(const sFixedVector& a, const sFixedVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

namespace {

// The simplest ped that can be created: it draws nothing and keeps the base behaviour elsewhere.
// Tests use it where a ped that is not a player has to behave differently from one.
class cPlainPed : public cPed {
public:
    cPlainPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// A ped that keeps the last damage record it was sent.
class cHitPed : public cPed {
public:
    // Made alive at once, because a shock passes over dead peds. A test that wants a dead one
    // calls Kill afterwards.
    cHitPed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
    // The record is copied before the base class handles it, so a test sees it as it was
    // delivered. The base call has to stay: the tests also check the knocked state and the health
    // that follow from the hit.
    void OnDamaged(const sDamageInfo& damage) override {
        last = damage;
        ++hits;
        cPed::OnDamaged(damage);
    }
    // Holds a delivered record only once hits is above 0, so tests check the count before they
    // read it.
    sDamageInfo last;
    int32_t hits = 0;
};

// A world whose only wall stops the lines that start above one point.
class cWallFromPoint : public cCollisionWorld {
public:
    explicit cWallFromPoint(const sFixedVector& from) : mFrom(from) {}
    // True means the line is blocked. The start is matched on x and y alone, so the height from
    // which a line is cast does not matter; the end point and the mask are ignored, and the query
    // is left unwritten.
    bool TestSegmentAgainstWorld(sCollisionQuery&, const sFixedVector& start, const sFixedVector&,
                                 uint32_t) override {
        return start.x == mFrom.x && start.y == mFrom.y;
    }

private:
    sFixedVector mFrom;
};

// A zone file: 16-byte records of an 8-byte name and the bounds (minimum
// exclusive, maximum inclusive) in cells of 5 units as four int16.
struct sZoneBox {
    const char* name;
    int16_t minX, minY, maxX, maxY;
};
// Builds the file image in memory, one 16-byte record after another in the order given. Negative
// bounds keep their two's complement bits through the cast: -300 is stored as 0xFED4.
std::vector<uint8_t> ZoneFileBytes(std::initializer_list<sZoneBox> boxes) {
    std::vector<uint8_t> bytes;
    for (const sZoneBox& box : boxes) {
        uint8_t record[16] = {};
        // A name shorter than 8 characters is padded with the zeros already in the record; one of
        // 8 or more fills the field and has no terminator. "DOCKS" gives five letters and three
        // zero bytes.
        for (size_t i = 0; i < 8 && box.name[i] != '\0'; ++i) record[i] = static_cast<uint8_t>(box.name[i]);
        record_bytes::Put16(record, 8, static_cast<uint16_t>(box.minX));
        record_bytes::Put16(record, 10, static_cast<uint16_t>(box.minY));
        record_bytes::Put16(record, 12, static_cast<uint16_t>(box.maxX));
        record_bytes::Put16(record, 14, static_cast<uint16_t>(box.maxY));
        bytes.insert(bytes.end(), std::begin(record), std::end(record));
    }
    return bytes;
}

// Loads one of the game's zone tables for a test and empties it after.
class cLoadedZones {
public:
    // A failed load is reported with EXPECT because gtest's fatal ASSERT macros return from the
    // function and cannot be used in a constructor. The test therefore runs on after a failed
    // load.
    cLoadedZones(cZoneMgr& table, std::initializer_list<sZoneBox> boxes) : mTable(table) {
        EXPECT_TRUE(table.LoadFromBytes(ZoneFileBytes(boxes)));
    }
    ~cLoadedZones() { mTable.Clear(); }
    // Not copyable, since the destructor of a copy would empty the table while the first object's
    // scope still relies on it.
    cLoadedZones(const cLoadedZones&) = delete;
    cLoadedZones& operator=(const cLoadedZones&) = delete;

private:
    // Held by reference: the table has to outlive this object, which clears it on leaving the
    // scope.
    cZoneMgr& mTable;
};

// Fixture for the player tests. It adds the camera pool to the entity world and turns the teardown
// into a leak check for each test that uses it.
class PlayerTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreateCameraPool();
    }

    // Players go first, while the world they stand in still exists, and only then are the pools
    // counted. A test that leaves a player element or a camera allocated fails here even if its
    // own checks passed.
    void TearDown() override {
        DestroyPlayers();
        EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), EntityPool(kPlayersPool).Capacity());
        EXPECT_EQ(CameraPool().FreeCount(), kCameraPoolCount);
        cEntityWorldTest::TearDown();
    }

    // A cell without a sector counts as outside the window, so callers may ask about neighbours
    // beyond the edge of the grid.
    static bool InWindow(sSectorCell cell) {
        const sSector* sector = SectorGrid().Sector(cell);
        return sector != nullptr && sector->inWindow != 0;
    }

    // The centre of the sector at the origin.
    const sFixedVector mStart{Units(25.0), Units(25.0), 0};
};

TEST_F(PlayerTest, CreateFillsTheTableAndDestroyEmptiesIt) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(mStart);
    EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), 1);
    // dynamic_cast to void* gives the start of the complete object, which is the address the pool
    // handed out. A plain cPlayer pointer need not equal it if the class has several bases.
    EXPECT_EQ(EntityPool(kPlayersPool).IndexOf(dynamic_cast<void*>(player)), 0u);
    EXPECT_EQ(player->GetTypeId(), 54);
    EXPECT_EQ(player->GetPedType(), 13);
    EXPECT_EQ(player->GetPedVariant(), 1);
    EXPECT_EQ(player->UpperSprite().palette, 4);
    EXPECT_EQ(player->LowerSprite().palette2, 5);
    EXPECT_EQ(player->ProcessListIndex(), 0);
    EXPECT_EQ(player->ScriptRefs(), 1) << "the table's reference";
    EXPECT_TRUE(player->IsScriptOwned()) << "pinned: never counted in the population";
    EXPECT_TRUE(player->IsAlive());
    EXPECT_EQ(player->GetPlayerIndex(), 0);
    EXPECT_EQ(player->PadIndex(), 0);
    // 4 at construction, one frame of the counter later shifted by 23.
    EXPECT_EQ(player->FrameCounter(), 4u << 23);
    // The mask leaves the upper half of the word out of the comparison, so just the low 16 flag
    // bits are pinned down.
    EXPECT_EQ(player->Flags() & 0xFFFF, 0xC41u) << "the flags of a fresh player";
    EXPECT_EQ(player->GetDamageMultiplier(), 100);

    EXPECT_EQ(player->GetPlayer(), player);
    EXPECT_EQ(PlayerTable().Get(0), player);
    EXPECT_EQ(PlayerTable().Get(1), nullptr);
    EXPECT_EQ(PlayerTable().Get(2), nullptr);
    EXPECT_EQ(PlayerTable().Get(-1), nullptr);
    ASSERT_NE(GetPlayerPosition(0), nullptr);
    EXPECT_EQ(*GetPlayerPosition(0), mStart);
    EXPECT_EQ(player->CameraFollow(), 1);
    EXPECT_EQ(player->CameraSwitch(), 1);

    cBaseCam* camera = GetPlayerCamera(0);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetTarget(), player);
    for (int32_t which = 0; which < 2; ++which) {
        const cScreenFade& fade = player->ScreenFade(which);
        EXPECT_EQ(fade.Level(), 0u) << which;
        EXPECT_FALSE(fade.IsActive()) << which;
        EXPECT_EQ(fade.Which(), which);
    }
    EXPECT_EQ(QueryPlayerWeapon(0), 0);
    // Slot 1 has no player, and the query answers with its own marker instead of 0, because 0 is a
    // valid answer for the player in slot 0.
    EXPECT_EQ(QueryPlayerWeapon(1), kNoPlayerWeapon);

    // The weak reference shows that the object itself is gone: its target turns null on
    // destruction, whereas an empty table slot alone would not prove that.
    cWeakRef ref;
    ref.Assign(player);
    {
        cTraceCapture trace;
        DestroyPlayers();
        EXPECT_TRUE(trace.Contains("** DestroyPlayers")) << trace.Lines();
    }
    EXPECT_EQ(ref.Target(), nullptr);
    EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), 2);
    EXPECT_EQ(PlayerTable().Get(0), nullptr) << "no stale pointer";
    EXPECT_EQ(PlayerTable().Current(), nullptr);
    EXPECT_EQ(GetPlayerPosition(0), nullptr);
    EXPECT_EQ(GetPlayerCamera(0), nullptr);
    EXPECT_EQ(QueryPlayerWeapon(0), kNoPlayerWeapon);
    // The sector the player stood in must drop its reference, or it would stay counted as in use
    // after he is gone.
    EXPECT_EQ(SectorGrid().Sector(WorldToSector(mStart.x, mStart.y))->refCount, 0);

    // Nothing left to destroy.
    DestroyPlayers();
    EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), 2);
    ref.Assign(nullptr);
}

TEST_F(PlayerTest, SecondPlayerIsPedType16AndANewPlayerReplacesTheOccupant) {
    // The table lets go of the occupant, whose last reference destroys it.
    cPlayer* first = CreatePlayer(0);
    ASSERT_NE(first, nullptr);
    cWeakRef old;
    old.Assign(first);
    // The slot is still occupied here. The weak reference taken above is what tells a destroyed
    // occupant from one that was merely pushed out of the table.
    cPlayer* replacement = CreatePlayer(0);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(old.Target(), nullptr);
    EXPECT_EQ(PlayerTable().Get(0), replacement);
    old.Assign(nullptr);

    cPlayer* second = CreatePlayer(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPedType(), 16);
    EXPECT_EQ(second->GetPlayerIndex(), 1);
    EXPECT_EQ(PlayerTable().Get(1), second);
    PlayerTable().SetCurrentIndex(1);
    EXPECT_EQ(PlayerTable().Current(), second);
    PlayerTable().SetCurrentIndex(2);
    EXPECT_EQ(PlayerTable().CurrentIndex(), 1) << "a bad index is ignored";
    ResetCurrentPlayer();
    EXPECT_EQ(PlayerTable().CurrentIndex(), 0);

    // One index past the end and one below the start: both are refused with a trace line and a
    // null result, and the loop reaches no pool element.
    for (const int32_t index : {2, -1}) {
        cTraceCapture trace;
        EXPECT_EQ(CreatePlayer(index), nullptr) << index;
        EXPECT_TRUE(trace.Contains("no player index")) << trace.Lines();
    }
    // The pool holds two elements, so the replacement and the second player fill it. This works
    // out only if the first player's element came back and the refused calls took none.
    EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), 0);
}

TEST_F(PlayerTest, FullPoolGivesNoPlayer) {
    // Raw elements are taken without constructing players in them. DestroyPlayers knows nothing of
    // these, so the test hands them back itself at the end; otherwise the pool check in TearDown
    // would fail.
    void* taken[2] = {EntityPool(kPlayersPool).Alloc(), EntityPool(kPlayersPool).Alloc()};
    {
        cTraceCapture trace;
        EXPECT_EQ(CreatePlayer(0), nullptr);
        EXPECT_TRUE(trace.Contains("the Players pool has no element for player 0")) << trace.Lines();
    }
    EXPECT_EQ(PlayerTable().Get(0), nullptr);
    for (void* element : taken) EntityPool(kPlayersPool).Free(element);
}

TEST_F(PlayerTest, DestroyDeletesThePlayerThatScriptsStillHold) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(mStart);
    // The script reference comes on top of the table's own, making two, so letting go of the
    // table's reference alone would leave the player alive. DestroyPlayers has to delete him
    // regardless.
    player->AddScriptRef();
    player->SetWorldOwned(true);
    const sSectorCell cell = WorldToSector(mStart.x, mStart.y);
    EXPECT_GT(SectorGrid().Sector(cell)->refCount, 0);

    cWeakRef ref;
    ref.Assign(player);
    DestroyPlayers();
    EXPECT_EQ(ref.Target(), nullptr);
    EXPECT_EQ(PlayerTable().Get(0), nullptr);
    EXPECT_EQ(EntityPool(kPlayersPool).FreeCount(), 2);
    EXPECT_EQ(SectorGrid().Sector(cell)->refCount, 0);
    ref.Assign(nullptr);
}

TEST_F(PlayerTest, APlayerOffEveryCameraSurvivesTheUnseenSweepButAnUnpinnedPedGoes) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(mStart);
    // No camera anywhere: nothing is on screen.
    player->CamManager().Reset();
    // This ped is the control: without it, a sweep that did nothing would look the same as one
    // that spared the player. The sweep deletes it, so the test must not.
    auto* ped = new cPlainPed;
    ped->SetPosition({mStart.x + Units(1.0), mStart.y, 0});
    cWeakRef pedRef;
    pedRef.Assign(ped);

    // The sweep is followed by the deferred deletes, and both have to run before the weak
    // reference is checked.
    ProcessLists().RemoveUnseenPedsAndVehicles();
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(pedRef.Target(), nullptr) << "the unpinned ped beside it is deleted";
    EXPECT_EQ(PlayerTable().Get(0), player);
    EXPECT_TRUE(player->IsAlive());
    EXPECT_FALSE(player->IsDying());
    pedRef.Assign(nullptr);
}

TEST_F(PlayerTest, ProcessMovesTheStreamingWindowWithThePlayer) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(mStart);
    // Without a camera the window centres on the player.
    player->CamManager().Reset();
    const sSectorCell home = WorldToSector(mStart.x, mStart.y);
    // Before the first frame the player has no window, which reads as a default cell; placing him
    // does not set it, processing him does.
    EXPECT_EQ(PlayerWindowCell(0), sSectorCell{});

    RunFrame();
    EXPECT_EQ(PlayerWindowCell(0), home);
    // The window is the block of 3 by 3 sectors around the player's own, so one step in each
    // direction must be inside.
    for (int32_t dc = -1; dc <= 1; ++dc) {
        for (int32_t dr = -1; dr <= 1; ++dr) {
            EXPECT_TRUE(InWindow(MakeSectorCell(home.column + dc, home.row + dr))) << dc << "," << dr;
        }
    }

    // One sector east: the west column leaves the window.
    player->SetPosition({mStart.x + Units(50.0), mStart.y, 0});
    // The position pointer follows the move at once, without a frame, while the window waits for
    // the next one.
    EXPECT_EQ(*GetPlayerPosition(0), player->GetPosition());
    RunFrame();
    const sSectorCell east = MakeSectorCell(home.column + 1, home.row);
    EXPECT_EQ(PlayerWindowCell(0), east);
    EXPECT_FALSE(InWindow(MakeSectorCell(home.column - 1, home.row)));
    EXPECT_TRUE(InWindow(MakeSectorCell(home.column + 2, home.row)));

    // Destroying the player also releases his window: the cell goes back to its default and the
    // sector he stood in is no longer marked.
    DestroyPlayers();
    EXPECT_EQ(PlayerWindowCell(0), sSectorCell{});
    EXPECT_FALSE(InWindow(east));
}

// Moved under a covering fade (a script's start or warp), the player's view
// starts again behind him at the new place: a camera follows him there.
TEST_F(PlayerTest, MovedUnderACoveringFadeThePlayerKeepsACameraBehindHim) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(mStart);
    const cBaseCam* before = GetPlayerCamera(0);
    ASSERT_NE(before, nullptr);
    // Uncovered, the move keeps the camera he has.
    player->SetPosition({mStart.x + Units(2.0), mStart.y, mStart.z});
    EXPECT_EQ(GetPlayerCamera(0), before);

    // The level is set directly to full, so the next SetPosition counts as a move behind a covered
    // screen. Without this line it would be handled like the short move above, which kept the
    // camera.
    player->ScreenFade(0).SetLevel(cScreenFade::kFullLevel);
    const sFixedVector there{mStart.x + Units(300.0), mStart.y, mStart.z};
    player->SetPosition(there);
    cBaseCam* camera = GetPlayerCamera(0);
    ASSERT_NE(camera, nullptr) << "a view with no camera draws no world";
    EXPECT_EQ(camera->GetTarget(), player);
    DestroyPlayers();
}

TEST_F(PlayerTest, MoneyStaysBetweenNothingAndTheCeiling) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    struct sCase {
        int32_t start;
        int32_t add;
        int32_t cash;
    };
    const sCase cases[] = {
        {200, -500, 0},
        {200, 300, 500},
        {99999990, 100, 99999999},
        // Summed in 64 bits: a 32-bit sum would wrap negative.
        {99999999, 2000000000, 99999999},
        {0, INT32_MIN, 0},
    };
    for (const sCase& c : cases) {
        // Taking away exactly what he has brings the cash to 0, so each case starts afresh. In the
        // first case 200 - 500 would be -300 and stops at 0; in the third 99999990 + 100 would be
        // 100000090 and stops at 99999999.
        player->SubtractMoney(player->Cash());
        player->AddMoney(c.start);
        player->AddMoney(c.add);
        EXPECT_EQ(player->Cash(), c.cash) << c.start << " + " << c.add;
    }
    // Subtracting the most negative amount is an addition that stops at the
    // ceiling, not an overflow.
    player->SubtractMoney(INT32_MIN);
    EXPECT_EQ(player->Cash(), cPlayer::kMaxCash);
    player->SubtractMoney(2000000000);
    EXPECT_EQ(player->Cash(), 0);
}

// FilterDamage answers whether a hit gets through and writes the hit to deliver into its second
// argument. When it returns false the output is not looked at.
TEST_F(PlayerTest, DamageReachesThePedByKind) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    struct sCase {
        int32_t kind;
        int32_t amount;
        uint8_t invulnerableFrames;
        bool passes;
        int32_t passed;
    };
    // Kinds 4, 6 and 15 pass whole, kind 14 is refused, kind 0 is quartered and kind 2 halved. A
    // quotient of 0 is raised to 1: 3 / 4 gives 1, while an amount of 0 stays 0. While
    // invulnerability frames remain, kinds 15 and 16 still pass, 16 at half, and kinds 0, 13 and
    // 14 do not.
    const sCase cases[] = {
        {4, 40, 0, true, 40},   {6, 40, 0, true, 40},   {15, 40, 0, true, 40},
        {14, 40, 0, false, 0},  {0, 3, 0, true, 1},     {0, 40, 0, true, 10},
        {2, 40, 0, true, 20},   {2, 1, 0, true, 1},     {2, 0, 0, true, 0},
        {15, 40, 5, true, 40},  {16, 40, 5, true, 20},  {13, 40, 5, false, 0},
        {0, 40, 5, false, 0},   {14, 40, 5, false, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " amount " << c.amount << " frames "
                                        << int{c.invulnerableFrames});
        // Set for each case, zero included, so that frames from an earlier case cannot block a
        // later one.
        player->SetInvulnerabilityFrames(c.invulnerableFrames);
        sDamageInfo hit;
        hit.attacker = player;
        hit.amount = c.amount;
        hit.direction = {1, 2, 3};
        hit.damageKind = c.kind;
        // The two reactions differ on purpose: 5 and 9 let the check below tell which of them
        // ended up as the death reaction.
        hit.reaction = 5;
        hit.deathReaction = 9;
        hit.weaponType = 3;
        hit.wounds = 1;
        hit.options = sDamageInfo::kNonLethal;
        sDamageInfo passed;
        ASSERT_EQ(player->FilterDamage(hit, passed), c.passes);
        if (!c.passes) continue;
        EXPECT_EQ(passed.amount, c.passed);
        EXPECT_EQ(passed.attacker, player);
        EXPECT_EQ(passed.damageKind, c.kind);
        EXPECT_EQ(passed.reaction, 5);
        EXPECT_EQ(passed.weaponType, 3);
        // An amount of 0 counts as unscaled even for a kind that is otherwise reduced, so kind 2
        // with amount 0 keeps death reaction 9, its wounds and its options.
        const bool scaled = c.kind != 4 && c.kind != 6 && c.kind != 15 && c.amount != 0;
        // A scaled hit carries its reaction as the death reaction and drops
        // the flags and options; an unscaled one goes on as it came.
        EXPECT_EQ(passed.deathReaction, scaled ? 5 : 9);
        EXPECT_EQ(passed.wounds, scaled ? 0 : 1);
        EXPECT_EQ(passed.options, scaled ? 0 : sDamageInfo::kNonLethal);
    }
}

TEST_F(PlayerTest, AnAimedShockStrikesAheadAlongTheTurnedForwardVector) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(mStart);
    player->SetHeading(0);
    // Read after the heading is set, since the expected centres below are built from this vector.
    const sShortVector forward = player->GetForward();
    struct sCase {
        int32_t value;
        bool acts;
        // Ahead in units of the forward vector, and to its left.
        double ahead;
        double left;
    };
    // The turn is NOT(8 x value + 8191): -1024 turns by 0, -2048 by an
    // eighth of a turn.
    const double kDiagonal = 2.0 * 0.70710678;
    // Worked through: -1024 gives NOT(-8192 + 8191) = NOT(-1) = 0, and -2048 gives NOT(-16384 +
    // 8191) = NOT(-8193) = 8192, an eighth of 65536. Values from -2867 to -409 act, both ends
    // included; the next value on either side does not. Rows that act with 0, 0 have their
    // distance checked but not their direction.
    const sCase cases[] = {
        {-1024, true, 2.0, 0.0},  {-2048, true, kDiagonal, kDiagonal}, {-2867, true, 0, 0},
        {-409, true, 0, 0},       {-2868, false, 0, 0},                {-408, false, 0, 0},
        {0, false, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.value);
        sFixedVector centre{};
        int64_t radiusSquared = 0;
        ASSERT_EQ(player->GetImpactArea(c.value, true, centre, radiusSquared), c.acts);
        if (!c.acts) continue;
        // The radius is squared in a scale of 64 to the unit: 2.0 x 64 = 128, and 128 x 128 =
        // 16384.
        EXPECT_EQ(radiusSquared, 16384) << "2.0 units";
        const int64_t dx = centre.x - mStart.x;
        const int64_t dy = centre.y - mStart.y;
        // The centre lies 2.0 units from the player whatever the turn. The tolerance of 8
        // fixed-point steps absorbs the rounding of the turned vector.
        EXPECT_NEAR(std::hypot(double(dx), double(dy)), Units(2.0), 8.0);
        if (c.ahead == 0 && c.left == 0) continue;
        // Left of forward (fx, fy) is (-fy, fx).
        const double expectX = (c.ahead * forward.x - c.left * forward.y);
        const double expectY = (c.ahead * forward.y + c.left * forward.x);
        EXPECT_NEAR(double(dx), expectX, 8.0);
        EXPECT_NEAR(double(dy), expectY, 8.0);
    }
    sFixedVector centre{};
    int64_t radiusSquared = 0;
    // The value -2868 was refused when aimed and is accepted here, so the range applies to aimed
    // shocks alone. The radius is 2.7 x 64 = 172.8, whose square 29859.84 is cut to 29859.
    ASSERT_TRUE(player->GetImpactArea(-2868, false, centre, radiusSquared));
    EXPECT_EQ(centre, mStart) << "a shock that is not aimed strikes about the player";
    EXPECT_EQ(radiusSquared, 29859) << "2.7 units";
}

TEST_F(PlayerTest, AShockKnocksEachLivingPedInReachOnce) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(mStart);
    struct sCase {
        double east;
        bool alive;
        bool knocked;
    };
    // The unaimed radius is 2.7 units, so 2.6 and 2.8 sit just inside and just outside it. The ped
    // at 1.5 is well within reach and is spared because it is dead.
    const sCase cases[] = {
        {2.6, true, true},
        {1.0, true, true},
        {2.8, true, false},
        {1.5, false, false},
    };
    std::vector<cHitPed*> peds;
    for (const sCase& c : cases) {
        auto* ped = new cHitPed;
        ped->SetPosition({mStart.x + Units(c.east), mStart.y, mStart.z});
        if (!c.alive) ped->Kill();
        peds.push_back(ped);
    }
    // Each knocked ped's thud plays at its place on a script record.
    for (int32_t record : SoundManager().ScriptRecords()) SoundManager().StopScriptSound(record);
    player->ApplyImpact(0, false);
    for (size_t i = 0; i < peds.size(); ++i) {
        SCOPED_TRACE(cases[i].east);
        const cHitPed& ped = *peds[i];
        // Fatal on purpose: the record read below means something only if the hit count is right.
        ASSERT_EQ(ped.hits, cases[i].knocked ? 1 : 0);
        EXPECT_EQ(ped.IsKnocked(), cases[i].knocked);
        if (!cases[i].knocked) continue;
        EXPECT_EQ(ped.KnockBits(), cPed::kKnockBits);
        EXPECT_EQ(ped.last.attacker, player);
        EXPECT_EQ(ped.last.amount, 0);
        EXPECT_EQ(ped.last.damageKind, 20) << "knock-over: no health lost";
        // The peds stand due east of the player at the same y, so the direction away from the
        // shock is one whole unit along x and nothing along y.
        EXPECT_EQ(ped.last.direction.x, kFixedOne) << "away from the shock";
        EXPECT_EQ(ped.last.direction.y, 0);
        EXPECT_EQ(ped.GetHealth(), cPed::kMaxHealth);
    }
    EXPECT_EQ(ScriptSoundCount(), 2);
    ASSERT_NE(FindScriptSound(35), nullptr);
    EXPECT_EQ(FindScriptSound(35)->volume, 127);

    // A shock held over the next frames knocks nobody again until the bits
    // have run out.
    player->ApplyImpact(0, false);
    EXPECT_EQ(peds[0]->hits, 1);
    // One knock bit runs out per Process call, so kKnockBits calls clear them. Processing the ped
    // directly leaves the rest of the world as it is.
    for (int32_t frame = 0; frame < cPed::kKnockBits; ++frame) peds[0]->Process();
    EXPECT_FALSE(peds[0]->IsKnocked());
    player->ApplyImpact(0, false);
    EXPECT_EQ(peds[0]->hits, 2);
}

TEST_F(PlayerTest, AShockNeedsAClearLineAndAPlayerVictimOneFromThePlayerToo) {
    cPlayer* player = CreatePlayer(0);
    cPlayer* other = CreatePlayer(1);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(other, nullptr);
    player->SetPosition(mStart);
    player->SetHeading(0);
    sFixedVector centre{};
    int64_t radiusSquared = 0;
    // The aimed centre is 2.0 units ahead of the player, so lines from the player and lines from
    // the shock start at different points and a wall can stop one sort without the other.
    ASSERT_TRUE(player->GetImpactArea(-1024, true, centre, radiusSquared));
    // The other player and a ped stand at the shock's centre.
    other->SetPosition(centre);
    auto* ped = new cHitPed;
    ped->SetPosition(centre);

    // Lines from the player are blocked, lines from the shock are not: only
    // the other player needs both.
    cWallFromPoint fromPlayer(mStart);
    SetCollisionWorld(&fromPlayer);
    player->ApplyImpact(-1024, true);
    EXPECT_EQ(ped->hits, 1);
    EXPECT_FALSE(other->IsKnocked());

    cWallFromPoint fromShock(centre);
    SetCollisionWorld(&fromShock);
    // A new ped is needed because the first is still knocked from the shock before and would take
    // no hit even with a clear line.
    auto* hidden = new cHitPed;
    hidden->SetPosition(centre);
    player->ApplyImpact(-1024, true);
    EXPECT_EQ(hidden->hits, 0) << "a wall between the shock and the ped";
    EXPECT_FALSE(other->IsKnocked());
    // Takes the wall out for the last shock, and also keeps the shared setting from pointing at a
    // local object after the test returns.
    SetCollisionWorld(nullptr);

    // With both lines clear the same shock now reaches the other player and the hidden ped, which
    // shows that the walls, not the distance, held it back before.
    player->ApplyImpact(-1024, true);
    EXPECT_TRUE(other->IsKnocked());
    EXPECT_EQ(hidden->hits, 1);
    EXPECT_FALSE(player->IsKnocked()) << "the shock never knocks its own player";
}

TEST_F(PlayerTest, EnteringADistrictShowsItsNameToTheCurrentPlayerFreeToAct) {
    // Two districts side by side: cells 1..10 and 11..20 along x.
    cLoadedZones zones(NavigationZones(), {{"DOCKS", 0, 0, 10, 10}, {"MARKET", 10, 0, 20, 10}});
    NavigationZones().SetByName("DOCKS", 501, 0, 0);
    NavigationZones().SetByName("MARKET", 502, 0, 0);
    cScreenMessagesDouble screen;
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    const sFixedVector docks = mStart;
    // With cells of 5 units, x = 77.0 falls in cell 15, inside 11..20, while the start at 25.0 is
    // in cell 5, inside 1..10.
    const sFixedVector market{Units(77.0), mStart.y, 0};

    struct sStep {
        const sFixedVector* at;
        bool locked;
        int32_t current;
        int32_t shown;  // -1: nothing shown
    };
    // The steps run in order on one player, and each depends on the zone he was in after the step
    // before. The crossing made while locked in step 3 is used up, so step 4, unlocked in the same
    // district, shows nothing.
    const sStep steps[] = {
        {&docks, false, 0, 501},  {&docks, false, 0, -1},  {&market, false, 0, 502},
        // A crossing while locked, or while another player is current, is
        // not shown then nor afterwards.
        {&docks, true, 0, -1},    {&docks, false, 0, -1},  {&market, false, 1, -1},
        {&market, false, 0, -1},  {&docks, false, 0, 501},
    };
    int32_t step = 0;
    for (const sStep& s : steps) {
        SCOPED_TRACE(step++);
        player->SetPosition(*s.at);
        player->SetInputLocked(s.locked);
        PlayerTable().SetCurrentIndex(s.current);
        // Emptied before the frame, so the texts seen afterwards come from this step alone.
        screen.markerTexts.clear();
        RunFrame();
        if (s.shown < 0) {
            EXPECT_TRUE(screen.markerTexts.empty());
        } else {
            EXPECT_EQ(screen.markerTexts, std::vector<uint16_t>{static_cast<uint16_t>(s.shown)});
        }
    }
    PlayerTable().SetCurrentIndex(0);
}

TEST_F(PlayerTest, TheDensityWordsFollowTheNightVehicleDensityAtTheReferencePoint) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->DensityA(), 50u);
    EXPECT_EQ(player->DensityB(), 100u);
    {
        // (-1480.0, -680.0) lies in cell (-296, -136).
        cLoadedZones zones(PopulationZones(), {{"HARBOUR", -300, -140, -290, -130}, {"ELSE", 0, 0, 10, 10}});
        // The setup holds a span over this array and not the bytes themselves, so the array has to
        // live as long as the setup is in use.
        const uint8_t weights[20] = {};
        sPopulationSetup setup{std::span<const uint8_t, 20>(weights), 0, 5, 30, 70, 0, 0};
        PopulationZones().SetByName("HARBOUR", ZONE_PERIOD_DAY, setup);
        // Day and night get different densities, and the other zone a third one, so the result
        // tells which record was read. The night value 40 becomes 40 in the first word and twice
        // that, 80, in the second.
        setup.vehicleDensity = 40;
        PopulationZones().SetByName("HARBOUR", ZONE_PERIOD_NIGHT, setup);
        setup.vehicleDensity = 90;
        PopulationZones().SetByName("ELSE", ZONE_PERIOD_NIGHT, setup);
        player->SetPosition(mStart);  // in the other zone: the player's own zone does not count
        player->SetDensityFromZone();
        EXPECT_EQ(player->DensityA(), 40u);
        EXPECT_EQ(player->DensityB(), 80u);
    }
    // No zone there: the default record's density.
    player->SetDensityFromZone();
    EXPECT_EQ(player->DensityA(), 25u);
    EXPECT_EQ(player->DensityB(), 50u);
}

// ScaleDamage applies the percentage, lets the armour absorb what it can and returns the remainder
// that is left for the health.
TEST_F(PlayerTest, TheArmourTakesTheScaledDamageFirst) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetArmour(10);
    // 30 x 100% = 30: 10 armour absorb, 20 pass.
    EXPECT_EQ(player->ScaleDamage(30), 20);
    EXPECT_EQ(player->GetArmour(), 0);
    player->SetArmour(10);
    EXPECT_EQ(player->ScaleDamage(4), 0);
    EXPECT_EQ(player->GetArmour(), 6);
    // Below a whole point after the percentage, a hit still costs 1.
    player->SetDamageMultiplier(10);
    // 5 x 10% is 0.5, which would come to 0 and is raised to 1; the armour absorbs it and goes
    // from 6 to 5. A hit of 0 is not raised and costs nothing.
    EXPECT_EQ(player->ScaleDamage(5), 0);
    EXPECT_EQ(player->GetArmour(), 5);
    EXPECT_EQ(player->ScaleDamage(0), 0);
    EXPECT_EQ(player->GetArmour(), 5);
}

TEST_F(PlayerTest, WithTheArmourBonusOnePointHitsCountEverySecondTime) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetArmour(10);
    player->SetArmourBonus(true);
    std::vector<int32_t> armour;
    // The first one-point hit is free and the second costs 1, then the pattern repeats: six hits
    // take the armour from 10 to 7.
    for (int32_t hit = 0; hit < 6; ++hit) {
        EXPECT_EQ(player->ScaleDamage(1), 0);
        armour.push_back(player->GetArmour());
    }
    EXPECT_EQ(armour, (std::vector<int32_t>{10, 9, 9, 8, 8, 7}));
    // Larger hits are halved.
    EXPECT_EQ(player->ScaleDamage(8), 0);
    EXPECT_EQ(player->GetArmour(), 3);
    EXPECT_EQ(player->ScaleDamage(10), 2);
    EXPECT_EQ(player->GetArmour(), 0);
}

TEST_F(PlayerTest, ArmourPostsItsWordOnlyOnAPlayerListener) {
    cRecordingHandler handler;
    // A plain ped's listener has only its twenty words.
    auto* ped = new cPlainPed;
    ASSERT_TRUE(ped->SubscribeFired(handler.Handle(0)));
    // Measured after the subscription has made its listener, so a later difference could come only
    // from the armour calls.
    const int32_t heap = ListenerHeap().UsedBytes();
    // The static forms take a plain ped as well. They hold the armour between 0 and 127 for it
    // too: 200 is cut to 127, and 127 + 50 stays at 127.
    cPlayer::AddArmour(*ped, 127);
    EXPECT_EQ(ped->GetArmour(), 127);
    cPlayer::SetArmour(*ped, 200);
    EXPECT_EQ(ped->GetArmour(), 127);
    cPlayer::AddArmour(*ped, 50);
    EXPECT_EQ(ped->GetArmour(), 127);
    EXPECT_EQ(PostedEventCount(), 0u);
    EXPECT_EQ(ListenerHeap().UsedBytes(), heap);
    delete ped;

    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->SubscribePlayerEvent(kPlayerEventArmourChanged, handler.Handle(152)));
    ASSERT_NE(player->GetPlayerListener(), nullptr);
    EXPECT_EQ(player->GetPlayerListener()->GetTypeId(), 84);

    struct sCase {
        // The parameter list selects the static overloads that take a ped, as opposed to the
        // member SetArmour called on a player.
        void (*apply)(cPed&, int32_t);
        int32_t value;
        int32_t armour;
        bool posted;
    };
    // The armour carries over from row to row: 100, then 100 + 100 cut to 127, then 0, and at the
    // end 40 - 100 stopped at 0. A change that leaves armour posts the event; one that ends at 0
    // does not.
    const sCase cases[] = {
        {&cPlayer::AddArmour, 100, 100, true},  {&cPlayer::AddArmour, 100, 127, true},
        {&cPlayer::SetArmour, 0, 0, false},     {&cPlayer::SetArmour, 255, 127, true},
        {&cPlayer::SetArmour, 40, 40, true},    {&cPlayer::AddArmour, -100, 0, false},
    };
    for (const sCase& c : cases) {
        handler.calls.clear();
        c.apply(*player, c.value);
        // Events wait in a queue until they are dispatched, so the handler's list is read only
        // after this call.
        DispatchEvents();
        EXPECT_EQ(player->GetArmour(), c.armour) << c.value;
        EXPECT_EQ(handler.calls.size(), c.posted ? 1u : 0u) << c.value;
    }
    // Armour damage that leaves some posts too.
    player->SetArmour(20);
    // SetArmour(20) posts an event of its own. It is delivered and forgotten here, so the single
    // call checked below belongs to the damage, which leaves 15.
    DispatchEvents();
    handler.calls.clear();
    player->ScaleDamage(5);
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{152}));
}

TEST_F(PlayerTest, RegenerationLiftsHealthTo31AndNoFurther) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(mStart);
    player->SetHealth(10);
    player->SetHealthRegeneration(true);
    // 120 frames are enough to climb the 21 points from 10 to 31, and the exact value afterwards
    // shows that the health stops there.
    for (int32_t frame = 0; frame < 120; ++frame) RunFrame();
    EXPECT_EQ(player->GetHealth(), 31);
    player->SetHealthRegeneration(false);
    // 20 is below the limit of 31, so it would rise again if the regeneration were still on.
    player->SetHealth(20);
    RunFrame();
    RunFrame();
    EXPECT_EQ(player->GetHealth(), 20);
}

TEST_F(PlayerTest, ResetPutsTheFlagsAndBytesBack) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    // These calls move the state away from its fresh values first; otherwise the checks after
    // Reset would pass even if it did nothing. Setting the aim mode also starts the aim timer,
    // which has to return to 0.
    player->SetHealthRegeneration(true);
    player->SetArmourBonus(true);
    player->SetVehicleAimMode(1);
    player->SetInputLocked(true);
    player->SetCameraSwitch(0);
    player->SetArmour(50);
    player->SetDamageMultiplier(30);
    {
        cTraceCapture trace;
        player->Reset();
        EXPECT_TRUE(trace.Contains("cPlayer::Reset")) << trace.Lines();
    }
    EXPECT_FALSE(player->HasFlag(cPlayer::kFlagRegeneration));
    EXPECT_FALSE(player->HasFlag(cPlayer::kFlagArmourBonus));
    EXPECT_TRUE(player->HasFlag(cPlayer::kFlagMayAcquire));
    EXPECT_TRUE(player->HasFlag(cPlayer::kFlagGridSteering)) << "kept";
    EXPECT_EQ(player->VehicleAimMode(), 0u);
    EXPECT_EQ(player->VehicleAimTimer(), 0);
    EXPECT_FALSE(player->IsInputLocked());
    EXPECT_EQ(player->CameraSwitch(), 1);
    EXPECT_EQ(player->GetArmour(), 0);
    EXPECT_EQ(player->GetDamageMultiplier(), 100);
}

TEST_F(PlayerTest, VehicleAimAllowedClearsTheTimerThatTheModeStarts) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    // No frame runs in this test, so the timer stays at exactly 60 until a call changes it.
    // Forbidding the aim drops the flag and leaves the timer; allowing it sets the flag and clears
    // the timer.
    player->SetVehicleAimMode(1);
    EXPECT_EQ(player->VehicleAimTimer(), 60);
    player->SetVehicleAimAllowed(false);
    EXPECT_EQ(player->VehicleAimTimer(), 60);
    EXPECT_FALSE(player->HasFlag(cPlayer::kFlagVehicleAim));
    player->SetVehicleAimAllowed(true);
    EXPECT_EQ(player->VehicleAimTimer(), 0);
    EXPECT_TRUE(player->HasFlag(cPlayer::kFlagVehicleAim));
}

TEST_F(PlayerTest, ChaseScoreCountsWhileWantedAndGoesToTheStatisticsWhenTheLevelDrops) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(mStart);
    cRecordingHandler handler;
    ASSERT_TRUE(player->SubscribePlayerEvent(kPlayerEventWantedLevelChanged, handler.Handle(138)));
    // Points earned while not wanted are dropped, not saved for later: the total is 5, not 10,
    // after the next call.
    player->AddChaseScore(5);
    EXPECT_EQ(player->ScoreWhileWanted(), 0) << "not wanted";
    player->Wanted().SetLevel(6, false, false);
    player->AddChaseScore(5);
    EXPECT_EQ(player->ScoreWhileWanted(), 5);
    EXPECT_EQ(player->ScoreAtLevel6(), 5);
    RunFrame();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{138}));
    // Lowering the level does not move the score by itself. The 3 points bring the wanted total to
    // 5 + 3 = 8, and the following frame notices the drop and empties the level 6 score.
    player->Wanted().SetLevel(2, false, false);
    player->AddChaseScore(3);
    RunFrame();
    EXPECT_EQ(player->ScoreAtLevel6(), 0) << "handed over on leaving level 6";
    EXPECT_EQ(player->ScoreWhileWanted(), 8);
    player->Wanted().SetLevel(0, false, false);
    RunFrame();
    EXPECT_EQ(player->ScoreWhileWanted(), 0);
    // One event for each of the three frames that found a changed level: 0 to 6, 6 to 2 and 2 to
    // 0.
    EXPECT_EQ(handler.calls.size(), 3u);
}

TEST_F(PlayerTest, IdleChoicesAlternateAndThreeSwitchesInARowPickTheThird) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    // The variant of player 0 is 1, so the base is 275 and the two alternating choices are
    // animations 518 and 508.
    const uint16_t base = static_cast<uint16_t>(player->GetPedVariant() * 275);
    uint16_t animation = 0;
    player->SelectIdleAnim(animation, true, false);
    EXPECT_EQ(animation, base + 243);
    EXPECT_EQ(player->GetAnimTimer(), 90);
    EXPECT_EQ(player->Flags() & cPlayer::kFlagIdleCountdownMask, 8u);
    player->SelectIdleAnim(animation, true, false);
    EXPECT_EQ(animation, base + 233);
    // Choosing an idle sets a countdown of 8 in the low flag bits, and each tick takes 1 off it.
    for (int32_t tick = 0; tick < 8; ++tick) player->TickAnimCounter();
    EXPECT_EQ(player->Flags() & cPlayer::kFlagIdleCountdownMask, 0u);

    ASSERT_EQ(player->GiveWeapon(2, 10, false), 1);
    // Makes a choice with the gift's weapon switch, so that it counts as the first of the row.
    player->SelectIdleAnim(animation, true, true);
    // The gift switched weapons once; two more make three in a row.
    for (int32_t more = 0; more < 2; ++more) {
        player->GetWeaponInventory().SelectNextWeapon(cWeaponInventory::kMainGroup);
        ASSERT_TRUE(player->GetWeaponInventory().IsChanged());
        player->SelectIdleAnim(animation, true, true);
    }
    // A value that no choice yields here, so finding the base afterwards proves that the call
    // wrote it.
    animation = 7;
    player->SelectIdleAnim(animation, false, false);
    EXPECT_EQ(animation, base) << "choice 2";
}

// Runs without the player fixture, so it makes the lists itself and leaves the pools full at the
// end.
TEST(PopulationPoolsTest, MadeOnceWithTheirNamesAndSizes) {
    InitPopulationLists();
    cPool& peds = RandomPedList().Pool();
    cPool& vehicles = RandomVehicleList().Pool();
    EXPECT_EQ(peds.Name(), "Random ped pointers");
    EXPECT_EQ(peds.Capacity(), 20);
    EXPECT_EQ(vehicles.Name(), "Random vehicle pointers");
    EXPECT_EQ(vehicles.Capacity(), 16);
    // An element holds one pointer.
    EXPECT_GE(peds.Unit(), sizeof(void*));
    EXPECT_GE(vehicles.Unit(), sizeof(void*));

    void* taken = peds.Alloc();
    ASSERT_NE(taken, nullptr);
    // A second start-up call keeps the pools and what they hand out.
    InitPopulationLists();
    // 20 - 1 = 19: if the second call had built the pools anew, the element taken above would
    // count as free again and this would read 20.
    EXPECT_EQ(peds.FreeCount(), 19);

    // The reset frees the element still held in taken as well, so that pointer must not be used or
    // freed afterwards.
    ResetPopulationPointers();
    EXPECT_EQ(peds.FreeCount(), 20);
    EXPECT_EQ(vehicles.FreeCount(), 16);
}

// A script that idles the car he drives idles him (the car's tasks are its
// driver's): he stays at that idle, where a ped of the world's would take
// it up into its daily routine, whether it comes with the task or with the
// idle countdown.
TEST_F(PlayerTest, AnIdleGivenToThePlayerStaysAnIdleAndStartsNoRoutine) {
    AITaskPool().Init();
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetAlive();
    auto* idle = new cIdle();
    ASSERT_TRUE(player->GiveTask(idle, cTaskManager::kPrimarySlot, true));
    // Compared by address: the very object given must be the active task, not another idle put in
    // its place.
    EXPECT_EQ(player->GetActiveTask(), idle);
    // Asks for the routine directly instead of waiting for the countdown to run out, and the
    // player's task must not change.
    player->GetTaskList()->StartRoutine();
    EXPECT_EQ(player->GetActiveTask(), idle);
    EXPECT_NE(player->GetActiveTask()->GetTypeTag(), &cDailyRoutine::kTypeTag);
}

}  // namespace
