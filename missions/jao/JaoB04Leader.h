#pragma once
// What the two target sites' leaders have alike: the leader made and
// dressed for the mission, his marker and health bar, his two reports,
// and the stand he makes at the end of a flight, facing the player,
// shooting when the player comes close and slipping away once the player
// falls far behind. Each site's leader adds his own flight and states.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace jaob04 {

// Both sites' leaders are the same ped type.
inline constexpr int32_t kLeaderPed = 14;

class cSiteLeader : public cScriptProcess<cSiteLeader, 10u> {
public:
    static constexpr int32_t kHealthLabel = 1329;
    static constexpr int32_t kUnderAttack = 1340;
    static constexpr int32_t kFleeing = 1342;

    cSiteLeader(const cSiteLeader&) = delete;
    cSiteLeader& operator=(const cSiteLeader&) = delete;

    Ped leader;
    Marker leaderMarker;
    int32_t variant = 0;
    HudBar healthBar;
    uint8_t alerted = 0;
    uint8_t reminder = 0;
    uint8_t killedBySword = 0;
    cHeldCallbackHandle escapedReport{*this};
    cHeldCallbackHandle killedReport{*this};

    // Clears the callbacks, runs the state-entry hook and sets the leader
    // on the player.
    void Attack();
    // Turns the leader to the player, every frame while he lives.
    void FacePlayer();

    bool LeaderAlive() const { return leader.IsValid() && leader.IsAlive(); }

protected:
    cSiteLeader() = default;

    // The leader, walking, with no cash to drop; invalid when the world
    // could not make him.
    void MakeLeader(int32_t spriteVariant, const sFixedVector& at, int32_t heading);
    // A fresh run: not alerted, the reminder armed, no sword kill yet.
    void Arm(const sCallbackHandle& killed, const sCallbackHandle& escaped);
    void ShowHud();
    void HideHud();
    // The health bar takes the leader's health; false once he is dead.
    bool TakeHealth();
    // Stands facing the player: attacks him within reach, and after the
    // first wait hands over to the site's escape check.
    void StandFacingPlayer(const sCallbackHandle& escapeCheck);
    // One look of the escape check: again after a while while the player
    // is near, else the escaped report.
    void CheckEscapeAgain(const sCallbackHandle& again);
    void NoteSwordKill();
};

}  // namespace jaob04
