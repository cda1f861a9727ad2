/*
 * Passes the game's requests to the application delegate and the delegate's answers to the game. A
 * request looks the delegate up anew at each call and is dropped without a word when there is
 * none, so the caller cannot tell from the call whether it was sent. An answer is traced first and
 * handed to the game second, so its line comes before anything the game's hook writes.
 */
#include "shell/ServicesBridge.h"

#include "missions/main/MainScript.h"
#include "missions/main/PlatformHooks.h"
#include "shell/AppDelegate.h"
#include "shell/ShellLog.h"

void IOS_ZentrikShowInitial() {
    if (IOSAppDelegate* delegate = SharedApplicationDelegate()) delegate->ImplZentrikShowInitial();
}

void IOS_ZentrikSignIn() {
    if (IOSAppDelegate* delegate = SharedApplicationDelegate()) delegate->ImplZentrikSignIn();
}

void IOS_ZentrikSignOut() {
    if (IOSAppDelegate* delegate = SharedApplicationDelegate()) delegate->ImplZentrikSignOut();
}

void IOS_ZentrikSetLocalePriority(const char* languageCode) {
    if (languageCode == nullptr) return;
    if (IOSAppDelegate* delegate = SharedApplicationDelegate()) delegate->ImplZentrikSetLocalePriority(languageCode);
}

void IOS_ZentrikRequestReview() {
    if (IOSAppDelegate* delegate = SharedApplicationDelegate()) delegate->ImplZentrikRequestReview();
}

// Only the environment is traced; the user id goes to the game and stays out of the log.
void IOS_OnZentrikSetup(std::string_view environment, std::string_view userId) {
    // A string_view need not end in a null, so the length is passed along with the pointer.
    ShellTrace("[!!] IOS_OnZentrikSetup: %.*s", static_cast<int>(environment.size()), environment.data());
    OnZentrikSetupGame(userId);
}

void IOS_OnZentrikStateChanged(bool pause) {
    ShellTrace("[!!] IOS_OnZentrikStateChanged: %s", pause ? "pause" : "resume");
    OnZentrikStateChangedGame(pause);
}

void IOS_OnZentrikTicketChanged(std::string_view ticket) {
    // The ticket is a credential: the line names the change, never the text.
    ShellTrace("[!!] IOS_OnZentrikTicketChanged");
    SetHasGameTicket(ticket);
}

void IOS_OnZentrikInitialComplete() {
    ShellTrace("[!!] IOS_OnZentrikInitialComplete");
    CScriptMain::OnInitialComplete();
}

void IOS_OnZentrikSignInComplete() {
    ShellTrace("[!!] IOS_OnZentrikSignInComplete");
    OnZentrikSignInCompleteGame();
}

void IOS_OnZentrikSignOutComplete() {
    ShellTrace("[!!] IOS_OnZentrikSignOutComplete");
    OnZentrikSignOutCompleteGame();
}
