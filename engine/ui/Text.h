#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"

#include <string>

namespace eng {

// A text label laid out in its rect. The font size is in canvas units, so it scales with the
// canvas like everything else. Best fit shrinks the size (not below its minimum) until the text
// fits the rect, as measured by the UI system's text measure.
class Text : public Graphic {
public:
    Text() { setColor({0, 0, 0, 1}); }
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    float fontSize() const { return fontSize_; }
    void setFontSize(float s) { fontSize_ = s; }
    TextHAlign hAlign() const { return hAlign_; }
    TextVAlign vAlign() const { return vAlign_; }
    void setAlignment(TextHAlign h, TextVAlign v) { hAlign_ = h, vAlign_ = v; }
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }
    bool bestFit() const { return bestFit_; }
    float minFontSize() const { return minFontSize_; }
    void setBestFit(bool on, float minSize = 10) { bestFit_ = on, minFontSize_ = minSize; }

    static void describe(ClassInfo& c) { c.name = "Text"; }

private:
    std::string text_;
    float fontSize_ = 36;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    bool wrap_ = true;
    bool bestFit_ = false;
    float minFontSize_ = 10;
};

}  // namespace eng
