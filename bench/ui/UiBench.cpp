/*
 * Times the UI on a generated menu, without and with pointer input. buildMenu fills an engine with
 * canvases, panels and widgets; one benchmark then repeats only the UI's own render and gui calls,
 * while the other steps whole engine frames with a mouse button held and the pointer moving.
 */
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestServices.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A menu of `widgets` UI elements on two canvases: every fourth a button with a label child, the
// rest filled bars, in rows of panels.
void buildMenu(eng::Engine& e, int widgets) {
    // Counts panels, widgets and labels alike. With 100 asked for, a full row is 10 elements: one
    // panel, seven widgets and two labels. Nine rows put 90 on the first canvas, and one row puts
    // the last 10 on the second.
    int made = 0;
    for (int c = 0; c < 2 && made < widgets; ++c) {
        eng::Object* canvas = e.createObject("Canvas" + std::to_string(c));
        canvas->addComponent<eng::Canvas>()->setSortingOrder(c);
        for (int row = 0; made < widgets; ++row) {
            eng::Object* panel = e.createObject("Row", canvas);
            panel->addComponent<eng::RectTransform>()->place({0.5f, 1}, {0, -60.0f * row}, {1600, 50});
            panel->addComponent<eng::Image>()->setColor({0, 0, 0, 0.4f});
            ++made;
            for (int i = 0; i < 7 && made < widgets; ++i, ++made) {
                eng::Object* w = e.createObject("W", panel);
                w->addComponent<eng::RectTransform>()->place({0, 0.5f}, {20 + 220.0f * i, 0}, {200, 40});
                auto* img = w->addComponent<eng::Image>();
                if (made % 4 == 0) {
                    w->addComponent<eng::Button>();
                    eng::Object* label = e.createObject("Label", w);
                    label->addComponent<eng::RectTransform>()->fill();
                    label->addComponent<eng::Text>()->setText("Button " + std::to_string(made));
                    // The label counts on top of the loop's own step, so a button uses up two and
                    // the total can pass `widgets` by one.
                    ++made;
                } else {
                    img->setFillMethod(eng::ImageFill::Horizontal);
                    img->setFillAmount(0.5f);
                }
            }
            if (row >= 8) break;
        }
    }
}

void BM_UiLayoutAndDrawList(benchmark::State& state) {
    testsupport::TestEngine e{testsupport::traceOff};
    eng::UiSystem ui(e);
    ui.setScreenSize({1280, 720});
    buildMenu(e, int(state.range(0)));
    // One step before timing, so the loop measures a menu that has already been through a frame.
    e.step(1.0 / 60);
    for (auto _ : state) {
        ui.render();
        ui.gui();
        benchmark::DoNotOptimize(ui.drawList().commands.data());
    }
    state.counters["commands"] = double(ui.drawList().commands.size());
}
BENCHMARK(BM_UiLayoutAndDrawList)->Arg(100);

void BM_UiFrameWithHeldPointer(benchmark::State& state) {
    testsupport::TestEngine e{testsupport::traceOff};
    eng::UiSystem ui(e);
    ui.setScreenSize({1280, 720});
    buildMenu(e, int(state.range(0)));
    e.input().setMousePosition({300, 40});
    e.input().setMouseButton(0, true);
    e.step(1.0 / 60);
    float x = 300;
    for (auto _ : state) {
        // Runs from 300 in steps of 7 up to 902, then back to 300, so the pointer has moved in
        // every timed frame.
        x = x > 900 ? 300 : x + 7;
        e.input().setMousePosition({x, 40});
        e.step(1.0 / 60);
    }
}
BENCHMARK(BM_UiFrameWithHeldPointer)->Arg(100);

}  // namespace
