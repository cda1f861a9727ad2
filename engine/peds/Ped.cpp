#include "engine/peds/Ped.h"

#include "engine/foundation/SlotFlags.h"

namespace {

tSlotFlags<kPedStaticSlots> gSlotFlags;

}  // namespace

void ResetPedStatics() { gSlotFlags.Reset(); }

bool PedSlotFlag(int32_t slot) { return gSlotFlags.Get(slot); }

void SetPedSlotFlag(int32_t slot, bool on) { gSlotFlags.Set(slot, on); }
