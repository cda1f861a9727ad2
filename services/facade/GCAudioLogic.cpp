#include "services/facade/GCAudioLogic.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "services/facade/ZentrikHost.h"
#include "services/state/BVState.h"

namespace {

// A volume as the debug line shows it: the shortest text that reads back,
// with a fraction always ("1.0").
std::string VolumeText(float value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    std::string text(digits, result.ptr);
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

// A volume is 0 to 1; a value outside is held at the nearer end, and one
// that is no number at all reads as silence rather than reaching the mixer
// or the stored defaults.
float Volume(double value) { return std::isnan(value) ? 0.0f : static_cast<float>(std::clamp(value, 0.0, 1.0)); }

float StoredVolume(std::string_view key) {
    const std::optional<double> stored = ZentrikHost::UserDefaults().GetDouble(BVState::PrefixedKey(key));
    return stored ? Volume(*stored) : 1.0f;
}

}  // namespace

GCAudioLogic::GCAudioLogic()
    : _gameMusicVolume(StoredVolume(BVState::Key::gameMusicVolume)),
      _gameSoundFxVolume(StoredVolume(BVState::Key::gameSoundFxVolume)) {
    mInterruptions = ZentrikHost::NotificationCenter().AddObserver(
        std::string(AudioSessionNotification::kInterruption),
        [this](const sNotification& notification) { handleAudioInterruption(notification); });
    setCategory(eAudioCategory::Ambient);
    mPoll = ZentrikHost::MainQueue().AddRepeatingTimer(kPollSeconds, [this] { pollOtherAudio(); });
}

float GCAudioLogic::gameMusicVolume() {
    const iAudioSession& session = ZentrikHost::AudioSession();
    _isOtherAudioPlaying = session.IsOtherAudioPlaying();
    const eAudioCategory category = session.Category();
    const bool mixedAway = category == eAudioCategory::Ambient && _isOtherAudioPlaying;
    const float volume = _gameMusicVolume * _masterVolume * (mixedAway ? 0.0f : 1.0f) * (_deactivated ? 0.0f : 1.0f);
    if (volume == 0.0f) {
        log.Debug([&] {
            return "gameMusicVolume is " + VolumeText(volume) + ", music=" + VolumeText(_gameMusicVolume) +
                   " master=" + VolumeText(_masterVolume) + ", category=" + std::string(AudioCategoryName(category)) +
                   ", otherAudio=" + TrueFalse(_isOtherAudioPlaying) + ", deactivate=" + TrueFalse(_deactivated) + " ";
        });
    }
    return volume;
}

void GCAudioLogic::setGameMusicVolume(float value) {
    _gameMusicVolume = Volume(value);
    setCategory(_gameMusicVolume == 0.0f ? eAudioCategory::Ambient : eAudioCategory::SoloAmbient);
    ZentrikHost::UserDefaults().SetDouble(BVState::PrefixedKey(BVState::Key::gameMusicVolume), _gameMusicVolume);
    changed();
}

float GCAudioLogic::gameSoundFxVolume() const {
    return _gameSoundFxVolume * _masterVolume * (_deactivated ? 0.0f : 1.0f);
}

void GCAudioLogic::setGameSoundFxVolume(float value) {
    _gameSoundFxVolume = Volume(value);
    ZentrikHost::UserDefaults().SetDouble(BVState::PrefixedKey(BVState::Key::gameSoundFxVolume), _gameSoundFxVolume);
    changed();
}

void GCAudioLogic::setMasterVolume(float volume) {
    _masterVolume = Volume(volume);
    changed();
}

void GCAudioLogic::activate() { setDeactivated(false, "Activating"); }

void GCAudioLogic::deactivate() { setDeactivated(true, "Deactivating"); }

void GCAudioLogic::setDeactivated(bool deactivated, std::string_view verb) {
    log.Debug([&] {
        return std::string(verb) + " audio - was " + (_deactivated ? "deactivated" : "active");
    });
    _deactivated = deactivated;
    changed();
}

void GCAudioLogic::setCategory(eAudioCategory category) {
    if (!ZentrikHost::AudioSession().SetCategory(category)) log.Debug("Failed to set audio category");
}

void GCAudioLogic::applyCategoryRule() {
    setCategory(gameMusicVolume() == 0.0f ? eAudioCategory::Ambient : eAudioCategory::SoloAmbient);
}

void GCAudioLogic::pollOtherAudio() {
    if (ZentrikHost::AudioSession().IsOtherAudioPlaying() == _isOtherAudioPlaying) return;
    log.Debug("Otheraudio changed - refreshing audio settings");
    changed();
}

void GCAudioLogic::handleAudioInterruption(const sNotification& notification) {
    const cDynamicValue::Map* userInfo = notification.userInfo.AsMap();
    if (userInfo == nullptr) return;
    const auto type = userInfo->find(AudioSessionNotification::kInterruptionTypeKey);
    if (type == userInfo->end() || type->second.AsInteger() == nullptr) return;
    switch (*type->second.AsInteger()) {
        case static_cast<int64_t>(eAudioInterruption::Began):
            log.Debug("Audio interruption started - deactivating!");
            deactivate();
            break;
        case static_cast<int64_t>(eAudioInterruption::Ended):
            log.Debug("Audio interruption ended - reactivating!");
            activate();
            break;
        default: break;
    }
}

void GCAudioLogic::changed() {
    applyCategoryRule();
    if (_setVolumeCallback) _setVolumeCallback();
}
