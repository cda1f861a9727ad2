#pragma once
// The container controller: opens a pickup's container for a player, one
// opening at a time. What exists so far is what the pickups ask of it: its
// idle byte, the start of the opening sequence, which records the player,
// the pickup, the spot and the script time and asks for the player's
// container-opening action, and the script states that block an opening.
// The opening action comes with the player's actions; it ends the
// sequence through FinishOpening.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cEntity;

class ContainerController {
public:
    static bool IsIdle();
    // Starts the opening sequence: the controller is busy until
    // FinishOpening. Refused (false) while a sequence runs.
    static bool StartOpening(cEntity& player, cEntity& pickup, const sFixedVector& position);
    static void FinishOpening();

    // The last sequence started; the entities read null once gone.
    static cEntity* Player();
    static cEntity* Pickup();
    static const sFixedVector& Spot();
    // The script frame counter when it started.
    static uint32_t StartTime();
    // Opening actions asked of players so far.
    static uint32_t OpeningActionCount();

    // Three script states block container opening; which states they are
    // is the scripts' business: each sets and clears its own.
    static constexpr int32_t kBlockingStates = 3;
    // Out-of-range states are ignored.
    static void SetOpeningBlocked(int32_t state, bool blocked);
    static bool IsOpeningBlocked();

    // Back to idle with nothing recorded and no state blocking.
    static void Reset();
};
