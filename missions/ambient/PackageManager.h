#pragma once
// The hidden package manager: the main script's world object that keeps
// the city's hundred hidden packages. What exists so far is its trigger
// list of the packages still to collect, the collected count rebuilt from
// the progress record at every world start, the new game's reset and the
// state it waits in until the packages are unlocked; showing and
// collecting a package come with the ambient scripts.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProcess.h"

class cPackageManager : public cScriptProcess<cPackageManager, 10> {
public:
    static constexpr int32_t kPackageCount = 100;
    static constexpr int32_t kNoPackage = -1;
    // 40 units.
    static constexpr int32_t kTriggerRadius = 163840;

    cPackageManager() = default;
    cPackageManager(const cPackageManager&) = delete;
    cPackageManager& operator=(const cPackageManager&) = delete;

    // Where package n lies (its trigger id is n); n outside 0..99 reads as
    // the first.
    static const sFixedVector& PackagePoint(int32_t n);

    // The world start: the list filled with every package, no package
    // shown, each package the progress record marks collected counted and
    // its trigger removed; then the manager waits to be unlocked.
    void BeginWorld();
    // New game: every package uncollected in the progress record, every
    // trigger back, nothing counted.
    void ResetForNewGame();

    int32_t CollectedCount() const { return mCollected; }
    int32_t CurrentPackage() const { return mCurrent; }
    ProximityTriggerList& Triggers() { return mTriggers; }
    const ProximityTriggerList& Triggers() const { return mTriggers; }

    // --- states ---
    void WaitUntilUnlocked();

private:
    ProximityTriggerList mTriggers;
    // The prop of the package now shown.
    Entity mProp;
    int32_t mCurrent = kNoPackage;
    int32_t mCollected = 0;
    // Built and released with the manager, never shown.
    Marker mMarker;
};
