#pragma once
// Walks one ped through one swinging door: the door prop is made, the ped
// walks to a stand point in front of it, turns to the far side, the door
// opens with its sound, the ped walks through, the door closes, both are
// let go and the owner is called back. Missions, the cut-scene bookend and
// the launch points embed one each; an instance walks one ped at a time.
//
//   handler.ped = ...;
//   handler.finished = MakeCallback(...);
//   handler.Create(doorPosition, doorHeading);
//   handler.StartWalkThrough(cDoorHandler::kEnter, false);

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

class cDoorHandler : public cScriptProcess<cDoorHandler, 10> {
public:
    // From the door's +y side to its -y side, and back out.
    static constexpr int32_t kEnter = 0;
    static constexpr int32_t kLeave = 1;

    static constexpr int32_t kDefaultDoorWidth = 10240;
    static constexpr int32_t kDefaultDoorHeight = 16384;
    static constexpr int32_t kOpenSound = 639;
    static constexpr int32_t kCloseSound = 393;
    // Frames the walk through the open door may take before it closes.
    static constexpr int32_t kWalkThroughLimit = 90;

    cDoorHandler() = default;
    cDoorHandler(const cDoorHandler&) = delete;
    cDoorHandler& operator=(const cDoorHandler&) = delete;

    // The owner sets these before Create.
    Ped ped;
    std::array<int32_t, 2> doorSize{kDefaultDoorWidth, kDefaultDoorHeight};
    int32_t doorOption = 0;
    sFixedVector exitPoint{};
    DynamicProp door;
    cHeldCallbackHandle finished{*this};

    // A new closed door at position, turned to heading (whole degrees),
    // proof against everything, not targetable. The earlier door, if any,
    // is let go.
    void Create(const sFixedVector& position, int32_t heading);
    // kEnter or kLeave; any other direction does nothing. snap (kLeave only)
    // first puts the ped 3 units behind the door facing the exit.
    void StartWalkThrough(int32_t direction, bool snap);
    // The walker out through a new door at position, snapped behind it first,
    // with no owner to call back: a scene's walk of the player out of a
    // contact's door.
    void WalkOut(const Entity& walker, const sFixedVector& position, int32_t heading);
    // Ends a walk under way at once, as a mission that ends mid-walk needs:
    // the door goes and the walker gets his collisions back, which a walk
    // past its turn no longer does for a walker who died. The owner hears
    // of it as of a finished walk. Nothing happens without a walk.
    void Stop();

    // --- states ---
    void DoTurn();
    void FinishTurn();
    void OpenDoor();
    void FinishWalking();
    void CloseDoor();
    void FinishClose();
    void Finished();

private:
    // Every state but the two that follow a plain wait drops the pending
    // callbacks first, so whichever of two armed callbacks fires first wins.
    void BeginState(const sScriptFn<cDoorHandler>& state, bool clear);
    // A walk that cannot happen ends in the next frame, so the owner still
    // hears of it.
    void FinishNextFrame();
};
