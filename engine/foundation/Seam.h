#pragma once
// The one way a lower layer reaches a higher one. The lower layer declares
// the narrow interface it needs (named for what it asks, not for who
// answers) and calls it through cSeam<Interface>; the higher layer registers
// its implementation once at start-up, where the shell wires the game
// (shell/GameWiring.cpp). Until something registers, Get() answers
// with the interface's own neutral implementation, so a lower layer runs,
// and is tested, without the layers above it; a test puts a double in
// place with cSeamRegistration.

#include <type_traits>

template <class tInterface>
class cSeam {
public:
    static void Register(tInterface& implementation) { sImplementation = &implementation; }
    static void Unregister(const tInterface& implementation) {
        if (sImplementation == &implementation) sImplementation = nullptr;
    }
    // The registered implementation, or null.
    static tInterface* Find() { return sImplementation; }
    static bool IsRegistered() { return sImplementation != nullptr; }
    // The registered implementation, or the neutral one: the interface's
    // own virtual bodies, which answer as if the higher layer were absent.
    static tInterface& Get()
        requires std::is_default_constructible_v<tInterface>
    {
        if (sImplementation != nullptr) return *sImplementation;
        static tInterface neutral;
        return neutral;
    }

private:
    template <class>
    friend class cSeamRegistration;
    static inline tInterface* sImplementation = nullptr;
};

// Registers an implementation for its lifetime and puts back what was
// registered before: a test's double, or a wiring that must not outlive its
// implementation.
template <class tInterface>
class cSeamRegistration {
public:
    explicit cSeamRegistration(tInterface& implementation) : mPrevious(cSeam<tInterface>::Find()) {
        cSeam<tInterface>::Register(implementation);
    }
    ~cSeamRegistration() { cSeam<tInterface>::sImplementation = mPrevious; }
    cSeamRegistration(const cSeamRegistration&) = delete;
    cSeamRegistration& operator=(const cSeamRegistration&) = delete;

private:
    tInterface* mPrevious;
};
