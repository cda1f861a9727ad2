#include "platform/host/MediaDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

#include "platform/host/AudioStream.h"
#include "platform/host/HostThread.h"

namespace {

// How far the worker runs ahead: it waits while both the pictures and the
// sound are at least this far ahead, and in any case at the hard limits.
constexpr size_t kFramesAhead = 4;
constexpr double kSoundAheadSeconds = 0.5;
constexpr size_t kFramesHardLimit = 64;
constexpr double kSoundHardLimitSeconds = 8.0;
constexpr size_t kSpareFrames = 8;
constexpr auto kWaitStep = std::chrono::milliseconds(10);
// A picture whose file gives no duration and no frame rate lasts this long.
constexpr double kDefaultFrameSeconds = 1.0 / 25.0;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A codec context for the stream, opened; null with a message.
AVCodecContext* OpenDecoder(const AVStream& stream, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) {
        error = std::string("no decoder for ") + avcodec_get_name(stream.codecpar->codec_id);
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr || avcodec_parameters_to_context(context, stream.codecpar) < 0) {
        avcodec_free_context(&context);
        error = "cannot set the decoder up";
        return nullptr;
    }
    // One thread: the machine's cores belong to the game.
    context->thread_count = 1;
    context->pkt_timebase = stream.time_base;
    const int opened = avcodec_open2(context, codec, nullptr);
    if (opened < 0) {
        avcodec_free_context(&context);
        error = "cannot open the decoder: " + AvError(opened);
        return nullptr;
    }
    return context;
}

int64_t FrameDuration(const AVFrame& frame) {
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(58, 2, 100)
    return frame.duration;
#else
    return frame.pkt_duration;
#endif
}

}  // namespace

// The worker's side: the file, its decoders and the sound not yet handed
// to the stream. Only the worker touches it after construction.
struct cMediaDecoder::sState {
    explicit sState(cMediaDecoder& owner) : owner(owner) {}
    ~sState() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        sws_freeContext(scaler);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        avformat_close_input(&format);
    }
    sState(const sState&) = delete;
    sState& operator=(const sState&) = delete;

    // False, with a message, when the file cannot be played.
    bool Open(std::string& error);
    bool OpenSound(std::string& error);
    // The whole run: false, with a message, on a failure.
    bool Run(std::string& error);
    // Sends the packet (null: the end) and takes every frame out.
    void Decode(AVCodecContext* context, const AVPacket* packet);
    void OnPicture(const AVFrame& picture);
    // Null flushes the resampler.
    void OnSound(const AVFrame* samples);
    void FeedSound(bool last);
    // With the number of pictures waiting to be taken.
    bool IsSaturated(size_t pictures) const;
    // Up to one wait step, or until there is room to decode into.
    void WaitForRoom();
    double SoundSecondsAhead() const {
        return static_cast<double>(pcm.size() - pcmRead) /
               static_cast<double>(cAudioStream::kChannels * cAudioStream::kSampleRate);
    }

    cMediaDecoder& owner;
    std::string path;
    bool wantVideo = false;
    cAudioStream* audio = nullptr;

    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    int videoIndex = -1;
    int soundIndex = -1;
    AVRational videoTimeBase{0, 1};
    double frameSeconds = kDefaultFrameSeconds;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    // Converted sound not yet in the stream's buffers.
    std::vector<int16_t> pcm;
    size_t pcmRead = 0;

    std::optional<double> firstPicture;
    double lastEnd = 0.0;
    bool anyPicture = false;
    bool anySound = false;
    bool ended = false;
};

cMediaDecoder::cMediaDecoder(std::string path, bool wantVideo, cAudioStream* audio)
    : mState(std::make_unique<sState>(*this)) {
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    static_cast<void>(quiet);
    mState->path = std::move(path);
    mState->wantVideo = wantVideo;
    mState->audio = audio;
    mWorker = std::make_unique<cHostThread>(&cMediaDecoder::RunWorker, this, "media decoder", kThreadClassNormal);
}

cMediaDecoder::~cMediaDecoder() {
    {
        const std::lock_guard lock(mMutex);
        mStop.store(true);
    }
    mRoom.notify_all();
    mWorker.reset();
}

std::string cMediaDecoder::Error() const {
    const std::lock_guard lock(mMutex);
    return mError;
}

bool cMediaDecoder::TakeFrame(double seconds, sVideoFrame& frame) {
    const std::lock_guard lock(mMutex);
    bool took = false;
    while (!mFrames.empty() && mFrames.front().start <= seconds) {
        if (!frame.rgba.empty() && mSpare.size() < kSpareFrames) mSpare.push_back(std::move(frame.rgba));
        frame = std::move(mFrames.front());
        mFrames.pop_front();
        took = true;
    }
    if (took) mRoom.notify_all();
    return took;
}

std::optional<double> cMediaDecoder::EndSeconds() const {
    const std::lock_guard lock(mMutex);
    return mEnd;
}

bool cMediaDecoder::IsDecodedPast(double seconds) const {
    if (Status() == eStatus::Failed) return true;
    const std::lock_guard lock(mMutex);
    return mEnd.has_value() || (!mFrames.empty() && mFrames.back().start > seconds);
}

void cMediaDecoder::RunWorker(void* decoder) {
    auto& self = *static_cast<cMediaDecoder*>(decoder);
    std::string error;
    if (!self.mState->Run(error)) {
        {
            const std::lock_guard lock(self.mMutex);
            self.mError = std::move(error);
        }
        self.mStatus.store(eStatus::Failed);
    }
}

bool cMediaDecoder::sState::Open(std::string& error) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        error = "cannot open " + path + ": " + AvError(opened);
        return false;
    }
    if (avformat_find_stream_info(format, nullptr) < 0) {
        error = "cannot read " + path;
        return false;
    }
    if (wantVideo) {
        videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex < 0) {
            error = path + " has no pictures";
            return false;
        }
        const AVStream& stream = *format->streams[videoIndex];
        video = OpenDecoder(stream, error);
        if (video == nullptr) {
            error = path + ": " + error;
            return false;
        }
        videoTimeBase = stream.time_base;
        if (stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0) {
            frameSeconds = av_q2d(av_inv_q(stream.avg_frame_rate));
        }
    }
    if (audio != nullptr && !OpenSound(error)) {
        // A movie whose sound cannot be decoded plays silent; music fails.
        if (!wantVideo) {
            error = path + ": " + error;
            return false;
        }
        avcodec_free_context(&sound);
        swr_free(&resampler);
        soundIndex = -1;
    }
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (packet == nullptr || frame == nullptr) {
        error = "out of memory";
        return false;
    }
    return true;
}

bool cMediaDecoder::sState::OpenSound(std::string& error) {
    soundIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    if (soundIndex < 0) {
        error = "no sound in it";
        return false;
    }
    sound = OpenDecoder(*format->streams[soundIndex], error);
    if (sound == nullptr) return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, cAudioStream::kSampleRate, &sound->ch_layout,
                            sound->sample_fmt, sound->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
        error = "cannot convert its sound";
        return false;
    }
    return true;
}

bool cMediaDecoder::sState::Run(std::string& error) {
    if (!Open(error)) return false;
    while (!owner.mStop.load()) {
        if (!ended) {
            size_t pictures = 0;
            {
                const std::lock_guard lock(owner.mMutex);
                pictures = owner.mFrames.size();
            }
            if (IsSaturated(pictures)) {
                WaitForRoom();
                FeedSound(false);
                continue;
            }
            // The end of the file and a read error both end the decoding:
            // what was read so far plays.
            if (av_read_frame(format, packet) < 0) {
                if (video != nullptr) Decode(video, nullptr);
                if (sound != nullptr) {
                    Decode(sound, nullptr);
                    OnSound(nullptr);
                }
                ended = true;
                if ((wantVideo && !anyPicture) || (!wantVideo && !anySound)) {
                    error = path + ": nothing in it decodes";
                    return false;
                }
                const std::lock_guard lock(owner.mMutex);
                owner.mEnd = lastEnd;
            } else {
                if (packet->stream_index == videoIndex) {
                    Decode(video, packet);
                } else if (packet->stream_index == soundIndex) {
                    Decode(sound, packet);
                }
                av_packet_unref(packet);
            }
        } else if (sound == nullptr || pcmRead == pcm.size()) {
            owner.mDone.store(true);
            return true;
        } else {
            WaitForRoom();
        }
        FeedSound(ended);
    }
    return true;
}

void cMediaDecoder::sState::Decode(AVCodecContext* context, const AVPacket* input) {
    // A damaged packet is skipped; the decoder goes on with the next.
    if (avcodec_send_packet(context, input) < 0 && input != nullptr) return;
    while (avcodec_receive_frame(context, frame) == 0) {
        if (context == video) {
            OnPicture(*frame);
        } else {
            OnSound(frame);
        }
        av_frame_unref(frame);
    }
}

void cMediaDecoder::sState::OnPicture(const AVFrame& picture) {
    const int64_t stamp = picture.best_effort_timestamp;
    const double at = stamp == AV_NOPTS_VALUE ? lastEnd + firstPicture.value_or(0.0)
                                              : static_cast<double>(stamp) * av_q2d(videoTimeBase);
    if (!firstPicture) firstPicture = at;
    const int64_t duration = FrameDuration(picture);
    sVideoFrame out;
    out.start = at - *firstPicture;
    out.end = out.start + (duration > 0 ? static_cast<double>(duration) * av_q2d(videoTimeBase) : frameSeconds);
    out.width = picture.width;
    out.height = picture.height;
    {
        const std::lock_guard lock(owner.mMutex);
        if (!owner.mSpare.empty()) {
            out.rgba = std::move(owner.mSpare.back());
            owner.mSpare.pop_back();
        }
    }
    out.rgba.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
    scaler = sws_getCachedContext(scaler, picture.width, picture.height, static_cast<AVPixelFormat>(picture.format),
                                  picture.width, picture.height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr,
                                  nullptr);
    if (scaler == nullptr) return;
    uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {picture.width * 4, 0, 0, 0};
    sws_scale(scaler, picture.data, picture.linesize, 0, picture.height, planes, strides);
    lastEnd = std::max(lastEnd, out.end);
    anyPicture = true;
    {
        const std::lock_guard lock(owner.mMutex);
        owner.mFrames.push_back(std::move(out));
    }
    owner.mStatus.store(eStatus::Ready);
}

void cMediaDecoder::sState::OnSound(const AVFrame* samples) {
    const int input = samples != nullptr ? samples->nb_samples : 0;
    const int room = swr_get_out_samples(resampler, input);
    if (room <= 0) return;
    const size_t at = pcm.size();
    pcm.resize(at + static_cast<size_t>(room) * cAudioStream::kChannels);
    auto* out = reinterpret_cast<uint8_t*>(pcm.data() + at);
    const int made =
        swr_convert(resampler, &out, room, samples != nullptr ? const_cast<const uint8_t**>(samples->extended_data) : nullptr,
                    input);
    pcm.resize(at + static_cast<size_t>(std::max(made, 0)) * cAudioStream::kChannels);
    if (made > 0) {
        anySound = true;
        if (!wantVideo) owner.mStatus.store(eStatus::Ready);
    }
}

void cMediaDecoder::sState::FeedSound(bool last) {
    if (audio == nullptr || sound == nullptr) return;
    const std::span<const int16_t> waiting(pcm.data() + pcmRead, pcm.size() - pcmRead);
    pcmRead += audio->Feed(waiting, last);
    if (pcmRead > pcm.size() / 2) {
        pcm.erase(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(pcmRead));
        pcmRead = 0;
    }
}

bool cMediaDecoder::sState::IsSaturated(size_t pictures) const {
    const double ahead = SoundSecondsAhead();
    const bool picturesAhead = video == nullptr || pictures >= kFramesAhead;
    const bool soundAhead = sound == nullptr || ahead >= kSoundAheadSeconds;
    return (picturesAhead && soundAhead) || pictures >= kFramesHardLimit || ahead >= kSoundHardLimitSeconds;
}

void cMediaDecoder::sState::WaitForRoom() {
    std::unique_lock lock(owner.mMutex);
    // After the end only the sound is left to hand on, as the stream plays
    // its buffers out: a plain wait step.
    owner.mRoom.wait_for(lock, kWaitStep,
                         [this] { return owner.mStop.load() || (!ended && !IsSaturated(owner.mFrames.size())); });
}
