#pragma once
// ZHO_B01's dragon costume. The player wears the head and steers with two
// buttons while the dragon walks on by itself, turns away from walls and
// dances the moves the tutorial and the carnival ask for; a hidden partner
// at his side fires the fireworks of the sway, and five dancers in a line
// carry the body and tail. Every costume part bobs all the time.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/main/MissionRecords.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace zhob01 {

// The dance moves a dragon performs.
enum eDragonMove : int32_t {
    kMoveNone = 0,
    kMoveHalfSpinRight = 1,
    kMoveFullSpinRight = 2,
    kMoveHalfSpinLeft = 3,
    kMoveFullSpinLeft = 4,
    kMoveSway = 5,
};

// One bobbing costume part: the offset climbs to the top and falls back to
// the bottom, one step a frame.
struct sBob {
    static constexpr int32_t kStep = 409;
    static constexpr int32_t kTop = 12288;
    static constexpr int32_t kBottom = 4096;

    int32_t offset = 0;
    bool rising = true;

    void Step();
};

// The steering and turning rules, kept apart from the game so that each can
// be checked on its own.
struct sDragonTurns {
    static constexpr uint32_t kLeftButton = 32;
    static constexpr uint32_t kRightButton = 16;
    static constexpr int32_t kSteer = 5;
    static constexpr int32_t kAutoTurn = 18;
    static constexpr int32_t kSwayStep = 2;
    static constexpr int32_t kSwayFrames = 90;

    // The heading after a frame of steering; the left button wins when both
    // are down. The heading may reach -5 or 360, wrapped only a step later.
    static int32_t Steer(int32_t heading, bool left, bool right);
    // A stuck dragon in these heading windows turns right, else left.
    static bool TurnsRight(int32_t heading);
    static int32_t AutoTurnRight(int32_t heading);
    static int32_t AutoTurnLeft(int32_t heading);
    // One 5-degree step toward a right-angle target; other targets do not
    // turn.
    static int32_t TurnToward(int32_t heading, int32_t target);
    // The sway's heading change on the frame of its counter.
    static int32_t SwayDelta(int32_t frame);
};

class cDragonPlayer : public cScriptProcess<cDragonPlayer, 10> {
public:
    static constexpr int32_t kHeadClass = 33;
    static constexpr int32_t kHeadBob = 8192;
    static constexpr int32_t kPartnerModel = 1;
    static constexpr sFixedVector kPartnerOffset{-2048, 0, 0};
    static constexpr int32_t kPartnerWeapon = 16;
    static constexpr int32_t kPartnerSlot = 6;
    static constexpr int32_t kFireMode = 255;
    static constexpr int32_t kStuckDistance = 408;
    static constexpr int32_t kStuckCheckFrames = 5;
    static constexpr int32_t kAutoTurnFrames = 5;
    static constexpr int32_t kAttachMode = 2;

    cDragonPlayer() = default;
    cDragonPlayer(const cDragonPlayer&) = delete;
    cDragonPlayer& operator=(const cDragonPlayer&) = delete;

    DynamicProp head;
    Ped partner;
    sBob bob{};
    int32_t heading = 0;
    int32_t targetHeading = 0;
    int32_t turnBudget = 0;
    sFixedVector remembered{};
    int32_t move = kMoveNone;
    int32_t progress = 0;
    int32_t swayFrame = 0;
    sPlayerLoadout weapons{};
    cHeldCallbackHandle doneHandle{*this};

    void Setup(const sFixedVector& position, int32_t facing);
    void Release();
    // A move from the walk: the caller's move and heading, the turn budget
    // from the heading, then State_MoveSetup.
    void StartMove(int32_t dance, int32_t target, const sCallbackHandle& done);

    // --- states and callbacks ---
    void State_Walk();
    void State_Idle();
    void State_Bail();
    void State_MoveSetup();
    void State_Perform();
    void CheckCollision();
    void AutoTurnRight();
    void AutoTurnLeft();
    void Activate();
    void UpdateBob();

private:
    void Bobbing();
    void WalkAhead(int32_t lengths) const;
    // One step of the move; true once it is over.
    bool PerformStep();
};

class cDragonBuddy : public cScriptProcess<cDragonBuddy, 10> {
public:
    static constexpr int32_t kDancerModel = 19;
    static constexpr int32_t kFollowDistance = 4096;
    static constexpr uint32_t kFleeFlags = 50331648;

    cDragonBuddy() = default;
    cDragonBuddy(const cDragonBuddy&) = delete;
    cDragonBuddy& operator=(const cDragonBuddy&) = delete;

    Ped dancer;
    DynamicProp body;
    sBob bob{};
    Ped leader;

    void Setup(const sFixedVector& position, int32_t facing, int32_t propClass, int32_t bobStart, const Ped& ahead);
    void Release();

    // --- states and callbacks ---
    void State_Active();
    void State_Idle();
    void State_Bail();
    void PropBobbing();
};

class cDragon : public cScriptProcess<cDragon, 10> {
public:
    static constexpr int32_t kDancers = 5;
    static constexpr sFixedVector kFirstOffset{0, -6144, 0};
    static constexpr sFixedVector kNextOffset{0, -8192, 0};
    static constexpr std::array<int32_t, kDancers> kPropClasses{34, 34, 34, 34, 35};
    static constexpr std::array<int32_t, kDancers> kBobStarts{7372, 6553, 5734, 4914, 4096};

    cDragon() = default;
    cDragon(const cDragon&) = delete;
    cDragon& operator=(const cDragon&) = delete;

    cDragonPlayer player;
    std::array<cDragonBuddy, kDancers> dancers;

    void Setup(const sFixedVector& position, int32_t facing);
    void Release();
    // Walking (the player part's remembered position cleared) or standing
    // bobbing, the player part and the dancers together.
    void Walk();
    void Idle();
};

}  // namespace zhob01
