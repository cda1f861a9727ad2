#pragma once
// The script handle of a pickup: collection, its events, the container it
// may sit in, and its removal. The handle adds no fields to Entity; its one
// virtual operation is its reset, which keeps the pickup's script-owned
// byte in step with the script references that remain.

#include <cstdint>

#include "script/runtime/EntityHandle.h"

class cBasePickup;
struct sCallbackHandle;

class Pickup : public Entity {
public:
    Pickup() = default;
    Pickup(const Pickup& other) = default;
    Pickup& operator=(const Pickup& other) = default;
    ~Pickup() override = default;

    // A handle on the entity when it is a pickup; empty otherwise.
    static Pickup PickupFromEntity(const Entity& entity);
    // As the engine found or made it (see Entity).
    explicit Pickup(cBasePickup* pickup);

    // Null for an empty handle.
    cBasePickup* GetPickup() const;

    // The state byte is not 0: collected, or on its way back.
    bool IsCollected() const;
    bool OnCollected(const sCallbackHandle& handle) const;
    // Only for a pickup in a container: the handle becomes the one
    // stash-opened callback of the game, replacing the one given before.
    bool OnStashOpened(const sCallbackHandle& handle) const;
    // The container prop at the pickup, turned to the heading (whole
    // degrees); false when no prop could be made.
    bool CreateContainer(int32_t degrees) const;
    // Marks the pickup in its container as a dumpster's, with the value:
    // the container's answered prompt opens the stash screen on it.
    bool SetDumpsterValue(int32_t value) const;
    // A collected pickup first lets go of the hold it took on itself when
    // collected; then it is deleted without fading. The handle is empty
    // afterwards.
    bool Remove();
    // Entity's reset; then the pickup stays script-owned only while script
    // references remain.
    bool Reset() override;
};

// Forgets the stash-opened callback's pickup (a level tear-down).
void ResetStashCallback();
