#pragma once
// The one table of entities carried by other entities (an object on a
// crane's magnet). Each frame the table moves every carried entity after
// its partner and drops pairs whose entity or partner has gone.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cEntity;

class cEntityAttachments {
public:
    static constexpr int32_t kCapacity = 80;

    struct sEntry {
        cWeakRef entity;   // the carried entity
        cWeakRef partner;  // the entity carrying it
        sFixedVector offset{};
        int16_t heading = 0;  // 16-bit angle from entity to partner at attach time
        uint8_t mode = 0;
    };

    void Init();
    void Clear();

    // Does nothing when all entries are live and none can be freed.
    void Attach(cEntity& entity, cEntity& partner, uint8_t mode, const sFixedVector& offset);
    void Detach(cEntity& entity);
    void Update();
    void OnEntityRemoved(cEntity& entity);

    // Lookups by attached entity: the first live entry of it.
    cEntity* FindPartner(const cEntity& entity) const;
    sFixedVector GetOffset(const cEntity& entity) const;
    uint8_t GetMode(const cEntity& entity) const;
    void SetOffset(const cEntity& entity, const sFixedVector& offset);
    void SetHeading(const cEntity& entity, int16_t heading);
    bool HasPedAttached(const cEntity& partner) const;

    bool IsUsed(int32_t index) const { return mUsed[index] != 0; }
    const sEntry& Entry(int32_t index) const { return mEntries[index]; }

private:
    void Free(int32_t index);
    int32_t FirstFree() const;
    // Frees entries whose entity or partner has gone.
    void Sweep();
    // The first used entry of the entity whose partner is alive; -1 if none.
    int32_t FindLive(const cEntity& entity) const;

    std::array<uint8_t, kCapacity> mUsed{};
    std::array<sEntry, kCapacity> mEntries{};
};

cEntityAttachments& EntityAttachments();
