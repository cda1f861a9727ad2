/*
 * Hands every weak target a proxy from one shared pool, with a starting count of 1 that stands for
 * the target itself.
 */
#include "engine/foundation/WeakRef.h"

#include <new>

#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"

namespace {

constinit uPermanentPool gWeakProxyPoolHolder;
cPool& gWeakProxyPool = gWeakProxyPoolHolder.pool;

sWeakProxy* TakeProxy(cWeakPtrTarget* target) {
    void* element = gWeakProxyPool.Alloc();
    if (!element) {
        const std::string_view name = gWeakProxyPool.Name();
        FatalError("No weak proxy for a new object: pool %.*s is empty", static_cast<int>(name.size()),
                   name.data());
    }
    return new (element) sWeakProxy{target, 1};
}

}  // namespace

cPool& WeakProxyPool() { return gWeakProxyPool; }

void ReturnWeakProxy(sWeakProxy* proxy) { gWeakProxyPool.Free(proxy); }

cWeakPtrTarget::cWeakPtrTarget() : mProxy(TakeProxy(this)) {}

void cWeakPtrTarget::RenewWeakProxy() {
    sWeakProxy* old = mProxy;
    old->target = nullptr;
    // The new proxy is taken before the old one is released, so renewing needs a spare proxy even
    // when nothing else refers to the old one.
    mProxy = TakeProxy(this);
    ReleaseWeakProxy(old);
}
