#pragma once
// The full-screen map of the city (app 18). The radar draws the map picture
// in its PDA-map mode; the app moves the radar's view origin by drag, flick
// and controller stick, names the zone under the view centre, shows the
// overview with its locator frame and, with a controller, a crosshair. It
// builds its screen a little after it opens (MapLists.cpp builds it with the
// widget bar and the location lists).
//
// The app's own map pixels: the view is 480 x 320 map pixels whose
// top-left corner is the radar's view origin.

#include <cstdint>
#include <memory>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/map/TopScreenMap.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/ScrollMomentum.h"

struct cSprite;

namespace Gui {

class cListBoxItem;
class cTaxiDestinationPanel;

// The widget bar's lists as the map steps them: idle, a list just opened
// (one frame) or a list switch asked for, and the row that was pressed.
struct sMapListPanel {
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kListOpen = 1;
    static constexpr int32_t kSwitchRequested = 2;

    int32_t state = kIdle;
    cListBoxItem* pressedRow = nullptr;  // not owned
};

class cMapApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 18;
    static constexpr uint8_t kChildSlots = 255;

    // The view and its limits, in map pixels.
    static constexpr int32_t kViewWidth = 480;
    static constexpr int32_t kViewHeight = 320;
    static constexpr int32_t kMinOriginX = 240;
    static constexpr int32_t kMaxOriginX = 1700;
    static constexpr int32_t kMaxOriginXController = 2100;
    static constexpr int32_t kMinOriginY = 20;
    static constexpr int32_t kMaxOriginY = 1650;

    static constexpr int32_t kStartDelayFrames = 20;
    static constexpr uint32_t kMomentumPeriod = 3;
    static constexpr int32_t kRecentreFrames = 15;

    // List codes of the widget bar's lists.
    static constexpr int32_t kListMissions = 0;
    static constexpr int32_t kListLocations = 1;
    static constexpr int32_t kListDealers = 2;
    static constexpr int32_t kListMarkers = 3;
    static constexpr int32_t kListGarages = 4;
    static constexpr int32_t kListFixedPlaces = 5;
    static constexpr int32_t kListSetA = 6;
    static constexpr int32_t kListSetB = 7;
    static constexpr int32_t kListTableEntries = 8;
    static constexpr int32_t kListNamedPlaces = 9;
    static constexpr int32_t kListSafehouses = 10;
    static constexpr int32_t kListTable838 = 11;
    static constexpr int32_t kListNone = 12;

    // Start steps inside app state 1.
    static constexpr int32_t kStepWaiting = 0;
    static constexpr int32_t kStepLoading = 1;
    static constexpr int32_t kStepFading = 2;

    cMapApp();
    ~cMapApp() override;

    void Update() override;
    void Draw(int32_t pass) override;
    bool OnSwipeLeft(GuiEvent& event) override;
    bool Init() override;
    void DeInit() override;
    void RequestClose() override { cPdaApp::RequestClose(); }
    void OnStart() override;
    void OnClosed() override;

    // --- the view (MapApp.cpp) ---
    void UpdateView();
    void UpdateRecentre();
    // Toward the route's destination while a route is active, else the player.
    void StartRecentre();
    // The origin inside its limits (the controller's wider right limit).
    static void ClampOrigin(int32_t& x, int32_t& y);

    // --- the screen and the lists (MapLists.cpp) ---
    void BuildScreen();
    void ApplyListRequest();
    void RouteToListEntry(int32_t entry);
    void SetGpsRouteShown(bool show);
    // The list panel's per-frame step; true when a switch is to be applied.
    bool StepListPanel();
    // Each fills the list box of its code (the second list for the second
    // lists) and opens it.
    void FillMissionStartList();
    void FillLocationCategories();
    void FillDealerList();
    void FillMarkerList();
    void FillPlaceList();
    void FillStoredVehicleList();
    void FillFixedPointList();
    void FillFlaggedPointList();
    void FillProgressPointList();
    void FillTableEntryList(bool only838);
    void FillNamedPointList();
    // The requested second list, by its code.
    void FillList(int32_t list);
    void OpenList();
    void StartListSwitch();
    void BackOneLevel();

    static void OnMissionsTab(GuiEvent* event);
    static void OnLocationsTab(GuiEvent* event);
    static void OnMarkersTab(GuiEvent* event);
    static void OnGpsTab(GuiEvent* event);
    static void OnGpsRouteRow(GuiEvent* event);
    static void OnRowPress(GuiEvent* event);
    static void OnCategory(GuiEvent* event);
    static void OnListBarClosed(GuiEvent* event);
    static void OnPadTabSelect(GuiEvent* event);
    static void OnBack(GuiEvent* event);
    static void OnTaskBarBack(GuiEvent* event);

    // --- waypoint, selection and markers (MapMarkers.cpp) ---
    // The waypoint at the view position (map pixels from the origin).
    void PlaceWaypoint(int32_t viewX, int32_t viewY);
    // The radar's icon tap on the map, and the controller's select.
    void SelectIcon(cSprite* icon, const sFixedVector& position);
    void SnapToNearestIcon();
    void HandlePadSelection();
    // 0: the marker menu (or the taxi panel) used the touch and the view
    // leaves it this frame; 1: the view goes on.
    int32_t HandleMarkerMenuTouch();
    void AddMarker();
    void RemoveMarker();
    void CycleMarkerColour(bool up);
    void AnimateMarkerMenu();
    // The radar icon a sprite shows (34 a marker, 35 the waypoint, 120 the
    // taxi destination, ...).
    static int32_t IconKind(const cSprite& icon);
    // The world point under a view position, whole map pixels.
    static sFixedVector ViewToWorld(int32_t viewX, int32_t viewY);

    // --- tutorials (MapTutorial.cpp) ---
    void ShowGpsTutorialMessage();
    static void OnGpsTutorialMessageClosed(uint64_t user);
    void UpdateTutorial();

    // --- the taxi panel of destination-request mode (TaxiDestinationPanel.cpp) ---
    void OpenTaxiPanel();
    void BuildTaxiPanel();
    void UpdateTaxiPanel();
    void HideTaxiPanel();
    // For the route's destination, or for a point.
    void UpdateTaxiFare();
    void UpdateTaxiFare(const sFixedVector& point);
    void DeleteTaxiPanel();
    bool IsOnTaxiConfirmRing(int32_t x, int32_t y) const;
    // The panel's input step for the pad and touch handling: 0 when the
    // panel used the input (the view stops for this frame), else 1 (also
    // without a panel).
    int32_t StepTaxiPanelInput();
    cTaxiDestinationPanel* TaxiPanel() const { return mTaxiPanel.get(); }
    // The panel's input step as the selection handlers read it: true when
    // the panel used the input.
    bool TaxiPanelInput();

    cSprite* SelectedIcon() const { return mSelection; }
    bool IsMarkerMenuOpen() const { return mMarkerMenuOpen != 0; }
    int32_t MenuAnimation() const { return mMenuAnimation; }
    uint8_t MenuRingId() const { return mMenuRingId; }
    uint8_t MenuText1Id() const { return mMenuText1Id; }
    uint8_t MenuText2Id() const { return mMenuText2Id; }
    int32_t TutorialScrolled() const { return mTutorialScrolled; }
    cSprite* TutorialHighlight() const { return mTutorialHighlight; }

    // --- state ---
    int32_t StartStep() const { return mStartStep; }
    int32_t StartDelay() const { return mStartDelay; }
    float StartFade() const { return mFade; }
    bool IsScreenBuilt() const { return mScreenBuilt != 0; }
    const sWndRect& ViewRect() const { return mViewRect; }
    const sFixedVector& ViewCentre() const { return mViewCentre; }
    int32_t ZoneId() const { return mZoneId; }
    cSprite* ZoneNameSprite() const { return mZoneName; }
    const ScrollMomentum& Momentum() const { return mMomentum; }
    bool IsDragging() const { return mDragging != 0; }
    int32_t DragStepX() const { return mDragStepX; }
    uint32_t RecentreFrame() const { return mRecentreFrame; }
    bool IsCentredOnDestination() const { return mCentredOnDestination != 0; }
    const sMapListPanel& ListPanel() const { return mListPanel; }
    int32_t ListShown() const { return mListShown; }
    int32_t ListCurrent() const { return mListCurrent; }
    cTopScreenMap& TopMap() { return mTopScreenMap; }
    const cTopScreenMap& TopMap() const { return mTopScreenMap; }
    // The crosshair's alpha now; 0 while it is not drawn.
    float CrosshairAlpha() const;
    bool IsCrosshairShown() const;
    const sSpriteFrame* GpsFrame(int32_t index) const;
    void SetOpenTime(double seconds) { mOpenTime = seconds; }
    uint32_t TapPosition() const { return PackPoint(static_cast<int16_t>(mTapX), static_cast<int16_t>(mTapY)); }

    // Tutorials set these.
    uint8_t mWaypointLocked = 0;
    uint8_t mKeepView = 0;
    uint8_t mTutorialCounter = 0;

private:
    // The marker menu (MapMarkers.cpp).
    struct sRingRect {
        int32_t x, y, w, h;  // y is the lower edge
    };
    cSprite* ChildSprite(uint8_t id) const;
    bool RingRect(sRingRect& out) const;
    bool IsOverIcon(const cSprite& icon, int32_t x, int32_t y) const;
    void OpenMarkerMenu(bool marker);
    void CloseMarkerMenu();
    void SetMenuText1(int32_t pdaTextId);
    void StartPadRecentre();
    void HandleTaxiPadSelection();
    // PDA tutorial 4 (MapTutorial.cpp).
    void RunPdaTutorialStep(uint8_t step);
    void HandleController();
    void StepPadTabs();
    void PlaceLocator(int32_t ox, int32_t oy);
    void UpdateZoneName();
    void DestroyZoneName();
    void DrawCrosshair(float alpha) const;

    ScrollMomentum mMomentum{kMomentumPeriod};
    uint16_t mLastTouchX = 0;
    uint16_t mLastTouchY = 0;
    int32_t mDragStepX = 0;
    int32_t mDragStepY = 0;
    uint8_t mDragging = 0;
    uint8_t mCentredOnDestination = 1;
    cSprite* mZoneName = nullptr;
    double mOpenTime = 0.0;
    int32_t mRecentreStartX = 0;
    int32_t mRecentreStartY = 0;
    sFixedVector mRecentreTarget{0, 0, 0};
    uint32_t mRecentreFrame = 0;
    int32_t mZoneId = 0;
    sMapListPanel mListPanel;
    int32_t mListShown = 0;
    int32_t mListRequested = kListNone;
    int32_t mListCurrent = kListNone;
    sWndRect mViewRect{0, 0, 0, 0};
    cTopScreenMap mTopScreenMap;
    uint16_t mTapX = 0;
    uint16_t mTapY = 0;
    uint32_t mTutorialFrame = 0;
    cSprite* mTutorialHighlight = nullptr;
    std::unique_ptr<cTaxiDestinationPanel> mTaxiPanel;
    uint8_t mSnapPending = 0;
    cSprite* mSelection = nullptr;
    cSprite* mPreviousSelection = nullptr;
    uint8_t mMenuRingId = 0;
    uint8_t mMenuText1Id = 0;
    uint8_t mMenuText2Id = 0;
    uint8_t mOverviewId = 0;
    uint8_t mLocatorId = 0;
    uint8_t mMarkerMenuOpen = 0;
    int32_t mMenuAnimation = 0;
    int32_t mMenuFrame = 0;
    int32_t mTutorialOriginX = 0;
    int32_t mTutorialOriginY = 0;
    int32_t mTutorialScrolled = 0;
    sFixedVector mViewCentre{0, 0, 0};
    uint8_t mRecentreDone = 0;
    int32_t mStartDelay = kStartDelayFrames;
    float mFade = 0.0f;
    int32_t mStartStep = kStepWaiting;
    uint8_t mScreenBuilt = 0;
    cSpriteFrames mGpsFrames;
    // The controller's tab stepping and back latch.
    int32_t mPadTab = 0;
    uint8_t mNextTabLatch = 0;
    uint8_t mPreviousTabLatch = 0;
    uint8_t mHelpReset = 0;
    uint8_t mFirstListInactive = 0;
    uint8_t mBackLatch = 0;
};

}  // namespace Gui
