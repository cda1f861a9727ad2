#pragma once

// The script processes hear the world's broadcasts through these hooks.
class cScriptProcessBase {
public:
    virtual ~cScriptProcessBase() = default;
    // Broadcast by the opener; no script process overrides it.
    virtual void OnCrateSmashed() {}
    // Overridden by the crate watcher; nothing broadcasts it.
    virtual void OnCrateLost() {}

    static void BroadcastCrateSmashed() { Broadcast(&cScriptProcessBase::OnCrateSmashed); }
    static void BroadcastCrateLost() { Broadcast(&cScriptProcessBase::OnCrateLost); }

private:
    template <class tHook>
    static void Broadcast(tHook hook);
};
