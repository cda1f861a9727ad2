#pragma once
// The layers every script process class derives through:
//   class cTaxi : public cScriptProcess<cTaxi, 10> { ... };
//   class cPursuitCar : public cScriptProcessDerived<cPursuitCar, cPForceCarBase> { ... };
// cScriptProcess holds the N-entry callback table; a derived layer
// registers its members in its base's table. States and callbacks are
// named where they are used, with MVK_SCRIPT_FN, so the name is written
// once with the member:
//   SetState(MVK_SCRIPT_FN(cTaxi::State_WaitFare));
//   WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cTaxi::Callback_Honk)));

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/foundation/PersistentCallBack.h"
#include "script/runtime/ScriptProcessBase.h"

// A member function without arguments of a process class and its name as
// written ("cTaxi::State_WaitFare").
template <class T>
struct sScriptFn {
    void (T::*function)();
    const char* name;
};

template <class T>
constexpr sScriptFn<T> MakeScriptFn(void (T::*function)(), const char* name) {
    return {function, name};
}

#define MVK_SCRIPT_FN(member) (::MakeScriptFn(&member, #member))

// The mission frame's record of a main process's end paths (MissionFrame.h).
void NameEndPathsOf(const cScriptProcessBase& process, cScriptProcessBase::tStateMember deathPath,
                    const char* deathName, std::span<const cScriptProcessBase::tStateMember> endPaths);
// An end path run straight from a callback is under way as much as one
// entered as a state.
void NoteCallbackOf(const cScriptProcessBase& process, cScriptProcessBase::tStateMember member);

// Base is cScriptProcessBase or a layer over it that is built from the
// callback capacity (the cut-scene sequence base).
template <class T, uint16_t N, class Base = cScriptProcessBase>
class cScriptProcess : public Base {
    static_assert(std::is_base_of_v<cScriptProcessBase, Base>, "Base is a script process base");

public:
    static_assert(N > 0, "a script process has at least one callback entry");

    // The member at index, on this process; an index beyond the entries in
    // use (which no live handle carries) is ignored.
    void HandleEvent(uint32_t index) final {
        if (index >= this->CallbackCount()) return;
        NoteCallbackOf(*this, ToState(mCallbacks[index]));
        Call(mCallbacks[index]);
    }

    const char* CallbackName(uint32_t index) const final {
        return index < this->CallbackCount() ? mCallbackNames[index] : nullptr;
    }

    // A handle on the current proxy for member. A member registered before
    // in this state keeps its index. Past N distinct members the handle is
    // empty and a trace line names the member.
    template <class C>
    sCallbackHandle MakeCallback(const sScriptFn<C>& member) {
        static_assert(std::is_base_of_v<T, C> || std::is_base_of_v<C, T>, "a member of this process");
        const tMember function = static_cast<tMember>(member.function);
        const uint16_t count = this->CallbackCount();
        uint16_t index = 0;
        while (index < count && mCallbacks[index] != function) ++index;
        if (index == count) {
            if (count == N) {
                this->TraceCallbackRefused(member.name);
                return sCallbackHandle();
            }
            mCallbacks[index] = function;
            mCallbackNames[index] = member.name;
            this->SetCallbackCount(static_cast<uint16_t>(count + 1));
        }
        return sCallbackHandle(this->WeakProxy(), index);
    }

    // Clears the callbacks (running the cleanup handle), runs OnEnterState
    // and then the new state. Made from this process's OnEnterState, it
    // replaces the entry under way: the state first asked for is not run,
    // and a state already entered in that change is not entered again.
    template <class C>
    void SetState(const sScriptFn<C>& state) {
        static_assert(std::is_base_of_v<T, C> || std::is_base_of_v<C, T>, "a member of this process");
        this->ChangeState(ToState(state.function), state.name);
    }

    // Inside OnEnterState: the state whose entry is under way is state.
    template <class C>
    bool IsEntering(const sScriptFn<C>& state) const {
        return this->EnteringState() != nullptr && this->EnteringState() == ToState(state.function);
    }

protected:
    cScriptProcess() : Base(N) {}

    // A mission's main process names where its death and arrest watchers
    // lead and the states of its ends (fail and pass states that run for a
    // player out of play); the death path counts as one of them. While the
    // player is out of play, any other state it enters becomes the death
    // path, and a change away from an end path is ignored. Kept for the
    // module's run.
    template <class C, class... Cs>
    void NameEndPaths(const sScriptFn<C>& deathPath, const sScriptFn<Cs>&... endPaths) {
        const std::array<cScriptProcessBase::tStateMember, sizeof...(Cs)> ends{ToState(endPaths.function)...};
        NameEndPathsOf(*this, ToState(deathPath.function), deathPath.name, ends);
    }

private:
    using tMember = void (T::*)();

    template <class C>
    static cScriptProcessBase::tStateMember ToState(void (C::*function)()) {
        return static_cast<cScriptProcessBase::tStateMember>(static_cast<tMember>(function));
    }

    void Call(tMember function) { (static_cast<T*>(this)->*function)(); }

    std::array<tMember, N> mCallbacks{};
    std::array<const char*, N> mCallbackNames{};
};

// T extends Base, itself a script process, and registers its own members in
// Base's callback table.
template <class T, class Base>
class cScriptProcessDerived : public Base {
    static_assert(std::is_base_of_v<cScriptProcessBase, Base>, "Base is a script process");

protected:
    using Base::Base;
};

// A callback that survives state changes and runs only while the process
// lives.
template <class T, class C>
cPersistentCallBack<T> MakePersistentCallback(T* process, const sScriptFn<C>& member) {
    return cPersistentCallBack<T>(process, member.function, member.name);
}
