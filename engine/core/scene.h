#pragma once
#include "engine/core/object.h"
#include "engine/core/registry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace slate {

class Engine;

// A loaded screen: owns its objects (flat storage; the hierarchy is in the transforms).
class Scene {
  public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return engine_; }

    // A new empty object under parent (nullptr = root); active.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Copies a template into the scene. Its stored position is taken relative to parent.
    GameObject* instantiate(const Template& t, GameObject* parent = nullptr);
    // Copies a template at a world position (rotation 0), under parent keeping that world position.
    GameObject* instantiate(const Template& t, Vec3 worldPosition, GameObject* parent = nullptr);
    // Builds objects from a design (same format as a scene file object). Errors are logged.
    GameObject* instantiateDesign(const json& design, GameObject* parent, const std::string& what);
    const json* templateDesign(const std::string& name) const;
    Template findTemplate(const std::string& name) const;

    // Destroy at the end of the frame / at once. Children go with their parent.
    void destroy(GameObject* obj);
    void destroyImmediate(GameObject* obj);
    void destroy(Component* c);

    // Lookups over this scene only.
    const std::vector<GameObject*>& roots() const { return roots_; }
    GameObject* find(std::string_view path) const;       // "A/B/C" from the roots; inactive included
    GameObject* findWithTag(std::string_view tag) const; // first active
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        for (auto* r : roots_)
            if (auto* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : roots_) {
            auto v = r->getComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }
    int objectCount() const { return static_cast<int>(objects_.size()); }

    // Limits that keep a content file from exhausting the stack or looping forever.
    static constexpr int kMaxObjectDepth = 200;
    static constexpr int kMaxInstantiateNesting = 32;

    // Used by the loader (and tests that build scenes by hand).
    void setTemplates(json templates);

  private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    void detachFromParent(GameObject* obj);
    void collectSubtree(GameObject* obj, std::vector<GameObject*>& out);
    void finalizeDestroy(GameObject* obj); // hooks + removal, subtree already collected
    void sweepDestroyed();
    std::unique_ptr<GameObject> take(GameObject* obj); // removes from storage without destroying
    bool owns(const GameObject* obj) const {
        return obj && obj->slot_ < objects_.size() && objects_[obj->slot_].get() == obj;
    }
    std::unique_ptr<GameObject> release(GameObject* obj); // O(1) removal from storage
    void adopt(std::unique_ptr<GameObject> obj);

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Handle<Component>> pendingComponentDestroy_;
    void finalizeComponent(Component* c);
    GameObject* buildObject(const json& design, GameObject* parent, LoadContext& ctx);
    friend std::unique_ptr<Scene> buildScene(Engine&, const std::string&, int, std::shared_ptr<const json>,
                                             const std::string&, std::vector<std::string>&);
    std::shared_ptr<const json> templates_; // an object of designs by name (null: none)
    std::shared_ptr<const json> file_;      // the parsed file, kept so that reopening the scene reuses it
    bool live_ = false;                     // set once the scene is active: only then do objects come alive
    int building_ = 0;                      // > 0 while objects are being built from a design
    int instantiating_ = 0;                 // template copies being made, including their coming alive
};

} // namespace slate
