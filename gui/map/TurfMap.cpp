/*
 * Draws a city map with one coloured disc per known turf, and lets the player pick a turf, zoom
 * into it, pick a dealer there and start a GPS route. Load fetches the picture and fills the turf
 * table; BuildScreen then makes the child windows, held by id with 0 meaning none. HandleInput
 * changes the selection or starts a zoom, UpdateAnimation moves zoom factor, dots and brightness
 * step by step, and UpdatePulse blinks the selection when nothing moves. mZoomed and mAnimation
 * steer all three. Draw shows the resulting brightness, while RouteTo hands the choice to the
 * radar and loads another app.
 */
#include "gui/map/TurfMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/audio/SoundEffects.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/ProgressSets.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/map/MapLists.h"
#include "gui/map/Radar.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/window/SpriteWindow.h"
#include "gui/window/WidgetBar.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/DealerSites.h"
#include "script/runtime/MapQueries.h"

namespace Gui {

namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 320;
constexpr uint8_t kCapacity = 64;
constexpr int32_t kFormatColour = 5;
constexpr int32_t kFormatTextured = 1;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kPanelLayer = 5;
constexpr int32_t kMapLayer = 6;
constexpr int32_t kDrawType = 3;
constexpr int32_t kRouteSound = 413;
constexpr int32_t kRouteVolume = 127;
constexpr int32_t kMapAppId = 18;
constexpr uint8_t kTurfColour = 11;
constexpr uint8_t kDealerColour = 9;
constexpr int32_t kPreviousAction = 40;
constexpr int32_t kNextAction = 41;
constexpr int32_t kZoomInAction = 42;
constexpr int32_t kZoomOutAction = 43;
constexpr int32_t kPulsePeriod = 20;
constexpr float kZoomSteps = 15.0f;
constexpr float kZoomedFactor = 0.35f;
constexpr uint32_t kZoomMask = 128;
constexpr float kTouchRadius = 30.0f;
// 100 and 34.3 pixels: 35 and 12 through the zoomed factor, taken as 1433/4096.
constexpr float kZoomOutRadius = 409771.0f / 4096.0f;
constexpr float kDealerTouchRadius = 140493.0f / 4096.0f;
constexpr int32_t kNoDealerText = 128;
constexpr int32_t kRouteHintText = 127;
constexpr int32_t kLabel1Text = 102;
constexpr int32_t kLabel2Text = 103;
constexpr uint8_t kLabelColour = 6;
constexpr int32_t kDealerNameBase = 1015;
constexpr uint8_t kBackdropR = 139;
constexpr uint8_t kBackdropG = 168;
constexpr uint8_t kBackdropB = 182;
constexpr uint8_t kPanelEdgeR = 139;
constexpr uint8_t kPanelEdgeG = 137;
constexpr uint8_t kPanelEdgeB = 151;
// Stretch of the phone viewport's width; DrawTurfs divides by it so the discs stay round.
constexpr float kPhoneWidening = 1.11f;
constexpr int32_t kRimSteps = 256;

// One turf as stored: world position in whole units, disc centre on the unzoomed map in pixels
// times 4096 (148636 is 36.29), and the point from which the zoom centre is worked out.
struct sTurfRow {
    int32_t worldX;  // whole units
    int32_t worldY;
    int32_t mapX;  // 20.12
    int32_t mapY;
    int16_t zoomX;
    int16_t zoomY;
    uint8_t gang;
};

// A row's index is the turf number used by mSelectedTurf, kSitesPerTurf and the slots' turf field,
// so the order may not change alone. mapX and mapY are stored rather than worked out, and lie 7
// pixels left of and 10 above what MapPixel's formula gives for the same world point: row 0 has
// 36.3, 97.6 against 43.3, 107.6.
constexpr std::array<sTurfRow, cTurfMap::kTurfCount> kTurfRows = {{
    {-1869, 1154, 148636, 399653, -10, 50, 0},
    {-1297, 1139, 307478, 404041, 60, 45, 6},
    {-493, 1179, 530744, 392338, 129, 45, 6},
    {360, 1710, 767618, 236983, 225, 0, 5},
    {182, 492, 718189, 593335, 215, 122, 3},
    {1094, 438, 971446, 609134, 300, 125, 2},
    {377, -61, 772339, 755127, 215, 197, 8},
    {544, -486, 818714, 879470, 240, 215, 7},
    {487, -1141, 802885, 1071104, 240, 290, 0},
    {-24, -1278, 660983, 1111186, 190, 310, 1},
    {-1219, -1073, 329138, 1051209, 80, 275, 8},
    {-1519, -898, 245829, 1000009, 30, 265, 4},
}};

// Gang g is named by text 906 + g, so gang 3 reads 909.
constexpr int32_t kGangNameBase = 906;
constexpr std::array<sTurfGang, cTurfMap::kGangCount> kGangRows = {{
    {0, 4, 1102, 8, 1098, 29, 71, 126},
    {0, 7, 1106, 6, 1100, 194, 159, 17},
    {0, 6, 1100, 7, 1106, 208, 49, 49},
    {0, 6, 1100, 4, 1102, 34, 131, 39},
    {0, 7, 1106, 6, 1100, 13, 13, 13},
    {0, 4, 1102, 5, 1104, 81, 131, 169},
    {0, 6, 1100, 7, 1106, 228, 215, 184},
    {0, 8, 1098, 3, 1096, 224, 226, 77},
    {0, 5, 1104, 8, 1098, 172, 97, 197},
}};

// The dealer sites of each turf, in slot order; 29 in all.
constexpr std::array<int8_t, cTurfMap::kSlotCount> kSlotSites = {37, 38, 39, 41, 40, 70, 23, 24, 25, 26,
                                                                 27, 76, 79, 18, 1,  75, 19, 4,  5,  15,
                                                                 7,  8,  10, 11, 31, 32, 72, 69, 73};
// Splits kSlotSites by turf: turf 0 takes the first four sites (37, 38, 39, 41), turf 1 the next
// two (40, 70), and so on. A count changed without its sites shifts the dealers of all later
// turfs.
constexpr std::array<int8_t, cTurfMap::kTurfCount> kSitesPerTurf = {4, 2, 3, 4, 1, 2, 1, 3, 2, 2, 3, 2};

constexpr size_t kDiscPoints = kRimSteps + 2;

// A disc of the radius as a triangle fan: its centre, then 257 rim points at
// angles 0 to 65536 in steps of 256. Made once per radius.
const std::array<cGlVtx2dP, kDiscPoints>& Disc(float radius) {
    static const auto make = [](float r) {
        std::array<cGlVtx2dP, kDiscPoints> points{};
        for (int32_t i = 0; i <= kRimSteps; ++i) {
            // i / 256 of a full turn: i = 64 is a quarter, which at radius 120 is the point (0,
            // 120). The last step repeats the first rim point and so closes the fan.
            const float angle = static_cast<float>(i * 256) / 65536.0f * 2.0f * std::numbers::pi_v<float>;
            points[static_cast<size_t>(i + 1)] = {static_cast<int16_t>(std::lround(r * std::cos(angle))),
                                                  static_cast<int16_t>(std::lround(r * std::sin(angle)))};
        }
        return points;
    };
    static const std::array<cGlVtx2dP, kDiscPoints> kPhone = make(120.0f);
    static const std::array<cGlVtx2dP, kDiscPoints> kTablet = make(150.0f);
    return radius < 150.0f ? kPhone : kTablet;
}

int16_t PackedX(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFF); }
int16_t PackedY(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }
uint32_t Pack(int32_t x, int32_t y) { return cPdaApp::PackPoint(static_cast<int16_t>(x), static_cast<int16_t>(y)); }
// Rounds down, below zero too: -1 becomes -1, not 0.
int32_t WholePixel(int32_t fixed) { return fixed >> 12; }

float Distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

const uint16_t* PdaText(int32_t id) {
    return cTextTable::GetEntry(GetPdaSharedTextTable(), static_cast<uint32_t>(id));
}
// Ids run on from the main table into the mission table: kLastMainTextId + 1 is mission entry 0.
// Zero and negative ids name no text and give null.
const uint16_t* MainText(int32_t id) {
    if (id <= 0) return nullptr;
    if (static_cast<uint32_t>(id) > kLastMainTextId) {
        return cTextTable::GetEntry(GetMissionTextTable(), static_cast<uint32_t>(id) - kLastMainTextId - 1);
    }
    return cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(id));
}

// The first tip of the site, when it is shown; tips come from save data, so
// one whose site index lies outside the network names no site.
bool FirstTip(int32_t site, sDealerTip& tip) {
    const int32_t index = FindFirstDealerTip(site);
    if (index < 0) return false;
    tip = cProgressRecord::GetDealerTip(static_cast<uint32_t>(index));
    return tip.mails == 0 || tip.byte10 != 0;
}

const cPlayer* CurrentPlayer() { return PlayerTable().Current(); }

sFixedVector PlayerPoint() {
    const sFixedVector* at = GetPlayerPosition(PlayerTable().CurrentIndex());
    return at != nullptr ? *at : sFixedVector{0, 0, 0};
}

void SetColourBytes(float r, float g, float b, float a) { GetGlInterface().SetColor(r, g, b, a); }

// (R d / 255, G d / 255, B d / 255, d) as vertex bytes.
cGlVtx2dPC Vertex(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, int32_t d) {
    // Colours are premultiplied by the opacity: 139 at d = 128 is 69, rounded down.
    const auto scale = [d](uint8_t c) { return static_cast<uint8_t>(c * d / 255); };
    return {static_cast<int16_t>(x), static_cast<int16_t>(kScreenHeight - y), scale(r), scale(g), scale(b),
            static_cast<uint8_t>(d)};
}

}  // namespace

cTurfMap::cTurfMap(cWnd* parent) : cContainerWnd(0, parent, 0, 0, kWidth, kHeight, kCapacity, false) {}

// DeInit sets the texture id to kNoTexture, so a map that was shut down first does not release it
// twice.
cTurfMap::~cTurfMap() {
    if (mBackgroundTexture != kNoTexture) ResourceManager().Release(mBackgroundTexture);
}

// Null outside the set, and so for any index while the set is empty. The span does not own the
// frames: the caller of Load must keep them alive as long as the map uses them.
const sSpriteFrame* cTurfMap::SetFrame(int32_t n) const {
    if (n < 0 || static_cast<size_t>(n) >= mSpriteSet.size()) return nullptr;
    return &mSpriteSet[static_cast<size_t>(n)];
}

cSpriteWindow* cTurfMap::SpriteWindowOf(uint8_t id) const {
    return id != 0 ? dynamic_cast<cSpriteWindow*>(GetChildById(id)) : nullptr;
}

cSprite* cTurfMap::SpriteOf(uint8_t id) const {
    const cSpriteWindow* window = SpriteWindowOf(id);
    return window != nullptr ? window->GetSprite() : nullptr;
}

// Maps a world point to a pixel of the unzoomed map; ZoomPoint then gives its place during a zoom.
// World 0, 0 gives x = 0.5 * 480 - 70 = 170 and y = 0.5 * 360 + 10 = 190.
uint32_t cTurfMap::MapPixel(const sFixedVector& world) {
    const float x = static_cast<float>(world.x) / 4096.0f;
    const float y = static_cast<float>(world.y) / 4096.0f;
    const float px = (x + 3540.0f) / 7080.0f * 480.0f - 70.0f;
    const float py = ((y + 2520.0f) / -5040.0f + 1.0f) * 360.0f + 10.0f;
    // To the nearest 1/4096 (half away from zero), then down to a pixel.
    const auto whole = [](float v) { return WholePixel(static_cast<int32_t>(std::lround(v * 4096.0f))); };
    return Pack(whole(px), whole(py));
}

// A dealer is shown when he is known or a visible tip names him. The range check comes first
// because a negative site would turn into a huge index in the cast.
bool cTurfMap::IsDealerShown(int32_t site) {
    if (site < 0 || site >= kDealerSiteCount) return false;
    if (IsDealerKnown(static_cast<uint32_t>(site))) return true;
    sDealerTip tip{};
    return FirstTip(site, tip);
}

// --- loading ---

void cTurfMap::Load(std::span<const sSpriteFrame> spriteSet) {
    mSpriteSet = spriteSet;
    // A table too short to hold the entry gives no picture: the map then
    // draws its backdrop only.
    const uint16_t id = GetBackgroundTextureId(kPictureEntry);
    if (id != kNoResourceId) {
        if (TextureResource(id) == nullptr) RequestTextureRepeat(id, kTextureCategoryScreens);
        // An id that names no texture (or finds no room) is not held.
        if (id != mBackgroundTexture && TextureResource(id) != nullptr) {
            if (mBackgroundTexture != kNoTexture) ResourceManager().Release(mBackgroundTexture);
            mBackgroundTexture = id;
            // This reference is what DeInit or the destructor gives back. Loading the same id
            // again takes no second one, so the counts stay paired.
            ResourceManager().AddRef(id);
        }
    }
    InitTurfData();
    SetCallback(kGuiEventPadAccept, OnPadAccept);
}

// Rebuilds the turfs from the table and counts the known ones, which HandleInput needs. Clearing a
// turf also drops its icon window id and brightness, so BuildScreen has to come after this.
void cTurfMap::InitTurfData() {
    mKnownTurfCount = 0;
    for (int32_t i = 0; i < kTurfCount; ++i) {
        const sTurfRow& row = kTurfRows[static_cast<size_t>(i)];
        sTurf& turf = mTurfs[static_cast<size_t>(i)];
        turf = {};
        turf.worldX = row.worldX * 4096;
        turf.worldY = row.worldY * 4096;
        turf.mapX = row.mapX;
        turf.mapY = row.mapY;
        turf.zoomCentreX = row.zoomX;
        turf.zoomCentreY = row.zoomY;
        turf.gang = row.gang;
        if (IsGangKnown(turf.gang)) ++mKnownTurfCount;
    }
    for (int32_t g = 0; g < kGangCount; ++g) {
        mGangs[static_cast<size_t>(g)] = kGangRows[static_cast<size_t>(g)];
        mGangs[static_cast<size_t>(g)].nameText = kGangNameBase + g;
    }
}

void cTurfMap::DeInit() {
    if (mBackgroundTexture != kNoTexture) ResourceManager().Release(mBackgroundTexture);
    mBackgroundTexture = kNoTexture;
    Pda().SetDrawPostMask(0);
}

// --- the screen ---

void cTurfMap::BuildScreen() {
    mWindowIds.fill(0);
    for (sTurfDealerSlot& slot : mSlots) {
        slot.dotWindow = 0;
        slot.goodsWindow = 0;
    }
    mWindowIds[kTitle] = AddSpriteWindow(SetFrame(kTitleFrame), 316, 20, kDrawType, 1024, 768, 0);
    if (cSprite* title = SpriteOf(mWindowIds[kTitle])) title->SetLayer(kPanelLayer, true);

    CreateDealerDots();

    // Icon windows take draw type 3 and no size of their own, as the dots.
    mWindowIds[kArrow] = AddSpriteWindow(Radar().GetIconFrame(kArrowIcon), 0, 0, kDrawType, 0, 0, 0);
    const sFixedVector player = PlayerPoint();
    mArrowPoint = MapPixel(player);
    if (cSprite* arrow = SpriteOf(mWindowIds[kArrow])) {
        arrow->SetLayer(kMapLayer, true);
        if (const cPlayer* ped = CurrentPlayer()) {
            arrow->SetRotation(static_cast<uint16_t>(-VehicleOrSelf(*ped).GetHeading()));
        }
    }
    MoveTo(mWindowIds[kArrow], PackedX(mArrowPoint), PackedY(mArrowPoint));

    // The nearest turf, known or not; the lower index on equal distances.
    uint32_t nearest = std::numeric_limits<uint32_t>::max();
    for (int32_t i = 0; i < kTurfCount; ++i) {
        const sTurf& turf = mTurfs[static_cast<size_t>(i)];
        const uint32_t d = MapDistance(player, {turf.worldX, turf.worldY, turf.worldZ});
        if (d < nearest) {
            nearest = d;
            mSelectedTurf = i;
        }
    }

    mWindowIds[kInfoPanel] = AddSpriteWindow(SetFrame(kInfoPanelFrame), 0, 0, kDrawType, 0, 0, 0);
    if (cSprite* panel = SpriteOf(mWindowIds[kInfoPanel])) panel->SetLayer(kPanelLayer, true);
    Show(mWindowIds[kInfoPanel], false);

    for (sTurf& turf : mTurfs) {
        // Parked off screen and transparent until ShowDealerInfo moves the icon of a turf without
        // shown dealers to its centre.
        turf.iconWindow = AddSpriteWindow(Radar().GetIconFrame(kTurfIcon), -50, -50, kDrawType, 0, 0, 0);
        if (cSprite* icon = SpriteOf(turf.iconWindow)) {
            icon->SetLayer(kMapLayer, true);
            icon->SetAlpha(0.0f);
        }
    }
    ShowTurfInfo(mSelectedTurf);
    SetAlpha(0.0f);
}

// Fills the slots in table order and makes a dot for those whose dealer is shown. A hidden dealer
// still takes his slot, with window ids 0, so that slot numbers stay tied to kSlotSites and the
// counts per turf. Such a slot's mapPoint is not set here, so test IsDealerShown or dotWindow
// before using it.
void cTurfMap::CreateDealerDots() {
    int32_t next = 0;
    size_t site = 0;
    for (int32_t t = 0; t < kTurfCount; ++t) {
        for (int32_t k = 0; k < kSitesPerTurf[static_cast<size_t>(t)]; ++k, ++site) {
            if (next >= kSlotCount) break;
            sTurfDealerSlot& slot = mSlots[static_cast<size_t>(next++)];
            slot.site = kSlotSites[site];
            slot.turf = t;
            slot.dotWindow = 0;
            slot.goodsWindow = 0;
            if (!IsDealerShown(slot.site)) continue;
            slot.mapPoint = MapPixel(GetDealerSitePosition(slot.site));
            const int16_t x = PackedX(slot.mapPoint);
            const int16_t y = PackedY(slot.mapPoint);
            slot.dotWindow = AddSpriteWindow(SetFrame(kDotFrame), x, y, kDrawType, 1024, 768, 0);
            cSprite* dot = SpriteOf(slot.dotWindow);
            if (dot != nullptr) dot->SetLayer(kMapLayer, true);
            sDealerTip tip{};
            if (FirstTip(slot.site, tip)) {
                const bool buys = tip.active != 0;
                slot.goodsWindow =
                    AddSpriteWindow(Radar().GetIconFrame(buys ? kBuyIcon : kSellIcon), x, y, kDrawType, 0, 0, 0);
                const uint32_t tint = buys ? kBuyTint : kSellTint;
                if (cSprite* goods = SpriteOf(slot.goodsWindow)) {
                    goods->SetLayer(kMapLayer, true);
                    goods->colour = tint;
                }
                // The goods icon stays hidden on the whole map, where the dot's tint tells the
                // same; it appears once the zoom in has ended.
                Show(slot.goodsWindow, false);
                if (dot != nullptr) dot->colour = tint;
            } else if (dot != nullptr) {
                dot->colour = kPlainDealerTint;
            }
        }
    }
    mSlotCount = next;
}

void cTurfMap::SetPanelText(eWindow window, const uint16_t* text, int32_t font, int32_t x, int32_t y,
                            int32_t maxWidth, int32_t h, uint32_t alignment) {
    uint8_t& id = mWindowIds[window];
    // A text block holds glyphs for the text it was made for; a longer one
    // set into it would lose its end, so a new text gets a window of its own
    // where it stood.
    if (id != 0) {
        RemoveChildById(id);
        id = 0;
    }
    id = AddTextWindow(text, font, x, y, kDrawType, maxWidth, h, alignment, 0);
    if (cSprite* sprite = SpriteOf(id)) {
        sprite->SetLayer(kPanelLayer, true);
        SpriteManager().DestroyShadows(sprite);
    }
}

void cTurfMap::SetLabel(eWindow window, int32_t text, int32_t y) {
    // The two labels stand out from the panel's texts in colour pair 6.
    sTextState& state = TextState();
    // The text state is shared: the colours are set just for the window made next and put back to
    // 0, or later texts would take them too.
    state.topColour = kLabelColour;
    state.bottomColour = kLabelColour;
    SetPanelText(window, PdaText(text), 1, 0, y, 475, 272, 2);
    state.topColour = 0;
    state.bottomColour = 0;
}

void cTurfMap::SetPanelIcon(eWindow window, int32_t frame, int32_t x, int32_t y) {
    uint8_t& id = mWindowIds[window];
    if (id != 0) {
        // Unlike a text, an icon is swapped in place, so x and y count only while there is no
        // window yet.
        if (cSprite* sprite = SpriteOf(id)) sprite->SetFrame(SetFrame(frame));
        return;
    }
    id = AddSpriteWindow(SetFrame(frame), x, y, kDrawType, 1024, 768, 0);
    if (cSprite* sprite = SpriteOf(id)) sprite->SetLayer(kPanelLayer, true);
}

// Refills the side panel for one turf. The names change with the turf and are made anew; the two
// labels have fixed texts, so they are made once, while their id is still 0.
void cTurfMap::ShowTurfInfo(int32_t turfIndex) {
    if (turfIndex < 0 || turfIndex >= kTurfCount) return;
    const sTurf& turf = mTurfs[static_cast<size_t>(turfIndex)];
    const sTurfGang& gang = mGangs[turf.gang % kGangCount];
    SetPanelText(kGangName, MainText(gang.nameText), 0, 0, 40, 475, 272, 2);
    if (mWindowIds[kLabel1] == 0) SetLabel(kLabel1, kLabel1Text, 70);
    SetPanelText(kGoodsBText, MainText(gang.goodsBText), 1, -50, 100, 480, 272, 2);
    SetPanelIcon(kGoodsBIcon, gang.goodsB, 440, 84);
    if (mWindowIds[kLabel2] == 0) SetLabel(kLabel2, kLabel2Text, 130);
    SetPanelText(kGoodsAText, MainText(gang.goodsAText), 1, -50, 160, 480, 272, 2);
    SetPanelIcon(kGoodsAIcon, gang.goodsA, 440, 146);
    const int32_t zone = GetNavigationZone(turf.worldX, turf.worldY, turf.worldZ);
    SetPanelText(kZoneName, MainText(zone), 1, -10, 270, 480, 272, 2);
}

// Takes screen positions, while a child's position counts from the map's corner: with the map at
// 0, 20, screen point 100, 50 becomes 100, 30. An id of 0 or one without a window is ignored.
void cTurfMap::MoveTo(uint8_t id, int32_t screenX, int32_t screenY) {
    cWnd* window = id != 0 ? GetChildById(id) : nullptr;
    if (window == nullptr) return;
    const sWndPoint origin = GetAbsolutePosition();
    window->SetPosition(screenX - origin.x, screenY - origin.y);
}

void cTurfMap::Show(uint8_t id, bool shown) {
    if (cWnd* window = id != 0 ? GetChildById(id) : nullptr) window->SetVisible(shown);
}

void cTurfMap::HideDealerWindows() {
    for (eWindow w : {kInfoPanel, kNoDealerNote, kDealerName, kRouteHint}) Show(mWindowIds[w], false);
}

// --- pulses and input ---

void cTurfMap::UpdatePulse() {
    // Unzoomed, the selected turf blinks; zoomed, the selected dealer's dot does. Each branch
    // resets the other's counter, so a blink begins at its brightest.
    if (mZoomed == 0) {
        if (mAnimation == kNoAnimation) {
            for (sTurf& turf : mTurfs) turf.brightness = kFullBrightness;
            // The cosine takes the brightness from 180 at pulse 0 to 40 at pulse 10 and back at
            // 20. It is written after the loop, which would otherwise overwrite it.
            const float phase = 2.0f * std::numbers::pi_v<float> * static_cast<float>(mTurfPulse) / kPulsePeriod;
            mTurfs[static_cast<size_t>(mSelectedTurf)].brightness =
                static_cast<uint32_t>(110.0f + 70.0f * std::cos(phase));
            ++mTurfPulse;
        }
        mDealerPulse = 0;
        return;
    }
    mTurfPulse = 0;
    if (mAnimation != kNoAnimation || mSelectedDealer == -1) return;
    for (int32_t i = 0; i < mSlotCount; ++i) {
        const sTurfDealerSlot& slot = mSlots[static_cast<size_t>(i)];
        if (slot.turf != mSelectedTurf || slot.dotWindow == 0 || !IsDealerShown(slot.site)) continue;
        // The turf's shown dots go back to opaque first, or the one selected before would stay
        // half faded.
        if (cSprite* dot = SpriteOf(slot.dotWindow)) dot->SetAlpha(1.0f);
    }
    const float phase = 2.0f * std::numbers::pi_v<float> * static_cast<float>(mDealerPulse) / kPulsePeriod;
    if (cSprite* dot = SpriteOf(mSlots[static_cast<size_t>(mSelectedDealer)].dotWindow)) {
        dot->SetAlpha(0.575f + 0.425f * std::cos(phase));
    }
    ++mDealerPulse;
}

// Steps round the ring of turfs, passing unknown ones. Adding kTurfCount keeps the sum from going
// negative: from 0 with step -1 gives 11. The twelfth step lands on the start again and ends the
// loop, so with no known turf the start is returned.
int32_t cTurfMap::NextKnownTurf(int32_t from, int32_t step) const {
    int32_t t = from;
    for (int32_t n = 0; n < kTurfCount; ++n) {
        t = (t + step + kTurfCount) % kTurfCount;
        if (IsGangKnown(mTurfs[static_cast<size_t>(t)].gang)) return t;
    }
    return from;
}

// Starts the zoom on the selected turf. mZoomed goes to 1 at once, not when the animation ends, so
// input and pulses follow the zoomed rules from the first frame; ZoomOut leaves the clearing to
// the last step of UpdateAnimation.
void cTurfMap::ZoomIn() {
    mAnimation = kZoomIn;
    mTurfs[static_cast<size_t>(mSelectedTurf)].brightness = kFullBrightness;
    mAnimationFrame = 0;
    mZoomed = 1;
}

void cTurfMap::ZoomOut() {
    mAnimation = kZoomOut;
    HideDealerWindows();
    mAnimationFrame = 0;
    if (cSprite* icon = SpriteOf(mTurfs[static_cast<size_t>(mSelectedTurf)].iconWindow)) icon->SetAlpha(0.0f);
    for (int32_t i = 0; i < mSlotCount; ++i) {
        const sTurfDealerSlot& slot = mSlots[static_cast<size_t>(i)];
        cSprite* dot = SpriteOf(slot.dotWindow);
        if (dot == nullptr) continue;
        // The end of the zoom in gave tipped dots an icon frame and the plain tint. Frame and tint
        // both go back here to what CreateDealerDots chose; the goods sprite has kept that tint.
        dot->SetFrame(SetFrame(kDotFrame));
        if (slot.goodsWindow != 0) {
            Show(slot.goodsWindow, false);
            if (const cSprite* goods = SpriteOf(slot.goodsWindow)) dot->colour = goods->colour;
        }
    }
}

// Acts by mZoomed: unzoomed it selects turfs or zooms in, zoomed it picks dealers, starts a route
// or zooms out.
void cTurfMap::HandleInput(bool widgetBarOpen) {
    if (const cPdaApp* app = Pda().GetCurrentApp()) {
        if (const cWidgetBar* bar = app->WidgetBar(); bar != nullptr && bar->State() > cWidgetBar::kOpen) return;
    }
    // The help pop-up's animation state: idle (0) and the markers' reveal
    // (3) leave the map its input.
    if (const cPdaHelpManager* help = Pda().HelpManager(); help != nullptr && help->State() != 0 && help->State() != 3) {
        return;
    }
    // With fewer than two known turfs there is no choice to make, and no touch or button acts
    // here, zooming included.
    if (mKnownTurfCount < 2) return;
    const cTouchState& touch = TouchState();
    const float tx = static_cast<float>(touch.X());
    const float ty = static_cast<float>(touch.Y());
    const bool began = touch.GetFrameEvent() != 0;
    const cMainPad* pad = cMainPad::Get(0);
    const auto pressed = [pad](int32_t action) { return pad != nullptr && pad->ControlMap().IsJustPressed(action); };

    if (mZoomed == 0) {
        const bool doubleTap = touch.IsDoubleTap();
        if (began || doubleTap) {
            // The first hit in table order wins, not the nearest. Turfs 6 and 7 lie about 32
            // pixels apart, so their circles overlap: a touch at 194, 200 is 16.6 from turf 6 and
            // 15.8 from turf 7, and with both known it picks turf 6.
            for (int32_t i = 0; i < kTurfCount; ++i) {
                const sTurf& turf = mTurfs[static_cast<size_t>(i)];
                if (!IsGangKnown(turf.gang)) continue;
                const float d = Distance(static_cast<float>(turf.mapX) / 4096.0f,
                                         static_cast<float>(turf.mapY) / 4096.0f, tx, ty);
                if (d >= kTouchRadius) continue;
                // ZoomIn uses mSelectedTurf, not i, so a double tap relies on its first tap having
                // selected the turf.
                if (doubleTap) {
                    ZoomIn();
                } else if (i != mSelectedTurf) {
                    mSelectedTurf = i;
                    ShowTurfInfo(i);
                    mTurfPulse = 0;
                }
                break;
            }
        }
        if (pressed(kPreviousAction) || pressed(kNextAction)) {
            mSelectedTurf = NextKnownTurf(mSelectedTurf, pressed(kPreviousAction) ? -1 : 1);
            ShowTurfInfo(mSelectedTurf);
            mTurfPulse = 0;
        } else if (!widgetBarOpen && pressed(kZoomInAction)) {
            ZoomIn();
        }
        return;
    }

    if (!widgetBarOpen && pressed(kZoomOutAction)) {
        ZoomOut();
        return;
    }
    if (began) {
        const cSprite* panel = SpriteOf(mWindowIds[kInfoPanel]);
        // The panel's y is its bottom edge: at 200, 150 with height 60 it takes touches with y
        // between 90 and 150. This is tested before the distance, so a touch on the panel never
        // zooms out.
        if (panel != nullptr && panel->visible != 0 && tx > panel->x && tx < panel->x + panel->GetWidth() &&
            ty > panel->y - panel->height && ty < panel->y) {
            RouteToSelection();
        } else {
            const sTurf& turf = mTurfs[static_cast<size_t>(mSelectedTurf)];
            // Turf and dealer points are kept unzoomed and pass through ZoomPoint before the
            // compare, so the touch is matched with what is on screen.
            const uint32_t c = Pda().ZoomPoint(Pack(WholePixel(turf.mapX), WholePixel(turf.mapY)));
            if (Distance(PackedX(c), PackedY(c), tx, ty) >= kZoomOutRadius) {
                ZoomOut();
                return;
            }
            int32_t chosen = -1;
            for (int32_t i = 0; i < mSlotCount && chosen < 0; ++i) {
                const sTurfDealerSlot& slot = mSlots[static_cast<size_t>(i)];
                if (slot.turf != mSelectedTurf || !IsDealerShown(slot.site)) continue;
                const uint32_t p = Pda().ZoomPoint(slot.mapPoint);
                if (Distance(PackedX(p), PackedY(p), tx, ty) < kDealerTouchRadius) chosen = i;
            }
            ShowDealerInfo(chosen >= 0 ? 1 : 0, chosen);
        }
    }
    CycleDealers();
}

void cTurfMap::CycleDealers() {
    const cMainPad* pad = cMainPad::Get(0);
    if (pad == nullptr) return;
    const bool previous = pad->ControlMap().IsJustPressed(kPreviousAction);
    const bool next = pad->ControlMap().IsJustPressed(kNextAction);
    if (!previous && !next) return;
    std::array<int32_t, kSlotCount> shown{};
    int32_t count = 0;
    for (int32_t i = 0; i < mSlotCount; ++i) {
        const sTurfDealerSlot& slot = mSlots[static_cast<size_t>(i)];
        if (slot.turf == mSelectedTurf && IsDealerShown(slot.site)) shown[static_cast<size_t>(count++)] = i;
    }
    if (count == 0) return;
    // The index is kept across turfs: brought into this turf's list first,
    // then stepped.
    int32_t index = ((sDealerCycle % count) + count) % count;
    // An index of 3 kept from another turf becomes 0 where three dealers are shown; next then
    // gives 1, and previous wraps to 2.
    if (previous) {
        index = index - 1 < 0 ? count - 1 : index - 1;
    } else {
        index = index + 1 >= count ? 0 : index + 1;
    }
    sDealerCycle = index;
    ShowDealerInfo(1, shown[static_cast<size_t>(index)]);
}

// Sets the pop-up to one of three states: a note at the turf's centre when it has no shown dealer,
// whatever was asked; nothing when select is 0 or the slot is out of range; otherwise the name and
// route hint beside the chosen dot. mSelectedDealer, which the pulse and RouteToSelection read,
// changes in the last two only.
void cTurfMap::ShowDealerInfo(int32_t select, int32_t slotIndex) {
    int32_t shownCount = 0;
    for (int32_t i = 0; i < mSlotCount; ++i) {
        const sTurfDealerSlot& slot = mSlots[static_cast<size_t>(i)];
        if (slot.turf == mSelectedTurf && IsDealerShown(slot.site)) ++shownCount;
    }
    const sTurf& turf = mTurfs[static_cast<size_t>(mSelectedTurf)];
    if (shownCount == 0) {
        const uint32_t c = Pda().ZoomPoint(Pack(WholePixel(turf.mapX), WholePixel(turf.mapY)));
        const int16_t cx = PackedX(c);
        const int16_t cy = PackedY(c);
        MoveTo(turf.iconWindow, cx, cy);
        if (cSprite* icon = SpriteOf(turf.iconWindow)) icon->SetAlpha(1.0f);
        MoveTo(mWindowIds[kInfoPanel], cx, cy);
        // The panel is shown here too, so that a touch on it starts a route; with no dealer
        // selected that goes to the turf itself.
        Show(mWindowIds[kInfoPanel], true);
        if (mWindowIds[kNoDealerNote] == 0) {
            mWindowIds[kNoDealerNote] =
                AddTextWindow(PdaText(kNoDealerText), 1, cx + 10, cy - 55, kDrawType, 160, 768, 0, 0);
            if (cSprite* note = SpriteOf(mWindowIds[kNoDealerNote])) note->SetLayer(kPanelLayer, true);
        } else {
            MoveTo(mWindowIds[kNoDealerNote], cx + 10, cy - 55);
        }
        Show(mWindowIds[kNoDealerNote], true);
        return;
    }
    if (select == 0 || slotIndex < 0 || slotIndex >= mSlotCount) {
        mSelectedDealer = -1;
        HideDealerWindows();
        for (int32_t i = 0; i < mSlotCount; ++i) {
            const sTurfDealerSlot& slot = mSlots[static_cast<size_t>(i)];
            if (slot.turf != mSelectedTurf || !IsDealerShown(slot.site)) continue;
            if (cSprite* dot = SpriteOf(slot.dotWindow)) dot->SetAlpha(1.0f);
        }
        return;
    }
    mSelectedDealer = slotIndex;
    const sTurfDealerSlot& slot = mSlots[static_cast<size_t>(slotIndex)];
    const cSprite* dot = SpriteOf(slot.dotWindow);
    // The dot already stands at its zoomed place; mapPoint, an unzoomed pixel, is only the
    // fallback when there is no sprite.
    const int32_t x = dot != nullptr ? dot->x : PackedX(slot.mapPoint);
    const int32_t y = dot != nullptr ? dot->y : PackedY(slot.mapPoint);
    MoveTo(mWindowIds[kInfoPanel], x, y);
    Show(mWindowIds[kInfoPanel], true);
    const uint16_t* name = MainText(kDealerNameBase + slot.site);
    // Made anew for each dealer, as the panel's texts are.
    if (mWindowIds[kDealerName] != 0) RemoveChildById(mWindowIds[kDealerName]);
    mWindowIds[kDealerName] = AddTextWindow(name, 0, x + 10, y - 58, kDrawType, 160, 768, 0, 0);
    if (cSprite* sprite = SpriteOf(mWindowIds[kDealerName])) sprite->SetLayer(kPanelLayer, true);
    MoveTo(mWindowIds[kDealerName], x + 10, y - 58);
    Show(mWindowIds[kDealerName], true);
    if (mWindowIds[kRouteHint] == 0) {
        mWindowIds[kRouteHint] =
            AddTextWindow(PdaText(kRouteHintText), 1, x + 10, y - 38, kDrawType, 160, 768, 0, 0);
        if (cSprite* sprite = SpriteOf(mWindowIds[kRouteHint])) sprite->SetLayer(kPanelLayer, true);
    } else if (cSprite* sprite = SpriteOf(mWindowIds[kRouteHint])) {
        sprite->SetAlpha(1.0f);
    }
    MoveTo(mWindowIds[kRouteHint], x + 10, y - 38);
    Show(mWindowIds[kRouteHint], true);
}

// --- routing ---

void cTurfMap::RouteTo(const sFixedVector& point, int32_t site) {
    cRadar& radar = Radar();
    radar.SetDestinationOnMap(true);
    cGpsRoute& route = radar.Route();
    route.SetDestinationMarked(true);
    // A copy is changed and written back, so fields not set here, such as the icon id, keep their
    // values.
    sGpsDestination destination = route.Destination();
    destination.colour = site == -1 ? kTurfColour : kDealerColour;
    destination.itemId = site;
    destination.position = point;
    route.SetDestination(destination);
    route.SetCentreMapOnRoute(true);
    cPlayer* player = PlayerTable().Current();
    // Comes after the destination is stored and before the map app is loaded, so that app starts
    // with the route already set.
    route.SetRoute(player, PlayerPoint(), point, cGpsRoute::kModeNew);
    Pda().LoadApp(kMapAppId);
    PlaySoundEffect(kRouteSound, kRouteVolume);
}

// A selected dealer goes before the turf; site -1 tells RouteTo that the goal is a turf and picks
// its colour.
void cTurfMap::RouteToSelection() {
    if (mSelectedDealer >= 0 && mSelectedDealer < mSlotCount) {
        const int32_t site = mSlots[static_cast<size_t>(mSelectedDealer)].site;
        RouteTo(GetDealerSitePosition(site), site);
        return;
    }
    const sTurf& turf = mTurfs[static_cast<size_t>(mSelectedTurf)];
    RouteTo({turf.worldX, turf.worldY, turf.worldZ}, -1);
}

// Finds the map through the event's sender and ignores a sender of another type. On the unzoomed
// map the button does nothing here.
void cTurfMap::OnPadAccept(GuiEvent* event) {
    auto* map = event != nullptr ? dynamic_cast<cTurfMap*>(event->sender) : nullptr;
    if (map == nullptr || map->mZoomed != 1) return;
    map->RouteToSelection();
}

// --- animations ---

void cTurfMap::SetAnimation(int32_t state) {
    mAnimation = state;
    mAnimationFrame = 0;
    if (state == kZoomOut) Show(mWindowIds[kInfoPanel], false);
}

// Back to the unzoomed view: factor 1, no zoom layers, centre in the middle of 480 x 320. The
// turfs go dark, the state from which kSweepIn lights them one by one.
void cTurfMap::Reset() {
    mZoomed = 0;
    Pda().SetZoomFactor(1.0f);
    Pda().SetZoomLayers(0, Pack(240, 160));
    for (sTurf& turf : mTurfs) turf.brightness = 0;
}

// b is the share of the whole-map view: 1 unzoomed, 0 fully zoomed. Dots are placed with
// ZoomPoint, so factor and centre must be set before the call. The selected turf's dots and disc
// keep their strength, while the others fade with b: at 0.5 their discs are at 90.
void cTurfMap::PlaceDealerDots(float b) {
    for (int32_t i = 0; i < mSlotCount; ++i) {
        const sTurfDealerSlot& slot = mSlots[static_cast<size_t>(i)];
        if (slot.dotWindow == 0) continue;
        const uint32_t p = Pda().ZoomPoint(slot.mapPoint);
        MoveTo(slot.dotWindow, PackedX(p), PackedY(p));
        if (slot.turf != mSelectedTurf) {
            if (cSprite* dot = SpriteOf(slot.dotWindow)) dot->SetAlpha(b);
        }
    }
    for (int32_t t = 0; t < kTurfCount; ++t) {
        if (t != mSelectedTurf) mTurfs[static_cast<size_t>(t)].brightness = static_cast<uint32_t>(b * 180.0f);
    }
}

// Advances the running animation by one step. Sweeps switch the known turfs on or off one after
// another; zooms blend between the whole map and one turf over 15 frames. The frame counter goes
// up at the end even with no animation, so whoever starts one has to set it to 0.
void cTurfMap::UpdateAnimation() {
    const int32_t f = mAnimationFrame;
    const int32_t kind = mAnimation;
    switch (kind) {
        case kSweepIn:
        case kSweepOut: {
            // In a sweep in, frame 0 gives false and frame 1 true, so the turf is dark and then
            // lit. A sweep out is the reverse.
            const bool lit = (f == 0) == (kind == kSweepOut);
            mTurfs[static_cast<size_t>(std::clamp(mSweepTurf, 0, kTurfCount - 1))].brightness =
                lit ? kFullBrightness : 0;
            if (f != 0) {
                int32_t next = -1;
                for (int32_t t = mSweepTurf + 1; t < kTurfCount && next < 0; ++t) {
                    if (IsGangKnown(mTurfs[static_cast<size_t>(t)].gang)) next = t;
                }
                // The increment at the end makes this 1, so the first turf takes two steps and
                // each later one a single step.
                mAnimationFrame = 0;
                if (next >= 0) {
                    mSweepTurf = next;
                } else {
                    mSweepTurf = 0;
                    mAnimation = kNoAnimation;
                }
            }
            break;
        }
        case kZoomIn:
        case kZoomOut: {
            // Frame 15 gives exactly 1.0 and sets the final view; only frame 16 passes the test
            // below. The closing work thus finds the zoom factor and the dots already at their
            // last values.
            float t = static_cast<float>(f) / kZoomSteps;
            if (t > 1.0f) {
                if (kind == kZoomIn) {
                    mAnimation = kNoAnimation;
                    ShowDealerInfo(0, -1);
                    mAnimationFrame = 0;
                    for (int32_t i = 0; i < mSlotCount; ++i) {
                        const sTurfDealerSlot& slot = mSlots[static_cast<size_t>(i)];
                        cSprite* dot = SpriteOf(slot.dotWindow);
                        if (slot.turf != mSelectedTurf || dot == nullptr) continue;
                        sDealerIcons icons;
                        sDealerTip tip{};
                        // A dealer with icons and a shown tip turns from a tinted dot into his
                        // icon in the plain tint, with the goods icon 4 pixels to the right; the
                        // others get the plain dealer frame.
                        const bool tipped = GetDealerIcons(slot.site, icons) >= 0 && FirstTip(slot.site, tip);
                        if (tipped) {
                            dot->SetFrame(Radar().GetIconFrame(icons.icon1));
                            dot->colour = kPlainDealerTint;
                            if (slot.goodsWindow != 0) {
                                MoveTo(slot.goodsWindow, dot->x + 4, dot->y);
                                Show(slot.goodsWindow, true);
                            }
                        } else {
                            dot->SetFrame(SetFrame(kPlainDealerFrame));
                        }
                    }
                } else {
                    mAnimation = kNoAnimation;
                    mZoomed = 0;
                    Pda().SetDrawPostMask(0);
                    mSelectedDealer = -1;
                }
                t = 1.0f;
            }
            // a is how far the view is zoomed in, in both directions: halfway, the factor is 0.5 *
            // 0.35 + 0.5 = 0.675.
            const float a = kind == kZoomIn ? t : 1.0f - t;
            const float b = 1.0f - a;
            Pda().SetZoomFactor(a * kZoomedFactor + b);
            const sTurf& turf = mTurfs[static_cast<size_t>(mSelectedTurf)];
            // Turf 4 has zoom centre 215, 122 and gives 193, 198: x is scaled by 0.9 and cut, y is
            // counted from the other edge.
            Pda().SetZoomLayers(kZoomMask,
                                Pack(static_cast<int32_t>(turf.zoomCentreX * 0.9f), 320 - turf.zoomCentreY));
            PlaceDealerDots(b);
            if (mWindowIds[kArrow] != 0) {
                const uint32_t p = Pda().ZoomPoint(mArrowPoint);
                MoveTo(mWindowIds[kArrow], PackedX(p), PackedY(p));
            }
            break;
        }
        default: break;
    }
    ++mAnimationFrame;
}

// --- drawing ---

void cTurfMap::Draw(int32_t pass) {
    cContainerWnd::Draw(pass);
    if (pass != 0 || mFade <= 0.0f) return;
    cGlInterface& gl = GetGlInterface();
    const cPdaApp* app = Pda().GetCurrentApp();
    const int32_t o = app != nullptr ? app->Offset().y : 0;
    const int32_t d = static_cast<int32_t>(std::min(mFade, 1.0f) * 255.0f);

    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    const cGlVtx2dPC backdrop[4] = {Vertex(0, o, kBackdropR, kBackdropG, kBackdropB, d),
                                    Vertex(480, o, kBackdropR, kBackdropG, kBackdropB, d),
                                    Vertex(0, o + 320, kBackdropR, kBackdropG, kBackdropB, d),
                                    Vertex(480, o + 320, kBackdropR, kBackdropG, kBackdropB, d)};
    gl.BindTexture(0, true);
    gl.DrawQuadTEMP(backdrop, kFormatColour, 0);

    // Leaves before the matrix push, so nothing has to be undone. With no picture, the discs and
    // the side panel are not drawn either.
    if (mBackgroundTexture == kNoTexture || LoadedTexture(mBackgroundTexture) == nullptr) return;

    const bool phone = IsPhoneDevice();
    gl.MatrixMode(kGlProjection);
    gl.PushMatrix();
    Pda().ApplyZoomProjection();
    gl.MatrixMode(kGlModelView);
    const int32_t screenWidth = static_cast<int32_t>(GetScreenWidth());
    const int32_t screenHeight = static_cast<int32_t>(GetScreenHeight());
    // A 4:3 view as high as the screen, centred: 1920 x 1080 gives w 1440 with 240 to the left, or
    // w 1598 with 161 on a phone.
    int32_t w = static_cast<int32_t>(static_cast<float>(screenHeight) * 4.0f / 3.0f);
    if (phone) w = static_cast<int32_t>(static_cast<float>(w) * kPhoneWidening);
    // Rounded down, also for a screen narrower than the view.
    const int32_t spare = screenWidth - w;
    // Plain division would cut toward zero: a spare of -5 must give -3, and -(6 / 2) does.
    gl.Viewport(spare >= 0 ? spare / 2 : -((1 - spare) / 2), 0, w, screenHeight);

    SetColourBytes(mFade, mFade, mFade, mFade);
    const int16_t left = phone ? 25 : 5;
    const int16_t right = phone ? 315 : 325;
    const auto top = static_cast<int16_t>(kScreenHeight - (o + 10));
    const auto bottom = static_cast<int16_t>(kScreenHeight - (o + 330));
    // No vertex colours: the current colour, the fade, tints the picture.
    const cGlVtx2dPT picture[4] = {{left, top, 0, 0},
                                   {right, top, 2048, 0},
                                   {left, bottom, 0, 2048},
                                   {right, bottom, 2048, 2048}};
    gl.BindTexture(mBackgroundTexture, true);
    gl.DrawQuadTEMP(picture, kFormatTextured, mBackgroundTexture);
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.Flush();
    gl.UnbindTexture();

    DrawTurfs(static_cast<float>(o), phone);

    // Viewport and projection go back before the side panel, which must not zoom. Being drawn
    // after the map, it covers what the zoomed map spreads past x 320.
    gl.Viewport(0, 0, screenWidth, screenHeight);
    gl.MatrixMode(kGlProjection);
    gl.PopMatrix();
    gl.MatrixMode(kGlModelView);

    const cGlVtx2dPC panel[4] = {Vertex(320, o, kBackdropR, kBackdropG, kBackdropB, d),
                                 Vertex(480, o, kPanelEdgeR, kPanelEdgeG, kPanelEdgeB, d),
                                 Vertex(320, o + 768, kBackdropR, kBackdropG, kBackdropB, d),
                                 Vertex(480, o + 768, kPanelEdgeR, kPanelEdgeG, kPanelEdgeB, d)};
    gl.DrawQuadTEMP(panel, kFormatColour, 0);
}

// Draws the known turfs with one shared disc, placed by a matrix per turf. At scale 0.2 the 150
// disc has a radius of 30, the same as kTouchRadius, and the 120 one 24. On phones x is divided by
// kPhoneWidening, since the viewport stretches it back.
void cTurfMap::DrawTurfs(float offsetY, bool phone) {
    const std::array<cGlVtx2dP, kDiscPoints>& fan = phone ? Disc(120.0f) : Disc(150.0f);
    cGlInterface& gl = GetGlInterface();
    const float alpha = Alpha();
    const float scaleX = phone ? 0.2f / kPhoneWidening : 0.2f;
    for (const sTurf& turf : mTurfs) {
        if (!IsGangKnown(turf.gang)) continue;
        const float mapX = static_cast<float>(turf.mapX) / 4096.0f;
        const float mapY = static_cast<float>(turf.mapY) / 4096.0f;
        const float tx = phone ? (mapX + 30.0f) / kPhoneWidening : mapX + 1.0f;
        const float ty = static_cast<float>(kScreenHeight) - (mapY + offsetY);
        // Loaded over the current matrix, not multiplied into it; the last four values hold the
        // translation. The identity is put back after the loop, so the model view must hold
        // nothing the caller still needs.
        const GlMatrix4 transform = {scaleX, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, 0.2f, 0, tx, ty, 0, 1};
        gl.LoadMatrix(transform);
        const sTurfGang& gang = mGangs[turf.gang % kGangCount];
        // Brightness times fade, kept within 0 to 255, becomes the opacity e, and the gang's
        // colour is multiplied by it: brightness 180 at alpha 1 gives e 0.71 and turns a red of
        // 208 into 0.58.
        const int32_t level =
            std::min(static_cast<int32_t>(alpha * static_cast<float>(turf.brightness)), 255);
        const float e = static_cast<float>(std::max(level, 0)) / 255.0f;
        gl.SetColor(static_cast<float>(gang.r) * e / 255.0f, static_cast<float>(gang.g) * e / 255.0f,
                    static_cast<float>(gang.b) * e / 255.0f, e);
        gl.DrawFan2D(fan.data(), static_cast<int32_t>(fan.size()));
    }
    gl.LoadIdentity();
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void cTurfMap::DrawPost(int32_t pass) {
    cContainerWnd::DrawPost(pass);
    // The fade decides only whether the white rectangle over x 0 to 320 is drawn, not how strong
    // it is: with d at 255, Vertex leaves the colours as they are.
    if (pass != 6 || mFade <= 0.0f) return;
    cGlInterface& gl = GetGlInterface();
    const cPdaApp* app = Pda().GetCurrentApp();
    const int32_t o = app != nullptr ? app->Offset().y : 0;
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    const cGlVtx2dPC rect[4] = {Vertex(0, o, 255, 255, 255, 255), Vertex(320, o, 255, 255, 255, 255),
                                Vertex(0, o + 768, 255, 255, 255, 255), Vertex(320, o + 768, 255, 255, 255, 255)};
    gl.BindTexture(0, true);
    gl.DrawQuadTEMP(rect, kFormatColour, 0);
}

}  // namespace Gui
