#pragma once
// KEN_A03's helpers inside its main process: the two dealers the player
// trades with, the help texts shown one step at a time when the help line
// is free, and the switch of the player's two police flags near the
// apartment.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace kena03 {

inline constexpr int32_t kDealCount = 2;
// Where each deal is done, by deal index.
inline constexpr std::array<sFixedVector, kDealCount> kDealPoints{{
    {864256, 1908736, 0},
    {2537840, 1785896, 0},
}};
inline constexpr sFixedVector kApartmentPoint{1543536, 92078, 0};

// A dealer of one deal, turned towards the player while the flow wants.
class cMissionDealer : public cScriptProcess<cMissionDealer, 10> {
public:
    static constexpr sFixedVector kWalkAwayTarget{900505, 1966899, 0};
    static constexpr int32_t kCheckFrames = 10;

    cMissionDealer() = default;
    cMissionDealer(const cMissionDealer&) = delete;
    cMissionDealer& operator=(const cMissionDealer&) = delete;

    void OnEnterState() override;

    // The dealer of deal index at its deal point.
    void Create(int32_t dealIndex);
    void ShowMarkers(bool show);
    void AddSecondMarker();
    void RemoveMarkers();
    void WalkAway();

    // --- states ---
    void CheckCops();
    void SetStateToCheckCops();
    void Cleanup();

    Ped ped;
    uint8_t facePlayer = 0;
    int32_t index = 0;
    Marker markerA;
    Marker markerB;
    cHeldCallbackHandle fledHandle{*this};
};

// Six help texts, one per step; each is shown once until the flow clears
// the shown flags.
class cHelpTextManager : public cScriptProcess<cHelpTextManager, 10> {
public:
    static constexpr int32_t kSteps = 6;
    static constexpr std::array<uint16_t, kSteps> kTexts{1327, 1328, 1329, 1331, 1332, 1333};
    static constexpr int32_t kRetryFrames = 5;
    static constexpr int32_t kChainStep = 3;
    static constexpr int32_t kChainFrames = 300;
    static constexpr int32_t kShownFrames = 240;

    cHelpTextManager() = default;
    cHelpTextManager(const cHelpTextManager&) = delete;
    cHelpTextManager& operator=(const cHelpTextManager&) = delete;

    // The step's text due after frames.
    void ShowAfter(int32_t frames);

    // --- states ---
    void SetStatetoShowHelpText();
    void ShowHelpText();

    std::array<uint8_t, kSteps> shown{};
    int32_t step = 0;
};

// The player's two police flags set inside the circle around the
// apartment, cleared outside it.
class cMissionIgnoreManager : public cScriptProcess<cMissionIgnoreManager, 10> {
public:
    static constexpr int32_t kZoneRadius = 163840;

    cMissionIgnoreManager() = default;
    cMissionIgnoreManager(const cMissionIgnoreManager&) = delete;
    cMissionIgnoreManager& operator=(const cMissionIgnoreManager&) = delete;

    // --- states ---
    void StartIgnoreManager();
    void WaitUntilNearSafehouse();
    void SetStateToNearSafehouse();
    void NearSafehouse();

    Area zone;
};

}  // namespace kena03
