/*
 * Builds, moves, fades and draws dynamic lights as additive billboards. Definitions parsed from a
 * resource become lights when a prop asks for its light set; a light gets its position from the
 * owner's matrix and its lit flag from the clock. Lights hang in circular lists, one per bucket,
 * and a bucket from 1 up counts as free exactly while its list is empty. UpdateLights resizes lit
 * lights or puts them out, then RenderLights draws those still lit and in view. Definitions must
 * be loaded before AddPropLights can find them, and a moving owner has to pass its new matrix to
 * MoveLightBucket.
 */
#include "engine/core/DynamicLights.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/TimeCycle.h"

namespace {

// A light is allocated from a pool with units of fixed size, so a cLight grown past its unit has
// to stop the build here.
static_assert(sizeof(cLight) <= kEntityPoolUnits[kDynLightPool]);
// 0xFFFF is how 16-bit owners say "no id".
constexpr int32_t kNoId16 = 0xFFFF;

// The clock in 1/4096 hours.
constexpr int32_t kMorning = 7 * cTimeCycle::kHour;
constexpr int32_t kEvening = 20 * cTimeCycle::kHour;
constexpr uint32_t kDayLength = static_cast<uint32_t>(kEvening - kMorning);
// Within an hour of the change.
constexpr int32_t kFadeReach = cTimeCycle::kHour - 1;

// Sizes of 5122 (1.25) and more are shown at 1.0.
constexpr int32_t kLargestSize = 5122;
constexpr int32_t kSizeFactor = 819;  // 0.8 in 1/1024

// Lamps farther than 800 units, in squared 1/256 units, are not drawn.
constexpr int64_t kFarthestLamp = int64_t{41943040000};
constexpr int32_t kFlareFrame = 13;
constexpr int32_t kGlowFrame = 14;
constexpr uint32_t kFlareAlpha = 0x20;
constexpr int32_t kStreakLift = 409;
constexpr int32_t kStreakWidth = 12;
constexpr int32_t kLongestStreak = 8192;
constexpr int32_t kGlowLift = 819;
constexpr int32_t kGlowHalfSize = kFixedOne;
// Stretches a 0 to 31 alpha to 0 to 255: 30 becomes 246, which is also where a blinking light
// starts each cycle.
constexpr uint32_t kGlowAlpha = 30 * 255 / 31;
constexpr uint32_t kBlinkFrames = 30;
// A light sits on its prop: a definition further out than this (in any
// axis) is no light of a prop, and placing it could overflow the world's
// coordinates.
constexpr int32_t kFarthestLightOffset = 1024 * kFixedOne;

// Never destroyed: its lights live in the entity pools, which may already
// be gone when statics are destroyed at exit.
cLightMgr& gLightMgr = *new cLightMgr;

bool IsNoId(int32_t id) { return id == cLight::kNoId || id == kNoId16; }

// One unsigned comparison tests both ends: at 06:00 the difference is -4096, which wraps to a huge
// value and fails. 07:00 itself is day, 20:00 itself is night.
bool IsDay(int32_t clock) { return static_cast<uint32_t>(clock - kMorning) < kDayLength; }

// A locked time of day forces the world's night flag off except while
// lightning strikes; lights follow it.
bool IsDayForced() {
    const cTimeCycle& timeCycle = TimeCycle();
    return timeCycle.IsTimeLocked() && timeCycle.GetStormState() != cTimeCycle::kStormStriking;
}

// kNoBucket fails this test, so an owner without lights can pass its bucket number on unchecked.
bool IsValidBucket(int32_t bucket) { return bucket >= 0 && bucket < cLightMgr::kBucketCount; }

// The neighbours must be joined up before the memory goes back to the pool, or the bucket list
// would run through a freed light.
void FreeLight(cLight* light) {
    light->Unlink();
    delete light;
}

// The position is always worked out afresh from the stored offset, so repeated moves do not pile
// up rounding errors.
void PlaceLight(cLight& light, const sFixedMatrix& owner) {
    sFixedVector placed[1];
    const sFixedVector local[1] = {light.offset};
    TransformPoints(placed, local, owner);
    light.position = placed[0];
}

sFixedVector Raised(const sFixedVector& position, int32_t lift) {
    return {position.x, position.y, position.z + lift};
}

}  // namespace

// --- one light ---

void ResetLight(cLight& light) {
    // SetLight only ever raises flare, steady and blink. A light that is set up again must have
    // them cleared here first, or it would keep the traits of its former type.
    light.lit = 0;
    light.flare = 0;
    light.steady = 0;
    light.blink = 0;
    light.colour = 0;
    light.baseSize = kFixedOne;
    light.currentSize = kFixedOne;
    light.position = {};
    light.offset = {};
    light.id = cLight::kNoId;
}

void SetLight(cLight& light, const sFixedMatrix& owner, const sFixedVector& offset, uint16_t colour, int32_t size,
              int32_t type, int32_t id) {
    light.id = id;
    light.offset = offset;
    light.colour = colour;
    // A negative size from the data shows nothing rather than wrapping.
    const int32_t base = size < kLargestSize ? (std::max(size, 0) * kSizeFactor) >> 10 : kFixedOne;
    // A size of 4096 gives 3276 and 5121 gives 4095, just under the cap of 4096. UpdateLight
    // doubles the base to at most 8192, so both sizes fit in 16 bits.
    light.baseSize = static_cast<int16_t>(base);
    light.currentSize = static_cast<int16_t>(base);
    PlaceLight(light, owner);
    // Night is tested only at set-up. A light made by day stays dark after nightfall until it is
    // set up again, because UpdateLights skips unlit lights.
    light.lit = !IsDay(TimeCycle().GetClock()) && !IsDayForced() ? 1 : 0;
    if (type == kLightBlinking) {
        light.steady = 1;
        light.blink = 1;
    } else if (type == kLightSteady) {
        light.steady = 1;
    } else if (type == kLightLamp) {
        light.flare = 1;
    }
}

// Works from baseSize and never from currentSize, so the result depends on the clock alone and not
// on how often it is called.
void UpdateLight(cLight& light, int32_t clock) {
    const int32_t base = light.baseSize;
    int32_t size = 2 * base;
    // Growing from nothing at 19:00 to twice the base at 21:00.
    const int32_t evening = clock - kEvening;
    if (std::abs(evening) <= kFadeReach) size = ((evening + kFixedOne) * base) >> kFixedShift;
    // From twice the base at 06:00 down to the base at 07:00.
    const int32_t morning = std::abs(clock - kMorning);
    if (morning <= kFadeReach) size = ((morning + kFixedOne) * base) >> kFixedShift;
    light.currentSize = static_cast<int16_t>(size);
    // Nothing here turns a light back on; once out, it also stops being updated.
    if (IsDayForced() || IsDay(clock)) light.lit = 0;
}

void DrawLight(const cLight& light, const sFixedVector& cameraPosition, std::span<const sFixedVector, 2> cameraAxes) {
    if (light.flare) {
        // The subtraction is done in 64 bits since two far-apart 32-bit coordinates could
        // overflow. The shift turns 1/4096 units into 1/256 units, the scale of kFarthestLamp: 800
        // * 256 = 204800, squared 41943040000.
        const int64_t dx = (cameraPosition.x - int64_t{light.position.x}) >> 4;
        const int64_t dy = (cameraPosition.y - int64_t{light.position.y}) >> 4;
        const int64_t horizontal = dx * dx + dy * dy;
        // Returning here drops the lamp's glow too, not just its flare and streak.
        if (horizontal > kFarthestLamp) return;
        // The horizontal distance less the camera's height above the lamp, in 1/256 units. Seen
        // from high above, f falls below 1 and the flare has its smallest spread.
        const int64_t f = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(horizontal))) -
                          ((cameraPosition.z - int64_t{light.position.z}) >> 4);

        // From 1 up this is 2048 + f / 2, so flares grow with distance. One unit away at lamp
        // height, f is 256 and spread 2176; with a currentSize of 4096, half becomes 8704.
        const int64_t spread = f < 1 ? 2048 : (f * 2048 + 0x800000) >> kFixedShift;
        const auto half = static_cast<int32_t>((spread * light.currentSize) >> 10);
        DrawWorldBillboard(kFlareFrame, Rgba555(light.colour, kFlareAlpha), cameraAxes, light.position, half, half,
                           false);

        // A negative f gives a streak of no size. At the limit of 8192 the two extents are 12 *
        // 8192 = 98304 and 4096.
        const auto streak = static_cast<int32_t>(std::clamp<int64_t>(f, 0, kLongestStreak));
        const auto streakAlpha = static_cast<uint32_t>(TimeCycle().GetStreakIntensity() * 255 / 31);
        DrawWorldBillboard(kGlowFrame, Rgba555(light.colour, streakAlpha), cameraAxes,
                           Raised(light.position, kStreakLift), kStreakWidth * streak, streak / 2, false);
    }
    // The blinking alpha falls from 30 * 255 / 31 = 246 on the first frame of a cycle to 255 / 31
    // = 8 on the last, then jumps back. The frame counter is shared, so all blinking lights pulse
    // together.
    const uint32_t glowAlpha =
        light.blink ? (kBlinkFrames - FrameCounter() % kBlinkFrames) * 255 / 31 : kGlowAlpha;
    DrawWorldBillboard(kGlowFrame, Rgba555(light.colour, glowAlpha), cameraAxes, Raised(light.position, kGlowLift),
                       kGlowHalfSize, kGlowHalfSize, false);
}

// --- the manager ---

cLightMgr::cLightMgr() {
    for (cListLink<cLight>& bucket : mBuckets) bucket.MakeEmpty();
}

// Lights are only unlinked, not deleted; otherwise their links would point at sentinels that no
// longer exist.
cLightMgr::~cLightMgr() {
    for (cListLink<cLight>& bucket : mBuckets) {
        while (!bucket.IsEmptyList()) {
            cListLink<cLight>* first = bucket.mNext;
            // A light whose pool was wiped under it has no links left.
            if (first == nullptr || first->mNext == nullptr) {
                bucket.MakeEmpty();
                break;
            }
            first->Unlink();
        }
    }
}

bool cLightMgr::LoadLightDefs() {
    // Entry 0 would be the fixed-id table itself: the package has no table.
    const uint16_t id = FixedResourceId(kFixedIdLightDefs);
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> bytes = id != 0 ? ResourceManager().LoadResourceData(id, &size) : nullptr;
    if (bytes == nullptr) {
        // Parsing an empty span clears the table, so definitions of an earlier load do not outlive
        // a failed one.
        LoadLightDefsFromBytes({});
        Trace("Light definitions (resource %u): cannot read them", id);
        return false;
    }
    LoadLightDefsFromBytes(std::span<const uint8_t>(bytes.get(), size));
    return true;
}

void cLightMgr::LoadLightDefsFromBytes(std::span<const uint8_t> bytes) {
    // A tail shorter than a record is ignored: 100 bytes hold 3 records and 16 bytes are left
    // over.
    const size_t records = bytes.size() / sLightDef::kBytes;
    mLightDefs = std::make_unique<sLightDef[]>(records);
    mLightDefCount = 0;
    for (size_t i = 0; i < records; ++i) {
        const std::span<const uint8_t> record = bytes.subspan(i * sLightDef::kBytes, sLightDef::kBytes);
        if (std::all_of(record.begin(), record.end(), [](uint8_t byte) { return byte == 0; })) continue;
        const uint8_t* at = record.data();
        const sFixedVector offset = {static_cast<int32_t>(ReadLittleEndian32(at + 4)),
                                     static_cast<int32_t>(ReadLittleEndian32(at + 8)),
                                     static_cast<int32_t>(ReadLittleEndian32(at + 12))};
        // Widened to 64 bits because the absolute value of the lowest 32-bit integer does not fit
        // in 32 bits.
        if (std::abs(int64_t{offset.x}) > kFarthestLightOffset || std::abs(int64_t{offset.y}) > kFarthestLightOffset ||
            std::abs(int64_t{offset.z}) > kFarthestLightOffset) {
            Trace("Light definitions: definition %zu lies (%d, %d, %d) from its prop, more than 1024 units; skipped",
                  i, offset.x, offset.y, offset.z);
            continue;
        }
        // Kept definitions are packed without gaps, so an index into the table can be lower than
        // the record number given in the trace.
        sLightDef& def = mLightDefs[mLightDefCount++];
        def.lightSetId = ReadLittleEndian16(at);
        def.type = at[2];
        def.offset = offset;
        def.size = static_cast<int32_t>(ReadLittleEndian32(at + 16));
        def.colour = static_cast<int32_t>(ReadLittleEndian32(at + 20));
    }
}

cLight* cLightMgr::AddLight(int32_t bucket, const sFixedMatrix& owner, const sFixedVector& offset, uint16_t colour,
                            int32_t size, int32_t type, int32_t id) {
    cListLink<cLight>* list = GetLightBucket(bucket);
    if (list == nullptr) return nullptr;
    if (!IsNoId(id)) {
        for (cListLink<cLight>* link = list->mNext; link != list; link = link->mNext) {
            cLight* light = link->Object();
            if (light->id != id) continue;
            // The light stays linked where it is, so a pointer its owner holds remains valid.
            ResetLight(*light);
            SetLight(*light, owner, offset, colour, size, type, id);
            return light;
        }
    }
    auto* light = new cLight;
    if (light == nullptr) {
        Trace("AddLight: the \"DynLight\" pool is full; light %d of bucket %d not added", id, bucket);
        return nullptr;
    }
    // Inserting before the sentinel appends at the tail of the circular list.
    light->InsertBefore(list);
    SetLight(*light, owner, offset, colour, size, type, id);
    return light;
}

// A chosen bucket is not marked as taken; it is reserved only by the lights put into it. When no
// definition matches, it simply remains free and the caller gets kNoBucket. If the pool runs out
// halfway, the lights already added stay and the bucket is still returned.
int32_t cLightMgr::AddPropLights(uint16_t lightSetId, const sFixedMatrix& owner) {
    int32_t bucket = kNoBucket;
    for (int32_t n = 1; n < kBucketCount; ++n) {
        if (mBuckets[n].IsEmptyList()) {
            bucket = n;
            break;
        }
    }
    if (bucket == kNoBucket) return kNoBucket;

    cListLink<cLight>& list = mBuckets[bucket];
    uint32_t added = 0;
    for (uint32_t i = 0; i < mLightDefCount; ++i) {
        const sLightDef& def = mLightDefs[i];
        if (def.lightSetId != lightSetId) continue;
        auto* light = new cLight;
        if (light == nullptr) {
            Trace("AddPropLights: the \"DynLight\" pool is full; light set %u has %u lights", lightSetId, added);
            break;
        }
        light->InsertBefore(&list);
        // Without an id, these lights cannot be picked out by RemoveLightById and go only with
        // their bucket.
        SetLight(*light, owner, def.offset, static_cast<uint16_t>(def.colour), def.size, def.type, cLight::kNoId);
        ++added;
    }
    return added != 0 ? bucket : kNoBucket;
}

int32_t cLightMgr::AddOwnedLight(const sFixedMatrix& owner, const sFixedVector& offset, uint16_t colour, int32_t size,
                                 int32_t type, int32_t id) {
    for (int32_t n = 1; n < kBucketCount; ++n) {
        if (!mBuckets[n].IsEmptyList()) continue;
        cLight* light = AddLight(n, owner, offset, colour, size, type, id);
        if (light == nullptr) return kNoBucket;
        // Overrides the night test in SetLight. A light that is not steady is still faded by
        // UpdateLights, which clears lit again by day.
        light->lit = 1;
        return n;
    }
    return kNoBucket;
}

void cLightMgr::MoveLightBucket(int32_t bucket, const sFixedMatrix& owner) {
    cListLink<cLight>* list = GetLightBucket(bucket);
    if (list == nullptr) return;
    for (cListLink<cLight>* link = list->mNext; link != list; link = link->mNext) PlaceLight(*link->Object(), owner);
}

// FreeLight unlinks the head each time, which is what ends the loop. An emptied bucket is at once
// open to the next prop or owner.
void cLightMgr::RemoveLightBucket(int32_t bucket) {
    cListLink<cLight>* list = GetLightBucket(bucket);
    if (list == nullptr) return;
    while (!list->IsEmptyList()) FreeLight(list->mNext->Object());
}

void cLightMgr::RemoveLightById(int32_t bucket, int32_t id) {
    cListLink<cLight>* list = GetLightBucket(bucket);
    // Lights without an id are removed only with their whole bucket.
    if (list == nullptr || IsNoId(id)) return;
    for (cListLink<cLight>* link = list->mNext; link != list; link = link->mNext) {
        if (link->Object()->id == id) {
            FreeLight(link->Object());
            // The walk has to stop here: link was part of the light just freed, so its mNext may
            // no longer be read.
            return;
        }
    }
}

cListLink<cLight>* cLightMgr::GetLightBucket(int32_t bucket) {
    return IsValidBucket(bucket) ? &mBuckets[bucket] : nullptr;
}

// The clock is read once, so all lights of a pass fade by the same time.
void cLightMgr::UpdateLights() {
    const int32_t clock = TimeCycle().GetClock();
    for (cListLink<cLight>& list : mBuckets) {
        for (cListLink<cLight>* link = list.mNext; link != &list; link = link->mNext) {
            cLight& light = *link->Object();
            if (light.lit && !light.steady) UpdateLight(light, clock);
        }
    }
}

void cLightMgr::RenderLights() {
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    if (camera == nullptr) return;
    const sFixedVector axes[2] = {camera->GetRightAxis(), camera->GetUpAxis()};

    cGlInterface& gl = GetGlInterface();
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // Depth testing against the world is left alone, but the billboards write no depth, so
    // overlapping lights add up instead of cutting each other off.
    gl.SetDepthMask(false);
    // The billboards carry their own colours; the world alpha is left full.
    TranslateToFixedPosition({0, 0, 0}, 31);
    SetBillboardAxes(axes[0], axes[1], true);

    for (cListLink<cLight>& list : mBuckets) {
        for (cListLink<cLight>* link = list.mNext; link != &list; link = link->mNext) {
            const cLight& light = *link->Object();
            if (light.lit && camera->IsSphereInView(light.position, kViewRadius)) {
                DrawLight(light, camera->GetPosition(), axes);
            }
        }
    }

    // Put back the ordinary blending, depth writes and billboard axes that later drawing expects;
    // an early return added above would have to do the same.
    SetBillboardAxes(axes[0], axes[1], false);
    gl.SetDepthMask(true);
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

cLightMgr& LightMgr() { return gLightMgr; }
