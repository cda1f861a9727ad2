/*
 * Runs the bar as two linked machines: mState says which level is open, and mAnim with mAnimFrame
 * says which timed transition is running. Update advances the transition through StepAnimation,
 * and EndAnimation then changes the state or starts the next transition, so one tab press can play
 * a chain of several. Input checks in Update are held back while mAnim is nonzero. A list has to
 * be filled before its layout method runs, because row counts decide its size and which frame
 * pieces show. Tabs keep a fixed index in mTabs and mHasList, while mOrder maps places on screen
 * to those indexes.
 */
#include "gui/window/WidgetBar.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/GuiMemory.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/OverlayManager.h"

namespace Gui {

namespace {

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 320;
constexpr uint8_t kChildEntries = 255;
// The bar's own children number below the free ids.
constexpr uint8_t kLeftListId = 1;
constexpr uint8_t kRightListId = 2;
constexpr uint8_t kOpenButtonId = 3;
constexpr int32_t kLeftListX = 22;
constexpr int32_t kRightListX = 218;
constexpr int32_t kListY = 116;
constexpr int32_t kLeftListWidth = 199;
constexpr int32_t kRightListWidth = 215;
constexpr int32_t kListHeight = 160;
constexpr int32_t kItemLayer = 3;
constexpr int32_t kOpenListLayer = 2;
constexpr int32_t kArrowLayer = 1;
constexpr int32_t kDecorationLayer = 3;
constexpr int32_t kSpriteDrawAlways = 3;
constexpr int32_t kTabWidth = 60;
constexpr int32_t kTabHeight = 64;
constexpr int16_t kTabSpriteOffset = 16;
constexpr int32_t kFullScale = 256;
// Bit 2 carries the same number as kMaskedLayer, the layer DrawPost acts on. It is set when a tab
// is chosen and cleared once the lists have faded out in state kClosingLists.
constexpr uint32_t kDrawPostBit = 1u << 2;
constexpr int32_t kMaskedLayer = 2;
constexpr int32_t kFormatColour = 5;

// The frames of the owner's list the bar shows.
constexpr int32_t kSegmentFrame = 18;
constexpr int32_t kLeftCapFrame = 19;
constexpr int32_t kRightCapFrame = 20;
constexpr int32_t kLeftTitleFrame = 25;
constexpr int32_t kLeftHighlightFrame = 26;
constexpr int32_t kLeftRowFrame = 27;
constexpr int32_t kLeftTopFrame = 28;
constexpr int32_t kRightTitleFrame = 29;
constexpr int32_t kRightHighlightFrame = 30;
constexpr int32_t kRightRowFrame = 31;
constexpr int32_t kRightTopFrame = 32;
constexpr int32_t kOpenButtonFrame = 33;
constexpr int32_t kHeaderFrame = 5;
// The frames of the PDA set the lists' arrows are made from: the two after
// the tab row's pieces that the bar leaves free.
constexpr int32_t kUpArrowFrame = 21;
constexpr int32_t kDownArrowFrame = 22;

// Where the decorations sit in the bar's id table: the left cap first (0)
// and the header last (21).
constexpr int32_t kFirstSegment = 1;
// One segment lies under each tab, up to this many; the opening slide hides the segments beyond
// the tab count.
constexpr int32_t kSegmentCount = 5;
constexpr int32_t kRightCap = 6;
// The left title, its five rows and its top piece fill the ids 7 to 13 without a gap, and the
// right group fills 14 to 20. The fades rely on this, since they address each group as a first
// index and a count of 7.
constexpr int32_t kLeftTitle = 7;
constexpr int32_t kFirstLeftRow = 8;
constexpr int32_t kLeftTop = 13;
constexpr int32_t kRightTitle = 14;
constexpr int32_t kFirstRightRow = 15;
constexpr int32_t kRightTop = 20;

// Updates of each animation; t = frame / n.
constexpr uint32_t kAnimLength[11] = {0, 5, 5, 5, 5, 3, 3, 3, 3, 3, 5};

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

cWidgetBar::cWidgetBar(uint8_t id, cWnd* parent, int32_t x, int32_t y, uint32_t maxTabs)
    : cContainerWnd(id, parent, x, y, kWidth, kHeight, kChildEntries, true),
      mMaxTabs(maxTabs),
      mLeftList(kLeftListId, this, kLeftListX, kListY, kLeftListWidth, kListHeight, kListRows, kRowHeight,
                kListCapacity, nullptr, 0, 0, 0),
      mRightList(kRightListId, this, kRightListX, kListY, kRightListWidth, kListHeight, kListRows, kRowHeight,
                 kListCapacity, nullptr, 0, 0, 0),
      mOpenButton(kOpenButtonId, this, sWndRect{180, 266, 120, 54}, kOpenButtonSound, cButton::kNoSound) {
    // With no tabs asked for, the three arrays stay null and mMaxTabs stays 0, so AddTab refuses
    // before it touches them.
    if (maxTabs == 0) return;
    mTabs = static_cast<cDraggableButton**>(AllocGuiMemory(maxTabs * sizeof(cDraggableButton*)));
    mOrder = static_cast<uint32_t*>(AllocGuiMemory(maxTabs * sizeof(uint32_t)));
    mHasList = static_cast<uint8_t*>(AllocGuiMemory(maxTabs));
    // The arrays are used together, so one failed allocation gives up all three. Setting mMaxTabs
    // to 0 is what makes AddTab return null afterwards instead of writing through a null array.
    if (mTabs == nullptr || mOrder == nullptr || mHasList == nullptr) {
        FreeGuiMemory(mTabs);
        FreeGuiMemory(mOrder);
        FreeGuiMemory(mHasList);
        mTabs = nullptr;
        mOrder = nullptr;
        mHasList = nullptr;
        mMaxTabs = 0;
        return;
    }
    std::fill_n(mTabs, maxTabs, nullptr);
    std::fill_n(mOrder, maxTabs, 0u);
    std::fill_n(mHasList, maxTabs, uint8_t{0});
}

cWidgetBar::~cWidgetBar() {
    // Tabs are created with new in AddTab and owned by the bar, so each one is taken out of the
    // container's array and then deleted here.
    for (uint32_t i = 0; i < mTabCount; ++i) {
        RemoveChild(mTabs[i]);
        delete mTabs[i];
    }
    FreeGuiMemory(mTabs);
    FreeGuiMemory(mOrder);
    FreeGuiMemory(mHasList);
    // The inline windows go before the container does, which must not find
    // them in its array then.
    RemoveChild(&mLeftList);
    RemoveChild(&mRightList);
    RemoveChild(&mOpenButton);
}

// An index outside the frame list gives null, which is also what every lookup gives when Init is
// called without frames.
const sSpriteFrame* cWidgetBar::FrameAt(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < mFrames.size() ? &mFrames[static_cast<size_t>(index)] : nullptr;
}

// Goes through the child id stored at creation, so a decoration that could not be made or has been
// removed comes back as whatever GetChildById finds; callers test for null.
cWnd* cWidgetBar::Decoration(int32_t index) const {
    return index >= 0 && index < kDecorationCount ? GetChildById(mDecorations[index]) : nullptr;
}

// Of the two further list settings the bar gives its lists, the 1 turns the
// highlight (and pad selection) on and the 42 is every row's height.
bool cWidgetBar::Init(std::span<const sSpriteFrame> frames) {
    if (!cContainerWnd::Init()) return false;
    mFrames = frames;
    for (cListBox* list : {&mLeftList, &mRightList}) {
        list->StartIntro(0);
        list->mHighlightOn = 1;
        list->mRowHeightOverride = kRowHeight;
        list->Init();
        AddChild(list);
        list->mItemLayer = kItemLayer;
    }
    AddChild(&mOpenButton);
    mOpenButton.SetIcon(FrameAt(kOpenButtonFrame), 8, 8, false, cButton::kIconPaletteRow);
    if (cSprite* icon = mOpenButton.GetIconSprite()) {
        SpriteManager().MoveToLayer(*icon, kDecorationLayer);
        icon->SetDrawWhenPaused(true);
        icon->SetScale(384);
    }
    mOpenButton.SetSpriteOffset(0, 30);
    mOpenButton.SetVisible(true);

    struct sPlace {
        int32_t frame;
        int32_t x;
        int32_t y;
        bool shown;
    };
    // The order of the entries is the index used by Decoration, so it must match kFirstSegment to
    // kRightTop. The count has to come out at kDecorationCount: 1 cap, 5 segments, 1 cap, 7 left
    // pieces, 7 right pieces and 1 header make 22.
    sPlace places[kDecorationCount] = {};
    int32_t n = 0;
    places[n++] = {kLeftCapFrame, 8, 280, true};
    for (int32_t i = 0; i < kSegmentCount; ++i) places[n++] = {kSegmentFrame, 80 + 64 * i, 280, true};
    places[n++] = {kRightCapFrame, 400, 280, true};
    places[n++] = {kLeftTitleFrame, 16, 275, false};
    // Rows are listed from the bottom up, 42 apart, so row piece k belongs to a list showing more
    // than k rows.
    for (int32_t y : {273, 231, 189, 147, 105}) places[n++] = {kLeftRowFrame, 16, y, false};
    places[n++] = {kLeftTopFrame, 17, 63, false};
    places[n++] = {kRightTitleFrame, 214, 274, false};
    for (int32_t i = 0; i < 5; ++i) places[n++] = {kRightRowFrame, 214, 273 - kRowHeight * i, false};
    places[n++] = {kRightTopFrame, 214, 63, false};
    places[n++] = {kHeaderFrame, 21, 0, false};
    for (int32_t i = 0; i < kDecorationCount; ++i) {
        const sPlace& place = places[i];
        mDecorations[i] = AddSpriteWindow(FrameAt(place.frame), place.x, place.y, kSpriteDrawAlways, 1024, 768, 0);
        auto* window = dynamic_cast<cSpriteWindow*>(GetChildById(mDecorations[i]));
        if (window == nullptr) continue;
        if (cSprite* sprite = window->GetSprite()) SpriteManager().MoveToLayer(*sprite, kDecorationLayer);
        // The list pieces and the header start both hidden and at alpha 0. Showing a list piece
        // therefore takes two steps: a layout method makes it visible and a fade raises its alpha.
        if (!place.shown) {
            window->SetAlpha(0.0f);
            window->SetVisible(false);
        }
    }
    mLeftList.SetHighlight(true, FrameAt(kLeftHighlightFrame), kItemLayer, 0);
    if (cSprite* highlight = mLeftList.Highlight()) highlight->SetOffset(-7, 14);
    mRightList.SetHighlight(true, FrameAt(kRightHighlightFrame), kItemLayer, 0);
    if (cSprite* highlight = mRightList.Highlight()) highlight->SetOffset(-4, 14);
    mLeftList.CreateArrows(kUpArrowFrame, kDownArrowFrame);
    mRightList.CreateArrows(kUpArrowFrame, kDownArrowFrame);
    // The bar starts in the lowered position, 64 below its open one, which matches kClosed.
    SetPosition(0, kClosedY);
    mAnim = 0;
    mState = kClosed;
    return true;
}

// --- tabs ---

cDraggableButton* cWidgetBar::AddTab(const sSpriteFrame* image, const sSpriteFrame* icon, bool hasList) {
    if (mTabCount >= mMaxTabs) return nullptr;
    const uint32_t n = mTabCount;
    // The new tab goes to the place equal to its index, at x 82, 147, 212 and so on. This agrees
    // with mOrder[n] = n below.
    auto* tab = new cDraggableButton(GetFreeChildId(), this, kTabX + kTabSpacing * static_cast<int32_t>(n), kTabY,
                                     nullptr, image, nullptr);
    if (tab == nullptr) return nullptr;
    // Until the container accepts the tab nothing else refers to it, so on failure it is deleted
    // and the tab count stays as it was.
    if (!AddChild(tab)) {
        delete tab;
        return nullptr;
    }
    tab->SetSize(kTabWidth, kTabHeight);
    if (icon != nullptr) tab->SetIcon(icon, kTabSpriteOffset, kTabSpriteOffset, false, cButton::kIconPaletteRow);
    tab->SetSpriteOffset(kTabSpriteOffset, kTabSpriteOffset);
    if (cSprite* sprite = tab->GetSprite()) SpriteManager().MoveToLayer(*sprite, kDecorationLayer);
    tab->mFlashOnPress = 1;
    mTabs[n] = tab;
    mHasList[n] = hasList ? 1 : 0;
    mOrder[n] = n;
    // The bar counts as closed when tabs are added, so a new tab starts disabled, as EndAnimation
    // leaves the tabs after closing.
    tab->SetEnabled(0, true);
    ++mTabCount;
    return tab;
}

cDraggableButton* cWidgetBar::Tab(uint32_t index) const { return index < mTabCount ? mTabs[index] : nullptr; }

int32_t cWidgetBar::TabAtPlace(uint32_t place) const {
    return place < mTabCount ? static_cast<int32_t>(mOrder[place]) : -1;
}

int32_t cWidgetBar::PlaceOf(uint32_t tab) const {
    for (uint32_t place = 0; place < mTabCount; ++place) {
        if (mOrder[place] == tab) return static_cast<int32_t>(place);
    }
    return -1;
}

void cWidgetBar::SetTabImage(uint32_t index, const sSpriteFrame* frame) {
    cDraggableButton* tab = Tab(index);
    if (tab == nullptr || frame == nullptr) return;
    if (cSprite* sprite = tab->GetSprite()) sprite->SetFrame(frame);
}

// Despite its name, the parameter is a tab index and not a place: AddTab fills mHasList by index
// and the animations read it with mSelected. Reordering the tabs does not move these flags.
void cWidgetBar::SetTabHasList(uint32_t place, bool hasList) {
    if (place < mTabCount) mHasList[place] = hasList ? 1 : 0;
}

void cWidgetBar::PlaceTab(uint32_t tab, int32_t place) {
    if (cDraggableButton* button = Tab(tab)) button->SetPosition(kTabX + kTabSpacing * place, kTabY);
}

void cWidgetBar::ResetTabOrder() {
    for (uint32_t i = 0; i < mTabCount; ++i) {
        mOrder[i] = i;
        PlaceTab(i, static_cast<int32_t>(i));
    }
}

// Rotates the tab to place 0 and keeps the relative order of the others. With the order 0, 1, 2,
// 3, moving tab 2 gives 2, 0, 1, 3. A tab already in front and one that is not found (-1) both
// leave by the early return.
void cWidgetBar::MoveToFront(uint32_t tab) {
    const int32_t place = PlaceOf(tab);
    if (place <= 0) return;
    for (int32_t k = place; k > 0; --k) mOrder[k] = mOrder[k - 1];
    mOrder[0] = tab;
    for (uint32_t k = 0; k < mTabCount; ++k) PlaceTab(mOrder[k], static_cast<int32_t>(k));
}

void cWidgetBar::UpdateOrder() { MoveToFront(mSelected); }

// Tells whether the shrinking of animation 7 still has to be undone. The comparison is exact,
// which works because animation 9 ends at t = 1 and so sets 256. A bar without tabs counts as full
// scale.
bool cWidgetBar::AllTabsFullScale() const {
    for (uint32_t i = 0; i < mTabCount; ++i) {
        if (mTabs[i]->GetScale() != kFullScale) return false;
    }
    return true;
}

bool cWidgetBar::IsHeldByTutorial() const {
    return Pda().TutorialId() == kHeldTutorial && Pda().TutorialStep() == kHeldTutorialStep;
}

// Selects at once, without the shrink and slide that OnTabPressed plays. It does not look at the
// state or at a running animation, and Start replaces whatever was running. A tab without a list
// is just moved to the front.
void cWidgetBar::SelectTab(uint32_t tab) {
    if (tab >= mTabCount) return;
    mSelected = tab;
    Pda().SetDrawPostMask(Pda().DrawPostMask() | kDrawPostBit);
    LayoutLeftList();
    MoveToFront(tab);
    if (mHasList[tab] != 0) Start(1);
}

void cWidgetBar::BringTabToFront(uint32_t tab) {
    if (IsHeldByTutorial() || tab >= mTabCount) return;
    mSelected = tab;
    MoveToFront(tab);
    mIdleTimer = kIdleUpdates;
}

// Accepted only while the bar rests in kOpen. A tab further back first plays the chain 7, 8, then
// 1 or 10, then 9; the front tab goes straight to the list fade, or does nothing more if it has no
// list.
void cWidgetBar::OnTabPressed(cWnd* tab) {
    if (mAnim != 0 || mBusy != 0 || mState != kOpen) return;
    uint32_t index = 0;
    while (index < mTabCount && mTabs[index] != tab) ++index;
    if (index >= mTabCount) return;
    mIdleTimer = kIdleUpdates;
    mSelected = index;
    Pda().SetDrawPostMask(Pda().DrawPostMask() | kDrawPostBit);
    // The left list must hold its rows by now. Its pieces become visible here but stay at alpha 0
    // until animation 1 fades them in.
    LayoutLeftList();
    if (mOrder[0] != index) {
        mStep = 0;
        Start(7);
    } else if (mHasList[index] != 0) {
        Start(1);
    }
}

// Switching tabs takes two stages: the tab is remembered and the open lists are closed, then
// Update calls that tab's click callback once the state is back at kOpen. A window that is not one
// of the tabs leaves mPendingTab unchanged, but the lists still close.
void cWidgetBar::OnTabClicked(cWnd* tab) {
    if (mBusy != 0) return;
    for (uint32_t i = 0; i < mTabCount; ++i) {
        if (mTabs[i] == tab) mPendingTab = static_cast<int32_t>(i);
    }
    CloseOpenList();
}

uint32_t cWidgetBar::GetTabState(uint32_t tab) const {
    if (mAnim != 0 || mBusy != 0) return 3;
    if (mState <= kOpen) return 0;
    return tab == mSelected ? 2 : 1;
}

// --- opening and closing ---

void cWidgetBar::Start(uint32_t anim) {
    mAnim = anim;
    mAnimFrame = 0;
}

void cWidgetBar::StartOpen() {
    if (mState == kOpen) return;
    Start(5);
    SetButtonPulse(false);
    mIdleTimer = kIdleUpdates;
}

// The state remains what it was during the slide and becomes kClosed at the end of animation 6.
void cWidgetBar::StartClose() {
    Start(6);
    mIdleTimer = kIdleUpdates;
}

void cWidgetBar::CallClose() {
    if (mCloseCallback == nullptr) return;
    GuiEvent event(kGuiEventPadBack, this);
    mCloseCallback(&event);
}

// Closes one level from kOpen or the left list, but both lists from the right one. The old state
// is kept in a local because mState may change before the last test. From the right list the
// owner's callback runs here and again as animations 4 and 2 end, so it must cope with repeated
// calls.
void cWidgetBar::Close() {
    if (IsHeldByTutorial() || mAnim != 0) return;
    const uint32_t state = mState;
    if (state == kOpen) {
        StartClose();
    } else if (state == kRightListOpen) {
        mState = kClosingLists;
        Start(4);
    } else if (state == kLeftListOpen) {
        // mState is left at kLeftListOpen here, so the end of animation 2 does not call the owner
        // a second time.
        Start(2);
    }
    if (state == kLeftListOpen || state == kRightListOpen) CallClose();
}

void cWidgetBar::CloseAll() {
    if (mState == kLeftListOpen) {
        mState = kClosingLists;
        Start(2);
    } else if (mState == kRightListOpen) {
        mState = kClosingLists;
        Start(4);
    }
}

// Setting kClosingLists makes the end of animation 4 go on to animation 2, so an open right list
// takes the left one with it. Returns false when neither list is resting open.
bool cWidgetBar::CloseOpenList() {
    if (mState == kLeftListOpen) {
        Start(2);
    } else if (mState == kRightListOpen) {
        Start(4);
    } else {
        return false;
    }
    mState = kClosingLists;
    return true;
}

void cWidgetBar::ShowRightList() {
    if (mState == kRightListOpen) {
        // With the list already showing, mReload makes the end of the fade out lead to a new
        // layout and fade in instead of back to the left list.
        mReload = 1;
        Start(4);
        return;
    }
    Start(3);
    LayoutRightList();
}

void cWidgetBar::SetButtonPulse(bool on) {
    cSprite* icon = mOpenButton.GetIconSprite();
    if (icon == nullptr) return;
    icon->pulsing = on ? 1 : 0;
    if (!on) icon->SetAlpha(1.0f);
}

// --- layout ---

void cWidgetBar::SetListLayer(cListBox& list, int32_t layer) {
    list.mItemLayer = layer;
    cSpriteManager& sprites = SpriteManager();
    for (int32_t i = 0; i < list.ItemCount(); ++i) {
        cListBoxItem* row = list.GetItem(i);
        for (cSprite* sprite : {row->TextSprite(), row->GetSprite(), row->GetIconSprite()}) {
            if (sprite != nullptr) sprites.MoveToLayer(*sprite, layer);
        }
        for (int32_t e = 0; e < row->ExtraCount(); ++e) {
            if (cSprite* sprite = row->Extra(e)) sprites.MoveToLayer(*sprite, layer);
        }
    }
}

void cWidgetBar::ShowDecorations(int32_t first, int32_t count, bool visible) {
    for (int32_t i = first; i < first + count; ++i) {
        if (cWnd* window = Decoration(i)) window->SetVisible(visible);
    }
}

void cWidgetBar::SetDecorationAlpha(int32_t first, int32_t count, float alpha) {
    for (int32_t i = first; i < first + count; ++i) {
        if (cWnd* window = Decoration(i)) window->SetAlpha(alpha);
    }
}

namespace {

void PlaceArrows(cListBox& list, int32_t x) {
    cSpriteManager& sprites = SpriteManager();
    const struct {
        cWnd* window;
        int32_t y;
    } arrows[2] = {{list.UpArrow(), -15}, {list.DownArrow(), 207}};
    for (const auto& arrow : arrows) {
        if (arrow.window == nullptr) continue;
        arrow.window->SetPosition(x, arrow.y);
        if (auto* sprite = dynamic_cast<cSpriteWindow*>(arrow.window)->GetSprite()) sprites.MoveToLayer(*sprite, kArrowLayer);
    }
}

}  // namespace

// Anchors the list at its lower edge and lets it grow upwards. With 3 rows the list sits at y 282
// - 126 = 156 with height 126, and the top piece at 147; the lower edge is 282 for every row
// count. More than 5 rows are laid out as 5, and with none the frame is hidden.
void cWidgetBar::LayoutLeftList() {
    SetListLayer(mLeftList, kOpenListLayer);
    const int32_t rows = mLeftList.ItemCount();
    const int32_t r = std::min(rows, kListRows);
    for (int32_t k = 0; k < kListRows; ++k) {
        cWnd* frame = Decoration(kFirstLeftRow + k);
        if (frame != nullptr) frame->SetVisible(rows > 0 && (k == 0 || rows >= k + 1));
    }
    // The title and the top piece frame the list with the rows: the fade
    // that follows brings them in with the list, the fade out hides them.
    if (cWnd* title = Decoration(kLeftTitle)) title->SetVisible(rows > 0);
    if (cWnd* top = Decoration(kLeftTop)) {
        top->SetPosition(16, 273 - kRowHeight * r);
        top->SetVisible(rows > 0);
    }
    mLeftList.SetPosition(kLeftListX, 282 - kRowHeight * r);
    mLeftList.SetSize(mLeftList.Width(), kRowHeight * r);
    PlaceArrows(mLeftList, 89);
}

// Lines the right list up with the selected row of the left one, moving it up when it would reach
// below the left list. Take 4 left rows, index 2 selected and 3 right rows: the selected row is at
// y 198, top starts at 190, and since 4 - 2 is less than 3 it rises by 42 to 148. The list then
// covers 156 to 282, the same lower edge as the left one.
void cWidgetBar::LayoutRightList() {
    SetListLayer(mRightList, kOpenListLayer);
    const int32_t r1 = std::min(mLeftList.ItemCount(), kListRows);
    const int32_t r2 = std::min(mRightList.ItemCount(), kListRows);
    const int32_t s = std::max(mLeftList.GetSelectedIndex() == cListBox::kNoSelection ? 0 : mLeftList.GetSelectedIndex(), 0);
    const cListBoxItem* selected = mLeftList.GetSelectedItem();
    // This screen position is later used as a position inside the bar. The two agree only while
    // the bar's origin is at screen y 0, so the bar must be fully open before this runs.
    int32_t top = (selected != nullptr ? selected->GetAbsolutePosition().y : mLeftList.GetAbsolutePosition().y) - 8;
    if (r1 - s < r2) top -= kRowHeight * (r2 + s - r1);
    // The upper limit keeps the top piece at y 63 or lower on the screen.
    top = std::max(top, 62);
    mRightList.SetPosition(kRightListX, top + 8);
    mRightList.SetSize(mRightList.Width(), kRowHeight * r2);
    if (cWnd* piece = Decoration(kRightTop)) {
        piece->SetPosition(213, top + 1);
        piece->SetVisible(r2 > 0);
    }
    for (int32_t k = 0; k < kListRows; ++k) {
        cWnd* frame = Decoration(kFirstRightRow + k);
        if (frame == nullptr) continue;
        frame->SetPosition(214, top + kRowHeight + kRowHeight * k);
        frame->SetVisible(k < r2);
    }
    if (cWnd* title = Decoration(kRightTitle)) {
        title->SetPosition(214, top + kRowHeight * r2 + 1);
        title->SetVisible(r2 > 0);
    }
    PlaceArrows(mRightList, 97);
}

// --- the frame ---

bool cWidgetBar::TouchBeganInside(const sWndRect& rect) const {
    const cTouchState& touch = TouchState();
    if (touch.GetFrameEvent() != 0 && rect.Contains(touch.DragOriginX(), touch.DragOriginY())) return true;
    return touch.IsDownOnFirstTap() && rect.Contains(touch.FirstTapX(), touch.FirstTapY());
}

void cWidgetBar::Update() {
    cContainerWnd::Update();
    // The steps below are tried in order and test mAnim again, so once one of them starts an
    // animation the later ones are skipped for this update.
    if (mAnim != 0) {
        StepAnimation();
    } else if (mPendingTab >= 0 && mState == kOpen) {
        cDraggableButton* tab = Tab(static_cast<uint32_t>(mPendingTab));
        // Cleared before the callback runs, so a tab that the callback itself queues is not lost.
        mPendingTab = -1;
        if (tab != nullptr && tab->Enabled() == 1 && tab->GetCallback(kGuiEventClick) != nullptr) {
            GuiEvent event(kGuiEventPadAccept, tab);
            GetOverlayManager().ReapStopped();
            tab->GetCallback(kGuiEventClick)(&event);
            GetOverlayManager().ReapStopped();
        }
    }
    const cTouchState& touch = TouchState();
    // Touching the left list while the right one is open closes just the right one: the state
    // stays kRightListOpen, and the end of animation 4 turns it into kLeftListOpen.
    if (mAnim == 0 && mState == kRightListOpen && TouchBeganInside(mLeftList.GetAbsoluteRect())) {
        Start(4);
        CallClose();
    }
    if (mAnim == 0 && (mState == kLeftListOpen || mState == kRightListOpen) && touch.GetFrameEvent() != 0 &&
        mBusy == 0) {
        const sWndPoint at = GetAbsolutePosition();
        const int32_t x = touch.DragOriginX();
        // Touches on the tab row do not count as outside, since the tabs' own handlers deal with
        // them. With 3 tabs the row runs from 8 to 344 across and from 280 to 319 down, measured
        // from the bar's corner.
        const int32_t y = touch.DragOriginY();
        const bool onTabRow = x >= at.x + 8 && x <= at.x + 152 + 64 * static_cast<int32_t>(mTabCount) &&
                              y >= at.y + 280 && y <= at.y + 319;
        const bool onRight = mRightList.ItemCount() > 0 && mRightList.IsVisible() && mRightList.ContainsScreenPoint(x, y);
        if (!onTabRow && !mLeftList.ContainsScreenPoint(x, y) && !onRight) {
            // The fade is picked from the old state, so this has to come before mState is
            // overwritten.
            Start(mState == kLeftListOpen ? 2 : 4);
            mState = kClosingLists;
        }
    }
    if (mAnim == 0 && mState == kClosed && Enabled() != 0 && mOpenButton.Enabled() != 0 &&
        touch.GetFrameEvent() != 0 && mOpenButton.ContainsScreenPoint(touch.DragOriginX(), touch.DragOriginY())) {
        StartOpen();
    }
    if (mAnim == 0 && mState == kOpen && mKeepOpen == 0 && !cPdaHelpManager::IsHelpOpen()) {
        // The test for a value above 0 keeps the unsigned timer from wrapping. Counting happens
        // only in kOpen, and stops while the owner sets mKeepOpen or the help is open.
        if (mIdleTimer > 0 && --mIdleTimer == 0) StartClose();
    }
}

// t runs from 0 (open) to 1 (64 lower). The x keeps the tab row centred for every tab count: the
// row's middle lies at 80 + 32 per tab inside the bar, so with 3 tabs it is 72 + 176 = 248, and
// the tab count cancels out.
void cWidgetBar::SetBarPosition(float t) {
    const int32_t x = 168 - 32 * static_cast<int32_t>(mTabCount);
    SetPosition(x, static_cast<int32_t>(t * static_cast<float>(kClosedY)));
}

void cWidgetBar::StepAnimation() {
    // Must not be reached with mAnim at 0, whose length of 0 would make t a division of zero by
    // zero; Update checks this. A length of n takes n + 1 updates, because frames 0 to n are all
    // drawn: length 3 gives t = 0, 1/3, 2/3 and 1.
    const uint32_t n = kAnimLength[mAnim];
    const float t = std::min(static_cast<float>(mAnimFrame) / static_cast<float>(n), 1.0f);
    switch (mAnim) {
        case 1:
            mAlpha = t;
            mLeftList.SetAlpha(t);
            SetDecorationAlpha(kLeftTitle, 7, t);
            break;
        case 2:
            mAlpha = 1.0f - t;
            mLeftList.SetAlpha(1.0f - t);
            SetDecorationAlpha(kLeftTitle, 7, 1.0f - t);
            break;
        case 3:
            mRightList.SetAlpha(t);
            SetDecorationAlpha(kRightTitle, 7, t);
            break;
        case 4:
            mRightList.SetAlpha(1.0f - t);
            SetDecorationAlpha(kRightTitle, 7, 1.0f - t);
            break;
        case 5: {
            const int32_t segments = std::min<int32_t>(static_cast<int32_t>(mTabCount), kSegmentCount);
            for (int32_t i = 0; i < kSegmentCount; ++i) ShowDecorations(kFirstSegment + i, 1, i < segments);
            // The cap follows the last segment: with 3 tabs the segments stand at 80, 144 and 208
            // and the cap at 272.
            if (cWnd* cap = Decoration(kRightCap)) cap->SetPosition(64 * static_cast<int32_t>(mTabCount) + 80, 280);
            mOpenButton.SetAlpha(1.0f - t);
            SetBarPosition(1.0f - t);
            Pda().SetInputDelay(kOpeningInputDelay);
            break;
        }
        case 6:
            mOpenButton.SetAlpha(t);
            SetBarPosition(t);
            break;
        case 7:
            // Shrinks the tabs in front of the selected one, one place at a time. A place beyond
            // the tabs gives -1, which as an unsigned index is out of range, so Tab returns null
            // and the step is skipped.
            if (cDraggableButton* tab = Tab(static_cast<uint32_t>(TabAtPlace(mStep)))) {
                tab->SetScale(static_cast<int32_t>((1.0f - t) * 256.0f));
            }
            // The list may already be filled and laid out, so it is kept transparent until
            // animation 1 fades it in.
            mLeftList.SetAlpha(0.0f);
            break;
        case 8: {
            // mOrder is not changed until the slide is over, so PlaceOf still gives the starting
            // place. From place 2 the tab travels from x 212 to 82. Reordering earlier would make
            // the start equal the end.
            const float from = static_cast<float>(kTabX + kTabSpacing * PlaceOf(mSelected));
            if (cDraggableButton* tab = Tab(mSelected)) {
                tab->cButton::SetPosition(static_cast<int32_t>(Lerp(from, static_cast<float>(kTabX), t)), kTabY);
            }
            break;
        }
        case 9:
            if (cDraggableButton* tab = Tab(static_cast<uint32_t>(TabAtPlace(mStep)))) {
                tab->SetScale(static_cast<int32_t>(t * 256.0f));
            }
            break;
        default:
            break;
    }
    if (mAnimFrame < n) {
        ++mAnimFrame;
        return;
    }
    EndAnimation();
}

void cWidgetBar::EndAnimation() {
    const uint32_t anim = mAnim;
    // Cleared before the switch, because many cases call Start, whose new animation would
    // otherwise be wiped out.
    mAnim = 0;
    mAnimFrame = 0;
    switch (anim) {
        case 1:
            // Tabs below full scale mean that animation 7 ran before. The order is then updated,
            // and growing starts at place 1, since the selected tab at place 0 was never shrunk.
            // The state waits for the end of animation 9.
            if (AllTabsFullScale()) {
                mState = kLeftListOpen;
            } else {
                UpdateOrder();
                mStep = 1;
                Start(9);
            }
            break;
        case 2:
            mLeftList.RemoveAllItems(false);
            ShowDecorations(kLeftTitle, 7, false);
            // The owner is told here only when the lists were closed with kClosingLists. The
            // callback runs after the list is emptied and before the state becomes kOpen, so it
            // still sees kClosingLists.
            if (mState == kClosingLists) {
                CallClose();
                Pda().SetDrawPostMask(Pda().DrawPostMask() & ~kDrawPostBit);
            }
            mState = kOpen;
            break;
        case 3:
            mState = kRightListOpen;
            break;
        case 4:
            mRightList.RemoveAllItems(false);
            mRightList.SetPosition(kRightListX, kListY);
            ShowDecorations(kRightTitle, 7, false);
            // Three ways lead on from a faded right list: a reload shows it again, kClosingLists
            // continues with the left list, and otherwise the left list is simply the open one
            // again.
            if (mReload != 0) {
                mReload = 0;
                LayoutRightList();
                Start(3);
            } else if (mState == kClosingLists) {
                Start(2);
                CallClose();
            } else {
                mState = kLeftListOpen;
            }
            break;
        case 5:
            mState = kOpen;
            SetEnabled(1, true);
            mOpenButton.SetEnabled(0, true);
            SetBarPosition(0.0f);
            break;
        case 6:
            mState = kClosed;
            // The tabs of a closed bar take no touches.
            for (uint32_t i = 0; i < mTabCount; ++i) mTabs[i]->SetEnabled(0, true);
            mOpenButton.SetEnabled(1, true);
            SetBarPosition(1.0f);
            break;
        case 7:
            ++mStep;
            // This walk ends because OnTabPressed starts it only for an existing tab that is not
            // at place 0, so the selected tab is met at a later place.
            if (TabAtPlace(mStep) == static_cast<int32_t>(mSelected)) {
                Start(8);
            } else {
                Start(7);
            }
            break;
        case 8:
            // A tab without a list plays animation 10 instead, which draws nothing and serves as a
            // pause before the shrunken tabs grow back.
            Start(mHasList[mSelected] != 0 ? 1 : 10);
            break;
        case 9: {
            ++mStep;
            if (!AllTabsFullScale() && mStep < mTabCount) {
                Start(9);
            } else if (mHasList[mSelected] != 0) {
                // Without a list the state was never changed from kOpen, so nothing is set in that
                // case.
                mState = kLeftListOpen;
            }
            break;
        }
        case 10:
            if (!AllTabsFullScale()) {
                UpdateOrder();
                mStep = 1;
                Start(9);
            }
            break;
        default:
            break;
    }
}

// --- drawing ---

// The pass of the PDA's sprite layer 2, under the lists' rows.
void cWidgetBar::Draw(int32_t pass) {
    cContainerWnd::Draw(pass);
    if (6 - pass != kMaskedLayer) return;
    // The shade follows the left list's fade: mAlpha 1.0 gives 128, about half opaque, and 0.5
    // gives 64.
    const auto a = static_cast<uint8_t>(std::min(mAlpha * 128.0f, 255.0f));
    const int16_t l = -1;
    const int16_t r = kWidth - 1;
    const cGlVtx2dPC quad[4] = {{l, 768, 0, 0, 0, a}, {r, 768, 0, 0, 0, a}, {l, 0, 0, 0, 0, a}, {r, 0, 0, 0, 0, a}};
    cGlInterface& gl = GetGlInterface();
    gl.BindTexture(0, true);
    gl.DrawQuadTEMP(quad, kFormatColour, 0);
}

void cWidgetBar::DrawPost(int32_t layer) {
    cContainerWnd::DrawPost(layer);
    if (layer != kMaskedLayer) return;
    cGlInterface& gl = GetGlInterface();
    // Writes the two list areas into the depth buffer without touching the picture: colour writes
    // are off, and GL_ALWAYS lets the quads replace whatever depth is there.
    gl.SetDepthTest(true);
    gl.SetDepthFunc(GL_ALWAYS);
    gl.SetAlphaDiscard(false);
    gl.SetColorMask(false);
    gl.SetDepthMask(true);
    for (const cListBox* list : {&mLeftList, &mRightList}) {
        if (list->ItemCount() == 0) continue;
        const sWndRect rect = list->GetAbsoluteRect();
        const auto left = static_cast<int16_t>(rect.x);
        const auto right = static_cast<int16_t>(rect.x + rect.w);
        // Sprite coordinates grow upwards while window coordinates grow downwards, hence the
        // subtraction. The area reaches 6 above the list and 4 below it.
        const auto top = static_cast<int16_t>(kSpriteScreenHeight - (rect.y - 6));
        const auto bottom = static_cast<int16_t>(kSpriteScreenHeight - (rect.y + rect.h + 4));
        const cGlVtx2dPC quad[4] = {{left, top, 0, 0, 0, 255}, {right, top, 0, 0, 0, 255},
                                    {left, bottom, 0, 0, 0, 255}, {right, bottom, 0, 0, 0, 255}};
        gl.BindTexture(0, true);
        gl.DrawQuadTEMP(quad, kFormatColour, 0);
    }
    gl.SetColorMask(true);
    gl.SetDepthMask(false);
    // From here on a fragment passes only where its depth equals the stored one, which limits what
    // is drawn next at the quads' depth to the list areas. Depth writes are switched off first, so
    // that drawing cannot alter the mask.
    gl.SetDepthFunc(GL_EQUAL);
}

}  // namespace Gui
