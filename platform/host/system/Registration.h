#pragma once
// A registration held with its owner, such as a timer on the main queue or
// an observer of a notification centre: the owner ends it by its id when it
// is ended, destroyed or assigned over. The owner must outlive it.

#include <cstdint>
#include <utility>

template <typename Owner, void (Owner::*kEnd)(uint64_t)>
class cRegistration {
public:
    cRegistration() = default;
    cRegistration(Owner* owner, uint64_t id) : mOwner(owner), mId(id) {}
    ~cRegistration() { End(); }
    cRegistration(cRegistration&& other) noexcept
        : mOwner(std::exchange(other.mOwner, nullptr)), mId(other.mId) {}
    cRegistration& operator=(cRegistration&& other) noexcept {
        if (this != &other) {
            End();
            mOwner = std::exchange(other.mOwner, nullptr);
            mId = other.mId;
        }
        return *this;
    }
    cRegistration(const cRegistration&) = delete;
    cRegistration& operator=(const cRegistration&) = delete;

    bool IsActive() const { return mOwner != nullptr; }
    void End() {
        if (mOwner != nullptr) {
            (std::exchange(mOwner, nullptr)->*kEnd)(mId);
        }
    }

private:
    Owner* mOwner = nullptr;
    uint64_t mId = 0;
};
