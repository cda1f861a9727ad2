#pragma once
// The module manager: four slots holding the script modules loaded at the
// moment (slot 0 the main script, 2 the mini-game placeholder, 3 the one
// mission-like module; no module uses slot 1), the table of the 106 module
// descriptors, and the overlay handles through which owners start and stop
// modules. Modules never unload themselves: a stop is requested and carried
// out at the next reaping point, after every module of the frame has run.

#include <array>
#include <cstdint>

class cOverlay;
class cScriptProcessBase;

// One row of the module table.
struct OverlayDescriptor {
    uint32_t reserved = 0;
    uint16_t managerSlot = 0;
    // 1 from a stop request until the module's Stop ran.
    uint16_t stopPending = 0;
    cOverlay* module = nullptr;
};

// An owner's handle on a module: the address of a table row, or null.
using tOverlayHandle = OverlayDescriptor*;

class OverlayManager {
public:
    static constexpr int32_t kSlotCount = 4;
    static constexpr int32_t kMainSlot = 0;
    static constexpr int32_t kMissionSlot = 3;

    // Loads the descriptor's module into its slot, points the module back at
    // the descriptor and runs its Start. Refused (false, with a trace line)
    // while the slot holds a module, which would otherwise never be updated
    // or stopped again, and for a slot beyond the four.
    bool Start(OverlayDescriptor& descriptor);
    // Marks the stop of a loaded module (through the descriptor it was
    // started with); a module that is not in its slot is left alone, so its
    // descriptor stays free to start again. False when nothing was marked.
    bool RequestStop(const OverlayDescriptor& descriptor);
    // Slots 0 to 3: a module whose stop is pending is stopped and its slot
    // emptied.
    void ReapStopped();
    // Requests the stop of every loaded module, reaps them, and resets the
    // script texts.
    void RequestStopAll();
    // Once per running frame: each loaded module's Update, slots 0 to 3,
    // each slot read at its turn (a module that an earlier slot loads into a
    // later one is updated in the same frame), then the reaping.
    void Update();

    // False outside 0..3.
    bool IsSlotUsed(int32_t slot) const { return SlotModule(slot) != nullptr; }
    // Null for an empty slot or one outside 0..3.
    cOverlay* SlotModule(int32_t slot) const;

private:
    static bool IsSlot(int32_t slot) { return slot >= 0 && slot < kSlotCount; }
    // The reaping; giveBack false at the game's shutdown (cMissionFrame).
    void Reap(bool giveBack);
    bool IsLoaded(const cOverlay& module) const;

    std::array<cOverlay*, kSlotCount> mSlots{};
};

OverlayManager& GetOverlayManager();

// The handle operations. Start and stop refuse (false, no change) for an
// empty handle and while the stop of its descriptor is pending.
bool StartOverlay(tOverlayHandle handle);
bool StopOverlay(tOverlayHandle handle);
// The handle holds a descriptor whose stop is not pending. The slots are not
// looked at: a module that was stopped and reaped still answers true until
// its owner clears the handle.
bool IsOverlayRunning(tOverlayHandle handle);
bool ClearOverlayHandle(tOverlayHandle& handle);

// The module table, in its fixed order.
constexpr int32_t kOverlayDescriptorCount = 106;
constexpr int32_t kMainScriptDescriptor = 0;
constexpr int32_t kScriptInitDescriptor = 1;
constexpr int32_t kMiniGameDummyDescriptor = 105;
// The row's descriptor; null for a row outside 0..105.
tOverlayHandle GetOverlayDescriptor(int32_t row);
// A built module takes its row over from the row's placeholder, which is
// named after it and starts nothing; the row keeps its slot. The modules
// live above the runtime, so each puts itself in its row while the shell
// wires the game, before anything is started from the table. False, with a
// trace line and nothing changed, for a row outside 0..105.
bool RegisterOverlayModule(int32_t row, cOverlay& module);
// The main process of the row's script module while that module holds the
// mission slot; null otherwise (another mission runs, or none).
cScriptProcessBase* RunningMissionProcess(int32_t row);

