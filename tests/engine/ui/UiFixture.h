#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestServices.h"

#include <string>
#include <vector>

// A headless engine with a UI system, and builders for small fixture screens. Positions are in
// canvas units (y up); at the default 1920x1080 screen one unit is one pixel.
struct UiScene {
    testsupport::TestEngine engine;
    eng::UiSystem ui{engine};

    explicit UiScene(glm::ivec2 screen = {1920, 1080}) {
        eng::Log::setQuiet(true);
        ui.setScreenSize(screen);
    }

    eng::Object* canvas(const std::string& name, int order = 0) {
        eng::Object* o = engine.createObject(name);
        o->addComponent<eng::Canvas>()->setSortingOrder(order);
        return o;
    }
    // A rect under `parent` with a pivot and anchors at `anchor`, optionally with an image.
    eng::Object* element(eng::Object* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                         glm::vec2 size) {
        eng::Object* o = engine.createObject(name, parent);
        o->addComponent<eng::RectTransform>()->place(anchor, pos, size);
        return o;
    }
    eng::Image* panel(eng::Object* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                      glm::vec4 color = glm::vec4(1)) {
        auto* img = element(parent, name, {0.5f, 0.5f}, pos, size)->addComponent<eng::Image>();
        img->setColor(color);
        return img;
    }
    // A button centred at `pos` that writes its name into `clicks`.
    eng::Button* button(eng::Object* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                        std::vector<std::string>& clicks) {
        eng::Object* b = &panel(parent, name, pos, size)->object();
        auto* button = b->addComponent<eng::Button>();
        button->addListener([&clicks, name] { clicks.push_back(name); });
        return button;
    }

    void frame() { engine.step(1.0 / 60); }
    void mouseDown(glm::vec2 p) {
        engine.input().setMousePosition(p);
        engine.input().setMouseButton(0, true);
        frame();
    }
    void mouseMove(glm::vec2 p) {
        engine.input().setMousePosition(p);
        frame();
    }
    void mouseUp(glm::vec2 p) {
        engine.input().setMousePosition(p);
        engine.input().setMouseButton(0, false);
        frame();
    }
    void click(glm::vec2 p) {
        mouseDown(p);
        mouseUp(p);
    }
};

// The screen pixel of a canvas point on a 1920x1080 screen (canvas y is up).
inline glm::vec2 px(float x, float y) { return {x, 1080 - y}; }
