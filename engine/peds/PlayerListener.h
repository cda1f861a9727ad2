#pragma once
// The player's listener: the ped listener with 160 more event words, posted
// by the pad, the gestures, the wanted record and the player's own steps,
// and subscribed by the scripts.

#include <array>
#include <cstdint>

#include "engine/peds/PedListener.h"

// The player's event words, counted from the first word after the ped's.
enum ePlayerEvent : uint8_t {
    kPlayerEventActionTriggered = 0,  // + action 0..43
    kPlayerEventActionPressed = 44,   // + action 0..43
    kPlayerEventActionReleased = 88,  // + action 0..43
    kPlayerEventGesture = 132,        // + gesture 0..3 (codes 1..4), then 136 and 137
    kPlayerEventWantedLevelChanged = 138,
    kPlayerEventWantedReactivated = 139,
    kPlayerEventWantedCleared = 140,
    kPlayerEventEvading = 141,
    kPlayerEventBusted = 142,
    kPlayerEventVehicleTask = 143,
    kPlayerEventBodyContact413 = 144,
    kPlayerEventBodyContact407 = 145,
    kPlayerEventBodyContact = 146,
    kPlayerEventBribe = 147,  // a bribe took a wanted level off
    kPlayerEventStuntJump = 148,  // a stunt-jump trigger crossed well (151 is the weapon offer)
    kPlayerEventResprayed = 149,
    kPlayerEventWeaponReceived = 150,
    kPlayerEventWeaponOffered = 151,  // a weapon pickup offers a swap
    kPlayerEventArmourChanged = 152,
    kPlayerEventEnteredArmed = 153,
    kPlayerEventScript154 = 154,
    kPlayerEventCheatUsed = kPlayerEventScript154,  // a cheat was entered
    kPlayerEventTask155 = 155,
    kPlayerEventScript156 = 156,
    // The radar's flash turning steady blue: the radar's alert, which the
    // scripts hear as the radar event.
    kPlayerEventRadar = kPlayerEventScript156,
    kPlayerEventScript157 = 157,
    // The wanted record took a crime report or a level set from outside
    // (a script, a cheat); its own decay posts nothing.
    kPlayerEventCrimeReported = kPlayerEventScript157,
    kPlayerEventHotwireSucceeded = 158,
    kPlayerEventHotwireFailed = 159,
};

inline constexpr int32_t kPlayerEventCount = 160;
inline constexpr int32_t kPadActionCount = 44;
inline constexpr int32_t kGestureEventCount = 6;

class cPlayerListener : public cPedListener {
public:
    static constexpr int32_t kTypeId = 84;

    cPlayerListener() = default;
    // The player's words go from the last to the first, then the ped's.
    ~cPlayerListener() override;

    int32_t GetTypeId() const override { return kTypeId; }

    // word below kPlayerEventCount.
    sEvent& PlayerEvent(uint8_t word) { return mPlayerEvents[word]; }
    const sEvent& PlayerEvent(uint8_t word) const { return mPlayerEvents[word]; }

private:
    std::array<sEvent, kPlayerEventCount> mPlayerEvents;
};

// The player listener of an entity's listener; null for any other kind.
cPlayerListener* AsPlayerListener(cEntityListener* listener);
