#pragma once
// Mini-games played by a finger as a player at the screen plays them, for
// tests that reach a mini-game through the job or mission that opens it:
// the hands only touch and wait frames, whichever harness runs the game.
// Touches are in the 1024 x 768 layout (y down); the harness puts them on
// its screen (LayoutPointOnScreen).

#include <cstdint>
#include <functional>
#include <utility>

#include "gui/worldapps/SafehouseApp.h"
#include "gui/worldapps/TradeApp.h"

// Where the middle of a layout point's pixel lies on the screen, as the
// shell maps it back for the current app: an app fitting the width less
// its margin is centred on the screen; any other is fitted by its height,
// the design area centred across the width.
void LayoutPointOnScreen(float x, float y, float& sx, float& sy);

class cMiniGameHands {
public:
    enum class ePhase : uint8_t { kDown, kMove, kUp };
    // A finger at a layout point; the frames of the game run.
    using tTouch = std::function<void(ePhase phase, float x, float y)>;
    using tFrames = std::function<void(int32_t frames)>;

    cMiniGameHands(tTouch touch, tFrames frames) : mTouch(std::move(touch)), mFrames(std::move(frames)) {}

    // The easy level of the hot-wiring screen, as the screen asks: the
    // screwdriver slid into the slot, a turn anticlockwise, one back and
    // one anticlockwise again. Whether the screen was up at the easy level
    // and went, done.
    bool HotWireEasy() const;
    // The hard level: the cable pulled out, then each wheel tapped as it
    // rolls onto the code's digit the screen revealed, left to right.
    bool HotWireHard() const;
    // The medium level: each of the four screws turned out anticlockwise,
    // the two wires drawn across to their contact once the cover has
    // fallen away (the second starts the engine), and the key turned
    // clockwise until the level is done. Whether the level was done and
    // the screen went.
    bool HotWireMedium() const;
    // The level the screen up asks for.
    bool HotWire() const;
    // The electronic lock smashed as its screen asks: three taps on the
    // lock's covers, pair A's wires drawn onto their contacts and twisted
    // clockwise, then pair B's. Whether the screen was up, came to its
    // finish and went.
    bool SmashLock() const;
    // The van's side cut open as its screen asks: its opening help tapped
    // away, the four cuts drawn in their order, and the goods found tapped
    // to take them. Whether the screen was up and went.
    bool SlashVan() const;
    // An armoured van's rear door cut open as its screen asks: the cutting
    // tool taken by a finger and drawn once round the door's outline, then,
    // at each corner, carried back and forth between a point up one side
    // and a point just round the corner, so that each jump cuts a chord
    // across the corner, until enough is burnt through and the panel
    // falls. Whether the screen was up, the panel fell, and the screen went.
    bool CutVanDoor() const;
    // A single tattoo inked as its screen asks: each layer's stroke traced
    // over its pulsing guide along the shape the guide shows, a point a
    // frame. The hands know the shapes of the strokes the recruiting's
    // closing tattoo asks for. Whether every stroke matched and the screen
    // went once its grade had shown.
    bool InkTattoo() const;
    // A stalled engine restarted as its screen asks: the handle wound two
    // turns clockwise by a finger circling it, the cord pulled along its
    // line, and (the first pull never starts it) wound and pulled again.
    // Whether the screen was up, the engine ran, and the screen went.
    bool RestartEngine() const;
    // The dumpster stash dug out as its screen asks: the lid pushed up,
    // every bag flicked out of the bin, and the find tapped to take it.
    // Whether the screen was up, its find taken, and the screen went.
    bool DigOutStash() const;
    // The winch wound as its screen asks: a finger circling the handle's
    // hub the one way it turns, up to turns full turns, until the screen
    // goes (the script that counts the turns ends it once the load is off).
    // Whether the screen was up and went.
    bool WindWinch(int32_t turns) const;
    // The engine sabotaged as its screen asks, the tray's three tools in
    // turn: the clamping one (two taps), the striking one (each part of
    // the engine struck in its turn until none needs more) and the cutting
    // one (one tap); then the fourth tool taken and drawn down its line
    // into place. Whether the screen was up, came to its finish and went
    // (the mission that opened it ends it).
    bool SabotageEngine() const;
    // The bomb armed as its screen asks: the keys watched as they light up,
    // then tapped back in their order (a wrong tap's new sequence watched
    // and tapped again). Whether the bomb was armed and the screen went
    // (the script that opened it ends it).
    bool PlantBomb() const;
    // A gate's padlock swiped off as its screen asks: a finger drawn fast
    // across it, one way and back, until it breaks. Whether the screen was
    // up, the padlock broke and the screen went.
    bool SwipeOffGateLock() const;
    // A lift's gate opened as its screen asks: its padlock swiped off, and
    // once the halves have slid apart the button behind them pressed.
    // Whether the screen was up and the button was pressed (the script
    // that opened it ends it).
    bool OpenLiftGate() const;
    // A body searched as its screen asks: the marked spot tapped, the body
    // swiped over to the left, and each pocket's contents pulled up and out
    // until the wanted item is found or every pocket is empty. Whether the
    // search came to its end (the script that opened it ends it).
    bool SearchBody() const;
    // The safe cracked as its screen asks: the sensor dragged onto the
    // door, then each of the three numbers dialled the way its arrow
    // turns (anticlockwise, clockwise, anticlockwise) by a finger going
    // round the dial a little at a time, watching the gauge, and let go
    // once all its lights flare: on the number. Whether the safe opened and
    // the screen went (the script that opened it ends it).
    bool CrackSafe() const;
    // The listening bug fitted as its screen asks: each of the four parts
    // taken inside its picture and drawn along its line in turn (the body
    // up, the two small parts up onto it, the last part down into its
    // slot), then a finger on the switch. Whether every part went into
    // place, the light came on and the screen went (the script that opened
    // it ends it).
    bool PlantBug() const;

    // The sniper rifle put together as its screen asks, each step once its
    // prompt shows: the case dragged open down its arrow, the stock pushed
    // in, the screw wound in by a finger circling it two turns
    // anticlockwise, the scope slid right and back left, the magazine
    // pushed up, the bolt slid in and turned a quarter clockwise on its
    // ring's upper side. Whether every step passed and the screen went
    // after its finish (the script that opened it ends the game).
    bool AssembleRifle() const;
    // Molotovs made at the bench as its screen asks, up to wanted of them:
    // the can the shop has for him bought (on a mission's bench the free
    // one), then for each bottle the can taken and tilted over the funnel
    // until the bottle is full, stood up again, and the rag dropped into
    // it and pushed down twice; then, unless the can ran dry or he can
    // carry no more, the bench closed by its button. Whether wanted were
    // made and the screen went.
    bool MakeMolotovs(int32_t wanted) const;

    // One unit traded on the dealer's trade screen as a player does it:
    // the goods picked up in one grid (the dealer's to buy, the player's to
    // sell) and dropped on the other, then the grids waited for as they
    // fill again. The screen's answer; kNoDeal when no trade screen is up
    // or its grid shows no such goods.
    Gui::cTradeApp::eTrade TradeOne(bool buy, uint32_t goods) const;
    // Units of the goods bought or sold a drop each; whether every one went
    // through.
    bool TradeBuy(uint32_t goods, int32_t units) const;
    bool TradeSell(uint32_t goods, int32_t units) const;
    // The trade screen's quit button tapped; whether the screen went.
    bool CloseTrade() const;
    // One unit moved on the safehouse screen as a player does it: the goods
    // picked up in the stash's grid and dropped on the carried goods', or
    // the other way. The screen's answer; kNoGoods when no safehouse screen
    // is up or its grid shows no such goods.
    Gui::cSafehouseApp::eMove StashOne(bool store, uint32_t goods) const;
    // Units of the goods taken out of the stash or put into it, a drop
    // each; whether every one went.
    bool TakeFromStash(uint32_t goods, int32_t units) const;
    bool PutInStash(uint32_t goods, int32_t units) const;
    // The safehouse screen's quit button tapped; whether the screen went.
    bool LeaveSafehouse() const;

private:
    // The goods screen up once it takes a finger; null when it did not
    // come within a while.
    template <class tApp>
    tApp* ReadyGoodsScreen() const;
    // The goods picked up in the grid and dropped in the middle of the
    // other one; false when the grid shows no such goods.
    bool DropGoods(const Gui::cGoodsGrids& grids, int32_t from, uint32_t goods) const;
    template <class tApp>
    bool TapQuit() const;
    // Fast swipes across the padlock whose top left is at x, y until
    // broken() holds, at most swipes of them; whether it did.
    bool SwipePadlock(float x, float y, const std::function<bool()>& broken) const;
    void Drag(float fromX, float fromY, float toX, float toY, float step) const;
    // A finger round a centre for turns full turns (anticlockwise on the
    // screen when negative), from the angle (0 to the right of the centre),
    // a step of the angle a frame, lifted at the end or as soon as done()
    // holds.
    void Circle(float centreX, float centreY, float radius, float turns, float stepRadians,
                const std::function<bool()>& done, float startRadians = 0.0f) const;
    void Tap(float x, float y) const;
    // Frames until done() holds, at most limit; whether it came.
    bool Until(int32_t limit, const std::function<bool()>& done) const;

    tTouch mTouch;
    tFrames mFrames;
};
