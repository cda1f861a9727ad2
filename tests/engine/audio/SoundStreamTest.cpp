/*
 * Exercises streamed sound from the bottom up: the fixed-size header records, the MP3 decoder that
 * turns a file into PCM, and the stream that queues that PCM on an OpenAL source. The fixture
 * supplies the bundle files, the clock and the stream, and its frame helpers drive Update. A
 * stream is started, opens its file, fills one or two halves of its buffer and is then refilled by
 * its own thread. Several tests hold Update back or call it by hand to tell the work of that
 * thread from what the main thread does.
 */
#include <mpg123.h>

#include <filesystem>

#include "engine/audio/Mp3Decoder.h"
#include "engine/foundation/Trace.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/audio/StreamFixture.h"

namespace {

// ===== the header records =====

void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    // Low byte first, whatever the host's order. The vector must already reach at + 1, as nothing
    // is grown here.
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutI32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    // The value is made unsigned before shifting so that negative numbers give their plain bit
    // pattern. 30000 is written as 30 75 00 00 in hex.
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

TEST(StreamHeaders, FixesEveryRecordAndDoublesTheSizesOfFlaggedOnes) {
    // 33 records of 40 bytes. The filler shows afterwards that bytes the loader has no business
    // with are copied unchanged.
    std::vector<uint8_t> bytes(33 * 40, 0xAB);
    for (size_t k = 0; k < 33; ++k) {
        PutI32(bytes, k * 40 + 20, 30000);
        PutI32(bytes, k * 40 + 24, 7);
        // Even records are flagged and odd ones are not, so neighbours 0 and 1 show both outcomes.
        PutU16(bytes, k * 40 + 28, k % 2 == 0 ? 1 : 0);
    }
    // A size whose double does not fit 32 bits wraps.
    PutI32(bytes, 4 * 40 + 20, 0x7FFFFFFF);
    tStreamRecords records;
    EXPECT_EQ(LoadStreamHeaders(bytes, records), 33);
    EXPECT_EQ(records[0].GetU16(14), 8);
    // 60000 - 24624 = 35376. In a flagged record the field at 24 gets this value too and loses its
    // 7, while an unflagged record keeps both fields.
    EXPECT_EQ(records[0].GetI32(20), 2 * 30000 - 24624);
    EXPECT_EQ(records[0].GetI32(24), 2 * 30000 - 24624);
    EXPECT_EQ(records[1].GetU16(14), 8);
    EXPECT_EQ(records[1].GetI32(20), 30000);
    EXPECT_EQ(records[1].GetI32(24), 7);
    EXPECT_EQ(records[1].bytes[0], 0xAB);
    // Record 4 is even and so doubled: 0x7FFFFFFF becomes 0xFFFFFFFE, which is negative as a
    // signed number. The comparison is made unsigned to keep the wrapped value exact.
    EXPECT_EQ(static_cast<uint32_t>(records[4].GetI32(20)), 0xFFFFFFFEu - 24624u);
}

TEST(StreamHeaders, AShortFileGivesZeroRecordsForWhatIsMissing) {
    // Two whole records and 17 bytes of a third. The partial one counts as missing, so it must
    // come out as zeros and not as a mix.
    std::vector<uint8_t> bytes(2 * 40 + 17, 0x11);
    tStreamRecords records;
    // Leftovers from an earlier load: the loader has to clear the records it cannot fill, not just
    // skip them.
    records[5].bytes.fill(0xEE);
    EXPECT_EQ(LoadStreamHeaders(bytes, records), 2);
    EXPECT_EQ(records[1].bytes[0], 0x11);
    for (size_t k = 2; k < 33; ++k) {
        for (const uint8_t byte : records[k].bytes) ASSERT_EQ(byte, 0) << "record " << k;
    }
    EXPECT_EQ(LoadStreamHeaders({}, records), 0);
    // Record 0 was filled by the load before. Even the 8 that loaded records get at offset 14 is
    // absent from one that is missing.
    EXPECT_EQ(records[0].GetU16(14), 0);
}

// ===== the decoder =====

class Mp3DecoderTest : public StreamFixture {};

TEST_F(Mp3DecoderTest, DecodesSigned16BitAndWrapsAPositionBeyondTheFile) {
    BuildStream();
    sMp3Decoder decoder;
    ASSERT_TRUE(decoder.Open(StreamFileName(kLongIndex)));
    EXPECT_EQ(decoder.encoding, MPG123_ENC_SIGNED_16);
    EXPECT_EQ(decoder.rate, 48000);
    EXPECT_EQ(decoder.channels, 2);
    // An assertion that ends the test, because the positions below are worked out from 16 bytes a
    // millisecond.
    ASSERT_EQ(decoder.bitRate, 128);
    EXPECT_NEAR(static_cast<double>(decoder.durationMs), 3000.0, 100.0);
    // 128 kbit/s is 16 bytes a millisecond: three whole files and 4,000
    // bytes in.
    const int64_t size = decoder.size;
    // The division drops up to 15 bytes, which is why the expected value is worked out again from
    // the rounded position. With a size of 48000, for example, this is 9250 ms; 9250 x 16 is
    // 148000, which wraps to 4000 and leaves 44000.
    const auto position = static_cast<uint32_t>((3 * size + 4000) / 16);
    decoder.Seek(position);
    EXPECT_EQ(decoder.remaining, size - (int64_t{position} * 16 % size));
    std::vector<uint8_t> pcm(SoundStreamLayout::kHalfBytes);
    EXPECT_GT(decoder.Decode(pcm), 0u);
}

TEST_F(Mp3DecoderTest, AVariableRateOrEmptyFileSeeksToTheStart) {
    BuildStream();
    sMp3Decoder variable;
    ASSERT_TRUE(variable.Open(StreamFileName(kVariableIndex)));
    EXPECT_EQ(variable.bitRate, sMp3Decoder::kVariableBitRate);
    EXPECT_EQ(variable.durationMs, 0u);
    variable.Seek(2500);
    // A variable rate gives no fixed number of bytes per millisecond, so the position is ignored.
    // Opening or seeking may already have fed the first bytes to the decoder, hence the lower
    // bound instead of the full size.
    EXPECT_GE(variable.remaining, variable.size - sMp3Decoder::kFirstFeedBytes);

    WriteBundleFile("empty.mp3", {});
    sMp3Decoder empty;
    ASSERT_TRUE(empty.Open("empty.mp3"));
    EXPECT_EQ(empty.size, 0);
    // Wrapping takes the remainder by the file's size, and with a size of 0 that division must not
    // be reached.
    empty.Seek(123456);
    EXPECT_EQ(empty.remaining, 0);
    std::vector<uint8_t> pcm(SoundStreamLayout::kHalfBytes);
    EXPECT_EQ(empty.Decode(pcm), 0u);
    EXPECT_TRUE(empty.IsEnded());
    empty.loop = true;
    // A looping decoder goes back to the start when its data runs out. With no data at all it has
    // to give up instead of rewinding forever.
    EXPECT_EQ(empty.Decode(pcm), 0u);
}

TEST_F(Mp3DecoderTest, OpeningAtTheStartDoesNotFeedTheFirstBytesTwice) {
    BuildStream();
    // Everything a decoder gives from its opening on.
    const auto decodeAll = [](sMp3Decoder& decoder) {
        std::vector<uint8_t> pcm(SoundStreamLayout::kBufferBytes);
        uint64_t total = 0;
        // The limit on passes keeps a decoder that never reports its end from hanging the test.
        for (int32_t pass = 0; pass < 8 && !decoder.IsEnded(); ++pass) total += decoder.Decode(pcm);
        return total;
    };
    sMp3Decoder plain;
    ASSERT_TRUE(plain.Open(StreamFileName(kLoopIndex)));
    const uint64_t expected = decodeAll(plain);
    ASSERT_GT(expected, 0u);
    sMp3Decoder seeked;
    ASSERT_TRUE(seeked.Open(StreamFileName(kLoopIndex)));
    // Seeking to where the decoder already stands must leave its output the same. If the opening
    // bytes were fed again, the total would come out larger than that of the plain decoder.
    seeked.Seek(0);
    EXPECT_EQ(decodeAll(seeked), expected);
}

TEST_F(Mp3DecoderTest, AMissingFileIsNeverOpened) {
    BuildStream();
    // The capture has to exist before Open, which is where the message is written.
    const cTraceCapture trace;
    sMp3Decoder decoder;
    EXPECT_FALSE(decoder.Open(StreamFileName(kMissingIndex)));
    EXPECT_FALSE(decoder.IsOpen());
    EXPECT_EQ(decoder.handle, nullptr);
    std::vector<uint8_t> pcm(4096);
    // Decoding without a handle gives nothing and must not fail, because a stream can go on with a
    // decoder that never opened.
    EXPECT_EQ(decoder.Decode(pcm), 0u);
    EXPECT_TRUE(trace.Contains("cannot open"));
}

// ===== the stream =====

class SoundStreamTest : public StreamFixture {};

TEST_F(SoundStreamTest, AStreamOfOneHalfIsQueuedAsOneBufferAndNeverRefilled) {
    BuildStream();
    // Not looping: a looping one would fill the buffer from its start again.
    StartAndOpen(kShortIndex, false);
    EXPECT_EQ(mStream->State(), cSoundStream::kPlaying);
    const int32_t decoded = mStream->Record(kShortIndex).DecodedSize();
    // The lower bound shows that the tone was really decoded, and the upper one that it fits a
    // single half.
    EXPECT_GT(decoded, 30000);
    EXPECT_LE(decoded, static_cast<int32_t>(SoundStreamLayout::kHalfBytes));
    EXPECT_EQ(mStream->QueuedBytes(), static_cast<uint32_t>(decoded));
    EXPECT_EQ(SourceInt(AL_BUFFERS_QUEUED), 1);
    // Longer than it plays, and refills run every 30 ms when asked for.
    FramesUntil([] { return false; }, std::chrono::milliseconds(600));
    // The predicate above is never true, so frames ran for the whole 600 ms.
    EXPECT_EQ(mStream->RefillCount(), 0u);
}

TEST_F(SoundStreamTest, ALongerStreamQueuesBothHalvesAndTheThreadRefills) {
    BuildStream();
    StartAndOpen(kLongIndex, false);
    EXPECT_GT(mStream->QueuedBytes(), SoundStreamLayout::kHalfBytes);
    EXPECT_LE(mStream->QueuedBytes(), SoundStreamLayout::kBufferBytes);
    EXPECT_EQ(SourceInt(AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(SourceInt(AL_SOURCE_STATE), AL_PLAYING);
    ASSERT_TRUE(FramesUntil([&] { return mStream->RefillCount() >= 2; }));
    // A refill puts its buffer back in the queue, so there are still two after at least two
    // refills.
    EXPECT_EQ(SourceInt(AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(mStream->State(), cSoundStream::kPlaying);
}

TEST_F(SoundStreamTest, ALoopingStreamContinuesFromItsStart) {
    BuildStream();
    StartAndOpen(kLoopIndex, true);
    // 153,600 decoded bytes: the first fill already wraps to the start.
    ASSERT_TRUE(FramesUntil([&] { return mStream->RefillCount() >= 3 && mStream->DecoderRewinds() >= 2; }));
    EXPECT_EQ(mStream->State(), cSoundStream::kPlaying);
    EXPECT_EQ(SourceInt(AL_SOURCE_STATE), AL_PLAYING);
    // World sounds stay off while the loop goes on, since going back to the start is not an end.
    EXPECT_EQ(SoundManager().ThreeDSwitch(), 0);
}

TEST_F(SoundStreamTest, ANonLoopingStreamEndsAndTheMainThreadSetsThe3dSwitch) {
    BuildStream();
    StartAndOpen(kLoopIndex, false);
    // The loop below waits for this to fall to 0, so it has to start from something else.
    ASSERT_EQ(mStream->TargetVolume(), 127);
    // Without frames: the thread's end leaves the switch to Update.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    // Sleeps without calling Update, so a change here can only come from the stream's thread. The
    // deadline stops the wait if the end never comes.
    while (mStream->TargetVolume() != 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(mStream->TargetVolume(), 0);
    // Leaves the thread some time in which it could wrongly touch the switch itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(SoundManager().ThreeDSwitch(), 0);
    // One Update on the main thread is enough to carry out the end the thread has marked.
    mStream->Update();
    EXPECT_EQ(SoundManager().ThreeDSwitch(), 1);
    EXPECT_EQ(mStream->CurrentVolume(), 0);
    // A natural end silences the stream but does not move it out of kPlaying, so the state alone
    // does not tell whether anything sounds.
    EXPECT_EQ(mStream->State(), cSoundStream::kPlaying);
}

TEST_F(SoundStreamTest, AnEndedStreamIsNotEndedAgainWhileNothingElseStarts) {
    BuildStream();
    StartAndOpen(kLoopIndex, false);
    ASSERT_TRUE(FramesUntil([&] { return SoundManager().ThreeDSwitch() == 1; }));
    // Taken after the end, so a later rise would mean that the thread had started refilling again.
    const uint32_t refills = mStream->RefillCount();
    // A menu turns world sounds off again: the ended stream leaves it so.
    SoundManager().SetThreeDSwitch(0);
    FramesUntil([] { return false; }, std::chrono::milliseconds(200));
    // If Update handled the same end a second time, the switch would be back at 1.
    EXPECT_EQ(SoundManager().ThreeDSwitch(), 0);
    EXPECT_EQ(mStream->RefillCount(), refills);
}

TEST_F(SoundStreamTest, AOneHalfStreamAfterALongerOneIsNeverRefilled) {
    BuildStream();
    // The longer stream keeps the thread polling while the next one opens.
    StartAndOpen(kLongIndex, true);
    ASSERT_TRUE(FramesUntil([&] { return mStream->RefillCount() >= 1; }));
    StartAndOpen(kShortIndex, false);
    ASSERT_EQ(SourceInt(AL_BUFFERS_QUEUED), 1);
    // The longer stream's refills are already in the count, so it is compared with its value here
    // and not with 0.
    const uint32_t refills = mStream->RefillCount();
    FramesUntil([] { return false; }, std::chrono::milliseconds(600));
    EXPECT_EQ(mStream->RefillCount(), refills);
    EXPECT_EQ(SourceInt(AL_BUFFERS_QUEUED), 1);
}

TEST_F(SoundStreamTest, StartWhileOpeningIsRefusedAndTheOpeningStreamEndsWithoutPlaying) {
    BuildStream();
    // Start returns before the file is open. No frame runs before the second Start, so that one is
    // sure to meet kOpening.
    ASSERT_TRUE(mStream->Start(kLongIndex, 127, true, false));
    EXPECT_EQ(mStream->State(), cSoundStream::kOpening);
    EXPECT_FALSE(mStream->Start(kLoopIndex, 127, true, false));
    // The refused index is still remembered as the request, and this is what makes the opening
    // stream out of date when it finishes.
    EXPECT_EQ(mStream->RequestedIndex(), kLoopIndex);
    ASSERT_TRUE(FramesUntil([&] { return mStream->State() != cSoundStream::kOpening; }));
    EXPECT_EQ(mStream->State(), cSoundStream::kPlaying);
    EXPECT_EQ(mStream->CurrentIndex(), kLongIndex);
    // The stream that was opening reaches kPlaying with nothing queued, so its sound is never
    // heard. The current index still names it, not the one requested later.
    EXPECT_EQ(mStream->QueuedBytes(), 0u);
    EXPECT_EQ(SourceInt(AL_BUFFERS_QUEUED), 0);
    EXPECT_NE(SourceInt(AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(SoundStreamTest, IndicesOutsideTheTableAreRefused) {
    BuildStream();
    // The table has 33 entries, so 33 is the first index past its end. A refusal must leave both
    // the state and the requested index as they were.
    for (const int32_t index : {-1, 33, 1000}) {
        EXPECT_FALSE(mStream->Start(index, 127, true, false)) << index;
        EXPECT_EQ(mStream->State(), cSoundStream::kStopped);
        EXPECT_EQ(mStream->RequestedIndex(), SoundStreamLayout::kNoStream);
    }
}

TEST_F(SoundStreamTest, TheTimingMovesOnWhileAStreamPlaysAndAHeldStreamWaits) {
    BuildStream();
    // The third argument holds the stream: its opening ends in kReady with no buffers queued, and
    // Resume does the queuing.
    StartAndOpen(kLongIndex, true, true);
    EXPECT_EQ(mStream->State(), cSoundStream::kReady);
    EXPECT_EQ(SourceInt(AL_BUFFERS_QUEUED), 0);
    // Set by hand to the test's own clock, so the time played comes out exactly and does not
    // depend on how long opening took.
    mStream->Timing().lastStart[kLongIndex] = mNow;
    mStream->Resume();
    EXPECT_EQ(mStream->State(), cSoundStream::kPlaying);
    EXPECT_EQ(SourceInt(AL_BUFFERS_QUEUED), 2);
    EXPECT_EQ(mStream->TargetVolume(), 127);
    mNow += 2500;
    // Starting another stream closes the account of the current one: its position becomes the 2500
    // ms since lastStart, and its stop time becomes now.
    ASSERT_TRUE(mStream->Start(kShortIndex, 127, true, false));
    EXPECT_EQ(mStream->Timing().playPosition[kLongIndex], 2500u);
    EXPECT_EQ(mStream->Timing().lastStop[kLongIndex], mNow);
}

TEST_F(SoundStreamTest, AnInterruptionStopsAndRemembersUntilItIsOver) {
    BuildStream();
    StartAndOpen(kLongIndex, true);
    // The flag alone changes nothing; the next Update acts on it.
    mStream->SetInterruptedFlag(true);
    mStream->Update();
    EXPECT_EQ(mStream->State(), cSoundStream::kStopping);
    // The source is paused at once, although the state waits in kStopping.
    EXPECT_EQ(SourceInt(AL_SOURCE_STATE), AL_PAUSED);
    EXPECT_EQ(mStream->TargetVolume(), 0);
    // With the flag still up, further updates must not finish the stop.
    mStream->Update();
    EXPECT_EQ(mStream->State(), cSoundStream::kStopping);
    mStream->SetInterruptedFlag(false);
    // Once the flag is down, the next Update completes the stop.
    mStream->Update();
    EXPECT_EQ(mStream->State(), cSoundStream::kStopped);
}

TEST_F(SoundStreamTest, AMissingFilePlaysSilenceAndEnds) {
    BuildStream();
    const cTraceCapture trace;
    StartAndOpen(kMissingIndex, true);
    EXPECT_EQ(mStream->State(), cSoundStream::kPlaying);
    EXPECT_FALSE(mStream->HasOpenDecoder());
    EXPECT_EQ(mStream->QueuedBytes(), 0u);
    EXPECT_EQ(SourceInt(AL_BUFFERS_QUEUED), 0);
    // A single Update ends the stream and turns world sounds on again. It was started as looping,
    // but with no open decoder there is nothing to loop.
    mStream->Update();
    EXPECT_EQ(SoundManager().ThreeDSwitch(), 1);
    EXPECT_TRUE(trace.Contains("cannot open Dragon_loop.mp3"));
}

TEST_F(SoundStreamTest, AfterShutdownNothingRunsAndTheThreadIsJoined) {
    BuildStream();
    StartAndOpen(kLongIndex, true);
    ASSERT_TRUE(mStream->IsThreadRunning());
    // Counted while the stream's thread still runs, so that the drop by one after Shutdown can be
    // put down to it.
    const int32_t running = RunningGameThreadCount();
    mStream->Shutdown();
    EXPECT_FALSE(mStream->IsThreadRunning());
    EXPECT_EQ(RunningGameThreadCount(), running - 1) << "the stream's thread is one of the shell's game threads";
    EXPECT_TRUE(mStream->IsShutDown());
    EXPECT_EQ(mStream->State(), cSoundStream::kStopped);
    // Late calls from a game loop that is still running must find nothing to do and leave the
    // state at kStopped.
    mStream->Update();
    mStream->StopRemember();
    EXPECT_EQ(mStream->State(), cSoundStream::kStopped);
    // Shutdown is final: a valid index is refused too, and the Update after it must not open
    // anything.
    EXPECT_FALSE(mStream->Start(kShortIndex, 127, true, false));
    EXPECT_EQ(mStream->State(), cSoundStream::kStopped);
    mStream->Update();
    EXPECT_EQ(mStream->State(), cSoundStream::kStopped);
}

TEST_F(SoundStreamTest, AMissingHeaderFileLeavesZeroRecordsAndTheStreamPlays) {
    WriteTone(Tone(kShortIndex, 400, 1, 64));
    // Builds the bundle without a header file, and the stream is then made by hand so that the
    // trace catches what Init reports.
    Build({});
    const cTraceCapture trace;
    mStream = std::make_unique<cSoundStreamOAL>(mEngine, &mArchive);
    // Init succeeds although neither of the two files named below is there.
    ASSERT_TRUE(mStream->Init(33));
    EXPECT_TRUE(trace.Contains("strippedwavheader.bin"));
    EXPECT_TRUE(trace.Contains("strippedwav.bin"));
    StartAndOpen(kShortIndex, false);
    // Sound is queued all the same, so playing this stream does not depend on its header record
    // being filled.
    EXPECT_GT(mStream->QueuedBytes(), 0u);
}

}  // namespace
