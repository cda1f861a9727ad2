#include "script/runtime/HelpText.h"

namespace {

sHelpTextRequest gLastRequest;
uint32_t gRequestCount = 0;

}  // namespace

void ShowHelpTextWithCallback(uint16_t textId, int32_t value, int32_t frames, int32_t flagA,
                              int32_t flagB, int32_t flagC) {
    gLastRequest = {textId, value, frames, flagA, flagB, flagC};
    ++gRequestCount;
}

const sHelpTextRequest& LastHelpText() { return gLastRequest; }

uint32_t HelpTextCount() { return gRequestCount; }
