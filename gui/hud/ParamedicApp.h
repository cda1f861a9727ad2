#pragma once
// The paramedic element: the heart monitor of the paramedic job, beside an
// on-screen control. What exists so far is its patient and the arrest step:
// a patient in arrest raises the PDA's arrest event and the alarm loops
// until the arrest ends. The trace, the taps that revive the patient and
// the monitor's sprites come with the HUD screen.

#include <cstdint>

#include "gui/hud/HudAdditionalElement.h"

namespace Gui {

class cParamedicApp final : public cHudAdditionalElement {
public:
    static constexpr int32_t kAlarmSound = 534;
    static constexpr int32_t kAlarmVolume = 80;
    static constexpr int32_t kAlarmPriority = 2;
    static constexpr int32_t kAlarmMode = 2;
    static constexpr int32_t kAlarmPan = 64;
    static constexpr int32_t kNoVoice = 255;

    // The HUD builds it over the whole design area.
    explicit cParamedicApp(uint8_t id = 0, cPdaApp* owner = nullptr, int32_t x = 0, int32_t y = 0,
                           int32_t width = 1024, int32_t height = 768)
        : cHudAdditionalElement(id, owner, x, y, width, height) {}
    // The alarm does not outlive the monitor.
    ~cParamedicApp() override;

    int32_t Kind() const override { return kParamedic; }

    // Whether the script's patient is aboard. Taking the patient away ends
    // an arrest in progress.
    bool HasPatient() const { return mShown != 0; }
    void SetPatientState(bool shown);

    // On, with a patient aboard: the patient goes into arrest - the PDA's
    // arrest-started event fires, its counter starts at 1, the presses
    // start again and the alarm loops unless it already sounds. Otherwise
    // the arrest ends: the alarm stops, the arrest-ended event fires, and
    // the counter and the presses go back to 0.
    void SetArrest(bool on);

    // Presses counted since the arrest started.
    uint8_t Presses() const { return mPresses; }
    // The alarm's voice; kNoVoice while it is silent.
    int32_t AlarmVoice() const { return mAlarmVoice; }

private:
    void EndArrest();
    void StopAlarm();

    uint8_t mShown = 0;
    uint8_t mPresses = 0;
    int32_t mAlarmVoice = kNoVoice;
};

}  // namespace Gui
