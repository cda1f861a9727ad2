#pragma once
// Context help on the PDA's menu screens. Each screen registers up to
// eight topics in its Init: a round marker beside the control it explains
// and a text. The question-mark button opens the topic list, whose markers
// pop up one after another; a marker opens a panel with its text. The first
// visit of a screen opens the panel by itself with the screen's
// introduction. Screens may also show a one-off text directly. Which
// screens and texts the player has seen is kept in the save record.
//
// The PDA makes the manager on the way from the HUD into the menus, resets
// it at every screen switch and deletes it on the way back to the HUD.

#include <array>
#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/pda/PdaApp.h"

struct cSprite;

namespace Gui {

class cButton;

class cPdaHelpManager final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 38;
    static constexpr uint8_t kChildCapacity = 64;
    static constexpr int32_t kTopicSlots = 8;
    static constexpr int32_t kMiddlePieces = 12;
    static constexpr int32_t kPieceCount = kMiddlePieces + 3;
    static constexpr size_t kTextBufferUnits = 512;
    // Screen topics are the bits of one 32-bit word; 30 means none.
    static constexpr int32_t kLastTopic = 29;
    static constexpr int32_t kNoTopic = 30;
    static constexpr int32_t kFirstHelpText = 1327;
    static constexpr int32_t kDefaultIntroText = -1;
    static constexpr const char* kSpriteSetName = "SS_PdaHelp.bin";

    // Modes.
    static constexpr int32_t kModeNone = 0;
    static constexpr int32_t kModeOpen = 2;
    static constexpr int32_t kModeDirect = 3;

    // Animation states.
    enum : int32_t {
        kIdle = 0,
        kButtonHome = 2,
        kReveal = 3,
        kPanelIn = 4,
        kClosing = 5,
        kPanelOut = 7,
        kTopicIn = 8,
        kTextIn = 9,
    };

    // Palette callbacks of the screens that keep their own palettes.
    using tPaletteCallback = void (*)(uint64_t argument);

    cPdaHelpManager();
    ~cPdaHelpManager() override;

    void Update() override;
    bool Init() override;
    // The app base's, then Reset.
    void DeInit() override;

    // Registers a topic of the current screen. False when it was refused:
    // during tutorials 4 to 11 and from 13 on, for a text already
    // registered, on a ninth registration and for a topic above 29 other
    // than 30 (none).
    bool AddHelp(int32_t topic, int32_t x, int32_t y, int32_t textId, int32_t layoutMode);
    // A one-off text: from the mission table when table is non-zero, else
    // the app or the PDA shared table, with up to two number arguments.
    void ShowHelpText(int32_t textId, const sSpriteFrame* backdrop, int32_t layoutMode, int32_t table,
                      uint16_t first = 0, uint16_t second = 0);
    // The animation state (hides the app base's life-cycle state, which the
    // PDA never steps for the help manager).
    void SetState(int32_t state);
    int32_t State() const { return mAnimState; }
    void ShowHelpButton(bool on);
    void Reset();
    void DisableMarkers();
    void LoadSprites(bool load);
    bool HasSprites() const { return mHelpSet.Count() > 0; }
    void ClearCloseCallback() {
        mClosePalette = nullptr;
        mClosePaletteArgument = 0;
    }
    void ClearOpenCallback() {
        mOpenPalette = nullptr;
        mOpenPaletteArgument = 0;
    }
    void SetCloseCallback(tPaletteCallback callback, uint64_t argument) {
        mClosePalette = callback;
        mClosePaletteArgument = argument;
    }
    void SetOpenCallback(tPaletteCallback callback, uint64_t argument) {
        mOpenPalette = callback;
        mOpenPaletteArgument = argument;
    }
    // x in the low 16 bits, y in the high 16 bits.
    void SetIconOffset(uint32_t packedOffset);

    void SetListOpen(bool open);
    void LayoutText(const uint16_t* text, int32_t layoutMode);
    void BuildControls();

    static void OnHelpButton(GuiEvent* event);
    static void OnTopicMarker(GuiEvent* event);

    // The middle pieces a text of the measured height takes.
    static int32_t MiddlePieceCount(int32_t measuredHeight);
    // Whether the save record marks the text as seen; a text of screen
    // topic 7 and texts 887 and 888 use one word, 1559 to 1649 three.
    static bool IsTextSeen(int32_t textId, int32_t screenTopic);
    static bool IsTopicSeen(int32_t topic);

    // The pad's topic under the player's pad; shared by every manager.
    static int32_t PadTopicIndex();
    static void ResetPadNavigation();

    int32_t Mode() const { return mMode; }
    // The text id of the latest direct text.
    int32_t DirectText() const { return mDirectText; }
    // Whether the PDA has a help manager whose topic list or panel is in use
    // (a mode other than 0 and 3): the lists' automatic scroll and the widget
    // bar's idle close wait while it is.
    static bool IsHelpOpen();
    bool IsAutoOpen() const { return mAutoOpen != 0; }
    // A screen's own help texts come from its app table while this is set.
    void SetUseAppText(bool on) { mUseAppText = on ? 1 : 0; }
    bool UsesAppText() const { return mUseAppText != 0; }
    void SetIntroText(int32_t textId) { mIntroText = textId; }
    bool IsListClosed() const { return mListClosed != 0; }
    bool IsBuilt() const { return mBuilt != 0; }
    int32_t TopicCount() const { return mTopicCount; }
    int32_t SelectedTopic() const { return mSelected; }
    int32_t ScreenTopic() const { return mScreenTopic; }
    int32_t TopicText(int32_t slot) const;
    cButton* Marker(int32_t slot) const;
    cButton* HelpButton() const { return mHelpButton; }
    cSprite* Piece(int32_t index) const;
    cSprite* TextSprite() const { return mText; }
    float PanelOpacity() const { return mPanelOpacity; }
    const uint16_t* TextBuffer() const { return mTextBuffer.data(); }
    const cSpriteFrames& SpriteSet() const { return mHelpSet; }

    // Written by the screens directly.
    int32_t mIntroText = kDefaultIntroText;
    uint8_t mUseAppText = 0;
    uint8_t mAutoOpenSuppressed = 0;

private:
    void SelectTopic(int32_t slot);
    void ShowPanel(bool on);
    static void MarkTextSeen(int32_t textId, int32_t screenTopic);
    struct sTopicSlot {
        cButton* marker = nullptr;
        cSprite* icon = nullptr;
        int32_t textId = 0;
        int32_t layoutMode = 0;
    };

    const sSpriteFrame* HelpFrame(int32_t n) const;
    const uint16_t* TopicTextOf(int32_t textId) const;
    const uint16_t* IntroText() const;
    void CreatePieces(int32_t layer);
    void DestroyPieces();
    void DestroyText();
    void TearDownControls();
    void SetMarkerIcon(sTopicSlot& slot, int32_t frame);
    void SetPanelAlpha(float alpha);
    void Animate();
    void UpdatePad();
    void UpdateTouch();
    bool KeepsPalettes() const;

    int32_t mTextLayoutMode = 0;
    cButton* mHelpButton = nullptr;
    cSpriteFrames mHelpSet;
    cSprite* mHelpIcon = nullptr;
    std::array<cSprite*, kPieceCount> mPieces{};
    cSprite* mText = nullptr;
    int32_t mAnimState = kIdle;
    int32_t mMode = kModeNone;
    std::array<sTopicSlot, kTopicSlots> mSlots{};
    int32_t mDirectText = 0;
    uint32_t mStateStart = 0;
    uint8_t mRevealIndex = 0;
    int8_t mSelected = -1;
    uint8_t mTopicCount = 0;
    uint8_t mBuilt = 0;
    uint8_t mListClosed = 1;
    uint8_t mAutoOpen = 0;
    int32_t mScreenTopic = kNoTopic;
    tPaletteCallback mClosePalette = nullptr;
    uint64_t mClosePaletteArgument = 0;
    tPaletteCallback mOpenPalette = nullptr;
    uint64_t mOpenPaletteArgument = 0;
    std::array<uint16_t, kTextBufferUnits> mTextBuffer{};
    uint8_t mIgnoreNextTap = 0;
    float mPanelOpacity = 0.0f;
};

}  // namespace Gui
