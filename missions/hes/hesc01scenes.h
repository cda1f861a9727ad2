/*
 * Declares the scenes as one class each, with its marks as constants, its actors and callback
 * handles as members and its steps as methods. Four of them name a .seq file and derive from
 * cScriptSequence; the rocket man scene is a plain script process paced by frame counts. Actors,
 * routes, models and handles are members because a scene runs over many frames, and a local would
 * be gone when the step that made it returned. The end handles are bound to the scene that holds
 * them, which is why the classes refuse to be copied.
 */
#pragma once
// HES_C01's first module, its scenes: the intro where the player meets
// Vedezo, the reveal at the plant where guards and two kinds of agents
// arrive and a gunfight breaks out, the split where Vedezo walks off, the
// scripted shot of the rocket man, and the run to the control room. Each
// is held by value in the main process, started with the actors and the
// handles it needs, and hands back by firing its end handle.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/Route.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

// A forward declaration is enough, since the classes below keep only a pointer to it.
class FadeOutAndFadeIn;

namespace hesc01 {

inline constexpr int32_t kSceneCue0 = 0;
// These end values must stay distinct, or a played, a skipped and a held ending could not be told
// apart.
inline constexpr int32_t kPlayedEnd = 27;
inline constexpr int32_t kSkippedEnd = 28;
inline constexpr int32_t kHeldEnd = 29;

// Has no Start to take a done handle, so endHandle is public and has to be filled before the scene
// can report its end.
class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Intro.seq";
    static constexpr int32_t kHeading = 1327;
    // The two marks differ by 164 in x and 21258 in y, so the pair stand almost exactly in line
    // along y. Move one and the other must follow to keep that.
    static constexpr sFixedVector kPlayerMark{-568565, 1978204, 0};
    static constexpr sFixedVector kVedezoMark{-568401, 1999462, 0};
    static constexpr sFixedVector kCarPoint{-582615, 1953546, 0};
    static constexpr int32_t kCarHeading = 70;

    cIntro() = default;
    ~cIntro() override;
    // endHandle is built from *this. A copied scene would carry a handle tied to the object it was
    // copied from.
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    Ped vedezo;
    // Starts at -1 rather than 0, so that 0 can be a real slot.
    int32_t slot = -1;
    cHeldCallbackHandle endHandle{*this};

    void BEGIN();
    void BEGIN_StartFadeChecksDone();
    void SeqEnd();
    void FINISH();

private:
    // Held by value, so it is destroyed with the scene at the latest. The scenes that keep an
    // mFade pointer have no such member.
    cCutsceneBookendHold mBookend;
};

// The largest scene. Its eight numbered extras sit in one array, apart from the named peds, so a
// step can address them by cast number.
class cMidtro1 : public cScriptSequence<cMidtro1, 1u, 15u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro1.seq";
    static constexpr int32_t kHeading = 1328;
    // Sizes both cast and kCastEnd. If it grows without a new row in kCastEnd, the language fills
    // the missing row with zeros and the new cast member's end point becomes the origin, with no
    // compile error.
    static constexpr int32_t kCastCount = 8;
    static constexpr sFixedVector kPlayerCarPoint{-1984962, 1253089, 0};
    static constexpr sFixedVector kPlayerOut{-1911603, 1323950, 0};
    static constexpr sFixedVector kVedezoOut{-1899847, 1314447, 0};
    static constexpr sFixedVector kPlayerWalk{-1865277, 1323991, 0};
    static constexpr sFixedVector kVedezoWalk{-1862123, 1311375, 0};
    // Where a skip leaves the player and Vedezo, and their headings.
    static constexpr sFixedVector kPlayerSkip{-1780736, 1301626, 0};
    static constexpr int32_t kPlayerSkipHeading = 10;
    static constexpr sFixedVector kVedezoSkip{-1762017, 1288929, 0};
    static constexpr int32_t kVedezoSkipHeading = -2;
    static constexpr int32_t kPlayedHeading = -5;
    // The end points of casts 1 to 7 (index 0 unused: cast 0 stays).
    static constexpr std::array<sFixedVector, kCastCount> kCastEnd{{
        {0, 0, 0},
        {-1775656, 1333985, 0},
        {-1789337, 1346191, 0},
        {-1848934, 1323253, 0},
        {-1865113, 1308835, 0},
        {-1722818, 1281556, 0},
        {-1719214, 1297326, 0},
        {-1727488, 1314119, 0},
    }};

    cMidtro1() = default;
    ~cMidtro1() override;
    cMidtro1(const cMidtro1&) = delete;
    cMidtro1& operator=(const cMidtro1&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle setupHandle{*this};
    cHeldCallbackHandle endHandle{*this};
    Ped vevar;
    Ped vedezo;
    // Casts 0 to 7 by their number.
    std::array<Ped, kCastCount> cast;
    ModelRequest carModel;
    Vehicle car;
    DynamicProp roofProp;

    const Ped& GetCastPed(int32_t index) const;
    void ReleaseCast();

    void BEGIN();
    void BEGIN_FadedOut();
    void BEGIN_FadingIn();
    void SeqVevarTurn();
    void SeqBringInGuards();
    void SeqBringInIAD();
    void IADSkid();
    void IADStop();
    void SeqIADLeaveCar();
    void IADRaiseGun1();
    void IADLeaveCar2();
    void IADRaiseGun2();
    void SeqIADCloseGate();
    void SeqFBIEnter();
    void FBIRaiseGun();
    void FBIRaiseGun2();
    void SeqVevarLeave();
    void SeqStartFiring();
    void StartFiring2();
    void StartFiring3();
    void StartFiring4();
    void StartFiring5();
    void SeqStartRunning();
    void SeqStartRunningVivir();
    void SeqStartMusic();
    void SeqEnd();
    void SeqEndFade();
    void ENDFADE();
    void ENDFADE_FadedOut();
    void ENDFADE_Done();
    void FINISH();

private:
    // Does no range check: the index must be 0 to 7. A value of -1 would turn into a huge size_t
    // and read far outside the array.
    Ped& Cast(int32_t index) { return cast[static_cast<size_t>(index)]; }
    // Null until there is a fade to point at, so test it before use.
    FadeOutAndFadeIn* mFade = nullptr;
    // Has static lifetime, so a const reference to this empty ped can be returned without
    // dangling, which a local could not offer.
    static const Ped kNoPed;
};

class cMidtro2 : public cScriptSequence<cMidtro2, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro2.seq";
    static constexpr int32_t kHeading = 1329;
    static constexpr sFixedVector kPlayerMark{-1749893, 1499627, 0};
    // Headings may be negative: -100 is the same direction as 260. With Vedezo at 85 the two
    // differ by 185 degrees, so they face nearly opposite ways on marks 23101 apart in x.
    static constexpr int32_t kPlayerMarkHeading = -100;
    static constexpr sFixedVector kVedezoMark{-1772994, 1497825, 0};
    static constexpr int32_t kVedezoMarkHeading = 85;
    static constexpr sFixedVector kCarPoint{-1895915, 1239203, 0};
    static constexpr sFixedVector kPlayerOff{-1744936, 1531904, 0};
    static constexpr sFixedVector kVedezoOff{-1855447, 1509990, 0};

    cMidtro2() = default;
    ~cMidtro2() override;
    cMidtro2(const cMidtro2&) = delete;
    cMidtro2& operator=(const cMidtro2&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle endHandle{*this};
    Ped vedezo;

    // Unlike the intro, this scene is handed its actor and its done handle in one call, so neither
    // can be forgotten before the first step.
    void Start(const Ped& ped, const sCallbackHandle& done);
    void SeqStart();
    void SeqWalkOff();
    void SeqEnd();
    void FINISH();

private:
    cCutsceneBookendHold mBookend;
};

// Has no scene file, heading or slot. It runs in two stretches, the launch and then the player's
// jump, timed by kLaunchFrames and kJumpFrames.
class cRocketManScene : public cScriptProcess<cRocketManScene, 10u> {
public:
    static constexpr sFixedVector kRocketManStart{-1785815, 2154577, 0};
    static constexpr sFixedVector kRocketManRun{-1739898, 2170347, 0};
    static constexpr sFixedVector kTargetPoint{-1726300, 1832755, 0};
    static constexpr sFixedVector kJumpPoint{-1745960, 1807646, 0};
    static constexpr int32_t kLaunchFrames = 75;
    static constexpr int32_t kJumpFrames = 30;

    cRocketManScene() = default;
    cRocketManScene(const cRocketManScene&) = delete;
    cRocketManScene& operator=(const cRocketManScene&) = delete;

    Ped rocketMan;
    DynamicProp target;
    // Kept, never fired: no step of the scene moves the flow on by it.
    cHeldCallbackHandle cutHandle{*this};
    // With cutHandle silent, this is the handle an owner has to wait on.
    cHeldCallbackHandle doneHandle{*this};

    void Start(const sCallbackHandle& cut, const sCallbackHandle& done);
    void ROCKETLAUNCH();
    void ROCKETLAUNCH_StartRun();
    void ROCKETLAUNCH_LaunchRocket();
    void ROCKETLAUNCH_CutToPlayer();
    void PLAYERJUMP();
    void PLAYERJUMP_Jump();
    void PLAYERJUMP_Explosion();
    void PLAYERJUMP_End();
};

class cNewMidtro3 : public cScriptSequence<cNewMidtro3, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro3.seq";
    static constexpr int32_t kHeading = 1361;
    static constexpr int32_t kRouteRadius = 12288;
    static constexpr std::array<sFixedVector, 2> kPlayerRun{{{-1796464, 2584412, 0}, {-1796915, 2552954, 0}}};
    // The first point has 10240 as its third component, where the other points in these scenes
    // have 0. Keep it when editing the route.
    static constexpr std::array<sFixedVector, 2> kVedezoRun{{{-1870274, 2632663, 10240}, {-1836810, 2638888, 0}}};
    static constexpr int32_t kSkipHeading = 180;

    cNewMidtro3() = default;
    ~cNewMidtro3() override;
    cNewMidtro3(const cNewMidtro3&) = delete;
    cNewMidtro3& operator=(const cNewMidtro3&) = delete;

    Ped vedezo;
    // Both routes are members so that they still exist while the peds run them, after the step
    // that built them has returned.
    cRoute vedezoRoute;
    cRoute playerRoute;
    int32_t slot = -1;
    cHeldCallbackHandle endHandle{*this};

    void Start(const Ped& ped, const sCallbackHandle& done);
    void SeqPlayerRun();
    void SeqVedezoRun();
    void SeqEnd();
    void END();
    void SeqEndFade();
    void ENDFADE();
    void ENDFADE_FadedOut();
    void ENDFADE_Done();
    void FINISH();

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

}  // namespace hesc01
