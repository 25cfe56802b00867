/*
 * Places objects in a tree and runs the life-cycle hooks of their components. World values are
 * worked out on request by walking up the parents, so moving a parent needs no update of its
 * children. Whether an object is active depends on its own flag, those of its ancestors and its
 * scene. When that result changes, the change is passed down the tree: awake once, then onEnable,
 * then a scheduled start, with onDisable on the way back. Hooks may change the tree while it is
 * being walked, so the walks use copied lists of handles and check state again after each hook.
 */
#include "engine/core/object.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

#include <algorithm>
#include <cmath>

namespace slate {
namespace {

// Turns anticlockwise for positive degrees with y up: (1, 0) by 90 gives about (0, 1). Zero
// returns the input exactly, with no rounding from sin and cos.
Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = deg2rad(degrees);
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// An axis scaled to zero cannot be undone; answering 0 keeps infinities and NaNs from a zero
// divisor out of the transforms.
float safeDiv(float a, float b) {
    return b == 0 ? 0 : a / b;
}

} // namespace

// ---- Transform ----

Vec3 Transform::transformPoint(Vec3 p) const {
    // The order is scale, 3D orientation, turn about z, offset, then the parent. With scale 2,
    // rotation 90 and position (5, 0), the local point (1, 0) becomes (2, 0), then (0, 2), then
    // (5, 2).
    Vec3 s = Vec3::scale(p, localScale_);
    if (!localOrientation_.isIdentity()) s = localOrientation_.rotate(s);
    Vec2 xy = rotate({s.x, s.y}, localRotation_);
    Vec3 q{xy.x + localPosition_.x, xy.y + localPosition_.y, s.z + localPosition_.z};
    return parent_ ? parent_->transform().transformPoint(q) : q;
}

Vec3 Transform::inverseTransformPoint(Vec3 w) const {
    // Undoes transformPoint in reverse order, starting from the outermost ancestor. With the same
    // numbers (5, 2) becomes (0, 2), then (2, 0), then (1, 0).
    Vec3 p = parent_ ? parent_->transform().inverseTransformPoint(w) : w;
    Vec2 d = rotate({p.x - localPosition_.x, p.y - localPosition_.y}, -localRotation_);
    Vec3 u{d.x, d.y, p.z - localPosition_.z};
    if (!localOrientation_.isIdentity()) u = localOrientation_.conjugate().rotate(u);
    return {safeDiv(u.x, localScale_.x), safeDiv(u.y, localScale_.y), safeDiv(u.z, localScale_.z)};
}

Quat Transform::orientation() const {
    Quat local = Quat::axisAngle({0, 0, 1}, localRotation_) * localOrientation_;
    return parent_ ? parent_->transform().orientation() * local : local;
}

void Transform::setOrientation(Quat world) {
    Quat above = Quat::axisAngle({0, 0, 1}, localRotation_);
    if (parent_) above = parent_->transform().orientation() * above;
    // Solves above * local = world for the local part. The conjugate is the inverse only for unit
    // quaternions, so `world` should have unit length. The z rotation stays as it was.
    setLocalOrientation(above.conjugate() * world);
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transform().transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->transform().inverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    // A plain sum of degrees that is not wrapped: 350 under a parent at 20 gives 370.
    return localRotation_ + (parent_ ? parent_->transform().rotation() : 0.f);
}

void Transform::setRotation(float degrees) {
    localRotation_ = degrees - (parent_ ? parent_->transform().rotation() : 0.f);
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    // Multiplies axis by axis and takes no account of rotations between the levels.
    return Vec3::scale(parent_->transform().lossyScale(), localScale_);
}

GameObject* Transform::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[i];
}

int Transform::siblingIndex() const {
    const auto& list = parent_ ? parent_->transform().children_ : owner_.scene().roots();
    auto it = std::find(list.begin(), list.end(), &owner_);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::setSiblingIndex(int i) {
    auto& list = parent_ ? parent_->transform().children_ : owner_.scene().roots_;
    auto it = std::find(list.begin(), list.end(), &owner_);
    if (it == list.end()) return;
    list.erase(it);
    // The object is already out of the list, so `i` is its final place: in A, B, C, moving A to 2
    // leaves B, C and inserts it at the end. Larger values also mean last, negative ones first.
    i = std::clamp(i, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + i, &owner_);
}

// Walks one path part at a time, as in "../Door/Knob". An empty path gives the object itself, and
// empty parts are skipped, so a leading slash does not mean the root. Going above a root gives
// null.
GameObject* Transform::find(std::string_view path) const {
    const GameObject* cur = &owner_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->transform().parent();
            if (!cur) return nullptr;
            continue;
        }
        const GameObject* next = nullptr;
        // Among children of the same name the first wins; one being destroyed is passed over so
        // that its replacement can be found.
        for (auto* c : cur->transform().children())
            if (c->name() == part && !c->isDestroying()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

void Transform::setParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->transform().parent())
        if (p == &owner_) return; // would make a cycle
    // Activity and world pose must be read before detaching, while the old ancestors still
    // determine them.
    bool wasActive = owner_.activeInHierarchy();
    Vec3 wp = position();
    float wr = rotation();
    Vec3 ws = lossyScale();

    Scene& scene = owner_.scene();
    scene.detachFromParent(&owner_);
    if (newParent && &newParent->scene() != &scene) {
        // Moving into another scene (e.g. under a surviving object): ownership follows.
        std::vector<GameObject*> subtree;
        // The whole subtree is listed before any object changes hands, so the transfers do not
        // disturb the walk that collects it.
        scene.collectSubtree(&owner_, subtree);
        for (auto* o : subtree)
            newParent->scene().adopt(scene.take(o));
    }
    parent_ = newParent;
    if (newParent)
        newParent->transform().children_.push_back(&owner_);
    else
        owner_.scene().roots_.push_back(&owner_);

    if (worldPositionStays) {
        // These setters work against `parent_`, so they must run after it is replaced. For the
        // scale, a world value of 6 under a parent of 2 becomes a local 3.
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = newParent ? newParent->transform().lossyScale() : Vec3{1, 1, 1};
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    bool nowActive = owner_.activeInHierarchy();
    // Moving from a visible parent to a hidden one runs the disable hooks, and the reverse runs
    // the enable hooks; otherwise none run.
    if (wasActive != nowActive) owner_.propagateActivation(nowActive);
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return scene_->engine();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->transform_.parent_)
        if (!o->active_) return false;
    return scene_->live_;
}

void GameObject::setActive(bool active) {
    if (active == active_) return;
    bool was = activeInHierarchy();
    active_ = active;
    bool now = activeInHierarchy();
    // Under an inactive ancestor the flag is only stored, and takes effect when that ancestor
    // becomes active.
    if (was != now) propagateActivation(now);
}

bool GameObject::isGone(const Component* c) {
    return c->destroyed_;
}

void GameObject::propagateActivation(bool nowActive) {
    // Components first, then children that are themselves active, in order.
    std::vector<Handle<Component>> comps;
    comps.reserve(components_.size());
    for (auto& c : components_)
        comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.get();
        if (!c || c->destroyed_) continue;
        if (nowActive) {
            if (!activeInHierarchy()) break; // a hook hid the object again
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
                if (!h.get() || c->destroyed_ || destroying_) continue;
            }
            if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
                // Set before the hook, so that if onEnable hides the object, the nested call sees
                // the flag and runs the matching onDisable.
                c->enabledCalled_ = true;
                c->onEnable();
                if (h.get() && !c->started_) engine().scheduleStart(c);
            }
        } else if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
    }
    // Works on a copy, since hooks may reorder or move children. The parent is checked again to
    // skip a child that has moved away, and a child whose own flag is off is skipped because it
    // was inactive before and still is.
    auto kids = transform_.children_;
    std::vector<Handle<GameObject>> handles(kids.begin(), kids.end());
    for (auto& k : handles)
        if (GameObject* child = k.get(); child && child->active_ && child->transform_.parent_ == this)
            child->propagateActivation(nowActive);
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set before any hook runs, because the component reaches the engine through
    // it.
    raw->object_ = this;
    components_.push_back(std::move(c));
    // In an inactive object, or while the scene is being built, no hook runs here; a later
    // propagateActivation(true) wakes the component.
    if (activeInHierarchy() && !scene_->building_) {
        Handle<Component> h(raw);
        raw->awoken_ = true;
        raw->awake();
        // awake() may have destroyed, disabled or already enabled the component, or hidden its
        // object, so all of this is checked again.
        if (h.get() && !raw->destroyed_ && raw->enabled_ && activeInHierarchy() && !raw->enabledCalled_) {
            raw->enabledCalled_ = true;
            raw->onEnable();
            if (h.get() && !raw->started_) engine().scheduleStart(raw);
        }
    }
    return raw;
}

Component* GameObject::componentByTypeName(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->typeName() == typeName) return c.get();
    // Allow a base type name to find a registered derived component.
    if (const TypeInfo* info = engine().registry().find(std::string(typeName))) {
        for (auto& c : components_)
            if (const Component& comp = *c; !comp.destroyed_ && std::type_index(typeid(comp)) == info->type)
                return c.get();
    }
    return nullptr;
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = transform_.parent_; o; o = o->transform_.parent_)
        p = o->name_ + "/" + p;
    return p;
}

// ---- Component ----

Engine& Component::engine() const {
    return object_->engine();
}

void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // The new flag is kept even when no hook can run now; propagateActivation reads it once the
    // object becomes active.
    if (destroyed_ || !object_ || !object_->activeInHierarchy()) return;
    if (e) {
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        if (!enabledCalled_) {
            enabledCalled_ = true;
            onEnable();
            if (!started_) engine().scheduleStart(this);
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

RoutineHandle Component::startRoutine(Routine r) {
    if (destroyed_) return {};
    return engine().routines().start(this, std::move(r));
}

void Component::stopRoutine(RoutineHandle h) {
    // engine() goes through `object_`, so a component not yet attached has no routines to reach
    // and the call does nothing.
    if (object_) engine().routines().stop(h);
}

void Component::stopAllRoutines() {
    if (object_) engine().routines().stopAll(this);
}

bool Component::isRoutineRunning(RoutineHandle h) const {
    return object_ && engine().routines().running(h);
}

const TypeInfo* Component::typeInfo() const {
    // Looked up on demand, as the registry is reached through the owner. A type that is not found
    // is not remembered and is searched for again next time.
    if (!typeInfo_ && object_) typeInfo_ = object_->engine().registry().find(std::type_index(typeid(*this)));
    return typeInfo_;
}

std::string Component::typeName() const {
    const TypeInfo* t = typeInfo();
    // For an unregistered type this is the compiler's own name for it, which is not portable
    // between compilers.
    return t ? t->name : std::string(typeid(*this).name());
}

} // namespace slate
