/*
 * Turns a finger stroke into the name of the candidate template it resembles most. Repeated calls
 * of Update record points while the finger is down; on release Recognise resamples them to the
 * templates' point count, fits them to a box and scores them against the templates of each
 * candidate name. The matched or failed callback gets the outcome, and the recogniser re-arms
 * itself once the finger is up. Templates and candidates must be in place before the release, or
 * the stroke fails. The free functions at the end act on one shared recogniser.
 */
#include "engine/foundation/GestureRecogniser.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"

namespace {

// A template file holds a 32-bit name count, the 32-bit number of points per template, one 32-bit
// template count per name, the points as pairs of signed 16-bit x and y, and last the
// zero-terminated names in the order of the counts.
constexpr uint32_t kHeaderBytes = 8;
constexpr uint32_t kPointBytes = 4;
constexpr int32_t kDesignHeight = 768;

int16_t TruncateToInt16(float value) {
    // Converting a NaN or an out-of-range float to an integer is undefined, so those cases are
    // settled before the cast, which truncates towards zero: -1.7 gives -1.
    if (std::isnan(value)) return 0;
    if (value >= 32767.0f) return 32767;
    if (value <= -32768.0f) return -32768;
    return static_cast<int16_t>(value);
}

int16_t ClampToInt16(int32_t value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

sGesturePoint Unpack(uint32_t packed) {
    return {static_cast<int16_t>(packed & 0xFFFF), static_cast<int16_t>(packed >> 16)};
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

float PointDistance(int32_t dx, int32_t dy) {
    // Squares in 64 bits: file coordinates may be 65,535 apart.
    const auto xx = static_cast<float>(static_cast<int64_t>(dx) * dx);
    const auto yy = static_cast<float>(static_cast<int64_t>(dy) * dy);
    return std::sqrt(xx + yy);
}

// Why a template file cannot be used, or null when it can; names is set to
// the offset of the first name.
const char* CheckTemplateFile(const uint8_t* bytes, uint32_t size, uint32_t& names) {
    if (size < kHeaderBytes) return "shorter than its header";
    const uint32_t nameCount = ReadLittleEndian32(bytes);
    const uint32_t points = ReadLittleEndian32(bytes + 4);
    if (nameCount == 0) return "no names";
    if (points == 0 || points > cGestureRecogniser::kMaxPoints) return "points per template not 1 to 1024";
    const uint64_t countsEnd = kHeaderBytes + uint64_t{4} * nameCount;
    if (countsEnd > size) return "template counts overrun the file";
    uint64_t templates = 0;
    for (uint32_t k = 0; k < nameCount; ++k) templates += ReadLittleEndian32(bytes + kHeaderBytes + 4 * k);
    const uint64_t namesStart = countsEnd + uint64_t{kPointBytes} * points * templates;
    if (namesStart > size) return "templates overrun the file";
    // Finding the terminator of each name here is what lets FindName and GetName walk the names
    // without knowing the file's size.
    uint64_t at = namesStart;
    for (uint32_t k = 0; k < nameCount; ++k) {
        while (at < size && bytes[at] != 0) ++at;
        if (at >= size) return "names overrun the file";
        ++at;
    }
    names = static_cast<uint32_t>(namesStart);
    return nullptr;
}

}  // namespace

void cGestureRecogniser::LoadTemplates(std::string_view fileName) {
    // The old templates go first, so a failed load leaves the recogniser with none rather than
    // with the previous set.
    UnloadTemplates();
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes(RomArchive().LoadFile(fileName, &size));
    if (!bytes) {
        Trace("%.*s: cannot be read, not loaded", static_cast<int>(fileName.size()), fileName.data());
        return;
    }
    uint32_t names = 0;
    if (const char* fault = CheckTemplateFile(bytes.get(), size, names)) {
        Trace("%.*s: %s, not loaded", static_cast<int>(fileName.size()), fileName.data(), fault);
        return;
    }
    mTemplates = std::move(bytes);
    mNameCount = ReadLittleEndian32(mTemplates.get());
    mTemplatePoints = ReadLittleEndian32(mTemplates.get() + 4);
    mNames = reinterpret_cast<const char*>(mTemplates.get() + names);
}

void cGestureRecogniser::UnloadTemplates() {
    mTemplates.reset();
    mNameCount = 0;
    mTemplatePoints = 0;
    mNames = nullptr;
}

void cGestureRecogniser::Begin(uint8_t trail) {
    mState = kArmed;
    mPointCount = 0;
    mLastX = kNoLastPoint;
    mLastY = kNoLastPoint;
    mTrail = trail;
}

void cGestureRecogniser::Stop() {
    mState = kIdle;
    mTrail = 0;
}

void cGestureRecogniser::SetCandidates(const char* const* names, uint32_t count) {
    // Only the pointer is kept, so the array and its strings must stay alive until the candidates
    // are replaced or cleared.
    mCandidates = names;
    mCandidateCount = names != nullptr ? count : 0;
}

void cGestureRecogniser::ClearCandidates() {
    mCandidates = nullptr;
    mCandidateCount = 0;
}

void cGestureRecogniser::SetCallbacks(std::unique_ptr<TCallBack> onMatched,
                                      std::unique_ptr<TCallBack> onFailed) {
    mOnMatched = std::move(onMatched);
    mOnFailed = std::move(onFailed);
}

void cGestureRecogniser::ReleaseCallbacks(bool deleteThem) {
    // Passing false gives up ownership without deleting, so the objects must be freed elsewhere,
    // for example by a callback that deletes itself.
    if (deleteThem) {
        mOnMatched.reset();
        mOnFailed.reset();
    } else {
        (void)mOnMatched.release();
        (void)mOnFailed.release();
    }
}

void cGestureRecogniser::Update() {
    // The stroke follows the first finger that is down.
    const std::optional<sStrokeFinger> finger = cSeam<iStrokeFinger>::Get().FirstFingerDown();
    const bool touched = finger.has_value();
    switch (mState) {
        case kArmed:
            if (touched) {
                mState = kRecording;
                mPointCount = 0;
            }
            break;
        case kRecording:
            if (touched) {
                Record(finger->x, finger->y);
            } else {
                Recognise();
            }
            break;
        case kWaitingForRelease:
            if (!touched) mState = kArmed;
            break;
        case kMatched:
        case kFailed:
            // The matched and failed states last until the next Update. Waiting for the release
            // then keeps a finger that is still down, as after an overlong stroke, from starting a
            // new one.
            mState = kWaitingForRelease;
            break;
        default:
            break;
    }
}

void cGestureRecogniser::Record(int32_t x, int32_t y) {
    const int64_t fixedX = int64_t{x} * 4096;
    const int64_t fixedY = int64_t{y} * 4096;
    if (mLastX != kNoLastPoint || mLastY != kNoLastPoint) {
        const int64_t dx = fixedX - mLastX;
        const int64_t dy = fixedY - mLastY;
        // Both sides are in 1/4096 of an input unit. Points closer than kMinStep to the last kept
        // one are dropped, so a resting finger does not use up the stroke's points.
        if (IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)) < kMinStep) return;
    }
    mLastX = static_cast<int32_t>(fixedX);
    mLastY = static_cast<int32_t>(fixedY);
    // The masks stop a negative x from filling y's half with sign bits: x = -1, y = 2 packs to
    // 0x0002FFFF, and the casts in Unpack bring the sign back.
    mPoints[mPointCount] = static_cast<uint32_t>(x & 0xFFFF) | static_cast<uint32_t>(y & 0xFFFF) << 16;
    mTrailPoints[mPointCount] = {static_cast<int16_t>(x), static_cast<int16_t>(kDesignHeight - y)};
    ++mPointCount;
    // Failing at the limit means that Recognise runs with fewer than kMaxStrokePoints points, so
    // the segment lengths fit in Resample's array.
    if (mPointCount >= kMaxStrokePoints) Fail();
}

void cGestureRecogniser::Recognise() {
    // Without templates there is nothing to resample to or score against.
    if (mPointCount <= 3 || !mTemplates) {
        Fail();
        return;
    }
    Resample();
    Normalise();
    mBestScore = 0.0f;
    mBestIndex = 0;
    if (mCandidateCount == 0) {
        Fail();
        return;
    }
    for (uint32_t c = 0; c < mCandidateCount; ++c) {
        const char* candidate = mCandidates[c];
        // A name missing from the file is judged by the file's first name.
        const int32_t index = candidate != nullptr ? FindName(candidate) : -1;
        ScoreName(index >= 0 ? static_cast<uint32_t>(index) : 0);
    }
    if (mBestScore > kMatchScore) {
        // The state is set before the call, so a Begin or Stop made by the callback stays in
        // force. The name passed has the file's spelling and points into the template buffer, so
        // it is valid only until the templates are unloaded.
        mState = kMatched;
        // The callback may release itself and the recogniser's callbacks:
        // nothing is touched after it.
        if (TCallBack* callback = mOnMatched.get()) callback->Call(GetName(mBestIndex));
        return;
    }
    Fail();
}

void cGestureRecogniser::Fail() {
    mState = kFailed;
    if (TCallBack* callback = mOnFailed.get()) callback->Call(nullptr);
}

void cGestureRecogniser::Resample() {
    const uint32_t count = mPointCount;
    const uint32_t outputs = mTemplatePoints;
    float lengths[kMaxStrokePoints];
    float total = 0.0f;
    for (uint32_t i = 1; i < count; ++i) {
        const sGesturePoint a = Unpack(mPoints[i - 1]);
        const sGesturePoint b = Unpack(mPoints[i]);
        lengths[i - 1] = PointDistance(b.x - a.x, b.y - a.y);
        total += lengths[i - 1];
    }
    const uint32_t lastSegment = count - 2;
    if (outputs > 1) {
        // Outputs are spaced evenly along the path. Points at x = 0, 10, 20 and 30 resampled to 3
        // give an interval of 15: the second output lies 5 into the second segment, so t = 0.5 and
        // x = 15.
        const float interval = total / static_cast<float>(outputs - 1);
        uint32_t segment = 0;
        float along = 0.0f;
        for (uint32_t k = 0; k + 1 < outputs; ++k) {
            const float t = lengths[segment] > 0.0f ? along / lengths[segment] : 0.0f;
            const sGesturePoint a = Unpack(mPoints[segment]);
            const sGesturePoint b = Unpack(mPoints[segment + 1]);
            // Each half is truncated on its own, so two coordinates of 1 at t = 0.5 give 0 + 0 =
            // 0.
            mStroke[k].x = ClampToInt16(TruncateToInt16((1.0f - t) * a.x) + TruncateToInt16(t * b.x));
            mStroke[k].y = ClampToInt16(TruncateToInt16((1.0f - t) * a.y) + TruncateToInt16(t * b.y));
            along += interval;
            while (along > lengths[segment] && segment < lastSegment) {
                along -= lengths[segment];
                ++segment;
            }
        }
    }
    // The last point is copied, not interpolated, so rounding cannot move the stroke's end. It is
    // also the only output when templates have a single point.
    mStroke[outputs - 1] = Unpack(mPoints[count - 1]);
    mStrokePoints = outputs;
}

void cGestureRecogniser::Normalise() {
    const std::span<sGesturePoint> stroke(mStroke, mStrokePoints);
    const auto [minX, maxX] = std::minmax_element(
        stroke.begin(), stroke.end(), [](const sGesturePoint& a, const sGesturePoint& b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(
        stroke.begin(), stroke.end(), [](const sGesturePoint& a, const sGesturePoint& b) { return a.y < b.y; });
    // The limits are copied out because minX and the others are iterators into the stroke, which
    // the loop below overwrites.
    const int32_t left = minX->x;
    const int32_t top = minY->y;
    const int32_t width = maxX->x - left;
    const int32_t height = maxY->y - top;
    // Each axis is scaled on its own, so proportions are lost, but an axis narrower than
    // kMinExtent keeps its size: the slight wobble of a straight line is not blown up to the full
    // box.
    const float scaleX = width < kMinExtent ? 1.0f : static_cast<float>(kBoxSize) / static_cast<float>(width);
    const float scaleY = height < kMinExtent ? 1.0f : static_cast<float>(kBoxSize) / static_cast<float>(height);
    for (sGesturePoint& point : stroke) {
        point.x = TruncateToInt16(scaleX * static_cast<float>(point.x - left));
        point.y = TruncateToInt16(scaleY * static_cast<float>(point.y - top));
    }
}

void cGestureRecogniser::ScoreName(uint32_t index) {
    const uint8_t* data = TemplateData(index);
    const uint32_t points = mTemplatePoints;
    const uint32_t templates = TemplateCount(index);
    for (uint32_t t = 0; t < templates; ++t) {
        float distance = 0.0f;
        for (uint32_t p = 0; p < points; ++p) {
            const uint8_t* at = data + (uint64_t{t} * points + p) * kPointBytes;
            const auto x = static_cast<int16_t>(ReadLittleEndian16(at));
            const auto y = static_cast<int16_t>(ReadLittleEndian16(at + 2));
            // Point p is compared with point p, so the drawing direction counts: a line drawn from
            // the wrong end scores lower.
            distance += PointDistance(mStroke[p].x - x, mStroke[p].y - y);
        }
        // A perfect fit scores 1 and a mean distance of half kBoxDiagonal scores 0.5. mBestScore
        // starts at 0 and must be beaten, so a mean of a whole diagonal never counts, and on a tie
        // the earlier template stays.
        const float score = 1.0f + (distance / static_cast<float>(points)) / -kBoxDiagonal;
        if (score > mBestScore) {
            mBestScore = score;
            mBestIndex = index;
        }
    }
}

uint32_t cGestureRecogniser::TemplateCount(uint32_t nameIndex) const {
    return ReadLittleEndian32(mTemplates.get() + kHeaderBytes + 4 * nameIndex);
}

const uint8_t* cGestureRecogniser::TemplateData(uint32_t nameIndex) const {
    // The load checked that all templates fit, so these sums do too.
    uint64_t before = 0;
    for (uint32_t k = 0; k < nameIndex; ++k) before += TemplateCount(k);
    // With counts of 3 and 1 and 64 points per template, name 1 starts at 8 + 8 + 3 * 64 * 4 =
    // 784.
    const uint64_t offset = kHeaderBytes + uint64_t{4} * mNameCount + before * mTemplatePoints * kPointBytes;
    return mTemplates.get() + offset;
}

int32_t cGestureRecogniser::FindName(std::string_view name) const {
    const char* at = mNames;
    for (uint32_t k = 0; k < mNameCount; ++k) {
        const std::string_view fileName(at);
        if (SameNameIgnoringCase(fileName, name)) return static_cast<int32_t>(k);
        at += fileName.size() + 1;
    }
    return -1;
}

const char* cGestureRecogniser::GetName(uint32_t index) const {
    if (index >= mNameCount) return nullptr;
    const char* at = mNames;
    for (uint32_t k = 0; k < index; ++k) at += std::string_view(at).size() + 1;
    return at;
}

void cGestureRecogniser::DrawTrail() const {
    // The trail outlives its stroke: it can be drawn until a new stroke resets the count or Begin
    // or Stop is called.
    if (mTrail == 0 || mPointCount == 0) return;
    cSeam<iGestureTrailDrawing>::Get().DrawTrail(GetTrail());
}

cGestureRecogniser& GestureRecogniser() {
    static cGestureRecogniser recogniser;
    return recogniser;
}

void LoadGestureTemplates(std::string_view fileName) { GestureRecogniser().LoadTemplates(fileName); }

void UnloadGestureTemplates() { GestureRecogniser().UnloadTemplates(); }

void SetGestureNames(const char* const* names, uint32_t count) { GestureRecogniser().SetCandidates(names, count); }

void ClearGestureNames() { GestureRecogniser().ClearCandidates(); }

void SetGestureArea(int32_t x, int32_t y, int32_t width, int32_t height) {
    GestureRecogniser().SetArea(x, y, width, height);
}

void SetGestureCallbacks(std::unique_ptr<TCallBack> onRecognised, std::unique_ptr<TCallBack> onFailed) {
    GestureRecogniser().SetCallbacks(std::move(onRecognised), std::move(onFailed));
}

void ClearGestureCallbacks(bool deleteThem) { GestureRecogniser().ReleaseCallbacks(deleteThem); }

void StartGestureRecording(uint8_t trail) { GestureRecogniser().Begin(trail); }

void StopGestureRecording() { GestureRecogniser().Stop(); }

void UpdateGestureRecognizer() { GestureRecogniser().Update(); }

void DrawGestureTrail() { GestureRecogniser().DrawTrail(); }
