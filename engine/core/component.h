#pragma once
// Base of every behaviour. The engine drives the hooks below in a fixed order; none of
// them has to call a base version.
//   awake      once, when the component first comes alive (its object active in hierarchy)
//   onEnable   every time it becomes active and enabled
//   start      once, before its first frame tick
//   update     every frame while active and enabled
//   lateUpdate every frame after all updates
//   onDisable  every time it stops being active and enabled
//   onDestroy  once, when it (or its object) is destroyed
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <memory>
#include <string>

namespace slate {

class Collider2D;
struct TypeInfo;

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    Scene& scene() const { return object_->scene(); }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const {
        return enabled_ && object_ && object_->activeInHierarchy() && !destroyed_;
    }
    bool isDestroyed() const { return destroyed_; }

    template <class T> T* getComponent() const { return object_->getComponent<T>(); }

    // Timed routines owned by this component; they end with it.
    RoutineHandle startRoutine(Routine r);
    void stopRoutine(RoutineHandle h);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle h) const;

    // Expires when the component is destroyed; pass it to listeners and async work.
    std::weak_ptr<void> lifetime() const { return alive_; }

    const TypeInfo* typeInfo() const;
    std::string typeName() const;

    // Hooks
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter2D(Collider2D&) {}
    virtual void onTriggerExit2D(Collider2D&) {}

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    GameObject* object_ = nullptr;
    mutable const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable delivered and no onDisable since
    bool destroyed_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace slate
