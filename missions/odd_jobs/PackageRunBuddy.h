#pragma once
// The player's partner on a package run: an armed ped who rides in the
// van's passenger seat, gets out when the player stays away from him, follows
// him on foot, fights whatever his sensor picks and boards the van again
// when the player does. He is hostile to the four rival gangs always and
// to the police while the player is wanted.

#include <cstdint>

#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace packagerun {

inline constexpr int32_t kPartnerModel = 19;
inline constexpr int32_t kPartnerSeat = 1;
inline constexpr int32_t kPartnerWeapon = 8;
inline constexpr int32_t kPartnerSkill = 5460;
inline constexpr int32_t kPartnerBurst = 20;
inline constexpr int32_t kPartnerAccuracy = 75;
inline constexpr int32_t kPartnerHealth = 255;
inline constexpr int32_t kWantedFlag = 10;
inline constexpr int32_t kLeaveVanFrames = 90;
inline constexpr int32_t kCheckPlayerFrames = 30;
inline constexpr int32_t kFollowFrames = 30;
inline constexpr int32_t kTargetFrames = 90;
inline constexpr int32_t kStayInVanRadius = 10 * kFixedOne;
inline constexpr int32_t kFollowRadius = 5 * kFixedOne;
inline constexpr uint32_t kPartnerAttackFlags = 0x10000000u;
// Where he walks to: beside and behind the player, in the player's axes.
inline constexpr sFixedVector kFollowOffset{2 * kFixedOne, -3 * kFixedOne, 0};
inline constexpr int32_t kPartnerBlipType = 10;
inline constexpr int32_t kPartnerBlipScale = 2048;

class cAIBuddy : public cScriptProcess<cAIBuddy, 10> {
public:
    cAIBuddy() = default;
    cAIBuddy(const cAIBuddy&) = delete;
    cAIBuddy& operator=(const cAIBuddy&) = delete;
    ~cAIBuddy() override = default;

    void OnEnterState() override;

    // The partner made in the van's passenger seat, riding.
    void Create(const Vehicle& van);
    // Aborts his tasks; withFlags also clears his AI flags and sets them
    // anew.
    void ResetTasks(bool withFlags);
    void SetPartnerAIFlags();

    // --- states ---
    void State_InCar();
    void State_OutOfCar();
    // --- callbacks ---
    void PlayerLeftCar();
    void BuddyLeftCar();
    void CheckPlayer();
    void CheckCar();
    void BuddyEntersCar();
    void FollowPlayer();
    void HasTarget();
    void UpdateTarget();
    void WantedUpdate();
    void Cleanup();

    Ped ped;
    Vehicle van;
    Marker blip;

private:
    // A follow step is due in this state: the player taking another
    // vehicle starts no second one.
    bool following = false;

    bool Alive() const;
    bool PlayerInVan() const;
};

}  // namespace packagerun
