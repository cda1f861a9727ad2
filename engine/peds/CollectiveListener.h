#pragma once
// What scripts hear of a ped group: one event word for a member killed and
// one for a member left behind by its leader. The group makes it on the
// first subscription and deletes it with itself; it lives in the listener
// heap.

#include <cstdint>

#include "engine/core/EntityListener.h"
#include "engine/foundation/EventWord.h"

class cCollectiveListener : public cEventListener {
public:
    static constexpr int32_t kTypeId = 88;

    cCollectiveListener() = default;
    // Both words drop their subscribers.
    ~cCollectiveListener() override;
    cCollectiveListener(const cCollectiveListener&) = delete;
    cCollectiveListener& operator=(const cCollectiveListener&) = delete;

    int32_t GetTypeId() const override { return kTypeId; }

    sEvent& MemberKilled() { return mMemberKilled; }
    sEvent& MemberLeftBehind() { return mMemberLeftBehind; }

private:
    sEvent mMemberKilled;
    sEvent mMemberLeftBehind;
};
