#pragma once
// HES_C01's second module: the showdown pair at Vuze's place. Vevar charges
// the player or stalks him round the arena's centre, keeping it between
// them; Vedezo steps round an eight-point ring, away from Vevar.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace hesc01 {

inline constexpr sFixedVector kShowdownCentre{-5826478, -3788677, 0};

class cSdVevar : public cScriptProcess<cSdVevar, 10u> {
public:
    // The cosine of the angle at the centre between player and Vevar, and
    // the distance of the centre from the line through them, at which he
    // stops charging (both at most) or stops stalking.
    static constexpr int32_t kStalkCos = 2661;
    static constexpr int32_t kChargeCos = 820;
    static constexpr int32_t kLineGap = 32768;
    static constexpr int32_t kStalkRadius = 36864;

    cSdVevar() = default;
    cSdVevar(const cSdVevar&) = delete;
    cSdVevar& operator=(const cSdVevar&) = delete;

    Ped vevar;
    Marker marker;
    Area area;
    cHeldCallbackHandle deadHandle{*this};

    // (u . v) >> 12 for the unit vectors from the centre to each.
    static int32_t Cosine(const sFixedVector& player, const sFixedVector& vevar);
    // The centre's distance from the line through the player and Vevar.
    static int32_t LineGap(const sFixedVector& player, const sFixedVector& vevar);
    static bool KeepsCharging(int32_t cosine, int32_t gap) { return cosine > kStalkCos || gap > kLineGap; }
    static bool KeepsStalking(int32_t cosine, int32_t gap) { return cosine < kChargeCos && gap <= kLineGap; }
    // The point on the stalking circle, 20 degrees round from Vevar on the
    // side away from the player, mirrored as the game's angle law has it.
    static sFixedVector StalkPoint(const sFixedVector& vevar, const sFixedVector& player);

    void OnEnterState() override;
    void GLOBAL_Dead();
    void WAIT();
    void WAIT_Damaged();
    void WAIT_Done();
    void CHARGE();
    void CHARGE_CheckAngle();
    void STALK();
    void STALK_Damaged();
    void STALK_Run();
    void STALK_CheckAngle();
};

class cSdVedezo : public cScriptProcess<cSdVedezo, 10u> {
public:
    static constexpr int32_t kRingPoints = 8;
    static constexpr std::array<sFixedVector, kRingPoints> kRing{{
        {-5784166, -3747143, 0},
        {-5779169, -3787898, 0},
        {-5782937, -3830824, 0},
        {-5826887, -3833651, 0},
        {-5867724, -3830415, 0},
        {-5872312, -3788677, 0},
        {-5868994, -3748904, 0},
        {-5826887, -3741982, 0},
    }};

    cSdVedezo() = default;
    cSdVedezo(const cSdVedezo&) = delete;
    cSdVedezo& operator=(const cSdVedezo&) = delete;

    Ped vedezo;
    Ped target;
    Marker marker;
    int32_t ringIndex = 0;
    cHeldCallbackHandle deadHandle{*this};

    // Of the two ring neighbours of the index, the one farther from Vevar;
    // the previous one on a tie.
    static int32_t NextRingIndex(int32_t index, const sFixedVector& vevar);
    // Vevar on Vedezo's side of the centre.
    static bool SameSide(const sFixedVector& vevar, const sFixedVector& vedezo);

    void OnEnterState() override;
    void GLOBAL_Dead();
    void WAIT();
    void WAIT_CheckAngle();
    void RUN();
    void RUN_AtDest();
};

}  // namespace hesc01
