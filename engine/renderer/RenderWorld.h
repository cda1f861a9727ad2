#pragma once
// The world renderer. What exists so far is its choice between the day and
// the night render lists, which the time cycle makes.

class cRenderWorld {
public:
    void SetNightLists(bool night) { mNightLists = night; }
    bool IsNightLists() const { return mNightLists; }

private:
    bool mNightLists = false;
};

// The one world renderer.
cRenderWorld& RenderWorld();
