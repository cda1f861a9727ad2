#pragma once
// HES_B01's scrambler hunt: the process that follows the scrambler now
// hunted. Five invisible rings round it tell how deep the player is; while
// he is inside them a HUD bar and the radar's interference show how close
// he is, and the GPS routes he sets are cancelled. The van, the one
// scrambler that moves, takes its rings along and brings a help text when
// the player has not got to it in 45 seconds. One scrambler process is
// embedded in the main process and armed afresh for each scrambler.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

namespace hesb01 {

// A point given in world units, rounded to the nearest 4.12 step.
constexpr int32_t ToFixed(double units) {
    const double raw = units * kFixedOne;
    return static_cast<int32_t>(raw < 0 ? raw - 0.5 : raw + 0.5);
}
constexpr sFixedVector At(double x, double y, double z) { return {ToFixed(x), ToFixed(y), ToFixed(z)}; }

inline constexpr int32_t kRingCount = 5;
inline constexpr std::array<int32_t, kRingCount> kRingDivisors{1, 2, 4, 7, 10};
inline constexpr sFixedVector kCentrePoint = At(-1740.00, -540.00, 0.00);
inline constexpr int32_t kMeterFull = 100;
inline constexpr int32_t kGpsCancelFrames = 60;
inline constexpr int32_t kHelpFrames = 1350;

// The whole-unit script distance: the root of the summed squares of the
// 4.12 differences, truncated, shifted down by 12.
int32_t WholeDistance(const sFixedVector& a, const sFixedVector& b);
// Ring radii r, r/2, r/4, r/7, r/10 (whole units, truncated) of r = range
// + margin; ring 0 is the outermost.
std::array<int32_t, kRingCount> RingRadii(int32_t range, int32_t margin);
// 0 to 100 from the player's distance to the scrambler: 100 at it, 0 at
// the maximum distance and beyond (and for a maximum of 0).
int32_t MeterValue(int32_t distance, int32_t maximum);
// The radar's interference for a meter value: 1 for 1 to 9, else a tenth.
int32_t InterferenceLevel(int32_t meter);

// Cancels a GPS route the player sets within reach of a scrambler, 60
// frames after the meter saw it.
class cGPSChecker : public cScriptProcess<cGPSChecker, 10u> {
public:
    static constexpr uint16_t kCancelledText = 1334;

    cGPSChecker() = default;
    cGPSChecker(const cGPSChecker&) = delete;
    cGPSChecker& operator=(const cGPSChecker&) = delete;

    // The meter saw a route: the cancelling is scheduled unless it is
    // already.
    void Schedule();

    // --- states ---
    void SetupClearGPS();
    void ClearGPS();
    void GPSStopped();

    uint8_t pending = 0;
};

// The distance meter: its bar, the radar's interference and the GPS
// checker, once a frame while it runs.
class cScrambleMeter : public cScriptProcess<cScrambleMeter, 10u> {
public:
    static constexpr int32_t kBarY = 200;
    static constexpr int32_t kBarColour = 15;
    static constexpr int32_t kBarStyle = 14;
    static constexpr int32_t kBarLabel = 1336;

    cScrambleMeter() = default;
    cScrambleMeter(const cScrambleMeter&) = delete;
    cScrambleMeter& operator=(const cScrambleMeter&) = delete;

    // --- states ---
    void SetScrambleMeter();
    void HaltMeter();

    sFixedVector reference{};
    HudBar bar;
    int32_t maximumDistance = 0;
    int32_t lastMeter = 0;
    cGPSChecker gps;
};

// The van's one help text, 45 seconds after it was armed.
class cMovingScramblerHelp : public cScriptProcess<cMovingScramblerHelp, 10u> {
public:
    static constexpr uint16_t kHelpText = 1338;

    cMovingScramblerHelp() = default;
    cMovingScramblerHelp(const cMovingScramblerHelp&) = delete;
    cMovingScramblerHelp& operator=(const cMovingScramblerHelp&) = delete;

    // --- states ---
    void SetupMovingScramblerHelp();
    void DisplayScramblerHelp();
};

class cScrambler : public cScriptProcess<cScrambler, 10u> {
public:
    static constexpr uint16_t kLeftRingsText = 1330;
    static constexpr uint16_t kInRingsText = 1331;
    static constexpr uint16_t kInnermostText = 1332;
    static constexpr uint16_t kCentreRouteText = 1337;

    cScrambler() = default;
    cScrambler(const cScrambler&) = delete;
    cScrambler& operator=(const cScrambler&) = delete;

    void Setup(const Entity& scrambler, int32_t rangeUnits, int32_t marginUnits, bool smallBlip, bool moves,
               const sCallbackHandle& onDeath);
    void CleanUp();
    void CreateMeterBar();
    void PlaceRings();
    // 0 outside every ring, 1 inside ring 0 only, up to 5 inside ring 4.
    int32_t GetRing(const Entity& who) const;
    void ShowCentreMarker();

    // --- states ---
    void Start();
    void WhenDead();
    void SetupAreaChange();
    void AreaChange();
    void MovingScrambler();

    Entity entity;
    std::array<Area, kRingCount> rings;
    std::array<int32_t, kRingCount> radii{};
    int32_t range = 0;
    int32_t margin = 0;
    int32_t currentRing = 0;
    cHeldCallbackHandle deathCallback{*this};
    Marker blip;
    uint8_t smallBlipFlag = 0;
    uint8_t movingFlag = 0;
    cMovingScramblerHelp help;
    uint8_t helpArmed = 0;
    Marker centreMarker;
    cScrambleMeter meter;

private:
    void RouteToCentre();
    void TakeMeterReference();
};

}  // namespace hesb01
