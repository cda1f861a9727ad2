#pragma once
// What the image requests fill: anything with a frame size and an image slot.
// A native screen's picture element implements it; tests have a double. Views
// are used on the main thread only.

#include <memory>

#include "services/state/Image.h"

struct sViewSize {
    double width = 0.0;  // points
    double height = 0.0;
};

class iImageView {
public:
    virtual ~iImageView() = default;
    virtual sViewSize FrameSize() const = 0;
    // Shows the image; none clears what the view showed.
    virtual void SetImage(std::shared_ptr<const cImage> image) = 0;
};
