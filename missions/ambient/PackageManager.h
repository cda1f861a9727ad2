#pragma once
// The hidden package manager: the main script's world object that keeps
// the city's hundred hidden packages. It shows a package as a prop only
// while the player is near it; shooting or smashing the prop collects the
// package for good (its bit in the progress record) and shows the count.
// Nothing shows before the city is opened (mission 947 done) or while 947
// runs.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProcess.h"

// A package's place: raw 4.12 position and a heading in degrees.
struct sPackagePlace {
    sFixedVector position;
    int32_t heading;
};

class cPackageManager : public cScriptProcess<cPackageManager, 10> {
public:
    static constexpr int32_t kPackageCount = 100;
    static constexpr int32_t kNoPackage = -1;
    // 40 units.
    static constexpr int32_t kTriggerRadius = 163840;
    // 65 units.
    static constexpr int32_t kLeaveDistance = 266240;
    static constexpr int32_t kLockedPollFrames = 60;
    static constexpr int32_t kScanFrames = 3;
    static constexpr int32_t kAnimateDelayFrames = 2;
    static constexpr int32_t kPackagePropClass = 55;
    static constexpr int32_t kDebrisPropClass = 116;
    static constexpr int32_t kPackageHealth = 127;
    static constexpr uint16_t kCountText = 872;
    static constexpr int32_t kCountFrames = 240;
    static constexpr uint32_t kUnlockMission = 947;

    cPackageManager() = default;
    cPackageManager(const cPackageManager&) = delete;
    cPackageManager& operator=(const cPackageManager&) = delete;

    // Where package n lies (its trigger id is n); n outside 0..99 reads as
    // the first.
    static const sFixedVector& PackagePoint(int32_t n);
    static const sPackagePlace& Package(int32_t n);

    // The world start: the list filled with every package, no package
    // shown, each package the progress record marks collected counted and
    // its trigger removed; then the manager waits to be unlocked.
    void BeginWorld();
    // New game: every package uncollected in the progress record, every
    // trigger back, nothing counted.
    void ResetForNewGame();

    int32_t CollectedCount() const { return mCollected; }
    int32_t CurrentPackage() const { return mCurrent; }
    const DynamicProp& Prop() const { return mProp; }
    ProximityTriggerList& Triggers() { return mTriggers; }
    const ProximityTriggerList& Triggers() const { return mTriggers; }

    // --- states ---
    void WaitUntilUnlocked();
    void Update();
    void SetupProp();
    void WatchProp();
    void Animate();
    void DestroyedPackage();
    void CleanupProp();

private:
    ProximityTriggerList mTriggers;
    // The prop of the package now shown, or its debris.
    DynamicProp mProp;
    int32_t mCurrent = kNoPackage;
    int32_t mCollected = 0;
    // Built and released with the manager, never shown.
    Marker mMarker;
};
