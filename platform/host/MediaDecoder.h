#pragma once
// Decodes one local media file on a worker thread of its own: video frames
// as RGBA pictures into a short queue that the main thread takes from by
// time, and audio as 16-bit stereo PCM at 44,100 Hz into an audio stream.
// Only local files open (libavformat's protocol whitelist is "file"). The
// worker runs a little ahead of what has been taken and played, and waits
// while both are far enough ahead.
//
// A file that cannot be opened, has none of the streams asked for or gives
// nothing when decoded fails; a file that breaks off part-way ends there.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class cAudioStream;
class cHostThread;

// One decoded picture, times in seconds from the file's first picture.
struct sVideoFrame {
    double start = 0.0;
    double end = 0.0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width x height, top row first
};

class cMediaDecoder {
public:
    enum class eStatus {
        Loading,  // opening, nothing decoded yet
        Ready,    // the first picture (or, without video, the first sound) is there
        Failed,   // see Error()
    };

    // wantVideo: the file must have a video stream. audio: where the sound
    // goes; null leaves it out. The stream must outlive the decoder.
    cMediaDecoder(std::string path, bool wantVideo, cAudioStream* audio);
    ~cMediaDecoder();
    cMediaDecoder(const cMediaDecoder&) = delete;
    cMediaDecoder& operator=(const cMediaDecoder&) = delete;

    eStatus Status() const { return mStatus.load(); }
    std::string Error() const;

    // The latest picture that starts at or before seconds and is newer than
    // the one in frame, swapped into frame (its old pixels are kept for
    // reuse); false when there is none.
    bool TakeFrame(double seconds, sVideoFrame& frame);
    // The end of the last picture, once the whole file has been read.
    std::optional<double> EndSeconds() const;
    // Whether what plays at seconds is decided: a picture that starts later
    // is waiting to be taken, the whole file has been read, or it failed.
    bool IsDecodedPast(double seconds) const;
    // The whole file has been decoded and every sound handed to the stream.
    bool IsDone() const { return mDone.load(); }

private:
    struct sState;

    static void RunWorker(void* decoder);

    std::unique_ptr<sState> mState;
    std::atomic<eStatus> mStatus{eStatus::Loading};
    std::atomic<bool> mDone{false};
    std::atomic<bool> mStop{false};
    std::unique_ptr<cHostThread> mWorker;

    // Shared with the worker.
    mutable std::mutex mMutex;
    std::condition_variable mRoom;
    std::deque<sVideoFrame> mFrames;
    std::vector<std::vector<uint8_t>> mSpare;
    std::optional<double> mEnd;
    std::string mError;
};
