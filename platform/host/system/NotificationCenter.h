#pragma once
// A notification centre: observers register for a notification name and are
// called, on the posting thread and in the order they registered, whenever
// that name is posted. Tests make a centre of their own as the double.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/system/DynamicValue.h"
#include "platform/host/system/Registration.h"

struct sNotification {
    std::string name;
    cDynamicValue userInfo;
    // The object the notification is about, compared by identity only; null
    // when it is about none.
    const void* object = nullptr;
};

class cNotificationCenter {
    void Remove(uint64_t id);

public:
    using Handler = std::function<void(const sNotification&)>;
    // One registration; it ends when ended or destroyed. The centre must
    // outlive its observations.
    using Observation = cRegistration<cNotificationCenter, &cNotificationCenter::Remove>;

    cNotificationCenter() = default;
    cNotificationCenter(const cNotificationCenter&) = delete;
    cNotificationCenter& operator=(const cNotificationCenter&) = delete;

    [[nodiscard]] Observation AddObserver(std::string name, Handler handler);
    // Calls every observer of the name that is registered when the post
    // begins and has not ended by the time its turn comes.
    void Post(std::string_view name, const cDynamicValue& userInfo = {}, const void* object = nullptr);

    size_t ObserverCount(std::string_view name) const;

private:
    struct sObserver {
        uint64_t id;
        std::string name;
        Handler handler;
        std::atomic<bool> active{true};
    };

    mutable std::mutex mMutex;
    std::vector<std::shared_ptr<sObserver>> mObservers;
    uint64_t mNextId = 1;
};

using cObservation = cNotificationCenter::Observation;
