/*
 * Tests dynamic lights from the resource bytes that define them to the billboards they draw.
 * Definitions are loaded into a table, AddPropLights turns a set of them into lights in a bucket
 * of its own, AddLight places single lights, UpdateLights sizes and switches them by the clock,
 * and RenderLights or DrawLight puts them in the vertex batch. The light manager, time cycle and
 * entity pools are global, so ResetLightWorld runs before and after a test, and the fixtures then
 * check that no light is still taken from the pool. Lengths, sizes and hours are fixed point with
 * 4096 to the unit.
 */
#include "engine/core/DynamicLights.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/world/EntityPools.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/BatchBillboards.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/StillCam.h"
#include "tools/sampledata/LightDefWriter.h"
#include "tools/sampledata/PakSources.h"

namespace {

using record_bytes::Put16;
using record_bytes::Put32;
using record_bytes::Put8;

// Rounds to the nearest step, so U(-1.5) is -6144 and U(0.25) is 1024.
constexpr int32_t U(double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); }
// Truncates, so a time just short of an hour stays below it: Hours(6.99) is 28631, while 7:00 is
// 28672.
constexpr int32_t Hours(double h) { return static_cast<int32_t>(h * 4096.0); }

// Slots in the light pool. The tests count on the exact figure, both to find leaks and to run the
// pool dry.
constexpr uint16_t kDynLightPoolSize = 126;

// An owner's matrix without rotation, so a light's world position is simply this position plus its
// offset.
sFixedMatrix At(const sFixedVector& position) {
    sFixedMatrix m{};
    m.SetIdentity();
    m.t = position;
    return m;
}

struct sDefRecord {
    uint16_t set;
    uint8_t type;
    int32_t x, y, z;
    int32_t size;
    uint32_t colour;
};

// The light-definition resource laid out by hand, 28 bytes a record; the
// unused bytes get a pattern that must not matter.
std::vector<uint8_t> DefResource(const std::vector<sDefRecord>& records, size_t padding = 0) {
    // Padding bytes are zero, like the filled-up end of a resource page.
    std::vector<uint8_t> bytes(records.size() * 28 + padding, 0);
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = i * 28;
        Put16(bytes, at + 0, records[i].set);
        Put8(bytes, at + 2, records[i].type);
        Put8(bytes, at + 3, 0x5A);
        Put32(bytes, at + 4, static_cast<uint32_t>(records[i].x));
        Put32(bytes, at + 8, static_cast<uint32_t>(records[i].y));
        Put32(bytes, at + 12, static_cast<uint32_t>(records[i].z));
        Put32(bytes, at + 16, static_cast<uint32_t>(records[i].size));
        Put32(bytes, at + 20, records[i].colour);
        // Together with the 0x5A at byte 3 this fills the bytes no field uses; a reader with a
        // wrong offset or width would pick the pattern up.
        Put32(bytes, at + 24, 0xA5A5A5A5u);
    }
    return bytes;
}

int32_t LightCount(int32_t bucket) {
    int32_t count = 0;
    cListLink<cLight>* list = LightMgr().GetLightBucket(bucket);
    // The list is a ring closed by its head, so the walk ends on coming back to the head, and an
    // empty bucket counts 0.
    for (cListLink<cLight>* link = list->mNext; link != list; link = link->mNext) ++count;
    return count;
}

// Needs a bucket that holds a light: in an empty ring the link after the head is the head itself,
// which carries no light.
cLight& FirstLight(int32_t bucket) { return *LightMgr().GetLightBucket(bucket)->mNext->Object(); }

// Fresh entity pools, no lights, no definitions and the clock at 22:00.
void ResetLightWorld() {
    for (int32_t bucket = 0; bucket < cLightMgr::kBucketCount; ++bucket) LightMgr().RemoveLightBucket(bucket);
    LightMgr().LoadLightDefsFromBytes({});
    // A test may end with the time of day locked, and a lock keeps new lights dark, so it is
    // lifted before the clock is set.
    if (TimeCycle().IsTimeLocked()) TimeCycle().UnlockTimeOfDay();
    TimeCycle().SetClock(Hours(22), true);
    SetFrameCounter(0);
    ClearFixedResourceIds();
}

class LightTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pools must exist before any light can be added, as lights are taken from one of
        // them.
        CreateEntityPools();
        ResetLightWorld();
    }
    void TearDown() override {
        ResetLightWorld();
        // Checked after the reset has emptied every bucket, so a slot still in use here is a light
        // that was lost without being freed.
        EXPECT_EQ(EntityPool(kDynLightPool).FreeCount(), kDynLightPoolSize);
    }

    static cLight* Add(int32_t bucket, int32_t id, int32_t type = kLightLamp, int32_t size = U(1.0),
                       uint16_t colour = 0x7FFF) {
        // The owner stands at the origin, so the light ends up at its offset (1, 2, 3). The result
        // is null for a bucket out of range or a full pool, so callers that dereference it rely on
        // neither being the case.
        return LightMgr().AddLight(bucket, At({}), {U(1), U(2), U(3)}, colour, size, type, id);
    }
};

// --- definitions ---

TEST_F(LightTest, DefinitionsAreReadByOffsetAndThePagePaddingIsSkipped) {
    // Two records take 56 bytes and the padding fills the block to 4096. There is room for 146
    // records in that, so a count of 2 shows that the zero bytes were not taken for definitions.
    const std::vector<uint8_t> bytes = DefResource({{7, 0, U(-1.5), U(0.25), U(6), U(1.0), 0x03E0u | 0xAB0000u},
                                                    {0x1234, 6, 1, 2, 3, 4, 0x7C00}},
                                                   4096 - 56);
    LightMgr().LoadLightDefsFromBytes(bytes);
    ASSERT_EQ(LightMgr().LightDefCount(), 2u);
    const sLightDef& lamp = LightMgr().LightDef(0);
    EXPECT_EQ(lamp.lightSetId, 7);
    EXPECT_EQ(lamp.type, 0);
    EXPECT_EQ(lamp.offset.x, U(-1.5));
    EXPECT_EQ(lamp.offset.y, U(0.25));
    EXPECT_EQ(lamp.offset.z, U(6));
    EXPECT_EQ(lamp.size, U(1.0));
    // The colour is read as a full 32-bit word: the bits above the 15 colour bits are kept.
    EXPECT_EQ(lamp.colour, 0xAB03E0);
    const sLightDef& window = LightMgr().LightDef(1);
    EXPECT_EQ(window.lightSetId, 0x1234);
    EXPECT_EQ(window.type, 6);
    EXPECT_EQ(window.offset.z, 3);
    EXPECT_EQ(window.colour, 0x7C00);

    // A partial record at the end is not read.
    std::vector<uint8_t> ragged = DefResource({{9, 0, 0, 0, 0, U(1), 31}});
    // 27 bytes are one short of a record. They are 0xFF and not 0, so they cannot be dropped
    // merely for looking like padding.
    ragged.resize(ragged.size() + 27, 0xFF);
    LightMgr().LoadLightDefsFromBytes(ragged);
    EXPECT_EQ(LightMgr().LightDefCount(), 1u);
}

// A light sits on its prop: a definition more than 1024 units out in any
// axis is skipped by name, its neighbours kept.
TEST_F(LightTest, DefinitionsFarFromTheirPropAreSkipped) {
    cTraceCapture trace;
    // Exactly 1024 units either way is still accepted, and one step of 1/4096 beyond is not.
    // INT32_MIN is included because it has no positive counterpart, so a distance check that
    // negates it would overflow. The bad records sit between two good ones to show that loading
    // carries on past them.
    LightMgr().LoadLightDefsFromBytes(DefResource({{1, 0, U(1024), U(-1024), 0, U(1), 31},
                                                   {2, 0, U(1024) + 1, 0, 0, U(1), 31},
                                                   {3, 0, 0, 0, INT32_MIN, U(1), 31},
                                                   {4, 0, 0, U(-1024) - 1, 0, U(1), 31},
                                                   {5, 0, 0, 0, U(2), U(1), 31}}));
    ASSERT_EQ(LightMgr().LightDefCount(), 2u);
    EXPECT_EQ(LightMgr().LightDef(0).lightSetId, 1);
    EXPECT_EQ(LightMgr().LightDef(1).lightSetId, 5);
    // The messages name a record by its zero-based place in the table, not by its light set, which
    // is one higher here.
    for (const char* line : {"definition 1 lies", "definition 2 lies", "definition 3 lies"}) {
        EXPECT_TRUE(trace.Contains(line)) << line << "\n" << trace.Lines();
    }
}

TEST_F(LightTest, TheSamplePackageNamesItsDefinitionsInEntry19) {
    std::vector<std::vector<uint8_t>> resources;
    std::string error;
    ASSERT_TRUE(BuildPakResources(MVK_SAMPLE_PAK_SOURCES, resources, &error)) << error;
    cTestResourcePackage package(resources);
    ASSERT_TRUE(package.IsOpen());

    {
        // Without the fixed-id table there is nothing to load.
        cTraceCapture trace;
        // The definitions are found through the fixed-id table, which ResetLightWorld cleared, so
        // loading must fail with a trace and leave the table empty.
        EXPECT_FALSE(LightMgr().LoadLightDefs());
        EXPECT_TRUE(trace.Contains("Light definitions"));
        EXPECT_EQ(LightMgr().LightDefCount(), 0u);
    }

    ASSERT_TRUE(LoadFixedResourceIds(package.Manager()));
    const uint16_t id = FixedResourceId(kFixedIdLightDefs);
    ASSERT_NE(id, 0);
    ASSERT_LT(id, resources.size());
    ASSERT_TRUE(LightMgr().LoadLightDefs());
    // Whole pages come back; only the written records count.
    EXPECT_EQ(package.Manager().GetResourceSize(id) % 4096, 0u);
    // The expected count comes from the unpadded source bytes, whereas the size the manager
    // reports is rounded up to whole pages.
    EXPECT_EQ(LightMgr().LightDefCount(), resources[id].size() / 28);
    ASSERT_GE(LightMgr().LightDefCount(), 2u);

    // Every sample set lights a prop of its own.
    const int32_t bucket = LightMgr().AddPropLights(LightMgr().LightDef(0).lightSetId, At({U(-700), U(-450), 0}));
    // Bucket 0 is not handed to props, so the first lit prop gets bucket 1.
    EXPECT_EQ(bucket, 1);
    EXPECT_GE(LightCount(1), 1);
    EXPECT_TRUE(FirstLight(1).lit);
}

TEST_F(LightTest, WriterLaysOutRecordsAndNamesTheBadLine) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The fields are set, type, three offsets, size, then red, green and blue from 0 to 31. Set
    // 258 is 0x0102, whose two bytes differ, so swapped byte order would show.
    ASSERT_TRUE(ConvertLightDefText("# lamp\nlight 258 7 -1 0.5 2 1.25 31 1 16  # red\n", bytes, &error)) << error;
    std::vector<uint8_t> expected(28, 0);
    Put16(expected, 0, 258);
    Put8(expected, 2, 7);
    Put32(expected, 4, static_cast<uint32_t>(U(-1)));
    Put32(expected, 8, static_cast<uint32_t>(U(0.5)));
    Put32(expected, 12, static_cast<uint32_t>(U(2)));
    Put32(expected, 16, static_cast<uint32_t>(U(1.25)));
    Put32(expected, 20, 31 | (1 << 5) | (16 << 10));
    EXPECT_EQ(bytes, expected);

    const char* bad[][2] = {
        {"light 1 0 0 0 0 1 31 31 31\nlight 1 0 0 0\n", "line 2: expected"},
        {"light 0 0 0 0 0 1 31 31 31\n", "line 1: \"0\" is not a light set"},
        {"light 1 300 0 0 0 1 31 31 31\n", "line 1: \"300\" is not a light type"},
        {"light 1 0 0 y 0 1 31 31 31\n", "line 1: \"y\" is not an offset"},
        {"light 1 0 0 0 0 -1 31 31 31\n", "line 1: \"-1\" is not a size"},
        {"\n\nlight 1 0 0 0 0 1 31 32 31\n", "line 3: \"32\" is not a colour channel"},
    };
    for (const auto& [source, message] : bad) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(ConvertLightDefText(source, bytes, &error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// --- adding and removing ---

TEST_F(LightTest, NewLightsTakeTheirSizeFlagsAndPlace) {
    struct sCase {
        const char* name;
        int32_t type;
        int32_t size;
        int16_t base;
        uint8_t flare, steady, blink;
    } const cases[] = {
        {"lamp 2.0", 0, U(2.0), 4096, 1, 0, 0},
        {"lamp 1.0", 0, U(1.0), 3276, 1, 0, 0},
        {"just below 1.25", 0, 5121, 4095, 1, 0, 0},
        {"from 1.25 on", 0, 5122, 4096, 1, 0, 0},
        {"steady 0.5", 6, U(0.5), 1638, 0, 1, 0},
        {"blinking", 7, U(1.0), 3276, 0, 1, 1},
        {"plain", 3, U(1.0), 3276, 0, 0, 0},
        {"negative size", 3, U(-1.0), 0, 0, 0, 0},
    };
    // The base sizes fit size x 3276 / 4096, truncated and held between 0 and 4096. 5121 gives
    // 4095.8 and so 4095, 5122 gives 4096.6 and so 4096; 2.0 would give 6552 and is cut to 4096,
    // and a negative size ends at 0.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const cLight* light = LightMgr().AddLight(0, At({U(10), U(-20), U(30)}), {U(1), U(2), U(3)}, 0x1234, c.size,
                                                  c.type, cLight::kNoId);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->baseSize, c.base);
        EXPECT_EQ(light->currentSize, c.base);
        EXPECT_EQ(light->flare, c.flare);
        EXPECT_EQ(light->steady, c.steady);
        EXPECT_EQ(light->blink, c.blink);
        EXPECT_EQ(light->lit, 1);
        EXPECT_EQ(light->colour, 0x1234);
        EXPECT_EQ(light->id, -1);
        EXPECT_EQ(light->offset.y, U(2));
        // World position is the owner's plus the offset: 10 + 1, -20 + 2 and 30 + 3.
        EXPECT_EQ(light->position.x, U(11));
        EXPECT_EQ(light->position.y, U(-18));
        EXPECT_EQ(light->position.z, U(33));
        LightMgr().RemoveLightBucket(0);
    }
}

TEST_F(LightTest, AWorldLightAddedTwiceWithItsIdIsSetUpAgain) {
    cLight* first = Add(0, 42, kLightBlinking, U(2.0), 0x001F);
    // The id is already in bucket 0, so the same light is returned with everything replaced,
    // including the blink and steady flags of its former type.
    cLight* again = LightMgr().AddLight(0, At({U(5), 0, 0}), {}, 0x7C00, U(1.0), kLightLamp, 42);
    EXPECT_EQ(again, first);
    EXPECT_EQ(LightCount(0), 1);
    EXPECT_EQ(again->colour, 0x7C00);
    EXPECT_EQ(again->baseSize, 3276);
    EXPECT_EQ(again->blink, 0);
    EXPECT_EQ(again->steady, 0);
    EXPECT_EQ(again->flare, 1);
    EXPECT_EQ(again->position.x, U(5));
    EXPECT_EQ(again->position.y, 0);

    // Lights without an id never replace each other, in 32 or 16 bits.
    for (const int32_t none : {-1, -1, 0xFFFF, 0xFFFF}) Add(0, none);
    EXPECT_EQ(LightCount(0), 5);
    // Removing by the no-id value must do nothing, or it would take out lights that merely have no
    // id.
    LightMgr().RemoveLightById(0, -1);
    LightMgr().RemoveLightById(0, 0xFFFF);
    EXPECT_EQ(LightCount(0), 5);
    // Ids are per bucket.
    Add(1, 42);
    EXPECT_EQ(LightCount(1), 1);

    LightMgr().RemoveLightById(0, 42);
    EXPECT_EQ(LightCount(0), 4);
    EXPECT_EQ(FirstLight(0).id, -1);
    LightMgr().RemoveLightById(0, 42);
    EXPECT_EQ(LightCount(0), 4);
    // Four lights are left in bucket 0 and one in bucket 1, so five slots are taken. The second
    // removal of id 42 found nothing in bucket 0 and left the light with that id in bucket 1
    // alone.
    EXPECT_EQ(EntityPool(kDynLightPool).FreeCount(), kDynLightPoolSize - 5);

    // Buckets run from 0 to kBucketCount - 1; one past either end gives null, and removing such a
    // bucket changes nothing.
    EXPECT_EQ(Add(cLightMgr::kBucketCount, 1), nullptr);
    EXPECT_EQ(Add(-1, 1), nullptr);
    LightMgr().RemoveLightBucket(-1);
    LightMgr().RemoveLightBucket(0);
    EXPECT_EQ(LightCount(0), 0);
    EXPECT_EQ(EntityPool(kDynLightPool).FreeCount(), kDynLightPoolSize - 1);
}

TEST_F(LightTest, EachLitPropTakesTheFirstFreeBucketOfOneTo31) {
    LightMgr().LoadLightDefsFromBytes(DefResource({{1, 0, 0, 0, U(6), U(1), 31},
                                                   {2, 6, U(-1), 0, U(5), U(1), 31},
                                                   {1, 6, U(1), 0, U(4), U(0.5), 992},
                                                   {2, 7, U(1), 0, U(5), U(1), 31}}));
    // Set 1's two lights in table order, each placed by the owner.
    EXPECT_EQ(LightMgr().AddPropLights(1, At({U(100), U(200), 0})), 1);
    ASSERT_EQ(LightCount(1), 2);
    const cLight& lamp = FirstLight(1);
    EXPECT_EQ(lamp.position.z, U(6));
    EXPECT_EQ(lamp.flare, 1);
    const cLight& second = *lamp.mNext->Object();
    // The owner at x = 100 plus the definition's offset of 1.
    EXPECT_EQ(second.position.x, U(101));
    EXPECT_EQ(second.position.y, U(200));
    EXPECT_EQ(second.steady, 1);
    EXPECT_EQ(second.colour, 992);
    EXPECT_EQ(second.id, -1);

    // A set without lights takes no bucket.
    EXPECT_EQ(LightMgr().AddPropLights(99, At({})), -1);
    for (int32_t bucket = 2; bucket < cLightMgr::kBucketCount; ++bucket) {
        // Set 2 has two lights, so the 31 filled buckets hold 62 lights in all. That is well below
        // the pool's 126, which means the refusal that follows comes from the buckets and not from
        // the pool.
        EXPECT_EQ(LightMgr().AddPropLights(2, At({})), bucket);
    }
    // The 32nd lit prop gets nothing until a bucket is freed.
    EXPECT_EQ(LightMgr().AddPropLights(1, At({})), -1);
    LightMgr().RemoveLightBucket(7);
    // The freed bucket 7 is found again by the search for the lowest free one.
    EXPECT_EQ(LightMgr().AddPropLights(1, At({})), 7);
    EXPECT_EQ(LightCount(7), 2);

    // Moving the owner moves its lights by their offsets.
    LightMgr().MoveLightBucket(1, At({U(-50), U(3), U(1)}));
    EXPECT_EQ(FirstLight(1).position.x, U(-50));
    EXPECT_EQ(FirstLight(1).position.z, U(7));
    EXPECT_EQ(FirstLight(1).mNext->Object()->position.x, U(-49));
    EXPECT_EQ(FirstLight(1).mNext->Object()->position.y, U(3));
}

TEST_F(LightTest, PropsGetOnlyWhatTheLightPoolHasRoomFor) {
    std::vector<sDefRecord> set;
    for (int32_t i = 0; i < 5; ++i) set.push_back({3, 0, U(i), 0, 0, U(1), 31});
    LightMgr().LoadLightDefsFromBytes(DefResource(set));
    // 25 props with five lights each use 125 of the 126 slots, leaving a single one.
    for (int32_t prop = 1; prop <= 25; ++prop) ASSERT_EQ(LightMgr().AddPropLights(3, At({})), prop);
    cTraceCapture trace;
    // The prop still gets its bucket, with the one light that fitted and a trace about the rest.
    EXPECT_EQ(LightMgr().AddPropLights(3, At({})), 26);
    EXPECT_EQ(LightCount(26), 1);
    EXPECT_TRUE(trace.Contains("DynLight"));
    // With no light to be had the prop gets no bucket either, so bucket 27 is not used up for
    // nothing.
    EXPECT_EQ(LightMgr().AddPropLights(3, At({})), -1);
    EXPECT_EQ(LightCount(27), 0);
    EXPECT_EQ(Add(0, 5), nullptr);
    EXPECT_EQ(EntityPool(kDynLightPool).FreeCount(), 0);
}

// --- the clock ---

TEST_F(LightTest, LampsFadeWithTheClockAndGoOutForGoodInTheMorning) {
    cLight& lamp = *Add(0, 1, kLightLamp, U(1.0));
    ASSERT_TRUE(lamp.lit);
    // A new light starts at its base size; the first update brings it to the size for the hour,
    // which at 22:00 is twice the base.
    EXPECT_EQ(lamp.currentSize, 3276);
    LightMgr().UpdateLights();
    EXPECT_EQ(lamp.currentSize, 2 * 3276);

    TimeCycle().SetClock(Hours(6.5), true);
    LightMgr().UpdateLights();
    // Halfway through the hour before 7:00 the factor is 1.5, so 3276 becomes 4914. At 7:00 it is
    // back to 1 and the lamp goes out.
    EXPECT_EQ(lamp.currentSize, 3276 * 3 / 2);
    EXPECT_TRUE(lamp.lit);

    TimeCycle().SetClock(Hours(7), true);
    LightMgr().UpdateLights();
    EXPECT_EQ(lamp.currentSize, 3276);
    EXPECT_FALSE(lamp.lit);
    // Night again: the lamp stays dark until its owner adds it anew.
    TimeCycle().SetClock(Hours(22), true);
    LightMgr().UpdateLights();
    EXPECT_FALSE(lamp.lit);
    EXPECT_EQ(lamp.currentSize, 3276);
    // Adding it with the same id sets the light up again, and it is lit because the clock now says
    // night.
    EXPECT_TRUE(Add(0, 1)->lit);

    // Evening: made after 20:00 it grows towards twice its size by 21:00.
    TimeCycle().SetClock(Hours(20.5), true);
    cLight& evening = *Add(0, 2, kLightLamp, U(2.0));
    EXPECT_TRUE(evening.lit);
    LightMgr().UpdateLights();
    // Size 2.0 has the base 4096, and half past eight gives the factor 1.5, so 6144.
    EXPECT_EQ(evening.currentSize, 4096 * 3 / 2);

    // Day: made at 19:59 or noon, never lit.
    for (const double hour : {19.99, 12.0, 7.0}) {
        TimeCycle().SetClock(Hours(hour), true);
        EXPECT_FALSE(Add(0, 3)->lit) << hour;
    }
    TimeCycle().SetClock(Hours(6.99), true);
    EXPECT_TRUE(Add(0, 3)->lit);
}

TEST_F(LightTest, SteadyLightsKeepTheirSizeThroughTheMorning) {
    cLight& window = *Add(0, 1, kLightSteady, U(1.0));
    cLight& beacon = *Add(0, 2, kLightBlinking, U(0.5));
    // The same hours that fade and put out a lamp. These two were made at 22:00 and must keep both
    // their light and their base size, even at noon.
    for (const double hour : {22.0, 6.5, 7.0, 12.0}) {
        TimeCycle().SetClock(Hours(hour), true);
        LightMgr().UpdateLights();
        EXPECT_TRUE(window.lit) << hour;
        EXPECT_TRUE(beacon.lit) << hour;
        EXPECT_EQ(window.currentSize, 3276) << hour;
        EXPECT_EQ(beacon.currentSize, 1638) << hour;
    }
}

TEST_F(LightTest, ALockedTimeOfDayKeepsLightsDark) {
    cLight& lamp = *Add(0, 1);
    // The locked hour is a night one, so it is the lock itself and not the hour that keeps the
    // lights dark.
    TimeCycle().LockTimeOfDay(23);
    EXPECT_FALSE(Add(0, 2)->lit);
    EXPECT_FALSE(Add(0, 3, kLightSteady)->lit);
    // Locking alone does not touch a light that is already lit; the next UpdateLights puts it out.
    EXPECT_TRUE(lamp.lit);
    LightMgr().UpdateLights();
    EXPECT_FALSE(lamp.lit);
    TimeCycle().UnlockTimeOfDay();
    EXPECT_TRUE(Add(0, 2)->lit);
}

// A lightning flash locks the time of day too, to light the city for a
// moment; it is still night, and the lights stay lit through it.
TEST_F(LightTest, ALightningFlashsLockLeavesTheNightsLightsLit) {
    cLight& lamp = *Add(0, 1);
    TimeCycle().SetWeather(cTimeCycle::kStormWeather, true);
    // Flashes come at an unknown frame, so the storm is run until one starts. The bound makes the
    // test fail at the checks below instead of running forever.
    for (int32_t frame = 0; frame < 2000 && !TimeCycle().IsFlashing(); ++frame) {
        AdvanceFrameCounter();
        TimeCycle().Update();
    }
    ASSERT_TRUE(TimeCycle().IsFlashing());
    // If the flash did not hold the lock, the lights would stay lit for an ordinary reason and the
    // test would prove nothing.
    ASSERT_TRUE(TimeCycle().IsTimeLocked());
    ASSERT_EQ(TimeCycle().GetStormState(), cTimeCycle::kStormStriking);
    LightMgr().UpdateLights();
    EXPECT_TRUE(lamp.lit);
    EXPECT_TRUE(Add(0, 2)->lit);
    // The time cycle is shared, so the storm must not carry on into later tests; the lock is
    // lifted by ResetLightWorld.
    TimeCycle().SetWeather(cTimeCycle::kRandomWeather, true);
}

// --- drawing ---

constexpr int32_t kFrameTexels = 16;
constexpr uint16_t kSheetTexture = 21;

class LightDrawTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked for here before anything is built on it.
        if (HasFatalFailure()) return;
        WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
        CreateEntityPools();
        CreateCameraPool();
        PlayerTable().SetCurrentIndex(0);
        ResetLightWorld();
        // Frame n of the first sheet starts at texel 16 n.
        std::vector<sEffectSpriteFrame> frames;
        for (int32_t i = 0; i < 16; ++i) {
            frames.push_back({static_cast<uint16_t>(i * kFrameTexels), 0, kFrameTexels, kFrameTexels});
        }
        SetEffectSpriteSheet(false, kSheetTexture, frames);
    }

    void TearDown() override {
        DestroyPlayers();
        ResetLightWorld();
        EXPECT_EQ(EntityPool(kDynLightPool).FreeCount(), kDynLightPoolSize);
        GlSurfaceTest::TearDown();
    }

    // Reads the pending batch back as billboards; the frame width turns texture coordinates into
    // frame numbers, which is why SetUp lays the frames out in one row.
    static std::vector<sBillboard> Billboards() { return BatchBillboards(kFrameTexels); }

    static void ExpectBillboard(const sBillboard& actual, const sBillboard& expected) {
        EXPECT_EQ(actual.frame, expected.frame);
        EXPECT_EQ(actual.centre.x, expected.centre.x);
        EXPECT_EQ(actual.centre.y, expected.centre.y);
        EXPECT_EQ(actual.centre.z, expected.centre.z);
        EXPECT_EQ(actual.halfWidth, expected.halfWidth);
        EXPECT_EQ(actual.halfHeight, expected.halfHeight);
        EXPECT_EQ(actual.r, expected.r);
        EXPECT_EQ(actual.g, expected.g);
        EXPECT_EQ(actual.b, expected.b);
        EXPECT_EQ(actual.a, expected.a);
    }

    // Right +x and up +z, taken as given.
    static constexpr sFixedVector kAxes[2] = {{4096, 0, 0}, {0, 0, 4096}};

    static void DrawOne(const cLight& light, const sFixedVector& camera) {
        SetBillboardAxes(kAxes[0], kAxes[1], false);
        DrawLight(light, camera, kAxes);
    }

    cStillCam& PlaceCamera(const sFixedVector& at) {
        auto* camera = new cStillCam;
        camera->PlaceAt(at);
        // Goes to player 0, whose index SetUp made the current one; RenderLights draws nothing
        // until there is such a camera.
        EnsurePlayer(0).CamManager().SetCamera(nullptr, camera, 0, true);
        return *camera;
    }
};

// 31, 16, 1 widened by 3 bits.
constexpr uint16_t kWarm = 31 | (16 << 5) | (1 << 10);

TEST_F(LightDrawTest, ALampDrawsItsFlareStreakAndGlowFromTheCamera) {
    // A time cycle whose streak row (file row 23) is 20 at every hour.
    std::vector<uint8_t> timeCycle;
    for (int32_t weather = 0; weather < 8; ++weather) {
        for (int32_t row = 0; row < 38; ++row) {
            for (int32_t hour = 0; hour < 24; ++hour) {
                // A fixed-point 20, written low byte first. The table is 8 weathers x 38 rows x 24
                // hours of 32-bit values.
                const int32_t value = row == 23 ? 20 * 4096 : 0;
                for (int32_t i = 0; i < 4; ++i) timeCycle.push_back(static_cast<uint8_t>(value >> (8 * i)));
            }
        }
    }
    ASSERT_TRUE(TimeCycle().LoadFromBytes(timeCycle));
    TimeCycle().SetClock(Hours(22), true);
    const int32_t r = TimeCycle().GetStreakIntensity();
    ASSERT_EQ(r, 20);
    // A level from 0 to 31 scaled to 0 to 255: 20 x 255 / 31 is 164.
    const auto streakAlpha = static_cast<uint8_t>(r * 255 / 31);

    const cLight& lamp =
        *LightMgr().AddLight(0, At({0, U(30), U(4)}), {}, kWarm, U(2.0), kLightLamp, cLight::kNoId);

    // 30 units off level, 6 units below: f = 7680 - 1536 in 1/256 units.
    DrawOne(lamp, {0, 0, U(10)});
    std::vector<sBillboard> drawn = Billboards();
    ASSERT_EQ(drawn.size(), 3u);
    // Half size ((6144 x 2048 + 0x800000) >> 12) x 4096 >> 10 = 20480.
    ExpectBillboard(drawn[0], {13, {0, U(30), U(4)}, 20480, 20480, 248, 128, 8, 0x20});
    // The streak is 12 f wide and f / 2 high, here with f = 6144. It sits 409 steps, a tenth of a
    // unit, above the light, and the glow twice as far.
    ExpectBillboard(drawn[1], {14, {0, U(30), U(4) + 409}, 12 * 6144, 3072, 248, 128, 8, streakAlpha});
    ExpectBillboard(drawn[2], {14, {0, U(30), U(4) + 819}, 4096, 4096, 248, 128, 8, 246});
    // Empties the batch, so that the next read sees the billboards of one light only.
    Iface().Flush();

    // From high above: the flare keeps its smallest size, the streak has none.
    DrawOne(lamp, {0, U(30), U(50)});
    drawn = Billboards();
    ASSERT_EQ(drawn.size(), 3u);
    // Straight above, the level distance is 0 and the height 46 units, so f would be negative and
    // is held at 0. What remains for the flare is 0x800000 >> 12 = 2048.
    EXPECT_EQ(drawn[0].halfWidth, 2048 * 4096 >> 10);
    EXPECT_EQ(drawn[1].halfWidth, 0);
    EXPECT_EQ(drawn[1].halfHeight, 0);
    Iface().Flush();

    // Far: the streak stops growing at 8192; past 800 units nothing is drawn.
    DrawOne(lamp, {U(799), U(30), U(4)});
    drawn = Billboards();
    ASSERT_EQ(drawn.size(), 3u);
    // 799 units would make f 204544; it is held at 8192, which is reached at 32 units on the
    // level.
    EXPECT_EQ(drawn[1].halfWidth, 12 * 8192);
    EXPECT_EQ(drawn[1].halfHeight, 4096);
    Iface().Flush();
    DrawOne(lamp, {U(801), U(30), U(4)});
    EXPECT_EQ(Iface().GetBatchCount(), 0);
}

TEST_F(LightDrawTest, OtherLightsDrawOnlyTheGlowAndBeaconsBlink) {
    const cLight& window =
        *LightMgr().AddLight(0, At({U(2), U(3), U(4)}), {}, 0x7C00, U(1.0), kLightSteady, cLight::kNoId);
    const cLight& beacon =
        *LightMgr().AddLight(0, At({U(2), U(3), U(4)}), {}, 0x03E0, U(1.0), kLightBlinking, cLight::kNoId);
    // No distance cut for lights without a flare.
    DrawOne(window, {U(5000), 0, 0});
    std::vector<sBillboard> drawn = Billboards();
    ASSERT_EQ(drawn.size(), 1u);
    // Blue alone is set in 0x7C00, hence 0, 0, 248. The glow's level is 30 of 31, which gives
    // alpha 246.
    ExpectBillboard(drawn[0], {14, {U(2), U(3), U(4) + 819}, 4096, 4096, 0, 0, 248, 246});
    Iface().Flush();

    struct sBlink {
        uint32_t frame;
        uint8_t alpha;
    } const blinks[] = {{0, 246}, {7, 23 * 255 / 31}, {29, 255 / 31}, {30, 246}, {61, 29 * 255 / 31}};
    // The level falls from 30 by one a frame and starts over every 30 frames: frame 7 gives 23,
    // frame 29 gives 1, frame 30 is back at 30, and frame 61 gives 29.
    for (const sBlink& blink : blinks) {
        SCOPED_TRACE(blink.frame);
        SetFrameCounter(blink.frame);
        DrawOne(beacon, {});
        drawn = Billboards();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].g, 248);
        EXPECT_EQ(drawn[0].a, blink.alpha);
        Iface().Flush();
    }
}

TEST_F(LightDrawTest, RenderLightsDrawsLitLightsInViewAdditivelyThenRestoresTheState) {
    // Lit and ahead, lit and behind, and unlit (made at noon) ahead.
    LightMgr().AddLight(0, At({0, U(30), 0}), {}, kWarm, U(1.0), kLightLamp, 1);
    LightMgr().AddLight(5, At({0, U(-30), 0}), {}, kWarm, U(1.0), kLightSteady, cLight::kNoId);
    TimeCycle().SetClock(Hours(12), true);
    LightMgr().AddLight(0, At({U(1), U(30), 0}), {}, kWarm, U(1.0), kLightLamp, 2);
    // Known values to start from, so that putting the state back afterwards can be told from
    // leaving it changed.
    Iface().SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Iface().SetDepthMask(true);

    {
        // Without a camera nothing is drawn and nothing changes.
        cGlRecorder recorder;
        LightMgr().RenderLights();
        Iface().Flush();
        EXPECT_TRUE(recorder.Calls().empty());
    }

    PlaceCamera({0, 0, 0});
    cGlRecorder recorder;
    LightMgr().RenderLights();
    Iface().Flush();

    std::vector<std::string> order;
    for (const sGlCall& call : recorder.Calls()) {
        if (call.name == "glBlendFunc" || call.name == "glDepthMask" || call.name == "glDrawArrays") {
            order.push_back(call.name);
        }
    }
    // Both states must be set before the draw and put back after it. The flush has to happen in
    // between, or the batch would be drawn with the restored state.
    EXPECT_EQ(order, (std::vector<std::string>{"glBlendFunc", "glDepthMask", "glDrawArrays", "glDepthMask",
                                               "glBlendFunc"}));
    const std::vector<sGlCall> blends = recorder.CallsNamed("glBlendFunc");
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_EQ(blends[0].Int(0), GL_SRC_ALPHA);
    // Source alpha with a destination factor of one adds the light to the picture, and the depth
    // mask is off so that glows do not hide each other.
    EXPECT_EQ(blends[0].Int(1), GL_ONE);
    EXPECT_EQ(blends[1].Int(1), GL_ONE_MINUS_SRC_ALPHA);
    const std::vector<sGlCall> masks = recorder.CallsNamed("glDepthMask");
    EXPECT_EQ(masks[0].Int(0), 0);
    EXPECT_EQ(masks[1].Int(0), 1);
    // One lamp: three billboards in one strip, joined by two vertices each.
    const std::vector<sGlCall> draws = recorder.CallsNamed("glDrawArrays");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Int(0), GL_TRIANGLE_STRIP);
    // 3 billboards x 4 vertices plus 2 joins x 2 vertices make 16. The light behind the camera or
    // the unlit one would add to that.
    EXPECT_EQ(draws[0].Int(2), 16);

    // The axes override is off again: a billboard follows the axes it is given.
    const sFixedVector axes[2] = {{4096, 0, 0}, {0, 4096, 0}};
    // The up axis given is +y, so the edge between the first two vertices must run along y. The
    // half height 4096 makes a full 2 x 4096, and vertex positions are 16 times the world value.
    DrawWorldBillboard(0, 0, axes, {0, 0, 0}, 4096, 4096, false);
    cGlVtx3dFixedPTC v[2];
    std::memcpy(v, Iface().GetBatchBytes().data(), sizeof v);
    EXPECT_EQ(v[1].z, v[0].z);
    EXPECT_EQ(v[1].y - v[0].y, 2 * 16 * 4096);
}

}  // namespace
