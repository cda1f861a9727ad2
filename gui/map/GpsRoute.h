#pragma once
// The GPS route: a list of road nodes from the player to a destination,
// found by a best-first search over the node network, followed every frame
// (the player's progress along it, the player's point on the current
// segment, a partial re-route spliced onto the rest when the player strays)
// and drawn as a thick line on the radar and the PDA map and as arrows on
// the road. One route exists for the whole run, held by the radar.
//
// Positions are world fixed point (4096 = one unit).

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/NodeSearch.h"
#include "engine/renderer/GlVertex.h"

class cPed;
struct sBlipMarker;

namespace Gui {

class cRadar;

struct sGpsDestination {
    sFixedVector position{0, 0, 0};
    uint8_t colour = 0;
    uint16_t iconId = 0;  // the map icon the player tapped, 0 when none
    int32_t itemId = -1;  // dealer index, or -1
};

struct sGpsTarget {
    sFixedVector position{0, 0, 0};
    sFixedVector markerPosition{0, 0, 0};  // zeros when the location has no marker
    int32_t labelTextId = 0;
    uint8_t colour = 0;
};

// A point of the radar line in radar pixels; segment is the route node the
// point belongs to, -1 for the start or the end point.
struct sRadarLinePoint {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t visible = 0;
    int16_t segment = 0;
};

inline constexpr uint32_t kGpsArrowVertices = 20;

// Where the route's ground arrows go. The game's painter draws them on the
// world; the route hands it each batch's shape, coloured, first.
class iGpsArrowPainter {
public:
    // The shape of the arrows that follow (five strips of four vertices,
    // shape units of a quarter unit), white draw colour, culling off.
    virtual void Begin(std::span<const cGlVtx2dPC, kGpsArrowVertices> shape) = 0;
    // One arrow lying at the point (lifted 0.3 above it), its tip along
    // the 16-bit angle: (sin, cos) of the angle is its direction.
    virtual void DrawArrow(const sFixedVector& at, int32_t angle) = 0;
    // Culling on again.
    virtual void End() = 0;

protected:
    iGpsArrowPainter() = default;
    iGpsArrowPainter(const iGpsArrowPainter&) = default;
    iGpsArrowPainter& operator=(const iGpsArrowPainter&) = default;
    ~iGpsArrowPainter() = default;
};

// Draws the arrow shape through the GL interface.
iGpsArrowPainter& GlGpsArrowPainter();

class cGpsRoute {
public:
    static constexpr uint32_t kMaxNodes = 100;
    static constexpr uint32_t kSearchRecords = 850;
    static constexpr uint32_t kMaxLinePoints = 150;
    static constexpr uint32_t kMaxTargets = 5;
    static constexpr uint32_t kArrowVertices = kGpsArrowVertices;
    static constexpr int32_t kNoTarget = -1;
    static constexpr int32_t kModeNew = 0;
    static constexpr int32_t kModeReroute = 1;
    // Arrow kinds of DrawArrows.
    static constexpr int32_t kArrowsFirst = 0;
    static constexpr int32_t kArrowsLast = 1;
    static constexpr int32_t kArrowsMiddle = 2;
    static constexpr int32_t kArrowsDirect = 3;
    // The PDA map lists a target with this label from the main text table.
    static constexpr int32_t kDefaultLabelTextId = 77;
    static constexpr uint8_t kDefaultTargetColour = 7;

    using tNodeList = std::array<AINodeRef, kMaxNodes>;

    cGpsRoute();
    ~cGpsRoute();
    cGpsRoute(const cGpsRoute&) = delete;
    cGpsRoute& operator=(const cGpsRoute&) = delete;

    // --- search and following ---
    // The search from start to end (both snapped in place); writes the two
    // targets, direct and the destination point. 1 found (count 0 for a
    // direct route, written only then), 0 none.
    int32_t FindRoute(tNodeList& nodes, uint32_t& count, cPed* ped, sFixedVector& start, sFixedVector& end);
    // Mode 0 a new route, mode 1 a re-route from start keeping the rest; 0
    // when a re-route does not fit.
    int32_t SetRoute(cPed* ped, sFixedVector start, sFixedVector end, int32_t mode);
    void FollowPlayer();
    void Clear();
    void ClearForIconRange();
    // 0 hides, 1 shows; any other mode changes nothing.
    void SetShown(uint32_t mode);
    // A sixth target is refused: false.
    bool AddTarget(const sFixedVector& position, int32_t labelTextId, uint8_t colour,
                   const sFixedVector& markerPosition);
    void SetCurrentTarget(int32_t index);
    void RemoveTarget(int32_t x, int32_t y);
    void ClearTargets();
    void UpdateColour();
    void CreateDestinationBlip(const sFixedVector& position, int32_t colour, int32_t icon, bool hasSecond,
                               int32_t secondIcon, int32_t secondColour);
    void DeleteDestinationBlip();
    // Asks the script object that opened the request to go on, once.
    void OpenTaxiRequest(const sCallbackHandle& handle);
    void CompleteTaxiRequest();

    // --- drawing ---
    // From the radar's start-up.
    void PrepareDrawing();
    // Positions and alphas of the arrow shape; its colour is set per batch.
    void InitArrowShape();
    // Each frame while the radar is started: following, the arrows, the
    // radar line points and the arrival test.
    void Render();
    // Always 1.
    int32_t AddRadarLine(const sFixedVector& from, const sFixedVector& to, int32_t segmentFrom, int32_t segmentTo);
    void DrawArrows(int32_t& offset, const sFixedVector& from, const sFixedVector& to, int32_t remaining,
                    int32_t mode);
    void CheckArrival(const sFixedVector& end);
    // From the radar's map pass, after the tiles.
    void DrawRadarLines();
    void ShowLines();
    void HideLines();

    // The painter arrows go to; null restores the GL painter.
    void SetArrowPainter(iGpsArrowPainter* painter);

    // --- state ---
    std::span<const AINodeRef> Nodes() const { return {mNodes.data(), mNodeCount}; }
    uint32_t NodeCount() const { return mNodeCount; }
    int32_t ArrowOffset(uint32_t node) const { return mArrowOffsets[node]; }
    std::span<const sRadarLinePoint> LinePoints() const { return {mLinePoints.data(), mLinePointCount}; }
    const sAITarget& StartTarget() const { return mStartTarget; }
    const sAITarget& EndTarget() const { return mEndTarget; }
    bool IsActive() const { return mActive != 0; }
    bool IsShown() const { return mShown != 0; }
    bool IsDirect() const { return mDirect != 0; }
    bool AreLinesVisible() const { return mLinesVisible != 0; }
    int32_t LinesDue() const { return mLinesDue; }
    int16_t Progress() const { return mProgress; }
    uint8_t WaitFrames() const { return mWaitFrames; }
    const sFixedVector& DestinationPoint() const { return mDestinationPoint; }
    const sFixedVector& RequestedEnd() const { return mRequestedEnd; }
    uint8_t RouteColour() const { return mRouteColour; }
    std::span<const uint8_t> VisibleSegments() const { return {mVisibleSegments.data(), mVisibleSegmentCount}; }

    std::span<const sGpsTarget> Targets() const { return {mTargets.data(), mTargetCount}; }
    int32_t CurrentTarget() const { return mCurrentTarget; }

    const sGpsDestination& Destination() const { return mDestination; }
    void SetDestination(const sGpsDestination& destination) { mDestination = destination; }
    bool IsDestinationMarked() const { return mDestinationMarked != 0; }
    void SetDestinationMarked(bool marked) { mDestinationMarked = marked ? 1 : 0; }
    bool CentresMapOnRoute() const { return mCentreMapOnRoute != 0; }
    void SetCentreMapOnRoute(bool on) { mCentreMapOnRoute = on ? 1 : 0; }
    bool IsTaxiRequestOpen() const { return mDestinationRequestActive != 0; }
    void SetTaxiRequestOpen(bool open) { mDestinationRequestActive = open ? 1 : 0; }
    int32_t TaxiFare() const { return mTaxiFare; }
    void SetTaxiFare(int32_t fare) { mTaxiFare = fare; }
    // The map screen's ready flag and route state value that the scripts
    // set and read, kept with its destination request because the screen
    // comes and goes; 0 at start and kept as given (the screen does not read
    // the flag nor write the state yet).
    uint8_t MapReadyFlag() const { return mMapReadyFlag; }
    void SetMapReadyFlag(uint8_t value) { mMapReadyFlag = value; }
    int32_t MapRouteState() const { return mMapRouteState; }
    void SetMapRouteState(int32_t value) { mMapRouteState = value; }
    sBlipMarker* DestinationBlip() const { return mDestinationBlip; }
    // The handle of the open destination request (empty once answered).
    const sCallbackHandle& DestinationRequestHandle() const { return mDestinationRequest; }
    std::span<const cGlVtx2dPC, kArrowVertices> ArrowShape() const { return mArrowShape; }
    float Alpha() const { return mAlpha; }
    void SetAlpha(float alpha) { mAlpha = alpha; }

private:
    void CommonTail();
    void RemoveLoops();
    void SetLinePointsVisible(uint8_t visible);
    void HideDestinationBlip();
    // Not followed nor drawn, the destination's marks hidden.
    void Hide();
    // The colour of the route's arrows now.
    void ArrowColour(uint8_t& red, uint8_t& green, uint8_t& blue) const;
    void DrawOneArrow(const sFixedVector& at, int32_t dx, int32_t dy);

    sAITarget mStartTarget;
    sAITarget mEndTarget;
    tNodeList mNodes{};
    std::array<int32_t, kMaxNodes> mArrowOffsets{};
    std::unique_ptr<sSearchRecord[]> mNodePool;
    uint8_t mRouteColour = 0;
    std::array<sRadarLinePoint, kMaxLinePoints> mLinePoints{};
    sGpsDestination mDestination;
    uint32_t mLinePointCount = 0;
    uint32_t mNodeCount = 0;
    uint8_t mActive = 0;
    uint8_t mDestinationMarked = 0;
    uint32_t mShown = 0;
    std::array<sGpsTarget, kMaxTargets> mTargets{};
    uint32_t mTargetCount = 0;
    int32_t mCurrentTarget = kNoTarget;
    sCallbackHandle mDestinationRequest;
    uint8_t mDestinationRequestActive = 0;
    int32_t mTaxiFare = 0;
    uint8_t mMapReadyFlag = 0;
    int32_t mMapRouteState = 0;
    sFixedVector mDestinationPoint{0, 0, 0};
    sFixedVector mRequestedEnd{0, 0, 0};
    sBlipMarker* mDestinationBlip = nullptr;
    uint8_t mDirect = 0;
    std::array<uint8_t, kMaxNodes> mVisibleSegments{};
    uint32_t mVisibleSegmentCount = 0;
    int32_t mLinesDue = 0;
    uint8_t mCentreMapOnRoute = 0;
    int16_t mProgress = -1;
    sFixedVector mProjectedPoint{0, 0, 0};
    uint8_t mWaitFrames = 0;
    int32_t mRemainingOnSegment = 0;
    float mAlpha = 1.0f;
    uint8_t mLinesVisible = 0;

    // Scratch of one re-route: the new partial list.
    tNodeList mSpliceList{};
    std::array<cGlVtx2dPC, kArrowVertices> mArrowShape{};
    iGpsArrowPainter* mPainter = nullptr;
};

}  // namespace Gui
