#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Operations.h"
#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

namespace render {
struct Frame;
}
class Canvas;
class Graphic;
class Image;
class ListView;
class Selectable;

// The retained UI and the immediate-mode GUI pass of one engine. In the engine's UI input phase
// (before the frame updates) it lays out every active canvas for the screen size and delivers the
// pointers (the mouse's left button, every touch, scripted presses) to the topmost raycast-target
// graphic's selectable, so clicks run their listeners at that fixed point, against the layout the
// player saw. In the UI phase it lays out again and draws the canvases by sorting order; the
// behaviours' GUI pass then adds its commands on top, and at its end the finished list goes into
// the target frame, if one is set. drawList() is complete once Engine::step returns. One per
// engine (system<UiSystem>()).
class UiSystem {
public:
    // Registers with the engine and picks up the canvases already enabled.
    // Make it after the engine and drop it before.
    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void setScreenSize(glm::ivec2 pixels);
    glm::ivec2 screenSize() const { return screen_; }
    void setTextMeasure(TextMeasure measure);  // a null measure goes back to roughTextWidth
    // Height in pixels of `text` at `pixelSize` wrapped at `width` pixels, by the measure and the
    // line height that best fit uses; 0 for no text.
    float textHeight(const std::string& text, float pixelSize, float width) const;
    const UiDrawList& drawList() const { return drawList_; }
    // The render frame that each frame's finished UI is appended to (null: none); it must outlive
    // this system or be unset first.
    void setTargetFrame(render::Frame* frame) { target_ = frame; }

    // Scripted input through the same hit-test as the mouse. The press goes down and up at the
    // centre of the topmost visible interactable button bound to `operation` with `arg`, in the
    // next pointer delivery (the start of the next frame). Whatever covers that point takes the
    // press instead, as it would a real pointer's. True when the button itself takes it; false,
    // with a warning, when no such button is visible or something covers it.
    bool pressBound(const std::string& operation, const OpArg& arg = {});
    // The same for hold buttons (either of their bindings), but the press stays down until
    // released by the same operation and argument, also when a cover took it. releaseBound is
    // false when the script holds nothing by that name.
    bool holdBound(const std::string& operation, const OpArg& arg = {});
    bool releaseBound(const std::string& operation, const OpArg& arg = {});

    // Lays out now; the scripted presses and tests use it to read fresh rects.
    void layout();
    // Every interactable button, hold button and slider of the last layout that a pointer at its
    // centre reaches (nothing covers it), with its pixel rect, bottom first: what a player can
    // press on this screen, for layout checks.
    std::vector<std::pair<const Selectable*, PixelRect>> interactableRects();

    // Each new scene fades in from `colour` over `seconds` of real time (0: no fade, the default).
    void setSceneFade(float seconds, const glm::vec4& colour);
    // Before a scene change the old screen fades out to that colour over `seconds` of real time
    // and the change waits for it (0: the change goes at once, the default). Pointers still work
    // meanwhile; a press that asks for another scene only changes where the fade leads.
    void setSceneFadeOut(float seconds);

    // The frame's phases, as the engine calls them.
    void beforeUpdate();  // UI input: lay out, deliver the pointers
    void render();        // UI: lay out, draw the canvases
    void beginGui();      // opens the GUI pass
    void gui();           // closes it
    void sceneUnloading();

    // Canvas side.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

    // Gui side (engine/ui/Gui.h).
    bool inGuiPass() const { return guiPass_; }
    UiDrawList& guiDrawList() { return drawList_; }
    // A GUI button's state this frame: clicked, and whether a press on it is held over it.
    bool guiButton(const PixelRect& r, bool& pressedLook);

private:
    struct Node {
        Object* object;
        PixelRect rect;
        std::optional<PixelRect> clip;
        float alpha;                          // the canvas groups' product
        float pixelsPerUnit;                  // canvas scale times the element scales above
        bool blocks;                          // the canvas groups above let raycasts hit it
        Selectable* selectable;               // its own enabled selectable, or the nearest one above it
        ListView* list;                       // the nearest active list above it, or its own
        uint32_t firstGraphic, graphicCount;  // its graphics in graphics_
        bool raycastTarget;                   // one of them is enabled and a raycast target
    };
    struct Context {
        glm::vec2 offset, k;  // canvas units of this space to screen pixels: offset + k * p
        glm::vec2 min, size;  // the rect children lay out in, canvas units, y up
        float alpha;
        bool interactable, blocks;
        std::optional<PixelRect> clip;
        Selectable* selectable;
        ListView* list;
    };
    struct Pointer {
        Ref<Selectable> pressed;  // the selectable that took the press, if any
        Ref<ListView> list;       // the list under the press, which a vertical drag scrolls
        glm::vec2 start{0}, position{0}, dragOrigin{0};
        bool dragging = false;
        bool toGui = false;  // a GUI button took it
    };
    struct ScriptEvent {
        int pointer;
        glm::vec2 position;
        bool down;
    };
    struct GuiRelease {
        glm::vec2 start, end;
    };

    void layoutObject(Object& o, const Context& parent, bool root);
    void addImage(const Node& n, const Image& image, glm::vec4 color, Selectable* hovered);
    void drawFade();
    bool sceneChangeReady();
    void applyTints();
    void drawCanvases();
    float fitTextSize(const std::string& text, float size, float minSize, bool wrap, const PixelRect& r) const;
    // Lines of `text` as the UI wraps it; `overflows` when a word (unwrapped: a line) is wider than `width`.
    int wrappedLines(const std::string& text, float px, float width, bool wrap, bool& overflows) const;

    const Node* hit(glm::vec2 p);
    Selectable* selectableAt(glm::vec2 p);
    bool overGuiButton(glm::vec2 p) const;
    void pointerDown(int id, glm::vec2 p);
    void pointerMove(int id, glm::vec2 p);
    void pointerUp(int id, glm::vec2 p);
    void deliverPointers();
    void scrollWheel();
    template <class T, class Match>
    T* topmostBound(const char* what, const std::string& operation, const std::string& arg, Match matches);
    int freeScriptPointer() const;
    bool reaches(Selectable& target, glm::vec2 p, const char* what, const std::string& name);

    Engine& engine_;
    render::Frame* target_ = nullptr;
    glm::ivec2 screen_{1920, 1080};
    TextMeasure measure_;
    UiDrawList drawList_;

    std::vector<Ref<Canvas>> canvases_;  // in the order they were enabled
    std::vector<Node> nodes_;            // the last layout, bottom first
    std::vector<Selectable*> selectables_;
    std::vector<Graphic*> graphics_;
    bool stale_ = true;  // listeners ran since the last layout

    std::map<int, Pointer> pointers_;  // mouse -1, touches by id, scripted presses -2 and below
    std::vector<ScriptEvent> script_;
    std::map<std::string, int> scriptHolds_;  // operation and argument -> the script's pointer

    glm::vec2 lastMouse_{0};
    bool mouseMoved_ = false;  // no hover look until the mouse has moved (headless runs never do)
    float fadeSeconds_ = 0, fadeLeft_ = 0;
    float fadeOutSeconds_ = 0, fadeOutLeft_ = -1;  // -1: no fade-out under way
    glm::vec4 fadeColour_{0, 0, 0, 1};

    bool guiPass_ = false;
    std::vector<PixelRect> guiButtons_, lastGuiButtons_;  // this and the last GUI pass's buttons
    std::vector<GuiRelease> guiReleases_;                 // GUI presses that ended this frame
};

}  // namespace eng
