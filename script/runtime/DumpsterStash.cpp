/*
 * Links a dumpster pickup to the stash screen through one shared record. Open fills the record and
 * starts the player's task with handle 0, so that handle has to be set beforehand if the task is
 * to have a receiver. The getters then read the stash back, and FireHandle passes a screen's
 * answer to the receiver stored under an index. The pickup is held weakly and looked up again on
 * each call, so the readers have a fallback for when it has gone.
 */
#include "script/runtime/DumpsterStash.h"

#include "engine/core/FrameCounters.h"
#include "engine/core/MissionState.h"
#include "engine/peds/Player.h"
#include "engine/world/Pickups.h"
#include "engine/world/WeaponPickups.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kPositionLift = 5 * kUnit;
constexpr int32_t kFirstHiddenKind = 20;
constexpr int32_t kLastHiddenKind = 23;
constexpr int32_t kFullTurn = 65536;
constexpr int32_t kDegreesPerTurn = 360;

// Null in two cases: no stash has opened since the start or the last Reset, or the pickup has gone
// since it was stored.
cBasePickup* StashPickup() {
    const std::optional<cWeakRef>& pickup = DumpsterStash::Record().pickup;
    return pickup ? pickup->Get<cBasePickup>() : nullptr;
}

// The heading (16 bits) that turns a forward axis at from towards target.
int32_t HeadingTowards(const sFixedVector& from, const sFixedVector& target) {
    const int32_t dx = from.x - target.x;
    const int32_t dy = target.y - from.y;
    return -FixedAtan2(dx, dy);
}

int32_t AngleToDegrees(int32_t angle) {
    // The remainder of a negative number is negative in C++, so a turn is added and the remainder
    // taken again: -16384 becomes 49152, which reads as 270 degrees, not -90.
    const int32_t turn = ((angle % kFullTurn) + kFullTurn) % kFullTurn;
    return turn * kDegreesPerTurn / kFullTurn;
}

}  // namespace

sDumpsterStashRecord& DumpsterStash::Record() {
    static auto* record = new sDumpsterStashRecord();
    return *record;
}

void DumpsterStash::SetHandle(int32_t index, const sCallbackHandle& handle) {
    if (index < 0 || index >= sDumpsterStashRecord::kHandleCount) return;
    Record().handles[static_cast<size_t>(index)] = handle;
}

void DumpsterStash::FireHandle(int32_t index) {
    if (index < 0 || index >= sDumpsterStashRecord::kHandleCount) return;
    // A copy: the receiver may set the handle again while it runs.
    const std::optional<sCallbackHandle> handle = Record().handles[static_cast<size_t>(index)];
    if (!handle) return;
    if (auto* receiver = handle->receiver.Get<cEventHandler>()) receiver->HandleEvent(handle->Index());
}

bool DumpsterStash::Open(int32_t value, cBasePickup* pickup, const sFixedVector& position) {
    if (pickup == nullptr) return false;
    sDumpsterStashRecord& stash = Record();
    const uint32_t now = ScriptFrameCounter();
    // Height is not compared, so two stashes one above the other count as the same spot.
    const bool sameSpot = position.x == stash.lastX && position.y == stash.lastY;
    // Unsigned, so a counter that was set back reads as a long time ago.
    if (!sameSpot || now - stash.storedFrame >= kKeepStampFrames) {
        // These four change together, so a kept stamp also keeps the counter. The window runs from
        // the stored opening, not the latest one: with a stamp of 1000, reopening there at frame
        // 4599 changes nothing, while frame 4600 starts afresh.
        stash.lastX = position.x;
        stash.lastY = position.y;
        stash.counter = sDumpsterStashRecord::kStartCounter;
        stash.storedFrame = now;
    }
    if (!stash.pickup) stash.pickup.emplace();
    stash.pickup->Assign(pickup);
    stash.value = value;
    stash.state = sDumpsterStashRecord::kOpen;
    // Recorded before the player is looked up, so the getters know whom the stash was for even
    // when Open answers false.
    stash.playerIndex = PlayerTable().CurrentIndex();

    const ScriptPlayer& player = GetScriptPlayer(stash.playerIndex);
    const cPlayer* engine = player.GetPlayer();
    if (engine == nullptr) return false;
    const bool goods = pickup->GetKind() == kPickupRandomStuff;
    const int32_t degrees = AngleToDegrees(HeadingTowards(engine->GetPosition(), pickup->GetPosition()));
    const sCallbackHandle task = stash.handles[0].value_or(sCallbackHandle{});
    return player.StartDumpsterStashGame(task, goods ? 1 : 0, degrees);
}

int32_t DumpsterStash::GetValue() { return Record().value; }

int32_t DumpsterStash::GetPlayerIndex() { return Record().playerIndex; }

int32_t DumpsterStash::GetWeaponKind() {
    const cBasePickup* pickup = StashPickup();
    if (pickup == nullptr) return kNoPickupKind;
    const int32_t kind = pickup->GetKind();
    // Until the mission is complete, kinds 20 to 23 all read as 7; afterwards kind 21 reads as 21
    // again.
    if (kind >= kFirstHiddenKind && kind <= kLastHiddenKind && !MissionState().IsMissionComplete(kHiddenWeaponsMission)) {
        return kHiddenWeaponKind;
    }
    return kind;
}

sFixedVector DumpsterStash::GetPickupPosition() {
    if (const cBasePickup* pickup = StashPickup()) {
        sFixedVector position = pickup->GetPosition();
        position.z += kPositionLift;
        return position;
    }
    // The player stored by Open is used, not the current one, who may have changed since.
    const cPlayer* player = GetScriptPlayer(Record().playerIndex).GetPlayer();
    return player != nullptr ? player->GetPosition() : sFixedVector{};
}

int32_t DumpsterStash::GetPickupAmount() {
    const cBasePickup* pickup = StashPickup();
    // A cast of a null pointer gives null, so a missing pickup fails both casts and ends at 0
    // without a test of its own.
    if (const auto* weapon = dynamic_cast<const cBaseWeaponPickup*>(pickup)) return weapon->GetAmount();
    if (const auto* generic = dynamic_cast<const cPickupGeneric*>(pickup)) return generic->GetAmount();
    return 0;
}

// Only reads the contents and leaves the pickup where it is; GivePickup is what has it collected.
int32_t DumpsterStash::CollectPickup() {
    const auto* goods = dynamic_cast<const cPickupRandomStuff*>(StashPickup());
    if (goods == nullptr || goods->GetKind() != kPickupRandomStuff) return kNoSubKind;
    return goods->GetContents();
}

bool DumpsterStash::GivePickup(int32_t playerIndex) {
    cBasePickup* pickup = StashPickup();
    if (pickup == nullptr || playerIndex < 0 || playerIndex > 1) return false;
    return pickup->Collect(static_cast<uint8_t>(playerIndex));
}

int32_t DumpsterStash::GetStashHeading() {
    const cBasePickup* pickup = StashPickup();
    return pickup != nullptr ? pickup->GetHeading() : 0;
}

// Puts back every field except lidHelpShown. Clearing the optional removes the weak reference
// itself, and Open makes a new one when the next stash opens.
void DumpsterStash::Reset() {
    sDumpsterStashRecord& stash = Record();
    stash.state = sDumpsterStashRecord::kIdle;
    for (auto& handle : stash.handles) handle.reset();
    stash.pickup.reset();
    stash.counter = sDumpsterStashRecord::kStartCounter;
    stash.value = 0;
    stash.lastX = 0;
    stash.lastY = 0;
    stash.storedFrame = 0;
    stash.playerIndex = 0;
}
