#pragma once
// Script modules. Every piece of game script (the main world script, each
// odd job, race, rampage, random character and story mission) is one
// module: a static object that the module manager loads into one of its
// slots (Start) and unloads (Stop). A loaded module owns its main script
// process.

#include <cstddef>
#include <new>

#include "script/runtime/ScriptProcessBase.h"

struct OverlayDescriptor;

class cOverlay {
public:
    cOverlay(const cOverlay&) = delete;
    cOverlay& operator=(const cOverlay&) = delete;

    // Loads the module's work. No caller reads the result.
    virtual bool Start() = 0;
    // Unloads it; the default only clears the stop request of the
    // descriptor the module was last started through. Every override clears
    // it too, so that the descriptor can be started again.
    virtual bool Stop();
    // Once per running frame while loaded.
    virtual void Update() {}

    // The descriptor of the last start; null until the first, kept after a
    // stop.
    OverlayDescriptor* Descriptor() const { return mDescriptor; }
    void SetDescriptor(OverlayDescriptor* descriptor) { mDescriptor = descriptor; }
    // The module class as the table names it ("CKEN_A01").
    const char* Name() const { return mName; }
    // True for the stand-in of a table row whose module is not built yet.
    virtual bool IsStandIn() const { return false; }

protected:
    constexpr explicit cOverlay(const char* name) : mName(name) {}
    // Modules are static objects for the whole program: never destroyed
    // through this base.
    ~cOverlay() = default;

    void ClearStopRequest();

private:
    OverlayDescriptor* mDescriptor = nullptr;
    const char* mName;
};

// A module with one main script process, alive from Start to Stop.
class Script : public cOverlay {
public:
    // Clears the stop request and deletes the main process, which kills
    // every handle it gave out.
    bool Stop() override;

    // Null while the module is not loaded (and always for a module that
    // starts no process).
    cScriptProcessBase* MainProcess() const { return mProcess; }

protected:
    using cOverlay::cOverlay;
    // A module left loaded at program exit keeps its process: processes
    // are not destroyed at exit.
    ~Script() = default;

    void AdoptMainProcess(cScriptProcessBase* process) { mProcess = process; }

private:
    cScriptProcessBase* mProcess = nullptr;
};

// Storage for a main process of size bytes, every byte 0; Script::Stop's
// delete gives it back. Out of line on purpose: the zeroing must not be
// seen as dead stores before the constructor runs.
void* AllocateZeroedProcess(std::size_t size);

// The usual module: Start builds a TProcess in zeroed storage, so that
// every member its constructors leave alone (its embedded processes' too)
// starts at 0, as the missions rely on, and calls its entry routine, which
// sets the first state.
template <class TProcess, void (TProcess::*Entry)()>
class cScriptModule final : public Script {
public:
    constexpr explicit cScriptModule(const char* name) : Script(name) {}

    bool Start() override {
        static_assert(alignof(TProcess) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "plain operator new storage");
        // Default-initialised: the zeroed members stay as they are.
        auto* process = ::new (AllocateZeroedProcess(sizeof(TProcess))) TProcess;
        AdoptMainProcess(process);
        (process->*Entry)();
        return true;
    }

    // Null while the module is not loaded.
    TProcess* Process() const { return static_cast<TProcess*>(MainProcess()); }
};

// A module whose Start loads nothing: the stand-in for a table row whose
// module is not built yet, and the form of the modules that start no
// process of their own.
class cPlaceholderScript final : public Script {
public:
    constexpr explicit cPlaceholderScript(const char* name) : Script(name) {}
    bool Start() override { return true; }
    bool IsStandIn() const override { return true; }
};
