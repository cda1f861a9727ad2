#pragma once
// Weak references. An object that may be referred to derives from
// cWeakPtrTarget and owns a small shared proxy; references point at the
// proxy, whose target becomes null when the object dies. The proxy lives on
// as a tombstone until the last reference lets go of it.

#include <cstdint>

class cPool;
class cWeakPtrTarget;

struct sWeakProxy {
    cWeakPtrTarget* target;
    uint32_t refCount;
};

// Every empty reference points here. Its own count keeps it above 0, so it
// never goes back to the pool.
inline constinit sWeakProxy gNullWeakProxy{nullptr, 1};

// The "WeakProxy" pool; the game creates it before the first target.
cPool& WeakProxyPool();

// Puts a proxy whose count reached 0 back into the pool.
void ReturnWeakProxy(sWeakProxy* proxy);

inline void ReleaseWeakProxy(sWeakProxy* proxy) {
    if (--proxy->refCount == 0) ReturnWeakProxy(proxy);
}

class cWeakPtrTarget {
public:
    // Ends the program when the pool has no proxy left.
    cWeakPtrTarget();
    cWeakPtrTarget(const cWeakPtrTarget&) = delete;
    cWeakPtrTarget& operator=(const cWeakPtrTarget&) = delete;
    virtual ~cWeakPtrTarget() {
        mProxy->target = nullptr;
        ReleaseWeakProxy(mProxy);
    }

    sWeakProxy* WeakProxy() const { return mProxy; }

protected:
    // Kills every reference taken so far at once: the old proxy loses its
    // target and a fresh one from the pool takes over. Ends the program
    // when the pool has no proxy left, as construction does.
    void RenewWeakProxy();

private:
    sWeakProxy* mProxy;
};

class cWeakRef {
public:
    cWeakRef() : mProxy(&gNullWeakProxy) { ++mProxy->refCount; }
    cWeakRef(const cWeakRef& other) : mProxy(other.mProxy) { ++mProxy->refCount; }
    cWeakRef& operator=(const cWeakRef& other) {
        AssignProxy(other.mProxy);
        return *this;
    }
    ~cWeakRef() { ReleaseWeakProxy(mProxy); }

    // Null empties the reference.
    void Assign(cWeakPtrTarget* target) { AssignProxy(target ? target->WeakProxy() : &gNullWeakProxy); }
    void AssignProxy(sWeakProxy* proxy) {
        if (proxy == mProxy) return;
        sWeakProxy* old = mProxy;
        mProxy = proxy;
        ++proxy->refCount;
        ReleaseWeakProxy(old);
    }
    // Gives back the reference held in a slot of another record; the slot is
    // left empty (and still counted on the null proxy), so that its own
    // destruction stays harmless.
    cWeakRef* Release() {
        Assign(nullptr);
        return this;
    }

    // Null when empty or when the object has died.
    cWeakPtrTarget* Target() const { return mProxy->target; }
    template <class T>
    T* Get() const {
        return static_cast<T*>(mProxy->target);
    }
    sWeakProxy* Proxy() const { return mProxy; }

private:
    sWeakProxy* mProxy;
};
