#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Component;
class Engine;

// A scene object: name, tag, layer, active flag, ordered children, components and a transform.
// Objects are made and destroyed through the Engine, which owns them.
class Object {
public:
    Object(Engine& engine, Handle handle, int instanceId, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0..31
    int instanceId() const { return instanceId_; }
    Handle handle() const { return handle_; }
    Engine& engine() const { return engine_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs the enabled/disabled callbacks of this object and its children at once.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Object* parent() const;
    // Keeps the world pose when `keepWorldPose`, else keeps the local values.
    void setParent(Object* parent, bool keepWorldPose = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Object* child(int index) const;                    // null (and an error line) when out of range
    Object* findChild(const std::string& name) const;  // direct child by name, active or not
    // Finds by a slash-separated path of child names ("Panel/Ok").
    Object* findPath(const std::string& path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    const std::vector<Handle>& children() const { return children_; }
    bool isChildOf(const Object* ancestor) const;

    template <class T, class... Args>
    T* addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    const std::vector<Component*>& components() const { return components_; }

    bool keptAcrossLoads() const { return kept_; }
    bool destroyed() const { return destroyed_; }

private:
    friend class Engine;
    void refreshActiveInHierarchy(bool parentActive);

    Engine& engine_;
    Handle handle_;
    int instanceId_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool kept_ = false;
    bool destroyed_ = false;
    Handle parent_;
    std::vector<Handle> children_;
    std::vector<Component*> components_;
    Transform transform_{*this};
};

}  // namespace eng
