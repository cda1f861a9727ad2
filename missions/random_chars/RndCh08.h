#pragma once
// CRND_CH08: a woman meets the player by an alley; after the intro she and
// six armed women attack him, and the fallen come back from spawn points
// out of his sight. Ten of them killed (the first woman counts too), or the
// player more than 100 units from the alley, passes; his death or arrest
// fails.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/random_chars/RandomCharFrame.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

namespace rndch08 {

inline constexpr const rndchar::sModule& kModule = rndchar::kModules[7];
inline constexpr int32_t kAttackers = 6;
inline constexpr int32_t kPassCount = 10;
inline constexpr int32_t kAttackerType = 1;
inline constexpr int32_t kWomanVariant = 3;

// The alley's points 0 to 5 (the attackers' first places), the street's 6
// to 25, and the intro's 26 and 27.
inline constexpr size_t kFirstStreetPoint = 6;
inline constexpr size_t kFirstIntroPoint = 26;
inline constexpr std::array<sFixedVector, 28> kSpawnPoints{{
    {-7658127, 5934858, 0}, {-7593861, 5917041, 0}, {-7600251, 5987901, 0}, {-7776707, 5912904, 0},
    {-7704453, 5869240, 0}, {-7579443, 5839749, 0}, {-7791862, 5916672, 0}, {-7792722, 6019891, 0},
    {-7577190, 5741527, 0}, {-7789773, 5725880, 0}, {-7746109, 5743780, 0}, {-7702651, 5806694, 0},
    {-7578255, 5806080, 0}, {-7583457, 6200893, 0}, {-7692575, 6234849, 0}, {-7790223, 6152970, 0},
    {-7856333, 6143959, 0}, {-7868539, 6051512, 0}, {-7972168, 5882511, 0}, {-7853793, 5797806, 0},
    {-7605535, 6078013, 0}, {-7449559, 6135562, 0}, {-7450337, 6070764, 0}, {-7389471, 6121226, 0},
    {-7449027, 5732270, 0}, {-7448003, 5808538, 0}, {-7602504, 5965537, 0}, {-7544750, 5921014, 0}}};

inline constexpr sFixedVector kContactPoint{-7630725, 5904138, 0};
inline constexpr int32_t kContactHeading = -90;
inline constexpr sFixedVector kWalkTarget0{-7619011, 5934653, 0};
inline constexpr sFixedVector kWalkTarget1{-7593861, 5917041, 0};
inline constexpr sFixedVector kAttackAreaCentre{-7620997, 5918188, 0};
inline constexpr sFixedVector kAttackAreaHalf{84808, 35308, 0};
inline constexpr sFixedVector kEscapePoint{-7628268, 5915607, 0};
inline constexpr int32_t kEscapeDistance = 409600;
inline constexpr int32_t kViewRadius = 12288;
inline constexpr int32_t kSpawnReach = 245760;
inline constexpr int32_t kSpawnRetry = 10;

inline constexpr uint16_t kIntroSubtitle = 1327;
inline constexpr uint16_t kTitle = 1328;
inline constexpr uint16_t kObjective = 1330;

class cHooker : public cScriptProcess<cHooker, 10u> {
public:
    cHooker() = default;
    cHooker(const cHooker&) = delete;
    cHooker& operator=(const cHooker&) = delete;

    // Create mode makes the ped at its alley point at once; respawn mode
    // looks for a spawn point out of the player's view.
    void SetUp(bool create, int32_t attackerIndex, const Area& attackArea);
    void OnEnterState() override;

    // --- states and handlers ---
    void FindOffScreenAlleySpawn();
    void FindOffScreenSpawn();
    void GiveKillOrder();
    void ReleaseHooker();

    Area area;
    bool createFlag = false;
    bool respawning = false;
    int32_t index = 0;
    Marker marker;
    Ped ped;
    // Told when a respawned attacker stands in the world again.
    cHeldCallbackHandle spawned{*this};

private:
    void Create(const sFixedVector& point);
    void TrySpawn(size_t first, size_t end);
};

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    void Begin();
    void WalkHooker0In();
    void WalkHooker1In();
    void SetStateToEndOfCutscene();
    void EndOfCutscene();

    int32_t slot = kRefusedSlot;
    int32_t subtitle = rndchar::kNoSubtitle;
    cHeldCallbackHandle createAttackers{*this};
    cHeldCallbackHandle moveFirst{*this};
    cHeldCallbackHandle moveSecond{*this};
    cHeldCallbackHandle done{*this};
    Ped woman;
    int32_t encounter = 0;
};

class cRND_CH08 : public cScriptProcess<cRND_CH08, 10u> {
public:
    cRND_CH08() = default;
    cRND_CH08(const cRND_CH08&) = delete;
    cRND_CH08& operator=(const cRND_CH08&) = delete;

    Area attackArea;
    std::array<cHooker, kAttackers> attackers{};
    cIntro intro;
    int32_t encounter = 0;
    int32_t deathCount = 0;
    Marker womanMarker;
    Ped woman;

    void Init();
    void OnEnterState() override;

    // --- states and handlers ---
    void DelayedStart();
    void CreateHookers();
    void MoveHookerOne();
    void MoveHookerTwo();
    void DoMission();
    void Start_Mission_0();
    void SetStateToMakeHookersAttack();
    void MakeHookersAttack();
    void MonitorDeaths();
    void CountDeaths();
    void HookerSpawned();
    void OrigHookerDead();
    void SetStateToWaitBeforePassed();
    void WaitBeforePassed();
    void SetStateToPassed();
    void Passed();
    void WaitBeforeFailed();
    void SetStateFailed();
    void Failed();

private:
    void Flee();
    void WatchDeath(size_t index);
    std::array<bool, kAttackers> mWatched{};
    bool mMonitoring = false;
};

// The running module's main process, or null.
cRND_CH08* RunningMission();
void RegisterRndCh08Module();

}  // namespace rndch08
