#pragma once
// What the controls ask of the platform's input: whether keys stand in for
// the touch controls, and where every input event goes on once the input
// state has recorded it. Without a platform the keys stand in for nothing
// and the events go nowhere.

#include <cstdint>

#include "engine/foundation/Seam.h"

class iKeyboardPad {
public:
    virtual ~iKeyboardPad() = default;
    // Keys stand in for the touch controls: these hide their pictures.
    virtual bool IsKeyboardPadMode() const { return false; }
};

class iPlatformEventSink {
public:
    virtual ~iPlatformEventSink() = default;
    virtual void OnPlatformEvent(int32_t /*event*/) {}
};

inline iKeyboardPad& KeyboardPad() { return cSeam<iKeyboardPad>::Get(); }
inline iPlatformEventSink& PlatformEventSink() { return cSeam<iPlatformEventSink>::Get(); }
