#pragma once
// BIK_B03: the escort to the hotel. After the intro the player meets a
// friend waiting in his car with his girlfriend beside it; the friend then
// drives a fixed route to a hotel while riders try to close on his car, and
// a suspicion meter rises while they are near, when the car is hurt and
// when the player shoots beside it. At the hotel both walk inside, and the
// player holds the entrance against three waves of bikers (2, 3 and 4),
// none of whom may get in. The player's death or arrest ends it at once; a
// biker inside fails it at once; the friend, the girlfriend or the car lost,
// or the suspicion full, fail it after a fade that clears the mission away.
//
//   RegisterBikB03Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb03parts.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptProcess.h"

constexpr int32_t kBikB03Descriptor = 93;

namespace bikb03 {

inline constexpr sFixedVector kFriendCarPoint = Point(696.70, -305.87, 0);
inline constexpr sFixedVector kRoadAreaCentre = Point(442.98, -952.35, 0);
inline constexpr sFixedVector kRoadAreaHalfSizes = Point(86.43, 12.09, 0);
inline constexpr std::array<int32_t, 3> kWaveSizes{2, 3, 4};

class cBIK_B03 : public cScriptProcess<cBIK_B03, 15> {
public:
    enum eFailReason : int32_t {
        kPlayerLost = 0,
        kFriendDead = 1,
        kGirlfriendDead = 2,
        kCarDead = 3,
        kSuspicion = 4,
        kPedInHotel = 5,
        kBothDead = 6,
    };
    static constexpr int32_t kBikeModel = 97;
    static constexpr int32_t kCarModel = 62;
    static constexpr int32_t kThirdModel = 0;
    static constexpr int32_t kCarHeading = 270;
    static constexpr int32_t kCarColour = 24;
    static constexpr int32_t kFriendRange = 50 * kFixedOne;
    static constexpr int32_t kFleeRange = 60 * kFixedOne;
    static constexpr int32_t kEntryFirst = 10 * kFixedOne;
    static constexpr int32_t kEntrySecond = 2 * kFixedOne;
    static constexpr int32_t kEscorts = 2;
    static constexpr int32_t kEscortDelay = 120;
    static constexpr int32_t kPassengerFrames = 5;
    static constexpr int32_t kPassFrames = 90;
    static constexpr int32_t kCleanupFrames = 30;
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kBikers = 4;
    static constexpr int32_t kSpawnHidden = 5 * kFixedOne;
    // The e-mail the mission's fail takes back: sender, subject, body.
    static constexpr std::array<int32_t, 3> kEmail{939, 1388, 1329};

    cBIK_B03() = default;
    ~cBIK_B03() override;
    cBIK_B03(const cBIK_B03&) = delete;
    cBIK_B03& operator=(const cBIK_B03&) = delete;

    void Init();
    void OnEnterState() override;
    // The text a fail of the reason shows; 0 for the player's own end.
    static uint16_t FailText(int32_t reason);
    // The wave's spawn point: the drawn one, or the next when the player
    // sees it.
    static int32_t WaveSpawnIndex(int32_t drawn);

    // --- states and callbacks ---
    void LoadedCars();
    void State_PlayIntro();
    void CallCallback_IntroDone();
    void Callback_IntroDone();
    void State_GotoFriend();
    void State_GotoFriend_Done();
    void Cleanup_GotoFriend();
    void State_DefendFriendThere();
    void Callback_DefendFriendThere_Done();
    void Callback_EnemyFlees();
    void State_FriendEntersLocation();
    void Callback_FriendEntersLocation_PassengerLeavesCar();
    void Callback_FriendEntersLocation_ReachedEntrance();
    void Callback_PassengerEntersLocation();
    void State_DefendLocation();
    void Callback_BikerDead();
    void Callback_PassDelay();
    void Passed();
    void Fail_PlayerDead();
    void Failed();
    void Fail_FriendDead();
    void Fail_FriendPassengerDead();
    void Fail_FriendCarDead();
    void Fail_Suspicion();
    void Fail_PedInHotel();
    void Fail_BothDead();
    void Callback_Cleanup();
    void Callback_CleanupFadeIn();
    void Callback_DisplayFailReason();

    void Fail(int32_t reason);

    Area friendArea;
    cFriend friendProcess;
    cEnemyMonitor monitor;
    std::array<cBikerEnemy, kBikers> bikers;
    cNewIntro intro;
    Area roadArea;
    ModelRequest escortBikeModel;
    ModelRequest carModel;
    ModelRequest thirdModel;
    ModelRequest bikerBikeModel;
    cEnterLocation friendEntry;
    cEnterLocation girlfriendEntry;
    int32_t bikersAlive = 0;
    int32_t entered = 0;
    int32_t wave = 0;
    int32_t failReason = kPlayerLost;
    // The road area's path nodes are off.
    bool nodesOff = false;

private:
    void HotelEntered();
};

}  // namespace bikb03

// The module of row 93.
using CBIK_B03 = cScriptModule<bikb03::cBIK_B03, &bikb03::cBIK_B03::Init>;

extern CBIK_B03 gBIK_B03;
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterBikB03Module();
