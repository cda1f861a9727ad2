#pragma once
// A long-lived call back into a script process: a process and one of its
// member functions, called only while the process still exists.

#include "script/runtime/ScriptProcessBase.h"

class cPersistentCallBack_Base {
public:
    virtual void Call() = 0;
    virtual bool IsSet() const = 0;

protected:
    ~cPersistentCallBack_Base() = default;
};

template <class T>
class cPersistentCallBack : public cPersistentCallBack_Base {
public:
    using tMemberFunction = void (T::*)();

    cPersistentCallBack() = default;
    cPersistentCallBack(T* process, tMemberFunction function) : mProcess(process), mFunction(function) {}

    void Call() override {
        // The process is kept as its base: once deleted, it is only compared,
        // never converted or touched.
        if (cScriptProcessBase::IsLiveProcess(mProcess) && IsSet()) (static_cast<T*>(mProcess)->*mFunction)();
    }
    bool IsSet() const override { return mFunction != nullptr; }

private:
    cScriptProcessBase* mProcess = nullptr;
    tMemberFunction mFunction = nullptr;
};
