#include "script/runtime/HudCounterHandle.h"

#include "engine/renderer/TextTable.h"
#include "gui/hud/Counter.h"

namespace {

const uint16_t* LabelText(int32_t id) {
    if (id < 0) return nullptr;
    const uint32_t last = GetLastMainTextId();
    const auto index = static_cast<uint32_t>(id);
    if (index > last) return cTextTable::GetEntry(GetMissionTextTable(), index - last - 1);
    return cTextTable::GetEntry(GetMainTextTable(), index);
}

}  // namespace

void HudCounter::Create(int32_t x, int32_t y, int32_t labelTextId, const int32_t* value, const int32_t* maximum,
                        int32_t style, int32_t warningFrames) {
    Destroy();
    mCounter = new Gui::cCounter(x, y, style, LabelText(labelTextId), value, maximum, false, warningFrames);
}

bool HudCounter::Destroy() {
    if (mCounter == nullptr) return false;
    delete mCounter;
    mCounter = nullptr;
    return true;
}

void HudCounter::SetVisible(bool on) {
    if (mCounter != nullptr) mCounter->SetVisible(on);
}

void HudCounter::OnExpired(const sCallbackHandle& callback) {
    if (mCounter != nullptr) mCounter->SetExpiryCallback(callback);
}

int32_t HudCounter::GetSeconds() const { return mCounter != nullptr ? mCounter->GetSeconds() : 0; }

void HudCounter::SetSeconds(int32_t seconds) {
    if (mCounter != nullptr) mCounter->SetSeconds(seconds);
}

int32_t HudCounter::GetValue() const { return mCounter != nullptr ? mCounter->GetValue() : 0; }

void HudCounter::Pause() {
    if (mCounter != nullptr) mCounter->Pause();
}

void HudCounter::Resume() {
    if (mCounter != nullptr) mCounter->Resume();
}
