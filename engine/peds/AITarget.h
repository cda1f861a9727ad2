#pragma once
// The one movement target that tasks, harnesses, cameras, script commands,
// vehicles and the GPS pass around: a point on a road or pavement link (two
// node references, a fraction along the link and maybe a lane), an entity
// (maybe with an offset in its own frame), a node, or a fixed position, each
// with an optional arrival radius.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AINodes.h"

class cEntity;
class cPlayer;

struct sAITarget {
    // flags; the kind is bits 0-5, 0 meaning unset.
    static constexpr uint16_t kFlagRadius = 1u << 0;     // value is an arrival radius
    static constexpr uint16_t kFlagOnLink = 1u << 1;     // a and b are node references
    static constexpr uint16_t kFlagPosition = 1u << 2;   // a and b are x and y, or an offset
    static constexpr uint16_t kFlagZ = 1u << 3;          // value is z, or a z offset
    static constexpr uint16_t kFlagLane = 1u << 4;       // a lane is given
    static constexpr uint16_t kFlagEntity = 1u << 5;
    static constexpr uint16_t kKindMask = 0x3F;
    static constexpr uint16_t kLaneShift = 6;
    static constexpr uint16_t kLaneMask = 7u << kLaneShift;
    static constexpr uint16_t kFlagGovernedByB = 1u << 9;
    static constexpr uint16_t kFlagPassedBy = 1u << 10;  // cached pass-by answer
    static constexpr uint16_t kStampShift = 11;
    static constexpr uint16_t kStampMask = 15u << kStampShift;
    static constexpr uint16_t kStampNone = 15;  // no check since the last change
    static constexpr uint16_t kFlagKept = 1u << 15;  // carried by every setter

    // Fractions along a link are kept in 1/10000 of the link.
    static constexpr int32_t kFractionScale = 10000;
    static constexpr int32_t kNoJitter = -1;
    static constexpr int32_t kNoRadiusOverride = -1;

    // Unset, stamped with the current frame. Bit 15 starts clear: a fresh
    // value has no earlier storage to keep it from.
    sAITarget();
    sAITarget(const sAITarget&) = default;
    sAITarget& operator=(const sAITarget&) = default;
    ~sAITarget() = default;

    // Unset again; keeps only the cached pass-by answer and bit 15.
    void Clear();
    void SetPosition(int32_t x, int32_t y, int32_t z);
    void SetPosition(const sFixedVector& position) { SetPosition(position.x, position.y, position.z); }
    // A fixed point whose height does not count: it reports z 0.
    void SetPosition2DWithRadius(int32_t x, int32_t y, int32_t radius);
    void SetEntity(cEntity* target);
    void SetEntityWithRadius(cEntity* target, int32_t radius);
    // The offset is along the entity's right, forward and up axes.
    void SetEntityOffset(cEntity* target, int32_t x, int32_t y, int32_t z);
    void SetEntityOffset2DWithRadius(cEntity* target, int32_t x, int32_t y, int32_t radius);
    void SetAtNode(AINodeRef node, int32_t radius);
    void SetRadius(int32_t radius);
    void ClearRadius();
    // fraction is 4.12 from a (0) to b (4096). The target keeps it in
    // 1/10000 of the link, and the caller's variable is left holding the
    // fraction times 10000.
    void SetOnLink(AINodeRef a, AINodeRef b, int32_t& fraction);
    void SetOnLinkWithRadius(AINodeRef a, AINodeRef b, int32_t& fraction, int32_t radius);
    void SetOnLinkInLane(AINodeRef a, AINodeRef b, int32_t& fraction, uint32_t lane);
    void SetOnLinkInLaneWithRadius(AINodeRef a, AINodeRef b, int32_t& fraction, uint32_t lane, int32_t radius);

    uint16_t Kind() const { return flags & kKindMask; }
    uint32_t Lane() const { return (flags & kLaneMask) >> kLaneShift; }
    // Set and, for an entity, still there; on a link, both nodes usable.
    bool IsValid() const;
    // False for an entity target whose entity is gone, or a ped lacking bit
    // 0 (needAlive) or bit 1 (needActive) of its ped flag word.
    bool IsEntityTargetUsable(bool needAlive, bool needActive) const;
    // Where the target is now; (0, 0, 0) while it is not valid. A chaser
    // vehicle leads a moving entity target; jitterSeed spreads movers over a
    // lane (kNoJitter: the lane's centre).
    sFixedVector GetPosition(const cEntity* chaser = nullptr, int32_t jitterSeed = kNoJitter) const;
    // The link description of the governing end; false off a link or while
    // that node is not there.
    bool GetLinkInfo(sLinkInfo& info) const;
    int32_t GetRadius() const { return (flags & kFlagRadius) ? value : 0; }
    // Whether the mover has arrived: within the radius (never less than one
    // unit, widened by the mover's speed), or, for a vehicle, driven past
    // the target since its last check. Checked once per frame.
    bool IsReached(const cEntity& mover, bool reset, int32_t radiusOverride = kNoRadiusOverride);
    // The player the target entity belongs to; the first player otherwise.
    cPlayer* GetPlayerOfTarget() const;
    int64_t DistanceSquaredTo(const cEntity& entity, int32_t jitterSeed = kNoJitter) const;
    uint32_t GetRawA() const { return a; }

    // node reference, x, or the x offset
    uint32_t a = 0;
    // node reference, y, or the y offset
    uint32_t b = 0;
    // arrival radius with kFlagRadius, else z or the z offset
    int32_t value = 0;
    cWeakRef entity;
    uint16_t fraction = 0;
    int16_t lastCellX = -1;
    int16_t lastCellY = -1;
    uint16_t flags = 0;

private:
    // Every setter: a new kind, the stamp cleared to "none", the fraction
    // reset; keep says which other bits stay.
    void Reset(uint16_t kind, uint16_t keep);
    void SetLink(AINodeRef from, AINodeRef to, int32_t& linkFraction, uint16_t kind, bool directionRule);
    void ChooseGoverningEnd();
    sFixedVector LinkPosition(int32_t jitterSeed) const;
    sFixedVector EntityPosition(const cEntity& target, const cEntity* chaser) const;
    // A vehicle that crossed the target between two checks.
    bool DrovePast(const cEntity& mover, int32_t radius);
};
