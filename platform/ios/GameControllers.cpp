/*
 * Both calls return at once and leave all state untouched.
 */
#include "platform/ios/GameControllers.h"

void InitGameControllers() {}

void PollGameControllers() {}
