#pragma once
// A PNG picture of the App's assets. Its box keeps the picture's aspect
// ratio where only one side is given; "cover" scales it to fill the whole
// box and shows the part at the alignment. A picture that cannot be shown
// takes the given size (or none) and draws nothing.

#include <optional>
#include <string>

#include "platform/host/vellum/app/Node.h"

enum class ePictureFit : uint8_t { Fill, Cover };

class cPictureView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    std::string name;
    std::optional<double> width;
    std::optional<double> height;
    ePictureFit fit = ePictureFit::Fill;
    sAlignment alignment;
};

tView Picture(std::string name, std::optional<double> width = std::nullopt,
              std::optional<double> height = std::nullopt, ePictureFit fit = ePictureFit::Fill,
              sAlignment alignment = sAlignment::Center());

// The part of a picture of the given size that "cover" shows in a box,
// placed by the alignment.
sRect CoverSource(sSize picture, sSize box, sAlignment alignment);
