#pragma once
// The scratch-card kiosks: the module the launcher starts when the player
// uses one of the 38 kiosks. The screen fades, the player walks in through
// the kiosk's door, the shop opens as a PDA mini-game with four card kinds
// that depend on the kiosk, and when he leaves it he walks back out and the
// module ends. Buying and paying out are the shop's; the module picks the
// kiosk, moves the player and gives the world back.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/ScriptProcess.h"

class Script;

namespace scratchcards {

inline constexpr uint32_t kMissionId = 838;
inline constexpr int32_t kDescriptor = 18;
inline constexpr int32_t kKioskCount = 38;
// A kiosk serves a player closer than this to it.
inline constexpr int32_t kKioskReach = 5 * 4096;
// Card kind 3 is sold only once this story mission is complete; until then
// a 5 takes its place.
inline constexpr uint32_t kCardThreeMission = 959;

struct sKiosk {
    sFixedVector position;
    sFixedVector door;
    int32_t doorHeading;
    std::array<int32_t, 4> cards;
};

std::span<const sKiosk, kKioskCount> Kiosks();
// The first kiosk in table order within reach of the point; -1 for none.
int32_t FindKiosk(const sFixedVector& point);
// The four kinds the kiosk's shop offers now.
std::array<int32_t, 4> CardKinds(int32_t kiosk, bool cardThreeSold);

class cScratchCards : public cScriptProcess<cScratchCards, 10u> {
public:
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kWalkInLimit = 90;

    cScratchCards() = default;
    cScratchCards(const cScratchCards&) = delete;
    cScratchCards& operator=(const cScratchCards&) = delete;
    ~cScratchCards() override = default;

    void Start();
    void WalkIn();
    void HandleBuy();
    void WalkOut();
    void Finished();
    // The door's call or the timer, the shop's close and the door's call
    // outside: each enters the next state.
    void Event_InShop();
    void Event_ShopClosed();
    void Event_Outside();
    // Death and arrest end the visit wherever it is; the watch is set again
    // on every state, as entering one clears it.
    void OnEnterState() override;
    void Event_PlayerLost();

    int32_t kiosk = -1;
    cDoorHandler door;
    // The four kinds passed to the shop at this visit.
    std::array<int32_t, 4> offered{};
    // Finished has begun: nothing leads there again.
    bool ending = false;

private:
    static void FadeToShop();
    void WalkThroughDoor(int32_t direction, const sCallbackHandle& done);
};

Script& ScratchCardsModule();

}  // namespace scratchcards

void RegisterScratchCardsModule();
