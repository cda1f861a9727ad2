#pragma once
// What the engine reads of the script overlays: whether a mission module
// runs in the mission slot, and which mission that is.

#include <cstdint>

// The overlay handle of a script slot.
struct sOverlayHandle {
    uint8_t running = 0;
};

// True while a module runs in the slot.
bool IsOverlayRunning(const sOverlayHandle& handle);

class cOverlayManager {
public:
    const sOverlayHandle& MissionSlot() const { return mMissionSlot; }
    void SetMissionRunning(bool running) { mMissionSlot.running = running ? 1 : 0; }
    // Set while a mission is being started or wound down.
    uint8_t MissionFlag() const { return mMissionFlag; }
    void SetMissionFlag(uint8_t flag) { mMissionFlag = flag; }

    // A mission module runs, or the mission flag is set.
    bool IsMissionActive() const { return IsOverlayRunning(mMissionSlot) || mMissionFlag != 0; }

private:
    sOverlayHandle mMissionSlot;
    uint8_t mMissionFlag = 0;
};

cOverlayManager& GetOverlayManager();

// The id of the running mission; 0 when none runs.
int32_t GetCurrentMissionId();
void SetCurrentMissionId(int32_t id);
