#pragma once
#include "content/Palette.h"
#include "engine/core/Engine.h"
#include "engine/core/Operations.h"
#include "engine/data/DataReader.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// Builds a screen's UI from layout data under assets/menus/. Coordinates are canvas units of the
// 1920x1080 reference: an element's "at" is its centre's offset from its anchor point in the parent
// ("anchor", 0..1 from the top-left; the centre by default), y pointing down; "size" is [w, h];
// "fill": true (or an inset) stretches it over the parent. Colours are palette names of
// style.json or "#RRGGBB[AA]". A bad field is one error line naming the file and the path inside
// it, and that element (with its children) is left out.
//
// Element types: "panel" (a colour rectangle), "text", "button" (with "label", "style",
// "operation" and an int "arg", bound to the screen's behaviour by name; "shows"/"hides" list
// element paths that its click also switches), "slider" (a progress bar) and "group".
// Panels that do not fill their parent, buttons and bars are rounded and cast a soft shadow by
// style.json's "look"; "radius" and "shadow" override it per element.
// Every element may have "name", "active": false, "children" and "behaviours" (names of the
// game's registered behaviours, or {"type": name, field: value}; see content/GameBehaviours.h).
class UiLayout {
public:
    // `file` names the layout in error lines; the palette comes from menus/style.json.
    explicit UiLayout(std::string file);

    // A screen-space canvas on the 1920x1080 reference, as a root object.
    eng::Object* canvas(eng::Engine& engine, const std::string& name, int sortingOrder = 0) const;
    // Reads the layout file, builds its "elements" under `canvas` and wires their switches.
    // Returns the file's root for the screen's other members; nullopt (one error line) when the
    // file or its "elements" cannot be read.
    std::optional<eng::DataNode> buildScreen(eng::Object& canvas, eng::Behaviour* target);
    // Builds every element of the array `elements` under `parent`.
    void build(eng::Object& parent, const eng::DataNode& elements, eng::Behaviour* target);
    void build(eng::Object& parent, const nlohmann::json& elements, const std::string& path, eng::Behaviour* target);
    // One element; null (and one error line) when its data is bad.
    eng::Object* element(eng::Object& parent, const eng::DataNode& node, eng::Behaviour* target);
    eng::Object* element(eng::Object& parent, const nlohmann::json& node, const std::string& path,
                         eng::Behaviour* target);
    // The shared loading overlay of style.json, inactive, without its bar or its percentage unless asked.
    eng::Object* loadingOverlay(eng::Object& parent, bool withBar, bool withPercent);
    // Resolves the "shows"/"hides" paths of the buttons built so far, relative to `root`.
    void wireSwitches(eng::Object& root);

    // A button made in code with the layout's look; `operation` (with `arg`) is bound on `target`.
    eng::Object* button(eng::Object& parent, const std::string& name, const std::string& label,
                        const std::string& style, glm::vec2 at, glm::vec2 size, eng::Behaviour* target,
                        const std::string& operation, std::optional<int> arg = std::nullopt);
    // A colour of the palette or "#RRGGBB[AA]"; throws a DataError at the value's path otherwise.
    glm::vec4 color(const eng::DataNode& value) const { return palette_.colour(value); }
    const Palette& palette() const { return palette_; }
    const std::string& file() const { return file_; }

private:
    struct Switch {
        eng::Object* button;
        std::vector<std::string> shows, hides;
        std::string path;
    };
    // Builds the element into `o`; a DataError leaves `o` for the caller to take away.
    void fill(eng::Object& o, const eng::DataNode& node, eng::Behaviour* target);
    void place(eng::Object& o, const eng::DataNode& node) const;
    void styleButton(eng::Object& o, const std::string& style, const std::string& label, float textSize,
                     const eng::DataNode& at);
    std::optional<eng::DataNode> styleMember(const char* key) const;
    // A number of style.json's "look" (corner radii and shadows in canvas units); 0 when absent.
    float lookOf(const char* key) const;

    std::string file_;
    std::optional<eng::DataNode> style_;
    Palette palette_;
    std::vector<Switch> switches_;
};

// The component T on the object at `path` under `root`; null and one error line when missing.
template <class T>
T* findIn(eng::Object& root, const std::string& path, const std::string& screen);
eng::Object* findObjectIn(eng::Object& root, const std::string& path, const std::string& screen);
void missingComponent(const std::string& path, const std::string& component, const std::string& screen);

template <class T>
T* findIn(eng::Object& root, const std::string& path, const std::string& screen) {
    eng::Object* o = findObjectIn(root, path, screen);
    if (!o) return nullptr;
    T* t = o->template getComponent<T>();
    if (!t) missingComponent(path, eng::classInfoOf<T>().name, screen);
    return t;
}
