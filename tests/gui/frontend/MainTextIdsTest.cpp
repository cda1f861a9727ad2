// The main text table's ids, one meaning each: the ids the world's rules
// put on the screen (the director's end messages, death and arrest, the
// saving display, the message box's buttons) and the ids the menu and
// world screens chose for their titles and labels lie apart, and the
// sample table gives each of the first its own line.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ScreenMessages.h"
#include "gui/frontend/DeathArrestApp.h"
#include "gui/frontend/LaptopApp.h"
#include "gui/frontend/PauseMenuApp.h"
#include "gui/frontend/RaceSelectApp.h"
#include "gui/frontend/RadioApp.h"
#include "gui/frontend/ReplayApp.h"
#include "gui/frontend/SaveLoadApp.h"
#include "gui/frontend/SettingsApp.h"
#include "gui/frontend/VigilanteApp.h"
#include "gui/hud/HudOverlay.h"
#include "gui/window/MessageBox.h"
#include "gui/worldapps/EmailApp.h"
#include "gui/worldapps/SafehouseApp.h"
#include "gui/worldapps/TradeApp.h"
#include "gui/worldapps/TradeStatsApp.h"
#include "gui/worldapps/WeaponShopApp.h"
#include "gui/worldapps/WorldApps.h"
#include "missions/main/MissionDirector.h"
#include "tools/sampledata/TextTableWriter.h"

namespace {

// Where each id comes from, for the failures' messages.
using tIdUsers = std::multimap<uint32_t, std::string>;

// The ids the world's rules own, by owner: an owner may give one id to
// several of its messages (the director's fail message of two end kinds),
// two owners never share one.
std::map<uint32_t, std::string> WorldMessageIds() {
    std::map<uint32_t, std::string> ids;
    // emplace leaves a taken id with its first owner and hands back that entry, so `at` names who
    // had it. Two end kinds with the same fail message pass, because the owner text is equal. A
    // second owner for the id fails the expectation and is named with the first, and the
    // collecting goes on.
    const auto own = [&ids](uint32_t id, const std::string& owner) {
        const auto [at, added] = ids.emplace(id, owner);
        EXPECT_TRUE(added || at->second == owner) << owner << " and " << at->second << " share text " << id;
    };
    for (uint32_t kind = 0; kind <= 5; ++kind) {
        const cMissionDirector::sEndKind end = cMissionDirector::EndKind(kind);
        // An id of 0 is taken as no message. It has to stay out of the map, or the table test
        // would demand a line at index 0 for it.
        if (end.passedMessage != 0) own(end.passedMessage, "the director's end messages");
        if (end.failedMessage != 0) own(end.failedMessage, "the director's end messages");
    }
    own(kWastedMessage, "the death message");
    own(kBustedMessage, "the arrest message");
    own(HudOverlay::kSaveText, "the saving display");
    own(Gui::cMessageBox::kTextOk, "the message box's OK");
    own(Gui::cMessageBox::kTextYes, "the message box's yes");
    own(Gui::cMessageBox::kTextNo, "the message box's no");
    own(Gui::cMessageBox::kTextCancel, "the message box's cancel");
    own(Gui::cMessageBox::kTextClose, "the message box's close");
    own(Gui::cMessageBox::kTextAccept, "the message box's accept");
    return ids;
}

// Labels may share an id among themselves: the multimap keeps both entries and nothing is checked
// here, so a clash with a message is reported for each label that has the id. A screen missing
// from this list is covered by neither test below.
tIdUsers ScreenLabelIds() {
    tIdUsers ids;
    // The name is completed here, so "the radio" reads "the radio's title" in a failure.
    const auto title = [&ids](uint32_t id, const char* screen) { ids.emplace(id, std::string(screen) + "'s title"); };
    title(Gui::cPauseBriefApp::kTitleText, "the brief");
    title(Gui::cPauseGameApp::kTitleText, "the pause menu");
    title(Gui::cPauseStatsApp::kTitleText, "the statistics");
    title(Gui::cPauseLoadSaveDelApp::kLoadTitle, "the load screen");
    title(Gui::cPauseLoadSaveDelApp::kSaveTitle, "the save screen");
    title(Gui::cPauseLoadSaveDelApp::kDeleteTitle, "the delete screen");
    title(Gui::cAutoSaveSelectApp::kTitleText, "the auto-save picker");
    title(Gui::cSettingsApp::kTitleText, "the settings");
    title(Gui::cSinglePlayerRaceSelectApp::kTitleText, "the race selection");
    title(Gui::cLaptopApp::kTitleText, "the laptop");
    title(Gui::cRadioApp::kTitleText, "the radio");
    title(Gui::cDeathArrestApp::kTitleText, "the death screen");
    title(Gui::cReplayLevelApp::kTitleText, "the replay screen");
    title(Gui::cVigilanteApp::kTitleText, "the vigilante computer");
    title(Gui::cContactsApp::kTitleText, "the contacts");
    title(Gui::cTradeStorageApp::kTitleText, "the storage");
    title(Gui::cSafehouseApp::kTitleText, "the safehouse");
    title(Gui::cAmmozoneApp::kTitleText, "the weapon shop");
    title(Gui::cTradeApp::kTitleText, "the trade screen");
    title(Gui::cEmailApp::kTitleText, "the mail screen");
    title(Gui::cTradeStatsApp::kTitleText, "the trade statistics");
    // The entries of one array go in under one name; the id in the failure tells which of them it
    // was.
    for (const uint32_t id : Gui::cTradeStatsApp::kTabTexts) ids.emplace(id, "a trade statistics tab");
    for (const uint32_t id : Gui::cSaveSlotScreen::kSlotLabels) ids.emplace(id, "a save slot's label");
    ids.emplace(Gui::cSaveSlotScreen::kEmptySlotLabel, "the empty slot's label");
    for (const uint32_t id : Gui::cSettingsApp::kOptionLabels) ids.emplace(id, "a settings option");
    return ids;
}

// Reads the whole source into a string and has the parser fill `entries`. The check is an EXPECT
// because ASSERT returns without a value and can't stand in a function that returns one. After a
// failed parse the caller still gets whatever was filled in, so it has to look for an empty table
// itself.
std::vector<tTextEntry> SampleMainTable() {
    std::ifstream in(std::filesystem::path(MVK_SAMPLE_TEXT) / "E_MAIN.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<tTextEntry> entries;
    std::string error;
    EXPECT_TRUE(ParseTextTableSource(text.str(), entries, &error)) << error;
    return entries;
}

TEST(MainTextIds, TheScreensLabelsLieApartFromTheIdsTheWorldsMessagesOwn) {
    const std::map<uint32_t, std::string> messages = WorldMessageIds();
    for (const auto& [id, user] : ScreenLabelIds()) {
        const auto owner = messages.find(id);
        // `owner->second` is evaluated only when the expectation fails, and then the id was found,
        // so the end iterator isn't dereferenced on the passing path.
        EXPECT_EQ(owner, messages.end()) << user << " takes text " << id << " of " << owner->second;
    }
}

TEST(MainTextIds, TheSampleTableGivesEachWorldMessageALineOfItsOwn) {
    const std::vector<tTextEntry> table = SampleMainTable();
    ASSERT_FALSE(table.empty());
    const std::map<uint32_t, std::string> messages = WorldMessageIds();
    const tIdUsers labels = ScreenLabelIds();
    for (const auto& [id, user] : messages) {
        // Ids are indices into the table, so id 40 needs at least 41 entries. The ASSERT has to
        // end the test here, since the next line indexes with the id.
        ASSERT_LT(id, table.size());
        EXPECT_FALSE(table[id].empty()) << user << " (text " << id << ") has no line";
        for (const auto& [labelId, label] : labels) {
            // Label ids past the table's end have no line to compare with. An empty message line
            // was already reported above; comparing it too would add a failure for each label
            // whose line is also empty.
            if (labelId < table.size() && !table[id].empty()) {
                EXPECT_NE(table[id], table[labelId]) << user << " reads like " << label;
            }
        }
    }
}

}  // namespace
