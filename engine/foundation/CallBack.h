#pragma once
// A call back with one name argument, owned by whoever is to call it, and
// its binding to a member function of an object.

class TCallBack {
public:
    virtual void Call(const char* argument) = 0;
    virtual void* GetObject() const = 0;
    // Owners delete callbacks through this base.
    virtual ~TCallBack() = default;
};

template <class T>
class TClassCallBack : public TCallBack {
public:
    using tMemberFunction = void (T::*)(const char*);

    TClassCallBack(T* object, tMemberFunction function) : mFunction(function), mObject(object) {}

    // The bound function may delete this callback: nothing here is touched
    // after it returns.
    void Call(const char* argument) override { (mObject->*mFunction)(argument); }
    void* GetObject() const override { return mObject; }

private:
    tMemberFunction mFunction;
    T* mObject;
};
