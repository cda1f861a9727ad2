#pragma once
// What the platform shell and the services library tell the main script:
// the application going away and coming back, the services library's
// set-up, sign-in and sign-out answers, its pause requests and the game
// ticket.

#include <string_view>

// True while the application is away (platform) or a services screen is up:
// the game's sound stops. Pausing the game itself waits until the main
// script can say that its world has started; until then only the sound
// follows.
void PauseGameForPlatform(bool pause);

void OnZentrikSetupGame(std::string_view userId);
void OnZentrikSignInCompleteGame();
void OnZentrikSignOutCompleteGame();
void OnZentrikStateChangedGame(bool pause);

// Whether the services library holds a game ticket: a non-empty one.
void SetHasGameTicket(std::string_view ticket);
bool HasGameTicket();
