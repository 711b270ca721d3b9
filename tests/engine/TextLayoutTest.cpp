// Texts laid out in their rectangles: kept, shrunk down to the minimum, wrapped at spaces, cut with
// an ellipsis; the measured box always reported, centred in the rectangle.
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Rect;
using engine::TextLayout;

struct FitCase {
    const char* name;
    std::string text;
    float size, minSize;
    glm::vec2 rect;
    std::string lines;
    float expectedSize; // 0: anything between the minimum and the size
};

class TextFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFit, FitsItsRectangle) {
    const FitCase& c = GetParam();
    const Rect rect{{100, 200}, c.rect};
    const TextLayout::Result r = TextLayout::Fit(c.text, c.size, c.minSize, rect);
    EXPECT_EQ(r.text, c.lines);
    if (c.expectedSize > 0) {
        EXPECT_FLOAT_EQ(r.fontSize, c.expectedSize);
    }
    EXPECT_GE(r.fontSize, c.minSize);
    EXPECT_LE(r.fontSize, c.size);
    // The box is centred and no wider than the rectangle; it fits its height whenever the text does.
    EXPECT_NEAR(r.box.center().x, rect.center().x, 1e-3);
    EXPECT_NEAR(r.box.center().y, rect.center().y, 1e-3);
    EXPECT_LE(r.box.size.x, rect.size.x + 1e-3);
    EXPECT_LE(r.box.size.y, rect.size.y + 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFit,
    ::testing::Values(
        FitCase{"Fits", "OK", 40, 24, {300, 100}, "OK", 40},
        FitCase{"ShrinksBeforeWrapping", "Short numbers", 44, 20, {300, 90}, "Short numbers", 0},
        FitCase{"WrapsAtSpacesAtTheMinimum",
                "Tap the robot to send it to work",
                40,
                30,
                {250, 200},
                "Tap the robot to\nsend it to work",
                30},
        FitCase{"CutsWhatStillDoesNotFit",
                "Tap the robot to send it to work",
                40,
                30,
                {250, 40},
                "Tap the robot\xE2\x80\xA6",
                30},
        FitCase{"KeepsItsOwnLineBreaks",
                "Costs 2.5K\n1.2K to go",
                20,
                12,
                {300, 60},
                "Costs 2.5K\n1.2K to go",
                20},
        FitCase{"CutsOneLongWord", "Supercalifragilistic", 40, 40, {200, 60}, "Superc\xE2\x80\xA6", 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, WideLettersMeasureWiderThanNarrowOnesAndEachCharacterCountsOnce) {
    EXPECT_GT(TextLayout::LineWidth("WWW"), TextLayout::LineWidth("iii"));
    // A three-byte character is one character.
    EXPECT_FLOAT_EQ(TextLayout::LineWidth("\xE2\x80\xA6"), TextLayout::LineWidth("\xC3\xA9"));
    EXPECT_FLOAT_EQ(TextLayout::LineWidth(""), 0.0f);
}

} // namespace
