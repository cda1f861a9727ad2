#pragma once
// The script handle of a ped group. A handle holds one count of the group's
// handle references; the last handle to let go of a group that a handle
// made deletes it, while a group the world made (friends gathering) stays
// the world's. The group is also held weakly, so a handle of a group that
// the engine deleted itself reads none.

#include <cstdint>
#include <span>

#include "engine/foundation/WeakRef.h"

class cCollective;
class Entity;
class SimpleMover;

class Collective {
public:
    // An empty handle.
    Collective() = default;
    Collective(const Collective& other);
    Collective& operator=(const Collective& other);
    // The count moves with the group.
    Collective(Collective&& other) noexcept;
    Collective& operator=(Collective&& other) noexcept;
    ~Collective();

    // Refers to the group and holds a count on it; null, or a group that
    // holds the most counts it can, gives an empty handle.
    static Collective CollectiveFrom(cCollective* group);

    // A fresh group from the pool; when the pool is full the ambient
    // population is asked to free one and the pool is tried once more.
    // False when none could be had: the handle is then empty when nothing
    // was freed, and keeps its group when the second take failed.
    bool Create();
    // Empty again; the count held drops. Always true.
    bool Reset();

    // Null once the group is gone, or for an empty handle.
    cCollective* GetCollective() const;
    bool IsValid() const { return GetCollective() != nullptr; }
    bool Equals(const Collective& other) const { return GetCollective() == other.GetCollective(); }

    // --- group commands; an empty handle does nothing and answers false,
    //     zero or an empty handle ---
    // False when all ten places are full.
    bool AddMember(const Entity& entity);
    // False when the entity is not a member.
    bool RemoveMember(const Entity& entity);
    // An empty entity clears the leader. False, with the places as they
    // were, when the entity is not a member.
    bool SetLeader(const Entity& entity);
    bool ClearLeader();
    SimpleMover GetLeader() const;
    // Every member but the leader and the player follows the leader.
    void Regroup();
    void AttackEntity(const Entity& target, uint32_t flags);
    void AttackCollective(const Collective& other, uint32_t flags);
    void StandDown();
    // Every member leaves.
    void Disband();
    void SetIssuesTasks(bool issues);
    void SetTaskFlags(uint32_t flags);
    int32_t GetMemberCount() const;
    // The leader's squared distance to the entity exceeds the group's
    // range; false without a leader.
    bool IsOutOfRange(const Entity& entity) const;
    // The living member with the fewest attackers (attackerCounts by place;
    // a place past its end counts none), the nearer to entity on a tie; an
    // empty handle when the group has no living member.
    Entity PickTarget(const Entity& entity, std::span<const int32_t> attackerCounts) const;

private:
    // Holds a count on group (when it takes one), then lets go of the old.
    void Refer(cCollective* group);
    void Drop();

    cWeakRef mCollective;
};
