#include "content/ui/UiLayout.h"

#include "content/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <utility>

namespace {
constexpr glm::vec4 magenta{1, 0, 1, 1};  // an unknown colour shows itself

std::optional<glm::vec4> hexColor(const std::string& text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        char part[3] = {text[1 + i * 2], text[2 + i * 2], 0};
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(part, &end, 16));
        if (end != part + 2) return std::nullopt;
    }
    return glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
}

eng::TextHAlign alignment(const std::string& name) {
    if (name == "left") return eng::TextHAlign::Left;
    if (name == "right") return eng::TextHAlign::Right;
    return eng::TextHAlign::Center;
}
}  // namespace

UiLayout::UiLayout(std::string file) : file_(std::move(file)) {
    if (auto style = Assets::loadJson("menus/style.json"); style && style->is_object())
        style_ = std::move(*style);
    else
        style_ = nlohmann::json::object();
}

void UiLayout::bad(const std::string& path, const std::string& expected) const {
    eng::Log::error(file_ + ": " + path + ": expected " + expected);
}

eng::Object* UiLayout::canvas(eng::Engine& engine, const std::string& name, int sortingOrder) const {
    eng::Object* root = engine.createObject(name);
    auto* c = root->addComponent<eng::Canvas>();
    c->setReferenceResolution({1920, 1080});
    c->setSortingOrder(sortingOrder);
    return root;
}

std::optional<glm::vec4> UiLayout::paletteColor(const std::string& name) const {
    const auto& colors = style_.contains("colors") ? style_["colors"] : nlohmann::json::object();
    if (colors.is_object() && colors.contains(name) && colors[name].is_string())
        return hexColor(colors[name].get<std::string>());
    return std::nullopt;
}

glm::vec4 UiLayout::color(const nlohmann::json& value, const std::string& path) const {
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        if (auto c = text.starts_with('#') ? hexColor(text) : paletteColor(text)) return *c;
    }
    bad(path, "a colour of menus/style.json's palette or \"#RRGGBB[AA]\"");
    return magenta;
}

glm::vec2 UiLayout::pair(const nlohmann::json& node, const char* key, glm::vec2 fallback,
                         const std::string& path) const {
    if (!node.contains(key)) return fallback;
    const auto& v = node[key];
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return {v[0].get<float>(), v[1].get<float>()};
    bad(path + "." + key, "[x, y]");
    return fallback;
}

std::string UiLayout::string(const nlohmann::json& node, const char* key, const std::string& fallback,
                             const std::string& path) const {
    if (!node.contains(key)) return fallback;
    if (node[key].is_string()) return node[key].get<std::string>();
    bad(path + "." + key, "a string");
    return fallback;
}

float UiLayout::number(const nlohmann::json& node, const char* key, float fallback, const std::string& path) const {
    if (!node.contains(key)) return fallback;
    if (node[key].is_number()) return node[key].get<float>();
    bad(path + "." + key, "a number");
    return fallback;
}

bool UiLayout::flag(const nlohmann::json& node, const char* key, bool fallback, const std::string& path) const {
    if (!node.contains(key)) return fallback;
    if (node[key].is_boolean()) return node[key].get<bool>();
    bad(path + "." + key, "true or false");
    return fallback;
}

void UiLayout::place(eng::Object& o, const nlohmann::json& node, const std::string& path) const {
    auto* rect = o.addComponent<eng::RectTransform>();
    if (node.contains("fill")) {
        const auto& f = node["fill"];
        if (f.is_boolean() || f.is_number()) {
            rect->fill(f.is_number() ? f.get<float>() : 0.0f);
            return;
        }
        bad(path + ".fill", "true or an inset");
    }
    // Designers think top-left and y down; the rect transform has y up.
    glm::vec2 anchor = pair(node, "anchor", {0.5f, 0.5f}, path);
    glm::vec2 at = pair(node, "at", {0, 0}, path);
    rect->setAnchors({anchor.x, 1 - anchor.y}, {anchor.x, 1 - anchor.y});
    rect->setPivot({0.5f, 0.5f});
    rect->setAnchoredPosition({at.x, -at.y});
    rect->setSizeDelta(pair(node, "size", {200, 100}, path));
}

void UiLayout::build(eng::Object& parent, const nlohmann::json& elements, const std::string& path,
                     eng::Behaviour* target) {
    if (!elements.is_array()) {
        bad(path, "an array of elements");
        return;
    }
    for (size_t i = 0; i < elements.size(); ++i)
        element(parent, elements[i], path + "[" + std::to_string(i) + "]", target);
}

eng::Object* UiLayout::element(eng::Object& parent, const nlohmann::json& node, const std::string& path,
                               eng::Behaviour* target) {
    if (!node.is_object()) {
        bad(path, "an element object");
        return nullptr;
    }
    std::string type = string(node, "type", "", path);
    std::string name = string(node, "name", type, path);
    eng::Object* o = parent.engine().createObject(name, &parent);
    place(*o, node, path);

    if (type == "panel") {
        auto* image = o->addComponent<eng::Image>();
        image->setColor(color(node.value("color", nlohmann::json("panel")), path + ".color"));
        image->setRaycastTarget(flag(node, "blocks", true, path));
    } else if (type == "text") {
        auto* text = o->addComponent<eng::Text>();
        text->setText(string(node, "text", "", path));
        text->setFontSize(number(node, "textSize", 48, path));
        text->setColor(color(node.value("color", nlohmann::json("ink")), path + ".color"));
        text->setAlignment(alignment(string(node, "align", "center", path)), eng::TextVAlign::Middle);
        text->setRaycastTarget(false);
    } else if (type == "button") {
        styleButton(*o, string(node, "style", "primary", path), string(node, "label", "", path),
                    number(node, "textSize", 0, path), path);
        auto* button = o->getComponent<eng::Button>();
        std::string operation = string(node, "operation", "", path);
        eng::OpArg arg;
        bool argumentOk = true;
        if (node.contains("arg")) {
            argumentOk = node["arg"].is_number_integer();
            if (argumentOk)
                arg = node["arg"].get<int>();
            else
                bad(path + ".arg", "an integer");
        }
        // A press of a button bound with a wrong argument would only fail later; leave it unbound.
        if (!operation.empty() && argumentOk) {
            if (!target || !target->hasOperation(operation))
                eng::Log::error(file_ + ": " + path + ".operation: '" + operation + "' is not an operation of " +
                                (target ? target->className() : std::string("this screen")));
            else
                button->bind(target, operation, arg);
        }
        if (!flag(node, "interactable", true, path)) button->setInteractable(false);
        Switch sw{o, {}, {}, path};
        for (auto [key, list] : {std::pair{"shows", &sw.shows}, {"hides", &sw.hides}}) {
            if (!node.contains(key)) continue;
            if (!node[key].is_array()) {
                bad(path + "." + key, "an array of element paths");
                continue;
            }
            for (const auto& p : node[key])
                if (p.is_string()) list->push_back(p.get<std::string>());
        }
        if (!sw.shows.empty() || !sw.hides.empty()) switches_.push_back(std::move(sw));
    } else if (type == "slider") {
        auto* back = o->addComponent<eng::Image>();
        back->setColor(color(node.value("color", nlohmann::json("barBack")), path + ".color"));
        eng::Object* fillArea = parent.engine().createObject("Fill", o);
        fillArea->addComponent<eng::RectTransform>()->fill(6);
        auto* fill = fillArea->addComponent<eng::Image>();
        fill->setColor(color(node.value("fillColor", nlohmann::json("barFill")), path + ".fillColor"));
        fill->setRaycastTarget(false);
        auto* slider = o->addComponent<eng::Slider>();
        slider->setTargetGraphic(back);
        slider->setFillImage(fill);
        // A progress bar: the player watches it, never drags it.
        slider->setTints(glm::vec4(1), glm::vec4(1), glm::vec4(1));
        slider->setInteractable(false);
    } else if (type != "group") {
        bad(path + ".type", "panel, text, button, slider or group");
    }

    if (node.contains("children")) build(*o, node["children"], path + ".children", target);
    if (!flag(node, "active", true, path)) o->setActive(false);
    return o;
}

void UiLayout::styleButton(eng::Object& o, const std::string& style, const std::string& label, float textSize,
                           const std::string& path) {
    const auto& styles = style_.contains("buttons") ? style_["buttons"] : nlohmann::json::object();
    nlohmann::json look = styles.is_object() && styles.contains(style) ? styles[style] : nlohmann::json::object();
    if (look.empty()) bad(path + ".style", "a button style of menus/style.json");
    auto* image = o.addComponent<eng::Image>();
    image->setColor(color(look.value("fill", nlohmann::json("primary")), path + ".style.fill"));
    auto* button = o.addComponent<eng::Button>();
    // Closed buttons read as closed: grey and see-through.
    button->setTints(glm::vec4(1), glm::vec4(0.85f, 0.85f, 0.85f, 1), glm::vec4(0.55f, 0.55f, 0.6f, 0.55f));
    if (label.empty()) return;
    eng::Object* caption = o.engine().createObject("Label", &o);
    caption->addComponent<eng::RectTransform>()->fill(8);
    auto* text = caption->addComponent<eng::Text>();
    text->setText(label);
    text->setFontSize(textSize > 0 ? textSize : number(look, "textSize", 56, path + ".style"));
    text->setColor(color(look.value("text", nlohmann::json("buttonText")), path + ".style.text"));
    text->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    text->setBestFit(true, 20);
    text->setRaycastTarget(false);
}

eng::Object* UiLayout::button(eng::Object& parent, const std::string& name, const std::string& label,
                              const std::string& style, glm::vec2 at, glm::vec2 size, eng::Behaviour* target,
                              const std::string& operation, std::optional<int> arg) {
    nlohmann::json node = {{"type", "button"},      {"name", name},       {"label", label},
                           {"style", style},        {"at", {at.x, at.y}}, {"size", {size.x, size.y}},
                           {"operation", operation}};
    if (arg) node["arg"] = *arg;
    return element(parent, node, name, target);
}

eng::Object* UiLayout::loadingOverlay(eng::Object& parent, bool withBar, bool withPercent) {
    nlohmann::json node =
        style_.contains("loadingOverlay") && style_["loadingOverlay"].is_object()
            ? style_["loadingOverlay"]
            : nlohmann::json{{"type", "panel"}, {"name", "Loading"}, {"fill", true}, {"active", false}};
    if (node.contains("children") && node["children"].is_array()) {
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& child : node["children"]) {
            std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                                   ? child["name"].get<std::string>()
                                   : "";
            if ((name == "Bar" && !withBar) || (name == "Percent" && !withPercent)) continue;
            kept.push_back(child);
        }
        node["children"] = kept;
    }
    // Errors in it belong to the style file, not to the screen's layout.
    std::string screenFile = std::exchange(file_, "menus/style.json");
    eng::Object* overlay = element(parent, node, "loadingOverlay", nullptr);
    file_ = std::move(screenFile);
    return overlay;
}

void UiLayout::wireSwitches(eng::Object& root) {
    for (const Switch& sw : switches_) {
        auto* button = sw.button->getComponent<eng::Button>();
        for (auto [paths, show] : {std::pair{&sw.shows, true}, {&sw.hides, false}}) {
            for (const std::string& p : *paths) {
                eng::Object* target = root.findPath(p);
                if (!target) {
                    bad(sw.path, "an element at '" + p + "' to switch");
                    continue;
                }
                eng::Ref<eng::Object> ref = target;
                button->addListener([ref, show] {
                    if (eng::Object* o = ref.get()) o->setActive(show);
                });
            }
        }
    }
    switches_.clear();
}

eng::Object* findObjectIn(eng::Object& root, const std::string& path, const std::string& screen) {
    eng::Object* o = root.findPath(path);
    if (!o) eng::Log::error(screen + ": the layout has no element '" + path + "' under '" + root.name() + "'");
    return o;
}

void missingComponent(const std::string& path, const std::string& component, const std::string& screen) {
    eng::Log::error(screen + ": the element '" + path + "' has no " + component);
}
