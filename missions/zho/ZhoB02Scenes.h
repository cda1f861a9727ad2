#pragma once
// ZHO_B02's four scenes. The intro sends Dada into his car in the parking
// area; the two pick-ups walk a passenger into the car; the outro at the
// garage walks Dada home. All four load their sequence, play it behind a
// fade when the spot needs clearing (always for the intro), and on a skip,
// or an end that left the actor outside the car, finish behind a fade that
// seats him. Each calls the main process back once through its finished
// handle.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace zhob02 {

inline constexpr const char* kIntroScene = "CSS_ZHO_B02_Intro.seq";
inline constexpr const char* kMidtro1Scene = "CSS_ZHO_B02_Midtro1.seq";
inline constexpr const char* kMidtro2Scene = "CSS_ZHO_B02_Midtro2.seq";
inline constexpr const char* kOutroScene = "CSS_ZHO_B02_Outro.seq";

inline constexpr int32_t kDadaSeat = 3;
inline constexpr int32_t kFirstPassengerSeat = 2;
inline constexpr int32_t kSecondPassengerSeat = 1;
// Where the skipped outro leaves the player, and his heading.
inline constexpr sFixedVector kOutroPlayerEnd{-4428390, -3781181, 0};
inline constexpr int32_t kOutroPlayerHeading = 180;
inline constexpr sFixedVector kIntroPlayerMark{-4429045, -3816079, 0};
inline constexpr sFixedVector kFirstPassengerStart{-5472911, -6871040, 0};
inline constexpr sFixedVector kSecondPassengerStart{-5969920, -2058240, 0};

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    Area sceneArea;
    Ped dada;
    Vehicle car;
    bool faded = false;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle finishedHandle{*this};
    cHeldCallbackHandle moveCarHandle{*this};

    // --- states and callbacks ---
    void Begin();
    void IntroSetup();
    void IntroFinished();
    void MoveDadaIntoCar();
    void SequenceEnd();
    void End();
    void FadeEnd();
    void IntroEndSetup();
    void IntroEndFinished();
    void Finish();

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

// What the two pick-ups share: the box they clear, the car the passenger
// gets into, the passenger the main process makes for them, the start
// behind a fade of their own when the spot is busy, and the end: a
// passenger left outside the car, or a held skip, is seated behind a fade.
class cPickupScene : public cScriptSequence<cPickupScene, 1u, 10u> {
public:
    ~cPickupScene() override;
    cPickupScene(const cPickupScene&) = delete;
    cPickupScene& operator=(const cPickupScene&) = delete;

    Area sceneArea;
    Vehicle car;
    Ped passenger;
    bool faded = false;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle finishedHandle{*this};
    cHeldCallbackHandle createPassengerHandle{*this};

    // --- states and callbacks ---
    void MovePassengerIntoCar();
    void SequenceEnd();
    void FadeEnd();
    void IntroEndSetup();
    void IntroEndFinished();
    void Finish();

protected:
    explicit cPickupScene(int32_t seat) : mSeat(seat) {}

    // Loads the scene and binds its three ends; the scene binds its cues.
    void LoadScene(const char* file, const sFixedVector& centre, const sFixedVector& half);
    // Behind a fade of its own when the car stands by the road or the spot
    // is busy (setup and finished are its two halves): true then.
    bool StartBehindFade(const sCallbackHandle& setup, const sCallbackHandle& finished);
    // The scene's audio and the player's control; true when it plays now,
    // false when it waits for its fade to come back in.
    bool SetUpScene();

private:
    FadeOutAndFadeIn* mFade = nullptr;
    // The scene started behind a fade of its own. Its setup asks this, not
    // the screen: a scene begun while an earlier fade comes back in would
    // find the screen dark and wait for a fade it never started.
    bool mStartFaded = false;
    int32_t mSeat;
};

class cMidtro1 : public cScriptProcessDerived<cMidtro1, cPickupScene> {
public:
    cMidtro1() : cScriptProcessDerived(kFirstPassengerSeat) {}

    void WalkPassengerToCar();

    // --- states and callbacks ---
    void Begin();
    void IntroSetup();
    void IntroFinished();
    void CallCreatePassenger();
};

class cMidtro2 : public cScriptProcessDerived<cMidtro2, cPickupScene> {
public:
    cMidtro2() : cScriptProcessDerived(kSecondPassengerSeat) {}

    // --- states and callbacks ---
    void Begin();
    void IntroSetup();
    void IntroFinished();
    void MovePassengerPath1();
    void MovePassengerPath2();
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    bool faded = false;
    bool walkedBack = false;
    Area sceneArea;
    Ped dada;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle finishedHandle{*this};

    // --- states and callbacks ---
    void Begin();
    void IntroSetup();
    void IntroFinished();
    void OpenGarage();
    void DadaWalkOut();
    void VivirWalkOut();
    void TurnToFace();
    void DadaWalkBackIn();
    void CloseGarage();
    void SequenceEnd();
    void End();
    void FadeEnd();
    void IntroEndSetup();
    void IntroEndFinished();
    void Finish();

private:
    FadeOutAndFadeIn* mFade = nullptr;
    bool mStartFaded = false;
};

}  // namespace zhob02
