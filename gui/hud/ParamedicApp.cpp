#include "gui/hud/ParamedicApp.h"

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/EventWord.h"
#include "gui/pda/Pda.h"

namespace Gui {

cParamedicApp::~cParamedicApp() { StopAlarm(); }

void cParamedicApp::SetPatientState(bool shown) {
    if (!shown && mShown != 0) EndArrest();
    mShown = shown ? 1 : 0;
}

void cParamedicApp::SetArrest(bool on) {
    if (!on || mShown == 0) {
        EndArrest();
        return;
    }
    cPda& pda = Pda();
    ::FireEvent(pda.ParamedicArrestStartedEvent(), kFireCall);
    pda.SetParamedicCounter(1);
    mPresses = 0;
    if (mAlarmVoice != kNoVoice && IsSoundEffectPlaying(kAlarmSound, mAlarmVoice)) return;
    const int32_t voice = ScriptPlaySound(kAlarmSound, kAlarmVolume, kAlarmPriority, true, kAlarmMode, kAlarmPan);
    mAlarmVoice = voice < 0 ? kNoVoice : voice;
}

void cParamedicApp::EndArrest() {
    StopAlarm();
    cPda& pda = Pda();
    ::FireEvent(pda.ParamedicArrestEndedEvent(), kFireCall);
    pda.SetParamedicCounter(0);
    mPresses = 0;
}

void cParamedicApp::StopAlarm() {
    if (mAlarmVoice == kNoVoice) return;
    StopSoundEffect(mAlarmVoice);
    mAlarmVoice = kNoVoice;
}

}  // namespace Gui
