#pragma once
// A callback handle kept in a field of a script process, such as the
// onDeath and onLostCover handles that an owner fills in a shared script
// class. The field names its holder, so that the probe can tell which
// process keeps a waiter waiting: the handle fires when its holder gets on.
//
//   cHeldCallbackHandle onDeath{*this};
//   ...
//   onDeath.Fire();

#include "engine/foundation/EventWord.h"
#include "engine/foundation/ListNode.h"

class cScriptProcessBase;

class cHeldCallbackHandle : public cListLink<cHeldCallbackHandle> {
public:
    explicit cHeldCallbackHandle(cScriptProcessBase& holder);
    ~cHeldCallbackHandle();
    cHeldCallbackHandle(const cHeldCallbackHandle&) = delete;
    cHeldCallbackHandle& operator=(const cHeldCallbackHandle&) = delete;

    cHeldCallbackHandle& operator=(const sCallbackHandle& handle) {
        mHandle = handle;
        return *this;
    }
    const sCallbackHandle& Handle() const { return mHandle; }
    bool IsLive() const { return mHandle.IsLive(); }
    // Empties the field.
    void Clear();
    // Calls the receiver when it lives; a dead or empty handle is skipped.
    // The field keeps the handle, so it can fire again. The receiver may
    // delete the holder: a holder fires as its last act on itself.
    void Fire() const;
    // Fire for a holder that has more to do after telling: true when the
    // holder is still there and in the state it fired from; false once the
    // receiver deleted it or moved it on (a state change, ClearCallbacks),
    // and then the caller must not touch the holder again.
    bool FireAndCheckHolder() const;

    // Null once the holder has gone while this field lives on.
    const cScriptProcessBase* Holder() const { return mHolder; }
    // The holder's destructor lets go of a field that outlives it.
    void Orphan();

private:
    sCallbackHandle mHandle;
    cScriptProcessBase* mHolder;
};
