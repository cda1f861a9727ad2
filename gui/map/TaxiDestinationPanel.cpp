/*
 * Drives the taxi panel as a small state machine over windows that it looks up by id at each use.
 * Open prepares the screen, Build makes the windows and starts the money row's intro, and Update
 * advances the running animation by one frame a call. Confirming works only while idle:
 * HandleInput starts the show sequence (ring, then fare texts) when the fare part is hidden and
 * otherwise looks for a confirm, and Hide runs the sequence backwards. The fare is kept in the
 * radar's route, where UpdateFare writes it and Confirm reads it. The cMapApp functions at the end
 * forward to the panel.
 */
#include "gui/map/TaxiDestinationPanel.h"

#include <array>
#include <cstdio>

#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/map/MapApp.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/MapQueries.h"
#include "script/runtime/TimeOfDay.h"

namespace Gui {

namespace {

// Texts: the app table's, the PDA shared table's and the main table's.
constexpr uint32_t kTitleText = 53;
constexpr uint32_t kMoneyLabelText = 54;
constexpr uint32_t kHintText = 59;
constexpr uint32_t kHeaderText = 97;
constexpr uint32_t kFareLabelText = 100;
constexpr uint32_t kFareText = 0;
constexpr uint32_t kMoneyText = 256;

constexpr int32_t kFont = 1;
constexpr int32_t kLayer = 5;
constexpr int32_t kDrawType = 1;
// One limit serves both MeasureText and the one-line windows, so the width measured for a label
// fits the label on screen.
constexpr int32_t kWidthLimit = 1016;
constexpr uint32_t kLeftAligned = 0;
constexpr uint32_t kCentreAnchor = 1;
constexpr uint8_t kPanelColour = 7;
constexpr uint8_t kShortColour = 1;
constexpr int32_t kHelpLayout = 2;
constexpr size_t kMoneyDigits = 64;

// Where the windows stand.
constexpr int32_t kRingX = 240;
constexpr int32_t kRingY = 160;
constexpr int32_t kTitleX = 256;
constexpr int32_t kTitleY = 88;
constexpr int32_t kFareY = 108;
constexpr int32_t kFareGap = 2;
constexpr int32_t kDistanceGap = 5;
constexpr int32_t kHintY = 124;
constexpr int32_t kHintWidth = 140;
constexpr int32_t kHintHeight = 320;
constexpr int32_t kMoneyIconX = 270;
constexpr int32_t kMoneyIconY = -10;
constexpr int32_t kMoneyLabelX = 277;
constexpr int32_t kMoneyLabelY = -9;
constexpr int32_t kMoneyGap = 2;
// The amount starts higher than its label; the first step of the slide puts both on the same y.
constexpr int32_t kMoneyY = -50;
constexpr sWndRect kCloseRect{20, -6, 24, 28};

constexpr int32_t kRingFrames = 3;
constexpr int32_t kFadeFrames = 3;
constexpr int32_t kMoneyWaitFrames = 50;
constexpr int32_t kMoneySlideFrames = 5;

const uint16_t* AppText(uint32_t id) { return cTextTable::GetEntry(GetAppTextTable(), id); }
const uint16_t* PdaText(uint32_t id) { return cTextTable::GetEntry(GetPdaSharedTextTable(), id); }

// A missing text counts as width 0, so whatever stands to its right moves up to the missing
// label's own x.
int32_t TextWidth(const uint16_t* text) {
    if (text == nullptr) return 0;
    return static_cast<int32_t>(MeasureText(text, kWidthLimit, kFont, 0, 0xFFFF) & kTextWidthMask);
}

cPlayer* Player() { return PlayerTable().Current(); }

// The player's pad; pad 0 while there is no player.
const cMainPad* PlayerPad() {
    const cPlayer* player = Player();
    return player != nullptr ? &PadOf(*player) : cMainPad::Get(0);
}

// Unsigned 32-bit, as the fare is compared with it.
uint32_t PlayerMoney() {
    const cPlayer* player = Player();
    return player != nullptr ? static_cast<uint32_t>(player->Cash()) : 0u;
}

// The world origin stands in while there is no player position, so distances can still be worked
// out.
sFixedVector PlayerPoint() {
    const sFixedVector* player = GetPlayerPosition(PlayerTable().CurrentIndex());
    return player != nullptr ? *player : sFixedVector{0, 0, 0};
}

cGpsRoute& Route() { return Radar().Route(); }

// The panel's texts take the panel colour while they are made. The text
// state is the whole PDA's: it goes back to what it was afterwards, so
// that no other screen's texts inherit it.
class cPanelTextColour {
public:
    explicit cPanelTextColour(uint8_t colour) : mTop(TextState().topColour), mBottom(TextState().bottomColour) {
        TextState().topColour = colour;
        TextState().bottomColour = colour;
    }
    ~cPanelTextColour() {
        TextState().topColour = mTop;
        TextState().bottomColour = mBottom;
    }
    // A copy would put the saved colours back a second time, at the end of its own scope.
    cPanelTextColour(const cPanelTextColour&) = delete;
    cPanelTextColour& operator=(const cPanelTextColour&) = delete;

private:
    uint8_t mTop;
    uint8_t mBottom;
};

// A text window of the panel: font 1, layer 5, transparent; outlined
// unless plain, its shadow gone when asked.
uint8_t AddPanelText(cPdaApp& app, const uint16_t* text, int32_t x, int32_t y, int32_t width, int32_t height,
                     bool outline, bool shadow) {
    const uint8_t id = app.AddTextWindow(text, kFont, x, y, kDrawType, width, height, kLeftAligned, kCentreAnchor);
    auto* window = dynamic_cast<cSpriteWindow*>(app.GetChildById(id));
    if (cSprite* sprite = window != nullptr ? window->GetSprite() : nullptr) {
        if (!shadow) SpriteManager().DestroyShadows(sprite);
        if (outline) sprite->style = kSpriteStyleOutline;
        SpriteManager().MoveToLayer(*sprite, kLayer);
        // Panel texts start invisible: SetFareAlpha fades the fare part in, and the money row gets
        // alpha 1 when its slide starts.
        sprite->SetAlpha(0.0f);
    }
    return id;
}

// Replaces the text of a text window in place, keeping its layer and
// alpha.
void ReplaceText(cPdaApp& app, uint8_t id, const uint16_t* text, bool outline, bool shadow) {
    // The new sprite takes its colour from the text state, so a caller holds a cPanelTextColour
    // around this call. The window and its id stay; only the sprite is exchanged.
    auto* window = dynamic_cast<cSpriteWindow*>(app.GetChildById(id));
    if (window == nullptr) return;
    const cSprite* old = window->GetSprite();
    // The alpha is copied before SetSprite exchanges the sprites, so nothing below depends on the
    // old one still existing.
    const float alpha = old != nullptr ? old->alpha : 0.0f;
    // The text is laid out with the width the window was made with, but at the place where the
    // window stands now.
    const sWndRect& rect = window->ConstructionRect();
    const sWndPoint at = window->GetAbsolutePosition();
    cSprite* sprite = SpriteManager().CreateTextSprite(text, kFont, at.x, at.y, kDrawType, kSpriteStyleNormal, rect.w,
                                                       (uint64_t{0xFFFF} << 48) | kLeftAligned, nullptr, nullptr,
                                                       kCentreAnchor);
    window->SetSprite(sprite);
    if (sprite == nullptr) return;
    if (!shadow) SpriteManager().DestroyShadows(sprite);
    if (outline) sprite->style = kSpriteStyleOutline;
    SpriteManager().MoveToLayer(*sprite, kLayer);
    sprite->SetAlpha(alpha);
    window->RePlaceSprite();
}

}  // namespace

// Both steps round down. 1750 units are 7168000, which scales to 2048 and costs 50; 35 units scale
// to 40, and 40 x 409600 is still below 2^24, so they cost 0. The largest 32-bit distance scales
// to about 1.2 million, so the product stays well inside 64 bits before the cap is applied.
int32_t TaxiFareForDistance(uint32_t distance) {
    // (((d << 32) / 14336000) >> 20) x 409600 >> 24: 3500 units cost 100.
    // Unsigned, so that no distance overflows the shift.
    const uint64_t scaled = ((uint64_t{distance} << 32) / 14336000u) >> 20;
    const uint64_t fare = (scaled * 409600u) >> 24;
    return fare > static_cast<uint64_t>(kMaxTaxiFare) ? kMaxTaxiFare : static_cast<int32_t>(fare);
}

// Keeps pointers to the app and its frame set, so both must outlive the panel. The button holds
// its child id from here on but joins the child list only in Build.
cTaxiDestinationPanel::cTaxiDestinationPanel(uint8_t childId, cPdaApp& app, const cSpriteFrames& frames)
    : mFrames(&frames), mApp(&app), mCloseButton(childId, &app, kCloseRect, cButton::kNoSound, kCloseSound) {}

// This body runs before the members are destroyed, so the button is still whole when it leaves the
// child list. The panel's other windows are not removed here; they stay the app's children.
cTaxiDestinationPanel::~cTaxiDestinationPanel() {
    // The button is the panel's: a child entry must not outlive it.
    mApp->RemoveChild(&mCloseButton);
    TextState().topColour = 0;
    TextState().bottomColour = 0;
    if (cPlayer* player = Player()) player->CamManager().SetLetterbox(1, -1);
}

// Null for an index outside the set. Without a ring frame RingRect is all zero, and no touch can
// fall inside it.
const sSpriteFrame* cTaxiDestinationPanel::GpsFrame(int32_t index) const {
    const auto frames = mFrames->Frames();
    if (index < 0 || static_cast<size_t>(index) >= frames.size()) return nullptr;
    return &frames[static_cast<size_t>(index)];
}

// Id 0 means that the window has not been made. The cast also gives null for a child that is not a
// sprite window, so callers test one pointer for all these cases.
cSprite* cTaxiDestinationPanel::SpriteOf(uint8_t id) const {
    if (id == 0) return nullptr;
    auto* window = dynamic_cast<cSpriteWindow*>(mApp->GetChildById(id));
    return window != nullptr ? window->GetSprite() : nullptr;
}

void cTaxiDestinationPanel::Open() {
    // The letterbox setting changed here holds until the destructor sets it back.
    if (cPlayer* player = Player()) player->CamManager().SetLetterbox(0, 0);
    // The header's bar takes its title; the title icon is the app's header
    // style and has no frame of its own here.
    mApp->CreateHeader(PdaText(kHeaderText), nullptr, 0, 0, 0, 0);
    cTaskBar& taskBar = Pda().GetTaskBar();
    taskBar.SetVisible(false);
    if (cButton* pdaButton = taskBar.PdaButton()) {
        pdaButton->SetEnabled(0, false);
        pdaButton->SetVisible(false);
    }
}

// The help manager is shared by the PDA, so its choice of text table is saved and put back around
// the call. The start frame is at least 1 because 0 in mHelpFrame means that Update has no help
// text to close.
void cTaxiDestinationPanel::ShowHelp(int32_t textId) {
    if (cPdaHelpManager* help = Pda().HelpManager()) {
        const bool appText = help->UsesAppText();
        help->SetUseAppText(true);
        help->ShowHelpText(textId, nullptr, kHelpLayout, 0);
        help->SetUseAppText(appText);
    }
    mHelpFrame = std::max<uint32_t>(FrameCounter(), 1);
}

void cTaxiDestinationPanel::Build() {
    cGpsRoute& route = Route();
    // A fare of 0 makes the next UpdateFare show the first-fare help. With a route already shown,
    // the stored fare is kept.
    if (!route.IsShown()) route.SetTaxiFare(0);
    ShowHelp(kBuildHelpText);

    // The button takes its id before the windows take theirs: the id was
    // handed out when the panel was made, and the windows would take it
    // again.
    mCloseButton.SetCallback(kGuiEventPress, OnClose);
    mApp->AddChild(&mCloseButton);

    cPdaApp& app = *mApp;
    mRingId = app.AddSpriteWindow(GpsFrame(kFrameRing), kRingX, kRingY, kDrawType, 0, 0, 0);
    if (cSprite* ring = SpriteOf(mRingId)) SpriteManager().MoveToLayer(*ring, kLayer);
    SetRingScale(0);
    // Hidden until the fare part shows: a ring of scale 0 takes no touch.
    if (cWnd* ring = app.GetChildById(mRingId)) ring->SetVisible(false);
    {
        const cPanelTextColour colour(kPanelColour);
        mTitleId = AddPanelText(app, AppText(kTitleText), kTitleX, kTitleY, kWidthLimit, 0, true, false);
        const uint16_t* fareLabel = PdaText(kFareLabelText);
        mFareLabelId = AddPanelText(app, fareLabel, kTitleX, kFareY, kWidthLimit, 0, true, false);
        // The number is placed behind its measured label: a label 40 pixels wide puts it at 40 +
        // 256 + 2 = 298.
        const int32_t w1 = TextWidth(fareLabel);
        // Format gets the number by address, so the variable has to live until the call returns.
        const uint16_t fare = 0;
        {
            // Only the fare number is made in colour 0. When this inner scope ends, the panel
            // colour is back for the texts that follow.
            const cPanelTextColour plain(0);
            const uint16_t* fareText = cTextTable::Format(GetPdaSharedTextTable(), kFareText,
                                                          {sTextArgument::Number(&fare)});
            mFareId = AddPanelText(app, fareText, w1 + kTitleX + kFareGap, kFareY, kWidthLimit, 0, false, true);
        }
        mMoneyIconId = app.AddSpriteWindow(GpsFrame(kFrameMoneyIcon), kMoneyIconX, kMoneyIconY, kDrawType, 0, 0, 0);
        if (cSprite* icon = SpriteOf(mMoneyIconId)) {
            SpriteManager().MoveToLayer(*icon, kLayer);
            icon->SetAlpha(0.0f);
        }
        const uint16_t* moneyLabel = AppText(kMoneyLabelText);
        mMoneyLabelId = AddPanelText(app, moneyLabel, kMoneyLabelX, kMoneyLabelY, kWidthLimit, 0, true, false);
        const int32_t w2 = TextWidth(moneyLabel);
        // The money is passed as text, not as a number: the number arguments used here point at
        // 16-bit values, which end at 65535. The digits are printed first and then widened to the
        // 16-bit characters the text table works with.
        std::array<char, kMoneyDigits + 1> digits{};
        std::snprintf(digits.data(), digits.size(), "%d", static_cast<int>(PlayerMoney()));
        std::array<uint16_t, kMoneyDigits + 1> wide{};
        WideFromAscii(digits.data(), wide);
        const uint16_t* money = cTextTable::Format(GetMainTextTable(), kMoneyText, {sTextArgument::Text(wide.data())});
        mMoneyId = AddPanelText(app, money, w2 + kMoneyLabelX + kMoneyGap, kMoneyY, kWidthLimit, 0, true, true);
        mHintId = AddPanelText(app, AppText(kHintText), kTitleX, kHintY, kHintWidth, kHintHeight, true, true);
    }

    // A destination that is already shown gets its fare at once, without a new choice on the map.
    // This has to come after mFareId is set, since UpdateFare replaces that window's text.
    if (route.IsShown()) {
        UpdateFare(route.Destination().position);
    } else {
        route.SetDestinationMarked(false);
    }
    // The panel is not idle until the money row has slid in, so HandleInput leaves the ring and
    // the fare part hidden until then.
    mState = kMoneyWaiting;
    mFrame = 0;
}

void cTaxiDestinationPanel::UpdateFare(const sFixedVector& point) {
    cGpsRoute& route = Route();
    // Tested before the new fare is stored below; afterwards the old value would be gone.
    if (route.TaxiFare() == 0) ShowHelp(kFirstFareHelpText);
    const int32_t fare = TaxiFareForDistance(TripDistance(PlayerPoint(), point));
    // A fare equal to the money can be paid, and Confirm draws the same line. With 20 in hand, a
    // fare of 50 is shown in the short colour and without a shadow.
    const bool tooDear = static_cast<uint32_t>(fare) > PlayerMoney();
    // The cap of kMaxTaxiFare keeps the fare within 16 bits.
    const auto number = static_cast<uint16_t>(fare);
    {
        const cPanelTextColour colour(tooDear ? kShortColour : 0);
        const uint16_t* text = cTextTable::Format(GetPdaSharedTextTable(), kFareText, {sTextArgument::Number(&number)});
        ReplaceText(*mApp, mFareId, text, false, !tooDear);
    }
    // Stored even when the player cannot pay it: Confirm compares it with the money again at the
    // moment of the press.
    route.SetTaxiFare(fare);
}

void cTaxiDestinationPanel::Update() {
    if (mState != kIdle) Animate();
    if (mHelpFrame != 0) {
        // The unsigned difference stays right when the frame counter wraps. A touch closes the
        // help only from frame 10 on, so one at frame 9 leaves it open; without a touch it closes
        // at frame 150.
        const uint32_t since = FrameCounter() - mHelpFrame;
        if (since >= kHelpFrames || (since >= kHelpTouchFrames && TouchState().ActiveCount() != 0)) {
            mHelpFrame = 0;
            if (cPdaHelpManager* help = Pda().HelpManager()) help->SetState(cPdaHelpManager::kClosing);
        }
    }
    // A short press of cancel leaves; the request stays open and the map's
    // DeInit completes it.
    const cMainPad* pad = PlayerPad();
    if (pad != nullptr && (pad->State().tap & kPadCancelBit) != 0) Pda().LoadApp(cPda::kHudAppId);
}

// Covers the fare part only; the ring is scaled instead and the money row has its own slide.
// mDistanceId is 0 until the fare part is first shown, and is skipped until then.
void cTaxiDestinationPanel::SetFareAlpha(float alpha) {
    for (uint8_t id : {mFareLabelId, mFareId, mTitleId, mDistanceId, mHintId}) {
        if (cWnd* window = id != 0 ? mApp->GetChildById(id) : nullptr) window->SetAlpha(alpha);
    }
}

void cTaxiDestinationPanel::SetRingScale(int32_t scale) {
    if (cSprite* ring = SpriteOf(mRingId)) ring->SetScaleFromFixed(scale);
}

// Works on the frame number from before the increment at the end. A state that begins inside this
// function therefore starts at frame 1, while one set by HandleInput, Hide or Build starts at
// frame 0.
void cTaxiDestinationPanel::Animate() {
    const int32_t f = mFrame;
    // f x 4096 / 3 as ((f x 2^44) / 12288) >> 20.
    const auto ringStep = [f] {
        return static_cast<int32_t>(((int64_t{f} << 44) / (int64_t{kRingFrames} * 4096)) >> 20);
    };
    switch (mState) {
        case kRingGrowing: {
            const int32_t s = ringStep();
            if (s > kFixedOne - 1) {
                SetRingScale(kFixedOne);
                mState = kFareFadingIn;
                mFrame = 0;
            } else {
                SetRingScale(s);
            }
            break;
        }
        case kRingShrinking: {
            const int32_t s = ringStep();
            if (s > kFixedOne - 1) {
                SetRingScale(0);
                // RingRect goes by the frame's full size and not by the scale, so it is the hidden
                // window, not the scale of 0, that keeps touches off the ring.
                if (cWnd* ring = mApp->GetChildById(mRingId)) ring->SetVisible(false);
                mState = kIdle;
            } else {
                SetRingScale(kFixedOne - s);
            }
            break;
        }
        // Entered at frame 1, so the alphas are 1/3, 2/3 and 1, and the panel is idle again after
        // the third step.
        case kFareFadingIn: {
            float a = static_cast<float>(f) / static_cast<float>(kFadeFrames);
            if (a >= 1.0f) {
                a = 1.0f;
                mState = kIdle;
            }
            SetFareAlpha(a);
            break;
        }
        // Hiding mirrors showing: the texts fade first, and only when they are gone does the ring
        // shrink.
        case kFareFadingOut: {
            const float t = static_cast<float>(f) / static_cast<float>(kFadeFrames);
            float a = 1.0f - t;
            if (t >= 1.0f) {
                mState = kRingShrinking;
                mFrame = 0;
                a = 0.0f;
            }
            SetFareAlpha(a);
            break;
        }
        case kMoneyWaiting:
            // Frame 50 still waits; frame 51 makes the row visible, and the slide moves it from
            // the next call on.
            if (f > kMoneyWaitFrames) {
                mState = kMoneySliding;
                mFrame = 0;
                for (uint8_t id : {mMoneyId, mMoneyLabelId, mMoneyIconId}) {
                    if (cWnd* window = id != 0 ? mApp->GetChildById(id) : nullptr) window->SetAlpha(1.0f);
                }
            }
            break;
        case kMoneySliding: {
            float b = static_cast<float>(f) / static_cast<float>(kMoneySlideFrames);
            // Frame 5 gives exactly 1 and already draws the end position; frame 6 is held at 1,
            // sets that position once more and ends the slide.
            if (b > 1.0f) {
                b = 1.0f;
                mState = kIdle;
            }
            // From y -10 (-9 for the texts) down to 20 (21).
            const auto iconY = static_cast<int32_t>(20.0f * b - 10.0f * (1.0f - b));
            const auto textY = static_cast<int32_t>(24.0f * b - 6.0f * (1.0f - b) - 3.0f);
            if (cWnd* icon = mApp->GetChildById(mMoneyIconId)) icon->SetPosition(kMoneyIconX, iconY);
            if (cWnd* label = mApp->GetChildById(mMoneyLabelId)) label->SetPosition(kMoneyLabelX, textY);
            // The amount keeps its x, which Build worked out from the width of the label.
            if (cWnd* money = mApp->GetChildById(mMoneyId)) money->SetPosition(money->X(), textY);
            break;
        }
        default:
            break;
    }
    ++mFrame;
}

// A window at 240, 160 with a textured frame of pivot 16, 16 and size 31 x 31 gives {224, 144, 32,
// 32}.
sWndRect cTaxiDestinationPanel::RingRect() const {
    const cWnd* window = mRingId != 0 ? mApp->GetChildById(mRingId) : nullptr;
    const sSpriteFrame* frame = GpsFrame(kFrameRing);
    if (window == nullptr || frame == nullptr) return {};
    // The ring's sprite stands on its pivot; an atlas frame holds its width
    // and height less one.
    const sWndPoint at = window->GetAbsolutePosition();
    const int32_t extra = frame->textureId != 0 ? 1 : 0;
    return {at.x - frame->pivotX, at.y - frame->pivotY, frame->width + extra, frame->height + extra};
}

// Does not look at mState, so a touch counts as soon as the ring is visible, even while it grows
// or shrinks.
bool cTaxiDestinationPanel::IsTouchOnConfirm() const {
    const cTouchState& touch = TouchState();
    if (touch.ActiveCount() == 0) return false;
    const cWnd* ring = mRingId != 0 ? mApp->GetChildById(mRingId) : nullptr;
    if (ring == nullptr || !ring->IsVisible()) return false;
    const sWndRect r = RingRect();
    const int32_t bottom = r.y + r.h;
    const int32_t tx = touch.X();
    const int32_t ty = touch.Y();
    // Border pixels are left out on all sides: {224, 144, 32, 32} takes x 225 to 255 and y 145 to
    // 175.
    return r.x < tx && tx < r.x + r.w && ty < bottom && ty > bottom - r.h;
}

int32_t cTaxiDestinationPanel::HandleInput(const cPadControlMap& controls) {
    // Input during an animation is left to the map and not remembered.
    if (mState != kIdle) return kInputLeft;
    cPdaApp& app = *mApp;
    // With the fare part hidden, this call only starts the show sequence. A confirm is looked for
    // in later calls, once the ring and the fade have finished.
    if (mShown == 0) {
        mState = kRingGrowing;
        SetRingScale(0);
        if (cWnd* ring = app.GetChildById(mRingId)) ring->SetVisible(true);
        for (uint8_t id : {mFareLabelId, mFareId, mTitleId, mHintId}) {
            if (cWnd* window = id != 0 ? app.GetChildById(id) : nullptr) window->SetAlpha(0.0f);
        }
        mShown = 1;
        // Without a map app as the current one, the distance text is left out and the rest still
        // appears.
        if (const auto* map = dynamic_cast<const cMapApp*>(Pda().GetCurrentApp())) {
            std::array<uint16_t, kDistanceTextUnits> text{};
            FormatDistance(map->ViewCentre(), PlayerPoint(), text);
            const int32_t w = TextWidth(AppText(kTitleText));
            const cPanelTextColour colour(kPanelColour);
            // The window is made on the first show and reused later, so repeated showing adds no
            // further children to the app.
            if (mDistanceId != 0 && app.GetChildById(mDistanceId) != nullptr) {
                ReplaceText(app, mDistanceId, text.data(), true, true);
            } else {
                // The window shows its own copy: the text block is made from
                // the buffer at once.
                mDistanceId = AddPanelText(app, text.data(), w + kTitleX + kDistanceGap, kTitleY, kWidthLimit, 0, true,
                                           true);
            }
            if (cWnd* distance = app.GetChildById(mDistanceId)) distance->SetAlpha(0.0f);
        }
        mFrame = 0;
        return kInputLeft;
    }
    const cWnd* ring = mRingId != 0 ? app.GetChildById(mRingId) : nullptr;
    if (ring == nullptr) return kInputLeft;
    const cMainPad* pad = controls.Pad();
    // The confirm button counts only while a controller is in use; otherwise the ring has to be
    // touched.
    if (cMainPad::IsControllerInUse() && pad != nullptr && (pad->State().tap & kPadConfirmBit) != 0) {
        Confirm();
        return kInputUsed;
    }
    const cTouchState& touch = TouchState();
    if (touch.ActiveCount() != 0 && ring->IsVisible()) {
        const sWndRect r = RingRect();
        const int32_t bottom = r.y + r.h;
        const int32_t tx = touch.X();
        const int32_t ty = touch.Y();
        if (r.x < tx && tx < r.x + r.w && ty < bottom) {
            const bool onRing = ty > bottom - r.h;
            if (onRing && touch.IsDownOnFirstTap()) {
                Confirm();
                return kInputUsed;
            }
            // A touch on the ring that is not a first tap confirms nothing but is still the
            // panel's, so the map view does not move under it.
            return onRing ? kInputUsed : kInputLeft;
        }
    }
    return kInputLeft;
}

// A call while an animation runs, or with nothing shown, is dropped and not queued. A caller that
// still wants the part hidden has to call again once the panel is idle.
void cTaxiDestinationPanel::Hide() {
    if (mState != kIdle || mShown == 0) return;
    mShown = 0;
    mState = kFareFadingOut;
    mFrame = 0;
}

void cTaxiDestinationPanel::Confirm() {
    cGpsRoute& route = Route();
    // One ride a request: a second confirm before the HUD takes over would
    // move the clock on again.
    if (mConfirmed != 0) return;
    // Checked before mConfirmed is set, so a press with too little money leaves the panel ready
    // for a later confirm.
    if (static_cast<uint32_t>(route.TaxiFare()) > PlayerMoney()) return;
    // Set before the callback below, so a confirm that arrives during the callback returns at
    // once.
    mConfirmed = 1;
    // Called back while the request is still open; it ends with the call.
    route.CompleteTaxiRequest();
    Pda().LoadApp(cPda::kHudAppId);
    // Reads the radar's route and the player table but no member of the panel, so it does not
    // depend on what loading the HUD does to the map app.
    AdvanceClockForTrip(route.Destination().position, PlayerPoint());
}

// Static, as the button takes a plain callback. It does not complete the request, just as the
// cancel press in Update does not.
void cTaxiDestinationPanel::OnClose(GuiEvent* /*event*/) { Pda().LoadApp(cPda::kHudAppId); }

// ---------------------------------------------------------------------------
// The map app's side of the panel

void cMapApp::OpenTaxiPanel() {
    // Opening and building are separate steps: the panel exists from here on, but its windows only
    // after BuildTaxiPanel. Without a panel the other functions do nothing or report that the
    // input was left.
    mTaxiPanel = std::make_unique<cTaxiDestinationPanel>(GetFreeChildId(), *this, mGpsFrames);
    mTaxiPanel->Open();
}

void cMapApp::BuildTaxiPanel() {
    if (mTaxiPanel != nullptr) mTaxiPanel->Build();
}

void cMapApp::UpdateTaxiPanel() {
    if (mTaxiPanel != nullptr) mTaxiPanel->Update();
}

void cMapApp::HideTaxiPanel() {
    if (mTaxiPanel != nullptr) mTaxiPanel->Hide();
}

// Works the fare out again for the route's present destination, for callers that have no point of
// their own.
void cMapApp::UpdateTaxiFare() { UpdateTaxiFare(Radar().Route().Destination().position); }

void cMapApp::UpdateTaxiFare(const sFixedVector& point) {
    if (mTaxiPanel != nullptr) mTaxiPanel->UpdateFare(point);
}

// The panel's destructor calls back into this app's child list, so this has to run while that list
// is still usable.
void cMapApp::DeleteTaxiPanel() { mTaxiPanel.reset(); }

bool cMapApp::IsOnTaxiConfirmRing(int32_t /*x*/, int32_t /*y*/) const {
    // The panel reads the same touch from the touch state.
    return mTaxiPanel != nullptr && mTaxiPanel->IsTouchOnConfirm();
}

int32_t cMapApp::StepTaxiPanelInput() {
    // The player's control map, as the selection handlers read it.
    const cMainPad* pad = PlayerPad();
    // Without a panel or a pad the input stays with the map.
    if (mTaxiPanel == nullptr || pad == nullptr) return cTaxiDestinationPanel::kInputLeft;
    return mTaxiPanel->HandleInput(pad->ControlMap());
}

bool cMapApp::TaxiPanelInput() { return StepTaxiPanelInput() == cTaxiDestinationPanel::kInputUsed; }

}  // namespace Gui
