#pragma once
// A burst hydrant or pump: a world object that feeds one water stream,
// douses fires with it and knocks over or pushes what walks or drives into
// the jet.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/Object.h"

struct sWaterStream;

class cFountainStream : public cObject {
public:
    static constexpr int32_t kTypeId = 33;
    static constexpr uint8_t kProcessList = 8;
    // The sound-entity kind of objects.
    static constexpr int32_t kSoundKind = 9;
    static constexpr uint16_t kCollisionFlags = 14;
    // Fires and fountain streams.
    static constexpr uint16_t kCollisionGroups = 0x20;
    // Only the emit while attached in this mode keeps the stream going.
    static constexpr uint8_t kEmitAttachMode = 3;

    // ownerProp: the prop it came from, or null. direction: the jet, 4.12
    // per frame. lifetime: frames x 2, -1 or 0 for unlimited. flags: stream
    // flag bits; with keepFlags they replace the stream's own instead of
    // adding to them. colour: 15-bit. Without a free stream record the
    // fountain removes itself at once.
    cFountainStream(cEntity* ownerProp, const sFixedVector& position, const sShortVector& direction,
                    int16_t lifetime, uint16_t flags, bool keepFlags, uint16_t colour);

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void OnContact(const sContact& contact) override;

    // The id the fountain's stream record carries; never 0 or 0xFFFFFFFF and
    // never shared with another live owner.
    uint32_t OwnerId() const { return mOwnerId; }
    int16_t Lifetime() const { return mLifetime; }
    const sShortVector& Direction() const { return mDirection; }
    cEntity* OwnerProp() const { return mOwnerProp.Get<cEntity>(); }
    // Null while the fountain has no record.
    sWaterStream* Stream() const;

private:
    // direction + direction x l / 4096, with the pulse l (0 to 252) of the
    // frame number.
    sShortVector JetVelocity(uint32_t frame) const;

    int16_t mLifetime;
    sShortVector mDirection;
    uint32_t mOwnerId;
    cWeakRef mOwnerProp;
};

// The owner id the next fountain tries first (tests).
void SetNextFountainOwnerId(uint32_t id);
