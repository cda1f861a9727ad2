/*
 * Runs the help layer of a PDA screen: a help button, up to eight topic markers and a text panel
 * assembled from sprites. Screens register topics with AddHelp. Button callbacks, pad and touch
 * input then pick a state through SetState, and Update has Animate advance it by the frames
 * elapsed since mStateStart. SetListOpen and ShowPanel switch mode and palettes, while LayoutText
 * fits the panel to its text. Seen topics and texts are kept as bits in the save data. Pieces must
 * exist before LayoutText runs, because it moves and shows existing sprites.
 */
#include "gui/pda/PdaHelpManager.h"

#include <algorithm>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/SaveGame.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/Palette.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/window/Button.h"
#include "gui/window/WidgetBar.h"

namespace Gui {

namespace {

constexpr int32_t kVolume = 127;
constexpr int16_t kClickSound = 325;
constexpr int16_t kHelpSound = 413;
constexpr int16_t kLayoutSound = 486;
constexpr uint32_t kInputDelay = 10;

// Frames of "SS_PdaHelp.bin".
constexpr int32_t kBottomFrame = 0;
constexpr int32_t kMiddleFrame = 1;
constexpr int32_t kTopFrame = 2;
constexpr int32_t kBackdropFrame = 3;
constexpr int32_t kHelpIconFrame = 4;
constexpr int32_t kNewMarkerFrame = 6;
constexpr int32_t kSeenMarkerFrame = 8;

// Panel pieces: the bottom, twelve middles, the top and the backdrop.
constexpr int32_t kBottomPiece = 0;
// The index order matters: 0 is the bottom, 1 to 12 the middles, 13 the top and 14 the backdrop.
// Loops over the middles rely on them lying strictly between the bottom and the top.
constexpr int32_t kTopPiece = cPdaHelpManager::kMiddlePieces + 1;
constexpr int32_t kBackdropPiece = cPdaHelpManager::kMiddlePieces + 2;
constexpr int32_t kPanelX = 301;
constexpr int32_t kSmallPanelX = 29;
constexpr int32_t kBottomY = 302;
constexpr int32_t kFirstMiddleY = 286;
constexpr int32_t kPieceStep = 12;
constexpr int32_t kTopY = 146;
constexpr int32_t kTextX = 341;
constexpr int32_t kSmallTextX = 69;
constexpr int32_t kTextY = 276;
constexpr int32_t kTextFont = 1;
constexpr int32_t kTextWidth = 360;
constexpr int32_t kTextPaletteRow = 16;
constexpr uint64_t kWholeText = 0xFFFF000000000000ull;
constexpr int32_t kLineHeight = 12;

constexpr sWndRect kHelpButtonRect{425, 0, 55, 38};
constexpr int32_t kMarkerSize = 64;
constexpr int16_t kMarkerInset = 8;
constexpr int16_t kMarkerIconOffset = 32;
// 8.8 scales.
constexpr int32_t kHelpIconScale = 288;
// In 8.8 format 256 is full size, so 384 draws a revealed marker icon at 1.5 times and the 288
// above draws the help icon at 1.125 times.
constexpr int32_t kRevealScale = 384;

// Save record: the help progress words in the code section.
constexpr uint32_t kTopicWord = savegame::kHelpTopics - kSaveCodeOffset;
// The texts 1559 to 1649 need 91 bits, which take three words at offsets 4, 8 and 12 from the
// topic word. The special word at offset 16 follows directly, so a longer text range would run
// into it.
constexpr uint32_t kTextWords = kTopicWord + 4;
constexpr uint32_t kSpecialWord = kTopicWord + 16;
constexpr int32_t kFirstMarkedText = 1559;
constexpr int32_t kLastMarkedText = 1649;
constexpr int32_t kFirstSpecialText = 887;
constexpr int32_t kSecondSpecialText = 888;
constexpr int32_t kSpecialTopic = 7;
constexpr int32_t kDefaultIntro = 884;
constexpr int32_t kRevealClosing = 885;

// Main-table texts among the markers' and the closing line of a reveal.
constexpr int32_t kMainTableText = 887;

// The pad: the help action, and the next and previous buttons.
constexpr int32_t kHelpAction = 3;
constexpr uint16_t kNextButton = 1u << 9;
constexpr uint16_t kPreviousButton = 1u << 8;
constexpr int32_t kReplayAppId = 35;

// The pad's navigation through the topics is one for the whole program,
// not per manager.
struct sPadNavigation {
    // Index into the slots of the current screen, not a topic number of the save record.
    int32_t topic = 0;
    // Set when the pad opens the list, and consumed by the next help press that finds the manager
    // idle.
    uint8_t reselectPending = 0;
    // The next and previous presses seen by the preceding UpdatePad call. Navigation acts on this
    // value, so a move happens one update after the button went down.
    uint16_t lastPressed = 0;
    // 1 after a help-action selection, 2 after a move.
    uint8_t lastStep = 0;
};
sPadNavigation gPad;

// The widget bar of the app on screen; null when it has none.
cWidgetBar* CurrentWidgetBar() {
    cPdaApp* app = Pda().GetCurrentApp();
    return app != nullptr ? app->WidgetBar() : nullptr;
}

// Assembles a little-endian word byte by byte, so neither alignment nor host byte order matters:
// bytes 1, 2, 0, 0 give 513. Without save data it returns 0, which makes topics and texts read as
// unseen.
uint32_t ReadWord(uint32_t offset) {
    const uint8_t* code = GetSaveCodeData();
    if (code == nullptr) return 0;
    const uint8_t* p = code + offset;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Stores in the byte order ReadWord expects. Without save data the write is dropped, so the seen
// marks are simply not remembered.
void WriteWord(uint32_t offset, uint32_t value) {
    uint8_t* code = GetSaveCodeData();
    if (code == nullptr) return;
    for (uint32_t i = 0; i < 4; ++i) code[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The word and bit that mark a text; false for a text never marked.
bool TextBit(int32_t textId, int32_t screenTopic, uint32_t& offset, uint32_t& bit) {
    if (textId == kFirstSpecialText || textId == kSecondSpecialText) {
        offset = kSpecialWord;
        bit = textId == kFirstSpecialText ? 0 : 1;
        return true;
    }
    // Other texts of topic 7 share the word but have no bit of their own.
    if (screenTopic == kSpecialTopic) return false;
    if (textId < kFirstMarkedText || textId > kLastMarkedText) return false;
    // Counts from the first marked text, 32 to a word. Text 1600 gives n = 41, so it uses the
    // second text word (41 / 32 = 1) and bit 9.
    const auto n = static_cast<uint32_t>(textId - kFirstMarkedText);
    offset = kTextWords + 4 * (n / 32);
    bit = n % 32;
    return true;
}

// Tells which screen topics keep their own palettes while help is shown. Topic 19 depends on the
// caller: ShowPanel passes true when opening, so its palette stays, while KeepsPalettes passes
// false, so closing does restore palettes for it.
bool KeepsScreenPalette(int32_t topic, bool includeNineteen) {
    switch (topic) {
        case 6:
        case 10:
        case 17:
        case 18:
        case 26:
        case 27:
            return true;
        case 19:
            return includeNineteen;
        default:
            return false;
    }
}

// Finds the manager from the pressed control, since the callbacks are static. The result is null
// when the sender is missing or its parent is another kind of object, and callers must check for
// that.
cPdaHelpManager* ManagerOf(GuiEvent* event) {
    if (event == nullptr || event->sender == nullptr) return nullptr;
    return dynamic_cast<cPdaHelpManager*>(event->sender->Parent());
}

// Share of an animation that has passed, capped at 1: frame 4 of 8 gives 0.5. The cap yields
// exactly 1.0f at the end, which the comparison of mPanelOpacity with 1.0f in UpdateTouch relies
// on. The length must not be zero.
float Progress(uint32_t elapsed, uint32_t length) {
    return std::min(static_cast<float>(elapsed) / static_cast<float>(length), 1.0f);
}

}  // namespace

cPdaHelpManager::cPdaHelpManager() : cPdaApp(kAppId, kChildCapacity) {}

// The panel pieces and the text are made through the sprite manager and are not children of this
// app, so they have to be destroyed here.
cPdaHelpManager::~cPdaHelpManager() {
    DestroyPieces();
    DestroyText();
}

bool cPdaHelpManager::Init() { return cPdaApp::Init(); }

void cPdaHelpManager::DeInit() {
    cPdaApp::DeInit();
    // The base destroyed the owned children, the controls among them.
    mHelpButton = nullptr;
    mHelpIcon = nullptr;
    for (sTopicSlot& slot : mSlots) {
        slot.marker = nullptr;
        slot.icon = nullptr;
    }
    Reset();
}

int32_t cPdaHelpManager::PadTopicIndex() { return gPad.topic; }

void cPdaHelpManager::ResetPadNavigation() { gPad = {}; }

// Gives null for an index outside the loaded set, which covers a set that failed to load.
// CreatePieces depends on this to skip pieces without a frame.
const sSpriteFrame* cPdaHelpManager::HelpFrame(int32_t n) const {
    const std::span<const sSpriteFrame> frames = mHelpSet.Frames();
    return n >= 0 && static_cast<size_t>(n) < frames.size() ? &frames[static_cast<size_t>(n)] : nullptr;
}

int32_t cPdaHelpManager::TopicText(int32_t slot) const {
    return slot >= 0 && slot < kTopicSlots ? mSlots[static_cast<size_t>(slot)].textId : 0;
}

cButton* cPdaHelpManager::Marker(int32_t slot) const {
    return slot >= 0 && slot < kTopicSlots ? mSlots[static_cast<size_t>(slot)].marker : nullptr;
}

cSprite* cPdaHelpManager::Piece(int32_t index) const {
    return index >= 0 && index < kPieceCount ? mPieces[static_cast<size_t>(index)] : nullptr;
}

// One line needs no middle piece, because the bottom and top already hold it; further lines add
// one each. A height of 60 is 5 lines and gives 4 pieces. From 13 lines on the count stays at
// kMiddlePieces, so the panel stops growing.
int32_t cPdaHelpManager::MiddlePieceCount(int32_t measuredHeight) {
    const int32_t lines = measuredHeight / kLineHeight;
    if (lines < 2) return 0;
    if (lines < 13) return lines - 1;
    return kMiddlePieces;
}

// The range check also protects the shift, which would be undefined for a negative topic or one of
// 32 and above.
bool cPdaHelpManager::IsTopicSeen(int32_t topic) {
    if (topic < 0 || topic > kLastTopic) return false;
    return (ReadWord(kTopicWord) & (1u << topic)) != 0;
}

bool cPdaHelpManager::IsTextSeen(int32_t textId, int32_t screenTopic) {
    uint32_t offset = 0;
    uint32_t bit = 0;
    if (!TextBit(textId, screenTopic, offset, bit)) return false;
    return (ReadWord(offset) & (1u << bit)) != 0;
}

// Reads the word back and sets one bit, so the marks of the other texts sharing it survive.
// Marking a text twice changes nothing, and a text without a bit is ignored.
void cPdaHelpManager::MarkTextSeen(int32_t textId, int32_t screenTopic) {
    uint32_t offset = 0;
    uint32_t bit = 0;
    if (!TextBit(textId, screenTopic, offset, bit)) return;
    WriteWord(offset, ReadWord(offset) | (1u << bit));
}

void cPdaHelpManager::LoadSprites(bool load) {
    if (!load) {
        mHelpSet.Release();
        return;
    }
    // An already filled set is kept, so rebuilding the controls after a Reset does not load the
    // frames again. A failed load releases the set, leaving the count check free to try again
    // later.
    if (mHelpSet.Count() == 0 && !LoadSpriteFrames(mHelpSet, kSpriteSetName, 0)) mHelpSet.Release();
}

void cPdaHelpManager::BuildControls() {
    // AddHelp and ShowHelpText both call this each time they run, so the flag keeps the controls
    // from being created twice. Reset clears it along with the controls.
    if (mBuilt != 0) return;
    LoadSprites(true);
    mHelpButton = new cButton(GetFreeChildId(), this, kHelpButtonRect, kClickSound, cButton::kNoSound);
    if (mHelpButton != nullptr) {
        mHelpButton->SetCallback(kGuiEventPress, &cPdaHelpManager::OnHelpButton);
        mHelpButton->mFlashOnPress = 1;
        mHelpButton->SetEnabled(0, false);
        // A result of 0 means the child list did not take the button, so it still belongs to this
        // method and must be deleted here. The markers below follow the same rule.
        if (AddOwnedChild(mHelpButton) == 0) {
            delete mHelpButton;
            mHelpButton = nullptr;
        }
    }
    for (int32_t i = 0; i < kTopicSlots; ++i) {
        auto* marker = new cButton(GetFreeChildId(), this, {0, 0, kMarkerSize, kMarkerSize}, kClickSound,
                                   cButton::kNoSound);
        if (marker == nullptr) continue;
        marker->SetCallback(kGuiEventPress, &cPdaHelpManager::OnTopicMarker);
        // The slot index travels with the button, and OnTopicMarker reads it back to know which
        // topic was pressed.
        marker->SetUserValue(static_cast<uintptr_t>(i));
        marker->SetEnabled(0, false);
        marker->SetVisible(false);
        marker->mFlashOnPress = 0;
        if (AddOwnedChild(marker) == 0) {
            delete marker;
            continue;
        }
        mSlots[static_cast<size_t>(i)].marker = marker;
    }
    if (mHelpButton != nullptr) {
        mHelpButton->SetIcon(HelpFrame(kHelpIconFrame), kMarkerInset, kMarkerInset, false, 0);
        // The icon sprite is reached through the button, so this pointer is only good while the
        // button lives and must be cleared together with it.
        mHelpIcon = mHelpButton->GetIconSprite();
        if (mHelpIcon != nullptr) SpriteManager().MoveToLayer(*mHelpIcon, 1);
        mHelpButton->SetEnabled(1, false);
    }
    mBuilt = 1;
}

// Clears the icon pointers along with the buttons, since the icons were obtained from them. Later
// code tests these pointers to decide whether there is anything to draw or enable.
void cPdaHelpManager::TearDownControls() {
    if (mHelpButton != nullptr) RemoveChild(mHelpButton);
    mHelpButton = nullptr;
    mHelpIcon = nullptr;
    for (sTopicSlot& slot : mSlots) {
        if (slot.marker != nullptr) RemoveChild(slot.marker);
        slot.marker = nullptr;
        slot.icon = nullptr;
    }
}

// Fetches the icon pointer again after SetIcon, so slot.icon matches what the button now shows.
// Scale, alpha or style changes must therefore come after this call.
void cPdaHelpManager::SetMarkerIcon(sTopicSlot& slot, int32_t frame) {
    if (slot.marker == nullptr) return;
    slot.marker->SetIcon(HelpFrame(frame), kMarkerIconOffset, kMarkerIconOffset, false, 0);
    slot.icon = slot.marker->GetIconSprite();
}

// Registers a topic in the next free slot and prepares its hidden marker. A refusal returns false
// before anything is changed: a blocking tutorial, a text already in a slot that has a marker,
// full slots or a topic out of range. Passing kNoTopic adds a text under the screen topic set
// earlier.
bool cPdaHelpManager::AddHelp(int32_t topic, int32_t x, int32_t y, int32_t textId, int32_t layoutMode) {
    const int32_t tutorial = Pda().TutorialId();
    if (tutorial >= 4 && tutorial != 12) return false;
    for (int32_t i = 0; i < mTopicCount; ++i) {
        const sTopicSlot& slot = mSlots[static_cast<size_t>(i)];
        if (slot.marker != nullptr && slot.textId == textId) return false;
    }
    // Eight slots, and topics that fit the save record's 32-bit word.
    if (mTopicCount >= kTopicSlots) return false;
    if (topic != kNoTopic && (topic < 0 || topic > kLastTopic)) return false;

    if (topic != kNoTopic) mScreenTopic = topic;
    BuildControls();
    // The first visit to a topic requests the automatic intro and records the topic at once.
    // Further AddHelp calls on the same screen find the bit set, but mAutoOpen stays 1, so the
    // request is not lost.
    if (topic != kNoTopic && !IsTopicSeen(topic)) {
        mAutoOpen = 1;
        WriteWord(kTopicWord, ReadWord(kTopicWord) | (1u << topic));
    }
    if (mAutoOpenSuppressed != 0) mAutoOpen = 0;

    sTopicSlot& slot = mSlots[mTopicCount];
    slot.textId = textId;
    slot.layoutMode = layoutMode;
    if (slot.marker != nullptr) {
        // The button's corner lies 8 units up and left of the requested point: x = 100 places it
        // at 92. Its icon is then offset by 32, half the marker size.
        slot.marker->SetPosition(x - kMarkerInset, y - kMarkerInset);
        slot.marker->SetSize(kMarkerSize, kMarkerSize);
        slot.marker->SetVisible(true);
        SetMarkerIcon(slot, IsTextSeen(textId, mScreenTopic) ? kSeenMarkerFrame : kNewMarkerFrame);
        // The marker ends up disabled and hidden, whatever its icon needed. The kReveal state
        // shows and enables it when the list opens.
        slot.marker->SetEnabled(0, false);
        slot.marker->SetVisible(false);
    }
    ++mTopicCount;
    return true;
}

// Text 887 and the texts of topic 7 are looked up in the main table by their own id. The rest come
// from the shared table, counted from kFirstHelpText, and lower ids give null, which LayoutText
// treats as no text.
const uint16_t* cPdaHelpManager::TopicTextOf(int32_t textId) const {
    if (textId == kMainTableText || mScreenTopic == kSpecialTopic) {
        return cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(textId));
    }
    if (textId < kFirstHelpText) return nullptr;
    return cTextTable::GetEntry(GetPdaSharedTextTable(), static_cast<uint32_t>(textId - kFirstHelpText));
}

// The order of the tests sets the priority: the default intro first, then the app's own table if
// it is in use, then the main table for topic 7, and last the shared table. The app table
// therefore wins even on topic 7.
const uint16_t* cPdaHelpManager::IntroText() const {
    if (mIntroText == kDefaultIntroText) {
        return cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(kDefaultIntro));
    }
    if (mIntroText >= kFirstHelpText && mUseAppText != 0 && GetAppTextTable() != nullptr) {
        return cTextTable::GetEntry(GetAppTextTable(), static_cast<uint32_t>(mIntroText - kFirstHelpText));
    }
    if (mScreenTopic == kSpecialTopic) {
        return cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(mIntroText));
    }
    if (mIntroText < kFirstHelpText) return nullptr;
    return cTextTable::GetEntry(GetPdaSharedTextTable(), static_cast<uint32_t>(mIntroText - kFirstHelpText));
}

// Shows one text on its own, outside the topic list. A nonzero table argument selects the mission
// table; otherwise the app's table is used when enabled and present, with the shared table as
// fallback. An id below kFirstHelpText leaves the buffer empty, yet the panel still opens.
void cPdaHelpManager::ShowHelpText(int32_t textId, const sSpriteFrame* backdrop, int32_t layoutMode, int32_t table,
                                   uint16_t first, uint16_t second) {
    BuildControls();
    mMode = kModeDirect;
    mDirectText = textId;
    mTextLayoutMode = layoutMode;
    const cTextTable* source = nullptr;
    if (table != 0) {
        source = GetMissionTextTable();
    } else if (GetAppTextTable() != nullptr && mUseAppText != 0) {
        source = GetAppTextTable();
    } else {
        source = GetPdaSharedTextTable();
    }
    const sTextArgument arguments[] = {sTextArgument::Number(&first), sTextArgument::Number(&second)};
    const uint16_t* text = nullptr;
    if (textId >= kFirstHelpText) {
        text = cTextTable::Format(source, static_cast<uint32_t>(textId - kFirstHelpText), arguments);
    }
    // The buffer keeps its terminator: at most 511 units of text.
    mTextBuffer.fill(0);
    // The formatted text is copied because SelectTopic lays it out again from mTextBuffer in this
    // mode, long after the local arguments are gone.
    if (text != nullptr) {
        size_t n = 0;
        while (n + 1 < kTextBufferUnits && text[n] != 0) {
            mTextBuffer[n] = text[n];
            ++n;
        }
    }
    // Pieces come first, since LayoutText can only place sprites that exist. The caller's backdrop
    // goes in last, with alpha 0 so that it fades in with the rest during kPanelIn.
    CreatePieces(0);
    SetState(kPanelIn);
    LayoutText(mTextBuffer.data(), layoutMode);
    if (backdrop != nullptr) {
        if (cSprite* piece = mPieces[kBackdropPiece]) {
            piece->SetFrame(backdrop);
            piece->SetAlpha(0.0f);
        }
    }
}

// Restarts the clock that Animate measures from, so entering the same state again replays it from
// frame 0. States that move the panel or markers also hold back input for a while, except during
// an automatic opening.
void cPdaHelpManager::SetState(int32_t state) {
    mAnimState = state;
    mStateStart = FrameCounter();
    switch (state) {
        case kReveal:
        case kPanelIn:
        case kClosing:
        case kPanelOut:
        case kTopicIn:
            if (mAutoOpen == 0) Pda().SetInputDelay(kInputDelay);
            break;
        default:
            break;
    }
    // The reveal passes over text 887. It is skipped here if it sits in the first slot, and in
    // Animate if it comes later.
    if (state == kReveal) mRevealIndex = mSlots[0].textId == kFirstSpecialText ? 1 : 0;
}

void cPdaHelpManager::ShowHelpButton(bool on) {
    if (mHelpIcon != nullptr) {
        mHelpIcon->SetVisible(on);
        if (on) mHelpIcon->style = 0;
    }
    if (mHelpButton != nullptr) mHelpButton->SetEnabled(on ? 1 : 0, false);
}

void cPdaHelpManager::DisableMarkers() {
    for (sTopicSlot& slot : mSlots) {
        if (slot.marker != nullptr) slot.marker->SetEnabled(0, false);
    }
}

// The packed value holds x in the low half and y in the high half, both signed 16-bit. For example
// 0xFFFE0003 means x = 3 and y = -2, and the icon is offset by 7 and -2.
void cPdaHelpManager::SetIconOffset(uint32_t packedOffset) {
    const auto x = static_cast<int16_t>(packedOffset & 0xFFFFu);
    const auto y = static_cast<int16_t>(packedOffset >> 16);
    if (mHelpIcon != nullptr) mHelpIcon->SetOffset(x + 4, y);
}

void cPdaHelpManager::CreatePieces(int32_t layer) {
    const int32_t x = Pda().IsSmallScreenMode() ? kSmallPanelX : kPanelX;
    for (int32_t i = 0; i < kPieceCount; ++i) {
        cSprite*& piece = mPieces[static_cast<size_t>(i)];
        // Existing pieces are left as they are, so repeated calls are cheap and a piece that could
        // not be made before gets another try. The array may keep null entries, which is why its
        // users test each piece.
        if (piece != nullptr) continue;
        int32_t frame = kMiddleFrame;
        // Middles stack upwards from the bottom: piece 1 is at 286, piece 2 at 274 and piece 12 at
        // 154.
        int32_t y = kFirstMiddleY - kPieceStep * (i - 1);
        if (i == kBottomPiece) {
            frame = kBottomFrame;
            y = kBottomY;
        } else if (i == kTopPiece) {
            frame = kTopFrame;
            y = kTopY;
        } else if (i == kBackdropPiece) {
            frame = kBackdropFrame;
            y = kBottomY;
        }
        const sSpriteFrame* source = HelpFrame(frame);
        if (source == nullptr) continue;
        piece = SpriteManager().CreateSprite(source, nullptr, nullptr, nullptr, x, y, kSpriteDrawAlways,
                                             kSpriteStyleNormal, nullptr, nullptr);
        if (piece == nullptr) continue;
        piece->SetDrawWhenPaused(true);
        // Pieces start transparent, and the middles also hidden. Alpha is raised by Animate, while
        // LayoutText decides how many middles are visible.
        piece->SetAlpha(0.0f);
        SpriteManager().MoveToLayer(*piece, layer);
        if (i > kBottomPiece && i < kTopPiece) piece->SetVisible(false);
    }
}

void cPdaHelpManager::DestroyPieces() {
    for (cSprite*& piece : mPieces) {
        SpriteManager().DestroySprite(piece, false);
        piece = nullptr;
    }
}

void cPdaHelpManager::DestroyText() {
    SpriteManager().DestroySprite(mText, true);
    mText = nullptr;
}

void cPdaHelpManager::SetPanelAlpha(float alpha) {
    for (cSprite* piece : mPieces) {
        if (piece != nullptr) piece->SetAlpha(alpha);
    }
}

// Decides whether closing leaves the palettes alone. A message box on screen also prevents the
// restore, as does a topic that keeps its own palette.
bool cPdaHelpManager::KeepsPalettes() const {
    return Pda().IsMessageBoxShown() || KeepsScreenPalette(mScreenTopic, false);
}

void cPdaHelpManager::ShowPanel(bool on) {
    if (on) {
        CreatePieces(0);
        // An automatic opening starts with the intro panel. The state is set before the layout,
        // and the text stays hidden until kTextIn, after the panel has faded in.
        if (mText == nullptr && mAutoOpen != 0) {
            SetState(kPanelIn);
            mMode = kModeOpen;
            LayoutText(IntroText(), 0);
        }
        // A registered palette callback takes the place of the built-in help palettes. Neither is
        // applied on an automatic opening, so the screen keeps its colours behind the intro.
        if (mOpenPalette != nullptr) {
            if (mAutoOpen == 0) mOpenPalette(mOpenPaletteArgument);
        } else if (mAutoOpen == 0 && !KeepsScreenPalette(mScreenTopic, true)) {
            Gfx2d::BgManager().LoadPalette(Gfx2d::kScreenBottom, "BottomScreenPaletteHelpBg.pal");
            SpriteManager().LoadPalette(1, "BottomScreenPaletteHelpSprites.pal");
            Gfx2d::BgManager().LoadPalette(Gfx2d::kScreenTop, "TopScreenPaletteHelpBg.pal");
            SpriteManager().LoadPalette(0, "TopScreenPaletteHelpSprites.pal");
        }
        if (mAutoOpen != 0) return;
        Pda().GetBackground().SetColourSet(2);
        return;
    }
    // Without the help icon the text and palettes are left untouched. Reset still destroys the
    // text itself afterwards.
    if (mHelpIcon != nullptr) {
        DestroyText();
        // A destination request of the GPS route would keep them too; the
        // route asks for none until it exists.
        if (!KeepsPalettes()) {
            if (mClosePalette != nullptr) {
                mClosePalette(mClosePaletteArgument);
            } else {
                SpriteManager().LoadDefaultPalette(0);
                SpriteManager().LoadDefaultPalette(1);
                Gfx2d::BgManager().LoadDefaultPalette(Gfx2d::kScreenTop);
                Gfx2d::BgManager().LoadDefaultPalette(Gfx2d::kScreenBottom);
            }
            Pda().GetBackground().SetColourSet(1);
        }
    }
    // After an automatic opening the mode is left as it was, so callers that need it cleared do so
    // themselves, as the end of kClosing does.
    if (mAutoOpen != 0) {
        SetState(kClosing);
        mAutoOpen = 0;
    } else {
        mMode = kModeNone;
    }
}

void cPdaHelpManager::SetListOpen(bool open) {
    if (open) {
        // ShowPanel runs while mAutoOpen still has its old value, which it reads to choose between
        // intro and palettes. The kReveal set afterwards replaces any kPanelIn it started, and the
        // flag is cleared last.
        ShowPanel(true);
        mListClosed = 0;
        mMode = kModeOpen;
        SetState(kReveal);
        if (mHelpIcon != nullptr) mHelpIcon->SetFrame(HelpFrame(kHelpIconFrame));
        mAutoOpen = 0;
        return;
    }
    ShowPanel(false);
    mListClosed = 1;
    mStateStart = FrameCounter();
    // Replaces a kClosing that ShowPanel may just have set. Callers wanting the closing animation
    // must therefore call SetState(kClosing) after this method, as UpdatePad does.
    mAnimState = kButtonHome;
    DisableMarkers();
    // The button comes back only if its icon is visible with style 0. An icon hidden through
    // ShowHelpButton(false) thus keeps the button disabled when the list closes.
    if (mHelpButton != nullptr && mHelpIcon != nullptr && mHelpIcon->visible != 0 && mHelpIcon->style == 0) {
        mHelpButton->SetEnabled(1, false);
    }
    if (mHelpIcon != nullptr) mHelpIcon->SetFrame(HelpFrame(kHelpIconFrame));
}

// Replaces the text and resizes the panel around it, leaving alpha to Animate. A null text still
// hides the middles and removes the old text, but nothing is moved. Mode 0 and mode 1 shift the
// panel by different amounts; other modes use no shift.
void cPdaHelpManager::LayoutText(const uint16_t* text, int32_t layoutMode) {
    PlaySoundEffect(kLayoutSound, kVolume);
    for (int32_t i = 1; i <= kMiddlePieces; ++i) {
        if (cSprite* piece = mPieces[static_cast<size_t>(i)]) piece->SetVisible(false);
    }
    DestroyText();
    if (text == nullptr) return;
    // The packed measurement holds the height in its upper 16 bits.
    const auto height = static_cast<int32_t>(MeasureText(text, kTextWidth, kTextFont, 0, 0xFFFF) >> 16);
    const int32_t c = MiddlePieceCount(height);
    const bool small = Pda().IsSmallScreenMode();
    mText = SpriteManager().CreateTextSprite(text, kTextFont, small ? kSmallTextX : kTextX, kTextY - kPieceStep * c,
                                             kSpriteDrawAlways, kTextPaletteRow, kTextWidth, kWholeText, nullptr,
                                             nullptr, 0);
    if (mText != nullptr) {
        mText->SetDrawWhenPaused(true);
        mText->SetVisible(false);
        SpriteManager().MoveToLayer(*mText, 0);
    }
    for (int32_t i = 1; i <= c; ++i) {
        if (cSprite* piece = mPieces[static_cast<size_t>(i)]) piece->SetVisible(true);
    }
    // The top sits directly above the last visible middle. With 4 middles it goes to 286 - 48 =
    // 238, the text to 228 and the backdrop to 228 + 20 - 10 = 238.
    if (cSprite* top = mPieces[kTopPiece]) top->SetPosition(top->x, kFirstMiddleY - kPieceStep * c);
    if (cSprite* backdrop = mPieces[kBackdropPiece]) {
        const int32_t textY = mText != nullptr ? mText->y : kTextY - kPieceStep * c;
        backdrop->SetPosition(backdrop->x, textY + 5 * c - 10);
    }
    int32_t shift = 0;
    if (layoutMode == 0) {
        // With 4 middles mode 0 shifts by 250 - 48 = 202, and mode 1 by 142 - (48 + 16) / 2 = 110.
        // The shift is applied as an offset, so the base positions set above stay intact.
        shift = 250 - kPieceStep * c;
    } else if (layoutMode == 1) {
        shift = 142 - (kPieceStep * c + 16) / 2;
    }
    for (cSprite* piece : mPieces) {
        if (piece != nullptr && piece->visible != 0) piece->SetOffset(0, shift);
    }
    if (mText != nullptr) mText->SetOffset(0, shift);
}

// Empties the manager for the next screen. SetListOpen runs first because restoring the palettes
// needs the help icon and mScreenTopic, both cleared further down.
void cPdaHelpManager::Reset() {
    mIntroText = kDefaultIntroText;
    mAutoOpenSuppressed = 0;
    SetListOpen(false);
    mBuilt = 0;
    for (sTopicSlot& slot : mSlots) {
        if (slot.marker != nullptr) {
            slot.marker->SetEnabled(0, false);
            slot.marker->SetIcon(nullptr, 0, 0, false, 0);
        }
        slot.icon = nullptr;
        slot.textId = 0;
    }
    mSelected = -1;
    mTopicCount = 0;
    DestroyPieces();
    DestroyText();
    TearDownControls();
    mMode = kModeNone;
    mScreenTopic = kNoTopic;
    mAutoOpen = 0;
    // SetListOpen left the state at kButtonHome, so it is set to idle here once the button is
    // gone.
    mAnimState = kIdle;
    mPanelOpacity = 0.0f;
}

void cPdaHelpManager::SelectTopic(int32_t slot) {
    // A selection made during an animation is dropped, not queued. The upper bound is the number
    // of registered topics, so unused slots are refused too.
    if (mAnimState != kIdle || slot < 0 || slot >= mTopicCount) return;
    mSelected = static_cast<int8_t>(slot);
    sTopicSlot& topic = mSlots[static_cast<size_t>(slot)];
    if (topic.icon != nullptr) topic.icon->SetFrame(HelpFrame(kSeenMarkerFrame));
    if (Gfx2d::cPalette* palette = SpriteManager().GetBottomPalette()) {
        for (uint32_t entry = 0; entry < 16; ++entry) palette->SetEntry(15, entry, entry == 1 ? 0 : 10570);
        palette->Apply();
    }
    if (topic.icon != nullptr) topic.icon->style = 15;
    // A panel that is not fully shown is laid out and faded in. At full opacity the same call
    // fades it out instead, so selecting a marker twice opens and then closes its text.
    if (mPanelOpacity < 1.0f) {
        if (mMode == kModeDirect) {
            LayoutText(mTextBuffer.data(), mTextLayoutMode);
        } else if (topic.textId != 0) {
            LayoutText(TopicTextOf(topic.textId), topic.layoutMode);
        }
        SetState(kTopicIn);
    } else {
        SetState(kPanelOut);
    }
    // The flag stays set until a touch begins, so after a selection by pad the first tap does not
    // close the panel either.
    mIgnoreNextTap = 1;
    MarkTextSeen(topic.textId, mScreenTopic);
}

// Works as a toggle. An open list only starts kClosing here, and Animate finishes the job ten
// frames later. Opening first clears away the widget bar.
void cPdaHelpManager::OnHelpButton(GuiEvent* event) {
    cPdaHelpManager* manager = ManagerOf(event);
    if (manager == nullptr) return;
    PlaySoundEffect(kHelpSound, kVolume);
    if (manager->mListClosed == 0) {
        manager->SetState(kClosing);
        return;
    }
    if (cWidgetBar* bar = CurrentWidgetBar()) {
        // Its tabs go home; an open or opening bar closes, one with a list
        // open folds its lists back first. A closed bar stays where it is:
        // its closing slide would first put it back on screen.
        if (bar->State() >= cWidgetBar::kLeftListOpen) {
            bar->CloseAll();
        } else if (bar->State() == cWidgetBar::kOpen || bar->Animation() == cWidgetBar::kOpening) {
            bar->StartClose();
        }
        bar->ResetTabOrder();
    }
    manager->SetListOpen(true);
    manager->mAutoOpen = 0;
}

// A text shown through ShowHelpText does not count as open help, even though it uses the same
// panel.
bool cPdaHelpManager::IsHelpOpen() {
    const cPdaHelpManager* help = Pda().HelpManager();
    return help != nullptr && help->mMode != kModeNone && help->mMode != kModeDirect;
}

void cPdaHelpManager::OnTopicMarker(GuiEvent* event) {
    cPdaHelpManager* manager = ManagerOf(event);
    if (manager == nullptr) return;
    PlaySoundEffect(kHelpSound, kVolume);
    manager->SelectTopic(static_cast<int32_t>(event->sender->UserValue()));
}

void cPdaHelpManager::UpdatePad() {
    cMainPad* pad = cMainPad::Get(0);
    if (pad == nullptr) return;
    // Stored before the early returns, so a press during an animation is overwritten by the next
    // update instead of waiting for the idle state.
    const uint16_t pressed = pad->State().justPressed & (kNextButton | kPreviousButton);
    const uint16_t lastPressed = gPad.lastPressed;
    gPad.lastPressed = pressed;
    if (Pda().GetCurrentAppId() == kReplayAppId || mAnimState != kIdle) return;
    // The GPS route's destination request would hold the help action; it
    // makes none until the route exists.
    if (pad->ControlMap().IsJustPressed(kHelpAction)) {
        if (mMode == kModeDirect) {
            SetListOpen(false);
            // Must follow SetListOpen, which leaves the state at kButtonHome. When the closing
            // ends, Animate calls SetListOpen(false) once more to settle the final state.
            SetState(kClosing);
        } else {
            if (gPad.reselectPending != 0) {
                gPad.reselectPending = 0;
                SelectTopic(gPad.topic);
                gPad.lastStep = 1;
            }
            if (mMode == kModeOpen) {
                SetListOpen(false);
                gPad.topic = 0;
                mAutoOpen = 0;
                SetState(kClosing);
            } else {
                const int32_t tutorial = Pda().TutorialId();
                cWidgetBar* bar = CurrentWidgetBar();
                const bool barListOpen = bar != nullptr && (bar->State() == cWidgetBar::kLeftListOpen ||
                                                            bar->State() == cWidgetBar::kRightListOpen);
                // Tutorials 5 and 13, or a bar with one of its lists open, make the help press do
                // nothing. Otherwise the list opens only over an enabled bar in its kOpen state;
                // in other states the press goes to the bar's Close.
                if (tutorial != 5 && tutorial != 13 && !barListOpen) {
                    PlaySoundEffect(kHelpSound, kVolume);
                    if (bar != nullptr && bar->Enabled() != 0) {
                        if (bar->State() != cWidgetBar::kOpen) {
                            bar->Close();
                        } else if (mListClosed != 0) {
                            // The next help press selects the pad topic.
                            SetListOpen(true);
                            gPad.reselectPending = 1;
                        } else {
                            SetState(kClosing);
                        }
                    }
                }
            }
        }
        return;
    }
    if (mMode != kModeOpen || lastPressed == 0 || mTopicCount == 0) return;
    if (gPad.lastStep != 0) {
        // The press right after a selection or a move shows that topic again.
        gPad.lastStep = 0;
        SelectTopic(gPad.topic);
        return;
    }
    const int32_t step = (lastPressed & kNextButton) != 0 ? 1 : -1;
    // Adding the count keeps the sum from going negative: with 3 topics, stepping back from 0
    // gives (0 - 1 + 3) % 3 = 2. If both buttons were pressed, next wins.
    gPad.topic = (gPad.topic + step + mTopicCount) % mTopicCount;
    SelectTopic(gPad.topic);
    gPad.lastStep = 2;
}

void cPdaHelpManager::UpdateTouch() {
    const cTouchState& touch = TouchState();
    const bool began = touch.GetFrameEvent() != 0;
    if (began && mMode == kModeOpen && mIgnoreNextTap == 0 && mAnimState == kIdle) {
        PlaySoundEffect(kHelpSound, kVolume);
        // A tap on a fully shown topic closes just its text and returns to the markers. During an
        // automatic intro, or with no panel up, it closes the whole help.
        SetState(mPanelOpacity == 1.0f && mAutoOpen == 0 ? kPanelOut : kClosing);
    }
    if ((touch.DownCount() != 0 || touch.HasEnded()) && mAnimState == kIdle && mAutoOpen == 0 &&
        mHelpIcon != nullptr) {
        mHelpIcon->SetFrame(HelpFrame(kHelpIconFrame));
    }
    // The touch that selected a marker does not also close its panel.
    if (began) mIgnoreNextTap = 0;
}

void cPdaHelpManager::Update() {
    // The resting position is applied on every update outside kButtonHome, so a position set
    // elsewhere does not last.
    if (mHelpButton != nullptr && mAnimState != kButtonHome) {
        mHelpButton->SetPosition(kHelpButtonRect.x, kHelpButtonRect.y);
        mHelpButton->SetSize(kHelpButtonRect.w, kHelpButtonRect.h);
        mHelpButton->SetSpriteOffset(15, 10);
        if (mHelpIcon != nullptr) mHelpIcon->SetScale(kHelpIconScale);
    }
    if (mBuilt == 0) return;
    cPdaApp::Update();

    const cPdaApp* app = Pda().GetCurrentApp();
    if (mMode == kModeNone && !Pda().IsMessageBoxShown() && app != nullptr &&
        FrameCounter() - app->CreationFrame() > 29 && mAutoOpen != 0) {
        ShowPanel(true);
        mMode = kModeOpen;
    }
    UpdatePad();
    UpdateTouch();
    if (mAnimState != kIdle) Animate();
}

void cPdaHelpManager::Animate() {
    const uint32_t elapsed = FrameCounter() - mStateStart;
    switch (mAnimState) {
        case kButtonHome: {
            if (mHelpButton != nullptr) {
                const int32_t app = Pda().GetCurrentAppId();
                const bool raised = app == 52 || app == 54 || app == 55 || app == 66;
                // For these four app ids the button is placed further right and lower for the
                // short kButtonHome state.
                mHelpButton->SetPosition(raised ? 458 : 425, raised ? 16 : 0);
                mHelpButton->SetSize(60, 38);
            }
            mPanelOpacity = 0.0f;
            if (elapsed >= 1) mAnimState = kIdle;
            break;
        }
        case kReveal: {
            if (mRevealIndex >= mTopicCount) {
                if (mAutoOpen != 0) {
                    LayoutText(cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(kRevealClosing)), 0);
                }
                mRevealIndex = 0;
                mAnimState = kIdle;
                break;
            }
            // Markers appear one after another, about seven frames each. Restarting mStateStart
            // below gives the next slot its own count from zero.
            sTopicSlot& slot = mSlots[mRevealIndex];
            if (slot.marker != nullptr) {
                slot.marker->SetVisible(true);
                slot.marker->SetEnabled(1, false);
                SetMarkerIcon(slot, IsTextSeen(slot.textId, mScreenTopic) ? kSeenMarkerFrame : kNewMarkerFrame);
            }
            if (elapsed > 6) {
                if (slot.icon != nullptr) slot.icon->SetScale(kRevealScale);
                ++mRevealIndex;
                if (mRevealIndex < mTopicCount && mSlots[mRevealIndex].textId == kFirstSpecialText) ++mRevealIndex;
                mStateStart = FrameCounter();
            } else if (slot.icon != nullptr) {
                // The multiplication comes before the division to keep the integer steps: frame 3
                // gives 384 * 3 / 7 = 164, and the branch above sets the full 384 at the end.
                slot.icon->SetScale(kRevealScale * static_cast<int32_t>(elapsed) / 7);
            }
            break;
        }
        case kPanelIn: {
            mPanelOpacity = Progress(elapsed, 10);
            SetPanelAlpha(mPanelOpacity);
            if (mText != nullptr) mText->SetVisible(false);
            if (elapsed >= 10) SetState(kTextIn);
            break;
        }
        case kClosing: {
            DestroyText();
            const float t = Progress(elapsed, 10);
            for (cSprite* piece : mPieces) {
                // Pieces already transparent are skipped, since writing 1 - t would flash a panel
                // that was not showing.
                if (piece != nullptr && piece->alpha > 0.0f) piece->SetAlpha(1.0f - t);
            }
            if (mPanelOpacity > 0.0f) mPanelOpacity = 1.0f - t;
            for (int32_t i = 0; i < mTopicCount; ++i) {
                sTopicSlot& slot = mSlots[static_cast<size_t>(i)];
                // Icons shrink faster than the panel fades: halfway, 1 - 0.75 leaves a scale of
                // 64, and from frame 7 of 10 it is 0.
                if (slot.icon != nullptr) slot.icon->SetScale(static_cast<int32_t>(std::max(0.0f, 1.0f - 1.5f * t) * 256));
                if (slot.marker != nullptr) slot.marker->SetEnabled(0, false);
            }
            if (elapsed >= 10) {
                // ShowPanel must see mAutoOpen before it is cleared, and in that case leaves the
                // mode unchanged. Setting kModeNone afterwards covers both ways of closing.
                SetListOpen(false);
                mMode = kModeNone;
            }
            break;
        }
        case kPanelOut: {
            const float t = Progress(elapsed, 8);
            mPanelOpacity = 1.0f - t;
            SetPanelAlpha(mPanelOpacity);
            if (mText != nullptr) mText->SetAlpha(1.0f - t);
            if (mSelected >= 0) {
                for (int32_t i = 0; i < mTopicCount; ++i) {
                    // Brings the icons back from the 0.25 that kTopicIn gave the unselected ones:
                    // at half time they are at 0.625.
                    if (cSprite* icon = mSlots[static_cast<size_t>(i)].icon) icon->SetAlpha(0.25f + 0.75f * t);
                }
            }
            if (elapsed >= 8) {
                if (mText != nullptr) mText->SetVisible(false);
                // During an automatic opening the markers have not been revealed, so they are left
                // alone here.
                if (mAutoOpen == 0) {
                    for (int32_t i = 0; i < mTopicCount; ++i) {
                        if (cButton* marker = mSlots[static_cast<size_t>(i)].marker) {
                            marker->SetEnabled(1, false);
                            marker->SetVisible(true);
                        }
                    }
                }
                mAnimState = kIdle;
            }
            break;
        }
        case kTopicIn: {
            mPanelOpacity = Progress(elapsed, 8);
            SetPanelAlpha(mPanelOpacity);
            if (mText != nullptr) mText->SetVisible(false);
            for (int32_t i = 0; i < mTopicCount; ++i) {
                sTopicSlot& slot = mSlots[static_cast<size_t>(i)];
                if (slot.marker == nullptr) continue;
                if (mSelected < 0) {
                    slot.marker->SetVisible(false);
                    slot.marker->SetEnabled(0, false);
                } else if (i != mSelected) {
                    // The other topics are dimmed and disabled while one is shown. The selected
                    // marker stays enabled, so pressing it again can close the text.
                    if (slot.icon != nullptr) slot.icon->SetAlpha(0.25f);
                    slot.marker->SetEnabled(0, false);
                }
            }
            if (elapsed >= 8) SetState(kTextIn);
            break;
        }
        case kTextIn: {
            if (mText != nullptr) {
                // The text becomes visible only now, once the panel is opaque, and fades in over
                // eight frames. Until this state ends, selections and taps are ignored because the
                // manager is not idle.
                mText->SetVisible(true);
                mText->SetAlpha(Progress(elapsed, 8));
            }
            if (elapsed >= 8) mAnimState = kIdle;
            break;
        }
        default:
            mAnimState = kIdle;
            break;
    }
}

}  // namespace Gui
