#pragma once
// The one stroke recogniser of the touch mini-games. While armed it records
// the finger's path from the touch state; when the finger lifts it resamples
// the path to the templates' point count, stretches it into a 300 x 300 box
// and scores it against the templates of the wanted names from
// "gestures.tpl". The match callback gets the best name, the failure
// callback null. The path can be drawn as a fading trail.
//
// "gestures.tpl", little-endian: u32 name count K, u32 points per template
// P, u32 template count of each name, then every template (P points of
// int16 x, int16 y, all of name 0 first), then K NUL-terminated names.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "engine/foundation/CallBack.h"
#include "engine/foundation/Seam.h"

// A point of a resampled stroke or a template, in the normalised box.
struct sGesturePoint {
    int16_t x;
    int16_t y;
};

// What the recogniser asks of the layers above it: where the finger that
// draws the stroke is, and the drawing of the trail. Without them no finger
// is down and no trail is drawn.
struct sStrokeFinger {
    int16_t x;  // screen pixels
    int16_t y;
};

class iStrokeFinger {
public:
    virtual ~iStrokeFinger() = default;
    // The first finger that is down and not lifted; none while no finger is.
    virtual std::optional<sStrokeFinger> FirstFingerDown() const { return std::nullopt; }
};

class iGestureTrailDrawing {
public:
    virtual ~iGestureTrailDrawing() = default;
    // trail: the recorded points as the trail draws them (y counted up),
    // oldest first; never empty.
    virtual void DrawTrail(std::span<const sGesturePoint> /*trail*/) const {}
};

// Stored for the mini-game; the recognition does not consult it.
struct sGestureArea {
    int32_t x, y, width, height;
};

class cGestureRecogniser {
public:
    enum eState : uint32_t {
        kIdle = 0,
        kArmed = 1,
        kRecording = 2,
        kWaitingForRelease = 3,
        kMatched = 4,
        kFailed = 5,
    };

    // Working buffers, and so the largest points per template a file may hold.
    static constexpr uint32_t kMaxPoints = 1024;
    // A stroke that reaches this many points fails before the finger lifts.
    static constexpr uint32_t kMaxStrokePoints = 60;
    // 15 pixels in 20.12.
    static constexpr int64_t kMinStep = 15 * 4096;
    // Scores above this match.
    static constexpr float kMatchScore = 0.88f;
    // The normalised box's diagonal, 300 x sqrt(2): the mean point distance
    // that scores 0.
    static constexpr float kBoxDiagonal = 424.26407f;
    static constexpr int32_t kBoxSize = 300;
    // Axes shorter than this are translated, not stretched.
    static constexpr int32_t kMinExtent = 20;
    static constexpr int32_t kNoLastPoint = -4096;

    cGestureRecogniser() = default;
    cGestureRecogniser(const cGestureRecogniser&) = delete;
    cGestureRecogniser& operator=(const cGestureRecogniser&) = delete;

    // Reads the whole file from the archive in place of the templates held
    // so far. A file whose counts or names do not fit is refused (traced),
    // leaving no templates.
    void LoadTemplates(std::string_view fileName);
    void UnloadTemplates();

    // Arms for the next stroke; the trail is drawn when trail is non-zero.
    void Begin(uint8_t trail);
    void Stop();

    // The names the next stroke may match; the array and its texts stay the
    // caller's and must outlive the recognition.
    void SetCandidates(const char* const* names, uint32_t count);
    void ClearCandidates();

    void SetArea(int32_t x, int32_t y, int32_t width, int32_t height) { mArea = {x, y, width, height}; }

    void SetCallbacks(std::unique_ptr<TCallBack> onMatched, std::unique_ptr<TCallBack> onFailed);
    // Deletes both callbacks when deleteThem is set, else lets them go to an
    // owner the caller keeps. A running callback may call this.
    void ReleaseCallbacks(bool deleteThem);

    // Once per frame, after the touch state is updated.
    void Update();
    void DrawTrail() const;

    uint32_t GetState() const { return mState; }
    uint32_t GetPointCount() const { return mPointCount; }
    // The file's name index of the last match's best name.
    uint32_t GetBestIndex() const { return mBestIndex; }
    float GetBestScore() const { return mBestScore; }
    uint8_t GetTrailFlag() const { return mTrail; }
    const sGestureArea& GetArea() const { return mArea; }
    bool HasTemplates() const { return mTemplates != nullptr; }
    uint32_t GetNameCount() const { return mNameCount; }
    uint32_t GetPointsPerTemplate() const { return mTemplatePoints; }
    // Name index of the file, case ignored; -1 when missing.
    int32_t FindName(std::string_view name) const;
    // Name text of the file; null past the last.
    const char* GetName(uint32_t index) const;
    // Recorded points, x in the low half, y in the high half, screen pixels.
    std::span<const uint32_t> GetPoints() const { return {mPoints, mPointCount}; }
    // Recorded points as the trail draws them, y counted up.
    std::span<const sGesturePoint> GetTrail() const { return {mTrailPoints, mPointCount}; }
    // The last recognised stroke, resampled and normalised.
    std::span<const sGesturePoint> GetStroke() const { return {mStroke, mStrokePoints}; }

private:
    void Record(int32_t x, int32_t y);
    void Recognise();
    void Resample();
    void Normalise();
    // Scores the templates of name index; keeps a better one.
    void ScoreName(uint32_t index);
    void Fail();
    const uint8_t* TemplateData(uint32_t nameIndex) const;
    uint32_t TemplateCount(uint32_t nameIndex) const;

    uint32_t mState = kIdle;
    std::unique_ptr<uint8_t[]> mTemplates;
    uint32_t mNameCount = 0;
    uint32_t mTemplatePoints = 0;
    const char* const* mCandidates = nullptr;
    uint32_t mCandidateCount = 0;
    const char* mNames = nullptr;
    sGestureArea mArea{};
    uint32_t mPointCount = 0;
    uint32_t mBestIndex = 0;
    float mBestScore = 0.0f;
    uint32_t mPoints[kMaxPoints] = {};
    std::unique_ptr<TCallBack> mOnMatched;
    std::unique_ptr<TCallBack> mOnFailed;
    int32_t mLastX = kNoLastPoint;
    int32_t mLastY = kNoLastPoint;
    uint8_t mTrail = 0;
    sGesturePoint mTrailPoints[kMaxPoints] = {};
    sGesturePoint mStroke[kMaxPoints] = {};
    uint32_t mStrokePoints = 0;
};

// The game's one recogniser.
cGestureRecogniser& GestureRecogniser();

// The interface the game calls, over GestureRecogniser().
void LoadGestureTemplates(std::string_view fileName);
void UnloadGestureTemplates();
void SetGestureNames(const char* const* names, uint32_t count);
void ClearGestureNames();
void SetGestureArea(int32_t x, int32_t y, int32_t width, int32_t height);
void SetGestureCallbacks(std::unique_ptr<TCallBack> onRecognised, std::unique_ptr<TCallBack> onFailed);
void ClearGestureCallbacks(bool deleteThem);
void StartGestureRecording(uint8_t trail);
void StopGestureRecording();
void UpdateGestureRecognizer();
void DrawGestureTrail();
