#pragma once
// What the platform shell and the services library tell the main script:
// the application going away and coming back, the services library's
// set-up, sign-in and sign-out answers, its pause requests and the game
// ticket.

#include <string_view>

// True while the application is away (platform) or a services screen is up:
// the game's sound stops, always. Once the main script runs its world, the
// game pauses too (a game already paused stays as it is) and, over the HUD,
// the PDA desktop opens; the resume then keeps the game paused for the
// player to resume from the PDA. Otherwise the resume unpauses.
void PauseGameForPlatform(bool pause);
// The last platform pause opened the PDA desktop.
bool DidPlatformPauseOpenDesktop();

void OnZentrikSetupGame(std::string_view userId);
void OnZentrikSignInCompleteGame();
void OnZentrikSignOutCompleteGame();
void OnZentrikStateChangedGame(bool pause);

// Whether the services library holds a game ticket: a non-empty one.
void SetHasGameTicket(std::string_view ticket);
bool HasGameTicket();
// An account is signed in: the set-up named a stored user or a game ticket
// came since, and no sign-out followed. The account button reads it to
// sign out rather than in.
bool IsZentrikSignedIn();
