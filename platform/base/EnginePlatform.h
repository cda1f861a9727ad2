#pragma once
// The plain functions through which the engine, the audio engine, the save
// game, the renderer and the PDA reach the shell: screen size, device idiom,
// local time, game threads and semaphores, the OpenAL context, the idle
// timer and the GL framebuffer names. Game files are in GameFiles.h; the
// sleeps in Clock.h.
//
// The setters publish the shell state the view controller and application
// delegate keep (size, idiom, framebuffer, contexts, idle timer). All of
// this state is read and written on the main thread.

#include <cstdint>

#include "platform/base/Threads.h"
#include "platform/host/HostOptions.h"

// The game view's size in pixels; 1024 x 768 while there is no view.
uint32_t GetScreenWidth();
uint32_t GetScreenHeight();
void SetViewSize(uint32_t width, uint32_t height);
void ClearView();

// The game lays its screens out 768 units high; these are the view's width
// in those units, for a given view (a zero height counts as one pixel) and
// for the game view.
int32_t VirtualWidthOf(uint32_t width, uint32_t height);
int32_t GetVirtualScreenWidth();

// 1 unless the device is a pad (the host's --idiom option).
int IsPhoneIdiom();
void SetDeviceIdiom(eHostIdiom idiom);

// GL names of the view's on-screen framebuffer and its colour renderbuffer,
// published by the view when it creates them.
uint32_t GetDefaultFramebuffer();
uint32_t DefaultColorRenderbuffer();
void SetDefaultFramebuffer(uint32_t framebuffer, uint32_t colorRenderbuffer);

// Now in local time: full year, month 1-12, day 1-31, hour 0-23.
void GetLocalDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second);

// Starts entry(userData) on a worker thread: kind 30 runs at the high class,
// kind 2 at the lowest, every other kind at the normal class. The stack size
// is ignored.
inline constexpr int kGameThreadHigh = 30;
inline constexpr int kGameThreadLowest = 2;
inline constexpr int kGameThreadNormal = 1;
IOSWorkerThread* CreateGameThread(void (*entry)(void*), void* userData, uint32_t stackSize,
                                  int kind, const char* name);
// Stops and joins the thread (StopWorkerThread). An entry that loops must
// poll IsWorkerStopRequested() and pass the semaphore it blocks on as wake;
// an entry that returns on its own needs no wake. Returns 0.
int DestroyGameThread(IOSWorkerThread* thread, IOSSemaphore* wake = nullptr);
// The game threads started and not yet destroyed.
int32_t RunningGameThreadCount();
int GameThreadStarted();
int GameThreadCheck(int value);

// A counting semaphore signalled initialCount times; the maximum is not used.
IOSSemaphore* CreateGameSemaphore(int32_t initialCount, int32_t maximumCount);
void SignalGameSemaphore(IOSSemaphore* semaphore);
void WaitGameSemaphore(IOSSemaphore* semaphore);

// The audio engine's context (void* of an ALCcontext). Setting it also makes
// it the current one.
void SetOpenALContext(void* context);
// The current context: null while the application is in the background or
// an audio interruption is on.
void* GetOpenALContext();
// The audio engine hands the shell its OpenAL device and context (both
// null at its shutdown): the context becomes the game's context that the
// background and interruption handling below detach and restore.
void SetAudioContextForInterruptions(void* device, void* context);
// The device last handed over; null when none.
void* GetAudioDeviceForInterruptions();
// The shell drops the current context on entering the background or when
// an interruption begins, and restores the game's context afterwards; both
// make OpenAL's current context follow.
void ClearCurrentALContext();
void RestoreCurrentALContext();

// Passes only changes to the device idle timer, and drops the request while
// no OpenAL context is current (becoming active applies the last value).
void SetIdleTimerDisabled(bool value);
// The value the game last asked for; starts true.
bool IdleTimerWanted();
// The application's idle-timer switch, as the shell last set it.
bool IsApplicationIdleTimerDisabled();
void SetApplicationIdleTimerDisabled(bool disabled);
// Called when the application becomes active: sets the switch to
// IdleTimerWanted.
void ApplyIdleTimerWanted();
