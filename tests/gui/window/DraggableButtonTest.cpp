#include "gui/window/DraggableButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::cBaseDraggableButton;
using Gui::cContainerWnd;
using Gui::sWndPoint;

constexpr uint32_t kClick = Gui::kGuiEventClick;
constexpr uint32_t kPress = Gui::kGuiEventPress;
constexpr uint32_t kTouchBegin = Gui::kGuiEventTouchBegin;
constexpr uint32_t kDrop = Gui::kGuiEventDrop;

// Solid frames: a sprite showing one is its frame's size.
constexpr sSpriteFrame kImage{0, 0, 0, 0, 0, 0, 40, 30};
constexpr sSpriteFrame kIcon{0, 0, 0, 0, 0, 0, 16, 16};

class DraggableButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateSpritePool();
        mRoot = std::unique_ptr<cContainerWnd>(new cContainerWnd(1, nullptr, 0, 0, 1024, 768, 8, true));
        ASSERT_TRUE(mRoot->Init());
        mButton = new cBaseDraggableButton(10, mRoot.get(), 100, 100, nullptr, &kImage, nullptr);
        ASSERT_EQ(mRoot->AddOwnedChild(mButton), 10);
    }
    void TearDown() override {
        mRoot.reset();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
    }

    cLoggedWnd& AddTarget(uint8_t id, int32_t x, int32_t y) {
        auto* target = new cLoggedWnd(id, mRoot.get(), x, y, 100, 100);
        EXPECT_EQ(mRoot->AddOwnedChild(target), id);
        RecordOnly(*target, {kDrop});
        return *target;
    }

    void Frame() {
        Step();
        DispatchSlots(*mRoot);
        mRoot->Update();
    }

    // Picks the button up at (110, 110) and carries it to (x, y); the
    // finger stays down.
    void Carry(int32_t x, int32_t y) {
        Press(1, 110, 110);
        Frame();
        Move(1, x, y);
        Frame();
    }

    sWndPoint ButtonAt() const { return {static_cast<int16_t>(mButton->X()), static_cast<int16_t>(mButton->Y())}; }

    cWindowTestScope mScope;
    std::unique_ptr<cContainerWnd> mRoot;
    cBaseDraggableButton* mButton = nullptr;
};

TEST_F(DraggableButtonTest, EveryTargetUnderTheFingerTakesTheDropInEntryOrder) {
    AddTarget(30, 500, 500);
    AddTarget(31, 550, 550);
    AddTarget(32, 0, 600);
    ASSERT_TRUE(mButton->AddDropTarget(mRoot->GetChildById(31)));
    ASSERT_TRUE(mButton->AddDropTarget(mRoot->GetChildById(30)));
    ASSERT_TRUE(mButton->AddDropTarget(mRoot->GetChildById(32)));
    ASSERT_TRUE(mButton->AddDropTarget(mRoot->GetChildById(32)));
    EXPECT_FALSE(mButton->AddDropTarget(mRoot->GetChildById(30)));
    mButton->SetDragSprite(&kIcon);

    Carry(560, 570);
    // Centred under the finger.
    EXPECT_TRUE(mButton->IsDragging());
    EXPECT_EQ(ButtonAt(), (sWndPoint{540, 555}));
    EXPECT_EQ((sWndPoint{mButton->GetDragSprite()->x, mButton->GetDragSprite()->y}), (sWndPoint{540, 555}));
    // The owner disabled the screen for the drag; the drop gives it back.
    mRoot->SetEnabled(0, false);
    Lift(1, 560, 570);
    Frame();
    EXPECT_EQ(Fired(), (std::vector<sFired>{{31, kDrop}, {30, kDrop}}));
    EXPECT_FALSE(mButton->IsDragging());
    EXPECT_EQ(mRoot->Enabled(), 1u);
    // Taken: it stays where it was dropped, and home is where it was put.
    EXPECT_EQ(ButtonAt(), (sWndPoint{540, 555}));
    EXPECT_EQ(mButton->Home(), (sWndPoint{100, 100}));
}

TEST_F(DraggableButtonTest, ADropNoTargetTakesReturnsHomeOnlyWhenAskedTo) {
    struct sCase {
        uint8_t returnHome;
        uint8_t centreOnFinger;
        sWndPoint carried;  // with the finger at (300, 200)
        sWndPoint dropped;
    };
    const sCase cases[] = {
        {1, 1, {280, 185}, {100, 100}},
        {0, 1, {280, 185}, {280, 185}},
        // Held where the finger took it, 10 pixels into the button.
        {0, 0, {290, 190}, {290, 190}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.returnHome} << int{c.centreOnFinger});
        mButton->SetPosition(100, 100);
        mButton->mReturnHome = c.returnHome;
        mButton->mCentreOnFinger = c.centreOnFinger;
        Carry(300, 200);
        EXPECT_EQ(ButtonAt(), c.carried);
        Lift(1, 300, 200);
        Frame();
        EXPECT_EQ(ButtonAt(), c.dropped);
        EXPECT_EQ(mButton->Home(), (sWndPoint{100, 100}));
        TouchState().Reset();
        Frame();
    }
}

TEST_F(DraggableButtonTest, ASecondFingerLiftedEndsTheDragWhileTheFirstStaysDown) {
    AddTarget(30, 250, 150);
    ASSERT_TRUE(mButton->AddDropTarget(mRoot->GetChildById(30)));
    Carry(300, 200);
    ASSERT_TRUE(mButton->IsDragging());
    Press(2, 800, 700);
    Frame();
    EXPECT_TRUE(mButton->IsDragging());
    Lift(2, 800, 700);
    Frame();
    EXPECT_FALSE(mButton->IsDragging());
    // Dropped where the dragging finger is, over the target.
    EXPECT_EQ(Fired(), (std::vector<sFired>{{30, kDrop}}));
    // The first finger moving on does not take the button up again.
    Move(1, 400, 400);
    Frame();
    EXPECT_EQ(ButtonAt(), (sWndPoint{280, 185}));
}

TEST_F(DraggableButtonTest, ADragLockedButtonTakesClicksButNeverMoves) {
    mButton->mDragLocked = 1;
    RecordOnly(*mButton, {kClick, kPress, kTouchBegin});
    Press(1, 110, 110);
    Frame();
    Lift(1, 110, 110);
    Frame();
    EXPECT_EQ(FiredBy(10), (std::vector<uint32_t>{kPress, kTouchBegin, kClick}));
    Carry(400, 400);
    EXPECT_FALSE(mButton->IsDragging());
    EXPECT_EQ(ButtonAt(), (sWndPoint{100, 100}));
}

TEST_F(DraggableButtonTest, HidingHidesTheDragSpriteAndShowingLeavesItHidden) {
    mButton->SetDragSprite(&kIcon);
    mButton->SetIcon(&kIcon, 0, 0, false, cBaseDraggableButton::kIconPaletteRow);
    mButton->SetReflections(&kIcon, &kImage, 4);
    mButton->SetPosition(200, 100);
    // Below the button: the image's and the icon's height down, plus the gap.
    const cSprite* image = mButton->GetImageReflection();
    const cSprite* icon = mButton->GetIconReflection();
    EXPECT_EQ((sWndPoint{image->x, image->y}), (sWndPoint{200, 130}));
    EXPECT_EQ((sWndPoint{icon->x, icon->y}), (sWndPoint{200, 116}));
    EXPECT_EQ(image->offsetY, 4);
    EXPECT_EQ(image->layer, 2);

    mButton->SetVisible(false);
    EXPECT_EQ(mButton->GetDragSprite()->visible, 0);
    EXPECT_EQ(image->visible, 0);
    mButton->SetVisible(true);
    EXPECT_EQ(mButton->GetDragSprite()->visible, 0);
    EXPECT_EQ(image->visible, 1);
    EXPECT_EQ(icon->visible, 1);

    // The reflections darken towards their lower edge with the alpha.
    mButton->SetAlpha(0.5f);
    EXPECT_EQ(image->cornerBrightness[2], 75);
    EXPECT_EQ(image->cornerBrightness[0], 0);
    EXPECT_FLOAT_EQ(mButton->GetDragSprite()->alpha, 0.5f);
    // Half size: the reflection moves up by half the image's height.
    mButton->SetReflectionScale(2048);
    EXPECT_EQ(image->offsetY, 15 + 4);
}

// The desktop's icons: they never follow the finger, and a drag lifted over
// a target hands the icon to it and gives the screen back its input.
TEST_F(DraggableButtonTest, AnIconStaysInPlaceUnderADragAndItsLiftDropsItOnATarget) {
    auto* icon = new Gui::cDraggableButton(20, mRoot.get(), 300, 300, nullptr, &kImage, nullptr);
    ASSERT_EQ(mRoot->AddOwnedChild(icon), 20);
    icon->SetIcon(&kIcon, 0, 0, false, 1);
    icon->SetDragSprite(&kIcon);
    AddTarget(30, 500, 500);
    ASSERT_TRUE(icon->AddDropTarget(mRoot->GetChildById(30)));
    EXPECT_EQ(icon->GetScale(), 256);
    icon->SetScale(Gui::cDraggableButton::kStartScale);
    for (const cSprite* sprite : {icon->GetSprite(), icon->GetIconSprite(), icon->GetDragSprite()}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->scaleX, 230);
    }
    EXPECT_EQ(icon->GetScale(), 230);

    Press(1, 310, 310);
    Frame();
    EXPECT_TRUE(icon->IsTouched());
    EXPECT_EQ(icon->TouchFrame(), FrameCounter());
    EXPECT_FALSE(icon->IsDragging()) << "the touch starts no drag of its own";
    Move(1, 520, 530);
    Frame();
    EXPECT_EQ(ButtonAt(), (sWndPoint{100, 100}));
    EXPECT_EQ((sWndPoint{static_cast<int16_t>(icon->X()), static_cast<int16_t>(icon->Y())}), (sWndPoint{300, 300}))
        << "the icon does not follow the finger";
    mRoot->SetEnabled(0, false);
    Lift(1, 520, 530);
    Frame();
    EXPECT_EQ(Fired(), (std::vector<sFired>{{30, kDrop}}));
    EXPECT_FALSE(icon->IsTouched());
    EXPECT_EQ(icon->TouchFrame(), 0u);
    EXPECT_EQ(mRoot->Enabled(), 1u);

    // A drag-locked icon takes no touch and drops nothing.
    Fired().clear();
    icon->mDragLocked = 1;
    Press(2, 310, 310);
    Frame();
    EXPECT_FALSE(icon->IsTouched());
    Move(2, 520, 530);
    Frame();
    Lift(2, 520, 530);
    Frame();
    EXPECT_TRUE(Fired().empty());
}

}  // namespace
