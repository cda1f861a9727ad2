/*
 * Building a context clears both sprite models' frame state; later calls then tighten its speed
 * band.
 */
#include "engine/world/ProcessContext.h"

#include "engine/renderer/PedSpriteModel.h"

sProcessContext::sProcessContext(cPedSpriteModel* upper, cPedSpriteModel* lower, uint8_t highest)
    : highestSpeedIndex(highest), upperSprite(upper), lowerSprite(lower) {
    if (upperSprite != nullptr) upperSprite->ResetFrameState();
    if (lowerSprite != nullptr) lowerSprite->ResetFrameState();
}

void sProcessContext::NarrowSpeedBand(uint8_t low, uint8_t high) {
    // Without this case, a floor already raised above 0 would reject the high of 0.
    if (low == 0 && high == 0) {
        lowestSpeedIndex = 0;
        highestSpeedIndex = 0;
        return;
    }
    if (low > lowestSpeedIndex && low <= highestSpeedIndex) {
        lowestSpeedIndex = low;
        if (lowestSpeedIndex == kTopSpeedIndex) sprintRequest = 1;
    }
    // Tested after the floor rises: (2, 1) on 0..3 leaves 2..3.
    if (high < highestSpeedIndex && high >= lowestSpeedIndex) highestSpeedIndex = high;
}
