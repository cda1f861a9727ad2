/*
 * Keeps jets of water as rings of aging points, and moves, draws, sounds and douses with them.
 * Emit finds or claims the owner's record and AddPoint writes the new point into the slot at the
 * head; Update then steps the head on, so older points lie further back from it. DouseFires leaves
 * in hitIndex how far the jet reaches, which Draw uses to cut the ribbon and the next AddPoint to
 * decide on spray. A record whose owner stops emitting loses a slot per Update and becomes free
 * once no point is alive.
 */
#include "engine/renderer/WaterCannons.h"

#include <algorithm>

#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/world/Fire.h"
#include "engine/world/SprayEmitters.h"
#include "engine/world/ParticleManager.h"

namespace {

// Masking wraps an index only because the ring size, 16, is a power of two.
constexpr int32_t kRingMask = sWaterStream::kPoints - 1;

// Update.
constexpr int64_t kAdvanceMinSquared = 16777;
constexpr int64_t kDrag = 3686;  // 0.9
constexpr int32_t kGravityStep = 267;
constexpr int32_t kDeathHeight = -10 * kFixedOne;
constexpr uint8_t kLastGrowingAge = sWaterStream::kMaxAge - 1;

// The looped stream sound.
constexpr uint16_t kStreamSound = 108;
constexpr int32_t kStreamSoundDistance = 300;
constexpr uint8_t kSoundRampFrames = 32;
constexpr int32_t kFullSoundVolume = 60;
// The stream header repeats the sound manager's none value instead of including it; the two must
// stay equal or silent streams would play a sound.
static_assert(sWaterStream::kNoSoundEntity == cSoundManager::kNoRecord);

// Spray emitter.
constexpr int32_t kSpraySize = 2457;
// A jet of drops that emits when fed, not by itself.
constexpr uint8_t kSprayKind = cParticleEmitterWaterSplash::kKindJet;
constexpr uint8_t kSprayRepeating = 0;
// hitIndex is the hit step plus 2, so 16 lets spray through for a hit at step 14 or 15 and for no
// hit (17).
constexpr uint8_t kSprayMinHitIndex = 16;

// Upward boost: ((frame AND 15) x 128 + random 0..80) / 2.
constexpr uint32_t kBoostRandomRange = 81;

// Ribbon.
constexpr int32_t kMaxRibbonSteps = 15;
constexpr int64_t kSideNormaliseMinSquared = 0x28000;
// The frame of the first effect sprite sheet that streams are drawn with.
constexpr int32_t kWaterStreamFrame = 21;
constexpr int32_t kRibbonTexSteps = 13;
constexpr uint8_t kOpaqueAlpha = 0xFF;
constexpr uint8_t kTranslucentAlpha = 0x7B;

// Dousing.
constexpr int32_t kDouseSearchRadius = 30 * kFixedOne;
constexpr uint8_t kDouseYoungAge = 10;
constexpr int32_t kDouseFullReach = 5 * kFixedOne;
constexpr uint32_t kSteamPuffFrames = 16;
constexpr uint16_t kSteamPuffColour = 0x7FFF;
constexpr int32_t kSteamPuffScale = kFixedOne;

// Steps run back in time from the head, and a negative difference wraps too: head 2, step 5 gives
// -3, masked to 13.
int32_t RingIndex(int32_t head, int32_t step) { return (head - step) & kRingMask; }

// 4.12 cross product.
sFixedVector Cross(const sFixedVector& a, const sFixedVector& b) {
    // A product of two 4.12 values has 24 fraction bits and can pass 32 bits, so it is formed in
    // 64 and shifted back by 12.
    return {static_cast<int32_t>((int64_t{a.y} * b.z - int64_t{a.z} * b.y) >> kFixedShift),
            static_cast<int32_t>((int64_t{a.z} * b.x - int64_t{a.x} * b.z) >> kFixedShift),
            static_cast<int32_t>((int64_t{a.x} * b.y - int64_t{a.y} * b.x) >> kFixedShift)};
}

// Each 8-bit channel of a 15-bit colour (red low) moved 60 % toward the
// packed 0xAABBGGRR colour.
uint32_t Blend555Toward(uint16_t colour, uint32_t toward) {
    // The top byte stays 0, so the caller supplies alpha itself. A channel of 200 blended toward
    // 100 gives 200 - 60 = 140.
    uint32_t out = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t from = Channel555(colour, i);
        const auto to = static_cast<int32_t>((toward >> (8 * i)) & 0xFFu);
        out |= static_cast<uint32_t>(from + (to - from) * 3 / 5) << (8 * i);
    }
    return out;
}

// Applies one stream to each fire the sector search hands over. It keeps a reference to the stream
// and writes hitIndex into it, so the stream must outlive the search. Visit returns true on every
// path, which lets one jet douse several fires in a single call.
class cFireDouser : public cSectorEntityVisitor {
public:
    cFireDouser(sWaterStream& stream, int32_t strength) : mStream(stream), mStrength(strength) {
        // Fires that a mission holds are to be put out too.
        includeScriptOwned = true;
    }

    bool Visit(cEntity& entity) override {
        auto* fire = entity.GetTypeId() == cFire::kTypeId ? dynamic_cast<cFire*>(&entity) : nullptr;
        if (fire == nullptr) return true;
        const sFixedVector& at = fire->GetPosition();
        const sFixedVector& head = mStream.positions[mStream.head & kRingMask];
        // A coarse 3D test before the walk over the points. It needs 64 bits: 30 units are 122880,
        // whose square is about 15 billion.
        if (DistanceSquared(head, at) > int64_t{kDouseSearchRadius} * kDouseSearchRadius) return true;
        // Walks from the head outward and stops at the first point in reach, so a fire is doused
        // at most once per call however many points touch it.
        for (int32_t step = 0; step < sWaterStream::kPoints; ++step) {
            const int32_t index = RingIndex(mStream.head, step);
            const uint8_t age = mStream.ages[index];
            if (age == 0) continue;
            // The jet widens as it ages: half a unit of reach per frame of age, so age 4 reaches 2
            // units, and from age 10 on it stays at 5.
            const int64_t reach = age < kDouseYoungAge ? int64_t{age} * kFixedOne / 2 : kDouseFullReach;
            const sFixedVector& point = mStream.positions[index];
            // Height is left out here, so a point passing above or below the fire counts as a hit.
            const int64_t dx = int64_t{point.x} - at.x;
            const int64_t dy = int64_t{point.y} - at.y;
            if (dx * dx + dy * dy > reach * reach) continue;
            fire->Douse(mStrength);
            if (FrameCounter() % kSteamPuffFrames == 0) {
                EmitSteam(GetParticleManager(), at, kSteamPuffColour, kSteamPuffScale);
            }
            // Draw stops at this step, so a hit at step 3 stores 5 and steps 0 to 4 can still be
            // drawn, one past the hit. With several fires in reach the one visited last decides.
            mStream.hitIndex = static_cast<uint8_t>(step + 2);
            break;
        }
        return true;
    }

private:
    sWaterStream& mStream;
    int32_t mStrength;
};

}  // namespace

void sWaterStream::Reset() {
    // An emitter left behind would hold its particle-pool element for good.
    SetDestroyWhenEmpty(emitter.Get<cParticleEmitterBase>());
    // Dropped only after the emitter was told to end itself; the other way round there would be
    // nothing left to tell.
    emitter.Assign(nullptr);
    positions = {};
    velocities = {};
    ownerId = kFree;
    head = 0;
    ages = {};
    hitIndex = kNoHit;
    // Of the named bits this turns on head advance, gravity, spray, stripes and the looped sound.
    // A source that wants other flags has to set them after the record was claimed.
    flags = kResetFlags;
    colour = kResetColour;
    soundCounter = 0;
    soundEntity = kNoSoundEntity;
}

void sWaterStream::AddPoint(const sFixedVector& position, const sShortVector& velocity, uint16_t sound) {
    const int32_t index = head & kRingMask;
    positions[index] = position;
    velocities[index] = Widen(velocity);
    // Age 1 marks the point as new: Update does not apply drag, gravity or velocity to it until a
    // later call finds it older. A second AddPoint before the next Update overwrites the same
    // slot.
    ages[index] = 1;
    soundEntity = sound;
    if (flags & kBoostUp) {
        const auto boost = static_cast<int32_t>((FrameCounter() & 15u) * 128u + Random16A(kBoostRandomRange));
        // The boost climbs over 16 frames and starts again, at most (1920 + 80) / 2 = 1000, about
        // a quarter unit per frame. Only the stored velocity gets it; the spray below uses the
        // velocity passed in.
        velocities[index].z += boost / 2;
    }
    if ((flags & kSpray) && hitIndex >= kSprayMinHitIndex) {
        auto* spray = emitter.Get<cParticleEmitterWaterSplash>();
        // The reference is weak, so an emitter that has gone is made anew here. Creation can fail
        // as well, hence the second null test.
        if (spray == nullptr) {
            spray = CreateStreamSprayEmitter(position, velocity, kSpraySize, kSprayKind, kSprayRepeating, colour);
            emitter.Assign(spray);
        }
        if (spray != nullptr) {
            SetSprayDirection(*spray, velocity);
            EmitSpray(*spray, position);
        }
    }
}

void sWaterStream::Update() {
    head = static_cast<int16_t>((head + 1) & kRingMask);
    // The slot now at the head holds the oldest point and must die before reuse, or the ribbon
    // would start with it. Without new points, 16 updates therefore empty the ring.
    ages[head] = 0;

    for (int32_t i = 0; i < kPoints; ++i) {
        sFixedVector& position = positions[i];
        sFixedVector& velocity = velocities[i];
        if ((flags & kAdvanceHead) && ages[i] == 1) {
            if (LengthSquared(velocity) > kAdvanceMinSquared) {
                sFixedVector unit;
                NormaliseVector(unit, velocity);
                // The unit vector is one world unit long, so a new point jumps that far along its
                // direction whatever its speed. The length test keeps a near-zero velocity from
                // being normalised.
                position = {position.x + unit.x, position.y + unit.y, position.z + unit.z};
            }
        }
        if (ages[i] > 1) {
            // Drag comes first, then gravity, then the move, so the position uses this frame's
            // velocity. A speed of 4096 drops to 3686 and then to 3317.
            velocity = {static_cast<int32_t>(int64_t{velocity.x} * kDrag >> kFixedShift),
                        static_cast<int32_t>(int64_t{velocity.y} * kDrag >> kFixedShift),
                        static_cast<int32_t>(int64_t{velocity.z} * kDrag >> kFixedShift)};
            if (flags & kGravity) velocity.z -= kGravityStep;
            position = {position.x + velocity.x, position.y + velocity.y, position.z + velocity.z};
            if (position.z < kDeathHeight) ages[i] = 0;
        }
        // A dead slot stays at 0 because only ages from 1 up grow, and growth ends at kMaxAge.
        if (ages[i] >= 1 && ages[i] <= kLastGrowingAge) ++ages[i];
    }

    if ((flags & kLoopSound) && soundEntity != kNoSoundEntity) {
        // The ramp gives 0, 2, 4 up to 62, then holds at 60; without the fountain flag these
        // values are doubled. The counter stops at 32, so it cannot wrap and restart the fade.
        int32_t volume = soundCounter < kSoundRampFrames ? 2 * soundCounter : kFullSoundVolume;
        if (!(flags & kFountain)) volume *= 2;
        SoundManager().PlayEntitySound(kStreamSound, volume, soundEntity, kStreamSoundDistance,
                                       cSoundManager::kNoVariant, true, nullptr, false);
        // The loop fades in over its first frames.
        if (soundCounter < kSoundRampFrames) ++soundCounter;
    }

    // Only the owner is cleared. The emitter reference and the other fields stay until Reset runs,
    // which Emit does when it claims the record again.
    if (std::all_of(ages.begin(), ages.end(), [](uint8_t age) { return age == 0; })) ownerId = kFree;
}

void sWaterStream::Draw() const {
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    const sEffectSpriteFrame* frame = GetEffectSpriteFrame(false, kWaterStreamFrame);
    if (camera == nullptr || frame == nullptr) return;

    const sFixedVector& back = camera->GetBackAxis();
    sFixedVector view;
    NormaliseVector(view, {-back.x, -back.y, -back.z});

    const uint32_t tint = TimeCycle().PackColour(cTimeCycle::kOutputAmbientColour);
    const uint8_t alpha = (flags & kTranslucent) ? kTranslucentAlpha : kOpaqueAlpha;
    const auto uLeft = static_cast<int16_t>(frame->left * 8);
    const auto uRight = static_cast<int16_t>((frame->left + frame->width) * 8);
    const int32_t vStep = frame->height * 8 / kRibbonTexSteps;
    // The first entry sits one step above the frame, so 15 entries end at
    // its bottom.
    int32_t v = frame->top * 8 - vStep;

    cGlVtx3dFixedPTC strip[2 * kMaxRibbonSteps];
    int32_t count = 0;
    for (int32_t step = 0; step < kMaxRibbonSteps && step != hitIndex; ++step) {
        const int32_t index = RingIndex(head, step);
        const uint8_t age = ages[index];
        if (age == 0) {
            // Dead slots before the first live point are skipped, as when the owner did not emit
            // after the last Update. A dead slot further on ends the strip, which would otherwise
            // bridge the gap.
            if (count == 0) continue;
            break;
        }
        // The stripe follows the ring slot, not the step, so it travels with its point down the
        // ribbon: slots 0, 4, 8 and 12 carry it.
        const uint16_t pointColour = ((flags & kStriped) && (index & 3) == 0) ? kStripeColour : colour;
        const uint32_t rgb = Blend555Toward(pointColour, tint);
        const auto r = static_cast<uint8_t>(rgb);
        const auto g = static_cast<uint8_t>(rgb >> 8);
        const auto b = static_cast<uint8_t>(rgb >> 16);
        const sFixedVector& p = positions[index];
        const auto tv = static_cast<int16_t>(v);

        // In 16.16 the half width side x age / 16 is side x age.
        sFixedVector offset{};
        // The first drawn entry keeps a zero offset, so the ribbon begins as a point.
        if (count > 0) {
            sFixedVector side = Cross(view, velocities[index]);
            // A short cross product, from slow water or a jet along the view direction, is left as
            // it is, which narrows the ribbon there.
            if (LengthSquared(side) > kSideNormaliseMinSquared) NormaliseVector(side, side);
            // With a unit side of 4096 and age 8 this is 32768, half a unit in 16.16.
            offset = {side.x * age, side.y * age, side.z * age};
        }
        const int32_t x = p.x * 16;
        const int32_t y = p.y * 16;
        const int32_t z = p.z * 16 - offset.z;
        strip[count++] = {x - offset.x, y - offset.y, z, kFixed16One, uLeft, tv, r, g, b, alpha};
        strip[count++] = {x + offset.x, y + offset.y, z, kFixed16One, uRight, tv, r, g, b, alpha};
        v += vStep;
    }
    // Fewer than two entries make no triangle.
    if (count < 4) return;
    GetGlInterface().AddStripFixed(strip, count, GetEffectSpriteSheetTexture(false));
}

bool sWaterStream::GetPoint(int32_t k, sFixedVector& out) const {
    // Checked before the mask is applied, since step 16 would wrap round to the head. On a false
    // return the output is left untouched.
    if (k < 0 || k >= kPoints) return false;
    const int32_t index = RingIndex(head, k);
    if (ages[index] == 0) return false;
    out = positions[index];
    return true;
}

void sWaterStream::DouseFires(bool byFountain) {
    hitIndex = kNoHit;
    cFireDouser douser(*this, byFountain ? 2 : 1);
    // The search centres on the head slot even if it is dead. Right after Update that slot still
    // holds the oldest position, so the frame's point has to be added first.
    SectorGrid().VisitSectorEntities(positions[head & kRingMask], kDouseSearchRadius, 1u << cFire::kFireList,
                                     douser);
}

sWaterStream* cWaterCannons::Emit(uint32_t ownerId, const sFixedVector& nozzle, const sShortVector& velocity,
                                  uint16_t soundEntity, bool forced) {
    if (ownerId == sWaterStream::kFree || ownerId == sWaterStream::kOrphan) return nullptr;
    sWaterStream* stream = FindByOwner(ownerId);
    if (stream == nullptr || forced) {
        stream = nullptr;
        for (sWaterStream& record : mStreams) {
            if (record.ownerId == sWaterStream::kFree) {
                stream = &record;
                break;
            }
            // A forced emit leaves the owner's old stream to fade out.
            if (record.ownerId == ownerId) record.ownerId = sWaterStream::kOrphan;
        }
        if (stream == nullptr) return nullptr;
        // Reset marks the record free, so the owner must be written after it.
        stream->Reset();
        stream->ownerId = ownerId;
    }
    stream->AddPoint(nozzle, velocity, soundEntity);
    return stream;
}

sWaterStream* cWaterCannons::FindByOwner(uint32_t ownerId) {
    // 0 and -1 mark free and orphaned records, never an owner.
    if (ownerId == sWaterStream::kFree || ownerId == sWaterStream::kOrphan) return nullptr;
    for (sWaterStream& record : mStreams) {
        if (record.ownerId == ownerId) return &record;
    }
    return nullptr;
}

void cWaterCannons::ClearSound(uint16_t soundEntity) {
    for (sWaterStream& record : mStreams) {
        // The stream itself runs on in silence until its next AddPoint names a sound entity again.
        if (record.soundEntity == soundEntity) record.soundEntity = sWaterStream::kNoSoundEntity;
    }
}

void cWaterCannons::UpdateAll() {
    for (sWaterStream& record : mStreams) {
        // Orphaned records are updated too; that is how they run dry and become free.
        if (record.ownerId != sWaterStream::kFree) record.Update();
    }
}

void cWaterCannons::DrawAll() const {
    for (const sWaterStream& record : mStreams) {
        if (record.ownerId != sWaterStream::kFree) record.Draw();
    }
}

void cWaterCannons::ResetAll() {
    // Free records are included because one can still refer to a spray emitter from its last use.
    for (sWaterStream& record : mStreams) record.Reset();
}

namespace {

cWaterCannons* gBuiltCannons = nullptr;

}  // namespace

void cWaterCannons::ReleaseSound(uint16_t soundEntity) {
    if (gBuiltCannons != nullptr) gBuiltCannons->ClearSound(soundEntity);
}

void cWaterCannons::EndStreamOf(uint32_t ownerId) {
    if (gBuiltCannons == nullptr) return;
    // The owner no longer finds this record, so its next Emit claims another one while the old
    // water falls.
    if (sWaterStream* stream = gBuiltCannons->FindByOwner(ownerId)) stream->ownerId = sWaterStream::kOrphan;
}

cWaterCannons& WaterCannons() {
    static cWaterCannons cannons;
    gBuiltCannons = &cannons;
    return cannons;
}
