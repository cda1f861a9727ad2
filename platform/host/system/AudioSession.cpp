/*
 * Gives log lines a category's name, posts interruptions as notifications, and holds the test
 * double's category change, which counts each request before deciding whether it fails.
 */
#include "platform/host/system/AudioSession.h"

#include "platform/host/system/NotificationCenter.h"

std::string_view AudioCategoryName(eAudioCategory category) {
    switch (category) {
        case eAudioCategory::Ambient: return "AVAudioSessionCategoryAmbient";
        case eAudioCategory::SoloAmbient: return "AVAudioSessionCategorySoloAmbient";
    }
    // Reached only by a value outside the enumerators, which then reads as the category of a fresh
    // session.
    return "AVAudioSessionCategorySoloAmbient";
}

void PostAudioInterruption(cNotificationCenter& centre, eAudioInterruption type) {
    const cDynamicValue::Map userInfo{
        {std::string(AudioSessionNotification::kInterruptionTypeKey), static_cast<int64_t>(type)}};
    centre.Post(AudioSessionNotification::kInterruption, cDynamicValue(userInfo));
}

bool cTestAudioSession::SetCategory(eAudioCategory category) {
    ++mCategoryRequests;
    if (mCategoryFails.load()) return false;
    mCategory.store(category);
    return true;
}
