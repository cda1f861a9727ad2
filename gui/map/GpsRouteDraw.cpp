// The GPS route on screen: the radar line points (two frames' phases on the
// HUD, both at once on the PDA map), the ground arrows and the arrival test.

#include <algorithm>
#include <cstdlib>

#include "engine/core/Markers.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "gui/hud/HudApp.h"
#include "gui/map/Radar.h"
#include "gui/map/GpsRoute.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

namespace {

// Segments near the player: either end inside this half-size around him.
constexpr int32_t kNearBox = 150;
// Pairs are refused once more than 147 points are stored: as points come
// in pairs the count stops at 148.
constexpr uint32_t kMostPointsBeforeAPair = cGpsRoute::kMaxLinePoints - 3;
// World distances are fixed point with 4096 to the unit, so 15 units are 15 * 4096 = 61440.
constexpr int32_t kArrivalDistance = 61440;  // 15.0
// Arrows every 15 units, the first at least 6 units into a segment; the
// loop goes on while more than 21 units are left.
constexpr int32_t kArrowSpacing = 61440;
constexpr int32_t kMinArrowRun = 24576;
// This is one spacing plus the shortest run, 61440 + 24576. Stepping on only above it leaves more
// than 6 units after the next arrow, so change the three values together.
constexpr int32_t kArrowRunOn = 86016;
constexpr int32_t kAxisSlack = 408;          // 0.1: a segment this close to an axis runs along it
constexpr int32_t kShortestSegment = 2048;   // 0.5
constexpr int32_t kEndArrowDistance = 16384; // 4.0 on an axis
constexpr int32_t kArrowHeight = 2048;       // 0.5 above the segment's start
constexpr float kArrowLift = 0.3f;
constexpr float kArrowScale = 0.25f;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kHalfLineWidth = 2;

struct sRgb {
    uint8_t r, g, b;
};
constexpr sRgb kRed{205, 18, 18};
constexpr sRgb kGreen{44, 205, 18};
constexpr sRgb kBlue{18, 141, 205};
constexpr sRgb kYellow{205, 203, 18};

// Maps the route's colour number for the radar line. Unlike ArrowColourOf it also knows 1, 3 and
// 4, so the number 1 gives a red line here and green there.
sRgb LineColour(uint32_t routeColour) {
    switch (routeColour) {
        case 1: case 5: case 6: return kRed;
        case 3: case 9: case 10: return kBlue;
        case 4: case 7: case 8: return kYellow;
        default: return kGreen;
    }
}

sRgb ArrowColourOf(uint32_t colourId) {
    switch (colourId) {
        case 5: case 6: return kRed;
        case 7: case 8: return kYellow;
        case 9: case 10: return kBlue;
        default: return kGreen;
    }
}

// Positions and alphas of the arrow: a core and four soft fringes, four
// vertices a strip; the tip at (0, 12).
struct sShapeVertex {
    int16_t x, y;
    uint8_t alpha;
};
// The fringe rows alternate an opaque vertex with a fully transparent one, which fades the edge
// outwards. DrawArrow takes the table four entries at a time, so a strip must start at a multiple
// of four.
constexpr sShapeVertex kArrowShape[cGpsRoute::kArrowVertices] = {
    {4, 0, 216}, {0, 12, 216}, {0, 2, 216}, {-5, 0, 216},
    {-5, 0, 255}, {-6, -1, 0}, {0, 12, 255}, {0, 14, 0},
    {4, 0, 255}, {5, -1, 0}, {0, 12, 255}, {0, 14, 0},
    {0, 2, 255}, {0, 0, 0}, {-5, 0, 255}, {-6, -1, 0},
    {0, 2, 255}, {0, 0, 0}, {4, 0, 255}, {5, -1, 0},
};

// A reference that has no source or doesn't resolve yields the world origin instead of an error,
// so callers can use the result without a null test.
sFixedVector NodePosition(AINodeRef ref) {
    const sAINode* node = NodeRefSource(ref) != kNodeSourceNone ? ResolveNodeRef(ref) : nullptr;
    return node != nullptr ? GetNodePosition(*node) : sFixedVector{0, 0, 0};
}

bool SamePosition(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The square around the player, whole units, strictly inside.
struct sNearBox {
    int64_t xMin, xMax, yMin, yMax;

    // The centre is rounded down to a whole unit first: a player at x = 100.7 gets the open range
    // -50 to 250. The bounds are 64-bit, so positions near the edge of the 32-bit range can't
    // overflow.
    explicit sNearBox(const sFixedVector& p) {
        const int64_t x = p.x >> kFixedShift;
        const int64_t y = p.y >> kFixedShift;
        xMin = (x - kNearBox) * kFixedOne;
        xMax = (x + kNearBox) * kFixedOne;
        yMin = (y - kNearBox) * kFixedOne;
        yMax = (y + kNearBox) * kFixedOne;
    }
    bool Contains(const sFixedVector& q) const { return q.x > xMin && q.x < xMax && q.y > yMin && q.y < yMax; }
};

// Draws arrows straight through GL. Calls come as Begin, some DrawArrow calls, then End, since
// Begin supplies the shape and changes the culling state that End sets back.
class cGlArrowPainter final : public iGpsArrowPainter {
public:
    void Begin(std::span<const cGlVtx2dPC, cGpsRoute::kArrowVertices> shape) override {
        // Only the pointer is kept, so the caller's vertices must stay alive and in place until
        // the last DrawArrow.
        mShape = shape.data();
        cGlInterface& gl = GetGlInterface();
        gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        gl.SetCullFace(0);
        gl.UnbindTexture();
    }

    void DrawArrow(const sFixedVector& at, int32_t angle) override {
        cGlInterface& gl = GetGlInterface();
        const float c = static_cast<float>(FixedCos(angle)) / kFixedOne * kArrowScale;
        const float s = static_cast<float>(FixedSin(angle)) / kFixedOne * kArrowScale;
        // Turned so that the shape's +y runs along (sin, cos) of the angle.
        GlMatrix4 m = kGlIdentity4;
        // Column-major order: the shape's x axis goes to (c, -s) and its y axis to (s, c). At
        // angle 0 the tip at (0, 12) lands 12 * 0.25 = 3 units along +y.
        m[0] = c;
        m[1] = -s;
        m[4] = s;
        m[5] = c;
        m[10] = kArrowScale;
        m[12] = static_cast<float>(at.x) / kFixedOne;
        m[13] = static_cast<float>(at.y) / kFixedOne;
        m[14] = static_cast<float>(at.z) / kFixedOne + kArrowLift;
        gl.MatrixMode(kGlModelView);
        gl.PushMatrix();
        gl.MultMatrix(m);
        for (uint32_t strip = 0; strip < cGpsRoute::kArrowVertices; strip += 4) gl.AddStripPC(mShape + strip, 4, 0);
        gl.PopMatrix();
    }

    void End() override { GetGlInterface().SetCullFace(1); }

private:
    const cGlVtx2dPC* mShape = nullptr;
};

}  // namespace

iGpsArrowPainter& GlGpsArrowPainter() {
    // Built on first use and shared by everyone who asks, so no caller may delete it.
    static cGlArrowPainter painter;
    return painter;
}

// The painter is not owned and must outlive its use here. Passing null makes the next DrawArrows
// fall back to the GL painter.
void cGpsRoute::SetArrowPainter(iGpsArrowPainter* painter) { mPainter = painter; }

// Fills in positions and alphas only. The colour bytes stay zero until DrawArrows writes the
// current colour, which it does before each batch.
void cGpsRoute::InitArrowShape() {
    for (uint32_t i = 0; i < kArrowVertices; ++i) {
        mArrowShape[i] = {kArrowShape[i].x, kArrowShape[i].y, 0, 0, 0, kArrowShape[i].alpha};
    }
}

void cGpsRoute::PrepareDrawing() {
    mAlpha = 1.0f;
    InitArrowShape();
    mLinePointCount = 0;
    UpdateColour();
}

// Touches just the points stored so far. Points added later start visible, so a hide doesn't carry
// over to them, while mLinesVisible still holds back the drawing.
void cGpsRoute::SetLinePointsVisible(uint8_t visible) {
    for (uint32_t i = 0; i < mLinePointCount; ++i) mLinePoints[i].visible = visible;
}

void cGpsRoute::ShowLines() {
    mLinesVisible = 1;
    SetLinePointsVisible(1);
}

void cGpsRoute::HideLines() {
    mLinesVisible = 0;
    SetLinePointsVisible(0);
}

// --- the frame ---

void cGpsRoute::Render() {
    cRadar& radar = Radar();
    const bool mapMode = radar.Mode() == cRadar::kModePdaMap;
    // Progress along the route is brought up to date before anything below reads it. On the PDA
    // map it is left as it was.
    if (!mapMode) FollowPlayer();

    cPda& pda = Pda();
    // An indirect route without nodes must stop here, because the code below reads mNodes[0] and
    // takes mNodeCount - 1. The message box hides the line on the HUD only.
    if (mActive == 0 || (mDirect == 0 && mNodeCount == 0) ||
        (!mapMode && pda.GetTaskBar().IsMessageBoxShown())) {
        HideLines();
        return;
    }
    if (pda.GetCurrentAppId() == cPda::kHudAppId && !cHudApp::AcceptsWorldTouch()) {
        HideLines();
        return;
    }
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) {
        HideLines();
        return;
    }

    const bool arrows = (SavedSettingsWord() & savegame::kSettingGpsArrows) != 0;
    const sNearBox box(player->GetPosition());
    const sFixedVector start = mStartTarget.GetPosition();
    const sFixedVector end = mEndTarget.GetPosition();

    if (mDirect != 0) {
        // A direct route is one straight line, so it is rebuilt in every frame and takes no part
        // in the mLinesDue alternation.
        mLinePointCount = 0;
        AddRadarLine(start, end, -1, -1);
        if (arrows) {
            // The direct mode works out its own offset, so a throwaway variable is enough and no
            // stored node offset is touched.
            int32_t offset = 0;
            DrawArrows(offset, start, end, 0, kArrowsDirect);
        }
        ShowLines();
        CheckArrival(end);
        return;
    }

    const sFixedVector first = NodePosition(mNodes[0]);
    const uint32_t lastIndex = mNodeCount - 1;
    const sFixedVector last = NodePosition(mNodes[lastIndex]);
    const bool startIn = box.Contains(start);
    const bool node0In = box.Contains(first);
    const bool lastIn = box.Contains(last);
    const bool endIn = box.Contains(end);
    const bool anyIn = startIn || node0In || lastIn || endIn;
    // mProgress is the index of the node behind the player, with -1 before the first one. With 5
    // nodes, progress 4 means he is on the stretch from the last node to the end.
    const bool onLast = static_cast<int32_t>(mNodeCount) == mProgress + 1;
    // DrawArrows takes 0 as no limit, so on the map the arrows are not cut off at the player's
    // place.
    const int32_t remainingHere = mapMode ? 0 : mRemainingOnSegment;

    // The HUD's first phase: collect the segments in the box and draw arrows. The list it leaves
    // in mVisibleSegments is what the next frame's line phase walks.
    if (mLinesDue == 0 || mapMode) {
        mVisibleSegmentCount = 0;
        if (arrows && (startIn || node0In) && mProgress == -1) {
            // A copy, because the first-stretch mode writes its offset back, and entry 0 belongs
            // to the segment between nodes 0 and 1.
            int32_t offset = mArrowOffsets[0];
            DrawArrows(offset, start, first, remainingHere, kArrowsFirst);
        }
        // Segments already behind the player are skipped by starting at his progress. The map
        // takes every segment from there on, whether or not it is near him.
        for (int32_t i = std::max<int32_t>(mProgress, 0); i + 1 < static_cast<int32_t>(mNodeCount); ++i) {
            const sFixedVector a = NodePosition(mNodes[i]);
            const sFixedVector b = NodePosition(mNodes[i + 1]);
            if (!box.Contains(a) && !box.Contains(b) && !mapMode) continue;
            mVisibleSegments[mVisibleSegmentCount++] = static_cast<uint8_t>(i);
            if (arrows && !mapMode) {
                DrawArrows(mArrowOffsets[i], a, b, i == mProgress ? mRemainingOnSegment : 0, kArrowsMiddle);
            }
        }
        if (arrows && (endIn || lastIn || mapMode)) {
            DrawArrows(mArrowOffsets[lastIndex], last, end, onLast ? remainingHere : 0, kArrowsLast);
        }
        if (mVisibleSegmentCount > 0 || anyIn) {
            ShowLines();
        } else {
            HideLines();
        }
    }

    // The second phase turns the collected segments into radar points. On the map it follows the
    // first within the same call, so the list is fresh.
    if (mLinesDue == 1 || mapMode) {
        mLinePointCount = 0;
        if ((startIn || node0In) && mProgress == -1) {
            AddRadarLine(mProjectedPoint, first, -1, 0);
            if (arrows) {
                int32_t offset = mArrowOffsets[0];
                DrawArrows(offset, start, first, remainingHere, kArrowsFirst);
            }
        }
        for (uint32_t k = 0; k < mVisibleSegmentCount; ++k) {
            const int32_t s = mVisibleSegments[k];
            const sFixedVector a = NodePosition(mNodes[s]);
            const sFixedVector b = NodePosition(mNodes[s + 1]);
            // On the segment he is travelling the line begins at the player's projected point, so
            // the part already covered disappears.
            AddRadarLine(s == mProgress ? mProjectedPoint : a, b, s, s + 1);
            if (arrows && !mapMode) {
                DrawArrows(mArrowOffsets[s], a, b, s == mProgress ? mRemainingOnSegment : 0, kArrowsMiddle);
            }
        }
        if (lastIn || endIn || mapMode) {
            AddRadarLine(onLast ? mProjectedPoint : last, end, static_cast<int32_t>(lastIndex), -1);
            if (arrows) DrawArrows(mArrowOffsets[lastIndex], last, end, onLast ? remainingHere : 0, kArrowsLast);
        }
        // Arrival is tested in line frames only. A player within 15 units of the end has it inside
        // his 150-unit box, so the collecting phase is sure to have scheduled such a frame.
        CheckArrival(end);
    }

    // The phases alternate while something is near. With nothing near, the value stays 0 and the
    // route keeps collecting until a segment or an endpoint enters the box.
    mLinesDue = mLinesDue == 0 && (mVisibleSegmentCount > 0 || anyIn) ? 1 : 0;
}

// Stores a line as two consecutive points tagged with node indices, which DrawRadarLines uses to
// tell a continuous route from a gap; -1 marks an end that isn't a node. The result is 1 on every
// path, so it doesn't tell whether points were added.
int32_t cGpsRoute::AddRadarLine(const sFixedVector& from, const sFixedVector& to, int32_t segmentFrom,
                                int32_t segmentTo) {
    if (SamePosition(from, to)) return 1;
    cRadar& radar = Radar();
    sFixedVector a{};
    sFixedVector b{};
    const bool aOn = radar.WorldToRadar(from, a, false);
    const bool bOn = radar.WorldToRadar(to, b, false);
    // One end on the radar is enough to keep the line; only a line with both ends off it is
    // dropped.
    if (!aOn && !bOn) return 1;
    radar.RadarToScreen(a);
    radar.RadarToScreen(b);
    // The test comes before both writes so a pair is never split: at 146 points a pair still fits,
    // at 148 it is refused.
    if (mLinePointCount > kMostPointsBeforeAPair) return 1;
    mLinePoints[mLinePointCount++] = {static_cast<int16_t>(a.x >> kFixedShift), static_cast<int16_t>(a.y >> kFixedShift),
                                      1, static_cast<int16_t>(segmentFrom)};
    mLinePoints[mLinePointCount++] = {static_cast<int16_t>(b.x >> kFixedShift), static_cast<int16_t>(b.y >> kFixedShift),
                                      1, static_cast<int16_t>(segmentTo)};
    return 1;
}

// The first match wins: an active destination request, then the current target's colour, then the
// route's own if no destination is marked. An index outside the target list falls through to the
// later cases, and green is left when none applies.
void cGpsRoute::ArrowColour(uint8_t& red, uint8_t& green, uint8_t& blue) const {
    sRgb colour = kGreen;
    if (mDestinationRequestActive != 0) {
        colour = kYellow;
    } else if (mCurrentTarget != kNoTarget && mCurrentTarget < static_cast<int32_t>(mTargetCount)) {
        colour = ArrowColourOf(mTargets[mCurrentTarget].colour);
    } else if (mDestinationMarked == 0 && mRouteColour <= 15) {
        colour = ArrowColourOf(mRouteColour);
    }
    red = colour.r;
    green = colour.g;
    blue = colour.b;
}

// Negating both dx and the result measures the angle from +y towards +x, which is the turn
// DrawArrow expects. It uses mPainter unchecked, so DrawArrows must have set it.
void cGpsRoute::DrawOneArrow(const sFixedVector& at, int32_t dx, int32_t dy) {
    const int32_t negated = -dx;
    mPainter->DrawArrow(at, -FixedAtan2(negated, dy));
}

// Spaces arrows along one segment. The offset is the distance to the first arrow; the first and
// direct modes compute it and write it back, the others only read it. A non-zero remaining is the
// player's distance to the segment's end.
void cGpsRoute::DrawArrows(int32_t& offset, const sFixedVector& from, const sFixedVector& to, int32_t remaining,
                           int32_t mode) {
    if (mPainter == nullptr) mPainter = &GlGpsArrowPainter();
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    ArrowColour(red, green, blue);
    for (cGlVtx2dPC& vertex : mArrowShape) {
        vertex.r = red;
        vertex.g = green;
        vertex.b = blue;
    }
    mPainter->Begin(mArrowShape);

    // The road ends short of a destination off it: one arrow points on.
    if ((mode == kArrowsLast || mode == kArrowsDirect) && (mCurrentTarget != kNoTarget || mDestinationMarked == 0)) {
        const int32_t ex = mRequestedEnd.x - to.x;
        const int32_t ey = mRequestedEnd.y - to.y;
        // This comes before the length tests, so the pointing arrow appears even when the segment
        // itself is too short for any.
        if (std::abs(ex) > kEndArrowDistance || std::abs(ey) > kEndArrowDistance) DrawOneArrow(to, ex, ey);
    }

    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    sFixedVector direction{0, 0, 0};
    int32_t n = 0;
    // Near an axis the direction is set exactly and the square root is skipped. Two ends that
    // almost coincide also land here and get a tiny length, which yields no arrows further down.
    if (std::abs(dx) <= kAxisSlack) {
        direction = {0, dy <= 0 ? -kFixedOne : kFixedOne, 0};
        n = std::abs(dy);
    } else if (std::abs(dy) <= kAxisSlack) {
        direction = {dx <= 0 ? -kFixedOne : kFixedOne, 0, 0};
        n = std::abs(dx);
    } else if (std::abs(dx) + std::abs(dy) < kShortestSegment) {
        // Each early return has to call End as well, or culling would stay off for whatever is
        // drawn next.
        mPainter->End();
        return;
    } else {
        NormaliseVector(direction, {dx, dy, 0});
        n = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(int64_t{dx} * dx + int64_t{dy} * dy)));
    }

    int32_t l = offset;
    if (mode == kArrowsFirst || mode == kArrowsDirect) {
        const auto m = static_cast<int32_t>((int64_t{n} * kFixedOne) / kArrowSpacing);
        if (m < kFixedOne) {
            // Shorter than one spacing: no arrow, and the offset stays.
            mPainter->End();
            return;
        }
        // The fraction of a spacing becomes the offset, which counts the arrows back from the far
        // end. For 40 units m is 10922, its low 12 bits are 2730, and 2730 * 15 = 40950, about 10
        // units: arrows stand at 10 and 25.
        l = (m & 0xFFF) * 15;
        offset = l;
    }

    n -= l;
    if (n >= kMinArrowRun) {
        auto step = [](int32_t component, int32_t distance) {
            return static_cast<int32_t>((int64_t{component} * distance) >> kFixedShift);
        };
        sFixedVector at{from.x + step(direction.x, l), from.y + step(direction.y, l), from.z + kArrowHeight};
        int32_t before = 0;
        do {
            // Here n is the distance from this arrow to the segment's end. Arrows the player has
            // passed are farther from it than he is, so they are stepped over without being drawn.
            if (remaining == 0 || n < remaining) DrawOneArrow(at, direction.x, direction.y);
            at.x += step(direction.x, kArrowSpacing);
            at.y += step(direction.y, kArrowSpacing);
            before = n;
            n -= kArrowSpacing;
        } while (before > kArrowRunOn);
    }
    mPainter->End();
}

// Ends guidance only when no target is selected; with a current target the route stays up however
// close the player gets.
void cGpsRoute::CheckArrival(const sFixedVector& end) {
    if (mCurrentTarget != kNoTarget) return;
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return;
    // Squares are compared to avoid a root. The cast matters, as 61440 * 61440 is 3774873600 and
    // doesn't fit a signed 32-bit integer.
    if (DistanceSquared(player->GetPosition(), end) >= int64_t{kArrivalDistance} * kArrivalDistance) return;
    // The nodes and the targets stay.
    Hide();
}

void cGpsRoute::DrawRadarLines() {
    if (mActive == 0 || mLinePointCount == 0 || mLinesVisible == 0) return;
    cGlInterface& gl = GetGlInterface();
    gl.UnbindTexture();
    gl.MatrixMode(kGlModelView);
    gl.PushMatrix();
    gl.LoadIdentity();

    const auto a = static_cast<int32_t>(Pda().Alpha() * mAlpha * 255.0f) & 0xFF;
    const sRgb colour = LineColour(mRouteColour);
    constexpr float kSquare = 255.0f * 255.0f;
    // The colour is multiplied by alpha beforehand, hence the division by 255 twice. A red of 205
    // at alpha 128 becomes about 0.40, with 0.50 as the alpha.
    gl.SetColor(static_cast<float>(colour.r * a) / kSquare, static_cast<float>(colour.g * a) / kSquare,
                static_cast<float>(colour.b * a) / kSquare, static_cast<float>(a) / 255.0f);

    sFixedVector previous{0, 0, 0};
    cGlVtx2dP strip[8];
    bool previousDrawn = false;
    for (uint32_t i = 0; i + 1 < mLinePointCount; ++i) {
        const sRadarLinePoint& p = mLinePoints[i];
        const sRadarLinePoint& q = mLinePoints[i + 1];
        // Neighbouring tags count as one route. After a tag of 3, a pair starting at 4 is joined,
        // which just redraws the straight segment between those nodes; a pair starting at 5 leaves
        // a gap.
        const bool joined = std::abs(p.segment - q.segment) < 2 || p.segment == -1 || q.segment == -1;
        if (!joined) {
            // A gap where segments that left the radar were dropped; the
            // next piece starts afresh, as the first one does.
            previousDrawn = false;
            previous = {0, 0, 0};
            continue;
        }
        // Radar points count y downwards and GL upwards, so y = 700 becomes 68.
        const sFixedVector from{int32_t{p.x} * kFixedOne, (kScreenHeight - p.y) * kFixedOne, 0};
        const sFixedVector to{int32_t{q.x} * kFixedOne, (kScreenHeight - q.y) * kFixedOne, 0};
        const sFixedVector d{to.x - from.x, to.y - from.y, 0};
        // Both copies of a shared node usually fall on the same pixel and have no direction to
        // normalise. Skipping them leaves previous alone, so the corner to the next piece is still
        // joined.
        if ((LengthSquared(d) >> kFixedShift) < kFixedOne) continue;

        sFixedVector n{0, 0, 0};
        NormaliseVector2D(n, d);
        // The sum of the two directions points along the middle of the bend, and its perpendicular
        // gives the corner's cross-section. For a first piece previous is zero, so this is simply
        // n.
        sFixedVector s{n.x + previous.x, n.y + previous.y, 0};
        // A sum shorter than 1 means a turn sharper than 120 degrees. It is left as it is, which
        // narrows the corner and avoids scaling up a vector near zero.
        if ((LengthSquared(s) >> kFixedShift) >= kFixedOne) NormaliseVector2D(s, s);

        auto vertex = [](const sFixedVector& at, int32_t ax, int32_t ay) {
            const int32_t x = at.x + kHalfLineWidth * ax;
            const int32_t y = at.y + kHalfLineWidth * ay;
            return cGlVtx2dP{static_cast<int16_t>(x >> kFixedShift), static_cast<int16_t>(y >> kFixedShift)};
        };
        const int32_t count = previousDrawn ? 8 : 6;
        cGlVtx2dP* out = strip;
        if (previousDrawn) out += 2;  // the previous piece's end stays in front
        out[0] = vertex(from, -s.y, s.x);
        out[1] = vertex(from, s.y, -s.x);
        // The straight part starts 2 pixels in from the node and stops 2 pixels before the next,
        // leaving room for the corner. For a line along +x from (100, 50), these two vertices are
        // (102, 52) and (102, 48).
        out[2] = vertex(from, n.x - n.y, n.y + n.x);
        out[3] = vertex(from, n.x + n.y, n.y - n.x);
        out[4] = vertex(to, -n.x - n.y, -n.y + n.x);
        out[5] = vertex(to, -n.x + n.y, -n.y - n.x);
        gl.AddStripP(strip, count, 0);
        // The last two vertices are kept as the start of the next strip, which then has 8 instead
        // of 6 and bridges the corner without a hole.
        strip[0] = out[4];
        strip[1] = out[5];
        previous = n;
        previousDrawn = true;
    }
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.PopMatrix();
}

}  // namespace Gui
