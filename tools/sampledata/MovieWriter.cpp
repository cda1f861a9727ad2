/*
 * Turns a text description into an MP4 file: the text is parsed into a movie value, which then
 * drives two libav encoders, one for pictures and one for sound. Both tracks must be open before
 * the header is written, since the header describes them, and packets may follow only after it.
 * One loop feeds whichever encoder lags in time and drains each with a null frame when its
 * material ends; the trailer completes the file. The libav objects are held by unique_ptr owners,
 * so an early return releases what was made up to then.
 */
#include "tools/sampledata/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>

#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/SourceText.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSampleRate = 44100;
constexpr int32_t kAudioBitRate = 96000;
// Fixed quantiser: the file's size does not depend on a rate controller.
constexpr int kVideoQuantiser = 3;
constexpr int32_t kMaxWidth = 1920;
constexpr int32_t kMaxHeight = 1080;

// The prefix makes ParseInteger read the digits as hex, so "ff" gives 255; text it cannot read
// gives no value.
std::optional<uint8_t> HexByte(std::string_view text) {
    const std::optional<int64_t> value = ParseInteger("0x" + std::string(text), 0, 255);
    if (!value) return std::nullopt;
    return static_cast<uint8_t>(*value);
}

// The owners of libav's objects.
struct sFormatCloser {
    // Closing the output comes first because avformat_free_context leaves pb alone and the handle
    // would be lost with the context. If the context is dropped before avio_open, pb is still
    // null.
    void operator()(AVFormatContext* format) const {
        if (format->pb != nullptr) avio_closep(&format->pb);
        avformat_free_context(format);
    }
};
struct sCodecCloser {
    // The libav free functions take the address of a pointer so that they can null it; the
    // by-value parameter supplies one, here and in the two closers below.
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct sFrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct sPacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using tFormat = std::unique_ptr<AVFormatContext, sFormatCloser>;
using tCodec = std::unique_ptr<AVCodecContext, sCodecCloser>;
using tFrame = std::unique_ptr<AVFrame, sFrameCloser>;
using tPacket = std::unique_ptr<AVPacket, sPacketCloser>;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// One encoder and its stream in the file.
struct sTrack {
    tCodec codec;
    // Borrowed: the format context owns the stream, so this pointer must not be used after the
    // context is gone.
    AVStream* stream = nullptr;
    int64_t next = 0;  // pts of the next frame, in the codec's time base
};

// Adds a stream to the container and opens its encoder, with setUp filling in what differs between
// pictures and sound. The encoder reads its options when it is opened, so setUp and the flags come
// before avcodec_open2. On failure the half-made track stays with the caller, whose owners release
// it.
bool OpenTrack(AVFormatContext& format, AVCodecID id, sTrack& track, const std::function<void(AVCodecContext&)>& setUp,
               std::string& error) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (codec == nullptr) {
        error = std::string("no encoder for ") + avcodec_get_name(id);
        return false;
    }
    track.codec.reset(avcodec_alloc_context3(codec));
    track.stream = avformat_new_stream(&format, nullptr);
    if (track.codec == nullptr || track.stream == nullptr) {
        error = "out of memory";
        return false;
    }
    setUp(*track.codec);
    track.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    track.codec->thread_count = 1;
    // MP4 keeps the codec's configuration in the file header and not in the packets, and the
    // encoder has to know that when it is opened.
    if ((format.oformat->flags & AVFMT_GLOBALHEADER) != 0) track.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(track.codec.get(), codec, nullptr);
    if (opened < 0) {
        error = std::string("cannot open the ") + codec->name + " encoder: " + AvError(opened);
        return false;
    }
    // Only a wish: avformat_write_header may choose another time base for the stream, which is why
    // Encode rescales its packets.
    track.stream->time_base = track.codec->time_base;
    // Copied after opening, because the encoder fills in its extradata there.
    if (avcodec_parameters_from_context(track.stream->codecpar, track.codec.get()) < 0) {
        error = "cannot describe the stream";
        return false;
    }
    return true;
}

// Sends the frame (null: the end) and writes every packet that comes out.
bool Encode(AVFormatContext& format, sTrack& track, const AVFrame* frame, AVPacket& packet, std::string& error) {
    int result = avcodec_send_frame(track.codec.get(), frame);
    while (result >= 0) {
        result = avcodec_receive_packet(track.codec.get(), &packet);
        // EAGAIN means the encoder wants another frame before it gives a packet, AVERROR_EOF that
        // it is drained after the null frame. Neither is a failure: one frame may yield no packet,
        // one or several.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) break;
        // Packets leave the encoder in its own time base, but the muxer counts in the stream's. At
        // 25 pictures a second and a stream time base of 1/12800, a pts of 1 becomes 512.
        av_packet_rescale_ts(&packet, track.codec->time_base, track.stream->time_base);
        packet.stream_index = track.stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same one
        // serves the next turn of the loop.
        result = av_interleaved_write_frame(&format, &packet);
    }
    error = "cannot encode: " + AvError(result);
    return false;
}

// BT.601 studio range, as decoders read an MPEG-4 picture by default.
void FillColour(AVFrame& frame, const sMovieColour& colour) {
    const double r = colour.red;
    const double g = colour.green;
    const double b = colour.blue;
    // The factors add up to 219.859, so white gives 16 + 219 = 235 and black 16. Pure red, 255 0
    // 0, gives luma 81, cb 90 and cr 240.
    const auto luma = static_cast<uint8_t>(std::lround(16.0 + (65.738 * r + 129.057 * g + 25.064 * b) / 256.0));
    const auto cb = static_cast<uint8_t>(std::lround(128.0 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.0));
    const auto cr = static_cast<uint8_t>(std::lround(128.0 + (112.439 * r - 94.154 * g - 18.285 * b) / 256.0));
    const uint8_t values[3] = {luma, cb, cr};
    for (int plane = 0; plane < 3; ++plane) {
        // In 4:2:0 a chroma sample covers two by two pixels; the even sides that ParseMovieSource
        // demands make these halves exact.
        const int rows = plane == 0 ? frame.height : frame.height / 2;
        const int columns = plane == 0 ? frame.width : frame.width / 2;
        for (int row = 0; row < rows; ++row) {
            // Rows may be padded, so linesize can exceed the visible width: each row starts at a
            // multiple of linesize, and just the visible columns are filled.
            std::fill_n(frame.data[plane] + static_cast<ptrdiff_t>(row) * frame.linesize[plane], columns, values[plane]);
        }
    }
}

}  // namespace

double sMovieSource::Seconds() const {
    double total = 0.0;
    for (const sMovieColour& colour : colours) total += colour.seconds;
    return total;
}

// A later size or rate line replaces the earlier one, while colours pile up in order. A known word
// with the wrong number of values matches no branch and ends as an unknown line.
bool ParseMovieSource(std::string_view text, sMovieSource& movie, std::string* error) {
    movie = sMovieSource{};
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    bool toneSeen = false;
    while (lines.Next(words)) {
        const std::string_view key = words[0];
        const auto bad = [&](std::string_view what) {
            SetError(error, lines.Where() + std::string(what));
            return false;
        };
        if (key == "size" && words.size() == 3) {
            if (!ParseNumber(words[1], 16, kMaxWidth, movie.width) || !ParseNumber(words[2], 16, kMaxHeight, movie.height) ||
                movie.width % 2 != 0 || movie.height % 2 != 0) {
                return bad("size takes even sides from 16 up to 1920 x 1080");
            }
        } else if (key == "rate" && words.size() == 2) {
            if (!ParseNumber(words[1], 1, 60, movie.rate)) return bad("rate takes 1 to 60 pictures a second");
        } else if (key == "colour" && words.size() == 3) {
            const std::optional<double> seconds = ParseDecimal(words[1]);
            sMovieColour colour;
            // The length is tested before the substr calls below, which therefore cut three full
            // pairs.
            if (!seconds || *seconds <= 0.0 || *seconds > 60.0 || words[2].size() != 6) {
                return bad("colour takes seconds (up to 60) and RRGGBB");
            }
            const std::optional<uint8_t> red = HexByte(words[2].substr(0, 2));
            const std::optional<uint8_t> green = HexByte(words[2].substr(2, 2));
            const std::optional<uint8_t> blue = HexByte(words[2].substr(4, 2));
            if (!red || !green || !blue) return bad("colour takes seconds and RRGGBB");
            colour = {*seconds, *red, *green, *blue};
            movie.colours.push_back(colour);
        } else if (key == "tone" && words.size() == 4) {
            if (toneSeen) return bad("a movie has one tone");
            const std::optional<double> hertz = ParseDecimal(words[1]);
            const std::optional<double> seconds = ParseDecimal(words[2]);
            const std::optional<double> amplitude = ParseDecimal(words[3]);
            if (!hertz || *hertz < 20.0 || *hertz > 20000.0 || !seconds || *seconds <= 0.0 || *seconds > 60.0 ||
                !amplitude || *amplitude < 0.0 || *amplitude > 1.0) {
                return bad("tone takes 20-20000 Hz, seconds (up to 60) and an amplitude from 0 to 1");
            }
            toneSeen = true;
            movie.toneHertz = *hertz;
            movie.toneSeconds = *seconds;
            movie.toneAmplitude = *amplitude;
        } else {
            return bad("unknown line " + Quoted(key));
        }
    }
    // Zero stands for a line that did not appear, as the accepted ranges start above it. Height
    // needs no test, since the same line sets both sides.
    if (movie.width == 0 || movie.rate == 0 || movie.colours.empty()) {
        SetError(error, "a movie needs size, rate and at least one colour");
        return false;
    }
    return true;
}

bool WriteMovieFile(const sMovieSource& movie, const fs::path& path, std::string* error) {
    // The encoders' own reports (bit rates, quantisers) are not wanted.
    av_log_set_level(AV_LOG_ERROR);
    std::string message;
    const auto fail = [&] {
        SetError(error, path.string() + ": " + message);
        return false;
    };
    AVFormatContext* opened = nullptr;
    if (avformat_alloc_output_context2(&opened, nullptr, "mp4", path.c_str()) < 0 || opened == nullptr) {
        message = "no MP4 writer";
        return fail();
    }
    // Declared before the tracks, so on return the encoders are freed first and the context with
    // its streams after them.
    tFormat format(opened);
    // No encoder names or dates in the file.
    format->flags |= AVFMT_FLAG_BITEXACT;

    sTrack video;
    sTrack audio;
    const bool videoOpen = OpenTrack(*format, AV_CODEC_ID_MPEG4, video,
                                     [&](AVCodecContext& codec) {
                                         codec.width = movie.width;
                                         codec.height = movie.height;
                                         codec.time_base = AVRational{1, movie.rate};
                                         codec.framerate = AVRational{movie.rate, 1};
                                         codec.pix_fmt = AV_PIX_FMT_YUV420P;
                                         codec.gop_size = movie.rate;
                                         // With this flag the encoder keeps to global_quality,
                                         // which counts in lambda units; FF_QP2LAMBDA converts the
                                         // quantiser.
                                         codec.flags |= AV_CODEC_FLAG_QSCALE;
                                         codec.global_quality = FF_QP2LAMBDA * kVideoQuantiser;
                                     },
                                     message);
    if (!videoOpen) return fail();
    const bool audioOpen = OpenTrack(*format, AV_CODEC_ID_AAC, audio,
                                     [&](AVCodecContext& codec) {
                                         codec.sample_rate = kSampleRate;
                                         codec.sample_fmt = AV_SAMPLE_FMT_FLTP;
                                         codec.bit_rate = kAudioBitRate;
                                         codec.time_base = AVRational{1, kSampleRate};
                                         const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                                         av_channel_layout_copy(&codec.ch_layout, &stereo);
                                     },
                                     message);
    if (!audioOpen) return fail();

    // The file is created once both encoders are open, so a missing encoder leaves nothing on
    // disk.
    const int ioOpened = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (ioOpened < 0) {
        message = "cannot create it: " + AvError(ioOpened);
        return fail();
    }
    // May change the streams' time bases, so Encode must read them after this call.
    const int headerWritten = avformat_write_header(format.get(), nullptr);
    if (headerWritten < 0) {
        message = "cannot start it: " + AvError(headerWritten);
        return fail();
    }

    tFrame picture(av_frame_alloc());
    tFrame sound(av_frame_alloc());
    tPacket packet(av_packet_alloc());
    if (!picture || !sound || !packet) {
        message = "out of memory";
        return fail();
    }
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = movie.width;
    picture->height = movie.height;
    sound->format = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = kSampleRate;
    // The encoder sets its frame size when it is opened, so this value is known only after
    // OpenTrack.
    sound->nb_samples = audio.codec->frame_size;
    av_channel_layout_copy(&sound->ch_layout, &audio.codec->ch_layout);
    if (av_frame_get_buffer(picture.get(), 0) < 0 || av_frame_get_buffer(sound.get(), 0) < 0) {
        message = "out of memory";
        return fail();
    }

    // Each colour's pictures, counted so the stretches add up without drift.
    std::vector<int64_t> colourEnds;
    double elapsed = 0.0;
    for (const sMovieColour& colour : movie.colours) {
        // Rounding the running total and not each stretch keeps the error below one picture. At 10
        // pictures a second, three colours of 0.25 seconds end at 3, 5 and 8, where rounding each
        // length alone would give 9.
        elapsed += colour.seconds;
        colourEnds.push_back(std::llround(elapsed * movie.rate));
    }
    const int64_t pictures = colourEnds.back();
    // The sound lasts as long as the colours: what the tone does not cover is silent, and a longer
    // tone stops with the sound.
    const auto soundSamples = static_cast<int64_t>(std::llround(movie.Seconds() * kSampleRate));
    const auto toneSamples = static_cast<int64_t>(std::llround(movie.toneSeconds * kSampleRate));

    size_t colourIndex = 0;
    bool picturesDone = false;
    bool soundDone = false;
    while (!picturesDone || !soundDone) {
        // The stream that is behind goes next, so the file interleaves.
        const bool pictureNext =
            !picturesDone &&
            (soundDone || av_compare_ts(video.next, video.codec->time_base, audio.next, audio.codec->time_base) <= 0);
        // On a tie the picture goes first, so picture 0 leads. Once one track is done, the other
        // has every turn until it is drained too.
        if (pictureNext) {
            // next grows by one at a time, so it meets the total exactly. A total of 0, from very
            // short colours, goes straight to draining.
            if (video.next == pictures) {
                if (!Encode(*format, video, nullptr, *packet, message)) return fail();
                picturesDone = true;
                continue;
            }
            while (video.next >= colourEnds[colourIndex]) ++colourIndex;
            // The encoder may still hold a reference to the last picture, whose pixels must not
            // change under it; in that case this gives the frame a new buffer.
            if (av_frame_make_writable(picture.get()) < 0) {
                message = "out of memory";
                return fail();
            }
            // A colour too short to earn a picture has an end that next has already reached, and
            // the loop above steps over it. The index stays in range because next is below the
            // last end.
            FillColour(*picture, movie.colours[colourIndex]);
            picture->pts = video.next++;
            if (!Encode(*format, video, picture.get(), *packet, message)) return fail();
        } else {
            // Sound moves in whole frames, so next may pass the total. With 1024 samples a frame,
            // one second takes 44 frames, 45056 samples for the 44100 wanted.
            if (audio.next >= soundSamples) {
                if (!Encode(*format, audio, nullptr, *packet, message)) return fail();
                soundDone = true;
                continue;
            }
            if (av_frame_make_writable(sound.get()) < 0) {
                message = "out of memory";
                return fail();
            }
            for (int i = 0; i < sound->nb_samples; ++i) {
                // Counting from the start of the movie keeps the sine's phase continuous from one
                // frame to the next.
                const int64_t at = audio.next + i;
                float value = 0.0f;
                if (at < toneSamples) {
                    value = static_cast<float>(movie.toneAmplitude *
                                               std::sin(2.0 * std::numbers::pi * movie.toneHertz *
                                                        static_cast<double>(at) / kSampleRate));
                }
                // FLTP is planar, with one plane for each channel; both get the same value.
                reinterpret_cast<float*>(sound->data[0])[i] = value;
                reinterpret_cast<float*>(sound->data[1])[i] = value;
            }
            sound->pts = audio.next;
            audio.next += sound->nb_samples;
            if (!Encode(*format, audio, sound.get(), *packet, message)) return fail();
        }
    }
    // Needs both encoders drained, because MP4 writes its index of the samples here.
    const int trailer = av_write_trailer(format.get());
    if (trailer < 0) {
        message = "cannot finish it: " + AvError(trailer);
        return fail();
    }
    return true;
}

bool WriteSampleMovies(const fs::path& source, const fs::path& output, std::string& error) {
    return ForEachTextSource(source / "movies", "", error, [&](const fs::path& path, const std::string& text) {
        sMovieSource movie;
        if (!ParseMovieSource(text, movie, &error)) {
            // ParseMovieSource knows the line but not the file, so the source's path is added
            // here; WriteMovieFile puts the output's path into its own messages.
            error = path.string() + ": " + error;
            return false;
        }
        return WriteMovieFile(movie, output / (path.stem().string() + ".mp4"), &error);
    });
}
