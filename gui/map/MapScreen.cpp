// The map app's screen: the widget bar with its four tabs, the list panel
// that switches between the lists, the lists of places themselves and the
// back and task-bar handlers.

#include <algorithm>
#include <array>

#include "engine/core/Game.h"
#include "engine/core/MapPosition.h"
#include "engine/core/MissionState.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/ProgressSets.h"
#include "engine/core/TradeMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/Pads.h"
#include "gui/map/MapApp.h"
#include "gui/map/MapLists.h"
#include "gui/map/MapMissions.h"
#include "gui/map/MapWorldPlaces.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/window/ContactLabels.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/ListBox.h"
#include "gui/window/SpriteWindow.h"
#include "gui/window/WidgetBar.h"
#include "gui/worldapps/EmailStore.h"
#include "gui/worldapps/WorldApps.h"
#include "script/runtime/DealerSites.h"
#include "script/runtime/MapQueries.h"
#include "script/runtime/MissionControlCommands.h"

namespace Gui {

namespace {

constexpr int32_t kRowWidth = 256;
constexpr int32_t kRowHeight = 32;
constexpr int32_t kMessageRowWidthTab0 = 175;
constexpr int32_t kRowFont = 1;
constexpr int32_t kDistanceFont = 1;
constexpr int32_t kDistanceWidth = 128;
constexpr uint32_t kDistanceAlignment = 2;
constexpr int32_t kDistanceX = 60;
constexpr int32_t kDistanceXSecond = 72;
constexpr int32_t kDistanceY = 2;
constexpr int32_t kDistanceYSmall = 4;
constexpr int32_t kTextOffsetX = 26;
constexpr int32_t kTextOffsetXSecond = 7;
constexpr int32_t kTextOffsetY = 13;
constexpr int32_t kMessageOffsetX = 8;
constexpr int32_t kUnitScale = 256;

// Row ids.
constexpr int32_t kHeaderRow = -1;
// The negative ids share one number range with the category rows, whose ids run from -5 to -11 in
// FillLocationCategories. A new special row must keep clear of those, because OnCategory takes an
// id below kDealersRow in the locations list for a category.
constexpr int32_t kMessageRow = -2;
constexpr int32_t kDealersRow = -3;

// Frames of the GPS sprite set.
constexpr std::array<int32_t, 4> kTabIcons{3, 13, 4, 32};
constexpr int32_t kFrameMarkerRing = 5;
constexpr int32_t kFrameOverview = 9;
constexpr int32_t kFrameLocator = 10;
constexpr int32_t kFrameListIcon = 33;
constexpr int32_t kFrameDealersRow = 35;
constexpr int32_t kFrameArrow = 25;

// A done record is not offered.
constexpr uint32_t kMissionExcludedKind = 3;
// An active mission with this id does not count as another mission in FillMissionStartList, so it
// does not bring up message 51 there and does not hold back the dealers row.
constexpr int32_t kOtherMissionIgnored = 947;
constexpr int32_t kFixedPlacesMission = 948;
constexpr int32_t kTable46Text = 838;
constexpr int32_t kTable33Text = 837;

constexpr uint32_t kSwitchInputDelay = 10;
constexpr uint32_t kHighlightPalette = 4;

const uint16_t* AppText(int32_t id) { return cTextTable::GetEntry(GetAppTextTable(), static_cast<uint32_t>(id)); }
const uint16_t* PdaText(int32_t id) {
    return cTextTable::GetEntry(GetPdaSharedTextTable(), static_cast<uint32_t>(id));
}
// Main and mission texts share one run of ids. Ids up to kLastMainTextId come from the main table,
// and the next one, kLastMainTextId + 1, is entry 0 of the mission table. A negative id answers
// null, so callers that join texts pass the result through OrEmpty.
const uint16_t* MainText(int32_t id) {
    if (id < 0) return nullptr;
    if (static_cast<uint32_t>(id) > kLastMainTextId) {
        return cTextTable::GetEntry(GetMissionTextTable(), static_cast<uint32_t>(id) - kLastMainTextId - 1);
    }
    return cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(id));
}
// A text a row is put together from: a missing one (a point outside every
// zone, a table without the id) adds nothing.
const uint16_t* OrEmpty(const uint16_t* text) {
    static constexpr uint16_t kEmpty[] = {0};
    return text != nullptr ? text : kEmpty;
}
// Zone 0 stands for a point outside the zones and gives null instead of main text 0. The marker
// list puts a text of its own in that place.
const uint16_t* ZoneName(const sFixedVector& at) {
    const int32_t zone = GetNavigationZone(at);
    return zone != 0 ? MainText(zone) : nullptr;
}

// The handlers are static callbacks without an object, so each looks the map up again here. The
// cast answers null when the app in front is not the map, and a handler must test for that before
// it touches the map's members.
cMapApp* CurrentMap() { return dynamic_cast<cMapApp*>(Pda().GetCurrentApp()); }

// Ids go through the signed pointer-sized type in both directions, so a negative id survives the
// trip: -3 is stored sign-extended and comes back as -3. SetRowId and RowId must keep to the same
// casts.
int32_t RowId(const cWnd& row) { return static_cast<int32_t>(static_cast<intptr_t>(row.UserValue())); }
void SetRowId(cWnd& row, int32_t id) { row.SetUserValue(static_cast<uintptr_t>(static_cast<intptr_t>(id))); }

// With no player position the origin stands in, so distances and sorting still work but are
// measured from 0, 0, 0.
sFixedVector PlayerPoint() {
    const sFixedVector* player = GetPlayerPosition(PlayerTable().CurrentIndex());
    return player != nullptr ? *player : sFixedVector{0, 0, 0};
}

// The places a list collects, with room for the longest (table B and the
// T46/T33 list together stay below it).
struct sPlaceBuffer {
    static constexpr size_t kCapacity = 128;
    std::array<sMapPlace, kCapacity> places{};
    size_t count = 0;

    // A place past the 128th is dropped without notice, before sorting, so it is the order of
    // adding and not the distance that decides which ones are kept. The distance stays 0 until
    // Sort fills it in. What index and textId mean is up to the list that adds the place.
    void Add(const sFixedVector& position, int32_t index, int32_t textId = 0) {
        if (count >= kCapacity) return;
        places[count++] = {position, 0, index, textId};
    }
    std::span<sMapPlace> Span() { return {places.data(), count}; }
    // Distances are worked out anew for the point given and then used as the sort key. Rows made
    // from Span after this call come nearest first; before it they are in the order they were
    // added.
    void Sort(const sFixedVector& from) {
        for (sMapPlace& place : Span()) place.distance = MapDistance(place.position, from);
        SortNearestFirst(Span());
    }
};

// The measuring call packs more than the width into its answer, so the mask keeps just the width
// bits. A null text measures 0, which lets callers pass a text lookup straight in.
int32_t TextWidth(const uint16_t* text, int32_t font) {
    if (text == nullptr) return 0;
    return static_cast<int32_t>(MeasureText(text, kTextWidthMask, font, 0, 0xFFFF) & kTextWidthMask);
}

// "1967 m" and the like, from the player.
void AddDistanceText(cListBoxItem& row, const sMapPlace& place, int32_t x, int32_t y) {
    std::array<uint16_t, kDistanceTextUnits> text{};
    FormatDistance(place.position, PlayerPoint(), text);
    row.AddText(text.data(), kDistanceFont, row.X(), row.Y(), x, y, kDistanceWidth, kDistanceAlignment, kUnitScale);
}

// A row's one text besides its own: the distance text. Rows with an icon
// have it second, the second lists' rows first, the dealer rows before
// their two goods icons.
cSprite* DistanceText(const cListBoxItem& row) {
    // The first extra that is a text is taken, whatever its position, because the icons are added
    // before the distance in some lists and after it in others. A row without a distance text,
    // such as a category row, gives null.
    for (int32_t i = 0; i < row.ExtraCount(); ++i) {
        if (row.ExtraIsText(i)) return row.Extra(i);
    }
    return nullptr;
}

// The palette goes into the sprite's style and the tint into its colour after the sprite is made.
// The answer is null when the row takes no further sprite, so callers that go on to change the
// sprite must test it first.
cSprite* AddRowIcon(cListBoxItem& row, const sSpriteFrame* frame, uint8_t palette, uint32_t tint, int32_t dx,
                    int32_t dy) {
    cSprite* sprite = row.AddSprite(frame, row.X(), row.Y(), dx, dy, kUnitScale);
    if (sprite != nullptr) {
        sprite->style = palette;
        sprite->colour = tint;
    }
    return sprite;
}

}  // namespace

// ---------------------------------------------------------------------------
// The screen

void cMapApp::BuildScreen() {
    mScreenBuilt = 1;
    Game().SetPaused(true, true);
    SetBackgroundStyle(0);
    cPda& pda = Pda();
    const int32_t mapWord = pda.MapHintState();
    const int32_t tutorial = pda.TutorialId();
    if (cWidgetBar* bar = CreateWidgetBar(4)) {
        AddChild(bar);
        bar->SetCloseCallback(OnListBarClosed);
        // The tabs work from hint state 2 upward, or in tutorial 4 whatever the hint state.
        // Otherwise they are still added with icon and handler, but disabled.
        const bool enabled = mapWord > 1 || tutorial == 4;
        constexpr std::array<GuiCallback, 4> kHandlers{OnMissionsTab, OnLocationsTab, OnMarkersTab, OnGpsTab};
        // Icon, handler and tab number go by the same index: tab 1 gets kTabIcons[1] and
        // OnLocationsTab, and that handler asks the bar for the state of tab 1. Changing the order
        // in one array means changing the other, the numbers in the handlers and the array in
        // OnPadTabSelect.
        for (size_t i = 0; i < kTabIcons.size(); ++i) {
            cDraggableButton* tab = bar->AddTab(nullptr, GpsFrame(kTabIcons[i]), true);
            if (tab == nullptr) continue;
            tab->SetCallback(kGuiEventClick, kHandlers[i]);
            if (!enabled) tab->SetEnabled(0, true);
        }
    }
    mCentredOnDestination = 1;
    mLastTouchX = 0;
    mLastTouchY = 0;
    SpriteManager().LoadDefaultPalette(1);
    cGpsRoute& route = Radar().Route();
    if (route.IsTaxiRequestOpen()) {
        pda.SetInputEnabled(true);
        BuildTaxiPanel();
    }
    mTopScreenMap.SetLayer(1);
    const sGpsDestination& destination = route.Destination();
    // An itemId of -1 means that the destination is no dealer site. ApplyListRequest sets it to -1
    // when a list other than the dealers is left, so these dealer icons come back just for a
    // destination that still carries a site number, and while the route is shown.
    if (destination.itemId != -1 && route.IsShown()) {
        sDealerIcons icons;
        GetDealerIcons(destination.itemId, icons);
        mTopScreenMap.ReplaceCurrentIcon(Radar().GetIconFrame(icons.icon1), destination.position,
                                         static_cast<uint8_t>(icons.colour1));
        if (tutorial == 12) {
            route.CreateDestinationBlip(destination.position, icons.colour1, icons.icon1, true, icons.icon2,
                                        icons.colour2);
        }
    }
    mViewRect = {0, 32, kViewWidth, 264};
    cTaskBar& taskBar = pda.GetTaskBar();
    taskBar.SetPdaButtonHandler(OnTaskBarBack);
    taskBar.SetBackButtonHandler(OnBack);
    // Tutorial 4 gets no help set up here at all, and tutorial 11 gets the text source but no
    // intro and no topics. An open taxi request hides the help button instead of filling the help.
    if (tutorial != 4) {
        if (cPdaHelpManager* help = pda.HelpManager()) {
            help->SetUseAppText(true);
            if (tutorial != 11) {
                if (route.IsTaxiRequestOpen()) {
                    help->ShowHelpButton(false);
                } else {
                    help->SetIntroText(1387);
                    help->AddHelp(5, 216, 136, 1572, 0);
                    // With hint state 1 the four further topics are left out. In that state a tab
                    // press answers with a message instead of opening a list.
                    if (mapWord != 1) {
                        constexpr std::array<std::array<int32_t, 3>, 4> kTopics{
                            {{132, 252, 1575}, {196, 252, 1577}, {260, 252, 1578}, {320, 252, 1579}}};
                        for (const auto& t : kTopics) help->AddHelp(5, t[0], t[1], t[2], 0);
                    }
                }
            }
        }
    }
    // While a taxi request is open the screen offers no back button and registers no pad back
    // handler, so these two ways to OnBack stay shut until the request is dealt with.
    if (!route.IsTaxiRequestOpen()) {
        ShowGpsTutorialMessage();
        taskBar.SetBackButtonVisible(true);
        SetCallback(kGuiEventPadBack, OnBack);
    }
    // The centring wish is used up once: the flag is cleared right after the recentre starts, so
    // building the screen again does not recentre unless the route asks anew.
    if (route.CentresMapOnRoute()) {
        StartRecentre();
        route.SetCentreMapOnRoute(false);
    }

    // Windows are kept by id and looked up at each use. The answer is null both for an id that is
    // gone and for a window that is not a sprite window, so each use below tests it.
    const auto sprite = [this](uint8_t id) -> cSprite* {
        auto* window = dynamic_cast<cSpriteWindow*>(GetChildById(id));
        return window != nullptr ? window->GetSprite() : nullptr;
    };
    // The sprite and its window are handled apart: layer and drawing while paused belong to the
    // sprite, visibility to the window. BuildScreen pauses the game at its start, so a sprite
    // placed with paused set to false is not marked for drawing in that state.
    const auto place = [&](uint8_t id, bool shown, bool paused) {
        if (cSprite* s = sprite(id)) {
            s->SetLayer(5, true);
            s->SetDrawWhenPaused(paused);
        }
        if (cWnd* w = GetChildById(id)) w->SetVisible(shown);
    };
    sTextState& text = TextState();
    text.topColour = 7;
    text.bottomColour = 7;
    mMenuRingId = AddSpriteWindow(GpsFrame(kFrameMarkerRing), 240, 160, 1, 0, 0, 0);
    place(mMenuRingId, false, false);
    mMenuText1Id = AddTextWindow(PdaText(164), 1, 250, 92, 1, 150, 320, 1, 1);
    mMenuText2Id = AddTextWindow(PdaText(166), 1, 250, 134, 1, 150, 320, 1, 1);
    // The two texts are left visible but fully transparent, so showing them is a matter of raising
    // alpha. ApplyListRequest later reads the alpha of the second one to choose how the menu
    // closes.
    for (uint8_t id : {mMenuText1Id, mMenuText2Id}) {
        place(id, true, false);
        if (cSprite* s = sprite(id)) s->alpha = 0.0f;
    }
    mOverviewId = AddSpriteWindow(GpsFrame(kFrameOverview), 379, 235, 1, 0, 0, 0);
    place(mOverviewId, true, true);
    mLocatorId = AddSpriteWindow(GpsFrame(kFrameLocator), 379, 235, 1, 0, 0, 0);
    place(mLocatorId, false, true);
    if (cSprite* locator = sprite(mLocatorId)) {
        locator->SetScaleFromFixed(5120);
        locator->edgeOffsets[0] = 2;
        locator->edgeOffsets[1] = 2;
        locator->edgeOffsets[2] = -2;
        locator->edgeOffsets[3] = -2;
    }
    SetCallback(kGuiEventPadAccept, OnPadTabSelect);
}

// ---------------------------------------------------------------------------
// Tabs

namespace {

// The common part of tabs 0 to 2: answers the bar to open on the tab, or
// null when the press is handled (or ignored) already.
cWidgetBar* TabBarToFill(GuiEvent* event, uint32_t tab, bool checkPanel) {
    // The bar's state for the tab decides first: state 2 closes the bar, state 1 passes the click
    // on to it, state 3 swallows the press, and other states go on to opening. With the panel
    // check on, nothing happens until the list panel is idle, so a press cannot fall into a list
    // that is just opening or being switched.
    cMapApp* map = CurrentMap();
    if (map == nullptr) return nullptr;
    if (checkPanel && map->ListPanel().state != sMapListPanel::kIdle) return nullptr;
    cWidgetBar* bar = map->WidgetBar();
    if (bar == nullptr) return nullptr;
    switch (bar->GetTabState(tab)) {
        case 2: bar->Close(); return nullptr;
        case 1: bar->OnTabClicked(event->sender); return nullptr;
        case 3: return nullptr;
        default: break;
    }
    // In hint state 1 the press is answered with a message and no list is filled. This comes after
    // the state tests, so a tab that is already open can still be closed.
    if (Pda().MapHintState() == 1) {
        Pda().ShowMessageWithButton(0, PdaText(83), PdaText(86), nullptr, nullptr, 0);
        return nullptr;
    }
    return bar;
}

// The list is filled before the bar is told of the press, so the bar opens on finished contents.
// CurrentMap needs no second null test here, because TabBarToFill answers a bar just when there is
// a map.
void OpenTab(GuiEvent* event, uint32_t tab, void (cMapApp::*fill)()) {
    cWidgetBar* bar = TabBarToFill(event, tab, true);
    if (bar == nullptr) return;
    cMapApp* map = CurrentMap();
    (map->*fill)();
    bar->OnTabPressed(event->sender);
}

}  // namespace

void cMapApp::OnMissionsTab(GuiEvent* event) { OpenTab(event, 0, &cMapApp::FillMissionStartList); }
void cMapApp::OnLocationsTab(GuiEvent* event) { OpenTab(event, 1, &cMapApp::FillLocationCategories); }
void cMapApp::OnMarkersTab(GuiEvent* event) { OpenTab(event, 2, &cMapApp::FillMarkerList); }

// This tab has its own copy of the state tests, because it does not wait for the panel to be idle
// and fills a single row without using the list panel. That row needs a route with nodes and a
// hint state other than 1; otherwise the tab is marked as having no list and a message is shown.
void cMapApp::OnGpsTab(GuiEvent* event) {
    cMapApp* map = CurrentMap();
    if (map == nullptr) return;
    cWidgetBar* bar = map->WidgetBar();
    if (bar == nullptr) return;
    switch (bar->GetTabState(3)) {
        case 2: bar->Close(); return;
        case 1: bar->OnTabClicked(event->sender); return;
        case 3: return;
        default: break;
    }
    const cGpsRoute& route = Radar().Route();
    if (Pda().MapHintState() != 1 && route.NodeCount() != 0) {
        bar->SetTabHasList(3, true);
        cListBox& list = bar->LeftList();
        list.RemoveAllItems(false);
        // The row's id is the state a press will set, not the present one. With the route shown
        // the row gets text 57 and id 0, and pressing it hides the route; with it hidden the row
        // gets text 56 and id 1, and pressing it shows the route.
        const bool shown = route.IsShown();
        const uint16_t* text = AppText(shown ? 57 : 56);
        if (cListBoxItem* row = list.AddItem(text, OnGpsRouteRow, kGuiEventClick, 0, kRowFont, kRowWidth, kRowHeight, 0)) {
            row->SetTextOffset(kTextOffsetX, kTextOffsetY);
            SetRowId(*row, shown ? 0 : 1);
        }
        bar->OnTabPressed(event->sender);
        return;
    }
    bar->SetTabHasList(3, false);
    Pda().ShowMessageWithButton(0, PdaText(83), PdaText(86), nullptr, nullptr, 0);
}

void cMapApp::OnGpsRouteRow(GuiEvent* event) {
    cMapApp* map = CurrentMap();
    if (map == nullptr || event->sender == nullptr) return;
    if (cWidgetBar* bar = map->WidgetBar()) bar->CloseAll();
    map->SetGpsRouteShown(RowId(*event->sender) != 0);
}

// Without route nodes nothing changes. Hiding just clears the route's flag, while showing also has
// to bring the destination back: through the radar when it is marked, or else as an icon on the
// top-screen map.
void cMapApp::SetGpsRouteShown(bool show) {
    cGpsRoute& route = Radar().Route();
    if (route.NodeCount() == 0) return;
    if (!show) {
        route.SetShown(0);
        return;
    }
    route.SetShown(1);
    if (route.IsDestinationMarked()) {
        Radar().SetDestinationOnMap(true);
    } else {
        mTopScreenMap.AddDestinationIcon();
    }
}

// ---------------------------------------------------------------------------
// The list panel

void cMapApp::OpenList() {
    // The open state holds until StepListPanel next runs and turns it to idle. Until then row
    // presses and back steps are refused. Target icons are hidden while a list is up, and
    // StartListSwitch shows them again.
    mListPanel.state = sMapListPanel::kListOpen;
    Radar().SetTargetIconsShown(false);
}

// This only files the request. StepListPanel reports it later, and ApplyListRequest then acts on
// mListRequested and the selected entry, so callers set mListRequested before the switch is
// carried out. The back depth is left as it is during a taxi request.
void cMapApp::StartListSwitch() {
    mListPanel.state = sMapListPanel::kSwitchRequested;
    if (!Radar().Route().IsTaxiRequestOpen()) Pda().GetTaskBar().PopBackDepth();
    Radar().SetTargetIconsShown(true);
}

// The answer is true once for each filed switch, since the state returns to idle in the same step.
// A freshly opened list answers false and has its request reset to kListNone, so choosing a place
// in it later means closing the list unless a row asks for another one.
bool cMapApp::StepListPanel() {
    switch (mListPanel.state) {
        case sMapListPanel::kListOpen:
            if (Radar().Route().IsTaxiRequestOpen()) {
                if (cPdaHelpManager* help = Pda().HelpManager()) help->ShowHelpButton(false);
            }
            mListPanel.state = sMapListPanel::kIdle;
            mListRequested = kListNone;
            return false;
        case sMapListPanel::kSwitchRequested:
            mListPanel.state = sMapListPanel::kIdle;
            mListPanel.pressedRow = nullptr;
            return true;
        default:
            return false;
    }
}

// Codes from kListGarages up are second lists reached from the locations, the dealers are reached
// from the missions, and the rest close. A new second list under the locations therefore needs a
// code of at least kListGarages.
void cMapApp::BackOneLevel() {
    if (mListPanel.state != sMapListPanel::kIdle) return;
    if (mListCurrent >= kListGarages) {
        mListRequested = kListLocations;
    } else if (mListCurrent == kListDealers) {
        mListRequested = kListMissions;
    } else {
        mListRequested = kListNone;
    }
    // With no entry selected, ApplyListRequest goes back without choosing a destination or
    // building a route.
    mTopScreenMap.SetSelectedEntry(-1);
    StartListSwitch();
}

void cMapApp::OnListBarClosed(GuiEvent* /*event*/) {
    if (cMapApp* map = CurrentMap()) map->BackOneLevel();
}

void cMapApp::OnRowPress(GuiEvent* event) {
    cMapApp* map = CurrentMap();
    if (map == nullptr) return;
    const uint32_t code = event->code;
    const bool padStep = code == kGuiEventPadUp || code == kGuiEventPadUp + 1;
    // Pad input has no touch position, so fixed numbers stand in for it: 100 for the two step
    // codes and 380 for accept and kGuiEventPadUp + 3. A touch counts with its x. Further down a
    // weight below 1 selects the row without starting a list switch, which just a touch at x 0 or
    // less can bring about.
    int32_t weight = 0;
    if (padStep) {
        weight = 100;
    } else if (code == kGuiEventPadAccept || code == kGuiEventPadUp + 3) {
        weight = 380;
    } else {
        weight = event->touch.x;
    }
    const bool drillDown = !padStep;
    // The old selection goes before the tests that follow, so a press that is then refused leaves
    // no place chosen.
    map->mTopScreenMap.SetSelectedEntry(-1);
    cWnd* row = event->sender;
    sMapListPanel& panel = map->mListPanel;
    if (row == nullptr || panel.state == sMapListPanel::kListOpen) return;
    const int32_t id = RowId(*row);
    if (code == kGuiEventPadUp + 3 && id < 0) return;
    const int32_t tutorial = Pda().TutorialId();
    const uint8_t step = Pda().TutorialStep();
    // Two tutorials narrow the choice: tutorial 4 at step 8 takes row 0 alone, and tutorial 11 at
    // steps 3 and 4 takes the dealers row alone. Outside those steps the message row is the one
    // refused here, as it names no place.
    if (tutorial == 4 && step == 8) {
        if (id != 0) return;
    } else if (tutorial == 11 && (step == 3 || step == 4)) {
        if (id != kDealersRow) return;
    } else if (id == kMessageRow) {
        return;
    }
    auto* item = dynamic_cast<cListBoxItem*>(row);
    // The dealers row leads to another list, so it must return before the id reaches
    // SetSelectedEntry below: its -3 is no register entry. Pad steps pass over the row without
    // opening anything.
    if (map->mListCurrent == kListMissions && id == kDealersRow) {
        if (!drillDown) return;
        map->mListRequested = kListDealers;
        map->StartListSwitch();
        panel.pressedRow = item;
        Pda().SetInputDelay(kSwitchInputDelay);
        return;
    }
    // A negative id in the locations list is a category, and CategoryList turns it into the code
    // of the list to open. A negative answer means that no list belongs to it and the press is
    // dropped. Tutorial 4 keeps the categories shut.
    if (map->mListCurrent == kListLocations && id < 0) {
        if (tutorial == 4 || !drillDown) return;
        const int32_t list = CategoryList(id);
        if (list < 0) return;
        map->mListRequested = list;
        map->StartListSwitch();
        panel.pressedRow = item;
        Pda().SetInputDelay(kSwitchInputDelay);
        return;
    }
    // What is left is a place or a header. A place gets its distance text highlighted and files a
    // switch with no new list requested, so the choice is applied and the list closes. A header,
    // id -1, files nothing, and the -1 stored below means no selection.
    if (weight >= 1 && id != kHeaderRow) {
        if (item != nullptr) {
            if (cSprite* distance = DistanceText(*item)) distance->style = kHighlightPalette;
        }
        map->StartListSwitch();
        Pda().SetInputDelay(kSwitchInputDelay);
    }
    panel.pressedRow = item;
    map->mTopScreenMap.SetSelectedEntry(id);
}

// This is the swipe-right way into a second list, put on the dealers row and the category rows
// beside their normal click. It repeats the drill-down part of OnRowPress with a stricter tutorial
// test, and ids that are neither a category nor the dealers row are ignored.
void cMapApp::OnCategory(GuiEvent* event) {
    cMapApp* map = CurrentMap();
    if (map == nullptr || event->sender == nullptr) return;
    if (map->mListPanel.state != sMapListPanel::kIdle || Pda().TutorialId() > 3) return;
    const int32_t id = RowId(*event->sender);
    if (map->mListCurrent == kListLocations && id < kDealersRow) {
        const int32_t list = CategoryList(id);
        if (list < 0) return;
        map->mListRequested = list;
    } else if (map->mListCurrent == kListMissions && id == kDealersRow) {
        map->mListRequested = kListDealers;
    } else {
        return;
    }
    map->StartListSwitch();
    map->mListPanel.pressedRow = dynamic_cast<cListBoxItem*>(event->sender);
    Pda().SetInputDelay(kSwitchInputDelay);
}

// ---------------------------------------------------------------------------
// Applying a chosen row

void cMapApp::ApplyListRequest() {
    cGpsRoute& route = Radar().Route();
    const int32_t count = mTopScreenMap.GetCount();
    int32_t e = mTopScreenMap.SelectedEntry();
    // A row's id comes from its list, which can name more places than the
    // register holds: only an entry the register has is acted on.
    if (e >= count) e = -1;
    mListShown = 0;
    bool targetChosen = false;
    if (e != -1) {
        if (mListCurrent == kListLocations && static_cast<uint32_t>(e) < route.Targets().size()) {
            route.SetCurrentTarget(e);
            targetChosen = true;
        }
        // This reads mListCurrent to pick the blip and the entry's sprite for its colour, so it
        // has to run before mListCurrent is reset and before the entries are cleared further down.
        RouteToListEntry(e);
    }
    // Leaving any list but the dealers' cuts the destination's tie to a dealer site. BuildScreen
    // tests for this -1 before it draws dealer icons at the destination.
    if (mListCurrent != kListDealers) {
        sGpsDestination destination = route.Destination();
        destination.itemId = -1;
        route.SetDestination(destination);
    }
    mListCurrent = kListNone;
    mDragging = 0;
    if (mZoneName != nullptr) mZoneName->SetVisible(true);
    const int32_t tutorial = Pda().TutorialId();
    const uint8_t step = Pda().TutorialStep();
    if (e != -1) {
        if ((tutorial == 4 && step == 8) || (tutorial == 11 && step == 7)) {
            // The lock that held the bar through the step.
            if (cWidgetBar* bar = WidgetBar()) bar->mBusy = 0;
            if (tutorial == 4) ++mTutorialCounter;
        }
        mTopScreenMap.DropCurrentIcon();
        mTopScreenMap.SelectEntry(e);
        // The marks of the previous destination are taken off before the new position is stored,
        // so the old place does not stay marked beside the new one.
        route.SetDestinationMarked(false);
        Radar().SetDestinationOnMap(false);
        // The entry is copied, because the register is changed further down while position and
        // sprite are still needed here.
        const cTopScreenMap::sEntry entry = mTopScreenMap.GetEntry(e);
        sGpsDestination destination = route.Destination();
        destination.position = entry.position;
        // An entry without a sprite has no colour to give, so the destination keeps the one it
        // had.
        if (entry.sprite != nullptr) destination.colour = entry.sprite->style;
        route.SetDestination(destination);
        mSelection = entry.sprite;
        if (!targetChosen) route.SetCurrentTarget(-1);
        route.SetRoute(nullptr, PlayerPoint(), entry.position, cGpsRoute::kModeNew);
        if (cWidgetBar* bar = WidgetBar()) bar->CloseAll();
        // Choosing a place also closes an open marker menu. The animation depends on how far the
        // second text had faded: an alpha of exactly 0.5 gives 7, and any other value or a missing
        // sprite gives 6.
        if (mMarkerMenuOpen != 0) {
            mMarkerMenuOpen = 0;
            auto* text2 = dynamic_cast<cSpriteWindow*>(GetChildById(mMenuText2Id));
            const cSprite* sprite = text2 != nullptr ? text2->GetSprite() : nullptr;
            mMenuAnimation = sprite != nullptr && sprite->alpha == 0.5f ? 7 : 6;
        }
        StartRecentre();
        // The fare is worked out after the new route is set, and just when no further list was
        // asked for, so that moving between lists does not touch it.
        if (route.IsTaxiRequestOpen() && mListRequested == kListNone) UpdateTaxiFare();
        // The chosen icon stays on as the current one; the others go with
        // the entries below.
        int32_t others = 0;
        // Entries without a sprite are left out of the count, since they have no icon to remove.
        // With five entries that each have a sprite and entry 2 chosen, others is 4 and RemoveLast
        // runs four times, after the chosen sprite has been released from its entry.
        for (int32_t i = 0; i < count; ++i) {
            if (i != e && mTopScreenMap.GetEntry(i).sprite != nullptr) ++others;
        }
        mTopScreenMap.ReleaseEntrySprite(e);
        for (int32_t i = 0; i < others; ++i) mTopScreenMap.RemoveLast();
    }
    if (mListRequested < kListDealers || mListRequested == kListMarkers) {
        mTopScreenMap.ClearEntries();
    } else if (mListRequested == kListNone) {
        mTopScreenMap.Clear();
    }
    // Each list stores its own code as it is built: the safehouse list
    // stores the garages' 4, so going back from it leads to the locations.
    // A first list asked for by a back step is built anew with its icons:
    // the register may still hold them (a second list's places go to the
    // shared icon) or have lost them (an empty second list leaves the
    // entries to the clearing above), so they go first and come back once.
    if (mListRequested != kListNone && tutorial != 4) {
        if (mListRequested == kListMissions || mListRequested == kListLocations || mListRequested == kListMarkers) {
            mTopScreenMap.Clear();
        }
        FillList(mListRequested);
    }
}

// Five lists get a blip with an icon of their own at the chosen place, the two table lists sharing
// 94. A choice from any other list removes the old blip instead, except in tutorial 12, for which
// BuildScreen creates one itself.
void cMapApp::RouteToListEntry(int32_t entry) {
    cGpsRoute& route = Radar().Route();
    if (entry < 0 || entry >= mTopScreenMap.GetCount()) return;
    int32_t icon = 0;
    switch (mListCurrent) {
        case kListSetA: icon = 103; break;
        case kListSetB: icon = 101; break;
        case kListNamedPlaces: icon = 110; break;
        case kListTableEntries:
        case kListTable838: icon = 94; break;
        default:
            if (Pda().TutorialId() != 12) route.DeleteDestinationBlip();
            return;
    }
    const cTopScreenMap::sEntry chosen = mTopScreenMap.GetEntry(entry);
    int32_t colour = 0;
    if (chosen.sprite != nullptr) {
        colour = chosen.sprite->style;
    } else {
        // Without a sprite there is no colour to copy, so the blip falls back to icon 0 and colour
        // 0 but still stands at the entry's position.
        icon = 0;
    }
    route.CreateDestinationBlip(chosen.position, colour, icon, false, 0, 0);
    Radar().SetDestinationOnMap(true);
}

// ---------------------------------------------------------------------------
// The lists

void cMapApp::FillList(int32_t list) {
    // The codes here are those of requests. The safehouses are requested by their own code
    // although their list then records the garages' code as current, so this switch and
    // BackOneLevel must not be assumed to see the same values.
    switch (list) {
        case kListMissions: FillMissionStartList(); break;
        case kListLocations: FillLocationCategories(); break;
        case kListDealers: FillDealerList(); break;
        case kListMarkers: FillMarkerList(); break;
        case kListGarages: FillPlaceList(); break;
        case kListFixedPlaces: FillFixedPointList(); break;
        case kListSetA: FillFlaggedPointList(); break;
        case kListSetB: FillProgressPointList(); break;
        case kListTableEntries: FillTableEntryList(false); break;
        case kListNamedPlaces: FillNamedPointList(); break;
        case kListSafehouses: FillStoredVehicleList(); break;
        case kListTable838: FillTableEntryList(true); break;
        default: break;
    }
}

namespace {

// A list being filled: which list box, the row layout of its side and the
// map's top-screen register. A second list's row that marks a place takes
// its place's index in the shared icon as id (the first list's own icons
// stay in the register's entries beside it), so rows that mark nothing
// (headers, rows whose icon did not fit) do not shift the ids after them.
struct sListFill {
    cListBox& list;
    cTopScreenMap& top;
    bool second;

    // A null answer means that the list took no row. Callers then leave the icon out too, which
    // keeps rows and icons paired. Texts put together in a local array are passed with copy set,
    // because the array is gone after the loop turn while the row lives on.
    cListBoxItem* AddRow(const uint16_t* text, int32_t id, bool copy = false, int32_t textWidth = kRowWidth) {
        cListBoxItem* row = list.AddItem(text, cMapApp::OnRowPress, kGuiEventClick, 0, kRowFont, textWidth, kRowHeight,
                                         copy ? 1 : 0);
        if (row == nullptr) return nullptr;
        row->SetTextOffset(second ? kTextOffsetXSecond : kTextOffsetX, kTextOffsetY);
        SetRowId(*row, id);
        return row;
    }
    // The row carries kMessageRow, which OnRowPress ignores outside the tutorial steps that take a
    // single row. It adds no icon, so the ids of places are not affected.
    void AddMessageRow(const uint16_t* text, int32_t width = kRowWidth) {
        cListBoxItem* row = list.AddItem(text, cMapApp::OnRowPress, kGuiEventClick, 0, kRowFont, width, kRowHeight, 0);
        if (row == nullptr) return;
        row->SetTextOffset(second ? kTextOffsetXSecond : kMessageOffsetX, kTextOffsetY);
        SetRowId(*row, kMessageRow);
    }
    void AddDistance(cListBoxItem& row, const sMapPlace& place, int32_t y = kDistanceY) {
        AddDistanceText(row, place, second ? kDistanceXSecond : kDistanceX, y);
    }
    // One shared icon for a second list's places.
    void AddShared(const sSpriteFrame* frame, const sMapPlace& place, uint8_t palette) {
        top.AddIcon(frame, place.position, palette, cTopScreenMap::kAppend, true);
    }
};

// A second list of places with zone names, one shared icon and the
// distance texts.
void FillZoneList(sListFill& fill, sPlaceBuffer& places, const sSpriteFrame* icon, uint8_t palette) {
    // Rows and icons are made in the same sorted order, and the id is read before the icon is
    // added. From an empty shared icon the nearest place gets row id 0, and once its icon is in,
    // the next gets 1. Adding the icon first would make each row name the place after its own.
    places.Sort(PlayerPoint());
    for (const sMapPlace& place : places.Span()) {
        // A row names its place's icon: the place's turn in the shared icon.
        cListBoxItem* row = fill.AddRow(ZoneName(place.position), fill.top.SharedCount());
        if (row == nullptr) continue;
        fill.AddShared(icon, place, palette);
        fill.AddDistance(*row, place);
    }
}

}  // namespace

void cMapApp::FillMissionStartList() {
    cWidgetBar* bar = WidgetBar();
    if (bar == nullptr) return;
    sListFill fill{bar->LeftList(), mTopScreenMap, false};
    fill.list.RemoveAllItems(false);
    const iMapMissions& director = MapMissions();
    const bool m5 = Pda().MapHintState() == 5;
    const uint32_t activeMission = MissionState().ActiveMissionId();
    const bool overlayRuns = director.IsActiveModuleRunning();
    const bool busy = director.IsBusy();
    bool anotherMission = false;
    // Another mission counts when an id is active and the director is running or busy. Mission 947
    // is the exception: while it runs the list still shows one row, but that is the dealers row in
    // hint state 5, or else message 5. A real other mission gives message 51 and no dealers row.
    if (activeMission != kNoMissionId && (overlayRuns || busy)) {
        anotherMission = activeMission != kOtherMissionIgnored;
    }
    const bool dealersOffer = m5 && !anotherMission;
    const auto addDealersRow = [&] {
        cListBoxItem* row = fill.AddRow(AppText(8), kDealersRow);
        if (row == nullptr) return;
        // AddRow already ties the click to OnRowPress. This adds the swipe, so both gestures open
        // the dealer list.
        row->SetCallback(kGuiEventSwipeRight, OnCategory);
        AddRowIcon(*row, GpsFrame(kFrameDealersRow), 6, 0xFFFFFFFFu, 12, 8);
        if (cSprite* arrow = AddRowIcon(*row, GpsFrame(kFrameArrow), 9, 0xFFFFFFFFu, 165, -8)) {
            arrow->edgeOffsets[3] = -8;
        }
    };
    const auto addSingleRow = [&](int32_t messageText) {
        if (dealersOffer) {
            addDealersRow();
        } else {
            fill.AddMessageRow(AppText(messageText), kMessageRowWidthTab0);
        }
    };
    if (overlayRuns || busy || anotherMission) {
        addSingleRow(anotherMission ? 51 : 5);
    } else {
        // The director's records: a done one is not listed, nor one that is
        // not available. A row is titled and pictured by its contact and
        // placed at the walk-in point for a walk-in mission.
        sPlaceBuffer places;
        for (int32_t i = 0; i < director.RecordCount(); ++i) {
            const sMapMission record = director.Record(i);
            if (record.status == kMissionExcludedKind || !director.IsMissionStartAvailable(i)) continue;
            // Here a place's index is the director's record number and its textId the contact's
            // id. Both are needed after sorting, to find the record again and to look up title and
            // portrait.
            const int32_t variant = record.walkIn ? 2 : 0;
            places.Add(director.MissionStartPosition(record.missionId, variant), i,
                       static_cast<int32_t>(record.contactId));
        }
        places.Sort(PlayerPoint());
        int32_t rows = 0;
        for (const sMapPlace& place : places.Span()) {
            // The count before adding is the number the new entry will get, and so the row's id.
            // Stopping at kMaxEntries keeps a row from naming an entry that the register could not
            // take. As the places are sorted, the nearest ones are those that get in.
            const int32_t iconIndex = mTopScreenMap.GetCount();
            if (iconIndex >= cTopScreenMap::kMaxEntries) break;
            cListBoxItem* row = fill.AddRow(MainText(MissionRowTextId(place.textId)), iconIndex);
            if (row == nullptr) break;
            // An id without a contact keeps the frame it is given: no icon.
            int32_t icon = 0;
            int32_t second = 0;
            GetContactPortraitFrame(place.textId, icon, second);
            const bool highlighted = director.IsMissionHighlighted(director.Record(place.index).missionId);
            const uint8_t colour = highlighted ? 9 : 7;
            const uint32_t tint = highlighted ? 0xFFCD8D12u : 0xFF12CBCDu;
            mTopScreenMap.AddIcon(Radar().GetIconFrame(icon), place.position, colour, cTopScreenMap::kAppend, false);
            // The tint goes on the map entry's sprite as well as on the row's icon, so a mission
            // looks the same in the list and on the map. An armed mission gets another palette and
            // tint in both places.
            if (cSprite* s = mTopScreenMap.GetEntry(iconIndex).sprite) s->colour = tint;
            AddRowIcon(*row, Radar().GetIconFrame(icon), colour, tint, 12, 8);
            fill.AddDistance(*row, place);
            ++rows;
        }
        // With no row made, the single row appears: dealers or message 5. With missions listed,
        // the dealers row comes last and no message is added.
        if (rows == 0) {
            addSingleRow(5);
        } else if (dealersOffer) {
            addDealersRow();
        }
    }
    OpenList();
    mListShown = 1;
    mListCurrent = kListMissions;
}

void cMapApp::FillLocationCategories() {
    cWidgetBar* bar = WidgetBar();
    if (bar == nullptr) return;
    sListFill fill{bar->LeftList(), mTopScreenMap, false};
    fill.list.RemoveAllItems(false);
    const sFixedVector from = PlayerPoint();
    // Part 1: the GPS route's targets.
    const auto targets = Radar().Route().Targets();
    sPlaceBuffer places;
    for (size_t i = 0; i < targets.size(); ++i) {
        places.Add(targets[i].position, static_cast<int32_t>(i), targets[i].labelTextId);
    }
    places.Sort(from);
    for (const sMapPlace& place : places.Span()) {
        // Ids run on through the parts of this list, and category rows take none from the
        // register. Starting from an empty register, three targets, two garages and the e-mail
        // place get ids 0 to 2, 3 and 4, and 5.
        const int32_t iconIndex = mTopScreenMap.GetCount();
        const sGpsTarget& target = targets[static_cast<size_t>(place.index)];
        const uint16_t* label = MainText(place.textId);
        cListBoxItem* row = fill.AddRow(label, iconIndex, false, kRowWidth - 86);
        if (row == nullptr) continue;
        const uint32_t tint = BlipColourTint(target.colour);
        mTopScreenMap.AddIcon(Radar().GetIconFrame(cRadar::kIconTarget), place.position, target.colour,
                              cTopScreenMap::kAppend, false);
        if (cSprite* s = mTopScreenMap.GetEntry(iconIndex).sprite) s->colour = tint;
        AddRowIcon(*row, Radar().GetIconFrame(cRadar::kIconTarget), target.colour, tint, 12, 8);
        fill.AddDistance(*row, place);
    }
    // Part 2: the category rows.
    const sFixedVector none{0, 0, 0};
    // A category is offered when its list would have something to show. The tests repeat the
    // conditions under which the second lists collect their places, so a change to either side has
    // to be made on both, or a row could lead to an empty list.
    for (const sMapCategory& category : MapCategories()) {
        bool shown = true;
        switch (category.id) {
            case -5: shown = !MapWorldPlaces().IsGarageListHidden(); break;
            case -6:
                shown = MissionState().IsMissionComplete(kFixedPlacesMission) || GetCurrentMissionId() == kFixedPlacesMission;
                break;
            case -7: {
                shown = false;
                for (uint32_t n = 0; n < kProgressSetACount && !shown; ++n) shown = GetProgressBitA(n);
                break;
            }
            case -8: {
                shown = false;
                for (uint32_t n = 0; n < kProgressSetBCount && !shown; ++n) shown = GetProgressBitB(n);
                break;
            }
            case -9:
            case -10:
            case -11: {
                shown = category.id == -9 && GetExtraEntryFlag() != 0;
                if (category.id == -10) {
                    for (uint32_t n = 0; n < kProgressSetCCount && !shown; ++n) shown = GetProgressByteC(n) != 0;
                }
                // Category -11 looks for table 46 entries with text 838 and -9 for those with any
                // other text; -10 finds nothing here. In the table 33 loop -10 looks for text 837
                // and -9 for the rest, while -11 skips it. Each loop ends at the first match, and
                // one already found by the extra entry flag or a set C byte skips both.
                for (uint32_t n = 0; n < kTable46Count && !shown; ++n) {
                    int32_t textId = 0;
                    sFixedVector at = none;
                    MapWorldPlaces().Table46Entry(static_cast<int32_t>(n), textId, at);
                    if (GetTableFlag46(n) == 0) continue;
                    shown = category.id == -11 ? textId == kTable46Text : (category.id == -9 && textId != kTable46Text);
                }
                for (uint32_t n = 0; n < kTable33Count && !shown && category.id != -11; ++n) {
                    int32_t textId = 0;
                    sFixedVector at = none;
                    MapWorldPlaces().Table33Entry(static_cast<int32_t>(n), textId, at);
                    if (GetTableFlag33(n) == 0) continue;
                    shown = category.id == -10 ? textId == kTable33Text : textId != kTable33Text;
                }
                break;
            }
            default: break;
        }
        if (!shown) continue;
        // The category names its text table by number: 0 is the app's, 1 the shared PDA table, and
        // anything else goes through MainText.
        const uint16_t* text = category.table == 0   ? AppText(category.textId)
                               : category.table == 1 ? PdaText(category.textId)
                                                     : MainText(category.textId);
        cListBoxItem* row = fill.AddRow(text, category.id);
        if (row == nullptr) continue;
        row->SetCallback(kGuiEventSwipeRight, OnCategory);
        AddRowIcon(*row, GpsFrame(category.iconFrame), category.palette, 0xFFFFFFFFu, 2, -2);
        if (cSprite* arrow = AddRowIcon(*row, GpsFrame(kFrameArrow), 9, 0xFFFFFFFFu, 165, -8)) {
            arrow->edgeOffsets[3] = -8;
        }
    }
    // Part 3: garages listed with the locations.
    if (!MapWorldPlaces().AreLocationRowsHidden()) {
        sPlaceBuffer garages;
        const iMapWorldPlaces& world = MapWorldPlaces();
        for (int32_t i = 0; i < world.GarageCount(); ++i) {
            const sMapGarage garage = world.Garage(i);
            // The garage's state splits garages between two lists: kStateLocation ones become rows
            // here, and kStateGarageList ones appear in the second list that FillPlaceList builds.
            if (garage.state == sMapGarage::kStateLocation) garages.Add(garage.position, i);
        }
        garages.Sort(from);
        for (const sMapPlace& place : garages.Span()) {
            const int32_t iconIndex = mTopScreenMap.GetCount();
            cListBoxItem* row = fill.AddRow(AppText(12), iconIndex);
            if (row == nullptr) continue;
            mTopScreenMap.AddIcon(Radar().GetIconFrame(5), place.position, 9, cTopScreenMap::kAppend, false);
            AddRowIcon(*row, Radar().GetIconFrame(5), 9, 0xFFCD8D12u, 12, 8);
            fill.AddDistance(*row, place);
        }
    }
    // Part 4: the e-mail's location.
    if (const sAITarget* mail = GetEmailStore().LocationTarget()) {
        const sFixedVector mailPlace = mail->GetPosition();
        const int32_t iconIndex = mTopScreenMap.GetCount();
        if (cListBoxItem* row = fill.AddRow(AppText(45), iconIndex, false, 100)) {
            mTopScreenMap.AddIcon(Radar().GetIconFrame(0), mailPlace, 4, cTopScreenMap::kAppend, false);
            AddRowIcon(*row, Radar().GetIconFrame(0), 4, 0xFFFFFFFFu, 12, 8);
            fill.AddDistance(*row, {mailPlace, MapDistance(mailPlace, from), iconIndex, 0});
        }
    }
    OpenList();
    mListShown = 2;
    mListCurrent = kListLocations;
    if (Pda().TutorialId() == 4 && Pda().TutorialStep() == 6) ++mTutorialCounter;
}

void cMapApp::FillDealerList() {
    cWidgetBar* bar = WidgetBar();
    if (bar == nullptr) return;
    sListFill fill{bar->RightList(), mTopScreenMap, true};
    fill.list.RemoveAllItems(false);
    sPlaceBuffer places;
    for (int32_t site = 0; site < kDealerSiteCount; ++site) {
        sDealerIcons icons;
        const int32_t tip = GetDealerIcons(site, icons);
        // A site is listed when it is known, or when it has a tip whose mails count is 0 or whose
        // byte10 is set. A site that is unknown and without a tip, marked by a negative number,
        // stays out. The tip number travels in the place's textId.
        bool listed = IsDealerKnown(static_cast<uint32_t>(site));
        if (!listed && tip >= 0) {
            const sDealerTip t = cProgressRecord::GetDealerTip(static_cast<uint32_t>(tip));
            listed = t.mails == 0 || t.byte10 != 0;
        }
        if (listed) places.Add(GetDealerSitePosition(site), site, tip);
    }
    places.Sort(PlayerPoint());
    int32_t rowIndex = 0;
    for (const sMapPlace& place : places.Span()) {
        const int32_t site = place.index;
        const int32_t tip = place.textId;
        std::array<uint16_t, 96> text{};
        int32_t colour = 0;
        if (tip >= 0 && cProgressRecord::GetDealerTip(static_cast<uint32_t>(tip)).byteA < 2) colour = 3;
        // The first unit of the row text is a colour code and the name follows from the second, so
        // the copy is given one unit less room: 95 of 96. Site 0 takes text 1015 and site 4 text
        // 1019. A missing name leaves just the colour code.
        text[0] = static_cast<uint16_t>(kTextColourWhite + colour);
        WideStrCopy(std::span<uint16_t>(text).subspan(1), OrEmpty(MainText(1015 + site)), text.size() - 1);
        cListBoxItem* row = fill.AddRow(text.data(), mTopScreenMap.SharedCount(), true);
        if (row == nullptr) continue;
        sDealerIcons icons;
        GetDealerIcons(site, icons);
        fill.AddShared(GpsFrame(kFrameListIcon), place, static_cast<uint8_t>(icons.colour1));
        fill.AddDistance(*row, place);
        if (tip >= 0) {
            std::array<uint16_t, kDistanceTextUnits> distanceText{};
            FormatDistance(place.position, PlayerPoint(), distanceText);
            // The distance text is measured so that the two goods icons move left as it gets
            // wider. A width of 40 puts them at 146 and 150, one of 60 at 126 and 130. Sites
            // without a tip get no goods icons.
            const int32_t w = TextWidth(distanceText.data(), 8);
            AddRowIcon(*row, Radar().GetIconFrame(icons.icon1), static_cast<uint8_t>(icons.colour1),
                       BlipColourTint(icons.colour1), 186 - w, kDistanceY);
            AddRowIcon(*row, Radar().GetIconFrame(icons.icon2), static_cast<uint8_t>(icons.colour2),
                       BlipColourTint(icons.colour2), 190 - w, kDistanceY);
        }
        ++rowIndex;
    }
    if (rowIndex == 0) fill.AddMessageRow(AppText(9));
    OpenList();
    mListShown = 3;
    mListCurrent = kListDealers;
    bar->ShowRightList();
}

void cMapApp::FillMarkerList() {
    cWidgetBar* bar = WidgetBar();
    if (bar == nullptr) return;
    sListFill fill{bar->LeftList(), mTopScreenMap, false};
    fill.list.RemoveAllItems(false);
    const sFixedVector from = PlayerPoint();
    const auto saved = static_cast<int32_t>(cProgressRecord::GetMapEntryCount());
    // The saved entries can outnumber the marks the radar has room for, so the smaller count
    // bounds both passes.
    const int32_t count = std::min<int32_t>(saved, cRadar::kMaxMarks);
    // The one scale of all rows, from the widest name.
    float widest = 0.0f;
    // The widest name must be known before the first row is made, so the names are gone through
    // twice. A marker outside the zones is measured with PDA text 39, the same text its row gets.
    for (int32_t i = 0; i < count; ++i) {
        const sFixedVector at = UnpackMapPosition(cProgressRecord::GetMapEntry(static_cast<uint32_t>(i)));
        const uint16_t* name = ZoneName(at);
        widest = std::max(widest, static_cast<float>(TextWidth(name != nullptr ? name : PdaText(39), kRowFont)));
    }
    const float scale = MarkerTextScale(widest);
    // The device's text scale is shared state. It is set while the rows are built and put back to
    // 1 after the loop, so no early return may be added in between.
    SetTextScaleByDevice(scale, scale);
    const bool taxi = Radar().Route().IsTaxiRequestOpen();
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t word = cProgressRecord::GetMapEntry(static_cast<uint32_t>(i));
        const sFixedVector at = UnpackMapPosition(word);
        // A saved colour past 3 shows as colour 0.
        const uint32_t colourIndex = MarkerColour(word);
        const uint16_t* name = ZoneName(at);
        // Markers are not sorted: row id, register entry and saved entry all use the same number
        // i. The icon is therefore added at i and not appended, and a row that could not be made
        // does not shift the ones after it.
        cListBoxItem* row = fill.AddRow(name != nullptr ? name : PdaText(39), i);
        if (row == nullptr) continue;
        row->SetRowTextScale(scale);
        uint8_t palette = static_cast<uint8_t>(colourIndex);
        const uint32_t tint = MarkerColourTint(colourIndex);
        // During a taxi request the row's icon takes another palette for the same colour index:
        // index 1 becomes 4 and index 3 becomes 15. The icon on the map keeps the plain index, and
        // the tint is the same in both cases.
        if (taxi) {
            constexpr std::array<uint8_t, kMarkerColourCount> kTaxiPalettes{0, 4, 2, 15};
            palette = kTaxiPalettes[colourIndex];
        }
        mTopScreenMap.AddIcon(Radar().GetIconFrame(cRadar::kIconMark), at, static_cast<uint8_t>(colourIndex), i, false);
        AddRowIcon(*row, Radar().GetIconFrame(cRadar::kIconMark), palette, tint, 12, 10);
        fill.AddDistance(*row, {at, MapDistance(at, from), i, 0}, scale < 1.0f ? kDistanceYSmall : kDistanceY);
    }
    SetTextScaleByDevice(1.0f, 1.0f);
    if (count == 0) fill.AddMessageRow(AppText(1));
    OpenList();
    mListShown = 4;
    mListCurrent = kListMarkers;
}

// The garage's kind travels in the place's textId and picks the icon after sorting. When no garage
// qualifies the list stays empty, without a message row.
void cMapApp::FillPlaceList() {
    cWidgetBar* bar = WidgetBar();
    if (bar == nullptr) return;
    sListFill fill{bar->RightList(), mTopScreenMap, true};
    fill.list.RemoveAllItems(false);
    sPlaceBuffer places;
    const iMapWorldPlaces& world = MapWorldPlaces();
    for (int32_t i = 0; i < world.GarageCount(); ++i) {
        const sMapGarage garage = world.Garage(i);
        if (garage.state == sMapGarage::kStateGarageList) {
            places.Add(garage.position, i, static_cast<int32_t>(garage.kind));
        }
    }
    places.Sort(PlayerPoint());
    for (const sMapPlace& place : places.Span()) {
        cListBoxItem* row = fill.AddRow(ZoneName(place.position), mTopScreenMap.SharedCount());
        if (row == nullptr) continue;
        fill.AddShared(Radar().GetIconFrame(world.GarageKindIcon(place.textId)), place, 9);
        fill.AddDistance(*row, place);
    }
    OpenList();
    mListShown = 5;
    mListCurrent = kListGarages;
    bar->ShowRightList();
}

void cMapApp::FillStoredVehicleList() {
    cWidgetBar* bar = WidgetBar();
    if (bar == nullptr) return;
    sListFill fill{bar->RightList(), mTopScreenMap, true};
    fill.list.RemoveAllItems(false);
    sPlaceBuffer places;
    const iMapWorldPlaces& world = MapWorldPlaces();
    const int32_t count = world.SafehouseCount();
    for (int32_t i = 0; i < count; ++i) {
        const sMapSafehouse safehouse = world.Safehouse(i);
        if (safehouse.owned) places.Add(safehouse.doorPoint, i);
    }
    places.Sort(PlayerPoint());
    int32_t rowIndex = 0;
    for (const sMapPlace& place : places.Span()) {
        std::array<uint16_t, 128> text{};
        WideStrCopy(text, OrEmpty(ZoneName(place.position)), text.size());
        // The place's index is the safehouse number, so the stored car is still found after
        // sorting. A negative model means there is no car to name, and the row is the zone name
        // alone.
        const int32_t model = world.StoredCarModel(place.index);
        if (model >= 0) {
            const uint16_t lineBreak[] = {kTextLineBreak, 0};
            const uint16_t space[] = {kTextSpace, 0};
            // Each append is given the size of the whole buffer as its limit. The parts go through
            // OrEmpty, so a missing zone or vehicle name shortens the row instead of passing null
            // on.
            WideStrAppend(text, lineBreak, text.size());
            WideStrAppend(text, OrEmpty(PdaText(81)), text.size());
            WideStrAppend(text, space, text.size());
            WideStrAppend(text, OrEmpty(MainText(GetVehicleNameTextId(model))), text.size());
        }
        cListBoxItem* row = fill.AddRow(text.data(), mTopScreenMap.SharedCount(), true);
        if (row == nullptr) continue;
        fill.AddShared(Radar().GetIconFrame(116), place, 11);
        fill.AddDistance(*row, place);
        ++rowIndex;
    }
    if (rowIndex == 0) fill.AddMessageRow(PdaText(80));
    OpenList();
    mListShown = 6;
    // Going back from the safehouses leads where the garages lead.
    mListCurrent = kListGarages;
    bar->ShowRightList();
}

void cMapApp::FillFixedPointList() {
    cWidgetBar* bar = WidgetBar();
    if (bar == nullptr) return;
    sListFill fill{bar->RightList(), mTopScreenMap, true};
    fill.list.RemoveAllItems(false);
    sPlaceBuffer places;
    // These places are listed without a progress test of their own. The condition on mission 948
    // sits at the category row in FillLocationCategories, which is the way into this list.
    const auto fixed = FixedPlaces();
    for (size_t i = 0; i < fixed.size(); ++i) places.Add(fixed[i], static_cast<int32_t>(i));
    FillZoneList(fill, places, Radar().GetIconFrame(102), 9);
    OpenList();
    mListShown = 7;
    mListCurrent = kListFixedPlaces;
    bar->ShowRightList();
}

void cMapApp::FillFlaggedPointList() {
    cWidgetBar* bar = WidgetBar();
    if (bar == nullptr) return;
    sListFill fill{bar->RightList(), mTopScreenMap, true};
    fill.list.RemoveAllItems(false);
    sPlaceBuffer places;
    const auto table = PlaceTableA();
    for (size_t i = 0; i < table.size(); ++i) {
        // The bit number is the place's position in the table, so the order of table A is tied to
        // the saved progress. Reordering the table would show other places for the same progress
        // bits.
        if (GetProgressBitA(static_cast<uint32_t>(i))) places.Add(table[i], static_cast<int32_t>(i));
    }
    FillZoneList(fill, places, Radar().GetIconFrame(103), 4);
    // The test is on the places collected, not on the rows made, so the message means that no bit
    // of the set is on.
    if (places.count == 0) fill.AddMessageRow(AppText(2));
    OpenList();
    mListShown = 8;
    mListCurrent = kListSetA;
    bar->ShowRightList();
}

void cMapApp::FillProgressPointList() {
    cWidgetBar* bar = WidgetBar();
    if (bar == nullptr) return;
    sListFill fill{bar->RightList(), mTopScreenMap, true};
    fill.list.RemoveAllItems(false);
    sPlaceBuffer places;
    const auto table = PlaceTableB();
    for (size_t i = 0; i < table.size(); ++i) {
        // As with table A, entry and progress bit share their number, here in set B.
        if (GetProgressBitB(static_cast<uint32_t>(i))) places.Add(table[i], static_cast<int32_t>(i));
    }
    FillZoneList(fill, places, GpsFrame(kFrameListIcon), 4);
    if (places.count == 0) fill.AddMessageRow(AppText(3));
    OpenList();
    mListShown = 9;
    mListCurrent = kListSetB;
    bar->ShowRightList();
}

void cMapApp::FillTableEntryList(bool only838) {
    cWidgetBar* bar = WidgetBar();
    if (bar == nullptr) return;
    sListFill fill{bar->RightList(), mTopScreenMap, true};
    fill.list.RemoveAllItems(false);
    sPlaceBuffer places;
    int32_t running = 0;
    for (uint32_t n = 0; n < kTable46Count; ++n) {
        int32_t textId = 0;
        sFixedVector at{0, 0, 0};
        if (GetTableFlag46(n) == 0 || !MapWorldPlaces().Table46Entry(static_cast<int32_t>(n), textId, at)) continue;
        // An entry is skipped when it belongs to the other variant of the list. With only838 set,
        // an entry with text 838 gives true != true and stays, and one with another text is
        // skipped; with it clear the result is the reverse. Entries of table 33 and the extra
        // entry join just the second variant.
        if ((textId == kTable46Text) != only838) continue;
        places.Add(at, running++, textId);
    }
    if (!only838) {
        for (uint32_t n = 0; n < kTable33Count; ++n) {
            int32_t textId = 0;
            sFixedVector at{0, 0, 0};
            if (GetTableFlag33(n) == 0 || !MapWorldPlaces().Table33Entry(static_cast<int32_t>(n), textId, at)) continue;
            if (textId == kTable33Text) continue;
            places.Add(at, running++, textId);
        }
        if (GetExtraEntryFlag() != 0) places.Add(kExtraEntryPosition, running++, kExtraEntryTextId);
    }
    places.Sort(PlayerPoint());
    for (const sMapPlace& place : places.Span()) {
        // Entries of the 838 variant all have the same text, so their rows show the zone name to
        // tell them apart. The other variant has texts of its own to show.
        const uint16_t* text = only838 ? ZoneName(place.position) : MainText(place.textId);
        cListBoxItem* row = fill.AddRow(text, mTopScreenMap.SharedCount());
        if (row == nullptr) continue;
        fill.AddShared(GpsFrame(kFrameListIcon), place, 11);
        fill.AddDistance(*row, place);
    }
    OpenList();
    mListShown = only838 ? 10 : 11;
    mListCurrent = only838 ? kListTable838 : kListTableEntries;
    bar->ShowRightList();
}

void cMapApp::FillNamedPointList() {
    cWidgetBar* bar = WidgetBar();
    if (bar == nullptr) return;
    sListFill fill{bar->RightList(), mTopScreenMap, true};
    fill.list.RemoveAllItems(false);
    sPlaceBuffer places;
    const auto table = PlaceTableC();
    for (size_t i = 0; i < table.size(); ++i) {
        if (GetProgressByteC(static_cast<uint32_t>(i)) != 0) places.Add(table[i], static_cast<int32_t>(i));
    }
    places.Sort(PlayerPoint());
    for (const sMapPlace& place : places.Span()) {
        // Each line break of the stats text is followed by a colour change.
        std::array<uint16_t, 192> text{};
        const uint16_t* source = cTextTable::GetEntry(GetStatsTextTable(), static_cast<uint32_t>(233 + place.index));
        size_t n = 0;
        // The bound leaves room for a unit, the colour change after a line break and the closing
        // zero. With 192 units the last turn starts at n = 189 and can fill 189 and 190, so 191
        // stays zero. A longer text is cut there, and a missing one leaves the row's text empty.
        for (const uint16_t* s = source; s != nullptr && *s != 0 && n + 2 < text.size(); ++s) {
            text[n++] = *s;
            if (*s == kTextLineBreak) text[n++] = kTextColourYellow;
        }
        cListBoxItem* row = fill.AddRow(text.data(), mTopScreenMap.SharedCount(), true);
        if (row == nullptr) continue;
        fill.AddShared(Radar().GetIconFrame(110), place, 4);
        fill.AddDistance(*row, place);
    }
    // The T33 entries of text 837 under their own header.
    sPlaceBuffer extra;
    for (uint32_t n = 0; n < kTable33Count; ++n) {
        int32_t textId = 0;
        sFixedVector at{0, 0, 0};
        if (GetTableFlag33(n) == 0 || !MapWorldPlaces().Table33Entry(static_cast<int32_t>(n), textId, at)) continue;
        if (textId == kTable33Text) extra.Add(at, 0, textId);
    }
    if (extra.count != 0) {
        // The header takes no place in the shared icon, so the rows under it carry on the
        // numbering: after three named places the first row below the header gets id 3. Its own
        // id, -1, keeps a press from starting a switch.
        fill.AddRow(MainText(kTable33Text), kHeaderRow);
        extra.Sort(PlayerPoint());
        for (const sMapPlace& place : extra.Span()) {
            cListBoxItem* row = fill.AddRow(ZoneName(place.position), mTopScreenMap.SharedCount());
            if (row == nullptr) continue;
            fill.AddShared(Radar().GetIconFrame(110), place, 4);
            fill.AddDistance(*row, place);
        }
    }
    OpenList();
    mListShown = 12;
    mListCurrent = kListNamedPlaces;
    bar->ShowRightList();
}

// ---------------------------------------------------------------------------
// Back and the task bar

void cMapApp::OnPadTabSelect(GuiEvent* /*event*/) {
    cMapApp* map = CurrentMap();
    if (map == nullptr) return;
    cWidgetBar* bar = map->WidgetBar();
    // A press counts when the bar is fully open and neither opening nor closing, so it cannot
    // interfere with the bar's movement.
    if (bar == nullptr || bar->State() != cWidgetBar::kOpen) return;
    if (bar->Animation() == cWidgetBar::kOpening || bar->Animation() == cWidgetBar::kClosing) return;
    cDraggableButton* tab = bar->Tab(static_cast<uint32_t>(map->mPadTab));
    if (tab == nullptr) return;
    // The handlers expect a tab as the sender and pass it on to the bar, so a click is made up
    // with that tab and handed straight to its handler. The event lives on the stack and is valid
    // during this call alone. mPadTab indexes both the bar's tabs and the handlers and must stay
    // within 0 to 3.
    GuiEvent click(kGuiEventClick, tab);
    constexpr std::array<GuiCallback, 4> kHandlers{OnMissionsTab, OnLocationsTab, OnMarkersTab, OnGpsTab};
    kHandlers[static_cast<size_t>(map->mPadTab)](&click);
}

namespace {

// The map can be the history's only entry (a back step to the HUD that was
// sent to the map); popping then answers the HUD, which is where it leads.
void LoadHistoryApp() { Pda().LoadApp(Pda().GetTaskBar().PopAppHistory()); }

}  // namespace

void cMapApp::OnBack(GuiEvent* /*event*/) {
    cMapApp* map = CurrentMap();
    // In tutorial 4, step 10 is the one at which going back works; at the other steps the press is
    // dropped.
    if (Pda().TutorialId() == 4 && Pda().TutorialStep() != 10) return;
    if (map != nullptr && cMainPad::IsControllerInUse()) {
        // With a controller in use, the first press closes an open bar and sets the latch, and the
        // map stays. The next press finds the latch set, clears it and leaves the map without
        // looking at the bar again. Without a controller, or with the bar in state 1 or lower, the
        // first press leaves at once.
        if (map->mBackLatch != 0) {
            map->mBackLatch = 0;
        } else if (cWidgetBar* bar = map->WidgetBar(); bar != nullptr && bar->State() > 1) {
            bar->Close();
            map->mBackLatch = 1;
            return;
        }
    }
    LoadHistoryApp();
}

void cMapApp::OnTaskBarBack(GuiEvent* /*event*/) {
    cTaskBar& taskBar = Pda().GetTaskBar();
    if (cButton* button = taskBar.PdaButton()) button->StartFlash();
    // During a deal or in safehouse mode the button steps back to the app before the map, as
    // OnBack does. Otherwise it goes straight to app 0 and leaves the history entry unpopped here.
    if (TradeMgr().IsDealActive() || cSafehouseApp::IsSafehouseMode()) {
        LoadHistoryApp();
    } else {
        Pda().LoadApp(0);
    }
}

}  // namespace Gui
