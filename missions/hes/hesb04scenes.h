#pragma once
// HES_B04's four scenes, each owned by the main process, which calls it
// back through its done handle: the intro walks the player out of a door;
// the midtro makes the enemy and his car at the meeting place and sees him
// drive off; the outro blows the hideout up; the fail scene brings the IAD
// in two cars to the hideout.

#include <array>
#include <cstdint>

#include "missions/hes/hesb04cars.h"
#include "script/library/DoorHandler.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace hesb04 {

inline constexpr int32_t kScenePlayedEnd = 27;
inline constexpr int32_t kSceneSkippedEnd = 28;
inline constexpr int32_t kSceneOtherEnd = 29;
inline constexpr int32_t kSwapGroup = 5;
inline constexpr sFixedVector kParkingSpot = At(-1982.78, 1712.66, 0);

// The hideout's object group in its intact (0) or destroyed (1) form,
// through the swap manager's entry of the group.
void SetHideoutForm(uint32_t state);

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_B04_Intro.seq";
    static constexpr sFixedVector kPlayerStart = At(-1957.71, 1191.62, 0);
    static constexpr int32_t kPlayerHeading = 180;
    static constexpr sFixedVector kDoor = At(-1957.50, 1194.50, 0);

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states ---
    void Begin();
    void WalkOut();
    void SequenceEnd();
    void IntroEndFinished();
    void Finish();
    void Callback_Out();
    // The mission ends inside the intro: the door walk is cut short and the
    // control it took comes back, or the death or arrest screen would wait
    // for it for ever. Nothing happens once the intro is over.
    void Stop();

    int32_t sequenceSlot = -1;
    cHeldCallbackHandle doneCallback{*this};
    cDoorHandler door;
    uint8_t running = 0;
};

class cNewMidtro : public cScriptSequence<cNewMidtro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_B04_Midtro.seq";
    static constexpr sFixedVector kClearCentre = At(-2044.28, 1034.16, 0);
    static constexpr sFixedVector kClearHalf{158577, 142971, 0};
    static constexpr sFixedVector kCarPoint = At(-2056.38, 1048.96, 0);
    static constexpr int32_t kCarHeading = 70;
    static constexpr sFixedVector kEnemyPoint = At(-2058.90, 1037.39, 0);

    cNewMidtro() = default;
    cNewMidtro(const cNewMidtro&) = delete;
    cNewMidtro& operator=(const cNewMidtro&) = delete;

    void Start(int32_t carModel, const sCallbackHandle& done);

    // --- states and callbacks ---
    void Callback_SetupFinished();
    void Callback_DriverEntersCar();
    void Callback_CarLeaves();
    void Callback_CarTurns();
    void State_CarTurnsDownRoad();
    void Callback_Fade();
    void Callback_EndCutscene();

    Vehicle enemyCar;
    Ped enemy;
    ModelRequest model;
    Area clearingArea;
    int32_t sequenceSlot = -1;
    cHeldCallbackHandle doneCallback{*this};
};

class cOutroCutscene : public cScriptSequence<cOutroCutscene, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_B04_Outro.seq";
    static constexpr int32_t kExplosionSteps = 5;
    static constexpr int32_t kFireCount = 6;

    cOutroCutscene() = default;
    cOutroCutscene(const cOutroCutscene&) = delete;
    cOutroCutscene& operator=(const cOutroCutscene&) = delete;

    void Start(const sCallbackHandle& done);

    // --- callbacks ---
    void Callback_StartExplosions();
    void Callback_Explosions();
    void Callback_Flash();
    void Callback_FadeOut();
    void Callback_EndSetup();
    void Callback_End();

    int32_t explosionCount = 0;
    int32_t sequenceSlot = -1;
    cHeldCallbackHandle doneCallback{*this};
    std::array<Fire, kFireCount> fires{};

private:
    void LightFires();
};

class cCutsceneCar : public cScriptProcess<cCutsceneCar, 10u> {
public:
    cCutsceneCar() = default;
    cCutsceneCar(const cCutsceneCar&) = delete;
    cCutsceneCar& operator=(const cCutsceneCar&) = delete;

    void Start(int32_t carIndex, int32_t carModel);

    // --- states and callbacks ---
    void State_Go();
    void Callback_CarHalt();
    void Callback_DriverLeaves();
    void Callback_PassengerLeaves();
    void Callback_DriverNoCollision();
    void Callback_PassengerNoCollision();
    // Driver, passenger and car gone from the world.
    void Remove();

    int32_t index = 0;
    Vehicle car;
    ModelRequest model;
    Ped driver;
    Ped passenger;
};

class cFailCutscene : public cScriptSequence<cFailCutscene, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_B04_Fail.seq";
    static constexpr sFixedVector kArrivalCentre = At(-2001.36, 1692.46, 0);
    static constexpr sFixedVector kArrivalHalf{75899, 116695, 0};
    // The second area has no extent: it reaches only what stands on its
    // centre.
    static constexpr sFixedVector kSecondCentre = At(-2061.05, 1769.90, 0);
    static constexpr sFixedVector kPlayerMovedTo = At(-1995.60, 1662.91, 0);

    cFailCutscene() = default;
    cFailCutscene(const cFailCutscene&) = delete;
    cFailCutscene& operator=(const cFailCutscene&) = delete;
    ~cFailCutscene() override;

    void Start(int32_t carModel, const sCallbackHandle& done);

    // --- callbacks ---
    void Callback_Setup();
    void Callback_SetupFinished();
    void Callback_Fade();
    void Callback_EndCutsceneSetup();
    void Callback_EndCutscene();

    ModelRequest model;
    Area secondArea;
    Area arrivalArea;
    std::array<cCutsceneCar, 2> cars;
    int32_t sequenceSlot = -1;
    cHeldCallbackHandle doneCallback{*this};
    FadeOutAndFadeIn* fade = nullptr;
};

}  // namespace hesb04
