#pragma once
// The movie player: full-screen or framed movies from the bundle, with a
// caption line over them, and a movie-finished callback that a script can
// arm. A worker decodes the movie (platform/host/MediaDecoder.h); its
// pictures become the movie layer above the game's view and its sound
// plays on the shell's own sound device. The movie's time is the game
// clock since play began; the end of play is its last picture's end. On
// the fixed clock (MediaClock.h) a tick waits for the decoder to have
// decoded up to the time, so play begins and ends at the same tick in
// every run.
//
// The engine may ask for a movie or its stop from any thread: a request
// from another thread waits its turn, is served by the next display-link
// tick, and is dropped (releasing its caller) when the application
// terminates. Everything else runs on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/PictureLayer.h"

class cAudioStream;
class cMediaDecoder;
class cTextPainter;
struct sCallbackHandle;
struct sVideoFrame;

enum : int32_t {
    kMovieStateIdle = 0,
    kMovieStateLoading = 1,  // waiting for the first picture
    kMovieStatePlaying = 2,
};

// Where a movie goes, in pixels; width 0 means the whole screen.
struct sMovieRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The player's state and the view controller's movie methods.
class cMoviePlayer {
public:
    // Caption fonts when the game names none: 16 points on a phone, 32 on a
    // pad, over the bottom 75 or 150 points.
    static constexpr int32_t kPhoneCaptionSize = 16;
    static constexpr int32_t kPadCaptionSize = 32;
    static constexpr int32_t kDefaultFontSize = 18;

    cMoviePlayer();
    ~cMoviePlayer();
    cMoviePlayer(const cMoviePlayer&) = delete;
    cMoviePlayer& operator=(const cMoviePlayer&) = delete;

    // Looks for name, then name + ".m4v", in the bundle; nothing plays when
    // neither is there. A movie already on is stopped first.
    void MoviePlay(std::string_view name, bool skippable, bool loops, float volume);
    // Does not look at skippable.
    void MovieStop();
    // Only while playing: true pauses the time and the sound, false resumes.
    void MoviePause(bool pause);
    bool IsMoviePlaying() const { return mState > kMovieStateIdle; }
    // The first text: the flagged (subtitle) one; the second the plain one.
    void AddMovieTextUnicode(std::u16string_view text, bool isSubtitle);
    void AddMovieText(std::string_view text, bool isSubtitle);
    // Shows the caption (flagged text over the plain one; nothing without
    // a plain text) or hides it; only while a movie plays.
    void DisplayMovieText(bool display);
    // A touch on the movie: stops a skippable one.
    void IsTouch();

    // Once a display-link tick: a loaded movie starts playing, a failed one
    // finishes, a playing one shows its picture for the time and finishes
    // at its end.
    void Update();
    // The movie layer, then the caption over it.
    void DrawLayers(cLayerPainter& painter, uint32_t framebuffer, sSurfaceSize drawable, float contentScale);

    void SetRect(const sMovieRect& rect) { mRect = rect; }
    // Aspect fit (true) or stretched, for full-screen movies.
    void SetAspectFit(bool aspect) { mAspectFit = aspect; }
    void SetTextFont(std::string_view name, int32_t size);

    int32_t State() const { return mState; }
    bool IsShowing() const { return mShowing; }
    bool Loops() const { return mLoops; }
    bool IsCaptionShown() const { return mCaptionShown; }
    // The movie layer's frame in points (the picture fitted into it).
    const sLayerFrame& LayerFrame() const { return mLayerFrame; }
    // The movie's picture, once the first one is there.
    const cPictureLayer* VideoLayer() const { return mVideoLayer.get(); }
    // The caption label, once made.
    const cPictureLayer* CaptionLabel() const { return mCaptionLabel.get(); }
    // Movie seconds shown now; 0 unless playing.
    double MovieSeconds() const;

    // Lets go of the movie, the caption and their textures (in the context
    // current now); the settings and texts stay.
    void Release();
    // The rectangle, scaling, caption font and texts as at start.
    void ClearSettings();

private:
    // The end of play, or a movie that cannot be decoded.
    void PlayBackDidFinish();
    // Lets go of the decoder, the sound and the picture: idle.
    void DropPlayer();
    // The picture's frame inside the layer's frame, for the gravity.
    sLayerFrame PictureFrame(int32_t width, int32_t height) const;

    int32_t mState = kMovieStateIdle;
    bool mSkippable = false;
    bool mLoops = false;
    sMovieRect mRect;
    bool mAspectFit = true;
    bool mShowing = false;
    bool mFramed = false;
    sLayerFrame mLayerFrame;

    std::string mPath;
    std::unique_ptr<cAudioStream> mAudio;
    std::unique_ptr<cMediaDecoder> mDecoder;
    std::unique_ptr<sVideoFrame> mFrame;
    std::unique_ptr<cPictureLayer> mVideoLayer;
    double mPlayStart = 0.0;
    std::optional<double> mPausedAt;

    std::optional<std::u16string> mFlaggedText;
    std::optional<std::u16string> mPlainText;
    std::optional<std::string> mFontName;
    int32_t mFontSize = kDefaultFontSize;
    std::unique_ptr<cTextPainter> mCaptionPainter;
    std::unique_ptr<cPictureLayer> mCaptionLabel;
    float mCaptionPixelSize = 0.0f;
    bool mCaptionShown = false;
};

// The one player.
cMoviePlayer& MoviePlayer();

// --- the engine's functions -------------------------------------------------

// Any thread; see the top of this file.
void PlayMovie(const char* name, int32_t x, int32_t y, int32_t width, int32_t height, bool skippable, bool loops,
               float volume);
void StopMovie();
// Main thread: a movie is loading or playing; loops gets its flag.
bool IsMoviePlaying(bool* loops = nullptr);
// A touch that began while a movie plays.
void MovieTouch();
// Any thread. The text is copied now and ends at its first zero unit; the
// caption changes on the main thread's next turn.
void QueueMovieText(const uint16_t* text, int32_t length, bool display, bool isSubtitle);
// "System" is the bold sans-serif face.
void SetMovieTextFont(const char* name, int32_t size);
// Aspect fit (true) or stretched, for full-screen movies.
void SetMovieScaling(bool aspect);
// Arms the movie-finished callback with a copy of the handle.
void SetMovieDoneCallback(const sCallbackHandle& handle);
// While the callback's receiver lives the frame checks on the movie: it
// fires when no movie plays, or when a finger or the A button has been
// held for 1,001 ms (the movie is stopped first).
bool IsMovieDoneCallbackArmed();
void MovieCheck();
// Calls the armed callback once, when its receiver lives, and empties it.
void FireMovieDoneCallback();
// The armed handle; empty when none is.
const sCallbackHandle& MovieDoneCallback();

// True while a movie covers the view; the view then keeps its framebuffer
// through layout passes.
bool IsMovieShowing();
int32_t GetMovieState();

// --- requests from other threads --------------------------------------------

bool IsPlayMovieRequested();
bool IsStopMovieRequested();
// The frame callback's service of a play request left by another thread;
// it releases its caller.
void ServePlayMovieRequest();
// From wake-up until terminate requests are taken; at terminate a caller
// waiting is released with its request dropped, and later ones return at
// once.
void OpenMovieRequests();
void CloseMovieRequests();

// The player idle, nothing armed and no request (tests).
void ResetMoviePlayer();
