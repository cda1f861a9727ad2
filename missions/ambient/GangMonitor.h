#pragma once
// The gang monitor: the main script's world object that keeps how much
// each gang hates the player. Killing a gang's members or wrecking its cars
// raises the hate, taking one of its vans raises it much more, and time
// lowers it; while a gang hates, it is hostile to the player's group.

#include <array>
#include <cstdint>

#include "script/runtime/ScriptProcess.h"

class cGangMonitor : public cScriptProcess<cGangMonitor, 10> {
public:
    static constexpr int32_t kSlotCount = 10;
    // Slots below this belong to gangs the monitor raises and lowers; the
    // last two only other code writes, and the reset clears.
    static constexpr int32_t kGangSlotCount = 8;
    static constexpr int32_t kNoSlot = -1;
    // The gang of each hate word, in slot order.
    static constexpr std::array<int32_t, kSlotCount> kGangs = {0, 3, 5, 7, 8, 11, 12, 15, 19, 18};
    // The group the hating gangs turn on.
    static constexpr int32_t kPlayerGroup = 13;
    static constexpr int32_t kMaxHate = 450;
    static constexpr int32_t kKillHate = 30;
    static constexpr int32_t kWreckHate = 100;
    static constexpr int32_t kDecay = 5;
    static constexpr int32_t kUpdateFrames = 30;
    static constexpr int32_t kResetUpdateFrames = 60;

    // The slot of the gang's hate word; kNoSlot for a gang without one.
    static int32_t SlotOf(int32_t gang);
    // The gang slot whose cars use the model; kNoSlot for any other model.
    static int32_t SlotOfModel(int32_t model);

    cGangMonitor() = default;
    cGangMonitor(const cGangMonitor&) = delete;
    cGangMonitor& operator=(const cGangMonitor&) = delete;

    // 0 for a gang without a hate word.
    int32_t Hate(int32_t gang) const;
    // Stores the value as it is; a gang without a hate word is ignored,
    // false then.
    bool SetHate(int32_t gang, int32_t value);
    int32_t HateInSlot(int32_t slot) const;

    // Adds amount to the gang's hate, held within 0 to 450 (at 0 the gang's
    // relation to the player's group is reset), then refreshes the
    // relations. False for a gang without a hate word.
    bool RaiseHate(int32_t gang, int32_t amount);
    // Every slot that hates is made hostile to the player's group.
    void UpdateGangRelations() const;

    // Kills by the player of gang members and gang cars raise the hate.
    void OnEntityKilled(const Entity& victim, const Entity& killer, int32_t weaponType) override;

    // --- states ---
    void UpdateHate();

private:
    void RaiseSlot(int32_t slot, int32_t amount);

    std::array<int32_t, kSlotCount> mHate{};
};
