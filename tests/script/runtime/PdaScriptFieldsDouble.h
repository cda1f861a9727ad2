#pragma once
// A stand-in for what the scripts set on the PDA: the alarm as last set and
// the script bytes. It puts itself in place for its lifetime and gives back
// what was there.

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/Seam.h"
#include "script/runtime/PdaScriptFields.h"

class cPdaScriptFieldsDouble : public iPdaScriptFields {
public:
    void SetAlarm(int32_t start, int32_t end, const sCallbackHandle& callback) override {
        alarmStart = start;
        alarmEnd = end;
        alarmCallback = callback;
        ++alarmsSet;
    }
    const sCallbackHandle* AlarmCallback() const override { return alarmCallback.IsLive() ? &alarmCallback : nullptr; }
    void SetOverlayFlag(uint8_t value) override { overlayFlag = value; }

    int32_t alarmStart = 0;
    int32_t alarmEnd = 0;
    sCallbackHandle alarmCallback;
    int32_t alarmsSet = 0;
    uint8_t overlayFlag = 0;

private:
    cSeamRegistration<iPdaScriptFields> mRegistration{*this};
};
