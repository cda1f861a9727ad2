#pragma once
// A game's pages in the application store, and starting another of the
// maker's games. The store app's address comes first; this platform has no
// store app (no handler for its scheme), so there the web page opens. An
// address counts only when it is a valid URL text (UrlScheme) and the
// opener can open it; nothing is reported either way. Main thread.

#include <string>
#include <string_view>

#include "services/facade/DeploymentSettings.h"

class iUrlOpener;

// "itms-apps://<store host>/app/id<identifier>".
std::string AppStoreAppAddress(const sDeploymentSettings& settings, std::string_view appId);
// "https://<store host>/app/<slug word>/id<identifier>".
std::string AppStoreWebAddress(const sDeploymentSettings& settings, std::string_view appId);

// Opens the store app's page of the game when it can, else its web page,
// else nothing.
void openAppStorePage(std::string_view appId, const sDeploymentSettings& settings, iUrlOpener& opener);

// Starts the game through "<its URL scheme>://" when that can be opened
// (it is installed), else opens its store page.
void OpenOtherGame(std::string_view urlScheme, std::string_view appStoreId, const sDeploymentSettings& settings,
                   iUrlOpener& opener);
