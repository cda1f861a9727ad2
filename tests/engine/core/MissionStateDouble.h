#pragma once
// A mission flow a test sets by hand, in place of the mission director:
// whether a mission runs, which one is active, which are done and how far
// each story contact is; and a record table the test lists, which keeps
// what the replay asked of it. Each is registered for its lifetime.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/MissionState.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"

class cMissionStateDouble final : public iMissionState {
public:
    bool IsMissionRunning() const override { return running; }
    bool IsMissionComplete(uint32_t missionId) const override {
        return std::find(complete.begin(), complete.end(), missionId) != complete.end();
    }
    uint32_t ActiveMissionId() const override { return activeMission; }
    uint32_t CurrentMissionId() const override { return currentMission; }
    sFixedVector ActiveContactPoint() const override { return contactPoint; }
    uint32_t ContactStoryStage(uint32_t contactId) const override {
        for (const auto& [contact, stage] : stages) {
            if (contact == contactId) return stage;
        }
        return 0;
    }

    // Nothing runs, nothing is done.
    void Clear() {
        running = false;
        activeMission = currentMission = kNoMissionId;
        contactPoint = {0, 0, 0};
        complete.clear();
        stages.clear();
    }

    void SetComplete(uint32_t missionId, bool done) {
        std::erase(complete, missionId);
        if (done) complete.push_back(missionId);
    }

    bool running = false;
    uint32_t activeMission = kNoMissionId;
    uint32_t currentMission = kNoMissionId;
    sFixedVector contactPoint{0, 0, 0};
    std::vector<uint32_t> complete;
    void SetStage(uint32_t contactId, uint32_t stage) {
        for (auto& [contact, stored] : stages) {
            if (contact == contactId) {
                stored = stage;
                return;
            }
        }
        stages.emplace_back(contactId, stage);
    }

    // (contact id, story stage)
    std::vector<std::pair<uint32_t, uint32_t>> stages;

private:
    cSeamRegistration<iMissionState> mRegistration{*this};
};

class cMissionRecordTableDouble final : public iMissionRecordTable {
public:
    int32_t FindRecord(uint32_t missionId) const override {
        const auto found = std::find(missions.begin(), missions.end(), missionId);
        return found != missions.end() ? static_cast<int32_t>(found - missions.begin()) : -1;
    }
    bool HasRecord(int32_t index) const override {
        return index >= 0 && static_cast<size_t>(index) < missions.size();
    }
    uint32_t RecordMissionId(int32_t index) const override {
        return HasRecord(index) ? missions[static_cast<size_t>(index)] : kNoMissionId;
    }
    void SetupReplay(int32_t index) override { setups.push_back(index); }
    void StartReplayMission(int32_t index) override { starts.push_back(index); }
    void LoadRecords() override {
        ++loads;
        if (onLoad) onLoad();
    }

    // The mission of each record, by record index.
    std::vector<uint32_t> missions;
    std::vector<int32_t> setups;
    std::vector<int32_t> starts;
    int32_t loads = 0;
    // Run at each load, to look at what the records are loaded from.
    std::function<void()> onLoad;

private:
    cSeamRegistration<iMissionRecordTable> mRegistration{*this};
};
