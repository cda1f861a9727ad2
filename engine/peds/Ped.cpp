#include "engine/peds/Ped.h"

#include <array>

namespace {

std::array<bool, kPedStaticSlots> gSlotFlags{};

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kPedStaticSlots; }

}  // namespace

void ResetPedStatics() { gSlotFlags.fill(false); }

bool PedSlotFlag(int32_t slot) { return IsSlot(slot) && gSlotFlags[slot]; }

void SetPedSlotFlag(int32_t slot, bool on) {
    if (IsSlot(slot)) gSlotFlags[slot] = on;
}
