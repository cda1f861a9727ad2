// The facade's handler of the application's life-cycle notifications, which
// set-up observes. What each notification does (the caches, audio, sign-in,
// challenges, install tracking and analytics steps) belongs with the
// application hooks; until they are linked in, the notifications reach
// nothing here.

#include "services/facade/Zentrik.h"

void Zentrik::appEventWithNotification(const sNotification& /*notification*/) {}
