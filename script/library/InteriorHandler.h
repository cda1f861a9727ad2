#pragma once
// One walk-in entrance of a building: up to two sliding door props that
// open when the player walks up on foot and close behind him, and the
// building's interior objects switched in (with the clock locked) while he
// is inside. The swap manager fills one from its swap entries when the
// player comes near one and lets it clean up when he walks 120 units away.
//
//   sInteriorRecord record{...};
//   interior.Setup(group, record);

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

// What the swap manager's entry gives the entrance.
struct sInteriorRecord {
    static constexpr int32_t kMaxDoors = 2;

    int32_t doorCount = 1;
    std::array<int32_t, kMaxDoors> doorClasses{};
    // Closed positions.
    std::array<sFixedVector, kMaxDoors> doorPositions{};
    // Whole degrees.
    std::array<int32_t, kMaxDoors> doorHeadings{};
    // Per axis, how far the door slides when it opens; 0: that axis stays.
    std::array<sFixedVector, kMaxDoors> doorTravel{};
    uint8_t option = 0;
    std::array<DynamicProp, kMaxDoors> doors{};
    int32_t doorState = 0;
};

class cInteriorHandler : public cScriptProcess<cInteriorHandler, 10> {
public:
    static constexpr int32_t kMaxDoors = sInteriorRecord::kMaxDoors;
    static constexpr int32_t kClosed = 0;
    static constexpr int32_t kClosing = 1;
    static constexpr int32_t kOpening = 2;
    static constexpr int32_t kOpen = 3;
    // Group 0 brings group 11 with it.
    static constexpr int32_t kCompanionGroup = 11;
    static constexpr int32_t kDoorStep = 2048;
    static constexpr int32_t kCleanupDistance = 491520;

    cInteriorHandler() = default;
    cInteriorHandler(const cInteriorHandler&) = delete;
    cInteriorHandler& operator=(const cInteriorHandler&) = delete;

    // Set before Setup: the doors are made but no trigger is armed.
    uint8_t noTriggers = 0;

    void Setup(int32_t objectGroup, const sInteriorRecord& record);
    // 1 makes the door props, 0 deletes them and clears the door markers;
    // the doors are closed afterwards either way.
    void CreateDoors(bool create);
    void Activate();
    void Arm();
    // show: the markers in front of the doors with props (behind them when
    // inside), none while noTriggers is set; otherwise they are taken down.
    void ShowDoorMarkers(bool show);
    // The doors slide open from where they are, unless they are open.
    void OpenDoors();
    // The doors slide shut from where they are, unless they are closed.
    void CloseDoors();
    // The interior swapped in when it is out and out when it is in, as the
    // swap does, but wherever the player sits and with the handler's own
    // watches left as they are: for a scene that walks him through a door.
    void SwitchInterior();

    // --- states ---
    void DoorToggle();
    void SwapToggle();
    void AnimateDoors();
    void Cleanup();

    bool IsActive() const { return mActive != 0; }
    bool IsInside() const { return mInside != 0; }
    int32_t DoorState() const { return mDoorState; }
    int32_t DoorCount() const { return mDoorCount; }
    const DynamicProp& Door(int32_t index) const { return mDoors[static_cast<size_t>(index)]; }
    const Marker& DoorMarker(int32_t index) const { return mDoorMarkers[static_cast<size_t>(index)]; }
    const Area& FrontArea(int32_t index) const { return mFrontAreas[static_cast<size_t>(index)]; }
    const Area& BackArea(int32_t index) const { return mBackAreas[static_cast<size_t>(index)]; }
    const sFixedVector& DoorPosition(int32_t index) const { return mDoorPositions[static_cast<size_t>(index)]; }
    int32_t ObjectGroup() const { return mObjectGroup; }
    // The group's state while the player is inside; Setup makes it 1 and
    // the swap manager then gives its entry's own.
    int32_t SwapValue() const { return mGroupState; }
    void SetSwapValue(int32_t value) { mGroupState = value; }

private:
    void SetGroups(bool inside);
    bool PlayerInVehicle() const;
    void ClearDoorMarkers();
    void WatchForCleanup();

    uint8_t mActive = 0;
    uint8_t mInside = 0;
    std::array<Area, kMaxDoors> mFrontAreas{};
    std::array<Area, kMaxDoors> mBackAreas{};
    int32_t mObjectGroup = 0;
    int32_t mGroupState = 0;
    int32_t mDoorCount = 0;
    std::array<int32_t, kMaxDoors> mDoorClasses{};
    std::array<sFixedVector, kMaxDoors> mDoorPositions{};
    std::array<int32_t, kMaxDoors> mDoorHeadings{};
    std::array<sFixedVector, kMaxDoors> mDoorTravel{};
    uint8_t mOption = 0;
    std::array<DynamicProp, kMaxDoors> mDoors{};
    int32_t mDoorState = kClosed;
    std::array<sFixedVector, kMaxDoors> mClosedPositions{};
    std::array<Marker, kMaxDoors> mDoorMarkers{};
};
