/*
 * Stacks the prompt's two lines from one top and holds the shared prompt.
 */
#include "engine/ai/PromptText.h"

#include "engine/renderer/Fonts.h"

void PromptText::SetTop(int32_t y) {
    mTop = y;
    mSecondLineTop = y + GetFontLineHeight(1);
}

PromptText& PlayerPromptText() {
    static PromptText prompt;
    return prompt;
}
