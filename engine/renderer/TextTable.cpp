/*
 * Loads text tables from archive files into eight slots, looks up and formats their entries, and
 * converts strings of 16-bit units. A load puts the language letter into the file name, checks the
 * header, reads the body into the text heap and turns it in place into terminated strings. Lookups
 * return pointers into that body, so they hold only until the slot is loaded again or unloaded.
 * Formatted and narrowed texts each live in one static buffer that a later call overwrites. The
 * string helpers that take a destination span never write past its end and terminate what they
 * write.
 */
#include "engine/renderer/TextTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "engine/core/Game.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/KanjiTable.h"

// Table files are read straight into 16-bit units.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr char kMagic[6] = {'D', 'S', '_', 'W', 'Q', 'T'};
// Six magic bytes and a 16-bit entry count; everything after them is the body.
constexpr uint32_t kHeaderBytes = 8;
constexpr size_t kMaxNameLength = 63;
constexpr size_t kNarrowBufferBytes = 256;
// A slot's enum value is used unchecked as an index into gSlots and kFreesBeforeOpen, so the count
// must cover every value.
constexpr int32_t kSlotCount = 8;

struct sTextSlot {
    cTextTable* table = nullptr;
    std::string name;
};

// The e-mail sender slot is emptied before each load, so a failed load
// leaves no stale sender's texts behind; the others keep their table until
// a good header has been read.
constexpr std::array<bool, kSlotCount> kFreesBeforeOpen = {false, false, false, false,
                                                          false, true,  false, false};

std::array<sTextSlot, kSlotCount> gSlots;
// The last name asked of the sequence slot, whether or not it loaded.
std::optional<std::string> gRequestedSequenceName;
std::array<uint16_t, cTextTable::kFormatBufferUnits> gFormatBuffer{};
std::array<char, kNarrowBufferBytes> gNarrowBuffer{};

sTextSlot& Slot(eTextSlot slot) { return gSlots[static_cast<size_t>(slot)]; }

// Only the stored copy is cut to 63 characters; the load that was given the name opens its file
// under the full name.
std::string Remembered(std::string_view name) {
    return std::string(name.substr(0, kMaxNameLength));
}

// Skips null and any pointer the heap does not own, so ReadTable can hand over all three
// allocations when just some of them succeeded.
void FreeInTextHeap(cMemoryManager* heap, void* block) {
    if (block != nullptr && heap != nullptr && heap->Contains(block)) heap->Free(block);
}

void FreeTable(cTextTable* table) {
    if (table == nullptr) return;
    cMemoryManager* heap = TextHeap();
    // The record goes last because the other two pointers are read from it. No destructor runs, so
    // cTextTable must not gain members that need one.
    FreeInTextHeap(heap, table->mBlock);
    FreeInTextHeap(heap, static_cast<void*>(table->mStrings));
    FreeInTextHeap(heap, table);
}

void ClearSlot(sTextSlot& slot) {
    FreeTable(slot.table);
    slot.table = nullptr;
    slot.name.clear();
}

// Turns the entries of a body of dataUnits units into terminated texts in
// place: each length word becomes the previous text's terminator. Returns
// how many entries lie wholly inside the body; the rest keep null pointers.
uint32_t ConvertEntries(std::span<uint16_t> block, size_t dataUnits,
                        std::span<const uint16_t*> strings) {
    // Example: the body 2, H, i, 1, A has five units. Entry 0 points at H, and the length word 1
    // becomes its terminator; entry 1 points at A, and the extra sixth unit ends it. The length
    // has to be read before its word is overwritten.
    size_t at = 0;
    uint32_t loaded = 0;
    for (; loaded < strings.size(); ++loaded) {
        if (at >= dataUnits) break;
        const size_t length = block[at];
        // Since at is below dataUnits, the subtraction cannot wrap. An entry that is too long
        // stops the loop, and its length word then becomes the terminator of the last good text.
        if (length > dataUnits - at - 1) break;
        block[at] = kTextEnd;
        strings[loaded] = &block[at + 1];
        at += length + 1;
    }
    // The block has one unit more than the body, so at is always inside.
    block[at] = kTextEnd;
    return loaded;
}

// Reads the body of an opened table into a new table from the text heap;
// null when the heap has no room or the read fails.
cTextTable* ReadTable(cArchiveFile& file, uint16_t count, const std::string& fileName) {
    cMemoryManager* heap = TextHeap();
    if (heap == nullptr) {
        Trace("%s: there is no text heap", fileName.c_str());
        return nullptr;
    }
    // The caller has already read the eight header bytes, so the file is at least that long and is
    // now positioned at the body.
    const uint32_t bodyBytes = file.Size() - kHeaderBytes;
    const size_t dataUnits = bodyBytes / 2;
    // Rounds down to whole units and adds one for the final terminator. A body of 7 bytes gives 3
    // data units and a block of 8 bytes; the odd byte lands in the fourth unit, which the
    // terminator overwrites.
    const uint32_t blockBytes = (bodyBytes & ~1u) + 2;

    void* record = heap->Allocate(sizeof(cTextTable));
    // A table of no entries has no pointer array.
    void* strings = heap->Allocate(count * static_cast<uint32_t>(sizeof(uint16_t*)));
    void* block = heap->Allocate(blockBytes);
    if (record == nullptr || (count > 0 && strings == nullptr) || block == nullptr) {
        Trace("%s: no room in the text heap for %u entries of %u bytes", fileName.c_str(), count,
              bodyBytes);
        FreeInTextHeap(heap, block);
        FreeInTextHeap(heap, strings);
        FreeInTextHeap(heap, record);
        return nullptr;
    }
    auto* table = new (record) cTextTable;
    table->mCount = count;
    table->mStrings = static_cast<const uint16_t**>(strings);
    table->mBlock = static_cast<uint16_t*>(block);
    // Entries that ConvertEntries does not reach must read as null, not as leftover heap contents.
    std::fill_n(table->mStrings, count, nullptr);

    if (!file.Read(block, bodyBytes)) {
        Trace("%s: cannot read %u bytes of entries", fileName.c_str(), bodyBytes);
        FreeTable(table);
        return nullptr;
    }
    const std::span<uint16_t> units(table->mBlock, blockBytes / 2);
    const uint32_t loaded =
        ConvertEntries(units, dataUnits, std::span<const uint16_t*>(table->mStrings, count));
    // A table that ends early is still kept: the entries before the break work and the others are
    // null.
    if (loaded < count) {
        Trace("%s: entry %u runs past the end of the file; %u of %u entries loaded",
              fileName.c_str(), loaded, loaded, count);
    }
    return table;
}

bool LoadIntoSlot(eTextSlot slotId, const std::string& fileName, std::string_view name) {
    sTextSlot& slot = Slot(slotId);
    if (kFreesBeforeOpen[static_cast<size_t>(slotId)]) ClearSlot(slot);

    // Up to the header check a failure leaves the slot as it is, so slots not emptied above keep
    // their old texts.
    cArchiveFile file(fileName);
    if (!file.IsOpen()) {
        // Start-up goes on without its texts, which then show as nothing.
        Trace("%s: not found", fileName.c_str());
        return false;
    }
    char magic[sizeof(kMagic)];
    uint16_t count = 0;
    if (!file.Read(magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 ||
        !file.Read(&count, sizeof(count))) {
        Trace("%s: not a text table", fileName.c_str());
        return false;
    }

    // The old table is freed before the new one is allocated, so the heap never has to hold both.
    // From here on a failure leaves the slot empty.
    ClearSlot(slot);
    slot.table = ReadTable(file, count, fileName);
    if (slot.table == nullptr) return false;
    slot.name = Remembered(name);
    return true;
}

// Replaces the first character whatever it is: with language 2, E_menu.wqt becomes F_menu.wqt.
std::string LanguageFileName(std::string_view wholeName) {
    std::string fileName(wholeName);
    if (!fileName.empty()) fileName[0] = LanguageLetter(Game().LanguageId());
    return fileName;
}

bool LoadNamedTable(eTextSlot slot, std::string_view name) {
    return LoadIntoSlot(slot, LanguageFileName("E_" + std::string(name) + ".wqt"), name);
}

// The accented small letters lie at a fixed distance above their capitals, 24 in the game's own
// codes and 32 in Latin-1. Game code 153 becomes 129, and 224 becomes 192; units outside the
// ranges pass unchanged.
uint16_t ToUpper(uint16_t unit, bool gameCodes) {
    if (unit >= 'a' && unit <= 'z') return static_cast<uint16_t>(unit - ('a' - 'A'));
    const uint16_t first = gameCodes ? 150 : 224;
    const uint16_t last = gameCodes ? 172 : 252;
    const uint16_t step = gameCodes ? 24 : 32;
    return unit >= first && unit <= last ? static_cast<uint16_t>(unit - step) : unit;
}

// Mirrors ToUpper, so the ranges here are the ones there less the step: 150 to 172 against 126 to
// 148. Change both together.
uint16_t ToLower(uint16_t unit, bool gameCodes) {
    if (unit >= 'A' && unit <= 'Z') return static_cast<uint16_t>(unit + ('a' - 'A'));
    const uint16_t first = gameCodes ? 126 : 192;
    const uint16_t last = gameCodes ? 148 : 220;
    const uint16_t step = gameCodes ? 24 : 32;
    return unit >= first && unit <= last ? static_cast<uint16_t>(unit + step) : unit;
}

// Copies source through convert until its terminator or count units, never
// past the destination; a copy cut by the count ends one unit early.
template <typename Convert>
void CopyConverted(std::span<uint16_t> destination, const uint16_t* source, size_t count,
                   Convert convert) {
    // The count includes the terminator: "abcd" with a count of 3 gives "ab" and the end mark.
    // With a limit of 0 nothing is written, not even a terminator.
    const size_t limit = std::min(count, destination.size());
    for (size_t i = 0; i < limit; ++i) {
        destination[i] = convert(source[i]);
        if (source[i] == kTextEnd) return;
    }
    if (limit > 0) destination[limit - 1] = kTextEnd;
}

// Glyph codes with a Unicode character of their own, by ranges that map in
// order onto consecutive characters.
struct sUnicodeRange {
    uint16_t first;
    uint16_t last;
    uint16_t unicodeOfFirst;
};
constexpr sUnicodeRange kUnicodeRanges[] = {
    {123, 123, 0x00A1},       {124, 124, 0x00B0},       {125, 128, 125 + 66},
    {129, 129, 0x00C4},       {130, 139, 130 + 68},     {140, 143, 140 + 69},
    {144, 144, 0x00D6},       {145, 148, 145 + 72},     {149, 152, 149 + 74},
    {153, 153, 0x00E4},       {154, 163, 154 + 76},     {164, 167, 164 + 77},
    {168, 168, 0x00F6},       {169, 172, 169 + 80},     {173, 173, 0x202F},
    {177, 259, 177 + 12176},  {260, 345, 260 + 12189},  {346, 346, 0x30FC},
    {347, 348, 347 + 11942},  {389, 389, 0x30FB},
    // A kanji code that lost its break-before bit.
    {721, 721, 0x4E00},
};

}  // namespace

uint32_t GetLastMainTextId() { return kLastMainTextId; }

// Accepts a null table, so the result of a slot getter can be passed on unchecked. Null also comes
// back for an index past the count and for an entry that was not loaded.
const uint16_t* cTextTable::GetEntry(const cTextTable* table, uint32_t index) {
    if (table == nullptr || table->mStrings == nullptr || index >= table->mCount) return nullptr;
    return table->mStrings[index];
}

// Copies an entry into the shared buffer and puts the arguments in place of its marks. The result
// is never null, and overlong text is cut to the buffer.
const uint16_t* cTextTable::Format(const cTextTable* table, uint32_t index,
                                   std::span<const sTextArgument> args) {
    const uint16_t* entry = GetEntry(table, index);
    if (entry == nullptr) return gFormatBuffer.data();

    const size_t usable = std::min<size_t>(args.size(), kMaxFormatArguments);
    constexpr size_t kLastUnit = kFormatBufferUnits - 1;
    size_t out = 0;
    // Number and text marks share one counter, so the nth mark takes the nth argument whatever its
    // kind. A mark whose argument is absent, null or of the wrong kind disappears from the text
    // but still uses up its position.
    size_t marks = 0;
    for (; *entry != kTextEnd; ++entry) {
        const uint16_t unit = *entry;
        if (unit != kTextNumberArgument && unit != kTextTextArgument) {
            if (out < kLastUnit) gFormatBuffer[out++] = unit;
            continue;
        }
        const sTextArgument* argument = marks < usable ? &args[marks] : nullptr;
        ++marks;
        if (argument == nullptr || argument->value == nullptr) continue;
        const bool numberMark = unit == kTextNumberArgument;
        if (numberMark != (argument->kind == sTextArgument::eKind::kNumber)) {
            Trace("Text entry %u: argument %zu is a %s, the entry's mark wants a %s; left out", index, marks,
                  numberMark ? "text" : "number", numberMark ? "number" : "text");
            continue;
        }
        if (numberMark) {
            // The value is a 16-bit unit, so five digits and the terminator are the most it needs.
            char digits[8];
            std::snprintf(digits, sizeof(digits), "%u", static_cast<unsigned>(*argument->value));
            // out never exceeds the last unit, so the subspan always has room for a terminator.
            // The returned length leaves that terminator out, and the next unit overwrites it.
            out += WideFromAscii(digits, std::span<uint16_t>(gFormatBuffer).subspan(out));
        } else {
            // Marks inside an argument text are copied as they are, not expanded. The argument
            // must not be a text returned by an earlier Format call, because that lies in the
            // buffer being written.
            for (const uint16_t* text = argument->value; *text != kTextEnd && out < kLastUnit; ++text) {
                gFormatBuffer[out++] = *text;
            }
        }
    }
    gFormatBuffer[out] = kTextEnd;
    return gFormatBuffer.data();
}

char LanguageLetter(int32_t languageId) {
    constexpr char kLetters[] = {'J', 'E', 'F', 'G', 'I', 'S'};
    // Identifiers outside 0 to 5 fall back to the English letter.
    if (languageId < 0 || languageId >= static_cast<int32_t>(sizeof(kLetters))) return 'E';
    return kLetters[languageId];
}

// Unlike the other loaders this one takes a complete file name, and the slot remembers it with the
// language letter already replaced.
bool LoadMainText(std::string_view fileName) {
    const std::string localName = LanguageFileName(fileName);
    return LoadIntoSlot(eTextSlot::Main, localName, localName);
}
bool LoadMissionText(std::string_view name) { return LoadNamedTable(eTextSlot::Mission, name); }
bool LoadSequenceText(std::string_view name) {
    // Noted before the load, so ReloadSequenceText can try again after a failed load or an unload,
    // and picks up the language set by then.
    gRequestedSequenceName = Remembered(name);
    return LoadNamedTable(eTextSlot::Sequence, name);
}
bool ReloadSequenceText() {
    if (!gRequestedSequenceName) return false;
    // LoadSequenceText assigns to the remembered name and then still reads its argument, so it
    // must be given a copy and not a view of that same string.
    const std::string name = *gRequestedSequenceName;
    return LoadSequenceText(name);
}
bool LoadEmailText(std::string_view name) { return LoadNamedTable(eTextSlot::Email, name); }
bool LoadStatsText(std::string_view name) { return LoadNamedTable(eTextSlot::Stats, name); }
bool LoadEmailSenderText(std::string_view name) {
    return LoadNamedTable(eTextSlot::EmailSender, name);
}
bool LoadPdaSharedText(std::string_view name) { return LoadNamedTable(eTextSlot::PdaShared, name); }
bool LoadAppText(std::string_view name) { return LoadNamedTable(eTextSlot::App, name); }

// This and the getters below return null while their slot is empty. Fetch the table again after a
// load or unload, as the old pointer may have been freed.
const cTextTable* GetMainTextTable() { return Slot(eTextSlot::Main).table; }
const cTextTable* GetMissionTextTable() { return Slot(eTextSlot::Mission).table; }
const cTextTable* GetSequenceTextTable() { return Slot(eTextSlot::Sequence).table; }
const cTextTable* GetEmailTextTable() { return Slot(eTextSlot::Email).table; }
const cTextTable* GetStatsTextTable() { return Slot(eTextSlot::Stats).table; }
const cTextTable* GetEmailSenderTextTable() { return Slot(eTextSlot::EmailSender).table; }
const cTextTable* GetPdaSharedTextTable() { return Slot(eTextSlot::PdaShared).table; }
const cTextTable* GetAppTextTable() { return Slot(eTextSlot::App).table; }

void UnloadMainText() { ClearSlot(Slot(eTextSlot::Main)); }
void UnloadMissionText() { ClearSlot(Slot(eTextSlot::Mission)); }
void UnloadSequenceText() { ClearSlot(Slot(eTextSlot::Sequence)); }
void UnloadEmailText() { ClearSlot(Slot(eTextSlot::Email)); }
void UnloadStatsText() { ClearSlot(Slot(eTextSlot::Stats)); }
void UnloadEmailSenderText() { ClearSlot(Slot(eTextSlot::EmailSender)); }
void UnloadPdaSharedText() { ClearSlot(Slot(eTextSlot::PdaShared)); }
void UnloadAppText() { ClearSlot(Slot(eTextSlot::App)); }

// The view points into the slot's own string, so it holds only until that slot changes. It is
// empty when no table is loaded.
std::string_view GetLoadedTextName(eTextSlot slot) { return Slot(slot).name; }

size_t WideFromAscii(std::string_view text, std::span<uint16_t> destination) {
    if (destination.empty()) {
        return 0;
    }
    // One unit is kept back for the terminator, which is not counted in the result.
    const size_t room = destination.size() - 1;
    size_t written = 0;
    size_t i = 0;
    while (i < text.size() && text[i] != '\0' && written < room) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x80) {
            destination[written++] = byte;
            ++i;
            continue;
        }
        destination[written++] = kUnknownCharacter;
        // A sequence cut short by the end of the text ends there.
        const size_t length = byte >= 0xD9 ? 3 : 2;
        // The lead byte always counts, so the outer loop moves on even at the end of the text. A
        // lead byte of 0xE3 takes up to two more bytes with it, and all three become a single
        // unknown character.
        size_t skipped = 1;
        while (skipped < length && i + skipped < text.size() && text[i + skipped] != '\0') {
            ++skipped;
        }
        i += skipped;
    }
    destination[written] = 0;
    return written;
}

uint16_t* WideStrCopy(std::span<uint16_t> destination, const uint16_t* source, size_t limit) {
    // The limit includes the terminator: "abcd" with a limit of 3 is stored as "ab". With no room
    // the destination stays untouched.
    const size_t room = std::min(limit, destination.size());
    if (room == 0) return destination.data();
    size_t length = 0;
    for (; length < room - 1 && source[length] != kTextEnd; ++length) {
        destination[length] = source[length];
    }
    destination[length] = kTextEnd;
    return destination.data();
}

uint16_t* WideStrAppend(std::span<uint16_t> destination, const uint16_t* source, size_t limit) {
    // The limit is for the joined text and its terminator, not for the part added: "ab" plus
    // "cdef" with a limit of 5 gives "abcd".
    const size_t room = std::min(limit, destination.size());
    if (room == 0) return destination.data();
    size_t length = 0;
    while (length < room - 1 && destination[length] != kTextEnd) ++length;
    for (; length < room - 1 && *source != kTextEnd; ++source) destination[length++] = *source;
    destination[length] = kTextEnd;
    return destination.data();
}

// If b ends first, its terminator differs from the unit in a and the loop stops there, so neither
// text is read past its end.
bool WideStrEqual(const uint16_t* a, const uint16_t* b) {
    for (; *a != kTextEnd; ++a, ++b) {
        if (*a != *b) return false;
    }
    return *b == kTextEnd;
}

size_t WideStrLength(const uint16_t* text) {
    size_t length = 0;
    while (text[length] != kTextEnd) ++length;
    return length;
}

// Keeps the low byte of each unit, so 0x0141 turns into 0x41, and cuts the text at 255 characters.
// A null text gives an empty string. Use or copy the result before the next call.
const char* NarrowFromWide(const uint16_t* text) {
    size_t length = 0;
    if (text != nullptr) {
        for (; length < kNarrowBufferBytes - 1 && text[length] != kTextEnd; ++length) {
            gNarrowBuffer[length] = static_cast<char>(text[length] & 0xFF);
        }
    }
    gNarrowBuffer[length] = '\0';
    return gNarrowBuffer.data();
}

void WideToUpper(std::span<uint16_t> destination, const uint16_t* source, size_t count,
                 bool gameCodes) {
    CopyConverted(destination, source, count,
                  [gameCodes](uint16_t unit) { return ToUpper(unit, gameCodes); });
}

void WideToLower(std::span<uint16_t> destination, const uint16_t* source, size_t count,
                 bool gameCodes) {
    CopyConverted(destination, source, count,
                  [gameCodes](uint16_t unit) { return ToLower(unit, gameCodes); });
}

uint16_t GlyphToUnicode(uint16_t unit) {
    // Units below the first accented code are returned as they are, without searching the table.
    if (unit < kFirstAccentedCode) return unit;
    for (const sUnicodeRange& range : kUnicodeRanges) {
        if (unit >= range.first && unit <= range.last) {
            // Example: 135 lies in the range 130 to 139, which starts at 198, so it becomes 198 +
            // 5 = 203, or U+00CB.
            return static_cast<uint16_t>(range.unicodeOfFirst + (unit - range.first));
        }
    }
    // Codes outside the ranges are looked up as kanji, and one that is unknown there too comes
    // back unchanged.
    return KanjiToUnicode(unit).value_or(unit);
}

void TextToUnicode(std::span<uint16_t> destination, const uint16_t* source, size_t count) {
    // Each glyph code gives exactly one unit, so a destination as long as the source with its
    // terminator is enough.
    CopyConverted(destination, source, count, GlyphToUnicode);
}
