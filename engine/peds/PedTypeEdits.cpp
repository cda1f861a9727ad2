#include "engine/peds/PedTypeEdits.h"

#include <limits>

#include "engine/core/SectorGrid.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"

namespace {

constexpr uint32_t kPedListMask = 1u << 0;

bool IsNear(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    return dx * dx + dy * dy + dz * dz <= int64_t{kNearbyPedRadius} * kNearbyPedRadius;
}

// Calls each(ped) on the peds of the type (and model) near each player, at
// most limit per player.
template <typename Each>
void ForEachNearbyPed(int32_t type, int32_t model, bool includePinned, int32_t limit, Each each) {
    for (int32_t player = 0; player < kPlayerCount; ++player) {
        const sFixedVector* centre = GetPlayerPosition(player);
        if (centre == nullptr) continue;
        int32_t handled = 0;
        cSectorEntityIterator it;
        for (cEntity* entity = it.Begin(*centre, kNearbyPedRadius, kPedListMask); entity && handled < limit;
             entity = it.Next()) {
            auto* ped = dynamic_cast<cPed*>(entity);
            if (ped == nullptr || ped->GetPedType() != type) continue;
            if (model != kAllModels && ped->GetPedModel() != model) continue;
            if (!includePinned && ped->ScriptRefs() != 0) continue;
            if (!IsNear(ped->GetPosition(), *centre)) continue;
            each(*ped);
            ++handled;
        }
    }
}

// The kind bits of typeB's chosen models; none for a modelB of -1. The
// pair was checked by the table edit.
tKindSet KindBitsOf(int32_t typeB, int32_t modelB) {
    tKindSet bits{};
    if (modelB == kAllModels) {
        SetTypeKindBits(bits, typeB);
    } else if (modelB != -1) {
        SetKindBit(bits, typeB, modelB);
    }
    return bits;
}

constexpr int32_t kEveryPed = std::numeric_limits<int32_t>::max();

}  // namespace

bool MakeTypeHostile(int32_t typeA, int32_t typeB, bool includePinned, int32_t modelA, int32_t modelB) {
    if (!PedInfo().SetTypeHostileBits(typeA, typeB, modelA, modelB)) return false;
    const tKindSet bits = KindBitsOf(typeB, modelB);
    ForEachNearbyPed(typeA, modelA, includePinned, kEveryPed, [&](cPed& ped) {
        const bool had = ped.HasHostileKinds();
        for (size_t i = 0; i < bits.size(); ++i) ped.HostileKinds()[i] |= bits[i];
        ped.NoteHostileSetChange(had);
    });
    return true;
}

bool ClearTypeHostile(int32_t typeA, int32_t typeB, bool includePinned) {
    cPedInfo& info = PedInfo();
    // Both types are checked (and a bad one logged) before anything changes.
    if (info.GetPedInfoRecord(typeA, 0) == nullptr || info.GetPedInfoRecord(typeB, 0) == nullptr) return false;
    const tKindSet bits = KindBitsOf(typeB, kAllModels);
    for (int32_t model = 0; model < info.ModelCount(typeA); ++model) {
        tKindSet set{};
        if (!info.ReadKindSet(set, typeA, model, true)) return false;
        for (size_t i = 0; i < bits.size(); ++i) set[i] &= static_cast<uint8_t>(~bits[i]);
        info.WriteKindSet(set, typeA, model, true);
    }
    ForEachNearbyPed(typeA, kAllModels, includePinned, kEveryPed, [&](cPed& ped) {
        const bool had = ped.HasHostileKinds();
        for (size_t i = 0; i < bits.size(); ++i) ped.HostileKinds()[i] &= static_cast<uint8_t>(~bits[i]);
        ped.NoteHostileSetChange(had);
    });
    return true;
}

bool ClearTypeFriendly(int32_t typeA, int32_t typeB, bool includePinned, int32_t modelA, int32_t modelB) {
    if (!PedInfo().ClearTypeFriendlyBits(typeA, typeB, modelA, modelB)) return false;
    const tKindSet bits = KindBitsOf(typeB, modelB);
    ForEachNearbyPed(typeA, modelA, includePinned, kEveryPed, [&](cPed& ped) {
        for (size_t i = 0; i < bits.size(); ++i) ped.FriendlyKinds()[i] &= static_cast<uint8_t>(~bits[i]);
    });
    return true;
}

bool ResetTypeHostility(int32_t type, bool includePinned, int32_t model) {
    if (!PedInfo().ResetTypeHostileSets(type, model)) return false;
    ForEachNearbyPed(type, model, includePinned, kHostilityResetPedsPerPlayer, [](cPed& ped) {
        ped.SetHostileKindsFromType(ped.GetPedType(), ped.GetPedModel());
    });
    return true;
}

void ForEachNearbyPedOfType(int32_t type, bool includePinned, const std::function<void(cPed&)>& each) {
    ForEachNearbyPed(type, kAllModels, includePinned, kEveryPed, each);
}
