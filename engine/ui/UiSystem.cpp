/*
 * Turns the active canvases into a flat list of nodes, feeds mouse, touch and scripted pointers to
 * them, and writes the frame's draw commands. layoutObject adds parents before children, so
 * drawing reads nodes_ forwards and hit testing reads it backwards. A frame lays out and handles
 * input before the update, lays out again to draw, then runs the immediate-mode GUI pass and drops
 * the nodes, which hold raw pointers. Changes that could make the nodes wrong set stale_, and hit
 * lays out again when it is set.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFrameBridge.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Mouse and script ids are negative because the search for lost fingers in deliverPointers looks
// at ids from 0 up.
constexpr int mousePointer = -1;
constexpr int scriptPressPointer = -2;
constexpr float dragThreshold = 10;       // pixels a pointer moves before a list takes it as a drag
constexpr float lineHeightFactor = 1.2f;  // line height per pixel size, close to the shipped fonts
constexpr float pressSink = 4;            // canvas units a pressed button moves down

// Takes two opposite corners in any order. The canvas-to-pixel scale is negative in y, so a rect's
// bottom-left corner arrives with the larger pixel y.
PixelRect pixelRect(glm::vec2 a, glm::vec2 b) {
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::string describeBinding(const std::string& operation, const std::string& arg) {
    return "'" + operation + "'" + (arg.empty() ? "" : " (" + arg + ")");
}

// How far a rotation about Z turns a picture on screen, in degrees counter-clockwise (canvas y is up).
float turnOnScreen(const glm::quat& rotation) {
    // Turns the x axis and reads its angle: a quarter turn gives (0, 1, 0), so 90 degrees.
    glm::vec3 x = rotation * glm::vec3(1, 0, 0);
    return glm::degrees(std::atan2(x.y, x.x));
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine), measure_(roughTextWidth) {
    engine_.addSystem(FramePhase::UiInput, systemOrder::uiInput, "UI input", this, [this] { beforeUpdate(); });
    engine_.addSystem(FramePhase::Ui, systemOrder::uiDraw, "UI draw", this, [this] { render(); });
    engine_.addSystem(FramePhase::Gui, systemOrder::guiOpen, "GUI pass open", this, [this] { beginGui(); });
    engine_.addSystem(FramePhase::Gui, systemOrder::guiClose, "GUI pass close", this, [this] { gui(); });
    engine_.addSystem(FramePhase::Gui, systemOrder::uiToFrame, "UI to frame", this, [this] {
        if (target_) appendUi(drawList_, *target_);
    });
    engine_.addSceneUnloadListener(this, [this] { sceneUnloading(); });
    engine_.setSceneChangeGate(this, [this] { return sceneChangeReady(); });
    engine_.setSystem(this);
    // Picks up canvases that were enabled before this system existed.
    for (Canvas* c : engine_.findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) addCanvas(*c);
}

UiSystem::~UiSystem() {
    engine_.removeSystems(this);
    Gui::setPass(nullptr);
    // The slot is cleared only if it still holds this system, so one that took its place stays
    // registered.
    if (engine_.system<UiSystem>() == this) engine_.setSystem<UiSystem>(nullptr);
}

void UiSystem::setScreenSize(glm::ivec2 pixels) {
    if (pixels.x <= 0 || pixels.y <= 0) {
        Log::warning("UI screen size " + std::to_string(pixels.x) + "x" + std::to_string(pixels.y) +
                     " is empty; keeping " + std::to_string(screen_.x) + "x" + std::to_string(screen_.y));
        return;
    }
    screen_ = pixels;
    stale_ = true;
}

void UiSystem::setTextMeasure(TextMeasure measure) {
    // Calling an empty std::function throws, so an empty measure falls back to the rough one.
    measure_ = measure ? std::move(measure) : TextMeasure(roughTextWidth);
}

void UiSystem::addCanvas(Canvas& canvas) {
    // Removing first keeps a canvas from being listed twice. It also moves a re-added canvas to
    // the end, which puts it on top among equal sorting orders.
    removeCanvas(canvas);
    canvases_.emplace_back(&canvas);
    stale_ = true;
}

void UiSystem::removeCanvas(Canvas& canvas) {
    Handle h = canvas.handle();
    // Entries whose canvas is gone are swept out in the same pass.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c.handle() == h || !c; });
    stale_ = true;
}

// Layout.

void UiSystem::layout() {
    // The three lists are cleared together because nodes store index ranges into graphics_.
    nodes_.clear();
    selectables_.clear();
    graphics_.clear();
    std::vector<Canvas*> roots;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // A canvas under another active canvas is reached by the walk from that outer one; as a
        // root too it would be laid out and drawn twice. A disabled outer canvas does not count.
        bool nested = false;
        for (Object* p = c->object().parent(); p && !nested; p = p->parent())
            if (Canvas* outer = p->getComponent<Canvas>(); outer && outer->isActiveAndEnabled()) nested = true;
        if (!nested) roots.push_back(c);
    }
    // Stable, so canvases with the same sorting order stay in the order they were added.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });

    glm::vec2 screen(screen_);
    for (Canvas* c : roots) {
        // At scale 1 on a screen 1080 high, the root context sends canvas y 0 to pixel 1080 and
        // canvas y 1080 to pixel 0.
        float scale = c->scaleFor(screen);
        // Canvas units are y up from the bottom-left; pixels are y down from the top-left.
        Context root{{0, screen.y}, {scale, -scale}, {0, 0}, c->sizeFor(screen), 1, true, true, {}, nullptr, nullptr};
        layoutObject(c->object(), root, true);
    }
    // Runs after the whole walk, since a target graphic may sit on a different object from its
    // selectable and interactability depends on the groups above.
    applyTints();
    stale_ = false;
}

// Appends this object's node, then visits its children with a changed copy of the context, so
// nothing set here leaks to siblings. An inactive object ends the walk for its whole subtree.
void UiSystem::layoutObject(Object& o, const Context& parent, bool root) {
    if (!o.activeInHierarchy()) return;
    RectTransform* rt = nullptr;
    CanvasGroup* group = nullptr;
    ListView* list = nullptr;
    // This object's graphics are pushed before any child is visited, so a first index and a count
    // are enough to find them.
    auto firstGraphic = uint32_t(graphics_.size());
    size_t firstSelectable = selectables_.size();
    bool raycastTarget = false;
    for (Component* c : o.components()) {
        if (c->destroyed()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c)) {
            graphics_.push_back(g);
            // Disabled graphics are listed too and skipped when drawing, but they do not make the
            // object a raycast target.
            raycastTarget = raycastTarget || (g->isActiveAndEnabled() && g->raycastTarget());
        } else if (auto* s = dynamic_cast<Selectable*>(c)) {
            selectables_.push_back(s);
        } else if (auto* r = dynamic_cast<RectTransform*>(c)) {
            if (!rt) rt = r;
        } else if (auto* cg = dynamic_cast<CanvasGroup*>(c)) {
            if (!group && cg->isActiveAndEnabled()) group = cg;
        } else if (auto* lv = dynamic_cast<ListView*>(c)) {
            if (!list && lv->isActiveAndEnabled()) list = lv;
        }
    }

    glm::vec2 min = parent.min, size = parent.size;
    // A root canvas takes the whole screen whatever its own RectTransform or scale says.
    if (rt && !root) rt->localRect(parent.min, parent.size, min, size);
    glm::vec2 pivot = rt ? rt->pivot() : glm::vec2(0.5f);
    glm::vec2 scale = root ? glm::vec2(1) : glm::vec2(o.transform().localScale());

    Context own = parent;
    // The element and its children scale about its pivot.
    glm::vec2 p = min + pivot * size;
    // A point maps to offset + k * point, and this offset keeps the pivot on the same pixel after
    // scaling. With parent offset 0, k 1, pivot at 100 and scale 2, the offset is -100: point 100
    // stays at 100 and point 110 goes to 120.
    own.offset = parent.offset + parent.k * p - parent.k * scale * p;
    own.k = parent.k * scale;
    own.min = min;
    own.size = size;
    PixelRect rect = pixelRect(own.offset + own.k * min, own.offset + own.k * (min + size));
    if (rt) rt->screenRect_ = rect;

    if (group) {
        // Alphas multiply down the tree and the two flags can only turn false, so an inner group
        // cannot re-enable what an outer one switched off.
        own.alpha *= group->alpha();
        own.interactable = own.interactable && group->interactable();
        own.blocks = own.blocks && group->blocksRaycasts();
    }
    for (size_t i = firstSelectable; i < selectables_.size(); ++i) {
        Selectable* s = selectables_[i];
        s->screenRect_ = rect;
        // Read before the group flag changes, so a selectable that this layout turns off can be
        // told from one that was off already. Only the first has a press to end, and it ends
        // without a click.
        bool was = s->isInteractable();
        s->groupInteractable_ = own.interactable;
        if (was && !s->isInteractable()) {
            s->cancelPress();
            stale_ = true;
        }
        // The first active selectable on this object replaces the inherited one; after that the
        // two pointers differ and later ones are passed over. Children inherit it, which is how a
        // press on a button's inner image finds the button.
        if (s->isActiveAndEnabled() && own.selectable == parent.selectable) own.selectable = s;
    }

    // k.y is negative from the flip to y down, and sizes need a positive scale.
    float pixelsPerUnit = std::abs(own.k.y);
    // Taken before the list narrows the clip: the list's own background is cut only by outer
    // lists, while its children are cut by its rect as well.
    std::optional<PixelRect> nodeClip = parent.clip;
    if (list) {
        list->screenRect_ = rect;
        list->pixelsPerUnit_ = pixelsPerUnit;
        // Must come before the children are visited, since it sets the content and row positions
        // that their localRect calls then read.
        list->arrange(size.y);
        own.list = list;
        own.clip = parent.clip ? parent.clip->intersect(rect) : rect;
    }
    nodes_.push_back({&o, rect, nodeClip, own.alpha, pixelsPerUnit, own.blocks, own.selectable, own.list, firstGraphic,
                      uint32_t(graphics_.size()) - firstGraphic, raycastTarget});

    for (Handle h : o.children())
        if (Object* child = engine_.object(h)) layoutObject(*child, own, false);
}

void UiSystem::applyTints() {
    // Everything goes back to white first, so a graphic that is no longer a target loses its old
    // tint.
    for (Graphic* g : graphics_) g->stateTint_ = glm::vec4(1);
    for (Selectable* s : selectables_)
        if (s->isActiveAndEnabled())
            if (Graphic* g = s->targetGraphic()) g->stateTint_ = s->currentTint();
}

// Counts the lines a text takes by filling each line word by word. overflows reports a width that
// breaking at spaces cannot fix, which makes fitTextSize try a smaller size.
int UiSystem::wrappedLines(const std::string& text, float px, float width, bool wrap, bool& overflows) const {
    overflows = false;
    int lines = 0;
    size_t begin = 0;
    // The test includes the end position, so an empty text counts as one line and a text ending in
    // a line break gets an empty last line.
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(begin, end - begin);
        ++lines;
        if (!wrap) {
            if (measure_(paragraph, px) > width) overflows = true;
        } else {
            std::string line;
            size_t w = 0;
            while (w < paragraph.size()) {
                size_t space = paragraph.find(' ', w);
                if (space == std::string::npos) space = paragraph.size();
                std::string word = paragraph.substr(w, space - w);
                w = space + 1;
                if (float wide = measure_(word, px); wide > width) {
                    // Drawn, it breaks inside itself over the lines it needs, and the next word
                    // starts a line of its own.
                    overflows = true;
                    // A word too wide for the rect starts on a fresh line if the current one
                    // already holds something.
                    if (!line.empty()) ++lines;
                    // A word 250 wide in a width of 100 needs 3 lines, one of which is already
                    // counted, so 2 are added. The lower bound of 1 on the width avoids dividing
                    // by zero.
                    lines += std::max(int(std::ceil(wide / std::max(width, 1.0f))) - 1, 0);
                    // Keeping the whole wide word as the current line makes the next join measure
                    // too wide, which forces the break.
                    line = std::move(word);
                    continue;
                }
                std::string longer = line.empty() ? word : line + " " + word;
                if (measure_(longer, px) <= width) {
                    line = std::move(longer);
                } else {
                    ++lines;
                    line = std::move(word);
                }
            }
        }
        begin = end + 1;
    }
    return lines;
}

float UiSystem::textHeight(const std::string& text, float pixelSize, float width) const {
    // Needed because wrappedLines would count one line for an empty text.
    if (text.empty()) return 0;
    bool overflows = false;
    // Two lines at 20 pixels come to 2 * 20 * 1.2 = 48.
    return float(wrappedLines(text, pixelSize, width, true, overflows)) * pixelSize * lineHeightFactor;
}

float UiSystem::fitTextSize(const std::string& text, float size, float minSize, bool wrap, const PixelRect& r) const {
    auto fits = [&](float px) {
        bool overflows = false;
        int lines = wrappedLines(text, px, r.w, wrap, overflows);
        return !overflows && lines * px * lineHeightFactor <= r.h;
    };
    // Steps down a pixel at a time and ends exactly on the minimum: 12.5 with minimum 10 tries
    // 12.5, 11.5 and 10.5, then returns 10 untested, so the result may still not fit. A size
    // already below the minimum is returned as it is.
    float px = size;
    while (px > minSize && !fits(px)) px = std::max(minSize, px - 1);
    return px;
}

void UiSystem::drawCanvases() {
    drawList_.clear();
    drawList_.screenWidth = screen_.x;
    drawList_.screenHeight = screen_.y;
    Selectable* hovered = nullptr;
    // No hover look until the mouse has moved once, or while its button is held, when the pressed
    // look takes over.
    if (mouseMoved_ && !pointers_.contains(mousePointer)) hovered = selectableAt(lastMouse_);
    for (const Node& n : nodes_) {
        if (n.rect.w <= 0 || n.rect.h <= 0) continue;
        for (uint32_t i = 0; i < n.graphicCount; ++i) {
            Graphic* g = graphics_[n.firstGraphic + i];
            if (!g->isActiveAndEnabled()) continue;
            glm::vec4 color = g->color() * g->stateTint_;
            color.a *= n.alpha;
            if (color.a <= 0) continue;
            if (auto* image = dynamic_cast<Image*>(g)) {
                addImage(n, *image, color, hovered);
            } else if (auto* text = dynamic_cast<Text*>(g); text && !text->text().empty()) {
                UiTextCommand c;
                c.text = text->text();
                c.rect = n.rect;
                // Font sizes are in canvas units and the command wants pixels; the best-fit
                // minimum is converted the same way so the two compare.
                c.pixelSize = text->fontSize() * n.pixelsPerUnit;
                if (text->bestFit())
                    c.pixelSize =
                        fitTextSize(c.text, c.pixelSize, text->minFontSize() * n.pixelsPerUnit, text->wrap(), n.rect);
                // A pressed button's label sinks with it.
                if (Selectable* s = n.selectable; s && s->pressedLook() && s->isInteractable())
                    c.rect.y += pressSink * n.pixelsPerUnit;
                c.color = color;
                c.hAlign = text->hAlign();
                c.vAlign = text->vAlign();
                c.wrap = text->wrap();
                c.clip = n.clip;
                drawList_.add(std::move(c));
            }
        }
    }
    drawFade();
}

void UiSystem::addImage(const Node& n, const Image& image, glm::vec4 color, Selectable* hovered) {
    UiRectCommand c;
    c.rect = n.rect;
    c.texture = image.texture();
    c.fill = image.fillMethod();
    c.fillAmount = image.fillAmount();
    c.fillOrigin = image.fillOrigin();
    c.fillClockwise = image.fillClockwise();
    c.clip = n.clip;
    c.rotation = turnOnScreen(image.transform().localRotation());
    bool plain = c.texture == 0;
    // Half the shorter side is the limit: a 40 by 20 rect gets at most 10.
    if (plain) c.radius = std::min(image.cornerRadius() * n.pixelsPerUnit, std::min(c.rect.w, c.rect.h) * 0.5f);
    // A button answers the pointer: it brightens under the mouse and sinks while pressed, over
    // a shadow that shrinks as it goes down. Only the look moves; the hit rect stays put.
    Selectable* s = n.selectable;
    // Only the selectable's target graphic reacts, so an icon that inherits the same button
    // neither brightens nor sinks with it.
    bool live = s && s->isInteractable() && s->targetGraphic() == &image;
    bool pressed = live && s->pressedLook();
    // Goes 14% of the way to white, so a channel of 0.5 becomes 0.57; alpha is left alone.
    if (live && s == hovered && !pressed) color = glm::vec4(glm::mix(glm::vec3(color), glm::vec3(1), 0.14f), color.a);
    float shadow = plain ? image.shadow() * n.pixelsPerUnit : 0;
    if (shadow > 0) {
        // Copied before the sink is applied, so the shadow is placed from the resting position. It
        // is added first and so lies under the image.
        UiRectCommand back = c;
        // A horizontal bar casts a shadow only as long as its filled part; a radial fill gets the
        // full shape.
        back.fill = image.fillMethod() == ImageFill::Horizontal ? ImageFill::Horizontal : ImageFill::None;
        // A shadow of 10 pixels drops 3.5 at rest and 1.2 while pressed.
        back.rect.y += shadow * (pressed ? 0.12f : 0.35f);
        back.feather = shadow;
        back.color = {0.12f, 0.06f, 0.2f, 0.28f * color.a};
        drawList_.add(back);
    }
    if (pressed && s) c.rect.y += pressSink * n.pixelsPerUnit;
    c.color = color;
    drawList_.add(c);
}

void UiSystem::setSceneFade(float seconds, const glm::vec4& colour) {
    // Both are set, so a fade-in starts at once; a zero or negative time turns it off.
    fadeSeconds_ = fadeLeft_ = std::max(seconds, 0.0f);
    fadeColour_ = colour;
}

void UiSystem::setSceneFadeOut(float seconds) { fadeOutSeconds_ = std::max(seconds, 0.0f); }

// Holds a scene change back until the screen is covered. The first call starts the countdown and
// answers no, drawFade runs it down frame by frame, and a call after it reaches 0 answers yes.
// sceneUnloading then resets it to -1, meaning no fade-out is running.
bool UiSystem::sceneChangeReady() {
    // The first scene has nothing to fade out of.
    if (fadeOutSeconds_ <= 0 || engine_.activeScene().empty()) return true;
    if (fadeOutLeft_ < 0) {
        fadeOutLeft_ = fadeOutSeconds_;
        return false;
    }
    return fadeOutLeft_ <= 0;
}

void UiSystem::drawFade() {
    // Eases in and out with flat ends: 0.25 gives about 0.16, 0.5 gives 0.5.
    auto ease = [](float t) { return t * t * (3 - 2 * t); };
    float dt = float(engine_.time().unscaledDeltaTime);
    float in = 0, out = 0;
    if (fadeLeft_ > 0 && fadeSeconds_ > 0) {
        in = ease(fadeLeft_ / fadeSeconds_);
        // Subtracted after use, so the first frame of a fade-in is fully covered.
        fadeLeft_ -= dt;
    }
    if (fadeOutLeft_ >= 0 && fadeOutSeconds_ > 0) {
        out = ease(1 - fadeOutLeft_ / fadeOutSeconds_);
        // Stops at 0 rather than going below, because a negative value means no fade-out and would
        // uncover the screen before the scene has changed.
        fadeOutLeft_ = std::max(fadeOutLeft_ - dt, 0.0f);
    }
    // A change asked for while the screen still fades in goes on from the dusk already there.
    float alpha = std::max(in, out);
    if (alpha <= 0) return;
    UiRectCommand c;
    c.rect = {0, 0, float(screen_.x), float(screen_.y)};
    c.color = fadeColour_;
    c.color.a *= alpha;
    drawList_.add(c);
}

std::vector<std::pair<const Selectable*, PixelRect>> UiSystem::interactableRects() {
    if (stale_) layout();
    std::vector<std::pair<const Selectable*, PixelRect>> candidates, out;
    for (const Node& n : nodes_) {
        Selectable* s = n.selectable;
        // The same conditions a press needs, plus being visible.
        if (!s || !s->isInteractable() || !n.raycastTarget || n.alpha <= 0) continue;
        if (&s->object() != n.object) continue;  // a label or an inner part: the button's own rect counts
        candidates.emplace_back(s, n.rect);
    }
    // A candidate counts only if a hit at its centre finds it, so one that is covered or scrolled
    // out of its list is left out.
    for (const auto& [s, rect] : candidates)
        if (selectableAt(rect.centre()) == s) out.emplace_back(s, rect);
    return out;
}

// Pointers.

const UiSystem::Node* UiSystem::hit(glm::vec2 p) {
    // The returned node points into nodes_, so it is good only until the next layout.
    if (stale_) layout();
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        // A point outside the node's clip misses it even inside its rect, which keeps rows
        // scrolled out of a list from taking presses.
        if (!n.blocks || !n.rect.contains(p) || (n.clip && !n.clip->contains(p))) continue;
        if (n.raycastTarget) return &n;
    }
    return nullptr;
}

Selectable* UiSystem::selectableAt(glm::vec2 p) {
    const Node* n = hit(p);
    // Null can also mean that something was hit which belongs to no selectable; it still covers
    // what lies below.
    return n ? n->selectable : nullptr;
}

bool UiSystem::overGuiButton(glm::vec2 p) const {
    // Input comes before this frame's GUI pass, so the rects of the last finished pass are used.
    return std::any_of(lastGuiButtons_.begin(), lastGuiButtons_.end(),
                       [&](const PixelRect& r) { return r.contains(p); });
}

void UiSystem::pointerDown(int id, glm::vec2 p) {
    // A second down without an up first ends the earlier press, so its selectable is not left
    // held.
    if (pointers_.contains(id)) pointerUp(id, p);
    Pointer ptr;
    ptr.start = ptr.position = p;
    // Asked first because the GUI is drawn over the canvases. Such a press stays with the GUI
    // until it is lifted.
    if (overGuiButton(p)) {
        ptr.toGui = true;
        pointers_[id] = ptr;
        return;
    }
    const Node* n = hit(p);
    Selectable* s = n ? n->selectable : nullptr;
    if (n) ptr.list = n->list;
    // A dimmed or already held selectable does not take the press, but the pointer is still stored
    // with its list, so a drag from there can scroll.
    bool takes = s && s->isInteractable() && !s->held();
    if (takes) ptr.pressed = s;
    // Stored before the handler runs, since a handler can run listeners that change the UI; the
    // node is not used after that.
    pointers_[id] = ptr;
    if (takes) {
        s->pointerDown(id, p);
        stale_ = true;
    }
}

void UiSystem::pointerMove(int id, glm::vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& ptr = it->second;
    bool moved = p != ptr.position;
    ptr.position = p;
    if (ptr.toGui || !moved) return;
    Selectable* s = ptr.pressed.get();
    ListView* list = ptr.list.get();
    // A slider keeps its own drags; anything else in a list lets a vertical drag scroll it.
    if (list && !ptr.dragging && std::abs(p.y - ptr.start.y) > dragThreshold && !dynamic_cast<Slider*>(s)) {
        ptr.dragging = true;
        // Measured from here and not from the press, so the list does not jump by the threshold
        // when the drag begins.
        ptr.dragOrigin = p;
        list->dragStartScroll_ = list->scroll();
        // Ends the press without a click, and forgetting it below keeps the later lift from
        // reaching the button.
        if (s) {
            s->cancelPress();
            stale_ = true;
        }
        ptr.pressed = nullptr;
        return;
    }
    if (ptr.dragging) {
        if (list) {
            // Pixel y grows downwards, so moving up scrolls on: from 400 to 350 at 2 pixels per
            // unit adds 25. Working from the start offset keeps rounding from adding up.
            list->setScroll(list->dragStartScroll_ + (ptr.dragOrigin.y - p.y) / list->pixelsPerUnit_);
            stale_ = true;
        }
        return;
    }
    if (s) {
        bool over = selectableAt(p) == s;
        s->pointerMove(id, p, over);
        stale_ = true;
    }
}

void UiSystem::pointerUp(int id, glm::vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied and erased before the handler runs, so a listener sees this pointer as already
    // lifted.
    Pointer ptr = it->second;
    pointers_.erase(it);
    if (ptr.toGui) {
        // Only noted here; guiButton decides during this frame's GUI pass whether it was a click.
        guiReleases_.push_back({ptr.start, p});
        return;
    }
    Selectable* s = ptr.pressed.get();
    if (ptr.dragging || !s) return;
    bool over = selectableAt(p) == s;
    s->pointerUp(id, over);
    stale_ = true;
}

void UiSystem::deliverPointers() {
    Input& in = engine_.input();
    glm::vec2 mouse = in.mousePosition();
    // Once true it stays true.
    mouseMoved_ = mouseMoved_ || mouse != lastMouse_;
    lastMouse_ = mouse;
    // Down, move, up in this order lets a click that starts and ends within one frame count in
    // full.
    if (in.mouseButtonDown(0)) pointerDown(mousePointer, mouse);
    pointerMove(mousePointer, mouse);
    if (in.mouseButtonUp(0)) pointerUp(mousePointer, mouse);

    std::vector<int> seen;
    const std::vector<Input::Touch> touches = in.touches();  // listeners may feed input meanwhile
    for (const Input::Touch& t : touches) {
        seen.push_back(t.id);
        bool known = pointers_.contains(t.id);
        switch (t.phase) {
            case Input::Touch::Phase::Began: pointerDown(t.id, t.position); break;
            case Input::Touch::Phase::Moved:
            case Input::Touch::Phase::Stationary:
                // A finger still down after sceneUnloading cleared the pointers is unknown here
                // and starts a new press.
                if (known)
                    pointerMove(t.id, t.position);
                else
                    pointerDown(t.id, t.position);
                break;
            case Input::Touch::Phase::Ended:
                // A tap can begin and end within one frame.
                if (!known) pointerDown(t.id, t.position);
                pointerUp(t.id, t.position);
                break;
        }
    }
    // A finger that vanished without an end lifts where it was last seen.
    std::vector<std::pair<int, glm::vec2>> lost;
    for (const auto& [id, ptr] : pointers_)
        if (id >= 0 && std::find(seen.begin(), seen.end(), id) == seen.end()) lost.emplace_back(id, ptr.position);
    // Done after the search, because pointerUp erases from the map that loop walks.
    for (const auto& [id, p] : lost) pointerUp(id, p);

    // Taken out before delivery, so events queued by a listener wait for the next frame instead of
    // growing the vector being walked.
    auto events = std::move(script_);
    script_.clear();
    for (const ScriptEvent& e : events) {
        if (e.down) {
            pointerDown(e.pointer, e.position);
        } else {
            auto it = pointers_.find(e.pointer);
            // releaseBound queues its release without a real position, so the place where the
            // pointer was last seen is used.
            pointerUp(e.pointer, it != pointers_.end() ? it->second.position : e.position);
        }
    }
}

void UiSystem::scrollWheel() {
    float wheel = engine_.input().axis("Mouse ScrollWheel");
    if (wheel == 0) return;
    if (const Node* n = hit(engine_.input().mousePosition()); n && n->list) {
        // A positive wheel value scrolls towards the top: from 100, one notch with step 60 goes to
        // 40.
        n->list->setScroll(n->list->scroll() - wheel * n->list->wheelStep());
        stale_ = true;
    }
}

// Frame.

void UiSystem::beforeUpdate() {
    // Cleared before new input, so a release is visible to one GUI pass only.
    guiReleases_.clear();
    layout();
    deliverPointers();
    scrollWheel();
}

void UiSystem::render() {
    // Laid out again because the update since the input step may have moved, added or removed
    // elements.
    layout();
    drawCanvases();
}

void UiSystem::beginGui() {
    guiButtons_.clear();
    guiPass_ = true;
    Gui::setPass(this);
}

void UiSystem::gui() {
    guiPass_ = false;
    Gui::setPass(nullptr);
    // Kept for overGuiButton, which next frame's input asks before the new pass has run.
    lastGuiButtons_ = std::move(guiButtons_);
    guiButtons_.clear();
    // The nodes point at objects that the end of the frame may destroy.
    nodes_.clear();
    selectables_.clear();
    graphics_.clear();
    stale_ = true;
}

void UiSystem::sceneUnloading() {
    if (!script_.empty())
        Log::info("UI: a scene load drops " + std::to_string(script_.size()) + " scripted pointer events");
    script_.clear();
    pointers_.clear();
    // The new scene starts fully covered and fades in.
    fadeLeft_ = fadeSeconds_;
    fadeOutLeft_ = -1;
    nodes_.clear();
    selectables_.clear();
    graphics_.clear();
    lastGuiButtons_.clear();
    stale_ = true;
}

bool UiSystem::guiButton(const PixelRect& r, bool& pressedLook) {
    guiButtons_.push_back(r);
    // Looks pressed while a pointer that went down inside the rect is still over it; sliding off
    // removes the look and sliding back restores it.
    pressedLook = std::any_of(pointers_.begin(), pointers_.end(), [&](const auto& entry) {
        const Pointer& p = entry.second;
        return p.toGui && r.contains(p.start) && r.contains(p.position);
    });
    // A click needs both ends inside the rect, so lifting elsewhere cancels it.
    return std::any_of(guiReleases_.begin(), guiReleases_.end(),
                       [&](const GuiRelease& g) { return r.contains(g.start) && r.contains(g.end); });
}

// Scripted presses.

template <class T, class Match>
T* UiSystem::topmostBound(const char* what, const std::string& operation, const std::string& arg, Match matches) {
    // Always laid out afresh, since a script may have changed the scene just before.
    layout();
    PixelRect screen{0, 0, float(screen_.x), float(screen_.y)};
    bool dimmed = false;
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        glm::vec2 c = n.rect.centre();
        // The centre is where the scripted press will land, so it must be on screen and inside the
        // clip.
        if (n.alpha <= 0 || n.rect.w <= 0 || n.rect.h <= 0 || !screen.contains(c) || (n.clip && !n.clip->contains(c)))
            continue;
        for (T* t : n.object->getComponents<T>()) {
            if (!t->isActiveAndEnabled() || !matches(*t)) continue;
            if (t->isInteractable()) return t;
            // Only changes the wording of the warning; the search goes on for one that can be
            // pressed.
            dimmed = true;
        }
    }
    Log::warning(std::string("UI: no visible ") + (dimmed ? "interactable " : "") + what + " bound to " +
                 describeBinding(operation, arg) + (dimmed ? " (only dimmed ones)" : ""));
    return nullptr;
}

bool UiSystem::reaches(Selectable& target, glm::vec2 p, const char* what, const std::string& name) {
    std::string cover = "a GUI button";
    // Checks in the same order as pointerDown, GUI first and then the topmost node, so the answer
    // foretells who gets the press.
    if (!overGuiButton(p)) {
        const Node* n = hit(p);
        if (n && n->selectable == &target) return true;
        cover = n ? "'" + n->object->name() + "'" : "nothing: no raycast-target graphic there";
    }
    Log::warning(std::string("UI: the ") + what + " bound to " + name + " is covered at its centre by " + cover +
                 ", which takes the press");
    return false;
}

int UiSystem::freeScriptPointer() const {
    // Starts at -3 and ends one below the lowest id in use, whatever order the map gives: with -3
    // and -5 held the result is -6.
    int id = scriptPressPointer - 1;
    for (const auto& [key, held] : scriptHolds_)
        if (held <= id) id = held - 1;
    return id;
}

bool UiSystem::pressBound(const std::string& operation, const OpArg& arg) {
    std::string argText = describeArg(arg);
    auto* b = topmostBound<Button>("button", operation, argText,
                                   [&](const Button& b) { return b.binding().matches(operation, argText); });
    if (!b) return false;
    glm::vec2 c = b->screenRect().centre();
    // Both events go to the next deliverPointers, so the click takes one frame. They are queued
    // even if the button is covered; the result tells whether the press will reach it.
    script_.push_back({scriptPressPointer, c, true});
    script_.push_back({scriptPressPointer, c, false});
    return reaches(*b, c, "button", describeBinding(operation, argText));
}

bool UiSystem::holdBound(const std::string& operation, const OpArg& arg) {
    std::string argText = describeArg(arg);
    // The line break keeps pairs apart that would join to the same text, such as ab with c and a
    // with bc.
    std::string key = operation + '\n' + argText;
    if (scriptHolds_.contains(key)) {
        Log::warning("UI: the hold button " + describeBinding(operation, argText) + " is already held by the script");
        return false;
    }
    auto* h = topmostBound<HoldButton>("hold button", operation, argText,
                                       [&](const HoldButton& h) { return h.matches(operation, argText); });
    if (!h) return false;
    int id = freeScriptPointer();
    // Recorded even when the button turns out to be covered, so the hold still has to be ended
    // with releaseBound.
    scriptHolds_[key] = id;
    glm::vec2 c = h->screenRect().centre();
    script_.push_back({id, c, true});
    return reaches(*h, c, "hold button", describeBinding(operation, argText));
}

bool UiSystem::releaseBound(const std::string& operation, const OpArg& arg) {
    std::string argText = describeArg(arg);
    auto it = scriptHolds_.find(operation + '\n' + argText);
    if (it == scriptHolds_.end()) {
        Log::warning("UI: the hold button " + describeBinding(operation, argText) + " is not held by the script");
        return false;
    }
    script_.push_back({it->second, {0, 0}, false});
    // The id may be given out again before the release is delivered; that works because events run
    // in order and this release is queued before any new press.
    scriptHolds_.erase(it);
    return true;
}

}  // namespace eng
