#pragma once
// ZHO_B03's sonar. While the player's boat is in the search area, a tap on
// the screen (or the sonar's pad button) sends a ping: a ring that grows
// from the boat and lights, for a moment, every sunken object and patrol
// boat it reaches. A lit object within reach of the boat is taken for
// raising; patrol boats that hear pings fill the detection meter, and a
// full meter or a boat close by sends that boat to attack. The main process
// owns the sonar and hears of it through the three handles it hands over.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoB03Boats.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhob03 {

inline constexpr int32_t kSunkenObjectCount = 14;
inline constexpr int32_t kPatrolBoatCount = 2;

enum class eSunkenKind : int32_t { Cargo = 0, JunkA = 1, JunkB = 2, Explosive = 3 };

struct sSunkenObject {
    eSunkenKind kind;
    sFixedVector position;
};

inline constexpr std::array<sSunkenObject, kSunkenObjectCount> kSunkenObjects{{
    {eSunkenKind::Cargo, {-3721953, -1202913, 0}},     {eSunkenKind::JunkA, {-3635077, 701685, 0}},
    {eSunkenKind::JunkB, {-3459768, -101007, 0}},      {eSunkenKind::Explosive, {-3571384, -593264, 0}},
    {eSunkenKind::Cargo, {-3872235, -297615, 0}},      {eSunkenKind::Cargo, {-3902832, 750059, 0}},
    {eSunkenKind::Cargo, {-3538534, 377978, 0}},       {eSunkenKind::Cargo, {-3651829, 1041285, 0}},
    {eSunkenKind::Explosive, {-3205488, 421806, 0}},   {eSunkenKind::Cargo, {-3375472, 128573, 0}},
    {eSunkenKind::JunkA, {-3870760, 262635, 0}},       {eSunkenKind::JunkB, {-3463659, 840744, 0}},
    {eSunkenKind::Cargo, {-3041812, 692183, 0}},       {eSunkenKind::JunkA, {-3594199, -1669611, 0}},
}};

// One radar blip of the sonar: a sunken object's or a patrol boat's.
class cSonarBlip : public cScriptProcess<cSonarBlip, 10> {
public:
    static constexpr int32_t kObjectRestingKind = 11;
    static constexpr int32_t kBoatRestingKind = 5;

    cSonarBlip() = default;
    cSonarBlip(const cSonarBlip&) = delete;
    cSonarBlip& operator=(const cSonarBlip&) = delete;

    Marker marker;
    bool on = false;
    bool boatBlip = false;
    int32_t restingKind = kObjectRestingKind;
    Vehicle boat;

    void SetupObject(const sFixedVector& position);
    void SetupBoat(const Vehicle& patrolBoat);
    // A boat blip whose boat is gone lights no more.
    bool CanLight() const;

    // --- states and callbacks ---
    void State_On();
    void Callback_BlipFade();
    void Callback_BlipFade1();
    void Callback_BlipFade2();
    void Callback_BlipFade3();
    void Callback_BlipFade4();
    void Callback_BoatBlipFade();
    void State_Off();
};

class cDetectionMeter : public cScriptProcess<cDetectionMeter, 10> {
public:
    static constexpr int32_t kFull = 1000;
    static constexpr int32_t kDrain = 5;
    static constexpr int32_t kBarY = 256;
    static constexpr uint16_t kLabel = 1350;

    cDetectionMeter() = default;
    cDetectionMeter(const cDetectionMeter&) = delete;
    cDetectionMeter& operator=(const cDetectionMeter&) = delete;

    int32_t level = 0;
    bool locked = false;
    HudBar bar;

    void Start();
    // The bar shows the level, when there is one.
    void Show(bool animate);

    // --- states and callbacks ---
    void State_On();
    void Callback_Tick();
    void State_Off();
};

class cSonarAndCargoHandler : public cScriptProcess<cSonarAndCargoHandler, 10> {
public:
    static constexpr int32_t kPingStep = 15;
    static constexpr int32_t kPingEnd = 191;
    static constexpr int32_t kReach = 86016;
    static constexpr int32_t kContact = 163840;
    static constexpr int32_t kPingHeard = 400;
    static constexpr int32_t kWarnLevel = 751;
    static constexpr int32_t kPingAction = 4;
    static constexpr int32_t kTriggerHelpFrames = 150;
    static constexpr int32_t kTapArmFrames = 30;
    static constexpr uint16_t kTriggerHelp = 1327;
    static constexpr uint16_t kPingHelp = 1328;
    static constexpr uint16_t kDetectionHelp = 1329;
    static constexpr uint16_t kSpottedText = 1341;
    static constexpr uint16_t kContactText = 1344;
    static constexpr uint16_t kAttackedText = 1349;
    static constexpr uint16_t kWarningText = 1363;
    static constexpr int32_t kPingSound = 779;
    static constexpr int32_t kAttackerPingSound = 781;

    cSonarAndCargoHandler() = default;
    cSonarAndCargoHandler(const cSonarAndCargoHandler&) = delete;
    cSonarAndCargoHandler& operator=(const cSonarAndCargoHandler&) = delete;

    std::array<bool, kSunkenObjectCount> taken{};
    int32_t foundIndex = 0;
    int32_t foundCount = 0;
    bool alerted = false;
    bool active = false;
    bool warned = false;
    int32_t pingRadius = 0;
    bool pingHelpShown = false;
    bool boatHeardPing = false;
    bool objectTakenByPing = false;
    bool tapArmed = false;
    bool detectionHelpShown = false;
    bool barShown = false;
    Vehicle playerBoat;
    std::array<cSonarBlip, kSunkenObjectCount + kPatrolBoatCount> blips;
    std::array<bool, kPatrolBoatCount> attackSoundPlayed{};
    cPatrolBoat* patrolBoats = nullptr;
    cDetectionMeter meter;
    cHeldCallbackHandle cargoFoundHandle{*this};
    cHeldCallbackHandle enemyAttackHandle{*this};
    cHeldCallbackHandle enemyLostHandle{*this};
    int32_t savedMapStep = 0;

    void SetupBlips();
    void ScanPing();
    bool TryTakeObject(int32_t index);
    void CheckBoatContact(int32_t boat);
    void BoatHearsPing(int32_t boat);
    void CheckLost();

    // --- states and callbacks ---
    void State_Wait();
    void Callback_GiveSonarTriggerHelp();
    void Callback_SetSonarPingCallback();
    void Callback_Wait_Done();
    void Callback_CheckBoatsAndCargo();
    void State_Ping();
    void Callback_PingExpands();
    void State_Stop();

private:
    void SendToAttack(int32_t boat);
    cPatrolBoat* Boat(int32_t index) const;
};

}  // namespace zhob03
