#pragma once
// The cover system of a gunfight: up to 32 points the mission places and
// up to twelve peds it hands over with their target. Every 7 frames the
// manager gives each ped without a point the nearest one it can use (its
// target must stand in front of the point, not too near it, and farther
// from it than the ped); the peds run their own cycles (CoverPed.h).
//
// A mission embeds the manager, adds its points and peds, names the target
// and enters State_Update; Finish empties everything for a new fight.

#include <array>
#include <climits>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CoverPed.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

class cCoverManager : public cScriptProcess<cCoverManager, 10> {
public:
    static constexpr int32_t kMaxPeds = 12;
    static constexpr int32_t kMaxPoints = 32;
    // 50 units: the player range of the points while range checking is on.
    static constexpr int32_t kDefaultCoverRange = 204800;
    static constexpr uint32_t kDefaultFlags = 0x75;
    // Frames between two assignment passes.
    static constexpr int32_t kPassFrames = 7;

    cCoverManager();
    ~cCoverManager() override = default;
    cCoverManager(const cCoverManager&) = delete;
    cCoverManager& operator=(const cCoverManager&) = delete;

    // --- what missions call ---
    // False when 32 points exist. heading: whole degrees.
    bool AddCoverPoint(const sFixedVector& hidePos, const sFixedVector& stepOutPos, int32_t heading, int32_t kind,
                       int32_t nearRadius, int32_t farRadius);
    // The first point in use whose hidePos is the position exactly is
    // emptied: the free index comes down to it and the count drops. A point
    // a ped holds goes only with removeTaken; its holder loses it at its
    // next cover check and never hands it back. False when nothing went (no
    // such point, or the first one is held and stays).
    bool RemoveCoverPoint(const sFixedVector& hidePos, bool removeTaken);
    // False for an empty handle, a dead ped, a thirteenth ped or one
    // managed already.
    bool AddPed(const Ped& ped, int32_t noCoverAction, bool seekCoverWithoutTarget);
    // False when the ped is not managed.
    bool RemovePed(const Ped& ped);
    // Every living managed ped gets the target; an empty handle does nothing.
    void SetTarget(const Entity& target);
    // One managed ped gets its own target; false unless both handles are
    // valid and the ped is managed.
    bool SetPedTarget(const Ped& ped, const Entity& target);
    // The ped is to take the point whose hidePos is the position exactly;
    // false (nothing stored) when no point in use has it or the ped is not
    // managed.
    bool SetRequestedCover(const Ped& ped, const sFixedVector& position);
    // The slot 0 to 11 holding the ped, -1 for none or an empty handle.
    int32_t FindPedSlot(const Ped& ped) const;
    bool HasPed(const Ped& ped) const { return FindPedSlot(ped) >= 0; }
    // Sets the AI flag on a living managed ped and records it, so that a
    // reset of its cover sets it again; at most three per ped.
    bool AddPedAIFlag(const Ped& ped, int32_t flag);
    // The crouch and shoot rhythm of every living managed ped; peds added
    // later keep the defaults.
    void SetWaitInCoverFrames(int32_t minFrames, int32_t maxFrames);
    void SetOutInOpenFrames(int32_t minFrames, int32_t maxFrames);
    // Both rhythms of one managed ped's slot only; false, nothing changed,
    // for a ped the manager does not hold.
    bool SetPedRhythm(const Ped& ped, const std::array<int32_t, 2>& waitInCover,
                      const std::array<int32_t, 2>& outInOpen);
    // What the slot of the managed ped runs when its ped loses its cover;
    // false, nothing stored, for a ped the manager does not hold.
    bool SetPedLostCoverHandle(const Ped& ped, const sCallbackHandle& handle);
    // Every ped let go and every point emptied; the manager can be filled
    // again.
    void Finish();

    // --- states ---
    void State_Update();
    void Callback_Update();
    void State_Finished();

    // --- the pass ---
    void UpdatePointRange();
    void AssignCover();
    // The point the slot should take, -1 for none.
    int32_t ChooseCoverPoint(int32_t slot) const;
    bool IsPointUsable(int32_t slot, int32_t pointIndex) const;

    // --- fields ---
    std::array<cCoverPed, kMaxPeds> peds;
    int32_t pedCount = 0;
    int32_t nextFreePed = 0;
    std::array<sCoverPoint, kMaxPoints> points{};
    int32_t pointCount = 0;
    int32_t nextFreePoint = 0;
    uint8_t rangeCheck = 0;
    int32_t coverRange = kDefaultCoverRange;
    uint32_t defaultFlags = kDefaultFlags;
    // The last pairs the rhythm setters gave; kept for the record only.
    std::array<int32_t, 2> lastWaitInCoverFrames{};
    std::array<int32_t, 2> lastOutInOpenFrames{};

private:
    // What the point tests of one slot read, once per slot and pass.
    struct sSlotView {
        bool hasTarget = false;
        bool hasPed = false;
        sFixedVector target{};
        sFixedVector ped{};
    };
    sSlotView ViewOf(int32_t slot) const;
    // The ped's distance to the point when the slot may use it (-4096 for
    // a slot without a ped), or kRefused.
    static constexpr int32_t kRefused = INT32_MIN;
    int32_t UsableDistance(const sCoverPoint& point, const sSlotView& view) const;
    // UsableDistance for a slot with a target.
    int32_t TargetTests(const sCoverPoint& point, const sSlotView& view) const;

    // Finishes the slot's ped and makes the slot the next free one when it
    // is lower.
    void ReleaseSlot(int32_t slot);
    // The slot holds no living ped.
    bool IsSlotVacant(int32_t slot) const;
    // A ped holds the point (taken, or out of range under its holder).
    bool IsPointHeld(const sCoverPoint& point) const;
};
