#pragma once
// A queue: its users stand one behind the other behind its position, and
// move up when the one in front leaves. A queue may serve an entity (a
// stall's attendant, a vehicle) beside a partner (the stall itself); the
// modes say how many may queue and which of the two the queue lives by.

#include <cstdint>

#include "engine/peds/Attractors.h"

class cQueueAttractor : public cAttractor {
public:
    static constexpr int32_t kTypeId = 6;
    // Between two users, along the queue's forward axis.
    static constexpr int32_t kPlaceSpacing = 9011;  // 2.2 units
    // The longest the place of a moving server is led by (4.12 seconds).
    static constexpr int32_t kLeadTime = 8192;

    // mode 0-6: 1, 2, 4 and 5 take three users; 0 and 3 one; 6 one, then
    // a second while the first place is taken. Modes 2 and 5 end without a
    // server, 3 to 6 without their partner.
    explicit cQueueAttractor(int32_t mode);
    cQueueAttractor(cEntity* server, cEntity* partner, int32_t mode);

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    bool HasFreePlace() const override;
    // Then the users behind move up into the free places.
    void ReleaseUser(cEntity& ped) override;
    sFixedVector GetUsePosition(int32_t place, const cEntity* ped) const override;
    // Type 2 closes before the hour the shops open.
    bool IsClosed() const override;
    cEntity* GetPartner() const override { return mPartner.Get<cEntity>(); }

    int32_t GetMode() const { return mMode; }
    void SetServer(cEntity* server) { mServer.Assign(server); }
    cEntity* GetServer() const { return mServer.Get<cEntity>(); }
    // Whether the queue may go on serving its users: modes 2 and 5 only
    // while their server is a living ped, the others always.
    bool CanServe() const;

private:
    int32_t mMode;
    cWeakRef mServer;
    cWeakRef mPartner;
};
static_assert(sizeof(cQueueAttractor) <= kEntityPoolUnits[kAttractorsPool]);
