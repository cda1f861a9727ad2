/*
 * Keeps one set of shared effect emitters per pad and turns the placement block of a sector into
 * standing world effects. SetUp fills a record, the Emit functions look up its emitters through
 * weak references and pass the request on, and Release empties it again. Callers usually reach the
 * record through GetParticleManager, which follows the current player. World effects bypass the
 * records: PlaceWorldEffects checks the block's size, then creates each effect without keeping a
 * pointer to it.
 */
#include "engine/world/ParticleManager.h"

#include <array>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/FountainStream.h"

namespace {

// Blims of the shared emitters of the current player's record.
constexpr uint8_t kBloodBlims = 16;
// Capacities are 8-bit, so none may exceed 255. The seven shared ones add up to 175 blims, which
// at 28 bytes each is 4900 bytes of particle memory before alignment.
constexpr uint8_t kSparkBlims = 15;
constexpr uint8_t kShrapnelBlims = 20;
constexpr uint8_t kRainBlims = 63;
constexpr uint8_t kSkidSmokeBlims = 16;
constexpr uint8_t kSmokeBlims = 30;
constexpr uint8_t kSteamBlims = 15;
// Past the sprite sheet's frames: the shared chips go untextured.
constexpr uint8_t kShrapnelFrame = 26;
constexpr uint16_t kShrapnelLife = 20;
constexpr uint8_t kDefaultSmokeShade = 3;
// The emitters follow the player's position but not its turns.
constexpr uint8_t kFollowPositionOnly = 3;

// World effects.
constexpr uint8_t kVentBlims = 15;
constexpr sShortVector kFountainJet = {0, 0, 2 * kFixedOne};
constexpr int16_t kFountainLifetime = -1;
constexpr uint16_t kFountainFlags = 1;
constexpr uint16_t kFountainColour = 32569;

// A null emitter still goes through Store, which empties the field and drops the reference on the
// old emitter. Without a player the new emitter is kept but stays unattached at its starting
// position.
template <class Emitter>
void Install(tCountedEmitterRef<Emitter>& field, Emitter* emitter, cEntity* player) {
    field.Store(emitter);
    if (emitter == nullptr || player == nullptr) return;
    emitter->AttachTo(*player, {0, 0, 0}, 0);
    emitter->SetAttachMode(kFollowPositionOnly);
}

}  // namespace

// On a record that is already filled, each new emitter is constructed before Store lets go of the
// one it replaces, so for a while both take up a pool slot.
void sParticleManager::SetUp(sParticleManager& record, const sFixedVector& position, uint32_t padIndex) {
    record.padIndex = padIndex;
    cEntity* player = PlayerTable().Get(static_cast<int32_t>(padIndex));
    const bool current = padIndex == static_cast<uint32_t>(PlayerTable().CurrentIndex());
    // With pad 0 current, setting up pad 1 asks for 0 rain blims instead of 63. The choice is made
    // once, at construction: a later change of the current player does not resize these emitters.
    auto blims = [current](uint8_t count) { return current ? count : uint8_t{0}; };
    Install(record.blood, new cParticleEmitterBlood(position, blims(kBloodBlims)), player);
    Install(record.sparks, new cParticleEmitterSparks(position, blims(kSparkBlims)), player);
    Install(record.shrapnel, new cParticleEmitterShrapnel(position, blims(kShrapnelBlims), kShrapnelFrame, false),
            player);
    Install(record.rain, new cParticleEmitterRain(position, blims(kRainBlims)), player);
    Install(record.skidSmoke, new cParticleEmitterSkidSmoke(position, blims(kSkidSmokeBlims)), player);
    Install(record.smoke, new cParticleEmitterSmoke(position, blims(kSmokeBlims)), player);
    Install(record.steam, new cParticleEmitterSteam(position, blims(kSteamBlims), !current), player);
}

// Calling this twice does no harm, since resetting an empty field does nothing. The pad index
// stays as it was.
void sParticleManager::Release(sParticleManager& record) {
    record.blood.Reset();
    record.sparks.Reset();
    record.shrapnel.Reset();
    record.rain.Reset();
    record.skidSmoke.Reset();
    record.smoke.Reset();
    record.steam.Reset();
}

sParticleManager& ParticleManagerRecord(int32_t padIndex) {
    // Built on the first call and kept until program exit, so a returned reference stays valid
    // between calls.
    static std::array<sParticleManager, sParticleManager::kRecordCount> records;
    if (padIndex < 0 || padIndex >= sParticleManager::kRecordCount) {
        FatalError("ParticleManagerRecord: no pad %d", padIndex);
    }
    return records[static_cast<size_t>(padIndex)];
}

sParticleManager& GetParticleManager() { return ParticleManagerRecord(PlayerTable().CurrentIndex()); }

// --- forwarders ---

void EmitBlood(sParticleManager& record, const cEntity& ped) {
    // The emitter is looked up anew on every call, because the world may have removed it since the
    // last one.
    if (auto* emitter = record.blood.Get()) emitter->Emit(ped);
}

void EmitSparks(sParticleManager& record, const sFixedVector& position, const sFixedVector& direction,
                uint16_t life, bool aimed, int16_t angleOffset, bool jitter, uint16_t colour,
                uint16_t colourSpread, int32_t brightness) {
    if (auto* emitter = record.sparks.Get()) {
        emitter->EmitSpark(position, direction, life, aimed, angleOffset, jitter, colour, colourSpread, brightness);
    }
}

void EmitShrapnel(sParticleManager& record, const sFixedVector& position, const sFixedVector& direction,
                  uint16_t colour, int32_t size) {
    if (auto* emitter = record.shrapnel.Get()) emitter->EmitChip(position, direction, colour, kShrapnelLife, size);
}

void EmitRain(sParticleManager& record, int32_t count) {
    if (auto* emitter = record.rain.Get()) emitter->EmitDrops(count);
}

void EmitSkidSmoke(sParticleManager& record, const sFixedVector& position, const sFixedVector& velocity,
                   bool dusty) {
    if (auto* emitter = record.skidSmoke.Get()) emitter->EmitPuff(position, velocity, dusty);
}

void EmitSmokePuff(sParticleManager& record, const sBlim& puff) { EmitSmokePuff(record, puff, kDefaultSmokeShade); }

void EmitSmokePuff(sParticleManager& record, const sBlim& puff, uint8_t shade) {
    if (auto* emitter = record.smoke.Get()) emitter->EmitPuff(puff, shade);
}

void EmitSteam(sParticleManager& record, const sFixedVector& position, uint16_t colour, int32_t size) {
    if (auto* emitter = record.steam.Get()) emitter->EmitJet(position, colour, size);
}

// --- world effects ---

namespace {

// Far beyond every sector of the grid, and far enough from the 32-bit edge
// that no emitter's offsets from its position can pass it.
constexpr int32_t kEffectReach = 1 << 30;

// Both ends are inclusive. In 4.12 the limit is 262144 world units either way, about half of what
// 32 bits can hold.
bool IsInsideWorld(const sFixedVector& p) {
    const auto inside = [](int32_t v) { return v >= -kEffectReach && v <= kEffectReach; };
    return inside(p.x) && inside(p.y) && inside(p.z);
}

}  // namespace

void PlaceWorldEffects(std::span<const uint8_t> list) {
    if (list.empty()) return;
    if (list.size() < kWorldEffectHeaderBytes) {
        Trace("world.bin: world effects: a block of %zu bytes holds no count; nothing placed", list.size());
        return;
    }
    const uint32_t count = ReadLittleEndian32(list.data());
    // The product is taken in 64 bits: a count of 0x10000000 times 16 would wrap to 0 in 32 bits
    // and pass. The subtraction cannot underflow after the header check above. A block of 36 bytes
    // takes at most 2 records, and spare bytes at the end are ignored.
    if (uint64_t{count} * kWorldEffectRecordBytes > list.size() - kWorldEffectHeaderBytes) {
        Trace("world.bin: world effects: %u records do not fit a block of %zu bytes; nothing placed", count,
              list.size());
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = list.data() + kWorldEffectHeaderBytes + size_t{i} * kWorldEffectRecordBytes;
        // The cast restores the sign: 0xFFFFF000 becomes -4096, which is -1.0.
        const sFixedVector position = {static_cast<int32_t>(ReadLittleEndian32(record + 4)),
                                       static_cast<int32_t>(ReadLittleEndian32(record + 8)),
                                       static_cast<int32_t>(ReadLittleEndian32(record + 12))};
        if (!IsInsideWorld(position)) {
            Trace("world.bin: world effects: record %u lies outside the world; skipped", i);
            // Only this record is dropped; the rest of the list is still placed.
            continue;
        }
        switch (record[0]) {
            case kWorldEffectSteamVent:
                // Nobody holds it: it lives until the world removes it.
                new cParticleEmitterSteam(position, kVentBlims, true);
                break;
            case kWorldEffectFountainJet:
                new cFountainStream(nullptr, position, kFountainJet, kFountainLifetime, kFountainFlags, false,
                                    kFountainColour);
                break;
            default:
                break;
        }
    }
}
