/*
 * Declares the scene players with the cue ids, sequence files and places they share. The owner
 * fills in a scene's handles and actors and then enters Begin, or calls Start for the dumpster.
 * The loaded sequence is known by its slot, and cues come back as calls to the public methods.
 * Those methods either direct actors or move the scene to its next state. Actors the owner lends
 * are only let go at the end, while those a scene creates are deleted by it.
 */
#pragma once
// KEN_A02's seven cut-scene players: the opening at Vevar's door, Ling's
// introduction of the training, the pistol scene, the end of the training
// with Vevar's exit, the dumpster, the shooting at the restaurant and the
// closing scene on the roof. Each is embedded in the mission's main
// process, which gives it its handles and actors and enters its first
// state; it fires its finish handle once, however the scene ends.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

// Declared only by name, as the scene needs no more than a pointer to it. Code that deletes that
// pointer must see the full class, which is why the destructor is defined in the source file.
class FadeOutAndFadeIn;

namespace kena02 {

// The ends are reported as cues too. Their ids lie above the highest scene cue in use, 23, so the
// same registration call serves both.
inline constexpr int32_t kPlayedEnd = 27;
inline constexpr int32_t kSkippedWithB = 28;
// Registered by cLingShot alone.
inline constexpr int32_t kSkippedOtherwise = 29;

inline constexpr const char* kIntroScene = "CSS_KEN_A02_Intro.seq";
inline constexpr const char* kWeaponIntroScene = "CSS_KEN_A02_WeaponIntro.seq";
inline constexpr const char* kFlirtScene = "CSS_KEN_A02_Flirt.seq";
inline constexpr const char* kWeaponOutroScene = "CSS_KEN_A02_WeaponOutro.seq";
inline constexpr const char* kDumpsterScene = "CSS_KEN_A02_Dumpster.seq";
inline constexpr const char* kLingShotScene = "CSS_KEN_A02_LingShot.seq";
inline constexpr const char* kOutroScene = "CSS_KEN_A02_Outro.seq";

// --- the scenes' places ---
inline constexpr sFixedVector kIntroPlayerStart{1334968, -250060, 0};
inline constexpr sFixedVector kVevarDoor{1335336, -244531, 0};
// Shared by the weapon introduction and its closing scene; moving it changes both.
inline constexpr sFixedVector kDojoBookendPoint{1455718, -425369, 0};
inline constexpr int32_t kDojoBookendHeading = 276;
inline constexpr sFixedVector kWeaponIntroPlayerMark{1421639, -395960, 0};
inline constexpr sFixedVector kWeaponIntroLingMark{1416110, -407224, 0};
inline constexpr sFixedVector kWeaponIntroClearCentre{1430302, -418692, 0};
inline constexpr sFixedVector kWeaponIntroClearHalfSizes{37007, 21217, 0};
inline constexpr sFixedVector kVevarStart{1437286, -345579, 0};
inline constexpr sFixedVector kVevarMark{1448345, -372736, 0};
inline constexpr sFixedVector kDojoDoor{1435443, -348282, 0};
// The player runs here and Vevar turns to face it.
inline constexpr sFixedVector kOutroWalkPoint{1444659, -389898, 0};
inline constexpr sFixedVector kOutroLingPoint{1437696, -365568, 0};
inline constexpr sFixedVector kRestaurantBookendPoint{1868431, -227000, 0};
inline constexpr int32_t kRestaurantBookendHeading = 76;
inline constexpr sFixedVector kLingShotClearCentre{1929338, -280514, 0};
inline constexpr sFixedVector kLingShotClearHalfSizes{32768, 49254, 0};
// The shooting and the closing scene both quiet this same area, each through its own Area.
inline constexpr sFixedVector kSceneAreaCentre{1843200, -327680, 0};
inline constexpr sFixedVector kSceneAreaHalfSizes{614400, 327680, 0};
// Also the target of the player's run to Ling on cue 16, so a skipped scene and a played one leave
// him at the same place.
inline constexpr sFixedVector kSkipPlayerSpot{1951211, -232898, 0};
inline constexpr int32_t kSkipPlayerHeading = 180;
// Also where Ling walks on cue 3.
inline constexpr sFixedVector kSkipLingSpot{1958297, -234373, 0};
inline constexpr sFixedVector kLingShotPlayerWalk{1916108, -236707, 0};
inline constexpr sFixedVector kWaiterStart{1893826, -248913, 0};
inline constexpr sFixedVector kLingShotThugStart{1925120, -343040, 0};
// The height of 51200 puts the double on the roof; the scene places at street level have 0.
inline constexpr sFixedVector kOwnerDoubleStart{1927618, -273121, 51200};
// Rounds are read and the weapon removed by slot, while it is given by weapon type. The two must
// go on meaning the same weapon.
inline constexpr int32_t kPistolSlot = 2;

// Goes from Begin to play, then from either end cue through End and IntroEndFinished to Finish.
class cKenA02Intro : public cScriptSequence<cKenA02Intro, 1u, 10u> {
public:
    static constexpr uint16_t kCaption = 1339;

    void Begin();
    void WalkPlayerOut();
    void IntroFinished();
    void SequenceEnd();
    void End();
    void IntroEndFinished();
    void Finish();

    cDoorHandler door;
    // Stays -1 until Begin has loaded the sequence; nothing may be played on it before then.
    int32_t slot = -1;
    cHeldCallbackHandle finishHandle{*this};
};

// Prepares Ling and the player for training. However it ends, she is left near her spot with the
// owner's ped still alive.
class cWeaponIntro : public cScriptSequence<cWeaponIntro, 1u, 10u> {
public:
    static constexpr uint16_t kCaption = 1342;

    void Begin();
    void SetUpScene();
    void TurnLing();
    void WalkLing();
    void TurnLingEnding();
    void TurnPlayer();
    void CarryOnStart();
    void IntroFinished();
    void SequenceEnd();
    void End();
    void IntroEndFinished();
    void Finish();

    Area trainingArea;
    Ped ling;
    int32_t slot = -1;
    cHeldCallbackHandle finishHandle{*this};
    // Fired just before the finish handle, so the owner must have set both.
    cHeldCallbackHandle cameraHandle{*this};
    cCutsceneBookendHold bookendHold;
};

// Leaves its staging to the owner: one handle asks for the setup, one for the player's turn and
// one for the gun.
class cFlirt : public cScriptSequence<cFlirt, 1u, 10u> {
public:
    static constexpr uint16_t kCaption = 1344;

    void Begin();
    void CallTurnPlayerToLing();
    void CallCreateGun();
    void SequenceEnd();
    void End();
    void Finish();

    cHeldCallbackHandle finishHandle{*this};
    cHeldCallbackHandle sceneHandle{*this};
    cHeldCallbackHandle turnHandle{*this};
    cHeldCallbackHandle gunHandle{*this};
    Ped ling;
    int32_t slot = -1;
};

// Has Ling on loan from the owner but creates Vevar itself, and so must delete him.
class cWeaponOutro : public cScriptSequence<cWeaponOutro, 1u, 10u> {
public:
    static constexpr uint16_t kCaption = 1343;

    void Begin();
    void IntroSetup();
    void StartVivirWalking();
    void PlayerTurnTo();
    void StartLingWalking();
    void LingTurnTo();
    void VevarLeave();
    void CarryOnStart();
    void IntroFinished();
    void SequenceEnd();
    void End();
    void CleanUp();
    void IntroEndFinished();
    void Finish();

    cDoorHandler door;
    Ped ling;
    Ped vevar;
    int32_t slot = -1;
    cHeldCallbackHandle finishHandle{*this};
    cHeldCallbackHandle setUpHandle{*this};
    // Taken in IntroSetup and given back in CleanUp.
    cCutsceneBookendHold bookendHold;
};

// The one scene started with its handles as arguments. It plays without a caption and has no
// states of its own.
class cDumpsterScene : public cScriptSequence<cDumpsterScene, 1u, 10u> {
public:
    void Start(const sCallbackHandle& walkIn, const sCallbackHandle& end);
    void WalkIn();
    void SequenceEnd();

    int32_t slot = -1;
    cHeldCallbackHandle walkInHandle{*this};
    cHeldCallbackHandle endHandle{*this};
};

// The one scene with two ways out. The ordinary ends clean up at once; the third end fades, moves
// the actors to their closing places and then cleans up.
class cLingShot : public cScriptSequence<cLingShot, 1u, 10u> {
public:
    static constexpr uint16_t kCaption = 1340;
    static constexpr uint8_t kSkippedEndMode = 70;

    // Deletes the fade, which this class owns; a scene that never faded holds null, and deleting
    // that does nothing.
    ~cLingShot() override;

    void Begin();
    void CheckArea();
    void CarryOnStart();
    void SetUpScene();
    void IntroFinished();
    void SequenceEndSkipped();
    void FadeOutForEnd();
    void SkippedSetup();
    void SequenceEnd();
    void End();
    void CleanUp();
    void IntroEndFinished();
    void Finish();

    // --- cues ---
    void WaiterComeOut();
    void TurnOurGang();
    void PlayerWalkOff();
    void LingWalkOff();
    void PlayerWalkOver();
    void LingWalkOver();
    void ThugStepOut();
    void ThugWalkOver();
    void ThugGunUp();
    void PlayerGunUp();
    void LingShot();
    void PlayerDive();
    void PlayerReturnFire();
    void ThugBackOff();
    void ThugFlee();
    void PlayerOverToLing();
    void PlayerCrouch();
    void PlayerGetUp();
    void RemoveOtherLing();

    Ped ling;
    Ped waiter;
    Area sceneArea;
    // The player's pistol rounds from before the scene, valid from SetUpScene until CleanUp has
    // given them back.
    int32_t savedRounds = 0;
    int32_t slot = -1;
    cHeldCallbackHandle finishHandle{*this};
    cHeldCallbackHandle removeHandle{*this};
    Ped thug;
    FadeOutAndFadeIn* fade = nullptr;
    cCutsceneBookendHold bookendHold;

private:
    // The scene's own actors and settings go once, whichever end comes.
    bool cleaned = false;
};

// Makes its actors in two steps, the double before play and the others on cue 0, so each later cue
// tests for the one it moves.
class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr uint16_t kCaption = 1341;

    void Begin();
    void SetUpScene();
    void IntroFinished();
    void ManagerRunOff();
    void VivirWalkToEdge();
    void ParamedicPath1();
    void ParamedicPath2();
    void EnterAmbulance();
    void DriveOff();
    void SequenceEnd();
    void End();
    void IntroEndFinished();
    void Finish();

    Ped paramedic;
    Ped ownerDouble;
    Vehicle ambulance;
    // Lent by the owner and not deleted here. It must stay alive until cue 0 has used it; null
    // means a scene without an ambulance.
    const ModelRequest* vehicleRequest = nullptr;
    Area sceneArea;
    int32_t slot = -1;
    cHeldCallbackHandle finishHandle{*this};
    cHeldCallbackHandle deleteHandle{*this};
    cHeldCallbackHandle setUpHandle{*this};
};

}  // namespace kena02
