#pragma once
// Text tables and the game's 16-bit text codes.
//
// A text is a run of 16-bit units ended by 0. Units from 0x20 are glyphs
// (the low 14 bits the code, bit 14 a break opportunity before it, bit 15 no
// break); a few units below 0x20 and the units from 0xFEEF are control
// codes. Text tables are ".wqt" files of indexed texts, loaded from the
// game-data archive into eight slots from the text heap.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

// The text code set.
constexpr uint16_t kTextEnd = 0x0000;
constexpr uint16_t kTextTab = 0x0009;  // ends a line like a line break
constexpr uint16_t kTextLineBreak = 0x000A;
// The space, the first glyph code.
constexpr uint16_t kTextSpace = 0x0020;
constexpr uint16_t kTextGlyphCodeMask = 0x3FFF;
constexpr uint16_t kTextBreakBefore = 0x4000;
constexpr uint16_t kTextNoBreak = 0x8000;
constexpr uint16_t kTextNonBreakingSpace = kTextNoBreak | 0x20;
// Glyph code ranges (code & kTextGlyphCodeMask).
constexpr uint16_t kFirstAccentedCode = 123;
constexpr uint16_t kFirstHiraganaCode = 177;
constexpr uint16_t kFirstKatakanaCode = 260;
constexpr uint16_t kFirstKanjiGlyph = 349;
constexpr uint16_t kLastKanjiGlyph = 1826;
// The unit that stands for any character the 8-bit texts cannot show.
constexpr uint16_t kUnknownCharacter = 0xFEEF;
// Printed text: kTextPrintSpeed + k (k 0 to 7) sets the speed, kTextPrintPause
// + k (k 0 to 5) pauses 8 x k frames.
constexpr uint16_t kTextPrintSpeed = 0xFEF0;
constexpr uint16_t kTextPrintPause = 0xFEF8;
// Argument marks, replaced by cTextTable::Format.
constexpr uint16_t kTextNumberArgument = 0xFEFE;
constexpr uint16_t kTextTextArgument = 0xFEFF;
// Colour changes for the glyphs that follow.
constexpr uint16_t kTextColourWhite = 0xFF00;
constexpr uint16_t kTextColourRed = 0xFF03;
constexpr uint16_t kTextColourGreen = 0xFF06;
constexpr uint16_t kTextColourBlue = 0xFF09;
constexpr uint16_t kTextColourYellow = 0xFF0C;
constexpr uint16_t kTextColourBlack = 0xFF0F;
// Units from kTextFirstIcon draw icon unit - kTextFirstIcon of the icon font.
constexpr uint16_t kTextFirstIcon = 0xFF10;
// Units 0xFEF0 up to the icons have no width and no glyph.
constexpr uint16_t kTextFirstControl = 0xFEF0;

// Text ids up to this one address the main table; later ids the mission
// table at id - (kLastMainTextId + 1).
constexpr uint32_t kLastMainTextId = 1326;
uint32_t GetLastMainTextId();

// An argument of cTextTable::Format: the address of a 16-bit unsigned
// number or of a 16-bit text. The marks come from the table's file and the
// arguments from the code, so each argument says which it is, and a mark
// given the other kind takes nothing rather than reading a number as a
// text.
struct sTextArgument {
    enum class eKind : uint8_t { kNumber, kText };

    eKind kind = eKind::kNumber;
    const uint16_t* value = nullptr;

    static constexpr sTextArgument Number(const uint16_t* number) { return {eKind::kNumber, number}; }
    static constexpr sTextArgument Text(const uint16_t* text) { return {eKind::kText, text}; }
};

// A loaded table: the entry count and one pointer per entry into the string
// block. All three live in the text heap.
class cTextTable {
public:
    static constexpr int32_t kMaxFormatArguments = 5;
    static constexpr size_t kFormatBufferUnits = 1024;

    // Null when the table is null, index is not below the count or the
    // entry did not load.
    static const uint16_t* GetEntry(const cTextTable* table, uint32_t index);

    // The entry with its argument marks replaced by args in order: a number
    // mark takes a number, a text mark a text. A mark without an argument
    // (or with a null one, or one of the other kind, logged) gives nothing;
    // marks after the fifth are dropped. Returns a shared buffer that the
    // next call overwrites; for a missing entry it is returned as it was.
    static const uint16_t* Format(const cTextTable* table, uint32_t index,
                                  std::span<const sTextArgument> args);
    static const uint16_t* Format(const cTextTable* table, uint32_t index,
                                  std::initializer_list<sTextArgument> args = {}) {
        return Format(table, index, std::span<const sTextArgument>(args.begin(), args.size()));
    }

    uint32_t mCount = 0;
    const uint16_t** mStrings = nullptr;
    // The converted file body, two bytes before entry 0's text; kept so that
    // an empty table frees it too.
    uint16_t* mBlock = nullptr;
};

enum class eTextSlot : int32_t {
    Main,
    Mission,
    Sequence,
    Email,
    Stats,
    EmailSender,
    PdaShared,
    App,
};

// The eight slots. Each loader returns false when the file is missing or
// not a text table, leaving the slot as it was, except the e-mail sender
// slot, which is empty after any failed load. Names are table names such as
// "TT_01" and open "<language letter>_TT_01.wqt"; the main table takes a
// whole file name whose first letter is replaced by the language's.
bool LoadMainText(std::string_view fileName);
bool LoadMissionText(std::string_view name);
bool LoadSequenceText(std::string_view name);
// Slot 2 again by the name last given to LoadSequenceText, loaded or not;
// false when none was ever given.
bool ReloadSequenceText();
bool LoadEmailText(std::string_view name);
bool LoadStatsText(std::string_view name);
bool LoadEmailSenderText(std::string_view name);
bool LoadPdaSharedText(std::string_view name);
bool LoadAppText(std::string_view name);

const cTextTable* GetMainTextTable();
const cTextTable* GetMissionTextTable();
const cTextTable* GetSequenceTextTable();
const cTextTable* GetEmailTextTable();
const cTextTable* GetStatsTextTable();
const cTextTable* GetEmailSenderTextTable();
const cTextTable* GetPdaSharedTextTable();
const cTextTable* GetAppTextTable();

void UnloadMainText();
void UnloadMissionText();
void UnloadSequenceText();
void UnloadEmailText();
void UnloadStatsText();
void UnloadEmailSenderText();
void UnloadPdaSharedText();
void UnloadAppText();

// The cut-scene text slot is the sequence slot, by the names the cut-scene
// screen knows it by.
inline bool LoadCutsceneText(std::string_view name) { return LoadSequenceText(name); }
inline const cTextTable* GetCutsceneTextTable() { return GetSequenceTextTable(); }
inline void UnloadCutsceneText() { UnloadSequenceText(); }

// The name a slot's table was loaded by (at most 63 characters; the main
// slot's is the whole file name), empty when the slot is empty.
std::string_view GetLoadedTextName(eTextSlot slot);

// The letter that starts the file names of a language's tables: J, E, F, G,
// I, S for languages 0 to 5, else E.
char LanguageLetter(int32_t languageId);

// Copies an 8-bit text into 16-bit units and terminates it with 0. Bytes
// below 0x80 stay as they are; a multi-byte sequence (lead byte 0x80 or more)
// becomes one kUnknownCharacter: three bytes from a lead of 0xD9 up, two
// below. Never writes past the destination and never reads past the text.
// Returns the number of units written before the terminator.
size_t WideFromAscii(std::string_view text, std::span<uint16_t> destination);

// Copy or append source until its end or until the destination holds
// min(limit, capacity) - 1 units, then terminate; they return the
// destination's buffer.
uint16_t* WideStrCopy(std::span<uint16_t> destination, const uint16_t* source, size_t limit);
uint16_t* WideStrAppend(std::span<uint16_t> destination, const uint16_t* source, size_t limit);
bool WideStrEqual(const uint16_t* a, const uint16_t* b);
size_t WideStrLength(const uint16_t* text);

// The low byte of each unit, at most 255, in a shared buffer that the next
// call overwrites; a null text gives "".
const char* NarrowFromWide(const uint16_t* text);

// Copy at most count units (and never more than the destination holds),
// changing case: a-z and A-Z, plus with gameCodes the accented glyph codes
// (lower 150 to 172, upper 126 to 148), without it the Latin-1 letters
// (lower 224 to 252, upper 192 to 220). When count units were copied the
// last is replaced by the terminator.
void WideToUpper(std::span<uint16_t> destination, const uint16_t* source, size_t count,
                 bool gameCodes);
void WideToLower(std::span<uint16_t> destination, const uint16_t* source, size_t count,
                 bool gameCodes);

// One unit's Unicode character, for text that leaves the game's own drawing.
uint16_t GlyphToUnicode(uint16_t unit);
// Converts at most count units (never more than the destination holds) by
// GlyphToUnicode; when count units were converted the last is replaced by
// the terminator.
void TextToUnicode(std::span<uint16_t> destination, const uint16_t* source, size_t count);
