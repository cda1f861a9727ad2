#pragma once
// The unique stunt jump manager: the main script's world object that
// watches the city's thirty stunt jumps. Near a jump it builds the jump's
// billboard; a car flying off the ramp towards it gets the cinematic
// camera, and smashing the billboard freezes the world a moment, marks the
// jump done for good and shows how many are done.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

// A jump: its billboard (raw 4.12), the billboard's heading in degrees and
// the take-off point on its ramp.
struct sStuntJump {
    sFixedVector billboard;
    int32_t heading;
    sFixedVector takeOff;
};

class cUSJManager : public cScriptProcess<cUSJManager, 10> {
public:
    static constexpr int32_t kJumpCount = 30;
    static constexpr int32_t kNoJump = -1;
    static constexpr int32_t kNoneSmashed = -99;
    // 75 units.
    static constexpr int32_t kTriggerRadius = 307200;
    // 100 units.
    static constexpr int32_t kLeaveDistance = 409600;
    static constexpr int32_t kScanFrames = 4;
    static constexpr int32_t kCameraFrames = 4;
    static constexpr int32_t kLockedCameraFrames = 90;
    static constexpr int32_t kSmashDelayFrames = 3;
    static constexpr int32_t kFreezeFrames = 90;
    static constexpr int32_t kBillboardClass = 52;
    static constexpr int32_t kDoneBillboardClass = 96;
    static constexpr int32_t kSmashedClass = 53;
    // 40 units under the billboard.
    static constexpr int32_t kBuriedDepth = 163840;
    static constexpr int32_t kMinSpeed = 61440;
    // 45 units.
    static constexpr int32_t kCameraReach = 184320;
    // 0.7 units of air under the car.
    static constexpr int32_t kAirborneGap = 2867;
    static constexpr int32_t kTakeOffReach = 5 * kFixedOne;
    static constexpr int32_t kTakeOffTolerance = kFixedOne;
    static constexpr int64_t kMinMoveLength = 32768;
    static constexpr int32_t kStuntCamera = 7;
    static constexpr int32_t kSmashSound = 761;
    static constexpr uint16_t kCountText = 873;
    static constexpr int32_t kCountFrames = 240;

    static const sStuntJump& Jump(int32_t jump);

    cUSJManager() = default;
    cUSJManager(const cUSJManager&) = delete;
    cUSJManager& operator=(const cUSJManager&) = delete;

    // The world start: every jump's trigger, nothing built, the camera
    // free; then the scan.
    void Start();
    // New game: every jump counts as not yet done.
    void ClearJumps() { mJumpDone.fill(0); }
    bool IsJumpDone(int32_t jump) const;
    void SetJumpDone(int32_t jump, bool done);
    int32_t CountDone() const;

    int32_t CurrentJump() const { return mCurrent; }
    int32_t LastSmashed() const { return mLastSmashed; }
    bool IsCameraLocked() const { return mCameraLocked != 0; }
    const DynamicProp& Billboard() const { return mBillboard; }
    const DynamicProp& BuriedPiece() const { return mBuried; }
    const Physical& CollisionObject() const { return mCollision; }
    // The jump's areas and marker, built where the player comes near it.
    const std::array<Location, 3>& BuiltAreas() const { return mAreas; }
    const Marker& BuiltMarker() const { return mMarker; }

    // --- states ---
    void Scan();
    void OnNear();
    void Watch();
    void WatchCamera();
    void OnSmashed();
    void Freeze();
    void Reward();
    void Leave();
    void RestoreCamera();

private:
    void BuildBillboard(int32_t jump, const sFixedVector& position);
    void BuildAreas(const sFixedVector& position);
    bool IsPlayerWithin(const sFixedVector& position, int32_t radius) const;
    bool CameraMayStay(const Vehicle& vehicle) const;
    void UnlockCamera();
    void DeleteBuilt();

    ProximityTriggerList mTriggers;
    DynamicProp mBillboard;
    DynamicProp mBuried;
    Physical mCollision;
    int32_t mCurrent = kNoJump;
    uint8_t mCameraLocked = 0;
    int32_t mLastSmashed = kNoneSmashed;
    // The jump the smash under way belongs to.
    int32_t mSmashed = kNoJump;
    Vehicle mVehicle;
    std::array<Location, 3> mAreas{};
    Marker mMarker;
    // The progress record has no place for them: they live here, as long
    // as the main script does.
    std::array<uint8_t, kJumpCount> mJumpDone{};
};
