#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/Palette.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/ResidentResources.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/Texture.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

using tBytes = std::vector<uint8_t>;

// Frame record fields 0 to 7: unused, texture, u, v, pivot x, pivot y,
// width - 1, height - 1.
sSpriteFrame Frame(uint16_t texture, uint16_t u, uint16_t v, uint16_t pivotX, uint16_t pivotY,
                   uint16_t widthLess1, uint16_t heightLess1) {
    return {0, texture, u, v, pivotX, pivotY, widthLess1, heightLess1};
}

// Colour words: bytes R, G, B, A from the lowest.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

cSpriteManager& Manager() { return SpriteManager(); }

cSprite* Make(const sSpriteFrame* frame, int32_t x = 0, int32_t y = 0, int32_t type = 1) {
    return Manager().CreateSprite(frame, nullptr, nullptr, nullptr, x, y, type,
                                  kSpriteStyleNormal, nullptr, nullptr);
}

cSprite* MakeText(cTextBlock* block, uint16_t* printBuffer = nullptr) {
    return Manager().CreateSprite(nullptr, nullptr, block, printBuffer, 0, 0, 1,
                                  kSpriteStyleNormal, nullptr, nullptr);
}

// The layer's sprites in drawing order: from the list's end to its start.
std::vector<const cSprite*> DrawingOrder(int32_t layer) {
    std::vector<const cSprite*> order;
    const cSprite* s = Manager().FirstInLayer(layer);
    for (int32_t i = 0; i < Manager().CountLayer(layer); ++i, s = s->next) {
        order.insert(order.begin(), s);
    }
    return order;
}

// Destroys every linked sprite without its source, shadows one by one.
void ClearLayers() {
    for (int32_t layer = 0; layer < kSpriteLayers; ++layer) {
        while (const cSprite* first = Manager().FirstInLayer(layer)) {
            auto* sprite = const_cast<cSprite*>(first);
            sprite->shadow = nullptr;
            Manager().DestroySprite(sprite, false);
        }
    }
}

// Pools and the 2D heap as the start-up makes them; the PDA showing no HUD.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateSpritePool();
        CreatePrintingTextPool();
        Init2DHeap(k2DHeapSize);
        Game().SetPaused(false, false);
    }

    // No screen shown and no pad-navigation highlight.
    cScreenDouble mScreen;
    cScreenLayerDouble mLayer;

    void TearDown() override {
        ClearLayers();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        EXPECT_EQ(PrintingTextPool().FreeCount(), kPrintingTextPoolSize);
        Shutdown2DHeap();
    }

    // Draws the sprite frames times (it is never drawn for real: tests give
    // it draw mode 0) and records its visibility after each.
    static std::string VisibilityOverFrames(cSprite& sprite, int32_t frames) {
        std::string out;
        for (int32_t i = 0; i < frames; ++i) {
            sprite.Draw(1.0f);
            out += sprite.visible != 0 ? '1' : '0';
        }
        return out;
    }
};

// --- creation and linking ---

TEST_F(SpriteTest, ANewFrameSpriteStartsFromItsDefaults) {
    const sSpriteFrame frame = Frame(0, 0, 0, 0, 0, 9, 3);
    cSprite* s = Manager().CreateSprite(&frame, nullptr, nullptr, nullptr, 40, 30, 1, 17,
                                        nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize - 1);
    EXPECT_EQ(s->sourceKind, kSpriteSourceFrame);
    EXPECT_EQ(s->frame, &frame);
    EXPECT_EQ(s->source, &frame);
    EXPECT_EQ(s->height, 3);
    EXPECT_EQ(s->x, 40);
    EXPECT_EQ(s->y, 30);
    EXPECT_EQ(s->style, 17);
    EXPECT_EQ(s->layer, 0);
    EXPECT_EQ(s->shadow, nullptr);
    EXPECT_EQ(s->visible, 1);
    EXPECT_EQ(s->blink, 0);
    EXPECT_EQ(s->blinkPeriod, 2);
    EXPECT_EQ(s->scaleX, 256);
    EXPECT_EQ(s->scaleY, 256);
    EXPECT_EQ(s->rotation, 0);
    EXPECT_EQ(s->alpha, 1.0f);
    EXPECT_EQ(s->alphaStep, 0.2f);
    EXPECT_EQ(s->targetAlpha, 1.0f);
    EXPECT_EQ(s->colour, 0xFFFFFFFFu);
    EXPECT_EQ(s->followsLayerAlpha, 1);
    EXPECT_EQ(s->anchorFlags, 0u);
    EXPECT_EQ(s->pulsing, 0);
    EXPECT_EQ(s->alphaFading, 0);
    EXPECT_EQ(s->cornerMode, 0);
    EXPECT_EQ(Manager().CountLayer(0), 1);

    // Without a source: the borrowed frame, owned by nobody.
    cSprite* borrowed = Manager().CreateSprite(nullptr, &frame, nullptr, nullptr, 0, 0, 1,
                                               kSpriteStyleNormal, nullptr, nullptr);
    EXPECT_EQ(borrowed->sourceKind, kSpriteSourceNone);
    EXPECT_EQ(borrowed->frame, &frame);
    EXPECT_EQ(borrowed->source, nullptr);
}

TEST_F(SpriteTest, TheTypeChoosesTheDrawMode) {
    struct sCase {
        int32_t type;
        uint8_t drawMode;
        uint8_t drawWhenPaused;
    };
    const sCase cases[] = {{0, 1, 0}, {1, 2, 0}, {2, 1, 1}, {3, 2, 0}, {4, 0, 0}, {-1, 0, 0}};
    for (const sCase& c : cases) {
        EXPECT_EQ(DrawModeForType(c.type), c.drawMode) << c.type;
        cSprite* s = Make(nullptr, 0, 0, c.type);
        EXPECT_EQ(s->drawMode, c.drawMode) << c.type;
        EXPECT_EQ(s->drawWhenPaused, c.drawWhenPaused) << c.type;
    }
}

TEST_F(SpriteTest, ATextBlockWithABufferBecomesAPrintedText) {
    auto block = std::make_unique<cTextBlock>(200, 40, 0, 8, 0);
    block->SetAlignment(kTextAlignCentre);
    auto* buffer = static_cast<uint16_t*>(Alloc2D(16));
    ASSERT_NE(buffer, nullptr);
    buffer[0] = 0;

    cSprite* printed = MakeText(block.get(), buffer);
    ASSERT_EQ(printed->sourceKind, kSpriteSourcePrintedText);
    const cPrintingText* printing = printed->Printing();
    ASSERT_NE(printing, nullptr);
    EXPECT_EQ(printing->block, block.get());
    EXPECT_EQ(printing->text, buffer);
    // The alignment waits on the record while the text prints.
    EXPECT_EQ(printing->alignment, kTextAlignCentre);
    EXPECT_EQ(block->Alignment(), 0);
    EXPECT_EQ(PrintingTextPool().FreeCount(), kPrintingTextPoolSize - 1);
    EXPECT_EQ(printed->ShownTextBlock(), block.get());

    cSprite* laidOut = MakeText(block.get());
    EXPECT_EQ(laidOut->sourceKind, kSpriteSourceTextBlock);
    EXPECT_EQ(laidOut->source, block.get());
    EXPECT_EQ(laidOut->Printing(), nullptr);

    // Not owning its source, the printed text still gives back its record
    // and buffer.
    Manager().DestroySprite(printed, false);
    EXPECT_EQ(PrintingTextPool().FreeCount(), kPrintingTextPoolSize);
    Manager().DestroySprite(laidOut, false);
}

TEST_F(SpriteTest, AFifthPrintedTextShowsItsTextWhole) {
    std::vector<std::unique_ptr<cTextBlock>> blocks;
    std::vector<cSprite*> sprites;
    for (int32_t i = 0; i < 5; ++i) {
        blocks.push_back(std::make_unique<cTextBlock>(200, 40, 0, 8, 0));
        auto* buffer = static_cast<uint16_t*>(Alloc2D(16));
        ASSERT_NE(buffer, nullptr);
        buffer[0] = 0;
        cTraceCapture trace;
        sprites.push_back(MakeText(blocks.back().get(), buffer));
        ASSERT_NE(sprites.back(), nullptr);
    }
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(sprites[i]->sourceKind, kSpriteSourcePrintedText);
    EXPECT_EQ(sprites[4]->sourceKind, kSpriteSourceTextBlock);
    EXPECT_EQ(sprites[4]->source, blocks[4].get());
    for (cSprite* s : sprites) Manager().DestroySprite(s, false);
}

TEST_F(SpriteTest, NewSpritesLinkAtTheEndOrBesideAnother) {
    cSprite* a = Make(nullptr);
    cSprite* b = Make(nullptr);
    // The newest is drawn first, the oldest on top.
    EXPECT_EQ(DrawingOrder(0), (std::vector<const cSprite*>{b, a}));

    // In front of a sprite: its layer, drawn right after it.
    Manager().MoveToLayer(*a, 3);
    cSprite* c = Make(nullptr);
    cSprite* front = Manager().CreateSprite(nullptr, nullptr, nullptr, nullptr, 0, 0, 1,
                                            kSpriteStyleNormal, a, nullptr);
    EXPECT_EQ(front->layer, 3);
    EXPECT_EQ(DrawingOrder(3), (std::vector<const cSprite*>{a, front}));

    // Behind a sprite: that sprite moves to the end of layer 0 and the new
    // one is drawn right before it.
    Manager().MoveToLayer(*b, 5);
    cSprite* back = Manager().CreateSprite(nullptr, nullptr, nullptr, nullptr, 0, 0, 1,
                                           kSpriteStyleNormal, nullptr, b);
    EXPECT_EQ(back->layer, 0);
    EXPECT_EQ(b->layer, 0);
    EXPECT_EQ(DrawingOrder(0), (std::vector<const cSprite*>{back, b, c}));
    EXPECT_EQ(Manager().CountLayer(5), 0);

    // Moving goes to the end of the new list; a layer out of range is refused.
    cTraceCapture trace;
    Manager().MoveToLayer(*c, 7);
    EXPECT_EQ(c->layer, 0);
    EXPECT_TRUE(trace.Contains("no layer 7")) << trace.Lines();
    Manager().MoveToLayer(*c, 3);
    EXPECT_EQ(DrawingOrder(3), (std::vector<const cSprite*>{c, a, front}));
}

// --- setters and the shadow chain ---

// A sprite with two shadows hung on its chain, all in layer 0.
class SpriteChainTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        main = Make(&mFrame, 10, 20);
        first = Make(&mFrame, 11, 21);
        second = Make(&mFrame, 12, 22);
        main->shadow = first;
        first->shadow = second;
    }

    std::vector<cSprite*> Chain() const { return {main, first, second}; }

    sSpriteFrame mFrame = Frame(0, 0, 0, 0, 0, 7, 7);
    cSprite* main = nullptr;
    cSprite* first = nullptr;
    cSprite* second = nullptr;
};

TEST_F(SpriteChainTest, ChainSettersReachEveryShadow) {
    struct sCase {
        const char* name;
        std::function<void(cSprite&)> apply;
        // Checks one sprite of the chain at its step (0 = the sprite).
        std::function<bool(const cSprite&, int32_t)> holds;
    };
    const sSpriteFrame other = Frame(0, 0, 0, 0, 0, 3, 5);
    const sCase cases[] = {
        {"SetPosition", [](cSprite& s) { s.SetPosition(100, 200); },
         [](const cSprite& s, int32_t i) { return s.x == 100 + i && s.y == 200 + i; }},
        {"SetOffset", [](cSprite& s) { s.SetOffset(-3, 4); },
         [](const cSprite& s, int32_t) { return s.offsetX == -3 && s.offsetY == 4; }},
        {"SetVisible", [](cSprite& s) { s.SetVisible(false); },
         [](const cSprite& s, int32_t) { return s.visible == 0; }},
        {"SetScaleXY", [](cSprite& s) { s.SetScaleXY(8192, 2048); },
         [](const cSprite& s, int32_t) { return s.scaleX == 512 && s.scaleY == 128; }},
        {"SetScale", [](cSprite& s) { s.SetScale(384); },
         [](const cSprite& s, int32_t) { return s.scaleX == 384 && s.scaleY == 384; }},
        {"SetScale2", [](cSprite& s) { s.SetScale2(100, -200); },
         [](const cSprite& s, int32_t) { return s.scaleX == 100 && s.scaleY == -200; }},
        {"SetRotation", [](cSprite& s) { s.SetRotation(0x4000); },
         [](const cSprite& s, int32_t) { return s.rotation == 0x4000; }},
        {"SetFlag4", [](cSprite& s) { s.SetFlag4(true); },
         [](const cSprite& s, int32_t) {
             return (s.transformFlags & kSpriteTransformUserFlag) != 0;
         }},
        {"SetFrame", [&](cSprite& s) { s.SetFrame(&other); },
         [&](const cSprite& s, int32_t) {
             return s.frame == &other && s.source == &other && s.height == 5;
         }},
        {"SetBlinkPeriod", [](cSprite& s) { s.SetBlinkPeriod(9); },
         [](const cSprite& s, int32_t) { return s.blinkPeriod == 9; }},
        {"SetDrawWhenPaused", [](cSprite& s) { s.SetDrawWhenPaused(true); },
         [](const cSprite& s, int32_t) { return s.drawWhenPaused == 1; }},
        {"SetDrawMode", [](cSprite& s) { s.SetDrawMode(0); },
         [](const cSprite& s, int32_t) { return s.drawMode == 0; }},
        {"SetFollowsLayerAlpha", [](cSprite& s) { s.SetFollowsLayerAlpha(false); },
         [](const cSprite& s, int32_t) { return s.followsLayerAlpha == 0; }},
        {"SetAlpha", [](cSprite& s) { s.SetAlpha(0.25f); },
         [](const cSprite& s, int32_t) { return s.alpha == 0.25f && s.GetAlpha() == 0.25f; }},
        {"HideFor", [](cSprite& s) { s.HideFor(5); },
         [](const cSprite& s, int32_t) { return s.visible == 0 && s.blink == 5; }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply(*main);
        int32_t step = 0;
        for (const cSprite* s : Chain()) {
            EXPECT_TRUE(c.holds(*s, step)) << "step " << step;
            ++step;
        }
    }
}

TEST_F(SpriteChainTest, SomeSettersChangeTheSpriteOnly) {
    main->SetCornerBrightness(1, 2, 3, 4);
    main->SetScaleFromFixed(2048);
    EXPECT_EQ(main->cornerMode, 1);
    EXPECT_EQ(main->cornerBrightness[3], 4);
    EXPECT_EQ(main->scaleX, 128);
    for (const cSprite* s : {first, second}) {
        EXPECT_EQ(s->cornerMode, 0);
        EXPECT_EQ(s->scaleX, 256);
    }
}

TEST_F(SpriteChainTest, SetLayerMovesTheShadowsAndTheSpriteOnlyWhenAsked) {
    main->SetLayer(4, false);
    EXPECT_EQ(main->layer, 4);
    EXPECT_EQ(DrawingOrder(0), (std::vector<const cSprite*>{main}));
    EXPECT_EQ(DrawingOrder(4), (std::vector<const cSprite*>{second, first}));

    // Already there: nothing, even with relink.
    main->SetLayer(4, true);
    EXPECT_EQ(Manager().CountLayer(0), 1);

    main->SetLayer(2, true);
    EXPECT_EQ(DrawingOrder(2), (std::vector<const cSprite*>{main, second, first}));
    EXPECT_EQ(Manager().CountLayer(0), 0);
    EXPECT_EQ(Manager().CountLayer(4), 0);
}

TEST_F(SpriteChainTest, BlinkingStopsAtTheFirstSpriteAlreadyBlinking) {
    first->blink = 0x80;
    first->blinkCounter = 5;
    main->SetBlinking(true);
    EXPECT_EQ(main->blink, 0x80);
    EXPECT_EQ(main->blinkCounter, 0);
    EXPECT_EQ(first->blinkCounter, 5);
    EXPECT_EQ(second->blink, 0);

    main->blinkCounter = 3;
    main->SetBlinking(false);
    EXPECT_EQ(main->blink, 0);
    EXPECT_EQ(main->blinkCounter, 0);
    EXPECT_EQ(first->blink, 0);
    EXPECT_EQ(second->blink, 0);

    // CopyBlinkState takes the bit, counter, period and visibility and keeps
    // each sprite's show countdown.
    cSprite* source = Make(nullptr);
    source->blink = 0x80 | 7;
    source->blinkCounter = 2;
    source->blinkPeriod = 6;
    source->visible = 0;
    second->blink = 3;
    main->CopyBlinkState(*source);
    for (const cSprite* s : Chain()) {
        EXPECT_EQ(s->blink & 0x80, 0x80);
        EXPECT_EQ(s->blinkCounter, 2);
        EXPECT_EQ(s->blinkPeriod, 6);
        EXPECT_EQ(s->visible, 0);
    }
    EXPECT_EQ(second->blink & 0x7F, 3);
}

TEST_F(SpriteTest, ScaleSettersConvertAndClamp) {
    struct sCase {
        int32_t fixed;
        int16_t stored;
    };
    const sCase clamped[] = {{16, 2},        {8192, 384},   {-16, -2}, {-8192, -384},
                             {0, 2},         {4096, 256},   {40, 2},   {48, 3},
                             {-40, -2},      {6143, 383}};
    cSprite* s = Make(nullptr);
    for (const sCase& c : clamped) {
        s->SetScaleClamped(c.fixed);
        EXPECT_EQ(s->scaleX, c.stored) << c.fixed;
        EXPECT_EQ(s->scaleY, c.stored) << c.fixed;
    }

    // Transform bits 0 and 1 follow scale and rotation; the user's bit 2 stays.
    s->SetFlag4(true);
    s->SetScale(256);
    EXPECT_EQ(s->transformFlags, kSpriteTransformUserFlag);
    s->SetScale2(256, 300);
    EXPECT_EQ(s->transformFlags, kSpriteTransformUserFlag | 1);
    s->SetRotation(1);
    EXPECT_EQ(s->transformFlags, kSpriteTransformUserFlag | 3);
    s->SetScale(256);
    s->SetRotation(0);
    s->SetFlag4(false);
    EXPECT_EQ(s->transformFlags, 0);
}

// --- corners ---

TEST_F(SpriteTest, CornersFollowPivotScaleRotationAndFlips) {
    ASSERT_EQ(FixedSin(0x4000), 4096);
    ASSERT_EQ(FixedCos(0x4000), 0);
    // u 4, v 8, pivot (2, 1), 10 x 4; placed at (100, 50) with offset (5, -10):
    // the pivot lands at GL (105, 768 - 10 - 50 = 708).
    const sSpriteFrame frame = Frame(0, 4, 8, 2, 1, 9, 3);
    struct sCase {
        const char* name;
        int16_t scaleX, scaleY;
        uint16_t rotation;
        // Top-left, top-right, bottom-left, bottom-right.
        int16_t x[4], y[4];
    };
    const sCase cases[] = {
        {"plain", 256, 256, 0, {103, 113, 103, 113}, {709, 709, 705, 705}},
        {"double", 512, 512, 0, {101, 121, 101, 121}, {710, 710, 702, 702}},
        {"wide", 512, 256, 0, {101, 121, 101, 121}, {709, 709, 705, 705}},
        // 1.5: halves round up.
        {"one and a half", 384, 384, 0, {102, 117, 102, 117}, {710, 710, 704, 704}},
        // GL x = X + dy, GL y = Y + dx.
        {"quarter turn", 256, 256, 0x4000, {104, 104, 108, 108}, {706, 716, 706, 716}},
    };
    cSprite* s = Make(&frame, 100, 50);
    s->SetOffset(5, -10);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        s->SetScale2(c.scaleX, c.scaleY);
        s->SetRotation(c.rotation);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(s->cornerX[i], c.x[i]) << "corner " << i;
            EXPECT_EQ(s->cornerY[i], c.y[i]) << "corner " << i;
        }
    }

    // Texture coordinates: texels shifted into 2048ths, flips swap them.
    EXPECT_EQ(s->uLeft, 4);
    EXPECT_EQ(s->uRight, 14);
    EXPECT_EQ(s->vTop, 8);
    EXPECT_EQ(s->vBottom, 12);
    s->textureShiftX = 3;
    s->textureShiftY = 2;
    s->flipX = 1;
    s->UpdateCorners();
    EXPECT_EQ(s->uLeft, 112);
    EXPECT_EQ(s->uRight, 32);
    EXPECT_EQ(s->vTop, 32);
    EXPECT_EQ(s->vBottom, 48);
    // A new frame forgets the shifts until it is drawn.
    s->SetFrame(&frame);
    EXPECT_EQ(s->textureShiftX, 0);
    EXPECT_EQ(s->textureShiftY, 0);
}

// --- per-frame state ---

TEST_F(SpriteTest, BlinkingTogglesEveryPeriodPlusTwoFrames) {
    cSprite* s = Make(nullptr, 0, 0, 4);
    s->SetBlinking(true);
    EXPECT_EQ(VisibilityOverFrames(*s, 12), "111000011110");

    s->SetVisible(true);
    s->SetBlinkPeriod(0);
    s->SetBlinking(false);
    s->SetBlinking(true);
    EXPECT_EQ(VisibilityOverFrames(*s, 6), "100110");

    s->SetBlinking(false);
    s->SetVisible(true);
    EXPECT_EQ(VisibilityOverFrames(*s, 4), "1111");
}

TEST_F(SpriteChainTest, HideForShowsAgainOnTheThirdFrameDrawn) {
    for (cSprite* s : Chain()) s->SetDrawMode(0);
    main->HideFor(3);
    EXPECT_EQ(VisibilityOverFrames(*main, 4), "0011");
    EXPECT_EQ(main->blink, 0);
    // Each shadow counts its own frames.
    EXPECT_EQ(first->visible, 0);
    EXPECT_EQ(VisibilityOverFrames(*first, 3), "001");
}

TEST_F(SpriteChainTest, AHoldOf32KeepsTheSpriteHiddenFor31Frames) {
    // The HUD bar's label: hidden with a hold of 32 frames, blinking kept.
    for (cSprite* s : Chain()) s->SetDrawMode(0);
    main->SetBlinking(true);
    main->SetBlinkPeriod(100);
    main->HideFor(32);
    for (const cSprite* s : Chain()) EXPECT_EQ(s->blink & 0x7F, 32);
    EXPECT_EQ(VisibilityOverFrames(*main, 33), std::string(31, '0') + "11");
    EXPECT_EQ(main->blink & 0x80, 0x80);
}

TEST_F(SpriteTest, AlphaFadesToItsTargetAndPulses) {
    cSprite* s = Make(nullptr, 0, 0, 4);
    s->targetAlpha = 0.5f;
    s->alphaFading = 1;
    std::vector<float> seen;
    for (int i = 0; i < 3; ++i) {
        s->Draw(1.0f);
        seen.push_back(s->alpha);
    }
    EXPECT_NEAR(seen[0], 0.8f, 1e-6f);
    EXPECT_NEAR(seen[1], 0.6f, 1e-6f);
    EXPECT_EQ(seen[2], 0.5f);
    EXPECT_EQ(s->alphaFading, 0);

    s->pulsing = 1;
    s->phase = 0.0f;
    s->Draw(1.0f);
    EXPECT_NEAR(s->alpha, 0.6f, 1e-6f);
    EXPECT_NEAR(s->phase, 0.2f, 1e-6f);
    s->Draw(1.0f);
    EXPECT_NEAR(s->alpha, std::sin(0.2f) * 0.4f + 0.6f, 1e-6f);
}

// --- destroying and cloning ---

TEST_F(SpriteChainTest, DestroyingASpriteDestroysItsShadows) {
    Manager().DestroySprite(nullptr, true);
    Manager().DestroyShadows(nullptr);

    Manager().DestroyShadows(main);
    EXPECT_EQ(main->shadow, nullptr);
    EXPECT_EQ(DrawingOrder(0), (std::vector<const cSprite*>{main}));
    EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize - 1);

    cSprite* shadow = Make(&mFrame);
    main->shadow = shadow;
    Manager().DestroySprite(main, false);
    EXPECT_EQ(Manager().CountLayer(0), 0);
    EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
}

TEST_F(SpriteTest, OwnedSourcesGoWithTheSpriteButNotWithItsShadows) {
    // A text block shared with its drop shadow is deleted once (the sanitiser
    // reports a second delete or a leak).
    auto* block = new cTextBlock(100, 20, 0, 4, 0);
    cSprite* text = MakeText(block);
    cSprite* shadow = MakeText(block);
    text->shadow = shadow;
    Manager().DestroySprite(text, true);
    EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);

    // A printed text: the block, the record and the buffer.
    auto* printedBlock = new cTextBlock(100, 20, 0, 4, 0);
    auto* buffer = static_cast<uint16_t*>(Alloc2D(32));
    buffer[0] = 0;
    cSprite* printed = MakeText(printedBlock, buffer);
    ASSERT_EQ(printed->sourceKind, kSpriteSourcePrintedText);
    Manager().DestroySprite(printed, true);
    EXPECT_EQ(PrintingTextPool().FreeCount(), kPrintingTextPoolSize);

    // An owned frame goes back to the 2D heap.
    const int32_t freeBytes = Heap2D()->FreeBytes();
    sSpriteFrame* solid = MakeSolidFrame(8, 8);
    ASSERT_NE(solid, nullptr);
    EXPECT_LT(Heap2D()->FreeBytes(), freeBytes);
    Manager().DestroySprite(Make(solid), true);
    EXPECT_EQ(Heap2D()->FreeBytes(), freeBytes);
}

TEST_F(SpriteTest, AFullPoolRefusesAndTraces) {
    const sSpriteFrame frame = Frame(0, 0, 0, 0, 0, 1, 1);
    for (int32_t i = 0; i < kSpritePoolSize; ++i) ASSERT_NE(Make(&frame), nullptr) << i;
    cTraceCapture trace;
    EXPECT_EQ(Make(&frame), nullptr);
    EXPECT_EQ(Manager().CloneSprite(Manager().FirstInLayer(0)), nullptr);
    EXPECT_TRUE(trace.Contains("CreateSprite")) << trace.Lines();
    EXPECT_TRUE(trace.Contains("CloneSprite")) << trace.Lines();
    EXPECT_EQ(Manager().CountLayer(0), kSpritePoolSize);
}

TEST_F(SpriteTest, ClonesCopyTheStateButOwnNothing) {
    EXPECT_EQ(Manager().CloneSprite(nullptr), nullptr);
    const sSpriteFrame frame = Frame(0, 0, 0, 1, 1, 5, 5);
    auto block = std::make_unique<cTextBlock>(100, 20, 0, 4, 0);
    cSprite* text = MakeText(block.get());
    cSprite* original = Make(&frame, 30, 40);
    original->shadow = text;
    original->SetScale(512);
    original->colour = kRed;
    original->style = 17;
    Manager().MoveToLayer(*original, 5);

    cSprite* clone = Manager().CloneSprite(original);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->x, 30);
    EXPECT_EQ(clone->y, 40);
    EXPECT_EQ(clone->scaleX, 512);
    EXPECT_EQ(clone->colour, kRed);
    EXPECT_EQ(clone->style, 17);
    EXPECT_EQ(clone->layer, 5);
    EXPECT_EQ(clone->frame, &frame);
    EXPECT_EQ(clone->cornerX[0], original->cornerX[0]);
    EXPECT_EQ(clone->sourceKind, kSpriteSourceNone);
    EXPECT_EQ(clone->source, nullptr);
    EXPECT_EQ(clone->shadow, nullptr);
    EXPECT_EQ(clone->next, nullptr);
    EXPECT_EQ(Manager().CountLayer(5), 1);

    Manager().LinkSprite(*clone);
    EXPECT_EQ(DrawingOrder(5), (std::vector<const cSprite*>{clone, original}));
    // Owning nothing, the clone frees nothing.
    Manager().DestroySprite(clone, true);
    Manager().DestroySprite(original, false);
}

TEST_F(SpriteTest, WidthAndSortKeyFollowTheSource) {
    const sSpriteFrame frame = Frame(42, 0, 0, 0, 0, 19, 9);
    auto block = std::make_unique<cTextBlock>(300, 20, 3, 4, 0);
    block->SetAlignment(kTextAlignRight);
    auto printedBlock = std::make_unique<cTextBlock>(120, 20, 5, 4, 0);
    auto* buffer = static_cast<uint16_t*>(Alloc2D(16));
    buffer[0] = 0;

    struct sCase {
        const char* name;
        cSprite* sprite;
        int32_t width;
        int32_t sortKey;
    };
    const sCase cases[] = {
        {"frame", Make(&frame), 19, 42},
        {"borrowed frame",
         Manager().CreateSprite(nullptr, &frame, nullptr, nullptr, 0, 0, 1, 16, nullptr, nullptr),
         0, 42},
        {"text block", MakeText(block.get()), 300, 6003},
        {"printed text", MakeText(printedBlock.get(), buffer), 120, 6005},
        {"nothing", Make(nullptr), 0, 10000},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(c.sprite->GetWidth(), c.width) << c.name;
        EXPECT_EQ(c.sprite->GetSortKey(), c.sortKey) << c.name;
    }
}

// --- palettes ---

TEST(SpritePaletteTest, PalettesComeFromTheArchive) {
    auto folders = std::make_unique<cTestFolders>();
    auto file = [](uint16_t entry1) {
        tBytes bytes(512, 0);
        bytes[2] = static_cast<uint8_t>(entry1);
        bytes[3] = static_cast<uint8_t>(entry1 >> 8);
        return bytes;
    };
    const std::vector<sArchiveFile> files = {{"TopScreenPaletteSprites.pal", file(0x1111)},
                                             {"BottomScreenPaletteSprites.pal", file(0x2222)},
                                             {"shop.pal", file(0x3333)}};
    std::string error;
    ASSERT_TRUE(WriteRomArchive(folders->Bundle(), files, &error)) << error;
    RomArchive().InitWithoutResourceManager();

    cSpriteManager& manager = Manager();
    manager.InitPalettes();
    ASSERT_NE(manager.GetTopPalette(), nullptr);
    ASSERT_NE(manager.GetBottomPalette(), nullptr);
    EXPECT_EQ(manager.GetTopPalette()->PaletteId(), Gfx2d::kPaletteTopSprites);
    EXPECT_EQ(manager.GetBottomPalette()->PaletteId(), Gfx2d::kPaletteBottomSprites);
    EXPECT_EQ(manager.GetTopPalette()->Entry(1), 0x1111);
    EXPECT_EQ(manager.GetBottomPalette()->Entry(1), 0x2222);

    manager.LoadPalette(1, "shop.pal");
    EXPECT_EQ(manager.GetBottomPalette()->Entry(1), 0x3333);
    manager.LoadDefaultPalette(1);
    EXPECT_EQ(manager.GetBottomPalette()->Entry(1), 0x2222);
    // Other screens are ignored; a missing file keeps the palette.
    manager.LoadPalette(2, "shop.pal");
    cTraceCapture trace;
    manager.LoadPalette(0, "missing.pal");
    EXPECT_EQ(manager.GetTopPalette()->Entry(1), 0x1111);
    EXPECT_TRUE(trace.Contains("missing.pal")) << trace.Lines();

    folders.reset();
    RomArchive().InitWithoutResourceManager();
}

// --- drawing, read back from GL ---

// Design space mapped 1:1 onto the 64 x 64 surface: design (x, y) with y
// downwards is surface column x, row 63 - y. Blending as for premultiplied
// colours.
class SpriteDrawTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        CreateSpritePool();
        CreatePrintingTextPool();
        Init2DHeap(k2DHeapSize);
        Game().SetPaused(false, false);
        Iface().MatrixMode(kGlProjection);
        Iface().LoadIdentity();
        Iface().Ortho(0.0f, kSize, 768.0f - kSize, 768.0f, -1.0f, 1.0f);
        Iface().MatrixMode(kGlModelView);
        Iface().SetBlend(true, false);
        Iface().SetBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ClearTo(0, 0, 0, 0);
    }

    void TearDown() override {
        ClearLayers();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        Game().SetPaused(false, false);
        if (mPackage != nullptr) {
            mPackage->DestroyResources();
            mPackage.reset();
        }
        Shutdown2DHeap();
        GlSurfaceTest::TearDown();
    }

    void ShowApp(int32_t id) { mScreen.appId = id; }

    sRgba At(int32_t x, int32_t y) const { return Pixel(x, kSize - 1 - y); }

    void DrawLayer0() {
        Manager().DrawLayer(0, 1.0f);
        Iface().Flush();
    }

    // Texture 1 of a package: 2 x 2 texels, rows from the top of the picture.
    void LoadTexture() {
        const tBytes texels = {0, 0, 255, 255, 0, 255, 0, 255,          // blue, green
                               255, 255, 255, 255, 255, 255, 255, 255};  // white, white
        tBytes file = {2, 0, 2, 0, uint8_t(GL_RGBA), uint8_t(GL_RGBA >> 8), 0, 0, 16, 0, 0, 0};
        file.insert(file.end(), texels.begin(), texels.end());
        CreateTexturePool();
        TextureManager().Init();
        mPackage = std::make_unique<cTestResourcePackage>(std::vector<tBytes>{tBytes(56, 0), file});
        ASSERT_TRUE(mPackage->IsOpen());
        // Held as a sprite set holds its textures.
        ASSERT_TRUE(RequestAndReferenceTexture(kTexture, kTextureCategoryScreens));
    }

    // The batch's pending vertices of format 7.
    static std::vector<cGlVtx2dPTC> BatchPTC() {
        std::vector<cGlVtx2dPTC> out(static_cast<size_t>(Iface().GetBatchCount()));
        std::memcpy(out.data(), Iface().GetBatchBytes().data(), out.size() * sizeof(cGlVtx2dPTC));
        return out;
    }

    static constexpr uint16_t kTexture = 1;
    // 16 x 16 solid squares.
    const sSpriteFrame mSolid = Frame(0, 0, 0, 0, 0, 15, 15);
    std::unique_ptr<cTestResourcePackage> mPackage;
    // No screen shown (a test shows one) and no pad-navigation highlight.
    cScreenDouble mScreen;
    cScreenLayerDouble mLayer;
};

TEST_F(SpriteDrawTest, OverlappingSpritesShowTheOldestOnTop) {
    cSprite* older = Make(&mSolid, 8, 8);
    older->colour = kRed;
    cSprite* newer = Make(&mSolid, 16, 16);
    newer->colour = kGreen;
    DrawLayer0();
    EXPECT_TRUE(RgbaNear(At(20, 20), {255, 0, 0, 255}));  // both: the older
    EXPECT_TRUE(RgbaNear(At(10, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbaNear(At(30, 30), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbaNear(At(4, 4), {0, 0, 0, 0}));
    // The quad covers exactly its 16 x 16 units.
    EXPECT_TRUE(RgbaNear(At(23, 23), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbaNear(At(24, 24), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbaNear(At(31, 31), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbaNear(At(32, 32), {0, 0, 0, 0}));

    // The pad-navigation highlight is held back and drawn last in layer 0.
    mLayer.highlight = newer;
    DrawLayer0();
    EXPECT_TRUE(RgbaNear(At(20, 20), {0, 255, 0, 255}));
    // Other layers do not know it.
    ClearTo(0, 0, 0, 0);
    older->SetLayer(2, true);
    newer->SetLayer(2, true);
    Manager().DrawLayer(2, 1.0f);
    Iface().Flush();
    EXPECT_TRUE(RgbaNear(At(20, 20), {255, 0, 0, 255}));
}

TEST_F(SpriteDrawTest, TheHudSortsALayerByTexture) {
    LoadTexture();
    mPackage->Flush();
    // Texture key 0 first, then the textured sprite (key 1) created later.
    cSprite* solid = Make(&mSolid, 0, 0);
    solid->colour = kRed;
    const sSpriteFrame picture = Frame(kTexture, 0, 0, 0, 0, 1, 1);
    cSprite* textured = Make(&picture, 0, 0);
    textured->SetScale(8 * 256);

    DrawLayer0();
    EXPECT_TRUE(RgbaNear(At(2, 2), {255, 0, 0, 255}));
    ShowApp(16);
    DrawLayer0();
    // Drawn last, the picture: its first texel at its top-left.
    EXPECT_TRUE(RgbaNear(At(2, 2), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbaNear(At(10, 2), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbaNear(At(2, 10), {255, 255, 255, 255}));
}

TEST_F(SpriteDrawTest, TheHudsSortKeepsSpritesOfOneKeyInLinkOrder) {
    LoadTexture();
    mPackage->Flush();
    // Three of key 0 round a picture of key 1 in the link order, so the sort
    // moves them past it; among themselves the oldest stays on top.
    cSprite* oldest = Make(&mSolid, 8, 8);
    oldest->colour = kRed;
    const sSpriteFrame picture = Frame(kTexture, 0, 0, 0, 0, 1, 1);
    cSprite* textured = Make(&picture, 32, 32);
    textured->SetScale(8 * 256);
    cSprite* middle = Make(&mSolid, 16, 16);
    middle->colour = kGreen;
    cSprite* newest = Make(&mSolid, 24, 24);
    newest->colour = 0xFF00FFFFu;  // yellow
    ShowApp(16);
    DrawLayer0();
    EXPECT_TRUE(RgbaNear(At(20, 20), {255, 0, 0, 255})) << "the oldest over the middle one";
    EXPECT_TRUE(RgbaNear(At(28, 28), {0, 255, 0, 255})) << "the middle one over the newest";
    EXPECT_TRUE(RgbaNear(At(36, 26), {255, 255, 0, 255}));
    EXPECT_TRUE(RgbaNear(At(36, 36), {0, 0, 255, 255})) << "the picture over them all";
    EXPECT_TRUE(RgbaNear(At(44, 36), {0, 255, 0, 255}));
}

TEST_F(SpriteDrawTest, AFrameWaitsForItsTextureThenDrawsPremultiplied) {
    LoadTexture();
    const sSpriteFrame picture = Frame(kTexture, 0, 0, 0, 0, 1, 1);
    cSprite* s = Make(&picture, 8, 8);
    s->SetScale(8 * 256);
    s->colour = 0xFF3264C8u;  // R 200, G 100, B 50

    // Not loaded yet: nothing, and the shifts stay unknown.
    Manager().DrawLayer(0, 1.0f);
    EXPECT_EQ(Iface().GetBatchCount(), 0);
    EXPECT_EQ(s->textureShiftX, 0);

    mPackage->Flush();
    s->SetAlpha(0.5f);
    Manager().DrawLayer(0, 1.0f);
    EXPECT_EQ(s->textureShiftX, 10);
    EXPECT_EQ(s->textureShiftY, 10);
    ASSERT_EQ(Iface().GetBatchCount(), 6);
    EXPECT_EQ(Iface().GetBatchFormat(), 7);
    EXPECT_EQ(Iface().GetBatchTexture(), kTexture);
    // e = 127; each channel x e / 255.
    const std::vector<cGlVtx2dPTC> batch = BatchPTC();
    const int16_t corners[4][4] = {
        {8, 760, 0, 0}, {24, 760, 2048, 0}, {8, 744, 0, 2048}, {24, 744, 2048, 2048}};
    const int order[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) {
        const int16_t* want = corners[order[i]];
        EXPECT_EQ(batch[i].x, want[0]) << i;
        EXPECT_EQ(batch[i].y, want[1]) << i;
        EXPECT_EQ(batch[i].u, want[2]) << i;
        EXPECT_EQ(batch[i].v, want[3]) << i;
        EXPECT_EQ(batch[i].r, 99) << i;
        EXPECT_EQ(batch[i].g, 49) << i;
        EXPECT_EQ(batch[i].b, 24) << i;
        EXPECT_EQ(batch[i].a, 127) << i;
    }
    Iface().Flush();
    // The white texel at the bottom-right, scaled by the vertex colour.
    EXPECT_TRUE(RgbaNear(At(20, 20), {99, 49, 24, 127}));

    // Corner brightness: grey levels with that alpha, corner by corner.
    s->SetCornerBrightness(10, 20, 30, 40);
    Manager().DrawLayer(0, 1.0f);
    const std::vector<cGlVtx2dPTC> grey = BatchPTC();
    ASSERT_EQ(grey.size(), 6u);
    const uint8_t levels[4] = {10, 20, 30, 40};
    for (int i = 0; i < 6; ++i) {
        const uint8_t b = levels[order[i]];
        EXPECT_TRUE(grey[i].r == b && grey[i].g == b && grey[i].b == b && grey[i].a == b) << i;
    }
    Iface().Flush();

    // Greyed: a half-transparent white box, then the picture in 0x80FFFFFF.
    // The flags anchor the drawing to the 1024 x 768 space centred on the
    // square view (x 128 to 896, 12 units a pixel), and the anchor's pop has
    // drawn both quads by the time the layer returns.
    s->cornerMode = 0;
    s->anchorFlags = kSpriteAnchorGreyed;
    s->SetPosition(128, 0);
    s->SetScale(127 * 256);  // 254 x 254 units, from the view's top-left
    Iface().SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ClearTo(0, 0, 0, 0);
    cGlRecorder recorder;
    Manager().DrawLayer(0, 1.0f);
    ASSERT_EQ(recorder.Count("glDrawArrays"), 2u);
    for (const sGlCall& call : recorder.CallsNamed("glDrawArrays")) EXPECT_EQ(call.Int(2), 6);
    // The blue texel over the box, each at alpha 128 / 255.
    EXPECT_TRUE(RgbaNear(At(5, 5), {64, 64, 192, 96}));
}

// A text block of font 7 whose font texture is the package's: one glyph
// quad of 4 x 4 units below and right of the text origin, sampling the white
// texel row, in text colour 1 (205, 18, 18).
class TextSpriteDrawTest : public SpriteDrawTest {
protected:
    void SetUp() override {
        SpriteDrawTest::SetUp();
        LoadTexture();
        mPackage->Flush();
        // Font file: glyph count, cell height, then advance, x, y per glyph.
        const std::vector<sArchiveFile> files = {
            {"sprite_test_font.bin", {1, 0, 4, 0, 4, 0, 0, 0, 0, 0}}};
        std::string error;
        ASSERT_TRUE(WriteRomArchive(mPackage->Folders().Bundle(), files, &error)) << error;
        RomArchive().InitWithoutResourceManager();
        ASSERT_TRUE(LoadFont(kFont, "sprite_test_font.bin", 0, 4, 0));
        ResidentResources().textures[0] = kTexture;

        mBlock = std::make_unique<cTextBlock>(100, 4, kFont, 1, 0);
        sGlyphList& list = mBlock->glyphs;
        const sGlyphVertex quad[4] = {{0, 0, 0, 1024, 0},
                                      {0, -4, 0, 2048, 0},
                                      {4, 0, 2048, 1024, 0},
                                      {4, -4, 2048, 2048, 0}};
        std::copy(std::begin(quad), std::end(quad), list.vertices.get());
        list.vertexCount = 4;
        list.runLengths[0] = 4;
        list.runTopColours[0] = 1;
        list.runBottomColours[0] = 1;
    }

    void TearDown() override {
        ClearLayers();
        mBlock.reset();
        UnloadFont(kFont);
        ResidentResources().textures[0] = 0;
        RomArchive().InitWithoutResourceManager();
        SpriteDrawTest::TearDown();
    }

    cSprite* MakeTextAt(int32_t x, int32_t y, int32_t style) {
        return Manager().CreateSprite(nullptr, nullptr, mBlock.get(), nullptr, x, y, 1, style,
                                      nullptr, nullptr);
    }

    static constexpr int32_t kFont = 7;
    std::unique_ptr<cTextBlock> mBlock;
};

TEST_F(TextSpriteDrawTest, TextsDrawAtTheirOriginInTheirStyle) {
    struct sCase {
        const char* name;
        int32_t style;
        float alpha;
        sRgba inside;   // design (9, 9)
        sRgba outline;  // design (7, 7), only the outline's upper-left copy
    };
    const sRgba clear = {255, 255, 255, 255};
    const sCase cases[] = {
        {"normal", kSpriteStyleNormal, 1.0f, {205, 18, 18, 255}, clear},
        {"shadow", kSpriteStyleShadow, 1.0f, {0, 0, 0, 255}, clear},
        // Outline copies in black at alpha 0.9 (229) over white: 255 - 229.
        {"outline", kSpriteStyleOutline, 1.0f, {205, 18, 18, 255}, {26, 26, 26, 255}},
        {"too faint", kSpriteStyleNormal, 0.07f, clear, clear},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTo(1, 1, 1, 1);
        cSprite* s = MakeTextAt(8, 8, c.style);
        s->SetAlpha(c.alpha);
        DrawLayer0();
        EXPECT_TRUE(RgbaNear(At(9, 9), c.inside));
        EXPECT_TRUE(RgbaNear(At(7, 7), c.outline));
        EXPECT_TRUE(RgbaNear(At(13, 13), clear));
        Manager().DestroySprite(s, false);
    }
    EXPECT_EQ(Iface().GetMatrixMode(), kGlModelView);
    EXPECT_EQ(Iface().GetModelViewMatrix(), kGlIdentity4);
}

TEST_F(TextSpriteDrawTest, AnchorFlags512MeasureYFromTheRealScreenHeight) {
    // GL units 1:1 with the 64-pixel-high surface.
    Iface().MatrixMode(kGlProjection);
    Iface().LoadIdentity();
    Iface().Ortho(0.0f, kSize, 0.0f, kSize, -1.0f, 1.0f);
    Iface().MatrixMode(kGlModelView);
    ClearTo(0, 0, 0, 0);
    cSprite* s = MakeTextAt(8, 8, kSpriteStyleNormal);
    s->SetOffset(2, 1);
    s->anchorFlags = kSpriteAnchorRealHeight;
    DrawLayer0();
    // Origin (8 + 2, 64 + 1 - 8 = 57): the glyph covers GL x 10..13, y 53..56.
    EXPECT_TRUE(RgbaNear(Pixel(11, 55), {205, 18, 18, 255}));
    EXPECT_TRUE(RgbaNear(Pixel(9, 55), {0, 0, 0, 0}));
    EXPECT_TRUE(RgbaNear(Pixel(11, 57), {0, 0, 0, 0}));

    // Other flags keep the 768-unit height: nothing lands in this window.
    ClearTo(0, 0, 0, 0);
    s->anchorFlags = kSpriteAnchorRealHeight | 1;
    DrawLayer0();
    EXPECT_TRUE(RgbaNear(Pixel(11, 55), {0, 0, 0, 0}));
}

TEST_F(SpriteDrawTest, CornerShadesDrawAGreyGradientThatIgnoresTheLayerAlpha) {
    LoadTexture();
    mPackage->Flush();
    // The texture's white row, 32 x 32 units; top corners black and clear,
    // bottom corners grey 150 with alpha 150. The older sprite (left, x 8 to
    // 39) is on top where it overlaps the right one (x 24 to 55).
    const sSpriteFrame white = Frame(kTexture, 0, 1, 0, 0, 1, 0);
    cSprite* left = Make(&white, 8, 8);
    cSprite* right = Make(&white, 24, 8);
    for (cSprite* s : {left, right}) {
        s->SetScale2(16 * 256, 32 * 256);
        s->SetCornerBrightness(0, 0, 150, 150);
        s->SetFollowsLayerAlpha(false);
    }
    // A layer alpha below the drawn minimum stops only sprites that follow it.
    Manager().DrawLayer(0, 0.05f);
    Iface().Flush();

    // Grey level of a row: from 0 at the top edge to 150 at the bottom edge,
    // sampled at the pixel's centre.
    auto level = [](int32_t y) { return 150.0 * (y + 0.5 - 8) / 32; };
    auto near = [](const sRgba& pixel, double g) {
        const double channels[4] = {double(pixel.r), double(pixel.g), double(pixel.b), double(pixel.a)};
        for (const double c : channels) {
            if (std::fabs(c - g) > 2.0) return ::testing::AssertionFailure() << pixel << ", expected " << g;
        }
        return ::testing::AssertionSuccess();
    };
    for (const int32_t y : {8, 16, 24, 32, 39}) {
        const double g = level(y);
        EXPECT_TRUE(near(At(12, y), g)) << y;
        EXPECT_TRUE(near(At(44, y), g)) << y;
        // Premultiplied: the top sprite over the one below.
        EXPECT_TRUE(near(At(30, y), g + g * (1.0 - g / 255.0))) << y;
    }
    EXPECT_TRUE(RgbaNear(At(12, 44), {0, 0, 0, 0}));
    EXPECT_TRUE(RgbaNear(At(60, 24), {0, 0, 0, 0}));

    // Following the layer alpha again, the right sprite is not drawn.
    right->SetFollowsLayerAlpha(true);
    ClearTo(0, 0, 0, 0);
    Manager().DrawLayer(0, 0.05f);
    Iface().Flush();
    EXPECT_TRUE(near(At(30, 32), level(32)));
    EXPECT_TRUE(RgbaNear(At(44, 32), {0, 0, 0, 0}));
}

TEST_F(SpriteDrawTest, EdgeOffsetsMoveTheTextureCoordinatesOfTheirEdges) {
    LoadTexture();
    mPackage->Flush();
    // Blue and green over two white texels, 16 x 16 units at (8, 8).
    const sSpriteFrame picture = Frame(kTexture, 0, 0, 0, 0, 1, 1);
    cSprite* s = Make(&picture, 8, 8);
    s->SetScale(8 * 256);
    EXPECT_EQ(s->edgeOffsets[0] | s->edgeOffsets[1] | s->edgeOffsets[2] | s->edgeOffsets[3], 0);
    struct sCase {
        int32_t left, top, right, bottom;
        sRgba topLeft, topRight, bottomLeft;
    };
    constexpr sRgba kBlue{0, 0, 255, 255};
    constexpr sRgba kGreenTexel{0, 255, 0, 255};
    constexpr sRgba kWhite{255, 255, 255, 255};
    const sCase cases[] = {
        {0, 0, 0, 0, kBlue, kGreenTexel, kWhite},
        // Half a texture in from the left: the right column across the quad.
        {1024, 0, 0, 0, kGreenTexel, kGreenTexel, kWhite},
        // The bottom half a texture up: the top row down the quad.
        {0, 0, 0, -1024, kBlue, kGreenTexel, kBlue},
    };
    for (const sCase& c : cases) {
        s->SetEdgeOffsets(c.left, c.top, c.right, c.bottom);
        ClearTo(0, 0, 0, 0);
        Manager().DrawLayer(0, 1.0f);
        const std::vector<cGlVtx2dPTC> batch = BatchPTC();
        ASSERT_EQ(batch.size(), 6u);
        EXPECT_EQ(batch[0].u, c.left);  // top-left
        EXPECT_EQ(batch[0].v, c.top);
        EXPECT_EQ(batch[4].u, 2048 + c.right);  // bottom-right
        EXPECT_EQ(batch[4].v, 2048 + c.bottom);
        Iface().Flush();
        EXPECT_TRUE(RgbaNear(At(10, 10), c.topLeft)) << c.left << " " << c.bottom;
        EXPECT_TRUE(RgbaNear(At(21, 10), c.topRight)) << c.left << " " << c.bottom;
        EXPECT_TRUE(RgbaNear(At(10, 21), c.bottomLeft)) << c.left << " " << c.bottom;
    }
    // The sprite's own field: a clone copies it, a new sprite starts without.
    cSprite* clone = Manager().CloneSprite(s);
    EXPECT_EQ(clone->edgeOffsets[3], -1024);
    Manager().DestroySprite(clone, false);
}

TEST_F(SpriteDrawTest, AlphaBelowFifteenOf255DrawsNothing) {
    struct sCase {
        float alpha;
        float layerAlpha;
        bool follows;
        bool drawn;
    };
    const sCase cases[] = {
        {0.05f, 1.0f, true, false}, {0.06f, 1.0f, true, true},   {1.0f, 0.05f, true, false},
        {1.0f, 0.05f, false, true}, {0.05f, 1.0f, false, false}, {-1.0f, 1.0f, true, false},
    };
    cSprite* s = Make(&mSolid, 0, 0);
    for (const sCase& c : cases) {
        s->SetAlpha(c.alpha);
        s->SetFollowsLayerAlpha(c.follows);
        Manager().DrawLayer(0, c.layerAlpha);
        EXPECT_EQ(Iface().GetBatchCount() > 0, c.drawn) << c.alpha << ", " << c.layerAlpha;
        Iface().Flush();
    }
    // A solid quad keeps its colour and takes A = e.
    s->colour = 0x10203040u;
    s->SetAlpha(0.5f);
    Manager().DrawLayer(0, 1.0f);
    ASSERT_EQ(Iface().GetBatchFormat(), 5);
    cGlVtx2dPC v;
    std::memcpy(&v, Iface().GetBatchBytes().data(), sizeof v);
    EXPECT_TRUE(v.r == 0x40 && v.g == 0x30 && v.b == 0x20 && v.a == 127);
}

TEST_F(SpriteDrawTest, TheDrawModeAndThePauseDecideWhatIsDrawn) {
    struct sCase {
        int32_t type;
        bool paused;
        bool drawn;
    };
    const sCase cases[] = {
        {0, false, true}, {0, true, false}, {1, true, true},  {2, true, true},
        {3, true, true},  {4, false, false}, {2, false, true},
    };
    for (const sCase& c : cases) {
        cSprite* s = Make(&mSolid, 0, 0, c.type);
        Game().SetPaused(c.paused, false);
        Manager().DrawLayer(0, 1.0f);
        EXPECT_EQ(Iface().GetBatchCount() > 0, c.drawn) << c.type << ", " << c.paused;
        Iface().Flush();
        Manager().DestroySprite(s, false);
    }
    // Hidden sprites are not drawn either.
    cSprite* hidden = Make(&mSolid);
    hidden->SetVisible(false);
    Manager().DrawLayer(0, 1.0f);
    EXPECT_EQ(Iface().GetBatchCount(), 0);
}

}  // namespace
