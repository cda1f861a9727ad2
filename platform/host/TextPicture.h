#pragma once
// Lines of text drawn into a picture, the way a label shows them: in the
// face fontconfig matches for a family name, with each character that face
// lacks taken from the next font that has it (Japanese included), wrapped
// at spaces to the picture's width (a word wider than that breaks between
// characters), each line centred, the block centred top to bottom, white on
// clear. What does not fit is cut off.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/PngReader.h"

class cTextPainter {
public:
    // family as fontconfig takes it ("sans-serif", "Helvetica", ...). Null,
    // with a message, when no font is found or FreeType does not start.
    static std::unique_ptr<cTextPainter> Create(std::string_view family, bool bold, std::string& error);
    ~cTextPainter();
    cTextPainter(const cTextPainter&) = delete;
    cTextPainter& operator=(const cTextPainter&) = delete;

    // "\n" starts a new line. Sizes in pixels; an empty picture for an empty
    // size.
    sRgbaPicture Draw(std::u32string_view text, float pixelSize, int32_t width, int32_t height);

    // The file of the face the family matched.
    const std::string& PrimaryFile() const;

private:
    struct sFonts;

    explicit cTextPainter(std::unique_ptr<sFonts> fonts);

    std::unique_ptr<sFonts> mFonts;
};

// UTF-16 (surrogate pairs joined; a lone surrogate becomes U+FFFD) and
// UTF-8 (a bad sequence becomes U+FFFD) as code points.
std::u32string CodePointsOfUtf16(std::u16string_view text);
std::u32string CodePointsOfUtf8(std::string_view text);
