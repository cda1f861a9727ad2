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

struct sNotification {
    std::string name;
    cDynamicValue userInfo;
};

class cNotificationCenter;

// One registration; it ends when the observation is destroyed or Ended. The
// centre must outlive its observations.
class cObservation {
public:
    cObservation() = default;
    ~cObservation() { End(); }
    cObservation(cObservation&& other) noexcept;
    cObservation& operator=(cObservation&& other) noexcept;
    cObservation(const cObservation&) = delete;
    cObservation& operator=(const cObservation&) = delete;

    bool IsActive() const { return mCenter != nullptr; }
    void End();

private:
    friend class cNotificationCenter;
    cObservation(cNotificationCenter* center, uint64_t id) : mCenter(center), mId(id) {}

    cNotificationCenter* mCenter = nullptr;
    uint64_t mId = 0;
};

class cNotificationCenter {
public:
    using Handler = std::function<void(const sNotification&)>;

    cNotificationCenter() = default;
    cNotificationCenter(const cNotificationCenter&) = delete;
    cNotificationCenter& operator=(const cNotificationCenter&) = delete;

    [[nodiscard]] cObservation AddObserver(std::string name, Handler handler);
    // Calls every observer of the name that is registered when the post
    // begins and has not ended by the time its turn comes.
    void Post(std::string_view name, const cDynamicValue& userInfo = {});

    size_t ObserverCount(std::string_view name) const;

private:
    friend class cObservation;

    struct sObserver {
        uint64_t id;
        std::string name;
        Handler handler;
        std::atomic<bool> active{true};
    };

    void Remove(uint64_t id);

    mutable std::mutex mMutex;
    std::vector<std::shared_ptr<sObserver>> mObservers;
    uint64_t mNextId = 1;
};
