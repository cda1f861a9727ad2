#pragma once
// The shell's single touch entry. The platform delivers touches as objects
// with a phase; the input state wants numbered pointers with position and button
// events. HandleTouch matches each touch to one of four touch records by
// distance and posts the events for that slot; AgeTouches moves the records
// on once a frame and ends touches that have been still for more than 30
// seconds. Main thread only.

#include <cstdint>

// Phases of HandleTouch (a cancelled touch is ended).
enum : int32_t {
    kTouchPhaseEnded = 0,
    kTouchPhaseBegan = 2,
    kTouchPhaseMoved = 3,
};

// States of a touch record.
enum : int32_t {
    kTouchRecordEnded = 0,
    kTouchRecordFree = 1,
    kTouchRecordBegan = 2,
    kTouchRecordActive = 3,
};

struct sTouchRecord {
    float x = 0.0f;  // last position, screen pixels
    float y = 0.0f;
    float force = 0.0f;
    int32_t state = kTouchRecordFree;
    float stillTime = 0.0f;  // seconds since the last event on the record
};

// x, y in screen pixels; timeStamp in seconds of system uptime.
void HandleTouch(int32_t phase, float x, float y, double timeStamp, float force);
// frameTime in seconds; once a frame, after the game's frame.
void AgeTouches(float frameTime);
// Frees every record (after a movie) and puts its x back to 0.
void ResetTouches();
// The input state's touch slots: 4.
int32_t GetTouchSlotCount();
// slot is 0 to 3.
const sTouchRecord& GetTouchRecord(int32_t slot);
