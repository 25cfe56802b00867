#pragma once
// Scene objects: name, tag, active flag, transform, ordered children and components.
#include "engine/core/math.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace slate {

class Component;
class GameObject;
class Scene;
class Engine;

// Position, rotation (degrees about z) and scale, relative to the parent. 3D objects also
// carry an orientation, applied after the scale and before the turn about z.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) { localRotation_ = degrees; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    Quat localOrientation() const { return localOrientation_; }
    void setLocalOrientation(Quat q) { localOrientation_ = q.normalized(); }
    // World orientation, the turns about z included.
    Quat orientation() const;
    void setOrientation(Quat world);

    Vec3 position() const; // world
    void setPosition(Vec3 world);
    float rotation() const;          // world, degrees
    void setRotation(float degrees); // world
    Vec3 lossyScale() const;

    Vec3 transformPoint(Vec3 local) const;        // local -> world
    Vec3 inverseTransformPoint(Vec3 world) const; // world -> local

    GameObject* parent() const { return parent_; }
    // Re-parents the object (nullptr = scene root). With worldPositionStays the world
    // placement is kept, otherwise the local values are kept.
    void setParent(GameObject* newParent, bool worldPositionStays = true);

    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int i) const;
    const std::vector<GameObject*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int i);
    // Path of child names separated by '/', relative to this object.
    GameObject* find(std::string_view path) const;

  private:
    friend class GameObject;
    friend class Scene;
    GameObject& owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    Quat localOrientation_{};
};

class GameObject {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Shows or hides the object and everything under it; components get their
    // enable/disable (and first awake) calls right away.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    // Components
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* t = getComponent<T>(); t && (includeInactive || activeInHierarchy())) return t;
        for (auto* ch : transform_.children())
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // Adds a component made in code; it comes alive at once if the object is active.
    template <class T> T* addComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* componentByTypeName(std::string_view typeName) const;

    // True once destroy was requested (it takes effect at the end of the frame).
    bool isDestroying() const { return destroying_; }
    bool survivesSceneLoad() const { return survives_; }
    // A token that expires when the object is really destroyed.
    std::weak_ptr<void> lifetime() const { return alive_; }
    // Name path from the scene root, e.g. "Canvas/Panel/Button".
    std::string path() const;

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class Engine;
    Component* attach(std::unique_ptr<Component> c);
    static bool isGone(const Component* c);
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeSelf()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(c.get())) out.push_back(t);
        for (auto* ch : transform_.children())
            ch->collectInChildren<T>(out, includeInactive);
    }
    // Walks the subtree after an activation change; `nowActive` is the new state of this object.
    void propagateActivation(bool nowActive);

    Scene* scene_;
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool destroying_ = false;
    bool survives_ = false;
    size_t slot_ = 0; // index in the owning scene's storage
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A weak reference to an object or component: reads as empty once its target is destroyed.
template <class T> class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { reset(p); }
    Handle& operator=(T* p) {
        reset(p);
        return *this;
    }
    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Handle& o) const { return get() == o.get(); }

  private:
    void reset(T* p) {
        ptr_ = p;
        token_ = p ? p->lifetime() : std::weak_ptr<void>{};
    }
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

} // namespace slate
