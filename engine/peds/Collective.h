#pragma once
// Ped groups (collectives): up to ten movers (peds, players or vehicles)
// with one leader, kept together in a formation, sent together against one
// entity or against another group, stood down or let go. A group gives its
// members tasks as its membership and orders change, unless told not to;
// players never get one. The groups live in a pool of their own.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AITarget.h"

class cCollective;
class cCollectiveListener;
class cEntity;
class cPool;
class iPosition;

inline constexpr uint16_t kCollectivePoolCount = 8;

cPool& CollectivePool();
// Once, from the game's pool table.
void CreateCollectivePool();
// The group in element index (below kCollectivePoolCount) of the pool;
// null for a free element or before the pool exists.
cCollective* CollectiveAt(uint32_t index);

// What the movers read of the group they belong to: its leader (null when
// it has none) and its range as (distance squared) / 4096. False when the
// reference is not a group.
bool GetCollectiveLeader(const cWeakPtrTarget& collective, cEntity*& leader, int32_t& range);
// Whether the group gives its members tasks: its members' standing
// behaviour is then to keep with the leader.
bool CollectiveFollowsLeader(const cWeakPtrTarget& collective);
// The member's formation offset from the leader (4.12).
sFixedVector GetFormationOffset(const cWeakPtrTarget& collective, const cEntity& member);
// The group listener's left-behind event, when it has a listener.
void PostCollectiveOutOfRange(cWeakPtrTarget& collective);
// The group listener's member-killed event, when it has a listener.
void PostCollectiveMemberKilled(cWeakPtrTarget& collective);
// Whether joiner may gather with member (friends, or both civilians) into
// member's group, which is small enough to take another.
bool CanJoinGroupOf(const cEntity& joiner, const cEntity& member);

class cCollective final : public cWeakPtrTarget {
public:
    static constexpr int32_t kPlaceCount = 10;
    // GetMemberPlace of an entity that is not a member.
    static constexpr int32_t kNoPlace = kPlaceCount;

    enum eOrder : int32_t {
        kOrderFollow = 0,
        kOrderAttack = 1,
        kOrderStandDown = 3,
    };
    static constexpr int32_t kFormationCount = 6;
    // The kind word of the tasks a new group gives.
    static constexpr uint32_t kDefaultTaskFlags = 1051;
    // 25.0 units, as (distance squared) / 4096.
    static constexpr int32_t kDefaultRange = 2560000;
    // Added to the task flags for the follow tasks.
    static constexpr uint32_t kFollowTaskBits = 0x21;
    // The idle kind of a member stood down or let go.
    static constexpr uint16_t kIdleKind = 4;

    // An element of the "Collectives" pool; null when it is full.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* element) noexcept;

    // Holds one count on the handle object, when there is one.
    explicit cCollective(iPosition* handleObject = nullptr);
    // Every member leaves, the listener goes, and the handle object's count
    // drops; the last one deletes it.
    ~cCollective() override;
    cCollective(const cCollective&) = delete;
    cCollective& operator=(const cCollective&) = delete;

    // --- membership ---
    // Members (and the leader) that are no longer alive leave.
    void PurgeMembers();
    // False when all ten places are full. A member already in a place
    // stays where it is (true).
    bool AddMember(cEntity& entity);
    // False when the entity holds no place. The leader reference stays,
    // even when the leader itself leaves.
    bool RemoveMember(cEntity& entity);
    // The entity swaps into place 0 and leads; false when it holds no
    // place. Null clears the leader (true).
    bool SetLeader(cEntity* entity);
    cEntity* GetLeader() const;
    // 0-9, or kNoPlace; the leader counts as place 0.
    int32_t GetMemberPlace(const cEntity& entity) const;
    // Null for an empty place (or one outside 0-9).
    cEntity* GetMember(int32_t place) const;
    bool HasFreePlace() const;
    int32_t CountMembers() const;
    // The leader's squared 3-D distance to the entity is at most the range;
    // false without a leader.
    bool IsLeaderWithinRange(const cEntity& entity) const;
    // The first filled place leads; the new leader, or null when the group
    // is empty.
    cEntity* PromoteNewLeader();
    // Every member and the leader leave.
    void ReleaseAll();
    // The same, each member going back to its standing behaviour.
    void ReleaseAllToDefault();

    // --- orders ---
    // Every member but the leader follows the leader.
    void ReissueFollow();
    // Busy members go idle.
    void StandDown();
    // Every member attacks target; flags are added to the task flags.
    void AttackEntity(cEntity& target, uint32_t flags);
    // Every member attacks the enemy group member that the group attacks
    // least.
    void AttackCollective(cCollective& enemy, uint32_t flags);
    // A target on the enemy member that this group attacks least (nearer to
    // member on equal counts, the earlier place on equal distance); unset
    // when the enemy has no living member.
    sAITarget ChooseEnemyTarget(const cEntity& member, const cCollective& enemy) const;

    int32_t GetOrder() const { return mOrder; }
    cCollective* GetEnemyCollective() const { return mEnemy.Get<cCollective>(); }
    cEntity* GetAttackTarget() const;

    // --- settings ---
    bool IssuesTasks() const { return mIssuesTasks != 0; }
    void SetIssuesTasks(bool issues) { mIssuesTasks = issues ? 1 : 0; }
    void SetTaskFlags(uint32_t flags) { mTaskFlags = flags; }
    // 0-5; other values give every member a zero offset.
    void SetFormation(int32_t formation) { mFormation = formation; }
    int32_t GetRange() const { return mRange; }
    // The member's offset from the leader (4.12) in the group's formation;
    // zero for the leader's place and for non-members.
    sFixedVector GetFormationOffset(const cEntity& member) const;

    iPosition* GetHandleObject() const { return mHandleObject; }

    // --- script handles ---
    // The count of script handles that hold the group: 8 bits, so a take
    // past 255 is refused (false) rather than wrapping to none.
    static constexpr uint8_t kMaxHandleReferences = 255;
    bool AddHandleReference();
    // A group that a script handle made is the handles' own; one that the
    // world made (a gathering of friends) stays the world's, so a script
    // that only looked at it through a handle leaves it standing.
    void MarkMadeByHandle() { mMadeByHandle = 1; }
    // True when that was the last handle's count on a group a handle made:
    // the group is then the handle's to delete.
    bool DropHandleReference();
    uint8_t HandleReferences() const { return mHandleReferences; }

    // --- events ---
    cCollectiveListener* GetListener() const { return mListener; }
    cCollectiveListener& GetOrCreateListener();
    void PostMemberKilled();
    void PostMemberLeftBehind();

private:
    // The place the entity itself fills; kNoPlace when none.
    int32_t FindPlace(const cEntity& entity) const;
    // Only while the entity still belongs to this group: one that has
    // joined another since must stay there.
    void Release(cEntity& entity);
    void GiveFollowTask(cEntity& member);
    void GiveIdleTask(cEntity& member);
    void GiveAttackTask(cEntity& member, const sAITarget& target, uint32_t flags);

    std::array<cWeakRef, kPlaceCount> mPlaces;
    cWeakRef mLeader;
    uint8_t mIssuesTasks = 1;
    int32_t mOrder = kOrderStandDown;
    cWeakRef mEnemy;
    cWeakRef mAttackTarget;
    iPosition* mHandleObject = nullptr;
    cCollectiveListener* mListener = nullptr;
    uint32_t mTaskFlags = kDefaultTaskFlags;
    int32_t mFormation = 0;
    int32_t mRange = kDefaultRange;
    uint8_t mHandleReferences = 0;
    uint8_t mMadeByHandle = 0;
};

// A "Collectives" element holds one group.
inline constexpr uint32_t kCollectiveElementSize = (sizeof(cCollective) + 3u) & ~3u;
