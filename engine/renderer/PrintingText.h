#pragma once
// A text revealed letter by letter on its sprite: a record of the
// "cPrintingText" pool that walks a copy of the text in the 2D heap and lays
// the letters out into the sprite's text block as the printing codes say.

#include <cstdint>

class cPool;
class cTextBlock;

constexpr uint16_t kPrintingTextPoolSize = 4;

class cPrintingText {
public:
    // One step per frame; true once the text is complete.
    bool Step();
    // Gives the block its alignment back and lays the whole text out.
    void Complete();

    uint16_t nextUnit = 0;
    uint16_t lineEndUnit = 0;
    uint16_t alignment = 0;  // taken off the block while printing
    uint8_t lineMarker = 255;
    uint8_t wait = 0;
    uint8_t speed = 0;
    // The colour pair the letters go on in: steps run while drawing, long
    // after the text state was set for this text (in the record's padding).
    uint8_t topColour = 0;
    uint8_t bottomColour = 0;
    uint16_t* text = nullptr;  // 2D heap
    cTextBlock* block = nullptr;

private:
    // Lays units [begin, end) out at the block's pen in the record's colours.
    void LayOut(uint16_t begin, uint16_t end);
    // Places the pen for the line that starts at the next unit.
    void StartLine();
};
static_assert(sizeof(cPrintingText) == 32);

// The "cPrintingText" pool, made by the game's start-up.
void CreatePrintingTextPool();
cPool& PrintingTextPool();

// Null (logged) when the pool is full. Takes the alignment off the block.
cPrintingText* NewPrintingText(cTextBlock& block, uint16_t* text);
// Frees the text from the 2D heap and returns the record to its pool; null
// is ignored.
void ReleasePrintingText(cPrintingText* printing);
