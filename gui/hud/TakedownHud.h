#pragma once
// The takedown display: under the wanted stars, one slot per takedown that
// the player still needs to lose the current star, three to a row. A kill
// that counts sends an icon from the ped's place on screen into the next
// empty slot, which lights; with every slot lit the row blinks until the
// wanted level moves on. Kills and wanted changes that arrive while an icon
// flies or the row blinks wait in a queue and are played in turn.
//
// A process of the general list, updated by the HUD overlay with the current
// player rather than by the process lists.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/Process.h"
#include "engine/foundation/WeakRef.h"

struct cSprite;
class cPed;
class cPlayer;

namespace Gui {

class cTakedownHud final : public cProcess {
public:
    static constexpr int32_t kTypeId = 3;

    static constexpr int32_t kDead = 0;
    static constexpr int32_t kHidden = 1;
    static constexpr int32_t kShown = 2;
    static constexpr int32_t kFlyingIn = 3;  // an icon flies into the next slot
    static constexpr int32_t kAllLit = 4;

    static constexpr int32_t kSlotCount = 6;
    static constexpr int32_t kQueueCapacity = 12;
    static constexpr int32_t kDeferredCapacity = 6;

    // Frames of the task bar's always-loaded set.
    static constexpr int32_t kGlowFrame = 121;
    static constexpr int32_t kSlotFrame = 122;

    // A blink countdown that never runs out: the slot blinks until stopped.
    static constexpr int16_t kBlinkUntilStopped = -1;
    static constexpr int16_t kBlinkFrames = 45;

    struct sSlot {
        cSprite* emptyIcon = nullptr;
        cSprite* litIcon = nullptr;
        cSprite* glow = nullptr;
        uint8_t shown = 0;
        uint8_t lit = 0;
        uint8_t index = 0;
        int16_t blinkCountdown = 0;
    };

    // Taken from and given back to the GUI heap.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Hidden, every reference empty; joins the general process list.
    cTakedownHud();
    // Destroys the sprites and leaves the process list.
    ~cTakedownHud() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void Remove() override {}

    // The slot icons, their glows and the flying icon.
    void CreateSprites();
    // Empties the queue and the deferred tallies and hides everything.
    void Reset();
    // No slots in use, nothing lit, every sprite hidden; state hidden.
    void HideAll();
    // A change of the current player's wanted record: a new tally.
    void OnWantedChanged();
    // A ped that counts as a takedown was killed by the current player.
    void OnPedKilled(cPed* ped);
    void SetShown(bool on);
    // Called every frame by the overlay: the slots in use follow the stars.
    void SetSlotsVisible(bool on);
    // Once per frame with the current player (null when there is none).
    void Update(cPlayer* player);

    // Counts as one more wanted star while every slot is lit, and already
    // while the icon that lights the last one flies in.
    bool AddsStar() const { return mState == kAllLit || (mState == kFlyingIn && mRemaining < 2); }
    // The first slot's glow is blinking and in its dark phase.
    bool IsFirstSlotFlashing() const;

    int32_t State() const { return mState; }
    uint8_t Remaining() const { return mRemaining; }
    uint8_t SlotsShown() const { return mSlotsShown; }
    uint8_t QueueLength() const { return mQueueLength; }
    uint8_t DeferredCount() const { return mDeferredCount; }
    const sSlot& Slot(int32_t i) const { return mSlots[static_cast<size_t>(i)]; }
    const cSprite* FlyingIcon() const { return mFlyingIcon; }
    int32_t FlyScale() const { return mFlyScale; }
    uint16_t FlyFrames() const { return mFlyFrames; }

private:
    void Layout(const cPlayer* player);
    void StartTally();
    void StartFlyIn(cPed* ped);
    void UpdateFlyIn(const cPlayer* player);
    void EndFlight();
    void UpdateAllLit(const cPlayer* player);
    void FillNextSlot();
    void OnAllFilled();
    void ServeQueue();
    void UpdateGlows();
    bool Enqueue(cPed* ped);
    // Where the flying icon should be over the ped; the screen centre
    // without a camera or once the ped is gone.
    void ProjectedPosition(const cPlayer* player, int32_t& x, int32_t& y) const;
    void ShowSlot(sSlot& slot);
    void HideSlot(sSlot& slot);

    int32_t mState = kHidden;
    std::array<sSlot, kSlotCount> mSlots{};
    std::array<cWeakRef, kQueueCapacity> mQueue;
    cWeakRef mFlyingPed;
    uint8_t mDeferredCount = 0;
    std::array<uint8_t, kDeferredCapacity> mDeferred{};
    uint8_t mRemaining = 0;
    uint8_t mSlotsShown = 0;
    uint8_t mQueueLength = 0;
    uint16_t mFlyFrames = 0;
    uint8_t mHidePending = 0;
    uint8_t mQuickFinish = 0;
    int32_t mFlyX = 0;  // 20.12
    int32_t mFlyY = 0;
    int32_t mFlyStepX = 0;
    int32_t mFlyStepY = 0;
    cSprite* mFlyingIcon = nullptr;
    int16_t mFlyScale = 0;  // 4.12
};

}  // namespace Gui
