#pragma once
// ZHO_A04's two scenes: the intro, in which the player walks out of Dada's
// door, and the outro at Dada's garage, in which the ambulance is shown
// rocking on its springs while music plays, the garage opens and the
// player walks out. Each calls the main process back once when it is over.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptSequences.h"

class FadeOutAndFadeIn;

namespace zhoa04 {

inline constexpr const char* kIntroScene = "CSS_ZHO_A04_Intro.seq";
inline constexpr const char* kOutroScene = "CSS_ZHO_A04_Outro.seq";
inline constexpr sFixedVector kGaragePoint{1014497, 1597440, 0};
inline constexpr sFixedVector kIntroPlayerStart{1073397, 1543086, 0};
inline constexpr int32_t kIntroPlayerHeading = 450;
inline constexpr sFixedVector kIntroDoor{1064263, 1543331, 0};
inline constexpr int32_t kIntroDoorHeading = -90;
inline constexpr sFixedVector kOutroProps{1007288, 1621565, 4096};
inline constexpr sFixedVector kOutroPlayerRespot{1017774, 1621319, 0};
inline constexpr int32_t kOutroPlayerRespotHeading = 180;
inline constexpr sFixedVector kOutroWalkOutTarget{1016872, 1577615, 0};

// The ambulance's rocking, one roll step per frame in 1/4096 degree.
inline constexpr size_t kRollRows = 281;
using RollTable = std::array<int32_t, kRollRows>;
void FillRollTable(RollTable& table);
// A roll step as a 16-bit engine angle, the sign reversed.
int16_t RollAngle(int32_t value);

class cIntroCutscene : public cScriptSequence<cIntroCutscene, 1u, 10u> {
public:
    cIntroCutscene() = default;
    cIntroCutscene(const cIntroCutscene&) = delete;
    cIntroCutscene& operator=(const cIntroCutscene&) = delete;

    void Play(const sCallbackHandle& endHandle);

    // --- callbacks ---
    void Begin();
    void SceneIn_Finished();
    void WalkOut();
    void EndOfCutscene();

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle end{*this};
    cDoorHandler door;
};

class cOutroCutscene : public cScriptSequence<cOutroCutscene, 1u, 10u> {
public:
    static constexpr int32_t kAmbulanceClass = 195;
    static constexpr int32_t kGarageClass = 196;

    cOutroCutscene() = default;
    ~cOutroCutscene() override;
    cOutroCutscene(const cOutroCutscene&) = delete;
    cOutroCutscene& operator=(const cOutroCutscene&) = delete;

    void Play(const sCallbackHandle& endHandle);

    // --- states and callbacks ---
    void SceneIn_Setup();
    void SceneIn_Finished();
    void RollAmbulance();
    void StartMusicAndAnimation();
    void RestartMusic();
    void OpenGarage();
    void RespotPlayer();
    void WalkPlayerOut();
    void EndOfCutscene();
    void SceneOut_Finished();

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle end{*this};
    DynamicProp prop1;
    DynamicProp prop2;
    int32_t rollIndex = 0;
    RollTable rolls{};

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

}  // namespace zhoa04
