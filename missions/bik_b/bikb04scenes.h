#pragma once
// BIK_B04's four scenes: the meeting with Lionel (staged with the shared
// bookend), the trucks at the docks with a boat held in place while Lionel
// leaves his bike for the lead truck, the road block, and the delivery to
// Lebrun with two trucks of his own driving off. Each builds or clears its
// set through the main process's set-up handle and calls its done handle
// once the player has his control back.

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb04base.h"
#include "script/library/AnchorBoat.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace bikb04 {

inline constexpr sFixedVector kIntroPlayer = Point(285.18, 393.90, 0.00);
inline constexpr int32_t kIntroPlayerHeading = 190;
inline constexpr sFixedVector kIntroBookendPoint = Point(284.68, 410.66, 0.00);
inline constexpr sFixedVector kIntroBookendCentre = Point(264.89, 389.96, 0.00);
inline constexpr sFixedVector kIntroBookendHalfSizes = Point(23.18, 7.60, 0.00);
inline constexpr sFixedVector kIntroWalkPoint = Point(285.07, 389.95, 0.00);
inline constexpr sFixedVector kIntroFacePoint = Point(284.79, 385.08, 0.00);
inline constexpr sFixedVector kDocksScenePlayer = Point(165.61, 823.48, 0.00);
inline constexpr int32_t kDocksClearRadius = 50 * kFixedOne;
inline constexpr sFixedVector kDocksBoat = Point(189.12, 854.50, -7.50);
inline constexpr int32_t kDocksBoatHeading = 4;
inline constexpr sFixedVector kLionelStandPoint = Point(165.17, 828.62, 0.00);
inline constexpr sFixedVector kOutroPlayer = Point(1153.14, 431.87, 0.00);
inline constexpr int32_t kOutroPlayerHeading = 340;
inline constexpr sFixedVector kOutroLebrun = Point(1150.32, 443.36, 0.00);
inline constexpr int32_t kOutroLebrunHeading = 160;
inline constexpr sFixedVector kOutroLebrunWalk = Point(1151.60, 437.04, 0.00);
inline constexpr sFixedVector kOutroLebrunAway = Point(1150.59, 471.51, 0.00);

struct sOutroPoint {
    sFixedVector point;
    int32_t heading;
};

inline constexpr std::array<sOutroPoint, 6> kOutroTruckPoints{{
    {Point(1152.69, 446.67, 0), 0},
    {Point(1152.56, 462.63, 0), 0},
    {Point(1127.85, 467.82, 0), 270},
    {Point(1154.95, 439.86, 0), 0},
    {Point(1154.62, 460.36, 0), 0},
    {Point(1134.52, 469.22, 0), 270},
}};

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_BIK_B04_Intro.seq";

    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // The mission ending inside the scene: the sequence stopped and what
    // the scene made let go.
    void Abandon();

    // --- states ---
    void Begin();
    void ReadyToPlaySequence();
    void PlaySequenceNow();
    void TurnToLionel();
    void SequenceEnd();
    void End();

    cHeldCallbackHandle setup{*this};
    cHeldCallbackHandle done{*this};
    int32_t slot = -1;
    // Between the start and the end: a second end event ends nothing.
    uint8_t running = 0;
    Area walkCircle;

private:
    void ReleaseBookend();
    cCutsceneBookendHold bookendHold;
};

class cMidtroDocks : public cScriptSequence<cMidtroDocks, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_BIK_B04_Midtro.seq";

    cMidtroDocks() = default;
    ~cMidtroDocks() override;
    cMidtroDocks(const cMidtroDocks&) = delete;
    cMidtroDocks& operator=(const cMidtroDocks&) = delete;

    // The mission ending inside the scene: the sequence stopped and what
    // the scene made let go.
    void Abandon();

    // --- states ---
    void Begin();
    void MidtroSetup();
    void MidtroFinished();
    void LionelExitBike();
    void LionelStand();
    void LionelEnterTruck();
    void SequenceEnd();
    void Finish();

    cHeldCallbackHandle setup{*this};
    cHeldCallbackHandle done{*this};
    int32_t slot = -1;
    // Between the start and the end: a second end event ends nothing.
    uint8_t running = 0;
    ModelRequest boatModel;
    Vehicle boat;
    Vehicle leadTruck;
    Vehicle followingTruck;
    Ped lionel;
    Area docksCircle;
    cAnchorBoat anchor;

private:
    bool IsLionelOnFootByTruck() const;
    FadeOutAndFadeIn* fade = nullptr;
};

class cMidtroRoadBlock : public cScriptSequence<cMidtroRoadBlock, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_BIK_B04_Roadblock.seq";

    // The mission ending inside the scene: the sequence stopped and what
    // the scene made let go.
    void Abandon();

    // --- states ---
    void Begin();
    void SequenceEnd();
    void Finish();

    cHeldCallbackHandle done{*this};
    int32_t slot = -1;
    // Between the start and the end: a second end event ends nothing.
    uint8_t running = 0;
};

// One of Lebrun's trucks in the outro: it drives through its three points
// once the scene's first event sends it.
class cMissionOutroTruck : public cScriptProcess<cMissionOutroTruck, 10> {
public:
    static constexpr int32_t kCruiseSpeed = 10;
    static constexpr int32_t kDriverType = 5;
    static constexpr int32_t kRouteRadius = 5 * kFixedOne;
    static constexpr int32_t kLastRouteIndex = 2;

    void Create(const ModelRequest& request, int32_t a, int32_t b, int32_t c);
    // The truck and its driver removed.
    void Remove();

    // --- states ---
    void FollowRoute();
    void UpdateRoute();

    Vehicle truck;
    Ped driver;
    std::array<int32_t, 3> points{};
    int32_t routeIndex = 0;
    Area routeCircle;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_BIK_B04_Outro.seq";
    static constexpr int32_t kLebrunType = 6;
    static constexpr int32_t kLebrunVariant = 7;

    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    // The mission ending inside the scene: the sequence stopped and what
    // the scene made let go.
    void Abandon();

    // --- states ---
    void Begin();
    void IntroSetup();
    void IntroFinished();
    void MoveVans();
    void LebrunWalkAway();
    void SequenceEnd();
    void Finish();

    cHeldCallbackHandle setup{*this};
    cHeldCallbackHandle done{*this};
    int32_t slot = -1;
    // Between the start and the end: a second end event ends nothing.
    uint8_t running = 0;
    ModelRequest truckModel;
    Ped lebrun;
    std::array<cMissionOutroTruck, 2> trucks;

private:
    FadeOutAndFadeIn* fade = nullptr;
};

}  // namespace bikb04
