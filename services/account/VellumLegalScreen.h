#pragma once
// The policies a player who skips sign-in at game start accepts once: the UI
// library's legal screen ("/legal") with links to the terms of service and
// the privacy policy, a check box and "Next". The sign-in screen swaps it in
// within its own host; the screen stores nothing, its completion (the sign-in
// screen's) keeps the acceptance and goes on with the game's start.
// Main thread only.

#include <functional>

#include "services/facade/VellumScreen.h"

class VellumLegalScreen final : public VellumScreen {
public:
    explicit VellumLegalScreen(std::function<void()> completion);

    // "urltap": the tapped link's address goes to the system's opener when
    // it is a text that forms a web address; "next": the completion. Both are
    // answered; anything else only leaves a breadcrumb.
    void HandleCall(const sMethodCall& call, cVellumMethodResult reply) override;

    std::function<void()> completion;
};

// The maker's policy documents, "https://" + the maker's site + path.
std::string MakerDocumentAddress(std::string_view path);
