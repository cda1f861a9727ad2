#pragma once
// The full-screen map. Until it is built it is a bare screen of its id that
// remembers the radar icon the player tapped last.

#include "engine/foundation/FixedMath.h"
#include "gui/pda/PdaApp.h"

struct cSprite;

namespace Gui {

class cMapApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 18;
    cMapApp() : cPdaApp(kAppId) {}

    // The radar's icon tap.
    void SelectIcon(cSprite* sprite, const sFixedVector& position) {
        mSelectedIcon = sprite;
        mSelectedPosition = position;
    }
    cSprite* SelectedIcon() const { return mSelectedIcon; }
    const sFixedVector& SelectedPosition() const { return mSelectedPosition; }

private:
    cSprite* mSelectedIcon = nullptr;
    sFixedVector mSelectedPosition{0, 0, 0};
};

}  // namespace Gui
