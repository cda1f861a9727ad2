#pragma once
// The queues of objective and help texts that scripts print on the HUD. The
// queues come with the HUD's texts; the PDA already empties the help texts
// when a mini-game comes up or ends.

namespace Gui {

class cHudTextQueue {
public:
    void ClearAll() {}
};

}  // namespace Gui

Gui::cHudTextQueue& TheHelpText();
