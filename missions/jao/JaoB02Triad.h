#pragma once
// One of JAO_B02's gang: the two goons who come out of the blown van and
// the accountant who runs about his block until the player comes for him.
// Each rides on a buddy that follows the player in and out of his car; on
// top of it a gang member keeps whether it counts as with the player, the
// blip it shows, the briefcase the accountant drops where he dies, and
// four reports to the flow.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/Route.h"
#include "script/library/SuperAIBuddy.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob02 {

inline constexpr int32_t kGangPed = 19;
inline constexpr sFixedVector kAccountantStart{-5952594, -3008635, 0};
inline constexpr int32_t kAccountantRouteCount = 15;
inline constexpr std::array<sFixedVector, kAccountantRouteCount> kAccountantRoute{{
    {-5952594, -3008635, 0},
    {-5925478, -2932040, 0},
    {-5951980, -2864251, 0},
    {-5926134, -2786509, 0},
    {-5953249, -2711757, 0},
    {-5939692, -2642821, 0},
    {-6015590, -2569093, 0},
    {-6113362, -2643313, 0},
    {-6095094, -2721669, 0},
    {-6112092, -2891899, 0},
    {-6057329, -2768200, 0},
    {-5980774, -2769347, 0},
    {-5976023, -2890097, 0},
    {-6063186, -2906604, 0},
    {-6112092, -3000320, 0},
}};
// The briefcase: a generic pickup of this kind that never comes back.
inline constexpr int32_t kBriefcaseKind = 17;

// The van the goons come out of, while JAO_B02 runs; an empty handle
// otherwise.
Vehicle MissionVan();

class cTriad : public cScriptProcess<cTriad, 10u> {
public:
    enum eMode : int32_t { kGoon = 0, kAccountant = 1 };

    cTriad() = default;
    cTriad(const cTriad&) = delete;
    cTriad& operator=(const cTriad&) = delete;

    cSuperAIBuddy buddy;
    cRoute route;
    int32_t mode = kGoon;
    Area runToArea;
    uint8_t inGroup = 0;
    Pickup briefcase;
    Marker briefcaseMarker;
    uint8_t active = 0;
    uint8_t groupedOnce = 0;
    uint8_t briefcaseCollected = 0;
    cHeldCallbackHandle deadReport{*this};
    cHeldCallbackHandle groupedReport{*this};
    cHeldCallbackHandle leftBehindReport{*this};
    cHeldCallbackHandle briefcaseReport{*this};

    const Ped& GetPed() const { return buddy.actor.ped; }
    bool IsPedAlive() const { return GetPed().IsValid() && GetPed().IsAlive(); }

    void Activate(int32_t newMode);
    // Death and arrest: the ped stays in the world as it is.
    void Release();
    // Fail and pass: the ped and the briefcase leave the world.
    void Remove();
    // Before the outro, which walks the ped itself.
    void Halt();
    // Both on foot, or both in the same vehicle.
    bool IsWithPlayerVehicle() const;
    void OnEnterState() override;

    void DISEMBARK();
    void DISEMBARK_AtDest();
    void RUN();
    void RUN_PlayerNear();
    void RUN_CleanUp();
    void GROUP();
    void GROUP_Update();
    void GROUP_LeftBehind();
    void GROUP_LeaderDead();
    void GROUP_WantedLevelChanges();
    void LOOSE();
    void LOOSE_Update();
    void GLOBAL_Dead();
    void DEAD();
    void DEAD_BriefcaseCollected();

private:
    void RecordAIFlag();
    void ForgetAIFlags();
    void ShowBlip(int32_t scale);
    void LetGo(bool removeFromWorld);

    // A second handle on the ped: the buddy lets go of its own when the ped
    // dies, and the briefcase falls where he lies.
    Ped mBody;
};

}  // namespace jaob02
