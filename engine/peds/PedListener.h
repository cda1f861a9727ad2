#pragma once
// The ped listener: the entity listener of a ped with 20 more event words
// that the ped posts when something happens to it. A ped makes its listener
// on the first subscription and owns it; the words' subscribers are dropped
// with it. Main thread only.

#include <array>
#include <cstdint>

#include "engine/core/EntityListener.h"

// The ped's event words. Words 4 and 5 are posted by neither the ped nor
// the player.
enum ePedEvent : uint8_t {
    kPedEventFired = 0,
    kPedEventOutOfAmmo = 1,
    // A walk into a vehicle or a jack gave up; nothing subscribes to it yet.
    kPedEventEnterFailed = 2,
    // The ped is back on its feet after a dive or a fall.
    kPedEventLanded = 3,
    kPedEventEnteredVehicle = 6,
    kPedEventLeftVehicle = 7,
    kPedEventKnockedDown = 8,
    kPedEventSawTarget = 9,
    kPedEventSetOnFire = 10,
    kPedEventLookRequest = 11,
    kPedEventFollowRequest = 12,
    kPedEventLockedOn = 13,
    kPedEventLockOnLost = 14,
    kPedEventReloadStarted = 15,
    kPedEventMoveFinished = 16,
    kPedEventCollisionThreat = 17,
    kPedEventThreatened = 18,
    kPedEventOutOfRange = 19,
    kPedEventCount = 20,
};

class cPedListener : public cEntityListener {
public:
    static constexpr int32_t kTypeId = 83;

    cPedListener() = default;
    // The words go from the last to the first, then the entity's own.
    ~cPedListener() override;

    int32_t GetTypeId() const override { return kTypeId; }

    // word below kPedEventCount.
    sEvent& PedEvent(uint8_t word) { return mPedEvents[word]; }
    const sEvent& PedEvent(uint8_t word) const { return mPedEvents[word]; }

private:
    std::array<sEvent, kPedEventCount> mPedEvents;
};
