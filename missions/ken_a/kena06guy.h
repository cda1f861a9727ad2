#pragma once
// KEN_A06's good guy, the man an encounter is about, and the two ways he
// keeps out of the gunmen's fire: a run along up to twelve points, crouching
// at those that give cover, or strafing and diving between two points. The
// encounter embeds one of each, gives them its handles and enters their
// states; each tells it what happened through those handles.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace kena06 {

// --- the tattoo parlour ---
inline constexpr sFixedVector kParlourDoor{1639014, 10035, 0};
inline constexpr int32_t kParlourDoorHeading = 90;
inline constexpr sFixedVector kParlourInside{1626521, 10117, 0};
// In front of the door: the chevron the player walks into, and where the
// men run before they go in.
inline constexpr sFixedVector kParlourChevron{1651097, 10035, 0};

class cGoodGuy : public cScriptProcess<cGoodGuy, 10> {
public:
    static constexpr int32_t kPedModel = 19;
    // He joins within 7 units and is left behind beyond 40.
    static constexpr int32_t kJoinDistance = 28672;
    static constexpr int32_t kLeftDistance = 163840;
    static constexpr int32_t kFleeFrames = 900;
    static constexpr int32_t kScreenRadius = 40960;
    static constexpr int32_t kArrivalRadius = 12288;
    static constexpr int32_t kRecruitWeapon = 5;
    static constexpr int32_t kRecruitWeaponSkill = 8190;
    static constexpr int32_t kRecruitAIFlag = 17;
    // More than a ped keeps: a hit before he first joins never kills him.
    static constexpr int32_t kShotHealth = 255;

    cGoodGuy() = default;
    cGoodGuy(const cGoodGuy&) = delete;
    cGoodGuy& operator=(const cGoodGuy&) = delete;

    // The man at spawnPos, in the player's group, idle and proof against
    // everything until the fight starts.
    void Create();
    // With show clear the blip goes; else it is made (once) and styled for
    // waiting, fighting or following.
    void SetBlip(bool show, bool waiting, bool fighting);
    // The fight starts: every hit from now on fires shot.
    void StartSave(const sCallbackHandle& shot);
    // The gunmen are dead: he stands up and waits for the player.
    void WaitForPlayer();
    // Out of any car and into the parlour.
    void HeadForParlour();

    void OnEnterState() override;

    // --- states and callbacks ---
    void BeenShot();
    void Set_Joined();
    void Joined();
    void Set_LeftBehind();
    void LeftBehind();
    void MakeMeFlee();
    void RanAway();
    void ImGone();
    void Dead();
    void BlipInCar();
    void BlipOutCar();
    void RunIntoSafeHouse();
    void Set_RunIntoSafeHouse2();
    void RunIntoSafeHouse2();
    void InsideSafeHouse();

    Ped guy;
    Marker blip;
    Area area;
    cHeldCallbackHandle joinedHandle{*this};
    cHeldCallbackHandle rejoinedHandle{*this};
    cHeldCallbackHandle leftHandle{*this};
    cHeldCallbackHandle deadHandle{*this};
    cHeldCallbackHandle shotHandle{*this};
    sFixedVector spawnPos{};
    int32_t spawnHeading = 0;
    uint8_t hasJoined = 0;
    uint8_t withPlayer = 0;
    uint8_t goingIn = 0;
    uint8_t ranAway = 0;

private:
    bool IsUp() const { return guy.IsValid() && guy.IsAlive(); }
    void WatchHits();
};

// Cover points along a route: he runs from one to the next and crouches at
// those that give cover until his cover there is lost.
class cRunRoute : public cScriptProcess<cRunRoute, 10> {
public:
    static constexpr int32_t kMaxPoints = 12;
    static constexpr int32_t kNoGroup = -1;
    static constexpr int32_t kArrivalRadius = 12288;

    cRunRoute() = default;
    cRunRoute(const cRunRoute&) = delete;
    cRunRoute& operator=(const cRunRoute&) = delete;

    // --- states ---
    void MoveToPoint();
    void Set_AtPoint();
    void AtPoint();

    std::array<sFixedVector, kMaxPoints> points{};
    std::array<int32_t, kMaxPoints> headings{};
    std::array<uint8_t, kMaxPoints> crouch{};
    std::array<int32_t, kMaxPoints> coverGroup{};
    std::array<uint8_t, kMaxPoints> available{};
    Ped guy;
    Area area;
    int32_t current = 0;
    int32_t count = 0;
};

// Two points he strafes between facing a hidden aim dummy, or dives across.
class cCoverRoute : public cScriptProcess<cCoverRoute, 10> {
public:
    static constexpr int32_t kPoints = 2;
    static constexpr int32_t kAimPedModel = 4;
    static constexpr int32_t kArrivalRadius = 12288;
    static constexpr int32_t kWeaponSkill = 13650;
    // RandomInt's ends: 90 to 119 frames crouched, draws 1 to 100.
    static constexpr int32_t kCrouchMin = 90;
    static constexpr int32_t kCrouchEnd = 120;
    static constexpr int32_t kDrawMin = 1;
    static constexpr int32_t kDrawEnd = 101;

    cCoverRoute() = default;
    cCoverRoute(const cCoverRoute&) = delete;
    cCoverRoute& operator=(const cCoverRoute&) = delete;

    // An even draw, or a man who never dives, strafes; an odd one dives.
    static bool Strafes(int32_t draw, bool neverDives) { return (draw % 2) == 0 || neverDives; }

    // Arms him and hides the aim dummy where he stands.
    void Setup(const Ped& fighter, int32_t weapon);
    void MoveToPoint(bool strafe);
    void Stop();

    // --- states and callbacks ---
    void SetStrafeMoveToPoint();
    void Set_AtPoint();
    void AtPoint();
    void DoIDiveOut();

    std::array<sFixedVector, kPoints> points{};
    std::array<int32_t, kPoints> headings{};
    Ped aimTarget;
    Ped guy;
    Area area;
    int32_t count = 0;
    int32_t current = 0;
    uint8_t running = 0;
    uint8_t neverDives = 0;

private:
    bool IsUp() const { return guy.IsValid() && guy.IsAlive(); }
};

}  // namespace kena06
