#pragma once
// The game core's two frame counters. The frame counter advances on every
// process step; the script frame counter only on steps that run the world,
// and is the current time of scripts, frame timers, pads and entity update
// phases.

#include <cstdint>

uint32_t FrameCounter();
uint32_t ScriptFrameCounter();
// Called by the process step.
void AdvanceFrameCounter();
void AdvanceScriptFrameCounter();
// The shutdown clears both; tests also set the counters directly.
void ClearFrameCounters();
void SetFrameCounter(uint32_t value);
void SetScriptFrameCounter(uint32_t value);
