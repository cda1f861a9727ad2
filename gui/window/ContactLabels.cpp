/*
 * Turns the index of a contact or a generic sender into a name, a description and, for contacts, a
 * story-stage text, using constant tables, and makes text sprites from the first two. Portraits
 * are looked up by contact id instead. The story stage is read from the mission state on each
 * call, so one index can give different texts as the story moves on. An index outside the tables
 * yields null, -1 or kNoContactStageText.
 */
#include "gui/window/ContactLabels.h"

#include <array>

#include "engine/core/MissionState.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"

namespace Gui {
namespace {

struct sContactRow {
    // Also the main-text id of the contact's name: GetContactNameTextId returns it unchanged.
    int32_t contactId;
    int32_t descriptionId;  // an app-table text id (entry = id - kAppTextBase)
};

// The position in this table is the contact index. Rows 1 to 8 pair by order with the rows of
// kStories, so inserting a row early would shift the story of each contact after it.
constexpr std::array<sContactRow, kContactCount> kContacts = {{
    {930, 0},
    {931, 1361},
    {932, 1362},
    {933, 1363},
    {934, 1364},
    {935, 1365},
    {937, 1367},
    {939, 1366},
    {940, 1362},
    {1005, 1369},
}};

struct sGenericSender {
    int32_t nameId;         // main text
    int32_t descriptionId;  // main text
};

// The last two rows are equal, so indexes 1 and 2 give the same name and description.
constexpr std::array<sGenericSender, kGenericSenderCount> kGenericSenders = {{
    {3, 1382},
    {4, 1382},
    {4, 1382},
}};

// Contact indexes 1-8 have a story: the contact whose stage is looked up,
// the app-table entry of the stage-0 description and the main text of the
// stage-0 stage text.
struct sStoryRow {
    int32_t stageContactId;
    int32_t descriptionBase;
    int32_t stageTextBase;
};

constexpr int32_t kFirstStoryIndex = 1;
// In each row stageTextBase is descriptionBase + 1327. The stage contact is not always the row's
// own: index 6 is contact 937 but follows the stage of 936, and index 7 is contact 939 but follows
// 938.
constexpr std::array<sStoryRow, 8> kStories = {{
    {931, 0, 1327},
    {932, 3, 1330},
    {933, 5, 1332},
    {934, 11, 1338},
    {935, 16, 1343},
    {936, 26, 1353},
    {938, 23, 1350},
    {940, 30, 1357},
}};

struct sPortrait {
    int32_t contactId;
    int32_t frame;
};

// Searched by contact id, so the order is free. The ids 936 and 938 have portraits although they
// are not in kContacts.
constexpr std::array<sPortrait, 12> kPortraits = {{
    {930, 12}, {931, 13}, {932, 11}, {940, 11}, {933, 8}, {934, 16},
    {935, 10}, {936, 14}, {937, 14}, {938, 9},  {939, 9}, {1005, 15},
}};

// Description ids name app-table entries from this id on (entry = id -
// kAppTextBase).
constexpr int32_t kAppTextBase = 1327;
// The story argument of a contact without a story-stage table.
constexpr uint32_t kNoStoryEntry = 43;

constexpr int32_t kLabelFont = 0;
constexpr int32_t kDescriptionWidth = 360;
constexpr int32_t kNameWidth = 1024;
constexpr int32_t kLabelLayer = 2;
constexpr uint16_t kWholeTextLast = 0xFFFF;

const sStoryRow* StoryOf(int32_t contactIndex) {
    // Index 1 maps to row 0 and index 8 to row 7; indexes 0 and 9 have no story.
    const int32_t row = contactIndex - kFirstStoryIndex;
    if (row < 0 || row >= static_cast<int32_t>(kStories.size())) return nullptr;
    return &kStories[static_cast<size_t>(row)];
}

int32_t StoryStage(const sStoryRow& story) {
    return MissionState().ContactStoryStage(story.stageContactId);
}

cSprite* MakeLabel(const uint16_t* text, int32_t x, int32_t y, int32_t width, uint16_t firstLine,
                   uint16_t lastLine) {
    if (text == nullptr) return nullptr;
    // The layout word: alignment 0 (left) in the low half, then the first
    // and the last wrapped line shown.
    const uint64_t layout = (uint64_t{firstLine} << 32) | (uint64_t{lastLine} << 48);
    cSpriteManager& sprites = SpriteManager();
    cSprite* sprite = sprites.CreateTextSprite(text, kLabelFont, x, y, kSpriteDrawAlways, kSpriteStyleNormal,
                                               width, layout, nullptr, nullptr, 0);
    if (sprite != nullptr) sprites.MoveToLayer(*sprite, kLabelLayer);
    return sprite;
}

bool ValidRow(int32_t index, bool generic) {
    const int32_t rows = generic ? kGenericSenderCount : kContactCount;
    return index >= 0 && index < rows;
}

}  // namespace

// An unknown id leaves frame untouched, so the caller must give it a default first; second is
// written in either case.
void GetContactPortraitFrame(int32_t contactId, int32_t& frame, int32_t& second) {
    second = kPortraitSecondOutput;
    for (const sPortrait& portrait : kPortraits) {
        if (portrait.contactId == contactId) {
            frame = portrait.frame;
            return;
        }
    }
}

std::unique_ptr<cSpriteFrames> LoadPortraitSprites() {
    auto frames = std::make_unique<cSpriteFrames>();
    LoadSpriteFrames(*frames, kPortraitSpriteSet, 0);
    return frames;
}

int32_t GetContactStageTextId(int32_t contactIndex) {
    const sStoryRow* story = StoryOf(contactIndex);
    if (story == nullptr) return kNoContactStageText;
    // Index 2 at stage 1 gives 1330 + 1 = 1331. The stage has to stay within the contact's own
    // run: index 1 has 1327 to 1329, because index 2 begins at 1330.
    return story->stageTextBase + StoryStage(*story);
}

const uint16_t* GetContactDescriptionText(int32_t contactIndex, bool generic) {
    if (!ValidRow(contactIndex, generic)) return nullptr;
    if (generic) {
        const auto id = static_cast<uint32_t>(kGenericSenders[static_cast<size_t>(contactIndex)].descriptionId);
        return cTextTable::GetEntry(GetMainTextTable(), id);
    }
    // Contact index 0's description id (0) lies below the app table's base
    // and names no entry: it gets no text rather than an unrelated one.
    const int32_t descriptionId = kContacts[static_cast<size_t>(contactIndex)].descriptionId;
    if (descriptionId < kAppTextBase) return nullptr;
    const cTextTable* table = GetAppTextTable();
    const auto entry = static_cast<uint32_t>(descriptionId - kAppTextBase);
    // Tested before formatting, so a missing template ends in null.
    if (cTextTable::GetEntry(table, entry) == nullptr) return nullptr;
    const sStoryRow* story = StoryOf(contactIndex);
    const uint32_t storyEntry =
        story != nullptr ? static_cast<uint32_t>(story->descriptionBase + StoryStage(*story)) : kNoStoryEntry;
    // Index 3 at stage 2 uses template entry 1363 - 1327 = 36 and fills in entry 5 + 2 = 7. Index
    // 9 has no story and fills in entry 43.
    return cTextTable::Format(table, entry, {sTextArgument::Text(cTextTable::GetEntry(table, storyEntry))});
}

int32_t GetContactNameTextId(int32_t contactIndex, bool generic) {
    if (!ValidRow(contactIndex, generic)) return -1;
    return generic ? kGenericSenders[static_cast<size_t>(contactIndex)].nameId
                   : kContacts[static_cast<size_t>(contactIndex)].contactId;
}

cSprite* CreateContactDescriptionLabel(int32_t contactIndex, bool generic, int32_t x, int32_t y,
                                       uint16_t firstLine, uint16_t lastLine) {
    return MakeLabel(GetContactDescriptionText(contactIndex, generic), x, y, kDescriptionWidth, firstLine,
                     lastLine);
}

cSprite* CreateContactNameLabel(int32_t contactIndex, bool generic, int32_t x, int32_t y) {
    const int32_t id = GetContactNameTextId(contactIndex, generic);
    // The -1 of a bad index must be caught before the cast below, which would turn it into a huge
    // entry number.
    if (id < 0) return nullptr;
    const uint16_t* text = cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(id));
    return MakeLabel(text, x, y, kNameWidth, 0, kWholeTextLast);
}

}  // namespace Gui
