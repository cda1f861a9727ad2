#pragma once
// What the PDA screens show for a story contact: its portrait frame in
// "SS_Portraits.bin", its name and description labels and the text id of
// its current story stage. Contacts are named by contact id (the main text
// id of the contact's name) or by contact index (0-9, the row of the
// contact table).

#include <cstdint>
#include <memory>

class cSpriteFrames;
struct cSprite;

namespace Gui {

inline constexpr int32_t kContactCount = 10;
inline constexpr int32_t kGenericSenderCount = 3;
// The stage text of every contact index without a story-stage table.
inline constexpr int32_t kNoContactStageText = 1370;
// What every portrait look-up writes as its second output.
inline constexpr int32_t kPortraitSecondOutput = 7;
inline constexpr const char* kPortraitSpriteSet = "SS_Portraits.bin";

// second := 7; frame := the portrait frame of the contact id, left as it
// was for an id without a portrait.
void GetContactPortraitFrame(int32_t contactId, int32_t& frame, int32_t& second);

// A new set loaded from "SS_Portraits.bin"; the caller owns it. An empty set
// (logged by the loader) when the file cannot be read.
std::unique_ptr<cSpriteFrames> LoadPortraitSprites();

// Contact indexes 1-8: the stage text base + the contact's story stage;
// 1370 for any other index.
int32_t GetContactStageTextId(int32_t contactIndex);

// The text a description label shows: with generic the main text of the
// generic sender row's description; else the contact's app-table
// description formatted with its story text (the app-table entry of its
// description base + story stage for indexes 1-8, entry 43 for index 9).
// The formatted text lives in the text tables' shared buffer, which the
// next format overwrites. Null when the index names no row, for contact
// index 0 (its description id lies below the app table's base), or when
// the description is missing.
const uint16_t* GetContactDescriptionText(int32_t contactIndex, bool generic);
// The main text id a name label shows; -1 when the index names no row.
int32_t GetContactNameTextId(int32_t contactIndex, bool generic);

// The contact's description as a text sprite (font 0, left-aligned, at most
// 360 wide, drawn while paused, sprite layer 2) holding the wrapped lines
// firstLine to lastLine (0 and 65535: the whole text). With generic the
// index names a generic sender row (0-2). Null when there is no text (see
// above) or no sprite is left.
cSprite* CreateContactDescriptionLabel(int32_t contactIndex, bool generic, int32_t x, int32_t y,
                                       uint16_t firstLine, uint16_t lastLine);

// The contact's name as a text sprite (font 0, at most 1024 wide, alignment
// 0, drawn while paused, sprite layer 2). Null when the index names no row,
// the text is missing, or no sprite is left.
cSprite* CreateContactNameLabel(int32_t contactIndex, bool generic, int32_t x, int32_t y);

}  // namespace Gui
