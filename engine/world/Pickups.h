#pragma once
// Pickups: the floating icons a player walks or drives into (money, health,
// armour, bribes, weapons, random goods, the lions). Each kind is a small
// class that decides what collecting it does; a pickup may sit in a
// container prop that the player opens first. The pickup manager builds
// pickups by kind, places those of the sectors that stream in, remembers
// the collected ones until they may come back, and frees one when the
// "Pickup" pool runs low.

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/Entity.h"
#include "engine/core/EntityListener.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/world/EntityPools.h"

class cDynamicProp;
class cPlayer;
class cSpriteFrames;
struct sSpriteFrame;

// Pickup kinds (the placement record's bits 0-5).
enum ePickupKind : uint8_t {
    kPickupMoney = 0,
    kPickupHealth = 1,
    kPickupArmour = 2,
    kPickupBribe = 3,
    kPickupFirstWeapon = 4,
    kPickupLastWeapon = 24,
    kPickupNiteStick = 30,
    kPickupTazer = 31,
    kPickupRandomStuff = 33,
    kPickupLuckLion = 34,
    kPickupGeneric = 35,
};

// A sector's pickup placement table (block 4): a u32 count, then 16-byte
// records (i16 amount, u8 kind and flags, u8 heading in 5 degrees, three
// i32 position).
inline constexpr uint32_t kPickupPlacementHeaderBytes = 4;
inline constexpr uint32_t kPickupPlacementBytes = 16;
inline constexpr uint8_t kPlacementKindMask = 0x3F;
// Placed only while progress level 102 is not 0.
inline constexpr uint8_t kPlacementNeedsProgress = 1u << 6;
inline constexpr uint8_t kPlacementInContainer = 1u << 7;
inline constexpr int32_t kPlacementHeadingUnit = 910;  // 5 degrees
inline constexpr uint32_t kPlacementProgressLevel = 102;

struct sPickupPlacement {
    int16_t amount = 0;
    uint8_t kind = 0;
    bool needsProgress = false;
    bool inContainer = false;
    int32_t heading = 0;  // 16-bit angle
    sFixedVector position{};
};

// The records of a table, or none when the count does not fit the block
// (logged) or the block is too short to hold a count.
class cPickupPlacementTable {
public:
    explicit cPickupPlacementTable(std::span<const uint8_t> block);
    uint32_t Count() const { return mCount; }
    sPickupPlacement Record(uint32_t number) const;

private:
    std::span<const uint8_t> mBlock;
    uint32_t mCount = 0;
};

// The listener of a pickup: the entity's words and the collected event.
class cPickupListener final : public cEntityListener {
public:
    static constexpr int32_t kTypeId = 86;
    cPickupListener() = default;
    ~cPickupListener() override { DestroyEvent(mCollected); }
    int32_t GetTypeId() const override { return kTypeId; }
    sEvent& Collected() { return mCollected; }

private:
    sEvent mCollected;
};

// The icon a waiting or fading pickup draws this frame.
struct sPickupIcon {
    int32_t frame = 0;
    uint32_t colour = 0;  // 0xAABBGGRR
    sFixedVector centre{};
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;
};

class cBasePickup : public cEntity, public tPooledEntity<kPickupPool> {
public:
    static constexpr int32_t kTypeId = 80;
    static constexpr uint8_t kPickupList = 6;

    enum eState : uint8_t {
        kWaiting = 0,
        kCollected = 1,
        kContainerOpened = 3,
        kVanishing = 4,
    };
    static constexpr int16_t kNoTimer = -1;
    static constexpr int8_t kFaded = -1;
    static constexpr int8_t kFadeEnd = 30;
    static constexpr int16_t kTurnStep = 0x800;
    static constexpr int16_t kTimerStep = 2;
    // Container prop definitions: closed and opened, for the random goods
    // and for every other kind.
    static constexpr int32_t kContainerDefinition = 63;
    static constexpr int32_t kOpenedContainerDefinition = 80;
    static constexpr int32_t kGoodsContainerDefinition = 200;
    static constexpr int32_t kOpenedGoodsContainerDefinition = 201;
    static constexpr int32_t ContainerDefinition(uint8_t kind, bool opened) {
        if (kind == kPickupRandomStuff) return opened ? kOpenedGoodsContainerDefinition : kGoodsContainerDefinition;
        return opened ? kOpenedContainerDefinition : kContainerDefinition;
    }
    static constexpr uint16_t kContainerProof = 1u << 8;
    static constexpr uint8_t kContainerFadeLevel = 31;
    static constexpr uint16_t kContainerPromptText = 878;
    static constexpr float kActionButtonSeconds = 5.0f;
    static constexpr int32_t kOpeningBlockingTask = 10;
    static constexpr int32_t kPickupSound = 619;

    using tPooledEntity<kPickupPool>::operator new;
    using tPooledEntity<kPickupPool>::operator delete;

    cBasePickup(const sFixedVector& position, uint8_t kind, uint16_t colour, uint8_t icon, uint8_t playerIndex);
    ~cBasePickup() override;
    cBasePickup(const cBasePickup&) = delete;
    cBasePickup& operator=(const cBasePickup&) = delete;

    // --- overrides ---
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void Render(const cBaseCam&) override {}
    // A container goes with the pickup unless the pickup vanishes by itself
    // (then the crate stays where it was opened), or a script made it.
    void Delete(bool now) override;
    cEntityListener* CreateListener() override;
    void OnSectorUnloaded() override;

    // --- the pickup's own operations ---
    virtual void RenderEffects();
    // The amount the respawn memory keeps with the pickup.
    virtual int16_t GetRespawnData() const { return 0; }
    // True when the collector took the pickup.
    virtual bool Collect(uint8_t playerIndex);

    void SetPickupState(uint8_t state);
    void SetPendingCollector(uint8_t playerIndex);
    // False when no container prop could be made: the pickup still counts
    // as in a container, so with nothing to open it shows nothing and
    // cannot be collected.
    bool CreateContainer(int32_t heading);
    void ResetContainer();
    bool OnCollectedSubscribe(const sCallbackHandle& handle);
    void SetContainerCallback(const sCallbackHandle& handle) { mContainerCallback = handle; }
    // Fired once when the container opens; empty when none is held.
    const sCallbackHandle& ContainerCallback() const { return mContainerCallback; }
    // The icon to draw this frame from the set's frames; false when nothing
    // shows.
    bool GetIcon(uint32_t frameCounter, std::span<const sSpriteFrame> frames, sPickupIcon& icon) const;

    uint8_t GetState() const { return mState; }
    int16_t GetTimer() const { return mTimer; }
    void SetTimer(int16_t timer) { mTimer = timer; }
    int16_t GetTurnAngle() const { return mTurn; }
    uint16_t GetColour() const { return mColour; }
    uint8_t GetIconIndex() const { return mIcon; }
    void SetIconIndex(uint8_t icon) { mIcon = icon; }
    uint8_t GetKind() const { return mKind; }
    bool IsMadeByScript() const { return mScriptOwned != 0; }
    void SetMadeByScript(bool on) { mScriptOwned = on ? 1 : 0; }
    bool IsInContainer() const { return mInContainer != 0; }
    // A pickup in a dumpster: its answered prompt opens the stash screen
    // with the value instead of the container.
    void SetDumpsterValue(int32_t value) {
        mDumpster = 1;
        mDumpsterValue = value;
    }
    bool IsDumpster() const { return mDumpster != 0; }
    int32_t DumpsterValue() const { return mDumpsterValue; }
    uint8_t GetCollector() const { return mCollector; }
    bool IsCollectPending() const { return mCollectPending != 0; }
    int8_t GetFade() const { return mFade; }
    cDynamicProp* GetContainer() const;
    // The help system's prompt byte, set for this pickup's crate prompt or
    // weapon-swap offer. Only the pickup that raised the prompt takes it
    // down again, so one crate cannot withdraw another's prompt.
    void RaisePrompt();
    void WithdrawPrompt();
    bool HoldsPrompt() const { return mHoldsPrompt != 0; }
    const cPickupEffectRenderable& Renderable() const { return mRenderable; }

    static constexpr int32_t kNoPlayer = -1;
    // The index of the player (0 first) in the catch box; kNoPlayer when
    // none.
    int32_t FindCollector() const;
    // The player (0 first) who may open the container; null when none.
    cPlayer* FindContainerUser() const;

protected:
    void SetCollectFromVehicles(bool on) { mFromVehicles = on ? 1 : 0; }
    void SetCollector(uint8_t playerIndex) { mCollector = playerIndex; }
    void SetContainer(cDynamicProp* prop);
    // Vanishing (state 4) with its fade.
    void Vanish() { SetPickupState(kVanishing); }

private:
    void ProcessWaiting();
    void ProcessContainer();
    void ProcessCollected();
    void OpenContainer();
    void RunCollect(uint8_t playerIndex);
    void UpdateContainerPrompt();
    // The container in its place, a script's with full opacity.
    void SetUpContainer(cDynamicProp& prop, int32_t heading) const;
    // The old container goes (losing its script bit) for a new one of that
    // definition at its matrix, a script's pickup's made by script.
    void ReplaceContainer(cDynamicProp& old, int32_t definition);

    cWeakRef mContainer;
    cPickupEffectRenderable mRenderable;
    sCallbackHandle mContainerCallback;
    uint8_t mState = kWaiting;
    int16_t mTimer = kNoTimer;
    int16_t mTurn = 0;
    uint16_t mColour = 0;
    uint8_t mIcon = 0;
    uint8_t mScriptOwned = 0;
    uint8_t mInContainer = 0;
    uint8_t mKind = 0;
    uint8_t mCollector = 0;
    uint8_t mFromVehicles = 0;
    uint8_t mCollectPending = 0;
    uint8_t mHoldsPrompt = 0;
    uint8_t mDumpster = 0;
    int8_t mFade = 0;
    int32_t mDumpsterValue = 0;
};

class cPickupMoney final : public cBasePickup {
public:
    cPickupMoney(const sFixedVector& position, uint16_t amount, int16_t timer, uint8_t playerIndex);
    bool Collect(uint8_t playerIndex) override;
    int16_t GetRespawnData() const override { return static_cast<int16_t>(mAmount); }
    uint16_t GetAmount() const { return mAmount; }

private:
    uint16_t mAmount;
};

class cPickupHealth final : public cBasePickup {
public:
    cPickupHealth(const sFixedVector& position, uint8_t playerIndex);
    bool Collect(uint8_t playerIndex) override;
};

class cPickupArmour final : public cBasePickup {
public:
    cPickupArmour(const sFixedVector& position, uint8_t playerIndex);
    bool Collect(uint8_t playerIndex) override;
};

class cPickupBribe final : public cBasePickup {
public:
    cPickupBribe(const sFixedVector& position, uint8_t playerIndex);
    bool Collect(uint8_t playerIndex) override;
};

// One remembered collected pickup.
struct sPickupMemoryEntry {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t kind = 0;
    uint8_t active = 0;
    int16_t data = 0;
    int16_t timer = 0;
};

// What the lions share.
struct sLionState {
    static constexpr uint8_t kNoTrail = 255;
    static constexpr uint8_t kNoLion = 255;
    static constexpr uint8_t kCountdown = 30;

    cWeakRef emitter;
    uint8_t countdown = kCountdown;
    uint8_t collecting = 0;
    std::array<uint8_t, 3> trails{kNoTrail, kNoTrail, kNoTrail};
    int32_t orbitPhase = 0;
    uint8_t lastCollected = kNoLion;
    uint8_t collector = 0;
};

class cPickupManager {
public:
    static constexpr int32_t kMemoryEntries = 25;
    static constexpr int16_t kRespawnDelay = 18000;
    static constexpr int16_t kSwordRespawnDelay = 3600;
    static constexpr int16_t kMemoryStep = 2;
    static constexpr int16_t kDropTimer = 1000;
    static constexpr int32_t kDropHeight = kFixedOne;
    static constexpr int32_t kMoneyDropHeight = kFixedOne * 3 / 2;
    // Free "Pickup" elements below which a new pickup first frees one, and
    // at or below which a ped's weapon drop is refused.
    static constexpr uint32_t kLowFreeElements = 5;
    static constexpr uint32_t kWeaponDropReserve = 4;

    // Both flags set, nothing remembered, the lions reset.
    void Reset();
    // Once a frame: the memory entries run down.
    void Update();

    // Null for kinds that make nothing (25-29, 32, above 35), melee weapons
    // while they are not allowed, and a full pool.
    cBasePickup* CreatePickupByKind(int32_t kind, const sFixedVector& position, int32_t amount, int16_t timer,
                                    uint8_t playerIndex);
    cBasePickup* CreateWeaponPickup(int32_t weaponType, const sFixedVector& position, uint8_t playerIndex);
    cBasePickup* CreateMoneyPickup(int32_t amount, const sFixedVector& position, uint8_t playerIndex);
    // Makes a table's pickups; a table whose count does not fit its block
    // makes nothing.
    void PlaceSectorPickups(std::span<const uint8_t> table, uint8_t playerIndex);
    void RememberPickup(const sFixedVector& position, uint8_t kind, int16_t timer, int16_t data);
    // The active entry for a placement there; null when none.
    const sPickupMemoryEntry* FindMemory(int32_t x, int32_t y, uint8_t kind) const;
    // The waiting, timed pickup not held by a script with the least time
    // left starts vanishing; false when there is none.
    bool ForceFreePickup();
    static int16_t GetRespawnDelay(uint8_t kind) { return kind == 5 ? kSwordRespawnDelay : kRespawnDelay; }

    // A script may lock the containers for a while; nothing in the game
    // unlocks them of itself, so the world starts, and every reset leaves
    // them, unlocked: a crate locked from the start would stay shut for good.
    bool AreContainersLocked() const { return mContainersLocked != 0; }
    void SetContainersLocked(bool on) { mContainersLocked = on ? 1 : 0; }
    bool AreMeleePickupsAllowed() const { return mMeleeAllowed != 0; }
    void SetMeleePickupsAllowed(bool on) { mMeleeAllowed = on ? 1 : 0; }
    static bool IsMeleeKind(int32_t kind) { return kind == 4 || kind == 5 || kind == 6 || kind == kPickupNiteStick; }

    // The world-state byte of the lucky charm: the luck lion sets it to
    // kLuckyCharmAway while the viewer is 10.0 units or more from it and
    // once it has been collected, and scripts set the same to reset it.
    static constexpr uint8_t kLuckyCharmAway = 8;
    uint8_t LuckyCharmState() const { return mLuckyCharmState; }
    void SetLuckyCharmState(uint8_t state) { mLuckyCharmState = state; }

    const std::array<sPickupMemoryEntry, kMemoryEntries>& Memory() const { return mMemory; }
    sLionState& Lions() { return mLions; }

    // The icons' sprite set, owned by whoever loaded it; null while none
    // is loaded, and then no pickup draws.
    void SetSprites(const cSpriteFrames* sprites) { mSprites = sprites; }
    const cSpriteFrames* Sprites() const { return mSprites; }

private:
    std::array<sPickupMemoryEntry, kMemoryEntries> mMemory{};
    uint8_t mContainersLocked = 0;
    uint8_t mMeleeAllowed = 1;
    sLionState mLions;
    const cSpriteFrames* mSprites = nullptr;
    uint8_t mLuckyCharmState = 0;
};

cPickupManager& PickupManager();

// The pickup sprite set: the icons' frames, one per icon number. Which set
// the game's data keeps them in is its own; the sample data names it so.
inline constexpr const char* kPickupSpriteSet = "SS_Pickups.bin";
// The level's reset loads the set and hands it to the manager; its
// shutdown lets it go (the set references textures of the run's resource
// table). Without the set no pickup draws; false (logged) then.
bool LoadPickupSprites();
void ReleasePickupSprites();

// The game's calls: at game start and shutdown, and once a frame.
void ResetPickupManager();
void UpdatePickupManager();
// Sector streaming hands over block 4 of a sector that has just arrived.
void PlaceSectorPickups(std::span<const uint8_t> table, uint8_t playerIndex);
// A dead ped's weapon or money, for the player of that index.
cBasePickup* CreateWeaponPickup(int32_t weaponType, const sFixedVector& position, uint8_t playerIndex);
cBasePickup* CreateMoneyPickup(int32_t amount, const sFixedVector& position, uint8_t playerIndex);
cBasePickup* CreatePickupByKind(int32_t kind, const sFixedVector& position, int32_t amount, int16_t timer,
                                uint8_t playerIndex);
bool ForceFreePickup();
