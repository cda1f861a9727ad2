/*
 * Runs a UI engine from a repeating timer and draws either its frame or a black view into the
 * window's rectangle. Turn sets mFirstFrame, which Draw and FindDrawnText consult before using the
 * engine's picture. Draw also passes a changed size or scale to the engine before drawing.
 */
#include "platform/host/ui/VellumViewController.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "platform/host/vellum/paint/Painter.h"

cVellumViewController::cVellumViewController(cMainQueue& queue, std::unique_ptr<cVellumEngine> engine,
                                             const VellumMetrics& metrics)
    : mQueue(queue), mEngine(std::move(engine)), mMetrics(metrics) {
    mTurns = mQueue.AddRepeatingTimer(kTurnSeconds, [this] { Turn(); });
}

// The timer's callback holds a bare this and uses mEngine, so the timer is ended before any member
// is destroyed.
cVellumViewController::~cVellumViewController() { mTurns.End(); }

void cVellumViewController::Turn() {
    // A turn delivers the UI library's messages, whose handlers may take
    // this controller off the screen and drop what keeps it alive.
    const std::shared_ptr<cViewController> keep = weak_from_this().lock();
    mEngine->Turn(mQueue.Now());
    // This write follows the handlers, so keep has to last until the method ends.
    mFirstFrame = true;
}

void cVellumViewController::Draw(const sViewDraw& draw) {
    // Returning here also keeps a zero scale out of the divisions below.
    if (draw.target.width <= 0 || draw.target.height <= 0 || draw.scale <= 0.0) return;
    const double width = draw.target.width / draw.scale;
    const double height = draw.target.height / draw.scale;
    if (width != mMetrics.width || height != mMetrics.height || draw.scale != mMetrics.scale) {
        mMetrics.width = width;
        mMetrics.height = height;
        mMetrics.scale = draw.scale;
        mEngine->SetMetrics(mMetrics);
    }
    if (mFirstFrame && draw.opacity >= 1.0) {
        mEngine->Draw({draw.target.x, draw.target.y, draw.target.width, draw.target.height});
        return;
    }
    // Opacity 0.5 gives 127.5, rounded to 128; the clamp keeps the result within a byte.
    const auto alpha = static_cast<uint8_t>(std::lround(std::clamp(draw.opacity, 0.0, 1.0) * 255.0));
    if (draw.painter != nullptr && draw.painter->Begin(draw.target, draw.scale)) {
        draw.painter->DrawBox({0.0, 0.0, width, height}, sBoxPaint::Filled(WithAlpha(kBlack, alpha)));
        draw.painter->End();
        return;
    }
    // Without the painter (no fonts) the black view is cleared in, unfaded.
    GLboolean scissor = GL_FALSE;
    // The scissor and clear colour are saved here and put back below, so GL code that runs later
    // finds them unchanged.
    GLint box[4] = {};
    GLfloat clear[4] = {};
    glGetBooleanv(GL_SCISSOR_TEST, &scissor);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // glClear ignores the viewport but obeys the scissor, so this confines the black to the
    // target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(draw.target.x, draw.target.y, draw.target.width, draw.target.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glScissor(box[0], box[1], box[2], box[3]);
    if (!scissor) glDisable(GL_SCISSOR_TEST);
}

bool cVellumViewController::Pointer(const VellumPointerEvent& event) {
    mEngine->Pointer(event);
    return true;
}

std::optional<sRect> cVellumViewController::FindDrawnText(std::string_view text) {
    if (!mFirstFrame) return std::nullopt;
    const std::optional<VellumRect> found = mEngine->FindDrawnText(text);
    if (!found) return std::nullopt;
    return sRect{found->x, found->y, found->width, found->height};
}
