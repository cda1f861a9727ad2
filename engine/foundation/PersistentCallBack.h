#pragma once
// A long-lived call back into a script process: a process and one of its
// member functions, called only while that process still exists. Whether it
// still exists is the process class's own answer, so the script runtime
// alone decides it: T::LifeStamp gives a stamp that no other process ever
// carries, and T::IsLiveProcess (process, stamp) answers whether the process
// at that address is still the one stamped. A new process made at a freed
// address, of whatever class, is not the one called back.

#include <cstdint>

#include "engine/foundation/EventWord.h"

class cScriptProcessBase;

class cPersistentCallBack_Base {
public:
    virtual void Call() = 0;
    virtual bool IsSet() const = 0;
    // What the probe tells of a held callback: the process and member it
    // calls, or the callback handle it fires; null when not of that form.
    virtual const cScriptProcessBase* Process() const { return nullptr; }
    virtual const char* Name() const { return nullptr; }
    virtual const sCallbackHandle* Handle() const { return nullptr; }

protected:
    ~cPersistentCallBack_Base() = default;
};

template <class T>
class cPersistentCallBack final : public cPersistentCallBack_Base {
public:
    using tMemberFunction = void (T::*)();

    cPersistentCallBack() = default;
    // name labels the member function for diagnostics ("cClass::Member").
    cPersistentCallBack(T* process, tMemberFunction function, const char* name = nullptr)
        : mProcess(process), mStamp(T::LifeStamp(process)), mFunction(function), mName(name) {}

    void Call() override {
        // The process is kept as its base: once deleted, it is only compared,
        // never converted or touched.
        if (IsSet() && T::IsLiveProcess(mProcess, mStamp)) (static_cast<T*>(mProcess)->*mFunction)();
    }
    bool IsSet() const override { return mFunction != nullptr; }

    // The process it calls while that process lives; null once it died,
    // even when another process took its address.
    const cScriptProcessBase* Process() const override {
        return T::IsLiveProcess(mProcess, mStamp) ? mProcess : nullptr;
    }
    const char* Name() const override { return mName; }

private:
    cScriptProcessBase* mProcess = nullptr;
    uint64_t mStamp = 0;
    tMemberFunction mFunction = nullptr;
    const char* mName = nullptr;
};
