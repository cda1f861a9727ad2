/*
 * Keeps the latest help request and four running tallies in file-local variables, which the
 * commands change and the getters read back. A new request overwrites the previous one whole, and
 * no tally here is ever set back to zero.
 */
#include "script/runtime/ContextHelp.h"

namespace {

sContextHelpRequest gLastRequest;
uint32_t gRequestCount = 0;
uint32_t gPauses = 0;
uint32_t gDismissals = 0;
uint32_t gPaidMissionRequests = 0;

}  // namespace

void ShowContextHelp(uint16_t textId, int32_t frames, int32_t flagA, int32_t flagB) {
    gLastRequest = {textId, frames, flagA, flagB};
    ++gRequestCount;
}

const sContextHelpRequest& LastContextHelp() { return gLastRequest; }

uint32_t ContextHelpCount() { return gRequestCount; }

void PauseContextHelp() { ++gPauses; }

void DismissContextHelp() { ++gDismissals; }

uint32_t ContextHelpPauses() { return gPauses; }

uint32_t ContextHelpDismissals() { return gDismissals; }

void RequestPaidMissionHelp() { ++gPaidMissionRequests; }

uint32_t PaidMissionHelpRequests() { return gPaidMissionRequests; }
