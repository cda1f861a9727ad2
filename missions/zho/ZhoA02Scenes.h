#pragma once
// ZHO_A02's two scenes: the intro, in which the player walks out through
// Dada's door, and the outro, played behind a fade after the last bomb
// stage, with a tow truck pulling a car past the player. Each calls the
// main process back once when it is over.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace zhoa02 {

inline constexpr const char* kIntroScene = "CSS_ZHO_A02_Intro.seq";
inline constexpr const char* kOutroScene = "CSS_ZHO_A02_Outro.seq";

// Dada's door, which the intro walks the player out of.
inline constexpr sFixedVector kDadaDoor{1064263, 1543331, 0};
inline constexpr int32_t kDadaDoorHeading = -90;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    void Play(const sCallbackHandle& doneCallback);

    // --- callbacks ---
    void Sequence_WalkOut();
    void Sequence_End();

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    cDoorHandler door;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr int32_t kTowTruckSlot = 1;
    static constexpr int32_t kTowedCarSlot = 0;

    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    void Play(const sCallbackHandle& cleanupCallback, const sCallbackHandle& doneCallback);
    void PlaceActors();

    // --- states and callbacks ---
    void Sequence_Setup();
    void Sequence_Play();
    void Sequence_PlayStart();
    void Sequence_End();
    void Sequence_EndFade();
    void Sequence_EndSetup();
    void Sequence_EndComplete();

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    cHeldCallbackHandle cleanup{*this};
    Vehicle towTruck;
    Vehicle towedCar;
    Ped towDriver;
    sFixedVector savedPosition{};
    int32_t savedHeading = 0;
    Vehicle playerVehicle;
    // Slot 0 holds model 10 (the towed car), slot 1 model 14 (the tow
    // truck), handed over by the main process.
    std::array<ModelRequest, 2> models;
    Ped bystander;

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

}  // namespace zhoa02
