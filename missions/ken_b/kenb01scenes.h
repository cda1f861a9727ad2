#pragma once
// KEN_B01's cut-scenes: the intro (the player out of a door), the midtro at
// the meeting point (a scene copy of the mafia boat swings the crate across
// onto the player's boat and leaves), the pass outro at the jetty (two
// mafia men take the boat away while the player walks to a parked car) and
// the fail outro (the coast guard closing in on the mafia boat).

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/AnchorBoat.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace kenb01 {

// World units to the fixed-point value, rounded to the nearest raw unit.
constexpr int32_t Units(double units) {
    return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector Point(double x, double y, double z) { return {Units(x), Units(y), Units(z)}; }

// --- the scenes' places ---
inline constexpr sFixedVector kIntroPlayerStart = Point(-152.13, 225.07, 0.00);
inline constexpr sFixedVector kIntroDoor = Point(-149.85, 224.60, 0.00);
inline constexpr int32_t kIntroDoorHeading = 90;
inline constexpr sFixedVector kMidtroBoatPlace = Point(444.23, 1025.99, -7.50);
inline constexpr sFixedVector kMidtroMafiaBoatPlace = Point(436.74, 1029.92, -7.50);
inline constexpr sFixedVector kMidtroMafiaGoal = Point(368.59, 1041.79, -7.50);
inline constexpr sFixedVector kCrateOnMafiaBoat = Point(0.00, -3.10, 1.50);
inline constexpr sFixedVector kCrateAfterSkip = Point(0.00, -4.50, 1.50);
inline constexpr std::array<sFixedVector, 2> kHandlerOffsets{Point(-1.25, -1.25, 1.50), Point(-1.25, -1.75, 1.50)};
inline constexpr sFixedVector kCatchPoint = Point(444.23, 1028.99, -7.50);
// Where the sliding crate stops: the player's boat's scene place.
inline constexpr int32_t kCrateLandingY = 4202455;
inline constexpr sFixedVector kOutroPlayerAshore = Point(-272.31, 139.83, -6.00);
inline constexpr sFixedVector kOutroBoatPlace = Point(-278.64, 139.46, -7.50);
inline constexpr sFixedVector kOutroCarPlace = Point(-257.15, 102.21, 0.00);
inline constexpr std::array<sFixedVector, 2> kOutroMafiaStarts{Point(-267.95, 108.59, -1.00),
                                                               Point(-267.49, 102.29, 0.00)};
inline constexpr sFixedVector kOutroRouteStart = Point(-268.24, 127.38, -6.00);
inline constexpr std::array<sFixedVector, 3> kOutroRouteEnds{
    Point(-267.73, 134.94, -6.00), Point(-272.59, 132.31, -6.00), Point(-267.49, 102.29, 0.00)};
inline constexpr sFixedVector kOutroJettyPoint = Point(-272.31, 139.83, -6.00);
inline constexpr std::array<sFixedVector, 2> kOutroBoatGoals{Point(-278.77, 115.50, -7.50),
                                                             Point(-327.14, 86.84, -7.50)};
inline constexpr sFixedVector kOutroSkipPlace = Point(-267.49, 102.29, 0.00);
inline constexpr int32_t kOutroSkipHeading = 90;
inline constexpr sFixedVector kMafiaManOnBoat = Point(-1.25, -1.25, 1.50);
inline constexpr sFixedVector kFailMafiaBoatPlace = Point(436.74, 1029.92, -7.50);
inline constexpr std::array<sFixedVector, 2> kFailGuardPlaces{Point(464.10, 1038.69, -7.50),
                                                              Point(455.05, 1021.12, -7.50)};
inline constexpr std::array<sFixedVector, 2> kFailGuardGoals{Point(445.18, 1037.45, -7.50),
                                                             Point(433.73, 1026.40, -7.50)};
inline constexpr sFixedVector kFailCrateOffset = Point(0.00, -3.00, 1.50);

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_B01_ProperIntro.seq";
    static constexpr uint16_t kCaption = 1344;

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states ---
    void Begin();
    void ReadyToPlaySequence();
    void WalkOut();
    void SequenceEnd();
    void End();

    int32_t slot = -1;
    cHeldCallbackHandle completion{*this};
    cDoorHandler door;
};

class cMissionCrate : public cScriptProcess<cMissionCrate, 10u> {
public:
    static constexpr int32_t kPropClass = 5;
    static constexpr int32_t kStep = kFixedOne / 4;

    cMissionCrate() = default;
    cMissionCrate(const cMissionCrate&) = delete;
    cMissionCrate& operator=(const cMissionCrate&) = delete;

    void CreateCrate(const Vehicle& mafiaBoat);
    void CreateCrewPed(int32_t index, const Vehicle& vehicle);
    // The crate, when there is one, onto the player's boat at the skip
    // place.
    void AttachToPlayerBoat();
    // Callbacks off, the handlers gone; the crate stays.
    void Cleanup();
    // The crate itself gone too (the mission's end).
    void Delete();

    // --- states ---
    void MoveCrate();
    void SetStateToMoveCrate();

    int32_t step = kStep;
    DynamicProp crate;
    cHeldCallbackHandle done{*this};
    std::array<Ped, 2> handlers;
    std::array<bool, 2> animationPlayed{};
    sFixedVector catchPoint = kCatchPoint;
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_B01_Midtro.seq";
    static constexpr uint16_t kCaption = 1343;

    cMidtro() = default;
    ~cMidtro() override;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    void Setup(const Vehicle& playerBoat, int32_t mafiaModelIndex, const sCallbackHandle& onMafiaBoat,
               const sCallbackHandle& onHelicopter, const sCallbackHandle& onDone);
    // A mission that ends inside the scene: what the scene made goes, what
    // it took from the player comes back.
    void Abandon();

    // --- states ---
    void SceneIn_Setup();
    void SceneIn_Finished();
    void MoveCrate();
    void CreateHelicopterNow();
    void GoodsBoatDepart();
    void SequenceEnd();
    void End();
    void SkippedEnd();
    void SkippedSetup();
    void SkippedFinish();

    int32_t slot = -1;
    Vehicle boat;
    ModelRequest mafiaModel;
    cHeldCallbackHandle mafiaBoatHandle{*this};
    cHeldCallbackHandle helicopterHandle{*this};
    cHeldCallbackHandle completion{*this};
    cMissionCrate crate;
    cAnchorBoat boatAnchor;
    cAnchorBoat mafiaAnchor;
    Vehicle sceneMafiaBoat;
    Ped sceneMafiaDriver;
    bool departed = false;
    Area sceneArea;
    FadeOutAndFadeIn* fade = nullptr;
    // Between Setup and the scene's end.
    bool running = false;

private:
    void Cleanup();
};

class cOutroMovePed : public cScriptProcess<cOutroMovePed, 10u> {
public:
    cOutroMovePed() = default;
    cOutroMovePed(const cOutroMovePed&) = delete;
    cOutroMovePed& operator=(const cOutroMovePed&) = delete;

    void Start(const Ped& ped, const sFixedVector& first, const sFixedVector& second, bool faceTheCar);
    // Callbacks off, the ped let go.
    void Stop();

    // --- states ---
    void FollowRoute();
    void UpdateRoute();

    Ped walker;
    std::array<sFixedVector, 2> route{};
    int32_t routeIndex = 0;
    Area goal;
    bool faceCar = false;
};

class cOutroPass : public cScriptSequence<cOutroPass, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_B01_Outro.seq";
    static constexpr uint16_t kCaption = 1342;
    static constexpr int32_t kCarModel = 82;

    cOutroPass() = default;
    ~cOutroPass() override;
    cOutroPass(const cOutroPass&) = delete;
    cOutroPass& operator=(const cOutroPass&) = delete;

    // A mission that ends inside the scene: the mafia men go, the walkers
    // stop.
    void Abandon();

    // --- states ---
    void Begin();
    void SetupScene();
    void MoveVivir();
    void MoveMafiaPeds();
    void MoveBoat();
    void ContinueBoat();
    void SequenceEnd();
    void End();
    void SkippedEnd();
    void SkippedSetup();
    void SkippedFinish();

    int32_t slot = -1;
    cHeldCallbackHandle deleteEnemies{*this};
    cHeldCallbackHandle completion{*this};
    std::array<Ped, 2> mafiaMen;
    std::array<cOutroMovePed, 3> walkers;
    Area boatGoal;
    ModelRequest carModel;
    Vehicle car;
    Vehicle boat;
    FadeOutAndFadeIn* fade = nullptr;

private:
    void Cleanup();
};

class cOutroFail : public cScriptSequence<cOutroFail, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_B01_OutroFail.seq";
    static constexpr std::array<int32_t, 3> kModels{38, 36, 37};

    cOutroFail() = default;
    ~cOutroFail() override;
    cOutroFail(const cOutroFail&) = delete;
    cOutroFail& operator=(const cOutroFail&) = delete;

    void Setup(const sCallbackHandle& onDone);
    // A mission that ends inside the scene: what the scene made goes.
    void Abandon();

    // --- states ---
    void Begin();
    void IntroSetup();
    void IntroFinished();
    void SequenceEnd();
    void End();
    void IntroEndSetup();
    void IntroEndFinished();
    void Finish();

    int32_t slot = -1;
    cHeldCallbackHandle completion{*this};
    std::array<ModelRequest, 3> models;
    // The mafia boat, then the two coast-guard boats.
    std::array<Vehicle, 3> boats;
    std::array<Ped, 3> drivers;
    cAnchorBoat anchor;
    DynamicProp crate;
    FadeOutAndFadeIn* fade = nullptr;
};

}  // namespace kenb01
