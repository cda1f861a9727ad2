/*
 * Runs the firing state machine that the weapon classes share and hands out the pool elements they
 * live in. SetState enters a state, records its event bit and loads the timer; Update runs that
 * timer down and moves the weapon from fired through cooling to ready, or through the pre-reload
 * pause and the reload when its clip is empty. CreateWeaponPool has to run before the first weapon
 * is allocated. The remaining functions play weapon sounds and carry the player's weapon type to
 * the drawing step.
 */
#include "engine/peds/Weapons.h"

#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponEffects.h"
#include "engine/peds/WeaponInfo.h"

namespace {

cPool gWeapons;
int32_t gLastDrawn = kNoPlayerWeapon;
uint32_t gDraws = 0;

}  // namespace

cPool& WeaponPool() { return gWeapons; }

void CreateWeaponPool() { gWeapons.Create("weapons", kWeaponPoolCount, kWeaponElementSize); }

// Because this is noexcept, a null from the pool makes the new expression skip the constructor and
// yield null, so the caller has to test the result.
void* cWeapon::operator new(std::size_t size) noexcept {
    if (size > gWeapons.Unit()) FatalError("a weapon of %zu bytes does not fit a weapons element", size);
    return gWeapons.Alloc();
}

void cWeapon::operator delete(void* element) noexcept {
    if (element != nullptr) gWeapons.Free(element);
}

void cWeapon::SetState(int32_t state, int32_t timer) {
    mState = state;
    // Bits add up until ClearEvents, so a state entered and left within one update can still be
    // noticed.
    mEvents |= 1u << state;
    if (timer != 0) {
        mTimer = timer;
        return;
    }
    const sWeaponInfo& info = GetWeaponInfo(GetWeaponType());
    switch (state) {
        case kStateFired:
        case kStateCooling:
            mTimer = info.fireInterval;
            break;
        case kStatePreReload:
            mTimer = kPreReloadTime;
            break;
        case kStateReloading:
            mTimer = info.reloadTime;
            break;
        case kStateEmptyPause:
            mTimer = kEmptyPauseTime;
            break;
        default:
            break;
    }
}

bool cWeapon::CountDown() {
    mTimer -= kTimerStep;
    return mTimer > 0;
}

void cWeapon::Update(cPed& ped) {
    // The weapon's own per-update work (a delayed blow) runs first.
    Tick(ped);
    switch (mState) {
        case kStateFired:
            // Cooling reloads the full interval and takes its first step in this same update: an
            // interval of 10 leaves 8 here and ends on the fifth update.
            SetState(kStateCooling);
            mTimer -= kTimerStep;
            if (mTimer > 0) return;
            EndCoolDown();
            return;
        case kStateCooling:
            if (CountDown()) return;
            EndCoolDown();
            return;
        case kStatePreReload:
            if (CountDown()) return;
            PlayReloadSound(ped);
            SetState(kStateReloading);
            return;
        case kStateReloading:
            if (CountDown()) return;
            SetState(kStateReady);
            FillClip();
            return;
        case kStateEmptyPause:
            if (CountDown()) return;
            SetState(kStateReady);
            return;
        default:
            return;
    }
}

void cWeapon::EndCoolDown() {
    // The base class answers 1, so a weapon that keeps no clip goes straight back to ready.
    if (GetClipCount() != 0) {
        SetState(kStateReady);
    } else {
        SetState(kStatePreReload, kPreReloadTime);
    }
}

void cWeapon::PlayEmptySound(cPed& ped) { PlayWeaponSound(ped, kEmptySound); }

int32_t PlayWeaponSound(const cEntity& entity, const sWeaponSound& sound) {
    return SoundManager().PlayEntitySound(sound.id, sound.volume, entity.SoundSlot(), sound.maxDistance,
                                          cSoundManager::kNoVariant, true, nullptr, false);
}

int32_t QueryPlayerWeapon(int32_t playerIndex) {
    const cPlayer* player = PlayerTable().Get(playerIndex);
    return player != nullptr ? GetPedWeaponType(*player) : kNoPlayerWeapon;
}

void DrawPlayerWeapon(int32_t value) {
    gLastDrawn = value;
    ++gDraws;
    DrawTracers();
}

int32_t LastDrawnPlayerWeapon() { return gLastDrawn; }

uint32_t PlayerWeaponDraws() { return gDraws; }
