#pragma once
/* The one interface between a UI engine (in the services library) and the
 * UI library it runs. Only C types cross it: the two libraries are built
 * apart, may use different C++ runtimes and keep their exceptions to
 * themselves. A UI library exports one function, VELLUM_APP_INTERFACE_SYMBOL,
 * that hands out its table of operations; the engine refuses a table whose
 * abiVersion differs from its own or whose size is smaller.
 *
 * Every operation runs on the engine's thread (the main thread). Messages
 * are bytes of the standard method codec; the engine queues them in both
 * directions and delivers them on its next turn, never from inside a call
 * of the other side. Sizes are logical pixels; the draw target is in
 * framebuffer pixels. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VELLUM_ABI_VERSION 2u
#define VELLUM_APP_INTERFACE_SYMBOL "VellumGetAppInterface"

/* UTF-8 bytes, not necessarily NUL-terminated. */
typedef struct VellumText {
    const char* data;
    size_t size;
} VellumText;

typedef struct VellumMetrics {
    double width; /* the view's size in logical pixels */
    double height;
    double scale; /* framebuffer pixels per logical pixel */
    double insetLeft; /* the safe area's insets inside the view */
    double insetTop;
    double insetRight;
    double insetBottom;
    double textScale; /* the system's text size setting, 1 for none */
} VellumMetrics;

enum {
    VELLUM_POINTER_DOWN = 0,
    VELLUM_POINTER_MOVE = 1,
    VELLUM_POINTER_UP = 2,
    VELLUM_POINTER_CANCEL = 3,
    VELLUM_POINTER_WHEEL = 4
};

typedef struct VellumPointerEvent {
    uint32_t kind;
    int64_t pointer; /* which finger or device */
    double x;        /* logical pixels from the view's top-left corner */
    double y;
    double scrollX; /* wheel only: logical pixels to scroll */
    double scrollY;
    double time; /* the engine's clock, seconds */
} VellumPointerEvent;

/* Where to draw: framebuffer pixels in GL's convention (origin at the
 * bottom-left corner of the bound framebuffer). */
typedef struct VellumDrawTarget {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
} VellumDrawTarget;

/* A rectangle of the view in logical pixels from its top-left corner. */
typedef struct VellumRect {
    double x;
    double y;
    double width;
    double height;
} VellumRect;

/* What the engine offers the UI library. */
typedef struct VellumEngineCalls {
    void* engine;
    /* A message on a channel; replyToken 0 asks for no reply, any other
     * value comes back with the reply through deliverReply. */
    void (*sendMessage)(void* engine, VellumText channel, const uint8_t* bytes, size_t size,
                        uint64_t replyToken);
    /* The reply to the message that deliverMessage brought with this token. */
    void (*sendReply)(void* engine, uint64_t token, const uint8_t* bytes, size_t size);
    /* One line for the log, without its line end. */
    void (*log)(void* engine, VellumText line);
} VellumEngineCalls;

typedef struct VellumStartInfo {
    VellumText entryPoint;
    VellumText initialRoute;
    VellumText assetFolder; /* the UI library's assets (fonts, pictures) */
    VellumMetrics metrics;
    double now; /* the engine's clock, seconds */
} VellumStartInfo;

typedef struct VellumAppInterface {
    uint32_t abiVersion;
    uint32_t size; /* sizeof(VellumAppInterface) as the library was built */
    /* Makes a fresh instance of the UI library and starts the entry point at
     * the route. On failure returns null with a message in error (always
     * NUL-terminated, cut to errorCapacity). The calls outlive the instance. */
    void* (*start)(const VellumEngineCalls* calls, const VellumStartInfo* info, char* error,
                   size_t errorCapacity);
    /* Ends the instance; it sends nothing afterwards. */
    void (*stop)(void* app);
    void (*deliverMessage)(void* app, VellumText channel, const uint8_t* bytes, size_t size,
                           uint64_t token);
    void (*deliverReply)(void* app, uint64_t token, const uint8_t* bytes, size_t size);
    void (*setMetrics)(void* app, const VellumMetrics* metrics);
    /* Timers, animations, rebuilds and layout up to the time now. */
    void (*frame)(void* app, double now);
    void (*pointer)(void* app, const VellumPointerEvent* event);
    /* Draws into the bound framebuffer and leaves the GL state as found. */
    void (*draw)(void* app, const VellumDrawTarget* target);
    /* 1 when the route was pushed or popped, 0 when not. */
    int32_t (*pushRoute)(void* app, VellumText route);
    int32_t (*popRoute)(void* app);
    /* For tooling that drives the UI as a person would: 1 with where the
     * text that reads `text` shows and a pointer reaches it (the topmost
     * one) in rect, 0 when no such text is drawn. Runs pending rebuilds and
     * layout first. */
    int32_t (*findDrawnText)(void* app, VellumText text, VellumRect* rect);
} VellumAppInterface;

typedef const VellumAppInterface* (*VellumAppInterfaceFunction)(void);

#ifdef __cplusplus
}
#endif
