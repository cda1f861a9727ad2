#pragma once
// A long-lived call back into a script process: a process and one of its
// member functions, called only while the process still exists. Whether it
// still exists is the process class's own answer (T::IsLiveProcess), so the
// script runtime alone decides it.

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
        : mProcess(process), mFunction(function), mName(name) {}

    void Call() override {
        // The process is kept as its base: once deleted, it is only compared,
        // never converted or touched.
        if (T::IsLiveProcess(mProcess) && IsSet()) (static_cast<T*>(mProcess)->*mFunction)();
    }
    bool IsSet() const override { return mFunction != nullptr; }

    // The process as given, which may have died: compare it, never use it.
    const cScriptProcessBase* Process() const override { return mProcess; }
    const char* Name() const override { return mName; }

private:
    cScriptProcessBase* mProcess = nullptr;
    tMemberFunction mFunction = nullptr;
    const char* mName = nullptr;
};
