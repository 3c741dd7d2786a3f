/*
 * Maintains the object tree through handles: each object holds its parent's handle and an ordered
 * list of children, while objects without a parent are listed in the engine's roots. Handles are
 * resolved through the engine whenever the tree is walked. Reparenting and reordering edit these
 * lists, and changes of activity are passed on to the engine.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace eng {

Object::Object(Engine& engine, Handle handle, int instanceId, std::string name)
    : engine_(engine), handle_(handle), instanceId_(instanceId), name_(std::move(name)) {}

void Object::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::error("Object '" + name_ + "': layer " + std::to_string(layer) + " is outside 0..31; kept " +
                   std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

void Object::setActive(bool active) { engine_.setObjectActive(*this, active); }

Object* Object::parent() const { return engine_.object(parent_); }

void Object::setParent(Object* newParent, bool keepWorldPose) {
    if (newParent == parent()) return;
    // A cycle would make the upward walk in isChildOf run forever.
    if (newParent && (newParent == this || newParent->isChildOf(this))) {
        Log::error("Object '" + name_ + "': cannot be parented under its own descendant '" + newParent->name() + "'");
        return;
    }
    // The world pose has to be read before the links change, as it depends on the old parent.
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();
    glm::vec3 scale = transform_.lossyScale();

    // parent() still gives the old parent here, so the removal must come before parent_ is
    // reassigned.
    auto& oldList = parent() ? parent()->children_ : engine_.roots_;
    std::erase(oldList, handle_);
    if (newParent) {
        newParent->children_.push_back(handle_);
        parent_ = newParent->handle_;
    } else {
        engine_.roots_.push_back(handle_);
        parent_ = {};
    }
    if (keepWorldPose) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        glm::vec3 ps = newParent ? newParent->transform().lossyScale() : glm::vec3(1);
        // Dividing by the parent's scale cancels it: world scale 6 under a parent of scale 2
        // becomes local 3. The floor of 1e-6 keeps a zero parent scale from dividing by zero.
        transform_.setLocalScale(scale / glm::max(ps, glm::vec3(1e-6f)));
    }
    // The new parent may differ in activity from the old one, even when the local flag is
    // unchanged.
    engine_.refreshActivity(*this);
}

Object* Object::child(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::error("Object '" + name_ + "': no child at index " + std::to_string(index) + " (it has " +
                   std::to_string(childCount()) + ")");
        return nullptr;
    }
    return engine_.object(children_[index]);
}

Object* Object::findChild(const std::string& n) const {
    for (Handle h : children_)
        if (Object* c = engine_.object(h); c && c->name_ == n) return c;
    return nullptr;
}

Object* Object::findPath(const std::string& path) const {
    const Object* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        // "Panel/Ok" first yields "Panel", then start moves to 6 and yields "Ok", where no slash
        // is left and the loop ends. A missing child sets `at` to null, which also ends it and is
        // returned.
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        at = at->findChild(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Object*>(at);
}

int Object::siblingIndex() const {
    const auto& list = parent() ? parent()->children_ : engine_.roots_;
    auto it = std::find(list.begin(), list.end(), handle_);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Object::setSiblingIndex(int index) {
    auto& list = parent() ? parent()->children_ : engine_.roots_;
    std::erase(list, handle_);
    // Clamped after the removal, so the size counts only the siblings: among three objects, index
    // 5 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, handle_);
}

bool Object::isChildOf(const Object* ancestor) const {
    for (Object* p = parent(); p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

void Object::refreshActiveInHierarchy(bool parentActive) { activeInHierarchy_ = parentActive && activeSelf_; }

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return *engine_; }
Services& Component::services() const { return engine_->services(); }

}  // namespace eng
