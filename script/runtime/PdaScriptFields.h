#pragma once
// What the scripts set and read on the handheld: its script bytes, the
// overlay flag, the alarm, the script event words and callbacks, the
// paramedic's arrest and the dragon dance, and the task bar's always-loaded
// sprite frames. Until the handheld is wired, every byte and value reads 0,
// nothing is held and the events have no one to raise them.

#include <cstdint>
#include <optional>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/Seam.h"

struct sSpriteFrame;

class iPdaScriptFields {
public:
    // The dragon dance's states: off, started, running, move done.
    static constexpr uint8_t kDanceOff = 0;
    static constexpr uint8_t kDanceStarted = 1;
    static constexpr uint8_t kDanceRunning = 2;
    static constexpr uint8_t kDanceMoveDone = 3;
    // Game-clock units of one day (the clock runs in 1/4096 hours).
    static constexpr int32_t kClockUnitsPerDay = 24 * 4096;

    virtual ~iPdaScriptFields() = default;

    // The mini-game-end, stay, option and state bytes.
    virtual uint8_t MiniGameEndByte() const { return 0; }
    virtual void SetMiniGameEndByte(uint8_t /*value*/) {}
    virtual uint8_t StayByte() const { return 0; }
    virtual void SetStayByte(uint8_t /*value*/) {}
    virtual uint8_t OptionByte() const { return 0; }
    virtual void SetOptionByte(uint8_t /*value*/) {}
    virtual uint8_t StateByte() const { return 0; }
    virtual void SetStateByte(uint8_t /*value*/) {}
    virtual void SetOverlayFlag(uint8_t /*value*/) {}
    // The next return to the HUD uses a white fade.
    virtual void SetWhiteFadeRequest(bool /*on*/) {}

    // Times are game-clock values; equal start and end: no alarm.
    virtual void SetAlarm(int32_t /*start*/, int32_t /*end*/, const sCallbackHandle& /*callback*/) {}
    // The callback the alarm's end fires; null when none is held.
    virtual const sCallbackHandle* AlarmCallback() const { return nullptr; }

    // The two script event words, and the callbacks of the at-marker and of
    // the HUD's embedded element (empty when none is held).
    virtual sEvent& ScriptEventA() { return Unheld().eventA; }
    virtual sEvent& ScriptEventB() { return Unheld().eventB; }
    virtual std::optional<sCallbackHandle>& MarkerCallback() { return Unheld().marker; }
    virtual std::optional<sCallbackHandle>& HudElementCallback() { return Unheld().hudElement; }

    // The paramedic element's patient in arrest: the counter runs while the
    // arrest lasts (0: none); a script asks for an arrest.
    virtual int16_t ParamedicCounter() const { return 0; }
    virtual void SetParamedicCounter(int16_t /*value*/) {}
    virtual bool IsParamedicRequested() const { return false; }
    virtual void SetParamedicRequest(bool /*on*/) {}
    virtual sEvent& ParamedicArrestStartedEvent() { return Unheld().arrestStarted; }
    virtual sEvent& ParamedicArrestEndedEvent() { return Unheld().arrestEnded; }
    // The handle the dragon dance calls at each move; null when none.
    virtual const sCallbackHandle* DanceCallback() const { return nullptr; }
    // Stores that handle; without the handheld nothing is held.
    virtual void SetDragonDanceCallback(const sCallbackHandle& /*handle*/) {}

    // The dragon dance's state and the move asked for.
    virtual uint8_t DragonDanceState() const { return kDanceOff; }
    virtual void SetDragonDanceState(uint8_t /*state*/) {}
    virtual int32_t DragonDanceValue() const { return 0; }
    virtual void SetDragonDanceValue(int32_t /*value*/) {}

    // Frame n of the task bar's always-loaded set; null while none is.
    virtual const sSpriteFrame* GetSharedSpriteFrame(int32_t /*n*/) const { return nullptr; }

private:
    // Where the neutral answer keeps what scripts subscribe and hold with
    // no handheld: nothing raises or fires it. Made once and kept to the
    // end, so that no handle in it outlives the weak-reference bookkeeping
    // at exit.
    struct sUnheld {
        sEvent eventA;
        sEvent eventB;
        std::optional<sCallbackHandle> marker;
        std::optional<sCallbackHandle> hudElement;
        sEvent arrestStarted;
        sEvent arrestEnded;
    };
    static sUnheld& Unheld() {
        static auto* unheld = new sUnheld();
        return *unheld;
    }
};

inline iPdaScriptFields& PdaScriptFields() { return cSeam<iPdaScriptFields>::Get(); }
