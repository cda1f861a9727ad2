#pragma once
// Dynamic lights: street lamps, windows, prop lamps and beacons, drawn as
// additive billboards. Lights live in 32 bucket lists: bucket 0 holds the
// lights of the streamed world blocks, buckets 1 to 31 each belong to one
// lit dynamic prop. A light is lit or not by the time of day it was made;
// each frame lit lights fade with the clock and go out in the morning.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/ListNode.h"
#include "engine/world/EntityPools.h"

class cLight : public cListNode<cLight, cEmptyBase>, public tPooledEntity<kDynLightPool> {
public:
    static constexpr int32_t kNoId = -1;

    cLight() = default;
    cLight(const cLight&) = delete;
    cLight& operator=(const cLight&) = delete;
    virtual ~cLight() = default;

    // Drawn and updated only while set.
    uint8_t lit = 0;
    // Type 0: the flare and the streak are drawn.
    uint8_t flare = 0;
    // Types 6 and 7: no time-of-day fade, never switched off.
    uint8_t steady = 0;
    // Type 7: the glow's alpha saws down every 30 frames.
    uint8_t blink = 0;
    // 15 bits: red 0-4, green 5-9, blue 10-14.
    uint16_t colour = 0;
    // 4.12.
    int16_t baseSize = kFixedOne;
    int16_t currentSize = kFixedOne;
    sFixedVector position{};
    // In the owner's frame.
    sFixedVector offset{};
    // Within its bucket.
    int32_t id = kNoId;
};

// A light of a light set, as the light-definition resource holds it.
struct sLightDef {
    // 28 bytes, little-endian: u16 light-set id, u8 type, a byte not used,
    // 3 x int32 offset, int32 size, int32 colour (low 16 bits), 4 bytes not
    // used.
    static constexpr uint32_t kBytes = 28;

    uint16_t lightSetId = 0;
    uint8_t type = 0;
    sFixedVector offset{};
    int32_t size = 0;
    int32_t colour = 0;
};

// Light types.
inline constexpr int32_t kLightLamp = 0;
inline constexpr int32_t kLightSteady = 6;
inline constexpr int32_t kLightBlinking = 7;

// Sets up a light as new (links kept).
void ResetLight(cLight& light);
// Stores the light's values, places it by the owner's matrix and lights it
// when it is night and the time cycle does not force day.
void SetLight(cLight& light, const sFixedMatrix& owner, const sFixedVector& offset, uint16_t colour, int32_t size,
              int32_t type, int32_t id);
// The time-of-day fade of one lit light at clock (1/4096 hours).
void UpdateLight(cLight& light, int32_t clock);
// The light's billboards (frames 13 and 14 of the first effect sheet) as
// seen from cameraPosition; cameraAxes are handed to the billboards.
void DrawLight(const cLight& light, const sFixedVector& cameraPosition, std::span<const sFixedVector, 2> cameraAxes);

class cLightMgr {
public:
    static constexpr int32_t kBucketCount = 32;
    static constexpr int32_t kWorldBucket = 0;
    static constexpr int32_t kNoBucket = -1;
    // Lights are culled by a sphere of this radius (8.0).
    static constexpr int32_t kViewRadius = 8 * kFixedOne;

    cLightMgr();
    // Unlinks every light that is still in a bucket.
    ~cLightMgr();
    cLightMgr(const cLightMgr&) = delete;
    cLightMgr& operator=(const cLightMgr&) = delete;

    // The table from the resource of fixed-id entry kFixedIdLightDefs; false
    // (logged, table empty) when it cannot be read.
    bool LoadLightDefs();
    // The same from the resource's bytes; all-zero records (the page's
    // padding) are left out.
    void LoadLightDefsFromBytes(std::span<const uint8_t> bytes);
    uint32_t LightDefCount() const { return mLightDefCount; }
    const sLightDef& LightDef(uint32_t index) const { return mLightDefs[index]; }

    // A light of the bucket. With an id (not -1 nor 0xFFFF) that the bucket
    // already has, that light is set up again; otherwise a new one is
    // appended. Null for a bad bucket or when the "DynLight" pool is full.
    cLight* AddLight(int32_t bucket, const sFixedMatrix& owner, const sFixedVector& offset, uint16_t colour,
                     int32_t size, int32_t type, int32_t id);
    // The lights of a light set in the first empty bucket of 1 to 31; that
    // bucket, or -1 when no light was added.
    int32_t AddPropLights(uint16_t lightSetId, const sFixedMatrix& owner);
    // One light of an owner that moves it itself (a car's brake light) in
    // the first empty bucket of 1 to 31, lit whatever the hour; that bucket,
    // or -1 when none is free or the pool is full.
    int32_t AddOwnedLight(const sFixedMatrix& owner, const sFixedVector& offset, uint16_t colour, int32_t size,
                          int32_t type, int32_t id);
    // Places the bucket's lights by the owner's new matrix.
    void MoveLightBucket(int32_t bucket, const sFixedMatrix& owner);
    // Frees every light of the bucket; -1 does nothing.
    void RemoveLightBucket(int32_t bucket);
    // Frees the first light of the bucket with that id.
    void RemoveLightById(int32_t bucket, int32_t id);
    // The bucket's list sentinel; null for a bad bucket.
    cListLink<cLight>* GetLightBucket(int32_t bucket);

    // Once per process step while the game is not paused.
    void UpdateLights();
    // The last world pass: every lit light the current player's camera sees.
    void RenderLights();

private:
    std::array<cListLink<cLight>, kBucketCount> mBuckets;
    uint32_t mLightDefCount = 0;
    std::unique_ptr<sLightDef[]> mLightDefs;
};

cLightMgr& LightMgr();
