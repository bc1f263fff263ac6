// A 2D picture that uses every kind of 2D command, and a fixture that can draw it.
#pragma once

#include "support/renderer_test.h"

class TestCardTest : public Support::RendererTest {
protected:
    // Both are front-sided, blended and take the vertex colour.
    static constexpr const char* PLAIN = "card/plain";
    static constexpr const char* QUARTERS = "card/quarters"; // red and green above blue and white

    TestCardTest();

    // Draws the card as a frame, and compares that with the card as Pillow draws it.
    void ExpectTestCard();
};
