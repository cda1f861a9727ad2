#pragma once
// Help texts that scripts show for some frames, with a callback when they
// are gone. Until the HUD's help text exists, the last request is kept so
// callers can be checked; the callback is not taken yet, as every caller so
// far passes an empty one.

#include <cstdint>

struct sHelpTextRequest {
    uint16_t textId = 0;
    int32_t value = 0;
    int32_t frames = 0;
    int32_t flagA = 0;
    int32_t flagB = 0;
    int32_t flagC = 0;
};

void ShowHelpTextWithCallback(uint16_t textId, int32_t value, int32_t frames, int32_t flagA,
                              int32_t flagB, int32_t flagC);

const sHelpTextRequest& LastHelpText();
uint32_t HelpTextCount();
