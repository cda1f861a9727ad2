#pragma once
// An audio engine over a game-data archive of the test's own, whose reads
// go through a resource manager of the test's own. The engine is one of the
// test's own, or the game's one engine over the game's archive for the code
// that reaches the engine through AudioEngine(). OpenAL runs on whatever
// device ALSOFT_DRIVERS selects (the null driver in CI).

#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "platform/base/Clock.h"
#include "tests/engine/foundation/TimeLimit.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"

class AudioRigTest : public ::testing::Test {
protected:
    // Effects and music settings 10 in the settings word.
    static constexpr uint32_t kFullSettings = (10u << 7) | (10u << 3);
    static constexpr int32_t kVoices = 15;

    void TearDown() override {
        if (mManager) mManager->StartThread();  // a loader waiting for a read can finish it
        if (mEngine != nullptr) mEngine->Shutdown();
        mOwnEngine.reset();
        if (mManager) {
            mManager->StopThread();
            SetResourceManager(mPrevious);
        }
    }

    // Writes the archive and initialises the engine over it with 15 voices;
    // reads are served unless the test holds them back. One frame step
    // sets the scales.
    void Build(const std::vector<sArchiveFile>& files, bool serveReads = true, bool gameEngine = false) {
        std::string error;
        ASSERT_TRUE(WriteRomArchive(mFolders.Bundle(), files, &error)) << error;
        cRomArchive& archive = gameEngine ? RomArchive() : mArchive;
        archive.InitWithoutResourceManager();
        mManager = std::make_unique<cResourceManagerThread>(&archive);
        mPrevious = SetResourceManager(mManager.get());
        if (serveReads) mManager->StartThread();
        if (gameEngine) {
            mEngine = &AudioEngine();
        } else {
            mOwnEngine = std::make_unique<cAudioBaseOAL>(&mArchive);
            mEngine = mOwnEngine.get();
        }
        mEngine->RegisterBankBuffer(cSoundBanks::kVehicleDataSlot, SoundBankLayout::kVehicleBankSize,
                                    mVehicleBank.data());
        ASSERT_TRUE(mEngine->Init(kVoices, 1, 156, cSoundBanks::kBankTable.data()));
        Frame();
    }

    void Frame(uint32_t settings = kFullSettings) { mEngine->AudioFrameStep(settings, 4096, 4096, false, false); }

    // Frames until the voice has a source: its sample was read and it
    // started.
    void FramesUntilStarted(int32_t voice) {
        const cTimeLimit limit("a sample load", std::chrono::seconds(10));
        while (mEngine->Voice(voice).source < 0) {
            SleepMicroseconds(200);
            Frame();
        }
    }

    uint32_t SourceName(int32_t voice) const { return mEngine->Source(mEngine->Voice(voice).source).name; }
    float SourceFloat(int32_t voice, ALenum parameter) const {
        ALfloat value = 0.0f;
        alGetSourcef(SourceName(voice), parameter, &value);
        return value;
    }
    ALint SourceInt(int32_t voice, ALenum parameter) const {
        ALint value = 0;
        alGetSourcei(SourceName(voice), parameter, &value);
        return value;
    }
    ALint BufferInt(int32_t voice, ALenum parameter) const {
        ALint value = 0;
        alGetBufferi(mEngine->Source(mEngine->Voice(voice).source).buffers[0], parameter, &value);
        return value;
    }

    cTestFolders mFolders;
    cRomArchive mArchive;
    std::unique_ptr<cResourceManagerThread> mManager;
    cResourceManagerThread* mPrevious = nullptr;
    std::vector<uint8_t> mVehicleBank = std::vector<uint8_t>(SoundBankLayout::kVehicleBankSize);
    std::unique_ptr<cAudioBaseOAL> mOwnEngine;
    cAudioBaseOAL* mEngine = nullptr;
};
