#pragma once
// JAO_B06, the helicopter ride: after the intro at the helipad the player
// rides as door gunner while a pilot flies him over the enemy base (its
// three props), two waves of gunmen on foot, the pier with its gunmen and
// getaway boats, the rocket men by the statue and last an enemy
// helicopter; when that is destroyed the helicopter flies off and the
// outro plays. Three escaped boats fail the mission, and the player dies
// with his helicopter. The parts are in JaoB06Copter.h, JaoB06Base.h,
// JaoB06Pier.h, JaoB06Rocket.h, JaoB06Enemy.h and JaoB06Scenes.h.

#include <cstdint>

#include "missions/jao/JaoB06Base.h"
#include "missions/jao/JaoB06Copter.h"
#include "missions/jao/JaoB06Enemy.h"
#include "missions/jao/JaoB06Pier.h"
#include "missions/jao/JaoB06Rocket.h"
#include "missions/jao/JaoB06Scenes.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace jaob06 {

inline constexpr uint32_t kMissionId = 969;
inline constexpr int32_t kDescriptor = 78;
inline constexpr int32_t kBoatModel = 11;
inline constexpr int32_t kEnemyModel = 45;
inline constexpr int32_t kHelicopterModel = 3;
inline constexpr sFixedVector kFailSpot = At(-1330.65, -956.66);
inline constexpr int32_t kFailHeading = 90;
inline constexpr uint32_t kEscapedText = 1344;
inline constexpr uint32_t kObjectGroup = cAIBase::kObjectGroup;

class cJAO_B06 : public cScriptProcess<cJAO_B06, 10u> {
public:
    cJAO_B06() = default;
    cJAO_B06(const cJAO_B06&) = delete;
    cJAO_B06& operator=(const cJAO_B06&) = delete;

    cCutscene_Intro intro;
    cCutscene_Outro outro;
    cAICopter copter;
    cAIBase base;
    cAIPier pier;
    cAttackWave firstWave;
    cAttackWave secondWave;
    cRocketWave rocketWave;
    cEnemyCopter enemyCopter;
    ModelRequest boatModel;
    ModelRequest enemyCopterModel;
    ModelRequest helicopterModel;

    void Setup();
    void OnEnterState() override;
    void Cleanup(bool passed);

    void Callback_PlayerDead();
    void Callback_PlayerBusted();
    void State_FailGeneric();
    void Callback_Intro();
    void SetupBase();
    void SetupHeli();
    void DoneIntro();
    void State_AttackBase();
    void State_WaveOne();
    void State_GoToCourtyard();
    void State_WaveTwo();
    void State_AttackPier();
    void State_AttackBoats();
    void State_GoToStatue();
    void State_FailEscaped();
    void State_FinalAssault();
    void TrackBoss();
    void State_ReturnHome();
    void FlyAway();
    void PlayOutro();
    void CleanupOutro();
    void DoneOutro();
    void State_Passed();
    void MissionPassed();
    void FadeOut_FailFade();
    void FadeIn_FailFade();
    void FailMessage();

private:
    // A state reached through a report that keeps the handles armed: only
    // the probe hears of it.
    void NoteState(const char* name);
    static void CleanUpWave(cAttackWave& wave);
};

// The module's row of the module table takes this module.
void RegisterJaoB06Module();

}  // namespace jaob06
