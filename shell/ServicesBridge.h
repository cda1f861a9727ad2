#pragma once
// The game's only way to the services library and the library's way back.
// The game calls the five IOS_Zentrik* functions, each of which sends one
// message to the application delegate (nothing without one); the delegate
// answers through the six IOS_OnZentrik* functions, each of which writes its
// "[!!] " line and calls the main script's hook. Texts are copied by whoever
// keeps them. Main thread only.

#include <string_view>

#include "engine/core/ServicesRequests.h"
#include "missions/main/PlatformHooks.h"

void IOS_ZentrikShowInitial();
void IOS_ZentrikSignIn();
void IOS_ZentrikSignOut();
// A two-letter language code; a null code is ignored.
void IOS_ZentrikSetLocalePriority(const char* languageCode);
void IOS_ZentrikRequestReview();

void IOS_OnZentrikSetup(std::string_view environment, std::string_view userId);
void IOS_OnZentrikStateChanged(bool pause);
void IOS_OnZentrikTicketChanged(std::string_view ticket);
void IOS_OnZentrikInitialComplete();
void IOS_OnZentrikSignInComplete();
void IOS_OnZentrikSignOutComplete();

// The game's requests, each sent as its IOS_Zentrik* message.
class cServicesBridge final : public iServicesRequests {
public:
    void ShowInitial() override { IOS_ZentrikShowInitial(); }
    void SignIn() override { IOS_ZentrikSignIn(); }
    void SignOut() override { IOS_ZentrikSignOut(); }
    bool IsSignedIn() const override { return IsZentrikSignedIn(); }
    void SetLocalePriority(const char* languageCode) override { IOS_ZentrikSetLocalePriority(languageCode); }
    void RequestReview() override { IOS_ZentrikRequestReview(); }
};
