// The ped's animation choice: the stagger after a blow and the phase carried
// between cycles.

#include "engine/audio/WorldSounds.h"
#include "engine/peds/Ped.h"
#include "engine/peds/WeaponInventory.h"

namespace {

// The stagger byte's values.
constexpr uint8_t kStaggerNone = 0;
constexpr uint8_t kStaggerA = 1;
constexpr uint8_t kStartA = 2;
constexpr uint8_t kStaggerB = 101;
constexpr uint8_t kStartB = 102;
constexpr uint8_t kLying = 201;
constexpr uint8_t kStartLying = 202;
// Countdown ranges hold their start value + 11..16; the countdown ends at
// start + 10 or below.
constexpr uint8_t kCountdownFirst = 11;
constexpr uint8_t kCountdownLast = 16;
constexpr uint8_t kCountdownEnd = 10;
constexpr int32_t kLyingGroup = 200;

constexpr int32_t kAnimStaggerA = 270;
constexpr int32_t kAnimStaggerB = 271;
constexpr int32_t kAnimLying = 245;

// The grunt as the stagger begins.
constexpr uint16_t kStaggerSound = 25;
constexpr int32_t kStaggerSoundVolume = 127;
constexpr int32_t kStaggerSoundRange = 200;

}  // namespace

int32_t cPed::ConvertAnimPhase(int32_t phase, int32_t framesOld, int32_t framesNew) {
    if (framesOld == 0) return 0;
    return static_cast<int32_t>(int64_t{phase} * framesNew / framesOld);
}

void cPed::UpdateStagger(uint16_t& upper, bool& restart, sProcessContext&) {
    const int32_t group = mStagger / 100 * 100;
    const int32_t within = mStagger - group;
    if (within >= kCountdownFirst && within <= kCountdownLast) {
        const int32_t left = within - (1 << UpdateShift());
        if (left > kCountdownEnd) {
            mStagger = static_cast<uint8_t>(group + left);
            return;
        }
        // The lying countdown ends without a sound.
        if (group != kLyingGroup) {
            PlaySoundAt(kStaggerSound, kStaggerSoundVolume, GetPosition(), kStaggerSoundRange);
        }
        mStagger = static_cast<uint8_t>(group + kStartA);
        return;
    }

    // A start restarts the stagger's own animation in the same frame, not
    // whatever the weapon pose chose.
    const bool started = mStagger == kStartA || mStagger == kStartB || mStagger == kStartLying;
    if (started) {
        mStagger = static_cast<uint8_t>(mStagger - 1);
        restart = true;
    }
    switch (mStagger) {
        case kStaggerA:
        case kStaggerB:
            upper = AnimId(mStagger == kStaggerA ? kAnimStaggerA : kAnimStaggerB);
            if (mUpperSprite.finished != 0 && !started) {
                mStagger = kStaggerNone;
                SetAnimTimer();
            }
            break;
        case kLying:
            upper = AnimId(kAnimLying);
            if (mUpperSprite.finished != 0 && !started) mStagger = kStaggerNone;
            break;
        default:
            break;
    }
}

namespace {

// Weapon types whose poses differ.
constexpr int32_t kFist = 0;
constexpr int32_t kHeldObjectWeapon = 21;
constexpr int32_t kAnimHoldObject = 251;
constexpr int32_t kAnimIdleA = 233;

struct sWeaponPoseState {
    bool blank;
    bool busy;
    bool reloading;
    bool betweenBlows;
    bool blowStarts;
};

sWeaponPoseState PoseStateOf(const cWeaponInventory::sWeaponStatus& status, bool blank) {
    const int32_t s = status.state;
    const auto bit = [&status](int32_t n) { return (status.events & (1u << n)) != 0; };
    sWeaponPoseState pose{};
    pose.blank = blank;
    pose.busy = s == 1 || s == 2 || bit(1) || bit(2);
    pose.reloading = s == 4 || bit(4);
    pose.betweenBlows = (s == 0 && !bit(1)) || (bit(0) && !bit(1) && s != 1);
    pose.blowStarts = s == 1 || bit(1);
    return pose;
}

// The pose n of a main weapon type; -1 leaves the upper part alone.
int32_t PoseOf(int32_t type, const sWeaponPoseState& w, bool moving, bool& restart, bool& sync) {
    const auto synced = [&sync](int32_t n) {
        sync = true;
        return n;
    };
    switch (type) {
        case 1:
        case 2:
            if (w.blank || w.betweenBlows) return synced(257);
            restart = w.blowStarts;
            return 256;
        case 3:
            if (w.blank || w.betweenBlows) return moving ? synced(240) : 214;
            restart = w.blowStarts;
            return 232;
        case 4:
            return w.blank || w.betweenBlows ? synced(229) : 230;
        case 6:
            if (w.blank) return synced(231);
            return w.busy ? 231 : w.reloading ? 221 : -1;
        case 8:
        case 9:
            if (w.blank) return synced(239);
            return w.busy ? 239 : w.reloading ? 222 : (sync = true, -1);
        case 10:
        case 11:
        case 12:
            if (w.blank) return synced(238);
            if (w.busy) return 238;
            if (w.reloading) return 223;
            restart = w.blowStarts;
            return synced(236);
        case 13:
        case 14:
            if (w.blank) return synced(237);
            return w.busy ? 237 : w.reloading ? 222 : synced(236);
        case 15:
            if (w.blank) return synced(241);
            return w.busy ? 242 : w.reloading ? 223 : synced(241);
        case 16:
            return !w.blank && w.reloading ? 223 : synced(228);
        case 17:
            return !w.blank && w.reloading ? 224 : synced(227);
        case 18:
            return !w.blank && w.reloading ? 235 : synced(236);
        case 5:
        case 7:
        case 19:
            if (w.blank) return synced(234);
            if (w.reloading) return 220;
            if (w.busy) {
                restart = w.blowStarts;
                return 234;
            }
            return -1;
        default:
            return -1;
    }
}

}  // namespace

bool cPed::SelectWeaponPose(uint16_t& upper, uint16_t& /*lower*/, bool& restart, bool& sync) {
    const cWeaponInventory& weapons = GetWeaponInventory();
    int32_t mainType = weapons.GetCurrentWeaponType();
    // An empty hand is the fist.
    if (mainType == cWeaponInventory::kNoWeapon) mainType = kFist;
    const int32_t extraSlot = weapons.CurrentExtraSlot();
    // The player's ped answers its own type id.
    const bool player = GetTypeId() != kTypeId;

    if (!player && mainType == kFist && weapons.GetWeaponTypeInSlot(extraSlot) == kHeldObjectWeapon) {
        const sWeaponPoseState held = PoseStateOf(weapons.GetWeaponStatus(extraSlot), false);
        upper = AnimId(kAnimHoldObject);
        if (held.busy) SetPedFlag(kFlagCarriesObject, false);
        if (held.reloading && mUpperSprite.finished != 0) SetPedFlag(kFlagCarriesObject, true);
        if ((mPedFlags & kFlagCarriesObject) != 0) restart = true;
        return restart;
    }

    const sWeaponPoseState w = PoseStateOf(weapons.GetWeaponStatus(weapons.CurrentMainSlot()), mWeaponControl.blank != 0);
    if (mainType == kFist) {
        // Between blows (or a blank) the fist keeps the pose and counts on;
        // during a blow an idle pose stands in until the blow animations
        // come with the weapons.
        if (w.blank || w.betweenBlows) {
            TickAnimCounter();
        } else {
            upper = AnimId(kAnimIdleA);
        }
        return restart;
    }
    const int32_t n = PoseOf(mainType, w, mSpeedIndex != 0, restart, sync);
    if (n >= 0) upper = AnimId(n);
    return restart;
}

// The base cycles, swimming and the seated poses come with the animation
// choice; until then the parts keep what they play.
void cPed::AnimateOnFoot(sProcessContext&) {}

void cPed::AnimateSwimming() {}

void cPed::AnimateInVehicle(sProcessContext&) {}
