#pragma once
// JAO_B07's scenes: the intro at the contact's door, the short scene at
// Rocco's shop once the player has found it, and the two mid-mission
// scenes (one per shop that can hold him) in which Rocco runs out of his
// shop for his car, or on foot when the car cannot be used, and the player
// follows him to the door. Each takes the player's control, gives it back
// at its end and fires its report once.

#include <cstdint>

#include "missions/jao/JaoB07Parts.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob07 {

inline constexpr const char* kIntroScene = "CSS_JAO_B07_Intro.seq";
inline constexpr const char* kFoundRocco1Scene = "CSS_JAO_B07_FoundRocco1.seq";
inline constexpr const char* kFoundRocco2Scene = "CSS_JAO_B07_FoundRocco2.seq";
inline constexpr const char* kMidtro1Scene = "CSS_JAO_B07_Midtro1.seq";
inline constexpr const char* kMidtro2Scene = "CSS_JAO_B07_Midtro2.seq";
inline constexpr const char* kMidtro2BScene = "CSS_JAO_B07_Midtro2B.seq";

inline constexpr sFixedVector kIntroDoor = At(-1405.45, -922.9);
inline constexpr int32_t kIntroDoorHeading = 90;
inline constexpr sFixedVector kIntroPlayerSpot = At(-1408.0, -922.9);
inline constexpr int32_t kIntroPlayerHeading = 270;
inline constexpr sFixedVector kIntroWalkTo = At(-1401.3, -922.75);

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    cDoorHandler doorHandler;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle report{*this};

    void Begin();
    void WalkOut();
    void SequenceEnd();
    void IntroFinished();
    void End();
    void IntroEndFinished();
    void Finish();
};

class cFoundRocco : public cScriptSequence<cFoundRocco, 1u, 10u> {
public:
    static constexpr int32_t kAtShop2 = 1;
    static constexpr int32_t kAtShop3 = 2;

    cFoundRocco() = default;
    cFoundRocco(const cFoundRocco&) = delete;
    cFoundRocco& operator=(const cFoundRocco&) = delete;

    int32_t variant = kAtShop2;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle report{*this};

    void Begin();
    void SequenceEnd();
    void IntroSetup();
    void End();
    void Finish();
};

// What differs between the scene at shop 2 and the one at shop 3.
struct sMidtroValues {
    const char* scene;
    // Played instead when Rocco's car is unusable at the start; null: the
    // same scene.
    const char* footScene;
    sFixedVector playerSpot;
    int32_t playerHeading;
    sFixedVector door;
    int32_t doorHeading;
    sFixedVector roccoRunOut;
    sFixedVector roccoRunOn;
    uint32_t roccoRunOnFlags;
    // A zero point: no further leg.
    sFixedVector roccoFurtherLeg;
    sFixedVector playerRunOut;
    sFixedVector carCentre;
    int32_t headingFrom;
    int32_t headingTo;
};

extern const sMidtroValues kMidtro1Values;
extern const sMidtroValues kMidtro2Values;

// Whether a car at the heading (whole degrees, any turn) lies in the
// window, both ends inclusive.
bool HeadingInWindow(int32_t heading, int32_t from, int32_t to);

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    explicit cMidtro(const sMidtroValues& values) : mValues(values) {}
    ~cMidtro() override;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    Ped rocco;
    Vehicle car;
    DynamicProp door;
    Area carTestArea;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle report{*this};
    // The run's foot-escape flag, set here when the car is unusable.
    uint8_t* footEscape = nullptr;

    // The file the scene plays, chosen at its start.
    const char* SceneFile();

    void Begin();
    void CreateDoor();
    void RoccoRunOut();
    void SequenceEnd();
    void IntroSetup();
    void RoccoFlee();
    void PlayerRunOut();
    void PlayerTurnToRocco();
    void End();
    void Finish();
    bool IsCarUnusable();

private:
    const sMidtroValues& mValues;
};

// The scene at shop 2.
class cMidtro1 final : public cMidtro {
public:
    cMidtro1() : cMidtro(kMidtro1Values) {}
};

// The scene at shop 3.
class cMidtro2 final : public cMidtro {
public:
    cMidtro2() : cMidtro(kMidtro2Values) {}
};

}  // namespace jaob07
