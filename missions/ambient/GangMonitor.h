#pragma once
// The gang monitor: the main script's world object that keeps how much
// each gang hates the player and lowers it over time. What exists so far
// is its ten hate words, which gang each belongs to, and the periodic
// lowering; the hate's effect on the gangs' relations comes with them.

#include <array>
#include <cstdint>

#include "script/runtime/ScriptProcess.h"

class cGangMonitor : public cScriptProcess<cGangMonitor, 10> {
public:
    static constexpr int32_t kSlotCount = 10;
    static constexpr int32_t kNoSlot = -1;
    // The gang of each hate word, in slot order.
    static constexpr std::array<int32_t, kSlotCount> kGangs = {0, 3, 5, 7, 8, 11, 12, 15, 19, 18};

    // The slot of the gang's hate word; kNoSlot for a gang without one.
    static int32_t SlotOf(int32_t gang);

    cGangMonitor() = default;
    cGangMonitor(const cGangMonitor&) = delete;
    cGangMonitor& operator=(const cGangMonitor&) = delete;

    // 0 for a gang without a hate word.
    int32_t Hate(int32_t gang) const;
    // A gang without a hate word is ignored; false then.
    bool SetHate(int32_t gang, int32_t value);
    int32_t HateInSlot(int32_t slot) const;

    // Every hate above 0 one lower; then again after kUpdateFrames, or after
    // kMissionUpdateFrames while a mission runs, which lowers nothing.
    static constexpr int32_t kUpdateFrames = 30;
    static constexpr int32_t kMissionUpdateFrames = 60;
    static constexpr int32_t kHateStep = 1;
    // --- states ---
    void UpdateHate();

private:
    std::array<int32_t, kSlotCount> mHate{};
};
