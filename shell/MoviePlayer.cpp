#include "shell/MoviePlayer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/foundation/EventHandler.h"
#include "engine/foundation/EventWord.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "platform/base/Clock.h"
#include "platform/base/EnginePlatform.h"
#include "platform/base/FileStream.h"
#include "platform/base/Threads.h"
#include "platform/host/AudioStream.h"
#include "platform/host/MediaClock.h"
#include "platform/host/MediaDecoder.h"
#include "platform/host/TextPicture.h"
#include "shell/Application.h"
#include "shell/GameControllers.h"
#include "shell/ShellLog.h"
#include "shell/TouchEntry.h"
#include "shell/ViewController.h"

namespace {

// A finger or the A button held this long skips a movie while a callback
// is armed.
constexpr uint32_t kSkipHoldMilliseconds = 1001;
// The caption's bottom band when the game names a font: the font size plus
// this many points, the band's top this far above the screen's bottom.
constexpr int32_t kNamedFontPadding = 5;
constexpr int32_t kPhoneCaptionBand = 75;
constexpr int32_t kPadCaptionBand = 150;

bool BundleHas(const std::string& name) {
    IOSFileStream* file = nullptr;
    if (OpenFileStream(kFileLocationBundle, &file, name, kFileModeRead) != kFileResultOk) return false;
    CloseFileStream(file);
    return true;
}

sViewSizes CurrentViewSizes() {
    if (const IOSViewController* controller = ViewController()) return controller->ViewSizes();
    // No view: the screen's pixels as points, shorter side first.
    sViewSizes sizes;
    sizes.screenWidth = static_cast<int32_t>(GetScreenWidth());
    sizes.screenHeight = static_cast<int32_t>(GetScreenHeight());
    sizes.physWidth = sizes.screenHeight;
    sizes.physHeight = sizes.screenWidth;
    return sizes;
}

// --- requests from other threads ----------------------------------------------

struct sPlayRequest {
    std::string name;
    sMovieRect rect;
    bool skippable = false;
    bool loops = false;
    float volume = 1.0f;
};

// One request at a time: a second caller waits for the first to be served.
class cMovieRequests {
public:
    enum class eKind { Play, Stop };

    void Play(sPlayRequest request) {
        Submit(eKind::Play, [&] { mRequest = std::move(request); });
    }
    void Stop() {
        Submit(eKind::Stop, [] {});
    }

    bool Pending(eKind kind) const {
        const std::lock_guard lock(mMutex);
        return mPending[static_cast<size_t>(kind)];
    }
    // The play request for the main thread to serve; its caller goes on
    // once it is marked served.
    std::optional<sPlayRequest> PendingPlay() const {
        const std::lock_guard lock(mMutex);
        if (!mPending[static_cast<size_t>(eKind::Play)]) return std::nullopt;
        return mRequest;
    }
    void Served(eKind kind) {
        {
            const std::lock_guard lock(mMutex);
            mPending[static_cast<size_t>(kind)] = false;
        }
        mChanged.notify_all();
    }

    void Open() {
        const std::lock_guard lock(mMutex);
        mOpen = true;
    }
    // A waiting caller is released and its request dropped.
    void Close() {
        {
            const std::lock_guard lock(mMutex);
            mOpen = false;
            mPending = {};
        }
        mChanged.notify_all();
    }

private:
    template <typename Fill>
    void Submit(eKind kind, Fill fill) {
        const std::lock_guard turn(mTurn);
        std::unique_lock lock(mMutex);
        if (!mOpen) return;
        fill();
        bool& pending = mPending[static_cast<size_t>(kind)];
        pending = true;
        mChanged.wait(lock, [&] { return !pending || !mOpen; });
        // The stored name goes with the request.
        mRequest = {};
    }

    std::mutex mTurn;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    bool mOpen = false;
    std::array<bool, 2> mPending{};
    sPlayRequest mRequest;
};

cMovieRequests& Requests() {
    static cMovieRequests requests;
    return requests;
}

// --- the movie-finished callback --------------------------------------------------

struct sMovieCheck {
    sCallbackHandle callback;
    uint32_t touchHoldStart = 0;
    uint32_t buttonHoldStart = 0;
};

// Made with the program: a first look from a reader (the script probe's)
// must not make it, and its handle's reference, in the middle of a run.
sMovieCheck gMovieCheck;

sMovieCheck& Check() { return gMovieCheck; }

// How long a tick on the fixed clock waits for the decoder at most: a
// decoder stuck for longer is left to the ticks after it.
constexpr auto kDecoderWaitLimit = std::chrono::seconds(10);
constexpr auto kDecoderPollStep = std::chrono::milliseconds(1);

// Polls done (which may take pictures, making room for the decoder) until
// it holds or the wait limit passes.
template <class tDone>
void AwaitDecoder(tDone&& done) {
    const auto giveUp = std::chrono::steady_clock::now() + kDecoderWaitLimit;
    while (!done() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(kDecoderPollStep);
}

// Times a hold in start; true once it has lasted the skip time.
bool HoldLongEnough(bool held, uint32_t& start) {
    if (!held) {
        start = 0;
        return false;
    }
    const uint32_t now = GetClockMilliseconds();
    if (start == 0) {
        start = now;
        return false;
    }
    return now - start >= kSkipHoldMilliseconds;
}

}  // namespace

// --- the player -------------------------------------------------------------------

cMoviePlayer::cMoviePlayer() : mFrame(std::make_unique<sVideoFrame>()) {}

cMoviePlayer::~cMoviePlayer() = default;

void cMoviePlayer::MoviePlay(std::string_view name, bool skippable, bool loops, float volume) {
    std::string found(name);
    if (!BundleHas(found)) {
        found += ".m4v";
        if (!BundleHas(found)) {
            ShellLog("movie %.*s is not in the bundle", static_cast<int>(name.size()), name.data());
            return;
        }
    }
    // One movie at a time: a new one takes the old one's place.
    if (mDecoder != nullptr) {
        DisplayMovieText(false);
        DropPlayer();
    }
    mPath = MakeFilePath(kFileLocationBundle, found, kFileModeRead);
    mShowing = true;
    std::string error;
    mAudio = cAudioStream::Create(error);
    if (mAudio == nullptr) ShellLog("movie %s plays without sound: %s", found.c_str(), error.c_str());
    mDecoder = std::make_unique<cMediaDecoder>(mPath, true, mAudio.get());

    const sViewSizes sizes = CurrentViewSizes();
    mFramed = mRect.width != 0;
    if (mFramed) {
        const float scale = sizes.contentScale > 0.0f ? sizes.contentScale : 1.0f;
        mLayerFrame = {static_cast<float>(mRect.x) / scale, static_cast<float>(mRect.y) / scale,
                       static_cast<float>(mRect.width) / scale, static_cast<float>(mRect.height) / scale};
    } else {
        mLayerFrame = {0.0f, 0.0f, static_cast<float>(sizes.physHeight), static_cast<float>(sizes.physWidth)};
    }
    mSkippable = skippable;
    mLoops = loops;
    if (mAudio != nullptr) mAudio->SetGain(volume);
    mState = kMovieStateLoading;
}

void cMoviePlayer::Update() {
    if (mDecoder == nullptr) return;
    if (mState == kMovieStateLoading) {
        // On the fixed clock the first picture is waited for: the tick at
        // which play begins (and so the one at which it ends) must not hang
        // on how fast the decoder's thread got going.
        if (IsTestMediaClockInstalled()) {
            AwaitDecoder([this] { return mDecoder->Status() != cMediaDecoder::eStatus::Loading; });
        }
        switch (mDecoder->Status()) {
            case cMediaDecoder::eStatus::Loading:
                return;
            case cMediaDecoder::eStatus::Failed:
                // It finishes as at its end, so an armed callback fires.
                ShellLog("movie %s cannot be played: %s", mPath.c_str(), mDecoder->Error().c_str());
                PlayBackDidFinish();
                return;
            case cMediaDecoder::eStatus::Ready:
                mState = kMovieStatePlaying;
                mPlayStart = GetClockSeconds();
                mPausedAt.reset();
                if (mAudio != nullptr) mAudio->Play();
                break;
        }
    }
    if (mState != kMovieStatePlaying || mPausedAt) return;
    const double seconds = MovieSeconds();
    bool took = mDecoder->TakeFrame(seconds, *mFrame);
    if (IsTestMediaClockInstalled()) {
        // Likewise the picture for the time, and the end once it is due,
        // are those of the file, however far behind the decoder runs.
        AwaitDecoder([&] {
            took = mDecoder->TakeFrame(seconds, *mFrame) || took;
            return mDecoder->IsDecodedPast(seconds);
        });
    }
    if (took) {
        if (mVideoLayer == nullptr) mVideoLayer = std::make_unique<cPictureLayer>(sRgbaPicture{}, sLayerFrame{});
        mVideoLayer->ReplacePixels(mFrame->width, mFrame->height, mFrame->rgba);
        mVideoLayer->SetFrame(PictureFrame(mFrame->width, mFrame->height));
    }
    // A looping movie is not looped: its end finishes it like any other.
    if (const std::optional<double> end = mDecoder->EndSeconds(); end && seconds >= *end) PlayBackDidFinish();
}

double cMoviePlayer::MovieSeconds() const {
    if (mState != kMovieStatePlaying) return 0.0;
    return mPausedAt.value_or(GetClockSeconds()) - mPlayStart;
}

sLayerFrame cMoviePlayer::PictureFrame(int32_t width, int32_t height) const {
    if ((!mFramed && !mAspectFit) || width <= 0 || height <= 0) return mLayerFrame;
    const float scale = std::min(mLayerFrame.width / static_cast<float>(width),
                                 mLayerFrame.height / static_cast<float>(height));
    const float fittedWidth = static_cast<float>(width) * scale;
    const float fittedHeight = static_cast<float>(height) * scale;
    return {mLayerFrame.x + (mLayerFrame.width - fittedWidth) / 2.0f,
            mLayerFrame.y + (mLayerFrame.height - fittedHeight) / 2.0f, fittedWidth, fittedHeight};
}

void cMoviePlayer::DropPlayer() {
    // The decoder feeds the sound until it goes; the sound stops with the
    // picture.
    mDecoder.reset();
    mAudio.reset();
    mVideoLayer.reset();
    mShowing = false;
    mState = kMovieStateIdle;
}

void cMoviePlayer::PlayBackDidFinish() {
    DisplayMovieText(false);
    DropPlayer();
    mCaptionShown = false;
    ResetTouches();
}

void cMoviePlayer::MovieStop() {
    if (mDecoder != nullptr) {
        DisplayMovieText(false);
        DropPlayer();
    }
    mState = kMovieStateIdle;
    Requests().Served(cMovieRequests::eKind::Stop);
}

void cMoviePlayer::MoviePause(bool pause) {
    if (mDecoder == nullptr || mState != kMovieStatePlaying) return;
    if (pause && !mPausedAt) {
        mPausedAt = GetClockSeconds();
        if (mAudio != nullptr) mAudio->Pause();
    } else if (!pause && mPausedAt) {
        mPlayStart += GetClockSeconds() - *mPausedAt;
        mPausedAt.reset();
        if (mAudio != nullptr) mAudio->Play();
    }
}

void cMoviePlayer::AddMovieTextUnicode(std::u16string_view text, bool isSubtitle) {
    (isSubtitle ? mFlaggedText : mPlainText) = std::u16string(text);
}

void cMoviePlayer::AddMovieText(std::string_view text, bool isSubtitle) {
    const std::u32string points = CodePointsOfUtf8(text);
    std::u16string units;
    for (const char32_t point : points) {
        if (point >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(point));
        }
    }
    AddMovieTextUnicode(units, isSubtitle);
}

void cMoviePlayer::DisplayMovieText(bool display) {
    if (mDecoder == nullptr || mState != kMovieStatePlaying) return;
    if (!display) {
        mCaptionShown = false;
        return;
    }
    if (!mPlainText) return;
    const std::u16string caption = mFlaggedText ? *mFlaggedText + u"\n" + *mPlainText : *mPlainText;

    const sViewSizes sizes = CurrentViewSizes();
    const float scale = sizes.contentScale > 0.0f ? sizes.contentScale : 1.0f;
    if (mCaptionLabel == nullptr) {
        // The label's frame and font are fixed when it is first made.
        const auto physWidth = static_cast<float>(sizes.physWidth);
        const auto physHeight = static_cast<float>(sizes.physHeight);
        std::string family = "Helvetica";
        bool bold = false;
        int32_t size = 0;
        sLayerFrame frame;
        if (mFontName) {
            size = mFontSize;
            frame = {0.0f, physWidth - kPhoneCaptionBand, physHeight, static_cast<float>(size + kNamedFontPadding)};
            if (*mFontName == "System") {
                family = "sans-serif";
                bold = true;
            } else {
                family = *mFontName;
            }
        } else {
            const bool phone = IsPhoneIdiom() != 0;
            size = phone ? kPhoneCaptionSize : kPadCaptionSize;
            const auto band = static_cast<float>(phone ? kPhoneCaptionBand : kPadCaptionBand);
            frame = {0.0f, physWidth - band, physHeight, band};
        }
        std::string error;
        mCaptionPainter = cTextPainter::Create(family, bold, error);
        if (mCaptionPainter == nullptr) ShellLog("movie captions: %s", error.c_str());
        mCaptionLabel = std::make_unique<cPictureLayer>(sRgbaPicture{}, frame);
        mCaptionPixelSize = static_cast<float>(size) * scale;
    }
    if (mCaptionPainter != nullptr) {
        const sLayerFrame& frame = mCaptionLabel->Frame();
        sRgbaPicture picture =
            mCaptionPainter->Draw(CodePointsOfUtf16(caption), mCaptionPixelSize,
                                  static_cast<int32_t>(frame.width * scale), static_cast<int32_t>(frame.height * scale));
        mCaptionLabel->ReplacePixels(picture.width, picture.height, picture.rgba);
    }
    mCaptionShown = true;
}

void cMoviePlayer::IsTouch() {
    if (mSkippable) MovieStop();
}

void cMoviePlayer::DrawLayers(cLayerPainter& painter, uint32_t framebuffer, sSurfaceSize drawable,
                              float contentScale) {
    if (mShowing && mVideoLayer != nullptr) painter.Draw(*mVideoLayer, framebuffer, drawable, contentScale);
    if (mCaptionShown && mCaptionLabel != nullptr) painter.Draw(*mCaptionLabel, framebuffer, drawable, contentScale);
}

void cMoviePlayer::SetTextFont(std::string_view name, int32_t size) {
    mFontName = std::string(name);
    mFontSize = size;
}

void cMoviePlayer::Release() {
    DropPlayer();
    mCaptionLabel.reset();
    mCaptionPainter.reset();
    mCaptionShown = false;
}

void cMoviePlayer::ClearSettings() {
    mRect = {};
    mAspectFit = true;
    mFontName.reset();
    mFontSize = kDefaultFontSize;
    mFlaggedText.reset();
    mPlainText.reset();
}

cMoviePlayer& MoviePlayer() {
    static cMoviePlayer player;
    return player;
}

// --- the engine's functions -------------------------------------------------

void PlayMovie(const char* name, int32_t x, int32_t y, int32_t width, int32_t height, bool skippable, bool loops,
               float volume) {
    const sMovieRect rect{x, y, width, height};
    if (IsMainThread()) {
        MoviePlayer().SetRect(rect);
        MoviePlayer().MoviePlay(name != nullptr ? name : "", skippable, loops, volume);
        return;
    }
    Requests().Play({name != nullptr ? name : "", rect, skippable, loops, volume});
}

void StopMovie() {
    if (IsMainThread()) {
        MoviePlayer().MovieStop();
        return;
    }
    Requests().Stop();
}

bool IsMoviePlaying(bool* loops) {
    if (loops != nullptr) *loops = MoviePlayer().Loops();
    return MoviePlayer().IsMoviePlaying();
}

void MovieTouch() { MoviePlayer().IsTouch(); }

void QueueMovieText(const uint16_t* text, int32_t length, bool display, bool isSubtitle) {
    // The caller's buffer need not outlive the call, and its count may
    // include the terminator.
    std::u16string copy;
    for (int32_t i = 0; text != nullptr && i < length && text[i] != 0; ++i) copy.push_back(static_cast<char16_t>(text[i]));
    DispatchAfter(0.0, [copy = std::move(copy), display, isSubtitle] {
        MoviePlayer().AddMovieTextUnicode(copy, isSubtitle);
        if (display) MoviePlayer().DisplayMovieText(true);
    });
}

void SetMovieTextFont(const char* name, int32_t size) { MoviePlayer().SetTextFont(name != nullptr ? name : "", size); }

void SetMovieScaling(bool aspect) { MoviePlayer().SetAspectFit(aspect); }

void SetMovieDoneCallback(const sCallbackHandle& handle) { Check().callback = handle; }

bool IsMovieDoneCallbackArmed() { return Check().callback.IsLive(); }

const sCallbackHandle& MovieDoneCallback() { return Check().callback; }

void FireMovieDoneCallback() {
    // Emptied first: the receiver may arm a new callback while it runs.
    const sCallbackHandle handle = Check().callback;
    Check().callback = sCallbackHandle{};
    if (auto* receiver = handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(handle.Index());
}

void MovieCheck() {
    sMovieCheck& check = Check();
    if (!MoviePlayer().IsMoviePlaying()) {
        FireMovieDoneCallback();
        return;
    }
    bool fingerHeld = false;
    for (int32_t slot = 0; slot < GetTouchSlotCount(); ++slot) {
        fingerHeld = fingerHeld || GetPointerButtonState(slot, 0) == kKeyStateHeld;
    }
    const bool fingerSkips = HoldLongEnough(fingerHeld, check.touchHoldStart);
    // The A button counts only while the controller is the active input.
    bool buttonSkips = false;
    if (GetGameControllerState().inUse != 0) {
        buttonSkips = HoldLongEnough(IOS::IsPadButtonDown(0, kPadBitA), check.buttonHoldStart);
    }
    if (fingerSkips || buttonSkips) {
        StopMovie();
        FireMovieDoneCallback();
    }
}

bool IsMovieShowing() { return MoviePlayer().IsShowing(); }

int32_t GetMovieState() { return MoviePlayer().State(); }

// --- requests -------------------------------------------------------------------

bool IsPlayMovieRequested() { return Requests().Pending(cMovieRequests::eKind::Play); }

bool IsStopMovieRequested() { return Requests().Pending(cMovieRequests::eKind::Stop); }

void ServePlayMovieRequest() {
    if (std::optional<sPlayRequest> request = Requests().PendingPlay()) {
        MoviePlayer().SetRect(request->rect);
        MoviePlayer().MoviePlay(request->name, request->skippable, request->loops, request->volume);
    }
    Requests().Served(cMovieRequests::eKind::Play);
}

void OpenMovieRequests() { Requests().Open(); }

void CloseMovieRequests() { Requests().Close(); }

void ResetMoviePlayer() {
    MoviePlayer().Release();
    MoviePlayer().ClearSettings();
    Check() = sMovieCheck{};
    CloseMovieRequests();
}
