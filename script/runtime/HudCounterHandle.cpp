/*
 * Owns one HUD counter for a script and passes calls to it while one is held. Create looks its
 * label up by text id and hands over the pointers to the script's value and limit words; an empty
 * handle drops changes and reads as 0.
 */
#include "script/runtime/HudCounterHandle.h"

#include "engine/core/HudCounters.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/HudBars.h"

namespace {

// Main and mission texts share one run of ids, mission texts starting right after the main table's
// last. With a last id of 500, 500 is main entry 500 and 501 is mission entry 0. Negative ids
// leave before the unsigned cast, which would turn them into huge mission indices.
const uint16_t* LabelText(int32_t id) {
    if (id < 0) return nullptr;
    const uint32_t last = GetLastMainTextId();
    const auto index = static_cast<uint32_t>(id);
    if (index > last) return cTextTable::GetEntry(GetMissionTextTable(), index - last - 1);
    return cTextTable::GetEntry(GetMainTextTable(), index);
}

}  // namespace

void HudCounter::Create(int32_t x, int32_t y, int32_t kind, int32_t textId, const int32_t* value,
                        const int32_t* limit, int32_t warningFrames) {
    Destroy();
    mCounter = HudCounters().MakeCounter(x, y, kind, LabelText(textId), value, limit, warningFrames);
}

bool HudCounter::Destroy() {
    if (mCounter == nullptr) return false;
    mCounter.reset();
    return true;
}

void HudCounter::OnExpired(const sCallbackHandle& callback) {
    if (mCounter != nullptr) mCounter->SetExpiryCallback(callback);
}

int32_t HudCounter::GetSeconds() const { return mCounter != nullptr ? mCounter->GetSeconds() : 0; }

void HudCounter::SetSeconds(int32_t seconds) {
    if (mCounter != nullptr) mCounter->SetSeconds(seconds);
}

int32_t HudCounter::GetFrames() const { return mCounter != nullptr ? mCounter->GetValue() : 0; }

void HudCounter::GetMinutesSeconds(int32_t& minutes, int32_t& seconds) const {
    SplitCounterMinutesSeconds(GetFrames(), minutes, seconds);
}

int32_t HudCounter::GetValue() const { return GetFrames(); }

void HudCounter::SetValue(int32_t value) {
    if (mCounter != nullptr) mCounter->SetValue(value);
}

void HudCounter::SetDisplayMode(int32_t kind) {
    if (mCounter != nullptr) mCounter->SetDisplayMode(kind);
}

void HudCounter::Pause() {
    if (mCounter != nullptr) mCounter->Pause();
}

void HudCounter::Resume() {
    if (mCounter != nullptr) mCounter->Resume();
}

void HudCounter::SetVisible(bool on) {
    if (mCounter != nullptr) mCounter->SetVisible(on);
}

void HudCounter::SetFont(int32_t font) {
    if (mCounter == nullptr) return;
    mCounter->SetFont(font);
    // Follows SetFont so that the sprite is made with the new font in place.
    mCounter->MakeTextSprite(false);
}

void ShowHudCounters(bool on) { HudCounters().SetAllVisible(on); }

void ShowHudBars(bool on) { HudBars().SetAllVisible(on); }
