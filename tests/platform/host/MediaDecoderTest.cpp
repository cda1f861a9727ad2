// The media decoder on movies and sounds the test writes: pictures by time,
// the end, sound into a stream, and files that cannot play.

#include "platform/host/MediaDecoder.h"

#include <gtest/gtest.h>

#include "platform/host/AudioStream.h"
#include "tests/platform/host/MovieFiles.h"
#include "tests/platform/host/TestFolders.h"

namespace {

TEST(MediaDecoderTest, PicturesComeByTimeUntilTheEnd) {
    const cTestFolders folders;
    const auto path = folders.Root() / "two.mp4";
    // At 15 pictures a second each 0.2 s stretch is three pictures: red starts at 0, 1/15 and 2/15
    // s, blue at 3/15, 4/15 and 5/15 s.
    WriteColourMovie(path, {{0.2, 0xFF, 0x00, 0x00}, {0.2, 0x00, 0x00, 0xFF}}, 32, 16);
    std::string error;
    // Made before the decoder, and so destroyed after it, because the decoder is given only a raw
    // pointer.
    std::unique_ptr<cAudioStream> audio = cAudioStream::Create(error);
    ASSERT_NE(audio, nullptr) << error;
    cMediaDecoder decoder(path.string(), true, audio.get());
    ASSERT_TRUE(WaitUntil([&] { return decoder.Status() != cMediaDecoder::eStatus::Loading; }, [] {}));
    ASSERT_EQ(decoder.Status(), cMediaDecoder::eStatus::Ready) << decoder.Error();

    sVideoFrame frame;
    ASSERT_TRUE(decoder.TakeFrame(0.0, frame));
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 16);
    EXPECT_DOUBLE_EQ(frame.start, 0.0);
    EXPECT_NEAR(frame.end, 1.0 / 15.0, 1e-6);
    // Bounds instead of exact values leave room for the colours to shift a little in coding.
    EXPECT_GT(frame.rgba[0], 200);
    EXPECT_LT(frame.rgba[2], 60);
    EXPECT_FALSE(decoder.TakeFrame(0.0, frame)) << "nothing newer yet";

    // The picture for 0.3 s is blue; the ones between are passed over.
    ASSERT_TRUE(WaitUntil([&] { return decoder.TakeFrame(0.3, frame) && frame.start > 0.25; }, [] {}));
    EXPECT_LT(frame.rgba[0], 60);
    EXPECT_GT(frame.rgba[2], 200);
    // The end is unknown at first. Taking pictures for 1.0 s, past the last one, keeps the decoder
    // moving until it is known. The tone lasts only 0.2 s, so the expected 0.4 s comes from the
    // pictures.
    ASSERT_TRUE(WaitUntil([&] { return decoder.EndSeconds().has_value(); }, [&] { decoder.TakeFrame(1.0, frame); }));
    EXPECT_NEAR(*decoder.EndSeconds(), 0.4, 1e-6);
}

TEST(MediaDecoderTest, FilesThatCannotPlayFail) {
    const cTestFolders folders;
    // This file exists but holds only patterned bytes, so it fails on its content, while the
    // missing files fail on opening.
    WriteWholeFile(folders.Root() / "noise.mp4", PatternBytes(2048, 9));
    struct sCase {
        std::string path;
        bool video;
    };
    const sCase cases[] = {
        {(folders.Root() / "missing.mp4").string(), true},
        {(folders.Root() / "noise.mp4").string(), true},
        // Only local files open.
        {"https://example.invalid/movie.mp4", true},
        {(folders.Root() / "missing.wav").string(), false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.path);
        cMediaDecoder decoder(c.path, c.video, nullptr);
        // The constructor returns while loading may still be going on, so a failure shows in the
        // status later and not as an exception here.
        ASSERT_TRUE(WaitUntil([&] { return decoder.Status() != cMediaDecoder::eStatus::Loading; }, [] {}));
        EXPECT_EQ(decoder.Status(), cMediaDecoder::eStatus::Failed);
        EXPECT_FALSE(decoder.Error().empty());
    }
}

TEST(MediaDecoderTest, AMovieWithoutSoundWantedStillPlays) {
    const cTestFolders folders;
    const auto path = folders.Root() / "one.mp4";
    WriteColourMovie(path, {{0.2, 0x10, 0x20, 0x30}}, 16, 16);
    cMediaDecoder decoder(path.string(), true, nullptr);
    sVideoFrame frame;
    // 10.0 s is far past the 0.2 s movie, so each step takes whatever picture is ready and the
    // movie runs out without waiting for its real time.
    ASSERT_TRUE(WaitUntil([&] { return decoder.IsDone(); }, [&] { decoder.TakeFrame(10.0, frame); }));
    EXPECT_NEAR(*decoder.EndSeconds(), 0.2, 1e-6);
}

}  // namespace
