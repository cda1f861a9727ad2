#pragma once
// The weapon objects peds carry in their inventory slots: the base class
// with its firing state machine, the "weapons" pool they live in, and the
// weapons' side of the game frame (the effects' update, the drawing of the
// current player's weapon).

#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cPed;
class cPool;
class cVehicle;
class cWeaponInventory;
struct sWeaponControl;

// What QueryPlayerWeapon answers when there is no such player.
constexpr int32_t kNoPlayerWeapon = -1;

// The "weapons" pool of the weapon objects peds carry. Its element is the
// largest weapon class: every class checks its size against it.
inline constexpr uint16_t kWeaponPoolCount = 82;
inline constexpr uint32_t kWeaponElementSize = 64;
cPool& WeaponPool();
// Once, from the game's pool table.
void CreateWeaponPool();

class cEntity;

// A sound a weapon plays on its carrier's sound record.
struct sWeaponSound {
    uint16_t id = 0;
    int32_t volume = 0;
    int32_t maxDistance = 0;
};
// The slot of the carrier's sound record that took it; -1 for none.
int32_t PlayWeaponSound(const cEntity& carrier, const sWeaponSound& sound);

class cWeapon {
public:
    enum eState : int32_t {
        kStateReady = 0,
        kStateFired = 1,
        kStateCooling = 2,
        kStatePreReload = 3,
        kStateReloading = 4,
        kStateEmptyPause = 5,
    };
    // Timers count down by this much per update: 2 units are one frame.
    static constexpr int32_t kTimerStep = 2;
    static constexpr int32_t kPreReloadTime = 4;
    static constexpr int32_t kEmptyPauseTime = 50;
    static constexpr int32_t kUnlimitedAmmo = -1;
    static constexpr sWeaponSound kEmptySound{99, 35, 1000};

    // Weapons are taken from the "weapons" pool (null when it is exhausted)
    // and go back to it when deleted. The inventory's own fist is embedded
    // and never deleted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* element) noexcept;

    cWeapon() = default;
    virtual ~cWeapon() = default;
    cWeapon(const cWeapon&) = delete;
    cWeapon& operator=(const cWeapon&) = delete;

    // The trigger handler: one use of the weapon by the ped.
    virtual void Use(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) = 0;
    // The per-frame state machine.
    virtual void Update(cPed& ped);
    virtual void FillClip() {}
    virtual void BeginReload() {}
    virtual void MakeReady() {}
    virtual int32_t GetWeaponType() const = 0;
    virtual void AddAmmo(int32_t /*count*/) {}
    // kUnlimitedAmmo for weapons that use none.
    virtual int32_t GetAmmo() const { return kUnlimitedAmmo; }
    virtual int32_t GetClipCount() const { return 1; }
    virtual void GetMuzzlePosition(sFixedVector& /*origin*/, const sFixedVector& /*direction*/) {}
    // side: 0 left face, 1 front face, 2 right face of the vehicle's box.
    virtual void GetVehicleMuzzlePosition(sFixedVector& /*origin*/, int32_t /*side*/, uint16_t /*heading*/,
                                          const sFixedVector& /*direction*/, cVehicle& /*vehicle*/) {}
    virtual void PlayUseSound(cPed& /*ped*/) {}
    virtual void Tick(cPed& /*ped*/) {}
    virtual void PlayFireSound(cPed& ped) = 0;
    virtual void PlayReloadSound(cPed& /*ped*/) {}
    virtual void PlayEmptySound(cPed& ped);
    virtual void DrawEffect(cPed& /*ped*/) {}

    // Enters a state: sets its event bit and loads the timer (states 1 and 2
    // the fire interval, 3 the pre-reload time, 4 the reload time, 5 the
    // empty pause; 0 keeps it). A nonzero timer overrides.
    void SetState(int32_t state, int32_t timer = 0);
    int32_t GetState() const { return mState; }
    int32_t GetTimer() const { return mTimer; }
    // Bit n: state n was entered since the bits were last cleared.
    uint32_t GetEvents() const { return mEvents; }
    void ClearEvents() { mEvents = 0; }
    bool HasEntered(int32_t state) const { return (mEvents & (1u << state)) != 0; }

protected:
    // The end of a cool-down: ready with cartridges in the clip, else the
    // reload begins.
    void EndCoolDown();

private:
    // Lowers the timer one update; true while it is still running.
    bool CountDown();

    int32_t mTimer = 0;
    int32_t mState = kStateReady;
    uint32_t mEvents = 0;
};

// ===== The weapons' side of the game frame =====

// The weapon type the player's ped holds; kNoPlayerWeapon when the player
// is not in play.
int32_t QueryPlayerWeapon(int32_t playerIndex);

// The render step hands over what QueryPlayerWeapon answered for the
// current player; the tracers are drawn with it.
void DrawPlayerWeapon(int32_t value);
int32_t LastDrawnPlayerWeapon();
uint32_t PlayerWeaponDraws();
