#pragma once
// Built modules for the game's mission rows: while one of these lives,
// every row that a mission record points at and that still holds its
// placeholder holds instead a built module of the same name that starts no
// process. The director then offers and launches the game's missions as it
// will once their modules land (each runs until the director stops it).
// The placeholders go back at the end; a module still loaded is stopped
// first.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"

class cBuiltMissionModules {
public:
    cBuiltMissionModules() {
        for (int32_t row = 0; row < kOverlayDescriptorCount; ++row) {
            if (!IsMissionRow(row)) continue;
            cOverlay* placeholder = GetOverlayDescriptor(row)->module;
            if (placeholder == nullptr || !placeholder->IsStandIn()) continue;
            mModules.push_back(std::make_unique<cBuiltModule>(placeholder->Name()));
            mReplaced.emplace_back(row, placeholder);
            RegisterOverlayModule(row, *mModules.back());
        }
    }
    ~cBuiltMissionModules() {
        OverlayManager& manager = GetOverlayManager();
        for (const auto& [row, placeholder] : mReplaced) {
            const OverlayDescriptor& descriptor = *GetOverlayDescriptor(row);
            if (manager.SlotModule(descriptor.managerSlot) == descriptor.module) manager.RequestStop(descriptor);
        }
        manager.ReapStopped();
        for (const auto& [row, placeholder] : mReplaced) RegisterOverlayModule(row, *placeholder);
    }
    cBuiltMissionModules(const cBuiltMissionModules&) = delete;
    cBuiltMissionModules& operator=(const cBuiltMissionModules&) = delete;

private:
    class cBuiltModule final : public Script {
    public:
        explicit cBuiltModule(const char* name) : Script(name) {}
        bool Start() override { return true; }
    };

    // The rows of the odd jobs, side activities, random characters and
    // story missions.
    static bool IsMissionRow(int32_t row) { return (row >= 3 && row <= 31) || (row >= 35 && row <= 104); }

    std::vector<std::unique_ptr<cBuiltModule>> mModules;
    std::vector<std::pair<int32_t, cOverlay*>> mReplaced;
};
