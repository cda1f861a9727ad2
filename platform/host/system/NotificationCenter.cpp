/*
 * Keeps observers in registration order under one mutex. A post gathers the matching entries under
 * the lock and calls their handlers after releasing it, so a handler may itself add, end or post
 * without deadlock. Ending an observation both unlists its entry and clears the entry's active
 * flag, which a post already under way checks before each call.
 */
#include "platform/host/system/NotificationCenter.h"

#include <algorithm>

cNotificationCenter::Observation cNotificationCenter::AddObserver(std::string name, Handler handler) {
    std::lock_guard lock(mMutex);
    auto observer = std::make_shared<sObserver>();
    observer->id = mNextId++;
    observer->name = std::move(name);
    observer->handler = std::move(handler);
    mObservers.push_back(observer);
    return Observation(this, observer->id);
}

void cNotificationCenter::Remove(uint64_t id) {
    std::lock_guard lock(mMutex);
    const auto found = std::find_if(mObservers.begin(), mObservers.end(),
                                    [id](const auto& observer) { return observer->id == id; });
    if (found == mObservers.end()) return;
    (*found)->active = false;
    mObservers.erase(found);
}

void cNotificationCenter::Post(std::string_view name, const cDynamicValue& userInfo, const void* object) {
    // Shared ownership keeps an entry and its handler alive when the handler ends its own
    // observation during the call.
    std::vector<std::shared_ptr<sObserver>> receivers;
    {
        std::lock_guard lock(mMutex);
        for (const auto& observer : mObservers) {
            if (observer->name == name) receivers.push_back(observer);
        }
    }
    if (receivers.empty()) return;
    const sNotification notification{std::string(name), userInfo, object};
    for (const auto& observer : receivers) {
        if (observer->active) observer->handler(notification);
    }
}

size_t cNotificationCenter::ObserverCount(std::string_view name) const {
    std::lock_guard lock(mMutex);
    return static_cast<size_t>(std::count_if(mObservers.begin(), mObservers.end(),
                                              [name](const auto& observer) { return observer->name == name; }));
}
