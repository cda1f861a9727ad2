#pragma once
// HES_B05's hotspot search. The manager leads the player through four
// wireless hotspots in turn: two blinking blips mark each hotspot's
// transmitters, two signal indicators on the HUD show 0 to 5 bars for
// each, and once both show full reception (within 15 units of the
// hotspot's centre) a download runs on the meter. Leaving pauses it,
// staying 256 frames completes it; completed downloads raise the wanted
// level step by step, and the fourth tells the main process.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/SpritePointer.h"

namespace hesb05 {

// A point given in world units, rounded to the nearest 4.12 step.
constexpr int32_t ToFixed(double units) {
    const double raw = units * kFixedOne;
    return static_cast<int32_t>(raw < 0 ? raw - 0.5 : raw + 0.5);
}
constexpr sFixedVector At(double x, double y, double z = 0.0) { return {ToFixed(x), ToFixed(y), ToFixed(z)}; }

inline constexpr int32_t kHotspotCount = 4;
inline constexpr std::array<sFixedVector, kHotspotCount> kHotspots{At(-1211.72, -419.99), At(-1489.99, -369.01),
                                                                  At(-1660.78, -138.45), At(-1889.18, -138.49)};
// 15 units: within it of the centre both indicators show full reception.
inline constexpr int32_t kInnerRadius = 61440;
inline constexpr int32_t kWantedAreaRadius = 130 * kFixedOne;
inline constexpr int32_t kMeterMaximum = 128;
inline constexpr int32_t kMeterStepFrames = 2;
inline constexpr int32_t kBarY = 256;
inline constexpr int32_t kIndicatorY = 200;
inline constexpr int32_t kIndicatorSpacing = 30;
inline constexpr int32_t kIndicatorLevels = 7;
inline constexpr int32_t kFirstIndicatorFrame = 71;
inline constexpr int32_t kIndicatorDrawOrder = 7;
inline constexpr int32_t kBlinkFrames = 10;
inline constexpr int32_t kFirstBlipIcon = 90;
inline constexpr int32_t kBlinkIconA = 91;
inline constexpr int32_t kBlinkIconB = 92;
inline constexpr int32_t kDownloadSound = 429;
inline constexpr int32_t kDownloadVolume = 127;
inline constexpr int32_t kNoSound = -1;

inline constexpr uint16_t kTextBarLabel = 1329;
inline constexpr uint16_t kTextLeftHotspot = 1332;
inline constexpr uint16_t kTextWanted = 1333;
inline constexpr uint16_t kTextDownloading = 1335;
inline constexpr uint16_t kTextDownloadsDone = 1336;

// The two transmitters of hotspot i: its centre plus and minus
// ((i + 1) x 18, (i + 1) x 85, 0) units.
struct sTransmitters {
    sFixedVector first{};
    sFixedVector second{};
};
sTransmitters TransmittersOf(int32_t hotspot);

// The truncated integer square root of the summed squares of the raw
// differences.
int32_t RawDistance(const sFixedVector& a, const sFixedVector& b);

// The wanted level a completed download asks for (index n of the hotspot
// just finished), or -1 when it leaves the level alone.
int32_t WantedRaiseAfter(int32_t hotspot, int32_t wantedLevel);

// The download bar: fills one step every 2 frames while the player stays.
class cMissionDownloadMeter : public cScriptProcess<cMissionDownloadMeter, 10u> {
public:
    cMissionDownloadMeter() = default;
    cMissionDownloadMeter(const cMissionDownloadMeter&) = delete;
    cMissionDownloadMeter& operator=(const cMissionDownloadMeter&) = delete;

    // Shows the bar and fills it on from its value.
    void Start(const sCallbackHandle& done);
    // Hides the bar; the value stays, so a later start resumes from it.
    void Pause();
    // Hides the bar and empties it.
    void Reset();

    // --- states ---
    void IncreaseMeter();
    void SetStateToIncreaseMeter();

    HudBar bar;
    int32_t value = 0;
    cHeldCallbackHandle completionCallback{*this};

private:
    void Hide();
};

// The two signal indicators: 0 to 5 bars each for how near the player is
// to its transmitter against its range, with a flicker to the next level
// near a level's inner edge.
class cMissionWifiSprites : public cScriptProcess<cMissionWifiSprites, 10u> {
public:
    cMissionWifiSprites() = default;
    cMissionWifiSprites(const cMissionWifiSprites&) = delete;
    cMissionWifiSprites& operator=(const cMissionWifiSprites&) = delete;

    void CreateSprites();
    void PointAt(int32_t hotspot);
    void HideAll();
    void DeleteSprites();

    // --- states ---
    void DisplayWifiSprites();
    void SetStateToDisplayWifiSprites();

    std::array<std::array<SpritePointer, kIndicatorLevels>, 2> sprites{};
    std::array<int32_t, 2> shownLevel{-1, -1};
    int32_t hotspotIndex = 0;
    int32_t level = 0;
    int32_t range = 0;
    int32_t distance = 0;
    int32_t doubleRange = 0;
    // 12 fraction bits; shared by both indicators and kept between frames.
    int32_t percent = 0;
    int32_t band = 0;
    sFixedVector first{};
    sFixedVector second{};
    cHeldCallbackHandle notifyCallback{*this};
    uint8_t notifiedInside = 0;
    std::array<uint8_t, 2> inside{};

private:
    void UpdateIndicator(int32_t indicator, const sFixedVector& player);
    void Show(int32_t indicator, int32_t shown);
};

// The blips on the current hotspot's transmitters, blinking every 10
// frames.
class cMissionHotSpotSprites : public cScriptProcess<cMissionHotSpotSprites, 10u> {
public:
    cMissionHotSpotSprites() = default;
    cMissionHotSpotSprites(const cMissionHotSpotSprites&) = delete;
    cMissionHotSpotSprites& operator=(const cMissionHotSpotSprites&) = delete;

    void Setup(int32_t hotspot);
    void ClearBlips();

    // --- states ---
    void SetStateToUpdateHotSpotSprites();
    void UpdateHotSpotSprites();

    int32_t blinkCounter = 0;
    std::array<Marker, 2> blips;
    int32_t hotspotIndex = 0;
    sFixedVector first{};
    sFixedVector second{};
};

class cMissionHotSpotManager : public cScriptProcess<cMissionHotSpotManager, 10u> {
public:
    cMissionHotSpotManager() = default;
    cMissionHotSpotManager(const cMissionHotSpotManager&) = delete;
    cMissionHotSpotManager& operator=(const cMissionHotSpotManager&) = delete;

    // Everything of the search gone: blips, sprites, bar and sound.
    void Shutdown();

    // --- states and callbacks ---
    void StartHotspotManager();
    void WaitForPlayerToEnterWifiArea();
    void InitialWantedRatingIncrease();
    void SetStateToPlayerInWifiArea();
    void PlayerInWifiArea();
    void PlayerLeftWifiArea();
    void DownloadCompleted();
    void AllDownloadsCompleted();

    // "None" until a download plays, and again after each stop: a stop
    // never reaches a channel the manager does not hold.
    int32_t soundChannel = kNoSound;
    int32_t downloadsDone = 0;
    int32_t downloadsTotal = kHotspotCount;
    Marker centreBlip;
    cHeldCallbackHandle completionCallback{*this};
    cMissionHotSpotSprites hotspotBlips;
    cMissionWifiSprites indicators;
    cMissionDownloadMeter meter;
    Area wantedArea;
    uint8_t wantedRaised = 0;

private:
    void StopSound();
};

}  // namespace hesb05
