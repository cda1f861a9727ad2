#pragma once
// The script overlays: the module manager's four slots, which hold the
// modules loaded at the moment (slot 0 the main script, 2 the mini-game
// placeholder, 3 the one mission-like module), and what the engine reads of
// the mission slot.

#include <array>
#include <cstdint>

// The overlay handle of a script slot.
struct sOverlayHandle {
    uint8_t running = 0;
};

// True while a module runs in the slot.
bool IsOverlayRunning(const sOverlayHandle& handle);

// One script module as the manager starts it. The hooks are the module's
// own work; any of them may be null.
struct sOverlayDescriptor {
    const char* name = nullptr;
    uint16_t managerSlot = 0;
    void (*start)() = nullptr;
    void (*update)() = nullptr;
    void (*stop)() = nullptr;
};

class cOverlayManager {
public:
    static constexpr int32_t kSlotCount = 4;

    // Loads the module into its manager slot and runs its start. Like the
    // callers' own bookkeeping, the slot is not tested first: whoever starts
    // a module keeps its slot free. A descriptor naming a slot beyond the
    // four is refused.
    void Start(const sOverlayDescriptor& descriptor);
    // Stops every loaded module and empties all four slots.
    void RequestStopAll();
    // Once per running frame: every loaded module's update, slots 0 to 3,
    // each slot read at its turn so a module that an earlier slot loads into
    // a later one is updated in the same frame.
    void Update();

    bool IsSlotUsed(int32_t slot) const;
    // Null for an empty slot or one outside 0..3.
    const sOverlayDescriptor* SlotDescriptor(int32_t slot) const;
    int32_t RunningCount() const;
    uint32_t UpdateCount() const { return mUpdates; }

    const sOverlayHandle& MissionSlot() const { return mMissionSlot; }
    void SetMissionRunning(bool running) { mMissionSlot.running = running ? 1 : 0; }
    // Set while a mission is being started or wound down.
    uint8_t MissionFlag() const { return mMissionFlag; }
    void SetMissionFlag(uint8_t flag) { mMissionFlag = flag; }

    // A mission module runs, or the mission flag is set.
    bool IsMissionActive() const { return IsOverlayRunning(mMissionSlot) || mMissionFlag != 0; }

private:
    std::array<const sOverlayDescriptor*, kSlotCount> mSlots{};
    uint32_t mUpdates = 0;
    sOverlayHandle mMissionSlot;
    uint8_t mMissionFlag = 0;
};

cOverlayManager& GetOverlayManager();

// The id of the running mission; 0 when none runs.
int32_t GetCurrentMissionId();
void SetCurrentMissionId(int32_t id);
