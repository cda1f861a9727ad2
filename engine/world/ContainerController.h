#pragma once
// The container controller: opens a pickup's container for a player, one
// opening at a time. The pickups ask for its idle byte and start the
// opening sequence, which records the player, the pickup, the spot and the
// script time and starts the player's container-opening action; three
// script states block an opening.
//
// The opening action is a plain one: the player spends a moment at the
// crate, then what it held is his (a weapon is handed over here, as a
// crate's weapon pickup gives nothing itself), the pickup is left opened
// with him as its collector, and the sequence ends through FinishOpening.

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
    // The moment the opening action takes.
    static constexpr uint32_t kOpeningFrames = 30;
    // Once a frame from the game's process step: the action runs on, and
    // at its end the pickup is opened for the player. A player or pickup
    // gone meanwhile ends the sequence with nothing opened.
    static void Update();
    // The player left play (a respawn): an opening in progress for him is
    // dropped; what blocks openings stays the scripts'.
    static void CancelOpening(const cEntity& player);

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
