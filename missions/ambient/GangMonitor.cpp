/*
 * Keeps a hate counter per slot and turns it into hostility towards the player's group. Gang
 * numbers and car models are first mapped to slots; kills and outside calls then raise a counter,
 * and UpdateHate lowers it on a timer once that state has been entered. UpdateGangRelations only
 * ever sets hostility. Clearing it is left to RaiseSlot when a counter reaches 0 and to the reset
 * after the player is wasted or busted.
 */
#include "missions/ambient/GangMonitor.h"

#include <cstddef>

#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace {

// A slot may have several rows, as slot 5 has for 77, 82 and 84. Slot 2 has none, so wrecked cars
// do not raise its hate.
struct sGangModels {
    int32_t slot;
    int32_t model;
};

// The cars each gang drives, by the gang's slot.
constexpr std::array<sGangModels, 14> kGangModels = {{{0, 69},
                                                      {1, 78},
                                                      {1, 86},
                                                      {3, 72},
                                                      {3, 73},
                                                      {4, 79},
                                                      {4, 85},
                                                      {5, 77},
                                                      {5, 82},
                                                      {5, 84},
                                                      {6, 76},
                                                      {6, 81},
                                                      {7, 74},
                                                      {7, 88}}};

// An empty handle gives -1 in place of a type.
int32_t TypeIdOf(const Entity& entity) {
    return entity.GetEntity() != nullptr ? entity.GetEntity()->GetTypeId() : -1;
}

void ResetGangRelation(int32_t gang) { ClearGroupHostile(gang, cGangMonitor::kPlayerGroup, false); }

}  // namespace

int32_t cGangMonitor::SlotOf(int32_t gang) {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (kGangs[static_cast<size_t>(slot)] == gang) return slot;
    }
    return kNoSlot;
}

int32_t cGangMonitor::SlotOfModel(int32_t model) {
    for (const sGangModels& row : kGangModels) {
        if (row.model == model) return row.slot;
    }
    return kNoSlot;
}

// A gang without a slot passes -1 on, and the range check in HateInSlot turns that into 0.
int32_t cGangMonitor::Hate(int32_t gang) const { return HateInSlot(SlotOf(gang)); }

// Neither clamps nor touches relations. A value of 500 in a gang slot stays until the next decay,
// which makes it 495 and cuts it to 450.
bool cGangMonitor::SetHate(int32_t gang, int32_t value) {
    const int32_t slot = SlotOf(gang);
    if (slot == kNoSlot) return false;
    mHate[static_cast<size_t>(slot)] = value;
    return true;
}

int32_t cGangMonitor::HateInSlot(int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? mHate[static_cast<size_t>(slot)] : 0;
}

bool cGangMonitor::RaiseHate(int32_t gang, int32_t amount) {
    const int32_t slot = SlotOf(gang);
    if (slot == kNoSlot) return false;
    RaiseSlot(slot, amount);
    UpdateGangRelations();
    return true;
}

// The same rule for a rise and the decay: never below 0, where the grudge
// ends with the gang's relation, and never above the cap.
void cGangMonitor::RaiseSlot(int32_t slot, int32_t amount) {
    // The slot is not checked here, so callers must pass a valid one.
    int32_t& hate = mHate[static_cast<size_t>(slot)];
    // Summed in 64 bits so that a large amount cannot overflow. From 440 a kill gives 470, stored
    // as 450; from 3 a decay gives -2, stored as 0.
    const int64_t raised = static_cast<int64_t>(hate) + amount;
    if (raised <= 0) {
        hate = 0;
        ResetGangRelation(kGangs[static_cast<size_t>(slot)]);
    } else {
        hate = raised > kMaxHate ? kMaxHate : static_cast<int32_t>(raised);
    }
}

void cGangMonitor::UpdateGangRelations() const {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (mHate[static_cast<size_t>(slot)] != 0) {
            SetGroupHostile(kGangs[static_cast<size_t>(slot)], kPlayerGroup, false);
        }
    }
}

void cGangMonitor::OnEntityKilled(const Entity& victim, const Entity& killer, int32_t /*weaponType*/) {
    if (!IsPlayerTypeId(TypeIdOf(killer))) return;
    const int32_t victimType = TypeIdOf(victim);
    if (IsPedTypeId(victimType)) {
        Ped ped;
        ped.Assign(victim);
        // The ped's type serves as its gang number: type 7 is found in slot 3.
        const int32_t slot = SlotOf(ped.GetPedType());
        if (slot == kNoSlot || slot >= kGangSlotCount) return;
        RaiseSlot(slot, kKillHate);
        UpdateGangRelations();
    } else if (IsVehicleTypeId(victimType)) {
        Vehicle vehicle;
        vehicle.Assign(victim);
        const int32_t slot = SlotOfModel(vehicle.GetModelIndex());
        if (slot == kNoSlot) return;
        RaiseSlot(slot, kWreckHate);
        UpdateGangRelations();
    }
}

void cGangMonitor::UpdateHate() {
    ClearCallbacks();
    EnterState("cGangMonitor::UpdateHate");
    // This clears all ten slots, the two that do not decay included, and repeats at the longer
    // interval while the condition lasts.
    if (GetScriptPlayer(0).IsWastedOrBusted()) {
        mHate.fill(0);
        for (const int32_t gang : kGangs) ResetGangRelation(gang);
        WaitFrames(kResetUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cGangMonitor::UpdateHate)));
        return;
    }
    for (int32_t slot = 0; slot < kGangSlotCount; ++slot) {
        // Empty slots are skipped, since RaiseSlot would reset their relation at each pass. One
        // kill's 30 points are gone after six decays of 5.
        if (mHate[static_cast<size_t>(slot)] != 0) RaiseSlot(slot, -kDecay);
    }
    UpdateGangRelations();
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cGangMonitor::UpdateHate)));
}
