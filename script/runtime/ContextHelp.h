#pragma once
// The main script's context help: a help text shown for some frames. Until
// the main script exists, the last request is kept so callers can be checked.

#include <cstdint>

struct sContextHelpRequest {
    uint16_t textId = 0;
    int32_t frames = 0;
    int32_t flagA = 0;
    int32_t flagB = 0;
};

void ShowContextHelp(uint16_t textId, int32_t frames, int32_t flagA, int32_t flagB);

const sContextHelpRequest& LastContextHelp();
uint32_t ContextHelpCount();

// The context help around a mission: paused at a launch (help cleared, the
// checks wait) and dismissed at a failure. Counted until the context help
// exists.
void PauseContextHelp();
void DismissContextHelp();
uint32_t ContextHelpPauses();
uint32_t ContextHelpDismissals();

// The launch points of the contact whose missions cost an entry fee ask
// the context help, once per game, to explain paid missions. Counted until
// the context help exists.
void RequestPaidMissionHelp();
uint32_t PaidMissionHelpRequests();
