// The map's waypoint, its icon selection and the player's own markers with
// their menu: a ring over the selected waypoint or marker whose upper half
// adds (or removes) a marker and whose lower half changes a marker's colour.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/MapPosition.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/map/MapApp.h"
#include "gui/map/MapLists.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/DealerSites.h"

namespace Gui {

namespace {

constexpr int32_t kPlaceSound = 413;
constexpr int32_t kPlaceVolume = 127;
constexpr uint8_t kWaypointColour = 11;

// The view centre, where the controller's crosshair points.
constexpr int32_t kCentreX = 240;
constexpr int32_t kCentreY = 160;
// Icons nearer the centre than this (squared pixels) are snapped to.
constexpr int64_t kSnapReach = 900;
// The radar's icon tap reach, strictly within it on both axes.
constexpr int32_t kTapReach = 16;
// Points this close (20.12) are the same place.
constexpr int64_t kSamePlace = 20480;

// Controller actions of the map.
constexpr int32_t kActionRecentre = 1;
constexpr int32_t kActionAddOrRemove = 38;
constexpr int32_t kActionKeepMenu = 39;
constexpr int32_t kActionColourDown = 40;
constexpr int32_t kActionColourUp = 41;
constexpr int32_t kActionSelect = 42;

// Menu texts of the PDA table.
constexpr int32_t kTextWaypointMenu = 164;
constexpr int32_t kTextMarkerMenu = 165;
constexpr int32_t kTextFullTitle = 83;
constexpr int32_t kTextFullBody = 58;  // of the app's table
constexpr int32_t kMenuTextFont = 1;
constexpr int32_t kMenuTextWidth = 150;
constexpr uint8_t kMenuTextLayer = 5;
constexpr uint8_t kPdaTextColour = 7;
constexpr uint64_t kWholeText = uint64_t{0xFFFF} << 48;
constexpr uint32_t kCentred = 1;
constexpr uint32_t kOutline = 1;

// Marker menu animation states.
constexpr int32_t kMenuIdle = 0;
// Opening runs grow, then fade in, then idle; closing runs fade out, then shrink, then idle. The
// grow and fade-in states come in pairs so that AnimateMarkerMenu knows which text to load and how
// strongly to show it without looking at the selection again.
constexpr int32_t kMenuGrowWaypoint = 1;
constexpr int32_t kMenuGrowMarker = 2;
constexpr int32_t kMenuShrink = 3;
constexpr int32_t kMenuFadeInWaypoint = 4;
constexpr int32_t kMenuFadeInMarker = 5;
constexpr int32_t kMenuFadeOut = 6;
// Used when the second text stands at half strength, so that its fade starts from 0.5 and does not
// jump up to 1 first.
constexpr int32_t kMenuFadeOutHalf = 7;
// Frames in one text fade. The frame counter divided by this gives 0, 0.33, 0.67 and 1 on four
// successive steps.
constexpr float kMenuSteps = 3.0f;

// The dealer goods icons of the radar.
constexpr std::array<int32_t, 6> kDealerGoodsIcons{21, 22, 24, 25, 27, 28};

const cPlayer* CurrentPlayer() { return PlayerTable().Current(); }

// The start point handed to the route. Without a player position it falls back to the world
// origin, so callers need no null test.
sFixedVector PlayerPoint() {
    const sFixedVector* player = GetPlayerPosition(PlayerTable().CurrentIndex());
    return player != nullptr ? *player : sFixedVector{0, 0, 0};
}

// Height is left out, since points from ViewToWorld have z 0. The coordinates are widened before
// the subtraction: in 32 bits a square would already overflow past 46340 raw units, about 11 world
// units.
int64_t Distance2DSquared(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

// Compares squares to avoid a root. 20480 is 5 world units in 20.12, so two points less than 5
// units apart on the ground count as one place, and exactly 5 units apart do not.
bool IsSamePlace(const sFixedVector& a, const sFixedVector& b) {
    return Distance2DSquared(a, b) < kSamePlace * kSamePlace;
}

// The ring's scale over the three frames of its growth, 4.12.
int64_t RingGrowth(int32_t frame) { return ((int64_t{frame} << 44) / 12288) >> 20; }

int32_t UserMarkerCount() { return static_cast<int32_t>(cProgressRecord::GetMapEntryCount()); }

// The marker whose radar icon the sprite is: the last in marker order.
int32_t MarkerOfIcon(const cSprite* icon) {
    int32_t found = -1;
    for (int32_t i = 0; i < std::min(UserMarkerCount(), cRadar::kMaxMarks); ++i) {
        if (Radar().GetMarkIconSprite(i) == icon) found = i;
    }
    return found;
}

}  // namespace

// The destination and marker icons are recognised by sprite identity, and the destination is
// tested first. The frame's low byte is read just for the remaining icons; an icon without a frame
// gives 0.
int32_t cMapApp::IconKind(const cSprite& icon) {
    cRadar& radar = Radar();
    if (&icon == radar.GetDestinationIconSprite()) {
        return radar.Route().IsTaxiRequestOpen() ? cRadar::kIconTaxiDestination : cRadar::kIconDestination;
    }
    if (MarkerOfIcon(&icon) >= 0) return cRadar::kIconMark;
    // Other icons carry their radar icon in their frame, as the radar reads it.
    return icon.frame != nullptr ? static_cast<int32_t>(icon.frame->unused & 0xFF) : 0;
}

// Adding the view origin gives a map pixel, and one map pixel is 2.5 world units. Map y grows
// downward while world y grows upward, hence the -5. With the origin at (1176, 848), the view
// centre (240, 160) is map pixel (1416, 1008), which gives 1416 * 2.5 - 3540 = 0 and 2520 - 1008 *
// 2.5 = 0, the world origin. The result depends on the radar's present origin, so convert before
// moving the view.
sFixedVector cMapApp::ViewToWorld(int32_t viewX, int32_t viewY) {
    const cRadar& radar = Radar();
    const int64_t mx = int64_t{viewX} + radar.ViewOriginX();
    const int64_t my = int64_t{viewY} + radar.ViewOriginY();
    const int64_t x = ((mx * kFixedOne * 5) >> 1) - int64_t{3540} * kFixedOne;
    const int64_t y = ((my * kFixedOne * -5) >> 1) + int64_t{2520} * kFixedOne;
    return {static_cast<int32_t>(x), static_cast<int32_t>(y), 0};
}

// Id 0 stands for a child that was not created. A child of another window type also gives null, so
// callers have to test the result.
cSprite* cMapApp::ChildSprite(uint8_t id) const {
    if (id == 0) return nullptr;
    const auto* window = dynamic_cast<const cSpriteWindow*>(GetChildById(id));
    return window != nullptr ? window->GetSprite() : nullptr;
}

// The ring's rectangle is its frame's, around the sprite's pivot. A ring
// without a frame (the set did not load) is not there to touch.
bool cMapApp::RingRect(sRingRect& out) const {
    const cWnd* window = GetChildById(mMenuRingId);
    const cSprite* ring = ChildSprite(mMenuRingId);
    if (window == nullptr || ring == nullptr || ring->frame == nullptr || !window->IsVisible()) return false;
    const sSpriteFrame& frame = *ring->frame;
    const int32_t h = frame.height + 1;
    // The frame stores its width and height less one, and y is the lower edge. A ring at y 100
    // with pivotY 32 and height 63 has h 64, a lower edge at 100 - 32 + 64 = 132 and an upper edge
    // at 68.
    out = {ring->x - frame.pivotX, ring->y - frame.pivotY + h, frame.width + 1, h};
    return true;
}

bool cMapApp::IsOverIcon(const cSprite& icon, int32_t x, int32_t y) const {
    return std::abs(x - icon.x) < kTapReach && std::abs(y - icon.y) < kTapReach;
}

// ---------------------------------------------------------------------------
// The waypoint and the selection

void cMapApp::PlaceWaypoint(int32_t viewX, int32_t viewY) {
    const sFixedVector point = ViewToWorld(viewX, viewY);
    cRadar& radar = Radar();
    cGpsRoute& route = radar.Route();
    route.SetDestinationMarked(true);
    radar.SetDestinationOnMap(true);
    // Works on a copy of the destination so that the fields not set here keep their values when it
    // is written back.
    sGpsDestination destination = route.Destination();
    destination.position = point;
    destination.itemId = -1;
    destination.colour = kWaypointColour;
    route.SetDestination(destination);
    // The old target is dropped before the new route is asked for, so that the route does not
    // start out with a target from the previous destination.
    route.SetCurrentTarget(cGpsRoute::kNoTarget);
    route.SetRoute(nullptr, PlayerPoint(), point, cGpsRoute::kModeNew);
    // The fare is worked out for the route's destination, so this has to follow SetDestination and
    // SetRoute.
    if (mTaxiPanel != nullptr) UpdateTaxiFare();
    mTopScreenMap.DropCurrentIcon();
    if (Pda().TutorialId() != 12) route.DeleteDestinationBlip();
    mSelection = nullptr;
    PlaySoundEffect(kPlaceSound, kPlaceVolume);
    // Comes last because the recentre heads for the route's destination while a route is active,
    // and that has to be the new point by now.
    StartRecentre();
}

void cMapApp::SelectIcon(cSprite* icon, const sFixedVector& position) {
    if (icon == nullptr) return;
    cPda& pda = Pda();
    if (const cPdaHelpManager* help = pda.HelpManager()) {
        // While the help is in a mode other than 0 or 3, icon selection is refused unless the help
        // opened by itself.
        if (help->Mode() != 0 && help->Mode() != 3 && !help->IsAutoOpen()) return;
    }
    // The tap that opened the menu over this icon.
    sRingRect ring{};
    if (mMarkerMenuOpen != 0 && RingRect(ring) && ring.x < icon->x && icon->x < ring.x + ring.w &&
        ring.y - ring.h < icon->y && icon->y < ring.y) {
        return;
    }
    if (pda.MapHintState() <= 2 || pda.TutorialId() == 4) return;
    const int32_t kind = IconKind(*icon);
    cRadar& radar = Radar();
    cGpsRoute& route = radar.Route();
    PlaySoundEffect(kPlaceSound, kPlaceVolume);
    // A selected icon already shows the place, so the separate waypoint icon is switched off;
    // PlaceWaypoint switches both of these on.
    route.SetDestinationMarked(false);
    radar.SetDestinationOnMap(false);
    sGpsDestination destination = route.Destination();
    destination.position = position;
    destination.colour = icon->style;
    destination.iconId = static_cast<uint16_t>(kind);
    // The item names a dealer only while a dealer's icon is the destination:
    // the next map shows the dealer's icon wherever an item is named.
    destination.itemId = -1;
    route.SetDestination(destination);
    route.SetRoute(nullptr, PlayerPoint(), position, cGpsRoute::kModeNew);
    if (mTaxiPanel != nullptr) UpdateTaxiFare();
    // The overview has its own copy of the destination icon. It takes the same frame and style,
    // and its position is converted from world to overview coordinates.
    if (cSprite* current = mTopScreenMap.CurrentIcon()) {
        current->SetFrame(radar.GetIconFrame(kind));
        current->style = icon->style;
        current->SetPosition(cTopScreenMap::OverviewX(position.x), cTopScreenMap::OverviewY(position.y));
    }
    // The six kinds are those GetDealerIcons gives for goods it knows by name. For other kinds
    // itemId stays -1 and the site search is skipped.
    if (std::find(kDealerGoodsIcons.begin(), kDealerGoodsIcons.end(), kind) == kDealerGoodsIcons.end()) return;
    for (int32_t site = 0; site < kDealerSiteCount; ++site) {
        const sFixedVector at = GetDealerSitePosition(site);
        // A box test, less than 5 world units on each axis, and the first site that matches wins.
        // The destination was already stored above, so the second SetDestination just adds the
        // site to it.
        if (std::abs(int64_t{at.x} - position.x) < kSamePlace && std::abs(int64_t{at.y} - position.y) < kSamePlace) {
            destination.itemId = site;
            route.SetDestination(destination);
            break;
        }
    }
}

// Looks for the icon closest to the crosshair, moves the view to it and selects it. Without an
// icon in reach, both the view origin and the present selection stay as they are.
void cMapApp::SnapToNearestIcon() {
    mSnapPending = 0;
    cRadar& radar = Radar();
    cSprite* best = FindBlipNear(kCentreX, kCentreY, 30);
    int64_t bestDistance = kSnapReach;
    if (best != nullptr) {
        const int64_t dx = best->x - kCentreX;
        const int64_t dy = best->y - kCentreY;
        bestDistance = dx * dx + dy * dy;
    }
    const auto consider = [&](cSprite* icon) {
        if (icon == nullptr || icon->visible == 0) return;
        const int64_t dx = icon->x - kCentreX;
        const int64_t dy = icon->y - kCentreY;
        const int64_t d = dx * dx + dy * dy;
        // Distances are squared whole pixels, so the reach is strictly under 30 pixels. An icon 18
        // across and 24 down gives 324 + 576 = 900 and is left out; 18 and 23 gives 853 and is
        // taken. On equal distances the earlier candidate stays: the blip, then the destination,
        // then the markers in order.
        if (d <= kSnapReach - 1 && d < bestDistance) {
            best = icon;
            bestDistance = d;
        }
    };
    consider(radar.GetDestinationIconSprite());
    for (int32_t i = 0; i < std::min(UserMarkerCount(), cRadar::kMaxMarks); ++i) consider(radar.GetMarkIconSprite(i));
    if (best == nullptr) return;
    sFixedVector pixel{0, 0, 0};
    // The icon's view position is converted with the present origin, so this must come before
    // SetViewOrigin. The map pixel comes back in fixed point and the shifts drop its fraction.
    radar.WorldToMapPixel(ViewToWorld(best->x, best->y), pixel);
    radar.SetViewOrigin(pixel.x >> kFixedShift, pixel.y >> kFixedShift);
    mSelection = best;
}

// ---------------------------------------------------------------------------
// The marker menu

void cMapApp::SetMenuText1(int32_t pdaTextId) {
    auto* window = dynamic_cast<cSpriteWindow*>(GetChildById(mMenuText1Id));
    if (window == nullptr) return;
    const cSprite* old = window->GetSprite();
    // The new sprite takes over the old one's alpha, so a text changed while the menu is open
    // keeps its strength and one changed before a fade-in stays invisible. It is read here because
    // SetSprite below replaces the old sprite.
    const float alpha = old != nullptr ? old->alpha : 0.0f;
    sTextState& state = TextState();
    // The text colours are shared state that CreateTextSprite picks up. They are saved here and
    // put back before the early return below, so that other texts are not drawn in the menu's
    // colour.
    const uint8_t top = state.topColour;
    const uint8_t bottom = state.bottomColour;
    state.topColour = kPdaTextColour;
    state.bottomColour = kPdaTextColour;
    const uint16_t* text = cTextTable::GetEntry(GetPdaSharedTextTable(), static_cast<uint32_t>(pdaTextId));
    const sWndPoint at = window->GetAbsolutePosition();
    cSprite* sprite = text != nullptr ? SpriteManager().CreateTextSprite(text, kMenuTextFont, at.x, at.y, 1,
                                                                          kSpriteStyleNormal, kMenuTextWidth,
                                                                          kWholeText | kCentred, nullptr, nullptr,
                                                                          kOutline)
                                      : nullptr;
    state.topColour = top;
    state.bottomColour = bottom;
    // A text the table lacks leaves the menu's text as it was.
    if (sprite == nullptr) return;
    window->SetSprite(sprite);
    sprite->SetLayer(kMenuTextLayer, true);
    sprite->SetDrawWhenPaused(false);
    sprite->SetAlpha(alpha);
    window->RePlaceSprite();
}

void cMapApp::OpenMarkerMenu(bool marker) {
    mMenuAnimation = marker ? kMenuGrowMarker : kMenuGrowWaypoint;
    if (cWnd* ring = GetChildById(mMenuRingId)) ring->SetVisible(true);
    // Starting from scale 0 keeps the ring from showing at its former size before the first
    // animation step.
    if (cSprite* ring = ChildSprite(mMenuRingId)) ring->SetScaleFromFixed(0);
    mMarkerMenuOpen = 1;
    // AnimateMarkerMenu counts frames even while the menu is idle, so a new animation has to start
    // the counter at 0 or it would finish at once.
    mMenuFrame = 0;
}

// The menu counts as closed from here on, although the fade and the shrink still run; handlers
// that must wait for them test for kMenuIdle.
void cMapApp::CloseMarkerMenu() {
    mMarkerMenuOpen = 0;
    const cSprite* text2 = ChildSprite(mMenuText2Id);
    // An alpha of exactly 0.5 marks the waypoint menu, whose second text is dimmed. The equality
    // test works because 0.5 is exact in a float and is assigned as that constant, not summed up
    // over frames.
    mMenuAnimation = text2 != nullptr && text2->alpha == 0.5f ? kMenuFadeOutHalf : kMenuFadeOut;
    mMenuFrame = 0;
}

// Turns the selected waypoint into a marker while the menu stays open. If the progress record
// refuses the entry, a message is shown and the menu, the selection and the destination are left
// as they were.
void cMapApp::AddMarker() {
    if (mSelection == nullptr) return;
    const sFixedVector point = ViewToWorld(mSelection->x, mSelection->y);
    if (!cProgressRecord::AddMapEntry(0, point)) {
        const uint16_t* title = cTextTable::GetEntry(GetPdaSharedTextTable(), kTextFullTitle);
        const uint16_t* body = cTextTable::GetEntry(GetAppTextTable(), kTextFullBody);
        Pda().ShowMessageWithButton(0, title, body, nullptr, nullptr, 0);
        return;
    }
    SetMenuText1(kTextMarkerMenu);
    if (cSprite* text2 = ChildSprite(mMenuText2Id)) text2->SetAlpha(1.0f);
    cRadar& radar = Radar();
    // The icon is made for the last entry, so the entry has to be added first: with 3 markers
    // before, the count is now 4 and the index 3.
    if (cSprite* icon = radar.CreateMarkIcon(UserMarkerCount() - 1)) {
        icon->colour = MarkerColourTint(0);
        // Selecting the new icon makes the open menu act on the marker, so the upper half now
        // removes it and the lower half changes its colour.
        mSelection = icon;
    }
    radar.Route().SetDestinationMarked(false);
    radar.SetDestinationOnMap(false);
}

void cMapApp::RemoveMarker() {
    SetMenuText1(kTextWaypointMenu);
    cRadar& radar = Radar();
    const int32_t marker = radar.RemoveMarkIcon(mSelection);
    if (marker >= 0 && marker < UserMarkerCount()) {
        // The entry is read before it is erased, because its position decides whether the waypoint
        // comes back: it does when the marker stood within 5 units of the route's destination.
        const sFixedVector at = UnpackMapPosition(cProgressRecord::GetMapEntry(static_cast<uint32_t>(marker)));
        if (IsSamePlace(at, radar.Route().Destination().position)) radar.SetDestinationOnMap(true);
        cProgressRecord::RemoveMapEntryAt(static_cast<uint32_t>(marker));
    }
    if (cSprite* text2 = ChildSprite(mMenuText2Id)) text2->SetAlpha(0.5f);
    // The marker's icon has gone with its window.
    if (mPreviousSelection == mSelection) mPreviousSelection = nullptr;
    // The selection must not keep pointing at the removed icon. The menu stays open on the
    // destination icon, so its upper half adds a marker again.
    mSelection = radar.GetDestinationIconSprite();
}

void cMapApp::CycleMarkerColour(bool up) {
    const int32_t marker = MarkerOfIcon(mSelection);
    // The null test is needed beside the index test, since MarkerOfIcon can match a null selection
    // to a marker without a sprite.
    if (marker < 0 || mSelection == nullptr) return;
    const auto index = static_cast<uint32_t>(marker);
    const uint32_t word = cProgressRecord::GetMapEntry(index);
    const uint32_t colour = StepMarkerColour(MarkerColour(word), up);
    // The colour is packed in the same word as the position, so just that part is exchanged. The
    // record and the sprite's tint are both updated, which keeps the map showing what is stored.
    cProgressRecord::SetMapEntry(index, WithMarkerColour(word, colour));
    mSelection->colour = MarkerColourTint(colour);
}

// Advances the menu by one frame. Opening takes eight steps, four for the ring and four for the
// texts, before the state is idle and the input handlers accept menu choices. While a taxi request
// is open the counter still runs but nothing is animated.
void cMapApp::AnimateMarkerMenu() {
    const int32_t f = mMenuFrame++;
    if (Radar().Route().IsTaxiRequestOpen()) return;
    cSprite* ring = ChildSprite(mMenuRingId);
    cSprite* text1 = ChildSprite(mMenuText1Id);
    cSprite* text2 = ChildSprite(mMenuText2Id);
    const bool full = UserMarkerCount() >= cRadar::kMaxMarks;
    const auto alpha = [](cSprite* sprite, float a) {
        if (sprite != nullptr) sprite->SetAlpha(a);
    };
    switch (mMenuAnimation) {
        case kMenuGrowWaypoint:
        case kMenuGrowMarker: {
            // Over frames 0 to 3 this is 0, 1365, 2730 and 4096. The last value is full size and
            // moves the menu on to the text fade.
            const int64_t scale = RingGrowth(f);
            if (scale > kFixedOne - 1) {
                if (ring != nullptr) ring->SetScaleFromFixed(kFixedOne);
                const bool marker = mMenuAnimation == kMenuGrowMarker;
                // This can replace the first text's sprite, so text1 fetched above must not be
                // used after it in this step; the fade begins on the next call, which fetches the
                // sprite afresh.
                SetMenuText1(marker ? kTextMarkerMenu : kTextWaypointMenu);
                mMenuAnimation = marker ? kMenuFadeInMarker : kMenuFadeInWaypoint;
                mMenuFrame = 0;
            } else if (ring != nullptr) {
                ring->SetScaleFromFixed(static_cast<int32_t>(scale));
            }
            break;
        }
        case kMenuShrink: {
            const int64_t shrink = RingGrowth(f);
            if (shrink > kFixedOne - 1) {
                mMenuAnimation = kMenuIdle;
                if (cWnd* window = GetChildById(mMenuRingId)) window->SetVisible(false);
                if (ring != nullptr) ring->SetScaleFromFixed(0);
            } else if (ring != nullptr) {
                // The growth played backwards: 4096, 2731, 1366, and then the ring is hidden and
                // its scale set to 0.
                ring->SetScaleFromFixed(static_cast<int32_t>(kFixedOne - shrink));
            }
            break;
        }
        case kMenuFadeInWaypoint:
        case kMenuFadeInMarker: {
            const float e = static_cast<float>(f) / kMenuSteps;
            const bool waypoint = mMenuAnimation == kMenuFadeInWaypoint;
            float a1 = std::min(e, 1.0f);
            // No room for a 21st marker: the waypoint's add option is greyed.
            if (waypoint && full) a1 *= 0.5f;
            alpha(text1, a1);
            // For a waypoint the second text stops at half strength: 0, 0.33, 0.5, 0.5.
            // CloseMarkerMenu later recognises the waypoint menu by that 0.5.
            alpha(text2, waypoint && e > 0.5f ? 0.5f : std::min(e, 1.0f));
            if (e >= 1.0f) mMenuAnimation = kMenuIdle;
            break;
        }
        case kMenuFadeOut:
        case kMenuFadeOutHalf: {
            const float d = std::min(static_cast<float>(f) / kMenuSteps, 1.0f);
            const bool half = mMenuAnimation == kMenuFadeOutHalf;
            if (d >= 1.0f) {
                mMenuAnimation = kMenuShrink;
                mMenuFrame = 0;
            }
            // With the marker list full, the fade starts from 0.5, the strength the waypoint's
            // greyed first text was shown at: 0.5, 0.33, 0.17, 0.
            alpha(text1, full ? 0.5f - 0.5f * d : 1.0f - d);
            alpha(text2, half ? 0.5f - 0.5f * d : 1.0f - d);
            break;
        }
        default:
            mMenuAnimation = kMenuIdle;
            break;
    }
}

// ---------------------------------------------------------------------------
// Input

void cMapApp::StartPadRecentre() {
    // An open menu closes, and only then the selection goes.
    if (mMarkerMenuOpen != 0) {
        CloseMarkerMenu();
        mSelection = nullptr;
    }
    // Worked out before StartRecentre, from the flag as the previous press left it. Without an
    // active route the player is the target on every press.
    const bool toPlayer = mCentredOnDestination != 0 || !Radar().Route().IsActive();
    StartRecentre();
    // StartRecentre has already aimed at the destination or the player. The lines below override
    // that for the player's turn, unless mKeepView holds the view's target.
    if (mKeepView != 0 || !toPlayer) return;
    // Repeated presses alternate between the destination and the player.
    mRecentreTarget = PlayerPoint();
    mCentredOnDestination = 0;
}

void cMapApp::HandlePadSelection() {
    const cPlayer* player = CurrentPlayer();
    if (player == nullptr) return;
    if (Radar().Route().IsTaxiRequestOpen()) {
        HandleTaxiPadSelection();
        return;
    }
    const cPadControlMap& pad = PadOf(*player).ControlMap();
    cPda& pda = Pda();
    const bool tutorial4 = pda.TutorialId() == 4;
    // Choosing happens on release and opening the menu on press. A press on a selected marker or
    // waypoint opens the menu below, so the release that follows finds it open and does not place
    // a waypoint as well.
    if (pad.IsJustReleased(kActionSelect) && mWaypointLocked == 0 && mMarkerMenuOpen == 0) {
        if (tutorial4 && pda.TutorialStep() == 4) pda.SetTutorialStep(5);
        if (mSelection != nullptr && IconKind(*mSelection) != cRadar::kIconDestination) {
            SelectIcon(mSelection, ViewToWorld(mSelection->x, mSelection->y));
        } else if (mMenuAnimation == kMenuIdle) {
            PlaceWaypoint(kCentreX, kCentreY);
        }
    } else if (mSelection != nullptr && !tutorial4 && mMenuAnimation == kMenuIdle) {
        const int32_t kind = IconKind(*mSelection);
        if (kind == cRadar::kIconMark || kind == cRadar::kIconDestination) {
            if (mMarkerMenuOpen == 0) {
                // The menu waits for the player: the select press opens it.
                if (pad.IsJustPressed(kActionSelect)) OpenMarkerMenu(kind == cRadar::kIconMark);
            } else if (kind == cRadar::kIconMark) {
                if (pad.IsJustPressed(kActionAddOrRemove)) {
                    RemoveMarker();
                } else if (!pad.IsJustPressed(kActionKeepMenu)) {
                    // Reached when kActionKeepMenu was not pressed in this frame; that action uses
                    // up the frame and leaves the marker unchanged. One action is handled per
                    // frame, in this order.
                    if (pad.IsJustPressed(kActionColourDown)) {
                        CycleMarkerColour(false);
                    } else if (pad.IsJustPressed(kActionColourUp)) {
                        CycleMarkerColour(true);
                    } else if (pad.IsJustPressed(kActionSelect)) {
                        SelectIcon(mSelection, ViewToWorld(mSelection->x, mSelection->y));
                    }
                }
            } else if (pad.IsJustPressed(kActionAddOrRemove)) {
                AddMarker();
            }
        }
    }
    if (pad.IsJustPressed(kActionRecentre)) StartPadRecentre();
    // Closes a menu whose selection has gone. After StartPadRecentre the open flag is already 0,
    // so the fade is not started a second time.
    if (mSelection == nullptr && mMarkerMenuOpen != 0 && mMenuAnimation == kMenuIdle && !tutorial4) {
        CloseMarkerMenu();
    }
}

void cMapApp::HandleTaxiPadSelection() {
    // The current player is dereferenced without a test here; HandlePadSelection, the caller, has
    // already returned if there is none.
    const cPadControlMap& pad = PadOf(*CurrentPlayer()).ControlMap();
    if (pad.IsJustReleased(kActionSelect) && mWaypointLocked == 0 && mMarkerMenuOpen == 0) {
        if (mSelection != nullptr && IconKind(*mSelection) != cRadar::kIconTaxiDestination) {
            SelectIcon(mSelection, ViewToWorld(mSelection->x, mSelection->y));
            TaxiPanelInput();
            // Remembered so that the panel goes on taking input for this icon while the view is
            // still moving, when mRecentreDone is 0.
            mPreviousSelection = mSelection;
        } else {
            PlaceWaypoint(kCentreX, kCentreY);
            TaxiPanelInput();
        }
    } else if (mSelection != nullptr) {
        const cGpsRoute& route = Radar().Route();
        const int32_t kind = IconKind(*mSelection);
        // The selected icon counts as the destination when it lies within 5 units of it and the
        // route is shown; the panel then takes input whatever the icon's kind.
        const bool atDestination =
            IsSamePlace(ViewToWorld(mSelection->x, mSelection->y), route.Destination().position) && route.IsShown();
        bool input = atDestination;
        if (!input && mRecentreDone == 0) {
            input = kind == cRadar::kIconTaxiDestination || mSelection == mPreviousSelection;
        } else if (!input) {
            // Once the recentre is done, other icons may use the panel too, except the waypoint,
            // the player and the taxi destination, which have to pass the position test above.
            input = kind != cRadar::kIconDestination && kind != cRadar::kIconPlayer &&
                    kind != cRadar::kIconTaxiDestination;
        }
        if (input) TaxiPanelInput();
    } else {
        HideTaxiPanel();
    }
    if (pad.IsJustPressed(kActionRecentre)) StartPadRecentre();
}

int32_t cMapApp::HandleMarkerMenuTouch() {
    const cTouchState& touch = TouchState();
    if (Radar().Route().IsTaxiRequestOpen()) {
        if (mSelection == nullptr || mMenuAnimation != kMenuIdle) {
            HideTaxiPanel();
        } else if (TaxiPanelInput()) {
            return 0;
        }
        return 1;
    }
    const bool tutorial4 = Pda().TutorialId() == 4;
    const int32_t kind = mSelection != nullptr ? IconKind(*mSelection) : -1;
    if (mSelection != nullptr && !tutorial4 && mMenuAnimation == kMenuIdle &&
        (kind == cRadar::kIconMark || kind == cRadar::kIconDestination)) {
        const int32_t tx = touch.X();
        const int32_t ty = touch.Y();
        const bool tapped = touch.IsDownOnFirstTap();
        if (mMarkerMenuOpen == 0) {
            // The menu waits for the player: a tap on the selected icon opens it.
            if (tapped && IsOverIcon(*mSelection, tx, ty)) {
                OpenMarkerMenu(kind == cRadar::kIconMark);
                // Reporting the touch as used keeps the same tap from also moving the view or
                // reaching the ring that has just opened.
                return 0;
            }
            return 1;
        }
        sRingRect ring{};
        // When RingRect fails, over is false and so are both halves, so the zeroed rectangle is
        // not used as a target.
        const bool over = RingRect(ring) && ring.x < tx && tx < ring.x + ring.w;
        const int32_t middle = ring.y - ring.h / 2;
        // The comparisons are strict, so the middle row belongs to neither half. With a lower edge
        // at 132 and h 64 the middle is 100: the upper half is y 69 to 99 and the lower half 101
        // to 131.
        const bool upper = over && ring.y - ring.h < ty && ty < middle;
        const bool lower = over && middle < ty && ty < ring.y;
        if (tapped) {
            if (kind == cRadar::kIconDestination) {
                if (upper) AddMarker();
                // A waypoint has no colour to change, so a tap on the lower half does nothing, but
                // it still counts as used and does not reach the map beneath.
                return upper || lower ? 0 : 1;
            }
            if (upper) {
                RemoveMarker();
                return 0;
            }
            if (lower) {
                CycleMarkerColour(true);
                return 0;
            }
            return 1;
        }
        // A finger held or dragged inside the ring keeps the view still; outside it, the map can
        // be dragged with the menu open.
        return touch.ActiveCount() != 0 && (upper || lower) ? 0 : 1;
    }
    // Reached with no selection, an icon of another kind, tutorial 4 or a running animation. The
    // idle test keeps a running animation from being cut short.
    if (mMarkerMenuOpen != 0 && mMenuAnimation == kMenuIdle && !tutorial4) CloseMarkerMenu();
    return 1;
}

}  // namespace Gui
