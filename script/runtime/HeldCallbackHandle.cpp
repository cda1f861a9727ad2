#include "script/runtime/HeldCallbackHandle.h"

#include "engine/foundation/EventHandler.h"
#include "script/runtime/ScriptProcessBase.h"

cHeldCallbackHandle::cHeldCallbackHandle(cScriptProcessBase& holder) : mHolder(&holder) {
    InsertBefore(&holder.HeldHandles());
}

cHeldCallbackHandle::~cHeldCallbackHandle() {
    if (mNext != nullptr) Unlink();
}

void cHeldCallbackHandle::Clear() {
    mHandle.receiver.Assign(nullptr);
    mHandle.bits = 0;
}

void cHeldCallbackHandle::Fire() const {
    // A copy: the receiver may refill or clear this field while it runs.
    const sCallbackHandle handle = mHandle;
    if (auto* receiver = handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(handle.Index());
}

bool cHeldCallbackHandle::FireAndCheckHolder() const {
    // The holder's proxy of the moment dies with the holder and with its
    // next state change; the reference keeps the proxy itself readable.
    cWeakRef holder;
    if (mHolder != nullptr) holder.Assign(mHolder);
    Fire();
    return holder.Target() != nullptr;
}

void cHeldCallbackHandle::Orphan() {
    Unlink();
    mHolder = nullptr;
}
