#pragma once
// Ped groups (collectives) live in a pool of their own; the group logic that
// fills them joins with the ped AI.

#include <cstddef>
#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/foundation/FixedMath.h"

class cEntity;
class cPool;
class iPosition;

inline constexpr uint16_t kCollectivePoolCount = 8;
// Room for one group record; the group class checks its size against it.
inline constexpr uint32_t kCollectiveElementSize = 128;

cPool& CollectivePool();
// Once, from the game's pool table.
void CreateCollectivePool();

// What the movers read of the group they belong to: its leader (null when
// it has none) and its range in whole units. False until the group logic
// exists.
bool GetCollectiveLeader(const cWeakPtrTarget& collective, cEntity*& leader, int32_t& range);
// Whether the group's follow byte is set: its members keep with the
// leader. False until the group logic exists.
bool CollectiveFollowsLeader(const cWeakPtrTarget& collective);
// The member's formation offset from the leader (4.12); zero until the
// group logic exists.
sFixedVector GetFormationOffset(const cWeakPtrTarget& collective, const cEntity& member);
// Posts the group listener's out-of-range event, when it has a listener.
void PostCollectiveOutOfRange(cWeakPtrTarget& collective);
// Whether joiner may gather with member (friends, or both of ped class 1)
// into member's group, which is small enough to take another. False until
// the group logic exists.
bool CanJoinGroupOf(const cEntity& joiner, const cEntity& member);

// A ped group. What exists so far is its handle object: the position record
// the group lives by, which its members' tasks use as their task location.
class cCollective : public cWeakPtrTarget {
public:
    // An element of the "Collectives" pool; null when it is full.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* element) noexcept;

    // Holds one count on the handle object, when there is one.
    explicit cCollective(iPosition* handleObject = nullptr);
    // The handle object's count drops; the last one deletes it.
    ~cCollective() override;

    iPosition* GetHandleObject() const { return mHandleObject; }

private:
    iPosition* mHandleObject = nullptr;
};
