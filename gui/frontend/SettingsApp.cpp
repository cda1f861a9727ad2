/*
 * Shows one text line per option and applies a tap to the stored setting straight away. OnOption
 * finds which line sent the click and StepOption flips or advances that option through the same
 * static setters that other code can call. The switches and the layout share one settings word in
 * the save data, so each setter reads the word, changes its own bits and writes it back. Opacity
 * and theme have words of their own, while the keyboard pad goes through the functions of
 * Settings.h.
 */
#include "gui/frontend/SettingsApp.h"

#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "gui/frontend/Settings.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaTheme.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

namespace {

constexpr int32_t kFont = 0;
constexpr int32_t kListX = 40;
constexpr int32_t kListY = 52;
constexpr int32_t kLineHeight = 18;
constexpr int32_t kLineWidth = 400;

// The options in the screen's order, with their main-text labels.
enum eOption : int32_t {
    kOptionRadarRotates,
    kOptionRadarOff,
    kOptionHudBars,
    kOptionGpsArrows,
    kOptionOptionButtons,
    kOptionLayout,
    kOptionOpacity,
    kOptionTheme,
    kOptionKeyboardPad,
    kOptionAbout,
    kOptionAccount,
    kOptionEnd,
};
// The id array has more places than there are options, so each option indexes it in range; the
// surplus place stays 0. Adding an option also needs a label, or the next check fails.
static_assert(kOptionEnd < cSettingsApp::kOptionCount);

static_assert(cSettingsApp::kOptionLabels.size() == kOptionEnd);

// The savegame offsets count from the start of the record, but this pointer starts at the code
// part, so that part's own offset is taken off.
uint8_t* SettingsWordAt() { return GetSaveCodeData() + (savegame::kSettings - kSaveCodeOffset); }
uint8_t* OpacityAt() { return GetSaveCodeData() + (savegame::kTouchStep - kSaveCodeOffset); }
uint8_t* ThemeAt() { return GetSaveCodeData() + (savegame::kPdaTheme - kSaveCodeOffset); }

void WriteSettingsWord(uint32_t word) { WriteLittleEndian32(SettingsWordAt(), word); }

}  // namespace

bool cSettingsApp::SetSwitch(uint32_t bit, bool on) {
    // Exactly one of the switch bits.
    if (bit == 0 || (bit & (bit - 1)) != 0 || (bit & kSwitchBits) == 0) return false;
    // The bit test above clears the lowest set bit: 6 & 5 leaves 4, so a pair of bits is refused.
    // A layout bit is refused too, as kSwitchBits does not contain it.
    const uint32_t word = SavedSettingsWord();
    WriteSettingsWord(on ? word | bit : word & ~bit);
    return true;
}

// The first test is needed for bit 0, for which the comparison alone would be true.
bool cSettingsApp::IsSwitchOn(uint32_t bit) { return (bit & kSwitchBits) != 0 && (SavedSettingsWord() & bit) == bit; }

bool cSettingsApp::SetLayoutIndex(int32_t index) {
    if (index < 0 || index >= kLayoutCount) return false;
    // The old index is cleared before the new one goes in; otherwise 1 and 2 would merge into 3.
    // Index 2 is stored as 2 << 14, or 0x8000.
    WriteSettingsWord((SavedSettingsWord() & ~kLayoutMask) | (static_cast<uint32_t>(index) << kLayoutShift));
    return true;
}

int32_t cSettingsApp::LayoutIndex() { return static_cast<int32_t>((SavedSettingsWord() & kLayoutMask) >> kLayoutShift); }

bool cSettingsApp::SetOpacity(int32_t opacity) {
    if (opacity < 0 || opacity > kMaxOpacity) return false;
    WriteLittleEndian32(OpacityAt(), static_cast<uint32_t>(opacity));
    return true;
}

int32_t cSettingsApp::Opacity() { return static_cast<int32_t>(ReadLittleEndian32(OpacityAt())); }

bool cSettingsApp::SetThemeType(int32_t type) {
    // The saved types are the three colours; the laptop's skin is the
    // laptop screen's own.
    if (!cPdaTheme::IsType(type) || type == cPdaTheme::kLaptop) return false;
    // Saved first, then built, so the stored type and the theme on show change together.
    WriteLittleEndian32(ThemeAt(), static_cast<uint32_t>(type));
    Pda().CreateTheme(type);
    return true;
}

int32_t cSettingsApp::ThemeType() { return SavedPdaTheme(); }

void cSettingsApp::SetKeyboardPad(bool on) { SetKeyboardPadSetting(on); }

bool cSettingsApp::IsKeyboardPad() { return IsKeyboardPadSettingOn(); }

bool cSettingsApp::Init() {
    const bool made = cFrontendScreen::Init();
    for (int32_t option = 0; option < kOptionEnd; ++option) {
        const uint8_t id = AddTextWindow(MainText(kOptionLabels[option]), kFont, kListX, kListY + option * kLineHeight,
                                         0, kLineWidth, kLineHeight, 0, 0);
        mOptionIds[static_cast<size_t>(option)] = id;
        if (cWnd* window = id != 0 ? GetChildById(id) : nullptr) {
            window->SetCallback(kGuiEventClick, &cSettingsApp::OnOption);
        }
    }
    return made;
}

void cSettingsApp::StepOption(int32_t option) {
    switch (option) {
        case kOptionRadarRotates: SetSwitch(kRadarRotates, !IsSwitchOn(kRadarRotates)); break;
        case kOptionRadarOff: SetSwitch(kRadarOff, !IsSwitchOn(kRadarOff)); break;
        case kOptionHudBars: SetSwitch(kHudBars, !IsSwitchOn(kHudBars)); break;
        case kOptionGpsArrows: SetSwitch(kGpsArrows, !IsSwitchOn(kGpsArrows)); break;
        case kOptionOptionButtons: SetSwitch(kOptionButtons, !IsSwitchOn(kOptionButtons)); break;
        case kOptionLayout: SetLayoutIndex((LayoutIndex() + 1) % kLayoutCount); break;
        // The maximum itself is a valid step, hence the + 1 in the divisor: 4 goes to 5, and 5
        // goes to 6 % 6, back to 0.
        case kOptionOpacity: SetOpacity((Opacity() + 1) % (kMaxOpacity + 1)); break;
        case kOptionTheme: {
            // The colours in turn.
            constexpr int32_t kColourCount = cPdaTheme::kPurple + 1;
            SetThemeType((ThemeType() + 1) % kColourCount);
            break;
        }
        case kOptionKeyboardPad: SetKeyboardPad(!IsKeyboardPad()); break;
        case kOptionAbout: cTaskBar::About_OnClick(nullptr); break;
        case kOptionAccount: cTaskBar::Account_OnClick(nullptr); break;
        default: break;
    }
}

void cSettingsApp::OnOption(GuiEvent* event) {
    auto* screen = dynamic_cast<cSettingsApp*>(Pda().GetCurrentApp());
    if (screen == nullptr || event == nullptr || event->sender == nullptr) return;
    for (int32_t option = 0; option < kOptionEnd; ++option) {
        const uint8_t id = screen->mOptionIds[static_cast<size_t>(option)];
        // Compares windows and not ids, because the event carries the sender itself; a line
        // without a window has id 0 and is passed over.
        if (id != 0 && screen->GetChildById(id) == event->sender) {
            screen->StepOption(option);
            return;
        }
    }
}

}  // namespace Gui
