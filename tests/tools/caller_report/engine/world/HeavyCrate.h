/*
 * Gives the heavy crate its own empty landing hook, which Open reaches virtually.
 */
#pragma once
#include "engine/world/Crate.h"

class cHeavyCrate : public cCrate {
public:
    void OnLanded() override {}
};
