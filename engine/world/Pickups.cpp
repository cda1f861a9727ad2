/*
 * Runs pickups from placement to collection and return. PlaceSectorPickups reads a sector's
 * records and makes each pickup through CreatePickupByKind; after that, Process drives it by
 * state: waiting, inside a crate, collected or vanishing. A catch goes through RunCollect to the
 * kind's own Collect, which gives the benefit and sets the next state. A collected map pickup
 * leaves a timed entry in the manager's memory, and the next placement of its sector looks there
 * before making it again. Script-owned pickups instead live by their script reference count. The
 * prompt and its help text are shared through HelpBox, so a pickup must withdraw what it holds
 * before it goes.
 */
#include "engine/world/Pickups.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/ai/PlayerOnFoot.h"
#include "engine/ai/TaskManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/core/HelpBox.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/world/ContainerController.h"
#include "engine/world/DumpsterStashOpening.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/PropManager.h"
#include "engine/world/WeaponPickups.h"

namespace {

struct sPickupRegistration {
    // The object exists for its constructor's effect: the class is registered during static
    // initialisation, so no start-up code has to call for it.
    sPickupRegistration() { RegisterProcessClass(cBasePickup::kTypeId, kPickupPool, 4, "cBasePickup"); }
};
const sPickupRegistration gPickupRegistration;

// Colours (15-bit) and icons of the kinds of this file.
constexpr uint16_t kMoneyColour = 992;
constexpr uint16_t kHealthColour = 704;
constexpr uint16_t kArmourColour = 0x7c00;
constexpr uint16_t kBribeColour = 1023;
constexpr uint8_t kSmallMoneyIcon = 0;
constexpr uint8_t kLargeMoneyIcon = 34;
// Compared with less-than, so 99 still shows the small icon and 100 the large one.
constexpr uint16_t kLargeMoney = 100;
constexpr uint8_t kHealthIcon = 1;
constexpr uint8_t kArmourIcon = 2;
constexpr uint8_t kBribeIcon = 3;

constexpr uint8_t kFullHealth = 127;
constexpr int32_t kFullArmour = 127;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundPriority = 2;

// Half-extents of the catch boxes (x, y, z).
constexpr sFixedVector kCatchBox{2 * kFixedOne, 2 * kFixedOne, 4 * kFixedOne};
constexpr sFixedVector kWideCatchBox{4 * kFixedOne, 4 * kFixedOne, 8 * kFixedOne};
constexpr int32_t kFacingTolerance = 16384;  // a quarter turn

// The icon: 1.0 above the pickup, 1.5 high (1.0 for the pistol).
constexpr int32_t kIconRise = kFixedOne;
constexpr int32_t kIconHeight = kFixedOne * 3 / 2;
constexpr int32_t kPistolIconHeight = kFixedOne;
constexpr uint8_t kPistolKind = 7;

// The prompt's display values.
constexpr int32_t kPromptFrames = 10;

bool InBox(const sFixedVector& a, const sFixedVector& b, const sFixedVector& box) {
    return std::abs(int64_t{a.x} - b.x) < box.x && std::abs(int64_t{a.y} - b.y) < box.y &&
           std::abs(int64_t{a.z} - b.z) < box.z;
}

void PlayPickupSound() { PlaySoundEffectScaled(cBasePickup::kPickupSound, kSoundVolume, kSoundPriority, 0, 0, 0); }

cPlayer* CollectorPlayer(uint8_t playerIndex) { return PlayerTable().Get(playerIndex); }

// Whether the player is busy with a task that keeps him from a crate: one
// of the blocking kind in the chain he runs now. His standing behaviour on
// foot is of that kind itself and is what he runs while he walks about, so
// it does not count; a mini-game, the sniper's view or another task of the
// kind does.
bool RunsBlockingTask(const cPlayer& player) {
    const cTaskManager* tasks = player.GetActiveTaskList();
    if (tasks == nullptr) return false;
    for (const iAITask* task = tasks->RunningRoot(tasks->CurrentSlot()); task != nullptr; task = task->SubTask()) {
        if (task->GetTypeTag()->type == cBasePickup::kOpeningBlockingTask && !task->IsType(&cPlayerOnFoot::kTypeTag)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// --- the placement table ---

cPickupPlacementTable::cPickupPlacementTable(std::span<const uint8_t> block) {
    // A sector without pickups may pass an empty block, which gives no message. Each early return
    // leaves mBlock and mCount untouched, so a malformed block is never half accepted.
    if (block.empty()) return;
    if (block.size() < kPickupPlacementHeaderBytes) {
        Trace("world.bin: a pickup placement block of %zu bytes holds no count", block.size());
        return;
    }
    const uint32_t count = ReadLittleEndian32(block.data());
    // Dividing the space that is left, instead of multiplying the count, keeps a huge count from
    // overflowing and passing the test. Bytes after the last whole record are tolerated.
    if (count > (block.size() - kPickupPlacementHeaderBytes) / kPickupPlacementBytes) {
        Trace("world.bin: a pickup placement table of %u records does not fit its block of %zu bytes", count,
              block.size());
        return;
    }
    mBlock = block;
    mCount = count;
}

// Number must be below Count(); there is no check here. A record holds a signed 16-bit amount at
// byte 0, kind and flags together in byte 2, a coarse heading in byte 3 and three 32-bit
// coordinates from byte 4. Reading byte by byte keeps the result independent of alignment and of
// the machine's byte order.
sPickupPlacement cPickupPlacementTable::Record(uint32_t number) const {
    const uint8_t* at = mBlock.data() + kPickupPlacementHeaderBytes + number * kPickupPlacementBytes;
    sPickupPlacement record;
    record.amount = static_cast<int16_t>(ReadLittleEndian16(at));
    record.kind = at[2] & kPlacementKindMask;
    record.needsProgress = (at[2] & kPlacementNeedsProgress) != 0;
    record.inContainer = (at[2] & kPlacementInContainer) != 0;
    record.heading = static_cast<uint16_t>(at[3] * kPlacementHeadingUnit);
    record.position = {static_cast<int32_t>(ReadLittleEndian32(at + 4)), static_cast<int32_t>(ReadLittleEndian32(at + 8)),
                       static_cast<int32_t>(ReadLittleEndian32(at + 12))};
    return record;
}

// --- the base pickup ---

cBasePickup::cBasePickup(const sFixedVector& position, uint8_t kind, uint16_t colour, uint8_t icon, uint8_t playerIndex)
    : cEntity(kPickupList, 0), mColour(colour), mIcon(icon), mKind(kind) {
    mRenderable.SetOwner(this);
    SetAlive();
    SetPlayerIndex(playerIndex);
    SetPosition(position);
    SetWorldOwned(true);
}

// Lets go of the crate without deleting it. Whether the crate goes too is decided in Delete, while
// the state is still known.
cBasePickup::~cBasePickup() {
    mContainer.Assign(nullptr);
    mRenderable.SetOwner(nullptr);
}

cDynamicProp* cBasePickup::GetContainer() const { return mContainer.Get<cDynamicProp>(); }

void cBasePickup::SetContainer(cDynamicProp* prop) { mContainer.Assign(prop); }

// Starts the fade along with the state that calls for it. The test for zero lets a pickup pass
// from collected to vanishing without its fade starting over. Inside a crate no fade starts, and
// Process has a separate way out for that case. OpenContainer and ResetContainer write mState
// directly, as waiting needs no fade.
void cBasePickup::SetPickupState(uint8_t state) {
    mState = state;
    if (!mInContainer && (state == kCollected || state == kVanishing) && mFade == 0) mFade = 1;
}

// Leaves the catch to the pickup's next Process, where ProcessContainer picks it up. This is how a
// pickup in a crate is collected, since FindCollector is asked just for those outside one.
void cBasePickup::SetPendingCollector(uint8_t playerIndex) {
    mCollector = playerIndex;
    mCollectPending = 1;
}

void cBasePickup::SetUpContainer(cDynamicProp& prop, int32_t heading) const {
    prop.SetProofFlags(kContainerProof);
    if (mScriptOwned) {
        prop.SetMadeByScript(true);
        prop.SetFadeLevel(kContainerFadeLevel);
    }
    prop.SetRotation(0, 0, heading);
    prop.SetPosition(GetPosition());
}

// Puts the pickup inside a closed crate. From here on mTurn is the crate's heading, which
// FindContainerUser compares with the player's, and no longer the spin that ProcessWaiting
// advances. The crate mark stays set even when no prop could be made: the call returns false, the
// icon stays hidden and UpdateContainerPrompt offers nothing.
bool cBasePickup::CreateContainer(int32_t heading) {
    mInContainer = 1;
    mTurn = static_cast<int16_t>(heading);
    cDynamicProp* prop = CreatePropByDefinition(ContainerDefinition(mKind, false), GetPlayerIndex());
    mContainer.Assign(prop);
    if (prop == nullptr) return false;
    SetUpContainer(*prop, heading);
    return true;
}

// Puts a closed crate back in place of the present one. A pickup held in the opened state returns
// to waiting only when it has no timer; with one, its state is left as it is.
void cBasePickup::ResetContainer() {
    cDynamicProp* old = GetContainer();
    if (old == nullptr) return;
    old->SetFadeLevel(kContainerFadeLevel);
    ReplaceContainer(*old, ContainerDefinition(mKind, false));
    if (mState == kContainerOpened && mTimer == kNoTimer) mState = kWaiting;
}

// Swaps the crate's prop, closed for open or the reverse. The new prop is made first because it
// takes its matrix from the old one, which must still be there. If it cannot be made, the old prop
// goes all the same and the pickup is left with no crate, so callers must expect GetContainer to
// give null afterwards.
void cBasePickup::ReplaceContainer(cDynamicProp& old, int32_t definition) {
    cDynamicProp* fresh = CreatePropByDefinition(definition, GetPlayerIndex());
    if (fresh != nullptr) {
        fresh->SetProofFlags(kContainerProof);
        if (mScriptOwned) fresh->SetMadeByScript(true);
        fresh->SetMatrix(old.GetMatrix());
    }
    old.SetMadeByScript(false);
    old.Delete(false);
    mContainer.Assign(fresh);
}

bool cBasePickup::OnCollectedSubscribe(const sCallbackHandle& handle) {
    auto* listener = static_cast<cPickupListener*>(&GetListener());
    return SubscribeEvent(listener->Collected(), handle);
}

// OnCollectedSubscribe and RunCollect cast the listener to cPickupListener without a check, so a
// subclass that overrides this must return that type or one derived from it.
cEntityListener* cBasePickup::CreateListener() { return new cPickupListener(); }

// The prompt is withdrawn first, since it lives in the shared HelpBox and would outlast the
// pickup. A map pickup that is vanishing leaves its crate standing, so the opened crate stays in
// the world after the contents are taken. A script's crate goes in every case, and so does a map
// crate whose pickup is removed in another state.
void cBasePickup::Delete(bool now) {
    if (HoldsPrompt()) WithdrawPrompt();
    if (mInContainer && (mScriptOwned || mState != kVanishing)) {
        if (cDynamicProp* container = GetContainer()) {
            container->SetMadeByScript(false);
            container->SetFadeLevel(kContainerFadeLevel);
            container->Delete(false);
        }
        mContainer.Assign(nullptr);
    }
    cEntity::Delete(now);
}

void cBasePickup::OnSectorUnloaded() {
    if (mScriptOwned && mState == kCollected && ScriptRefs() == 1) ReleaseScriptRef();
}

// Overrides return true to have RunCollect add a reference, which ProcessCollected gives back
// later. They return false when the catch is refused or when the pickup goes at once. The base
// version changes no state, so by itself it raises no collected event.
bool cBasePickup::Collect(uint8_t playerIndex) {
    mCollector = playerIndex;
    return true;
}

// Returns the first match by player index, so when two players stand in the box the lower index
// gets the pickup. A seated player counts only if the pickup may be taken from vehicles, and he
// then gets the wide box.
int32_t cBasePickup::FindCollector() const {
    for (int32_t index = 0; index < kPlayerCount; ++index) {
        const cPlayer* player = PlayerTable().Get(index);
        if (player == nullptr || !player->IsAlive() || !player->IsEnabled()) continue;
        const bool inVehicle = player->GetVehicle() != nullptr;
        if (inVehicle && !mFromVehicles) continue;
        const sFixedVector& box = inVehicle || mKind == kPickupLuckLion ? kWideCatchBox : kCatchBox;
        if (InBox(player->GetPosition(), GetPosition(), box)) return index;
    }
    return kNoPlayer;
}

// The difference of headings is cut to 16 bits so that it wraps at a full turn. Headings of -32000
// and 32000 differ by -64000, which becomes 1536 and lies well within the tolerance. Without the
// cast, two nearly equal directions on either side of the wrap would count as far apart.
cPlayer* cBasePickup::FindContainerUser() const {
    for (int32_t index = 0; index < kPlayerCount; ++index) {
        cPlayer* player = PlayerTable().Get(index);
        if (player == nullptr || !InBox(player->GetPosition(), GetPosition(), kWideCatchBox)) continue;
        // Facing the way the crate faces, give or take a quarter turn.
        const int32_t off = static_cast<int16_t>(player->GetHeading() - mTurn);
        if (std::abs(off) <= kFacingTolerance) return player;
    }
    return nullptr;
}

// The event depends on the state having changed, not on the return value. Full health refuses the
// catch and leaves the state alone, so nothing is fired; money returns false but still leaves the
// waiting state through Vanish. Listener() is tested first, so a pickup without subscribers fires
// nothing. The added reference keeps a script's pickup from looking abandoned while it is
// collected.
void cBasePickup::RunCollect(uint8_t playerIndex) {
    const uint8_t before = mState;
    const bool taken = Collect(playerIndex);
    if (mState != before && Listener() != nullptr) {
        FireEvent(static_cast<cPickupListener*>(Listener())->Collected(), kFireCall);
    }
    if (taken) AddScriptRef();
}

// A frame with a collector ends early, even when Collect refuses him. While a player stands in the
// box the timer therefore does not run, and a prompt that Collect raised is not withdrawn.
void cBasePickup::ProcessWaiting() {
    mFade = 0;
    mTurn = static_cast<int16_t>(mTurn + kTurnStep);
    if (const int32_t collector = FindCollector(); collector != kNoPlayer) {
        RunCollect(static_cast<uint8_t>(collector));
        return;
    }
    // The player walked off a weapon he was offered.
    if (HoldsPrompt()) WithdrawPrompt();
    if (mTimer > 0) {
        // The last step replaces the timer with kNoTimer before the pickup vanishes, so an expired
        // drop carries no leftover count. Once the timer is gone, a script's pickup stays for as
        // long as a reference to it is held.
        mTimer = static_cast<int16_t>(mTimer - kTimerStep);
        if (mTimer <= 0) {
            mTimer = kNoTimer;
            Vanish();
        }
    } else if (mTimer == kNoTimer && mScriptOwned && ScriptRefs() == 0) {
        Vanish();
    }
}

// Decides each frame whether this crate may be opened and keeps the shared prompt in step with
// that. The test for null comes first because the later conditions use the player. A press is
// looked at before the prompt is raised, so an opening that starts in this call does not put the
// help text up again.
void cBasePickup::UpdateContainerPrompt() {
    cPlayer* user = FindContainerUser();
    cDynamicProp* container = GetContainer();
    const bool qualifies = user != nullptr && !PickupManager().AreContainersLocked() &&
                           ContainerController::IsIdle() && !user->IsRespawnSequenceRunning() &&
                           user->GetVehicle() == nullptr && container != nullptr &&
                           !ContainerController::IsOpeningBlocked() && !RunsBlockingTask(*user);
    if (!qualifies) {
        // Another crate's prompt stays: only the one this crate raised goes.
        if (HoldsPrompt()) WithdrawPrompt();
        return;
    }
    if (user->IsControlsEnabled() && HelpBox().ActionPressedByte() != 0) {
        // Turns the player exactly to the crate's heading, as FindContainerUser accepts him up to
        // a quarter turn off.
        user->SetHeading(mTurn);
        HelpBox().SetPromptByte(0);
        if (mDumpster != 0) {
            // The stash screen's task blocks the prompt while it is open.
            WithdrawPrompt();
            cSeam<iDumpsterStashOpening>::Get().Open(mDumpsterValue, *this, GetPosition());
            return;
        }
        ContainerController::StartOpening(*user, *this, GetPosition());
        return;
    }
    // Put up once: the prompt stays while the player stands there. One put
    // up by a neighbouring crate serves this one too.
    if (HelpBox().CurrentHelpText() == kContainerPromptText) {
        mHoldsPrompt = 1;
        return;
    }
    HelpBox().ShowHelp(kContainerPromptText, kPromptFrames, true, true);
    TouchControls().StartControlTimer(kTouchControlAction, kActionButtonSeconds);
    RaisePrompt();
}

void cBasePickup::RaisePrompt() {
    HelpBox().SetPromptByte(1);
    mHoldsPrompt = 1;
}

// Outside a crate only the prompt byte is dropped. The help text is cleared only while it is still
// the crate's own, so a message that has replaced it stays on screen.
void cBasePickup::WithdrawPrompt() {
    mHoldsPrompt = 0;
    HelpBox().SetPromptByte(0);
    if (mInContainer && HelpBox().CurrentHelpText() == kContainerPromptText) HelpBox().ClearHelp();
}

// The pending mark is cleared before the catch, so a refused one is not tried again every frame.
// When a script has let go of its pickup, Vanish leads to the branch of Process that deletes
// without a fade, and Delete then removes the crate too.
void cBasePickup::ProcessContainer() {
    if (mCollectPending) {
        mCollectPending = 0;
        RunCollect(mCollector);
        return;
    }
    UpdateContainerPrompt();
    if (mScriptOwned && ScriptRefs() == 0) Vanish();
}

// Ends the hold that RunCollect added. A map pickup hands its position, kind and delay to the
// manager and vanishes, so the wait goes on without an entity. This needs a positive timer, which
// Collect has to set; without one the pickup stays in the collected state. A script's pickup waits
// here, so the script can still ask about it, until no other reference is left.
void cBasePickup::ProcessCollected() {
    if (!mScriptOwned) {
        if (mTimer > 0) {
            PickupManager().RememberPickup(GetPosition(), mKind, mTimer, GetRespawnData());
            ReleaseScriptRef();
            Vanish();
        }
        return;
    }
    // Only the pickup's own hold is left: the script let go.
    if (ScriptRefs() <= 1) {
        ReleaseScriptRef();
        Vanish();
    }
}

void cBasePickup::OpenContainer() {
    cDynamicProp* closed = GetContainer();
    // Set before the callback runs, so that a state chosen by the callback is not overwritten on
    // return.
    mState = kWaiting;
    // Without its crate there is nothing to open, and no callback to tell.
    if (closed == nullptr) return;
    ReplaceContainer(*closed, ContainerDefinition(mKind, true));
    // Once, and taken out first: the callback may set another.
    const sCallbackHandle callback = mContainerCallback;
    mContainerCallback = {};
    if (auto* receiver = callback.receiver.Get<cEventHandler>()) receiver->HandleEvent(callback.Index());
}

void cBasePickup::Process() {
    cEntity::Process();
    switch (mState) {
        case kWaiting:
            if (mInContainer) {
                ProcessContainer();
            } else {
                ProcessWaiting();
            }
            break;
        case kCollected: ProcessCollected(); break;
        case kContainerOpened:
            // Outside a crate the state holds the pickup for a mini-game
            // until it is collected or put back.
            if (mInContainer) OpenContainer();
            break;
        // Because the fade advances after this switch, the pickup is deleted on the Process call
        // after the one that finished its fade. The return matters: nothing of the pickup may be
        // touched once Delete has been called.
        case kVanishing:
            // A pickup inside a crate does not fade: nothing shows of it.
            if (mFade == kFaded || (mInContainer && mFade == 0)) {
                Delete(false);
                return;
            }
            break;
        default: break;
    }
    // SetPickupState starts the count at 1 and each call adds 2, giving 3, 5, 7 and so on. Past
    // kFadeEnd it becomes kFaded, the value that the vanishing state waits for.
    if (mFade > 0) {
        mFade = static_cast<int8_t>(mFade + 2);
        if (mFade > kFadeEnd) mFade = kFaded;
    }
}

// Works out the icon without drawing it, and returns false when nothing is to be shown. A pickup
// that is no longer waiting still has an icon while its fade runs, which lets a collected one fade
// out.
bool cBasePickup::GetIcon(uint32_t frameCounter, std::span<const sSpriteFrame> frames, sPickupIcon& icon) const {
    if (mInContainer) return false;
    const bool fading = mFade > 0;
    if (mState != kWaiting && !fading) return false;
    if (mIcon >= frames.size()) return false;
    const sSpriteFrame& frame = frames[mIcon];
    if (fading) {
        // Falls from nearly opaque to clear: a fade of 3 gives 28 * 255 / 31 = 230, and 31 gives
        // 0. The count must not pass 31 here, as the difference is cast to unsigned and would
        // wrap.
        const uint32_t alpha = static_cast<uint32_t>(31 - mFade) * 255 / 31;
        icon.colour = alpha << 24 | 0xFFFFFF;
    } else {
        // A pulse of 32 frames: the level climbs from 15 at step 0 to 30 at steps 15 and 16, then
        // falls back to 15 at step 31. Shifted by 3, the grey runs between 120 and 240, and both
        // ends meet without a jump.
        const uint32_t step = frameCounter % 32;
        const uint32_t level = step < 16 ? 15 + step : 46 - step;
        const uint32_t grey = level << 3;
        icon.colour = 0xFF000000u | grey << 16 | grey << 8 | grey;
    }
    icon.frame = mIcon;
    const int32_t height = mKind == kPistolKind ? kPistolIconHeight : kIconHeight;
    icon.halfHeight = height / 2;
    // Keeps the frame's proportions. Its width and height are stored one less than the size, hence
    // the added 1: a stored 15 by 31 is 16 by 32, so the icon is half as wide as it is high. The
    // product is taken in 64 bits before dividing.
    icon.halfWidth = static_cast<int32_t>(int64_t{height} * (frame.width + 1) / (frame.height + 1) / 2);
    icon.centre = {GetPosition().x, GetPosition().y, GetPosition().z + kIconRise};
    return true;
}

namespace {

// A camera-facing quad of a sprite-set frame.
void DrawIcon(const sSpriteFrame& frame, const sPickupIcon& icon, const cBaseCam& camera) {
    const sFixedVector& right = camera.GetRightAxis();
    const sFixedVector& up = camera.GetUpAxis();
    // The product of axis and half size is formed in 64 bits and shifted back by 12 before the
    // change to the 16-bit-fraction form that the vertices use.
    const auto scaled = [](const sFixedVector& axis, int32_t half) {
        return sFixedVector{ToFixed16(int64_t{axis.x} * half >> 12), ToFixed16(int64_t{axis.y} * half >> 12),
                            ToFixed16(int64_t{axis.z} * half >> 12)};
    };
    const sFixedVector r = scaled(right, icon.halfWidth);
    const sFixedVector u = scaled(up, icon.halfHeight);
    const sFixedVector c{ToFixed16(icon.centre.x), ToFixed16(icon.centre.y), ToFixed16(icon.centre.z)};
    const auto corner = [&](int32_t sr, int32_t su) {
        return sFixedVector{c.x + sr * r.x + su * u.x, c.y + sr * r.y + su * u.y, c.z + sr * r.z + su * u.z};
    };
    const auto left = static_cast<int16_t>(frame.u * 8);
    const auto top = static_cast<int16_t>(frame.v * 8);
    // The far edge is one past the last texel, again because sizes are stored one less. With u at
    // 16 and a stored width of 15, the edges are 128 and 256 in eighths of a texel.
    const auto rightU = static_cast<int16_t>((frame.u + frame.width + 1) * 8);
    const auto bottom = static_cast<int16_t>((frame.v + frame.height + 1) * 8);
    const auto channel = [&](int32_t shift) { return static_cast<uint8_t>(icon.colour >> shift); };
    const auto vertex = [&](const sFixedVector& p, int16_t tu, int16_t tv) {
        return cGlVtx3dFixedPTC{p.x, p.y, p.z, kFixed16One, tu, tv, channel(0), channel(8), channel(16), channel(24)};
    };
    // Strip order: top left, bottom left, top right, bottom right. The two triangles share the
    // middle pair, so changing the order would twist the quad.
    const cGlVtx3dFixedPTC strip[4] = {vertex(corner(-1, 1), left, top), vertex(corner(-1, -1), left, bottom),
                                       vertex(corner(1, 1), rightU, top), vertex(corner(1, -1), rightU, bottom)};
    GetGlInterface().AddStripFixed(strip, 4, frame.textureId);
}

}  // namespace

void cBasePickup::RenderEffects() {
    const cSpriteFrames* sprites = PickupManager().Sprites();
    if (sprites == nullptr) return;
    sPickupIcon icon;
    if (!GetIcon(FrameCounter(), sprites->Frames(), icon)) return;
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    if (camera == nullptr) return;
    // The index needs no second test: GetIcon has already checked it against these same frames.
    DrawIcon(sprites->Frames()[static_cast<size_t>(icon.frame)], icon, *camera);
}

// --- money, health, armour and bribes ---

cPickupMoney::cPickupMoney(const sFixedVector& position, uint16_t amount, int16_t timer, uint8_t playerIndex)
    : cBasePickup(position, kPickupMoney, kMoneyColour, amount < kLargeMoney ? kSmallMoneyIcon : kLargeMoneyIcon,
                  playerIndex),
      mAmount(amount) {
    SetTimer(timer);
}

// Returns false because money is finished at once. It takes no hold and never enters the collected
// state, so it leaves no entry in the manager's memory.
bool cPickupMoney::Collect(uint8_t playerIndex) {
    SetCollector(playerIndex);
    if (cPlayer* player = CollectorPlayer(playerIndex)) player->AddMoney(mAmount);
    Vanish();
    PlayPickupSound();
    GameStats().AddCashPickedUp(mAmount);
    return false;
}

cPickupHealth::cPickupHealth(const sFixedVector& position, uint8_t playerIndex)
    : cBasePickup(position, kPickupHealth, kHealthColour, kHealthIcon, playerIndex) {}

// A player at full health leaves the pickup where it is, still waiting for someone who needs it.
// The respawn delay goes into the timer, which ProcessCollected later hands to the manager's
// memory.
bool cPickupHealth::Collect(uint8_t playerIndex) {
    cPlayer* player = CollectorPlayer(playerIndex);
    if (player == nullptr || player->GetHealth() >= kFullHealth) return false;
    SetCollector(playerIndex);
    player->SetHealth(kFullHealth);
    SetTimer(cPickupManager::GetRespawnDelay(kPickupHealth));
    SetPickupState(kCollected);
    PlayPickupSound();
    return true;
}

cPickupArmour::cPickupArmour(const sFixedVector& position, uint8_t playerIndex)
    : cBasePickup(position, kPickupArmour, kArmourColour, kArmourIcon, playerIndex) {}

bool cPickupArmour::Collect(uint8_t playerIndex) {
    cPlayer* player = CollectorPlayer(playerIndex);
    if (player == nullptr || player->GetArmour() >= kFullArmour) return false;
    SetCollector(playerIndex);
    player->AddArmour(kFullArmour);
    SetTimer(cPickupManager::GetRespawnDelay(kPickupArmour));
    SetPickupState(kCollected);
    PlayPickupSound();
    return true;
}

cPickupBribe::cPickupBribe(const sFixedVector& position, uint8_t playerIndex)
    : cBasePickup(position, kPickupBribe, kBribeColour, kBribeIcon, playerIndex) {
    // Lets FindCollector accept a player who is driving; he is then tested with the wide box.
    SetCollectFromVehicles(true);
}

// With no wanted level the bribe is refused and stays in place. The level is lowered before the
// event is posted, so whoever receives it sees the new level.
bool cPickupBribe::Collect(uint8_t playerIndex) {
    cPlayer* player = CollectorPlayer(playerIndex);
    if (player == nullptr || player->GetWantedLevel() == 0) return false;
    SetCollector(playerIndex);
    player->Wanted().LowerLevel(false);
    PlayPickupSound();
    SetTimer(cPickupManager::GetRespawnDelay(kPickupMoney));
    SetPickupState(kCollected);
    player->PostPlayerEvent(kPlayerEventBribe);
    return true;
}

// These types must fit a slot of the pickup pool. Adding fields beyond that stops the build here,
// before an oversized object can be made.
static_assert(sizeof(cPickupMoney) <= kEntityPoolUnits[kPickupPool]);
static_assert(sizeof(cPickupHealth) <= kEntityPoolUnits[kPickupPool]);

// --- the manager ---

namespace {

// Made with the program, so that the empty references it holds are there
// before anything counts them.
cPickupManager gPickupManager;

// Kept to the end of the program: a run may end without the level's
// shutdown, and the set's references must not be let go after the
// resource table that they count in.
cSpriteFrames& PickupSprites() {
    static auto* sprites = new cSpriteFrames();
    return *sprites;
}

}  // namespace

cPickupManager& PickupManager() { return gPickupManager; }

bool LoadPickupSprites() {
    // The manager drops its pointer before the set is reloaded, so a failed load leaves it without
    // sprites and RenderEffects draws nothing. ReleasePickupSprites keeps the same order, for
    // otherwise icons could be drawn from a released set.
    gPickupManager.SetSprites(nullptr);
    if (!LoadSpriteFrames(PickupSprites(), kPickupSpriteSet, 0)) {
        Trace("Pickups: %s not loaded", kPickupSpriteSet);
        return false;
    }
    gPickupManager.SetSprites(&PickupSprites());
    return true;
}

void ReleasePickupSprites() {
    gPickupManager.SetSprites(nullptr);
    PickupSprites().Release();
}

void cPickupManager::Reset() {
    mContainersLocked = 0;
    mMeleeAllowed = 1;
    mMemory = {};
    ResetLionState(mLions);
}

// An entry ends when its timer falls below zero, not on reaching it. With two steps left it goes
// to one step, then zero, and is freed on the third update. Freeing it creates nothing: the pickup
// returns when its sector is next placed.
void cPickupManager::Update() {
    for (sPickupMemoryEntry& entry : mMemory) {
        if (!entry.active) continue;
        entry.timer = static_cast<int16_t>(entry.timer - kMemoryStep);
        if (entry.timer < 0) entry.active = 0;
    }
}

cBasePickup* cPickupManager::CreatePickupByKind(int32_t kind, const sFixedVector& position, int32_t amount,
                                                int16_t timer, uint8_t playerIndex) {
    // Room is made for later calls, not for this one: the chosen pickup is only told to vanish and
    // keeps its slot until its fade is over and Process deletes it.
    if (EntityPool(kPickupPool).FreeCount() < kLowFreeElements) ForceFreePickup();
    if (!mMeleeAllowed && IsMeleeKind(kind)) return nullptr;
    // Amounts are narrowed without a check. An amount of -1 becomes 65535 here, and the lion's is
    // cut to 8 bits, so 300 would become 44. The timer reaches only money and weapons; the other
    // kinds ignore it.
    const auto unsignedAmount = static_cast<uint16_t>(amount);
    switch (kind) {
        case kPickupMoney: return new cPickupMoney(position, unsignedAmount, timer, playerIndex);
        case kPickupHealth: return new cPickupHealth(position, playerIndex);
        case kPickupArmour: return new cPickupArmour(position, playerIndex);
        case kPickupBribe: return new cPickupBribe(position, playerIndex);
        case kPickupRandomStuff: return new cPickupRandomStuff(position, playerIndex);
        case kPickupLuckLion: return new cPickupLuckLion(position, static_cast<uint8_t>(amount), playerIndex);
        case kPickupGeneric:
            return new cPickupGeneric(position, unsignedAmount, cPickupGeneric::kFactoryIcon, playerIndex);
        default: break;
    }
    cBaseWeaponPickup* weapon = CreateWeaponPickupOfKind(kind, position, playerIndex);
    if (weapon != nullptr) {
        weapon->SetAmount(unsignedAmount);
        weapon->SetTimer(timer);
    }
    return weapon;
}

cBasePickup* cPickupManager::CreateWeaponPickup(int32_t weaponType, const sFixedVector& position,
                                                uint8_t playerIndex) {
    if (EntityPool(kPickupPool).FreeCount() <= kWeaponDropReserve) return nullptr;
    const int32_t kind = WeaponTypeToPickupKind(weaponType);
    if (kind < 0) return nullptr;
    // Held at zero or more because CreatePickupByKind narrows the amount to an unsigned value,
    // where a negative one would turn into a very large count.
    const int32_t ammo = std::max(GetWeaponInfo(weaponType).pickupAmmo, 0);
    const sFixedVector raised{position.x, position.y, position.z + kDropHeight};
    return CreatePickupByKind(kind, raised, ammo, kDropTimer, playerIndex);
}

cBasePickup* cPickupManager::CreateMoneyPickup(int32_t amount, const sFixedVector& position, uint8_t playerIndex) {
    // The same limit at which CreatePickupByKind forces a pickup out. Stopping here means that
    // dropped money does not push out another pickup.
    if (EntityPool(kPickupPool).FreeCount() < kLowFreeElements) return nullptr;
    const sFixedVector raised{position.x, position.y, position.z + kMoneyDropHeight};
    return CreatePickupByKind(kPickupMoney, raised, amount, kDropTimer, playerIndex);
}

// Matches the exact x, y and kind; height is not remembered. A pickup must therefore still be at
// its placed position when it is collected, and two of one kind at the same x and y share an
// entry.
const sPickupMemoryEntry* cPickupManager::FindMemory(int32_t x, int32_t y, uint8_t kind) const {
    for (const sPickupMemoryEntry& entry : mMemory) {
        if (entry.active && entry.x == x && entry.y == y && entry.kind == kind) return &entry;
    }
    return nullptr;
}

void cPickupManager::PlaceSectorPickups(std::span<const uint8_t> block, uint8_t playerIndex) {
    const cPickupPlacementTable table(block);
    const bool progressReached = GetActivityMedalLevel(kPlacementProgressLevel) != 0;
    for (uint32_t number = 0; number < table.Count(); ++number) {
        const sPickupPlacement record = table.Record(number);
        if (record.needsProgress && !progressReached) continue;
        if (FindMemory(record.position.x, record.position.y, record.kind) != nullptr) {
            if (!record.inContainer) continue;
            // Collected from its crate: the crate stands open until the
            // pickup may come back.
            const int32_t definition = cBasePickup::ContainerDefinition(record.kind, true);
            if (cDynamicProp* opened = CreatePropByDefinition(definition, playerIndex)) {
                opened->SetProofFlags(cBasePickup::kContainerProof);
                opened->SetRotation(0, 0, record.heading);
                opened->SetPosition(record.position);
            }
            continue;
        }
        // Placed pickups get no timer, so they wait until taken and ForceFreePickup passes them
        // over. Random stuff gets a crate whether or not its record asks for one.
        cBasePickup* pickup =
            CreatePickupByKind(record.kind, record.position, record.amount, cBasePickup::kNoTimer, playerIndex);
        if (pickup != nullptr && (record.inContainer || record.kind == kPickupRandomStuff)) {
            pickup->CreateContainer(record.heading);
        }
    }
}

// With the memory full, the entry with the least time left is overwritten, and its pickup may then
// return a little early.
void cPickupManager::RememberPickup(const sFixedVector& position, uint8_t kind, int16_t timer, int16_t data) {
    auto stored = std::find_if(mMemory.begin(), mMemory.end(), [](const sPickupMemoryEntry& e) { return !e.active; });
    if (stored == mMemory.end()) {
        // The entry nearest its end makes room.
        stored = std::min_element(mMemory.begin(), mMemory.end(),
                                  [](const sPickupMemoryEntry& a, const sPickupMemoryEntry& b) {
                                      return a.timer < b.timer;
                                  });
    }
    *stored = {position.x, position.y, kind, 1, data, timer};
}

// Gives up the waiting pickup that would expire soonest: of timers 40, 15 and 90, the one at 15.
// Script pickups and those without a running timer are spared. True means that one was told to
// vanish, not that a slot is free yet.
bool cPickupManager::ForceFreePickup() {
    cBasePickup* chosen = nullptr;
    cProcessListIterator pickups;
    for (cEntity* entity = pickups.Begin(1u << cBasePickup::kPickupList); entity != nullptr;
         entity = pickups.Next()) {
        if (entity->GetTypeId() != cBasePickup::kTypeId) continue;
        auto* pickup = static_cast<cBasePickup*>(entity);
        if (pickup->IsMadeByScript() || pickup->GetState() != cBasePickup::kWaiting || pickup->GetTimer() <= 0) {
            continue;
        }
        if (chosen == nullptr || pickup->GetTimer() < chosen->GetTimer()) chosen = pickup;
    }
    if (chosen == nullptr) return false;
    chosen->SetPickupState(cBasePickup::kVanishing);
    return true;
}

void ResetPickupManager() { PickupManager().Reset(); }

void UpdatePickupManager() { PickupManager().Update(); }

void PlaceSectorPickups(std::span<const uint8_t> table, uint8_t playerIndex) {
    PickupManager().PlaceSectorPickups(table, playerIndex);
}

cBasePickup* CreateWeaponPickup(int32_t weaponType, const sFixedVector& position, uint8_t playerIndex) {
    return PickupManager().CreateWeaponPickup(weaponType, position, playerIndex);
}

cBasePickup* CreateMoneyPickup(int32_t amount, const sFixedVector& position, uint8_t playerIndex) {
    return PickupManager().CreateMoneyPickup(amount, position, playerIndex);
}

cBasePickup* CreatePickupByKind(int32_t kind, const sFixedVector& position, int32_t amount, int16_t timer,
                                uint8_t playerIndex) {
    return PickupManager().CreatePickupByKind(kind, position, amount, timer, playerIndex);
}

bool ForceFreePickup() { return PickupManager().ForceFreePickup(); }
