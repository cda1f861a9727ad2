// Water streams: records taken and freed by their owners, the per-frame
// step of the ring, the loop sound, fires doused near the head, and the
// ribbon as the batch holds it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Fire.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/ParticleMemory.h"
#include "engine/world/SprayEmitters.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/StillCam.h"
#include "tests/engine/renderer/UniformTimeCycle.h"

namespace {

constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

constexpr uint32_t kOwnerA = 0x1000;
constexpr uint32_t kOwnerB = 0x2000;
constexpr uint16_t kSound = 3;

class WaterCannonsTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        SetFrameCounter(0);
        // The spray emitter keeps its drops there.
        InitParticleMemory(kParticleMemorySize);
        mCannons = std::make_unique<cWaterCannons>();
    }

    void TearDown() override {
        mCannons.reset();
        cEntityWorldTest::TearDown();
    }

    sWaterStream* Emit(uint32_t owner, bool forced = false, sShortVector velocity = {0, 0, 0}) {
        return mCannons->Emit(owner, {U(10), U(10), 0}, velocity, kSound, forced);
    }

    int32_t IndexOf(const sWaterStream* stream) { return static_cast<int32_t>(stream - &mCannons->Stream(0)); }

    std::unique_ptr<cWaterCannons> mCannons;
};

TEST_F(WaterCannonsTest, ResetRestoresEveryFieldAndFinishesTheSprayEmitter) {
    sWaterStream* stream = Emit(kOwnerA, false, {10, 20, 30});
    ASSERT_NE(stream, nullptr);
    auto* spray = stream->emitter.Get<cParticleEmitterWaterSplash>();
    ASSERT_NE(spray, nullptr);
    stream->hitIndex = 4;
    stream->colour = 1;
    stream->soundCounter = 9;
    stream->head = 5;
    stream->flags = 0x1FF;

    stream->Reset();
    EXPECT_EQ(stream->ownerId, 0u);
    EXPECT_EQ(stream->head, 0);
    EXPECT_EQ(stream->hitIndex, 17);
    EXPECT_EQ(stream->flags, 0x00DE);
    EXPECT_EQ(stream->colour, 0x7F39);
    EXPECT_EQ(stream->soundCounter, 0);
    EXPECT_EQ(stream->soundEntity, 56);
    EXPECT_EQ(stream->emitter.Target(), nullptr);
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(stream->ages[i], 0);
        EXPECT_EQ(stream->positions[i].x, 0);
        EXPECT_EQ(stream->velocities[i].z, 0);
    }
    // Left to end by itself rather than holding its pool element.
    EXPECT_NE(spray->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty, 0u);
}

TEST_F(WaterCannonsTest, EmitFindsTheOwnersRecordOrTakesTheFirstFreeOne) {
    sWaterStream* a = Emit(kOwnerA, false, {100, 200, 300});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(IndexOf(a), 0);
    EXPECT_EQ(a->ownerId, kOwnerA);
    EXPECT_EQ(a->ages[0], 1);
    EXPECT_EQ(a->positions[0].x, U(10));
    EXPECT_EQ(a->velocities[0].y, 200);
    EXPECT_EQ(a->soundEntity, kSound);

    sWaterStream* b = Emit(kOwnerB);
    EXPECT_EQ(IndexOf(b), 1);
    EXPECT_EQ(Emit(kOwnerA), a);
    EXPECT_EQ(mCannons->FindByOwner(kOwnerB), b);
    EXPECT_EQ(mCannons->FindByOwner(0x3000), nullptr);
    // 0 and -1 name free and orphaned records, never an owner.
    EXPECT_EQ(mCannons->FindByOwner(0), nullptr);
    EXPECT_EQ(Emit(0), nullptr);
    EXPECT_EQ(Emit(sWaterStream::kOrphan), nullptr);
}

TEST_F(WaterCannonsTest, AForcedEmitOrphansTheOldStreamWhichFadesUntilFree) {
    sWaterStream* old = Emit(kOwnerA);
    old->flags = 0;
    sWaterStream* fresh = Emit(kOwnerA, true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(old->ownerId, sWaterStream::kOrphan);
    EXPECT_EQ(fresh->ownerId, kOwnerA);
    EXPECT_EQ(mCannons->FindByOwner(kOwnerA), fresh);

    // The orphan's one point lives until the head comes round to it.
    for (int32_t frame = 1; frame < 16; ++frame) {
        mCannons->UpdateAll();
        ASSERT_EQ(old->ownerId, sWaterStream::kOrphan) << frame;
    }
    mCannons->UpdateAll();
    EXPECT_EQ(old->ownerId, 0u);
    EXPECT_EQ(fresh->ownerId, 0u);
    // The free record is the first one taken again.
    EXPECT_EQ(Emit(kOwnerB), old);
}

TEST_F(WaterCannonsTest, AllEightBusyGivesNoRecord) {
    for (uint32_t owner = 1; owner <= 8; ++owner) ASSERT_NE(Emit(owner), nullptr) << owner;
    EXPECT_EQ(Emit(9), nullptr);
    EXPECT_NE(Emit(8), nullptr);
    // A forced emit with nothing free orphans the owner's record on the way.
    EXPECT_EQ(Emit(3, true), nullptr);
    EXPECT_EQ(mCannons->Stream(2).ownerId, sWaterStream::kOrphan);
}

TEST_F(WaterCannonsTest, BoostAddsFrameAndStreamCToTheUpwardVelocity) {
    sWaterStream* stream = Emit(kOwnerA);
    stream->flags = sWaterStream::kBoostUp;
    SeedRandomStreams(0);
    SetFrameCounter(16 + 5);
    stream->AddPoint({0, 0, 0}, {1, 2, 100}, kSound);
    // Stream C's first draw after seed 0: (40643 x 81) >> 16 = 50.
    EXPECT_EQ(stream->velocities[0].z, 100 + (5 * 128 + 50) / 2);
    EXPECT_EQ(stream->velocities[0].x, 1);
}

TEST_F(WaterCannonsTest, SprayEmitterIsMadeOnFirstUseAndFedWhileNothingIsHit) {
    sWaterStream* stream = Emit(kOwnerA, false, {100, 0, 0});
    auto* spray = stream->emitter.Get<cParticleEmitterWaterSplash>();
    ASSERT_NE(spray, nullptr);
    // A jet of drops that emits when fed: its own drop at construction and
    // the one fed, along 1.2 x the stream's velocity (blim units: / 4).
    EXPECT_EQ(spray->Kind(), cParticleEmitterWaterSplash::kKindJet);
    EXPECT_FALSE(spray->IsRepeating());
    EXPECT_EQ(spray->LiveCount(), 2);
    EXPECT_EQ(spray->SpawnTemplate().velocity.x, (100 * 4915 >> 12) >> 2);
    EXPECT_EQ(EntityPool(6).FreeCount(), EntityPool(6).Capacity() - 1);

    // The next point a little further on: the emitter glides after it and
    // the drop starts at the point.
    stream->AddPoint({U(11), U(12), U(1)}, {0, 0, 50}, kSound);
    EXPECT_EQ(stream->emitter.Get<cParticleEmitterWaterSplash>(), spray);
    EXPECT_EQ(spray->LiveCount(), 3);
    const sBlim& fed = spray->Blims()[2];
    EXPECT_EQ(fed.position.x, U(1) >> 2);
    EXPECT_EQ(fed.position.y, U(2) >> 2);
    EXPECT_EQ(fed.position.z, U(1) >> 2);
    EXPECT_EQ(fed.velocity.z, (50 * 4915 >> 12) >> 2);

    // A stream that hits something near its nozzle does not spray.
    stream->hitIndex = 15;
    stream->AddPoint({U(11), U(12), U(1)}, {0, 0, 0}, kSound);
    EXPECT_EQ(spray->LiveCount(), 3);
    stream->hitIndex = 16;
    stream->flags &= static_cast<uint16_t>(~sWaterStream::kSpray);
    stream->AddPoint({U(11), U(12), U(1)}, {0, 0, 0}, kSound);
    EXPECT_EQ(spray->LiveCount(), 3);
}

TEST_F(WaterCannonsTest, UpdateAdvancesTheHeadAgesMovesAndKillsPoints) {
    sWaterStream stream;
    stream.ownerId = kOwnerA;
    stream.flags = sWaterStream::kGravity | sWaterStream::kAdvanceHead;
    stream.head = 15;
    // index: age, position, velocity
    stream.ages[15] = 1;  // newest, fast: advanced one unit along +x
    stream.velocities[15] = {U(3), 0, 0};
    stream.positions[15] = {U(1), 0, 0};
    stream.ages[14] = 1;  // newest-aged but slow: stays
    stream.velocities[14] = {100, 0, 0};
    stream.ages[3] = 2;  // drag then gravity
    stream.velocities[3] = {100, -1000, 1000};
    stream.positions[3] = {U(5), U(5), U(5)};
    stream.ages[4] = 25;  // capped age
    stream.ages[5] = 7;  // falls below -10
    stream.positions[5] = {0, 0, U(-10) + 10};
    stream.velocities[5] = {0, 0, -100};
    stream.ages[0] = 9;  // the entry the head moves onto dies

    stream.Update();
    EXPECT_EQ(stream.head, 0);
    EXPECT_EQ(stream.ages[0], 0);
    EXPECT_EQ(stream.positions[15].x, U(2));
    EXPECT_EQ(stream.velocities[15].x, U(3));
    EXPECT_EQ(stream.ages[15], 2);
    EXPECT_EQ(stream.positions[14].x, 0);
    // 100 x 3686 >> 12 = 89; -1000 -> -900; 1000 -> 899, less 267.
    EXPECT_EQ(stream.velocities[3].x, 89);
    EXPECT_EQ(stream.velocities[3].y, -900);
    EXPECT_EQ(stream.velocities[3].z, 632);
    EXPECT_EQ(stream.positions[3].x, U(5) + 89);
    EXPECT_EQ(stream.positions[3].z, U(5) + 632);
    EXPECT_EQ(stream.ages[3], 3);
    EXPECT_EQ(stream.ages[4], 25);
    EXPECT_EQ(stream.ages[5], 0);
    EXPECT_EQ(stream.ownerId, kOwnerA);

    // Without gravity velocities only slow down.
    stream.flags = 0;
    stream.velocities[3] = {0, 0, 1000};
    stream.Update();
    EXPECT_EQ(stream.velocities[3].z, 899);
}

TEST_F(WaterCannonsTest, LoopSoundRampsAndIsDoubledUnlessAFountainsStream) {
    const struct {
        uint16_t flags;
        uint8_t counter;
        int32_t volume;
    } cases[] = {
        {sWaterStream::kLoopSound, 0, 0},
        {sWaterStream::kLoopSound, 10, 40},
        {sWaterStream::kLoopSound, 31, 124},
        {sWaterStream::kLoopSound, 32, 120},
        {sWaterStream::kLoopSound | sWaterStream::kFountain, 10, 20},
        {sWaterStream::kLoopSound | sWaterStream::kFountain, 40, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << int{c.counter});
        sWaterStream stream;
        stream.ownerId = kOwnerA;
        stream.ages[5] = 3;
        stream.flags = c.flags;
        stream.soundCounter = c.counter;
        stream.soundEntity = kSound;
        SoundManager().StopEntitySounds(kSound, true);
        stream.Update();
        const sSoundSlot* sound = FindEntitySound(kSound, 108);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->volume, c.volume);
        EXPECT_EQ(sound->maxDistance, 300);
        EXPECT_TRUE(SoundDefinitions()[108].Loops());
        EXPECT_EQ(stream.soundCounter, std::min<int>(c.counter + 1, std::max<int>(c.counter, 32)));
    }

    // No sound entity, or no loop flag: silent.
    sWaterStream stream;
    stream.ownerId = kOwnerA;
    stream.ages[5] = 3;
    stream.flags = sWaterStream::kLoopSound;
    SoundManager().StopEntitySounds(kSound, true);
    stream.Update();
    stream.flags = 0;
    stream.soundEntity = kSound;
    stream.Update();
    EXPECT_EQ(FindEntitySound(kSound, 108), nullptr);
}

TEST_F(WaterCannonsTest, ClearSoundAndUpdateAllTouchOnlyTheirRecords) {
    sWaterStream* a = Emit(kOwnerA);
    sWaterStream* b = mCannons->Emit(kOwnerB, {0, 0, 0}, {0, 0, 0}, 7, false);
    mCannons->ClearSound(kSound);
    EXPECT_EQ(a->soundEntity, 56);
    EXPECT_EQ(b->soundEntity, 7);

    mCannons->UpdateAll();
    EXPECT_EQ(a->head, 1);
    EXPECT_EQ(mCannons->Stream(2).head, 0);
    mCannons->ResetAll();
    for (int32_t i = 0; i < cWaterCannons::kStreams; ++i) EXPECT_EQ(mCannons->Stream(i).ownerId, 0u);
}

TEST_F(WaterCannonsTest, GetPointCountsStepsBackFromTheHead) {
    sWaterStream stream;
    stream.head = 1;
    stream.ages[1] = 1;
    stream.positions[1] = {1, 2, 3};
    stream.ages[15] = 4;
    stream.positions[15] = {4, 5, 6};
    sFixedVector out{};
    EXPECT_TRUE(stream.GetPoint(0, out));
    EXPECT_EQ(out.x, 1);
    EXPECT_TRUE(stream.GetPoint(2, out));
    EXPECT_EQ(out.z, 6);
    EXPECT_FALSE(stream.GetPoint(1, out));
    EXPECT_FALSE(stream.GetPoint(16, out));
    EXPECT_FALSE(stream.GetPoint(-1, out));
}

// --- dousing ---

class WaterDouseTest : public WaterCannonsTest {
protected:
    cFire& AddFire(double x, double y, double z = 0.0) {
        return *MakeFire({U(x), U(y), U(z)});
    }

    static cFire* MakeFire(const sFixedVector& at) { return new cFire(at, nullptr, -1, 0, false, false, false); }
    // What the streams took off a fire: it starts at 127.
    static int32_t Doused(const cFire& fire) { return cObject::kFullHealth - fire.GetHealth(); }

    // Head at step 0 = index 0; step k is index (16 - k) mod 16.
    void Place(int32_t step, uint8_t age, double x, double y, double z = 0.0) {
        const int32_t index = (16 - step) & 15;
        mStream.ages[index] = age;
        mStream.positions[index] = {U(x), U(y), U(z)};
    }

    sWaterStream mStream;
};

TEST_F(WaterDouseTest, TheFirstLivePointInReachDousesAndSetsTheHitIndex) {
    Place(0, 12, 10, 10);  // reach 5 units
    Place(1, 0, 22, 10);   // dead: never reaches
    Place(2, 4, 20, 10);   // reach 2 units
    cFire& fire = AddFire(22, 10);
    SetFrameCounter(32);
    InitParticleMemory(kParticleMemorySize);
    auto* steam = new cParticleEmitterSteam({U(20), U(10), 0}, 15, false);
    ASSERT_NE(steam, nullptr);
    GetParticleManager().steam.Store(steam);

    mStream.hitIndex = 9;
    mStream.DouseFires(false);
    EXPECT_EQ(Doused(fire), 1);
    EXPECT_EQ(mStream.hitIndex, 4);
    // A white puff of full size at the fire.
    ASSERT_EQ(steam->LiveCount(), 1);
    const sBlim& puff = steam->Blims()[0];
    EXPECT_EQ(puff.position.x, steam->ToBlimUnits(U(2)));
    EXPECT_EQ(puff.colour, 0x7FFF);
    EXPECT_GE(puff.size, steam->ToBlimUnits(2048));
    EXPECT_LE(puff.size, steam->ToBlimUnits(2048 + 818));

    // A fountain douses harder; off the 16th frames no steam.
    SetFrameCounter(33);
    mStream.DouseFires(true);
    EXPECT_EQ(Doused(fire), 3);
    EXPECT_EQ(steam->LiveCount(), 1);
    GetParticleManager().steam.Reset();
    // The last of its health puts it out.
    fire.SetHealth(1);
    mStream.DouseFires(true);
    EXPECT_EQ(fire.GetHealth(), 0);
    EXPECT_FALSE(fire.IsAlive());
}

TEST_F(WaterDouseTest, ReachIsHalfTheAgeWhileYoungThenFiveUnitsMeasuredFlat) {
    const struct {
        uint8_t age;
        int32_t offset;  // x from the point, 4.12
        double height;   // of the fire over the point
        bool doused;
    } cases[] = {
        {4, U(2), 0, true},      {4, U(2) + 1, 0, false}, {9, U(4.5), 0, true}, {9, U(4.5) + 1, 0, false},
        {10, U(5), 0, true},     {25, U(5) + 1, 0, false}, {2, 0, 3.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.age} << " " << c.offset);
        mStream = {};
        Place(0, c.age, 10, 10);
        cFire* fire = MakeFire({U(10) + c.offset, U(10), U(c.height)});
        mStream.DouseFires(false);
        EXPECT_EQ(Doused(*fire), c.doused ? 1 : 0);
        EXPECT_EQ(mStream.hitIndex, c.doused ? 2 : 17);
        fire->Delete(true);
    }
}

TEST_F(WaterDouseTest, OnlyFiresNearTheHeadThatMayBeDousedAreHit) {
    Place(0, 12, 10, 10);
    Place(3, 12, 40, 40);
    cFire& far = AddFire(41, 41);  // beside step 3 but 31 x sqrt 2 units from the head
    cFire& guarded = AddFire(11, 10);
    guarded.SetUndousable(true);
    cFire& out = AddFire(12, 10);
    out.Kill();
    cFire& held = AddFire(10, 12);
    held.AddScriptRef();
    cTestEntity& other = *new cTestEntity(23, 8);  // type 23 but no fire
    other.SetPosition({U(10), U(10), 0});

    mStream.DouseFires(false);
    EXPECT_EQ(Doused(far), 0);
    EXPECT_EQ(Doused(guarded), 0);
    EXPECT_EQ(Doused(out), 0);
    EXPECT_EQ(Doused(held), 1);
    // The undousable and the dead fire were reached all the same.
    EXPECT_EQ(mStream.hitIndex, 2);
    held.SetWorldOwned(true);
    held.ReleaseScriptRef();
}

// --- drawing ---

constexpr int32_t kStreamFrame = 21;
constexpr uint16_t kSheetTexture = 9;

// One format-10 vertex read by offset: x, y, z, w at 0..15, u, v at 16, 18,
// r, g, b, a at 20..23.
struct sRibbonVertex {
    int32_t x, y, z, w;
    int16_t u, v;
    uint8_t r, g, b, a;
};

sRibbonVertex ReadVertex(std::span<const uint8_t> bytes, int32_t i) {
    const uint8_t* p = bytes.data() + 24 * i;
    auto read32 = [p](int at) { return static_cast<int32_t>(record_bytes::Read32(p + at)); };
    auto read16 = [p](int at) { return static_cast<int16_t>(record_bytes::Read16(p + at)); };
    return {read32(0), read32(4), read32(8), read32(12), read16(16), read16(18), p[20], p[21], p[22], p[23]};
}

class WaterRibbonTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        if (HasFatalFailure()) return;
        WeakProxyPool().Create("WeakProxy", 100, sizeof(sWeakProxy));
        CreateCameraPool();
        PlayerTable().SetCurrentIndex(0);
        std::vector<sEffectSpriteFrame> frames(kStreamFrame + 1, sEffectSpriteFrame{0, 0, 1, 1});
        frames[kStreamFrame] = {16, 32, 8, 26};
        SetEffectSpriteSheet(false, kSheetTexture, frames);
        ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({10, 20, 30})));

        // Level, looking along +y.
        auto* camera = new cStillCam;
        camera->PlaceAt({0, 0, 0});
        EnsurePlayer(0).CamManager().SetCamera(nullptr, camera, 0, true);
        ASSERT_EQ(camera->GetBackAxis().y, -4096);

        // A vertical jet: steps 1 to 3 live (ages 1, 4, 8), step 4 dead.
        mStream.ownerId = kOwnerA;
        mStream.flags = 0;
        mStream.head = 3;
        const uint8_t ages[4] = {0, 1, 4, 8};
        for (int32_t step = 0; step < 4; ++step) {
            const int32_t index = 3 - step;
            mStream.ages[index] = ages[step];
            mStream.positions[index] = {U(step), U(20), U(2 * step)};
            mStream.velocities[index] = {0, 0, U(1)};
        }
    }

    void TearDown() override {
        DestroyPlayers();
        ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({0, 0, 0})));
        Iface().Flush();
        GlSurfaceTest::TearDown();
    }

    std::vector<sRibbonVertex> Drawn() {
        std::vector<sRibbonVertex> out;
        for (int32_t i = 0; i < Iface().GetBatchCount(); ++i) out.push_back(ReadVertex(Iface().GetBatchBytes(), i));
        return out;
    }

    sWaterStream mStream;
};

TEST_F(WaterRibbonTest, RibbonWidensWithAgeAcrossTheViewAndWalksTheFrame) {
    mStream.Draw();
    EXPECT_EQ(Iface().GetBatchTexture(), kSheetTexture);
    EXPECT_EQ(Iface().GetBatchFormat(), 10);
    const std::vector<sRibbonVertex> v = Drawn();
    ASSERT_EQ(v.size(), 6u);

    // view (0, 1, 0) x velocity (0, 0, 1) = side (1, 0, 0); in 16.16 the
    // offset is side x age. Frame: u 128 and 192, v step 26 x 8 / 13 = 16
    // from 32 x 8 - 16.
    const struct {
        int32_t step, halfWidth;
        int16_t v;
    } rows[3] = {{1, 0, 240}, {2, 4096 * 4, 256}, {3, 4096 * 8, 272}};
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const int32_t step = rows[row].step;
        const sRibbonVertex& left = v[2 * row];
        const sRibbonVertex& right = v[2 * row + 1];
        EXPECT_EQ(left.x, U(step) * 16 - rows[row].halfWidth);
        EXPECT_EQ(right.x, U(step) * 16 + rows[row].halfWidth);
        EXPECT_EQ(left.y, U(20) * 16);
        EXPECT_EQ(right.y, U(20) * 16);
        EXPECT_EQ(left.z, U(2 * step) * 16);
        EXPECT_EQ(right.z, U(2 * step) * 16);
        EXPECT_EQ(left.w, 65536);
        EXPECT_EQ(left.u, 128);
        EXPECT_EQ(right.u, 192);
        EXPECT_EQ(left.v, rows[row].v);
        EXPECT_EQ(right.v, rows[row].v);
        // 0x7F39 is 200, 200, 248; 60 % toward 80, 160, 240.
        EXPECT_EQ(left.r, 128);
        EXPECT_EQ(left.g, 176);
        EXPECT_EQ(left.b, 244);
        EXPECT_EQ(left.a, 0xFF);
    }
}

TEST_F(WaterRibbonTest, HitIndexStripesAndTranslucencyShapeTheRibbon) {
    mStream.flags = sWaterStream::kStriped | sWaterStream::kTranslucent;
    mStream.Draw();
    std::vector<sRibbonVertex> v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    // Ring index 0 (step 3) is striped: 0x7FBD is 232, 232, 248.
    EXPECT_EQ(v[4].r, 232 + (80 - 232) * 3 / 5);
    EXPECT_EQ(v[4].g, 232 + (160 - 232) * 3 / 5);
    EXPECT_EQ(v[2].r, 128);
    EXPECT_EQ(v[0].a, 0x7B);
    Iface().Flush();

    // The walk stops at the hit index: steps 1 and 2 only.
    mStream.hitIndex = 3;
    mStream.Draw();
    EXPECT_EQ(Iface().GetBatchCount(), 4);
    Iface().Flush();

    // One live point makes no triangle; nothing without a camera.
    mStream.hitIndex = 2;
    mStream.Draw();
    EXPECT_EQ(Iface().GetBatchCount(), 0);
    mStream.hitIndex = 17;
    EnsurePlayer(0).CamManager().Reset();
    mStream.Draw();
    EXPECT_EQ(Iface().GetBatchCount(), 0);
}

}  // namespace
