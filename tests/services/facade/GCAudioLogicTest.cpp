#include "services/facade/GCAudioLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/services/ServicesTestHost.h"

namespace {

class AudioLogicTest : public testing::Test {
protected:
    AudioLogicTest() { BVState::KeyPrefix = "dev"; }

    // The logic with its callback counting, made after the stored values
    // a test puts in place.
    GCAudioLogic& Logic() {
        if (!mLogic) {
            mLogic.emplace();
            mLogic->setVolumeCallback([this] { ++callbacks; });
        }
        return *mLogic;
    }

    std::vector<std::string> DebugLines() const {
        std::vector<std::string> lines;
        for (const auto& entry : host.systemLog.Entries()) {
            if (entry.type == eSystemLogType::Debug) lines.push_back(entry.argument);
        }
        return lines;
    }

    void Interrupt(const cDynamicValue& userInfo) {
        host.notificationCenter.Post(AudioSessionNotification::kInterruption, userInfo);
    }

    cServicesTestHost host;
    int callbacks = 0;

private:
    std::optional<GCAudioLogic> mLogic;
};

TEST_F(AudioLogicTest, AFreshInstallPlaysAtFullVolumeInTheAmbientCategory) {
    GCAudioLogic& logic = Logic();
    EXPECT_EQ(logic.musicSetting(), 1.0f);
    EXPECT_EQ(logic.soundFxSetting(), 1.0f);
    EXPECT_EQ(logic.gameMusicVolume(), 1.0f);
    EXPECT_EQ(logic.gameSoundFxVolume(), 1.0f);
    EXPECT_EQ(host.audioSession.Category(), eAudioCategory::Ambient);
    EXPECT_EQ(host.mainQueue.NextDue(), 1.0) << "the poll runs every second";
    EXPECT_EQ(callbacks, 0);
}

TEST_F(AudioLogicTest, StoredVolumesAreReadUnderThePrefixedKeysAndHeldToTheirRange) {
    host.userDefaults.SetDouble("devgameMusicVolume", 0.25);
    host.userDefaults.SetDouble("gameMusicVolume", 0.75);
    host.userDefaults.SetDouble("devgameSoundFxVolume", 7.0);
    EXPECT_EQ(Logic().musicSetting(), 0.25f);
    EXPECT_EQ(Logic().soundFxSetting(), 1.0f);

    Logic().setGameSoundFxVolume(-0.5f);
    EXPECT_EQ(Logic().soundFxSetting(), 0.0f);
    EXPECT_EQ(host.userDefaults.GetDouble("devgameSoundFxVolume"), 0.0);
    Logic().setGameMusicVolume(std::nanf(""));
    EXPECT_EQ(Logic().musicSetting(), 0.0f) << "no number is silence";
    EXPECT_EQ(host.userDefaults.GetDouble("devgameMusicVolume"), 0.0);
}

TEST_F(AudioLogicTest, MusicAtZeroMixesWithOthersAndSaysWhyWithOneDebugLine) {
    Logic().setGameMusicVolume(0.5f);
    EXPECT_EQ(host.audioSession.Category(), eAudioCategory::SoloAmbient);
    EXPECT_EQ(host.userDefaults.GetDouble("devgameMusicVolume"), 0.5);
    EXPECT_EQ(callbacks, 1);
    host.systemLog.Clear();

    Logic().setGameMusicVolume(0.0f);
    EXPECT_EQ(host.audioSession.Category(), eAudioCategory::Ambient);
    EXPECT_EQ(host.userDefaults.GetDouble("devgameMusicVolume"), 0.0);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(DebugLines(), std::vector<std::string>{
                                "ZentrikMobile:DEBUG audio: gameMusicVolume is 0.0, music=0.0 master=1.0, "
                                "category=AVAudioSessionCategoryAmbient, otherAudio=false, deactivate=false "});
    EXPECT_EQ(Logic().gameMusicVolume(), 0.0f);
    EXPECT_EQ(Logic().gameSoundFxVolume(), 1.0f) << "the effects keep their own volume";
}

TEST_F(AudioLogicTest, OtherAudioSilencesTheMusicUntilThePollSeesItStop) {
    host.audioSession.SetOtherAudioPlaying(true);
    GCAudioLogic& logic = Logic();
    EXPECT_EQ(logic.gameMusicVolume(), 0.0f);
    host.mainQueue.Run(1.0);
    EXPECT_EQ(callbacks, 0) << "the read above already noted the other audio";
    EXPECT_EQ(host.audioSession.Category(), eAudioCategory::Ambient) << "the category stays ambient";

    host.audioSession.SetOtherAudioPlaying(false);
    host.systemLog.Clear();
    host.mainQueue.Run(1.5);
    EXPECT_EQ(callbacks, 0);
    host.mainQueue.Run(2.0);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(host.audioSession.Category(), eAudioCategory::SoloAmbient);
    EXPECT_EQ(DebugLines(),
              std::vector<std::string>{"ZentrikMobile:DEBUG audio: Otheraudio changed - refreshing audio settings"});
    EXPECT_EQ(logic.gameMusicVolume(), 1.0f);

    host.mainQueue.Run(3.0);
    EXPECT_EQ(callbacks, 1) << "no change, no refresh";
}

TEST_F(AudioLogicTest, AnInterruptionSilencesBothVolumesUntilItEnds) {
    GCAudioLogic& logic = Logic();
    logic.setGameMusicVolume(0.8f);
    logic.setGameSoundFxVolume(0.6f);
    callbacks = 0;
    host.systemLog.Clear();

    ZentrikHost::ReportAudioInterruption(eAudioInterruption::Began);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(logic.deactivated());
    EXPECT_EQ(logic.gameMusicVolume(), 0.0f);
    EXPECT_EQ(logic.gameSoundFxVolume(), 0.0f);
    EXPECT_EQ(host.audioSession.Category(), eAudioCategory::Ambient);

    ZentrikHost::ReportAudioInterruption(eAudioInterruption::Ended);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(logic.gameMusicVolume(), 0.8f);
    EXPECT_EQ(logic.gameSoundFxVolume(), 0.6f);
    EXPECT_EQ(host.audioSession.Category(), eAudioCategory::SoloAmbient);

    const std::vector<std::string> lines = DebugLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "ZentrikMobile:DEBUG audio: Audio interruption started - deactivating!");
    EXPECT_EQ(lines[1], "ZentrikMobile:DEBUG audio: Deactivating audio - was active");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ZentrikMobile:DEBUG audio: Audio interruption ended - reactivating!"),
              lines.end());
    EXPECT_EQ(lines.back(), "ZentrikMobile:DEBUG audio: Activating audio - was deactivated");
}

TEST_F(AudioLogicTest, NotificationsWithoutAnInterruptionTypeChangeNothing) {
    GCAudioLogic& logic = Logic();
    Interrupt({});
    Interrupt(cDynamicValue::Map{{"other", 1}});
    Interrupt(cDynamicValue::Map{{"AVAudioSessionInterruptionTypeKey", "1"}});
    Interrupt(cDynamicValue::Map{{"AVAudioSessionInterruptionTypeKey", 2}});
    host.notificationCenter.Post("AVAudioSessionSilenceSecondaryAudioHintNotification",
                                 cDynamicValue::Map{{"AVAudioSessionSilenceSecondaryAudioHintTypeKey", 1}});
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(logic.deactivated());
    EXPECT_EQ(logic.gameMusicVolume(), 1.0f);
}

TEST_F(AudioLogicTest, TheMasterVolumeScalesBothAndARefusedCategoryIsOnlyLogged) {
    GCAudioLogic& logic = Logic();
    logic.setGameSoundFxVolume(0.5f);
    logic.setMasterVolume(0.0f);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(logic.masterVolume(), 0.0f);
    EXPECT_EQ(logic.gameMusicVolume(), 0.0f);
    EXPECT_EQ(logic.gameSoundFxVolume(), 0.0f);
    EXPECT_EQ(host.audioSession.Category(), eAudioCategory::Ambient);
    logic.setMasterVolume(1.0f);
    EXPECT_EQ(logic.gameSoundFxVolume(), 0.5f);
    EXPECT_EQ(host.audioSession.Category(), eAudioCategory::SoloAmbient);
    callbacks = 0;

    host.audioSession.SetCategoryFails(true);
    host.systemLog.Clear();
    logic.setGameMusicVolume(0.4f);
    EXPECT_EQ(callbacks, 1) << "the callback still runs";
    EXPECT_EQ(logic.musicSetting(), 0.4f);
    EXPECT_EQ(host.userDefaults.GetDouble("devgameMusicVolume"), static_cast<double>(0.4f));
    EXPECT_EQ(DebugLines(), (std::vector<std::string>{"ZentrikMobile:DEBUG audio: Failed to set audio category",
                                                      "ZentrikMobile:DEBUG audio: Failed to set audio category"}));
}

TEST(AudioLogicLifetimeTest, EndingTheLogicEndsItsPollAndObservation) {
    cServicesTestHost host;
    {
        GCAudioLogic logic;
        EXPECT_EQ(host.mainQueue.PendingCount(), 1u);
        EXPECT_EQ(host.notificationCenter.ObserverCount(AudioSessionNotification::kInterruption), 1u);
    }
    EXPECT_EQ(host.mainQueue.PendingCount(), 0u);
    EXPECT_EQ(host.notificationCenter.ObserverCount(AudioSessionNotification::kInterruption), 0u);
}

}  // namespace
