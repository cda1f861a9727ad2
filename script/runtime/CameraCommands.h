#pragma once
// The script commands that take the player's view and controls away and
// give them back: script camera shots, the input lock, the letterbox bars,
// the script's own cameras on the player's camera manager, the shake, the
// split screen, and the two screen fades (the first over the main screen,
// the second over the other). Every command names its player through a
// PlayerIndexHandle and does nothing for a handle without a player.

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "script/runtime/PlayerIndexHandle.h"

class Entity;

// --- control and HUD ---
// Takes the controls and the PDA's touch input, stops the player's
// vehicle, brings the letterbox in when asked, hides the HUD overlay and
// every script HUD counter and HUD bar, and locks the input with
// hudPartMode saying what of the overlay stays (3 and 4 also show its
// extra element).
int32_t BeginScriptCameraShot(PlayerIndexHandle handle, bool widescreen, uint32_t hudPartMode);
// Gives all of it back; rebuild non-zero puts the game camera behind the
// player over distance frames, else the script's camera stays current.
// The letterbox slides out last.
int32_t EndScriptCameraShot(PlayerIndexHandle handle, int32_t distance, int32_t rebuild);
// A follow camera on the player holds still while the input is locked.
int32_t SetPlayerInputLocked(PlayerIndexHandle handle, bool locked, uint32_t hudPartMode);
bool IsPlayerInputLocked(PlayerIndexHandle handle);
// The speed goes to the camera manager unchanged.
int32_t SetWidescreen(PlayerIndexHandle handle, bool on, int32_t speed);
int32_t EnableSplitScreen(uint8_t value);
// The ten-step move back to the full screen, while the switch is on.
int32_t UnsplitScreen();

// --- cameras ---
// Each builds its camera from the camera pool and makes it current over
// blend frames (nothing when the pool is empty). The entity cameras also stop
// a follow camera on the player from moving; RestoreGameCamera lets it
// follow again. The engine's camera
// manager takes no smoothing argument, so the smooth values are accepted
// and have no effect.
int32_t SetStaticCamera(PlayerIndexHandle handle, const sFixedVector& position, const sFixedVector& lookAt,
                        int32_t blend, int32_t smooth);
int32_t SetStaticCameraOnEntity(PlayerIndexHandle handle, const sFixedVector& position, const Entity& target,
                                int32_t blend, int32_t smooth);
// kind 0 or 2 eases, 3 or 4 moves linearly, 7 or 8 eases in and out along
// the square, any other eases in only.
int32_t SetSequenceCamera(PlayerIndexHandle handle, const sFixedVector& path, const sFixedVector& start,
                          const sFixedVector& end, int32_t blend, int32_t kind);
int32_t SetSequenceCameraOnEntity(PlayerIndexHandle handle, const sFixedVector& path, const Entity& target,
                                  int32_t blend, int32_t kind, int32_t start, int32_t end);
// type 2 boat follow, 3 ped follow at 35 units, 4 top-down cinematic,
// 5 lamp-post, 6 dolly, 7 stunt jump, any other the car follow camera.
int32_t SetCameraTypeOnEntity(PlayerIndexHandle handle, int32_t type, const Entity& target, int32_t blend);
// The current camera looks at the entity (nothing without a camera).
int32_t SetCameraTarget(PlayerIndexHandle handle, const Entity& target);
// The game camera behind the player again, taking over over distance
// frames: at heading degrees when offset is non-zero, added to the
// player's own heading when mode is non-zero. The zoom of the camera it
// replaces is kept. It goes in even while the input is locked, as the
// garage and safehouse scenes rebuild it under their own lock.
int32_t RestoreGameCamera(PlayerIndexHandle handle, int32_t distance, int32_t offset, int32_t heading,
                          int32_t mode);
// The current camera's half field of view, in whole degrees.
int32_t SetCameraAngle(PlayerIndexHandle handle, int32_t degrees);
// mode 0 snaps the camera behind its target on the manager's next
// update, 1 turns it back when it is far off; nothing while the manager
// holds no camera.
int32_t QueuePlayerCameraMode(PlayerIndexHandle handle, int32_t mode);
// Amplitude 0 stops the shake.
int32_t ShakeCamera(PlayerIndexHandle handle, int32_t amplitude, int32_t decay);
// Clears the current camera's hold byte, so a skipped scene's camera moves
// on.
int32_t ClearCameraHold(PlayerIndexHandle handle);
// The camera manager's hold flag (on at the start); 1 without a player,
// else 0.
int32_t SetCameraHoldFlag(PlayerIndexHandle handle, int32_t on);
// Runs the player's camera heading catch-up step count times, each with
// the frame context of a camera-only step; 1 (nothing run) without a player
// or for a count below 1, else 0.
int32_t AlignCameraBehindPlayer(PlayerIndexHandle handle, int32_t count);
// The origin without a camera.
sFixedVector GetCameraPosition(PlayerIndexHandle handle);
sFixedVector GetCameraBackVector(PlayerIndexHandle handle);

// --- fades ---
// The callback forms wait frames + 1 frames, so the callback sees the
// finished fade.
int32_t FadeOut(PlayerIndexHandle handle, int32_t frames, const sCallbackHandle& callback, bool second,
                bool first);
int32_t FadeOutNow(PlayerIndexHandle handle, int32_t frames, bool second, bool first);
// The first fader fades to white; the second keeps black.
int32_t FadeOutToWhite(PlayerIndexHandle handle, int32_t frames, const sCallbackHandle& callback, bool second,
                       bool first);
int32_t FadeIn(PlayerIndexHandle handle, int32_t frames, const sCallbackHandle& callback, bool second,
               bool first);
int32_t FadeInNow(PlayerIndexHandle handle, int32_t frames, bool second, bool first);
// 16 clear, 0 fully faded (the first fader).
int32_t GetFadeLevel(PlayerIndexHandle handle);
// With first the first fader decides unless it is not faded and second is
// set; without first only the second fader, and only when second is set.
bool IsFadedOut(PlayerIndexHandle handle, bool first, bool second);
bool IsFading(PlayerIndexHandle handle, bool first, bool second);
