/*
 * Builds object trees from JSON, owns the objects, looks them up and tears them down. Scene files
 * and template copies both go through buildObject(), which creates objects and components and
 * collects errors and deferred references in a LoadContext; the references run once all objects of
 * that build exist, and a build with errors yields null. The building_ counter holds activation
 * back until the outermost template copy is complete. Ownership lies in objects_, while roots_ and
 * the parent and child links are plain pointers that must be kept in step with it. Destruction is
 * either queued for sweepDestroyed() or immediate, and both end in finalizeDestroy().
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"
#include "engine/core/json_nesting.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace slate {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Everything still here goes, with its hooks, roots in order.
    auto roots = roots_;
    // The list is copied because destroying a root edits roots_, and held as handles because a
    // hook of one root may destroy another before its turn.
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    for (auto& h : handles)
        if (GameObject* o = h.get()) destroyImmediate(o);
    // Frees what the loop did not reach, such as a new root that a hook created meanwhile.
    objects_.clear();
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    // An object knows its index in objects_, so release() can remove it without a search. Code
    // that moves an entry must update this index too.
    raw->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
    raw->transform_.parent_ = parent;
    if (parent)
        parent->transform_.children_.push_back(raw);
    else
        roots_.push_back(raw);
    return raw;
}

void Scene::setTemplates(json templates) {
    templates_ = std::make_shared<const json>(std::move(templates));
}

// The result points into the templates document, so it can be used only while something keeps that
// document alive. An unknown name gives null, which findTemplate() passes on as an empty Template.
const json* Scene::templateDesign(const std::string& name) const {
    if (!templates_ || !templates_->is_object()) return nullptr;
    auto it = templates_->find(name);
    return it == templates_->end() ? nullptr : &*it;
}

Template Scene::findTemplate(const std::string& name) const {
    return Template{name, templateDesign(name)};
}

namespace {
// One number fills all three axes, so a scale of 2 becomes (2, 2, 2). A two-element array takes z
// from the default: [3, 4] with default (1, 1, 1) gives (3, 4, 1).
Vec3 readVec3(const json& j, Vec3 def) {
    if (j.is_number()) return {j.get<float>(), j.get<float>(), j.get<float>()};
    if (!j.is_array() || j.size() < 2) return def;
    return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : def.z};
}
// A number, or an array holding one, beyond what content may use.
bool hasHugeNumber(const json& j) {
    // This only selects the error text: 1e8 is a number but over the limit, so it is reported as
    // out of range instead of as a bad setting.
    auto huge = [](const json& e) { return e.is_number() && !detail::isFloat(Setting(e)); };
    if (huge(j)) return true;
    return j.is_array() && std::any_of(j.begin(), j.end(), huge);
}
bool isVec(const json& j) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    for (auto& e : j)
        if (!detail::isFloat(Setting(e))) return false;
    return true;
}
} // namespace

// Bad settings are recorded and building goes on, so one attempt can report many mistakes. A
// returned object therefore does not mean success; callers must check ctx.errors and discard the
// result if there are any.
GameObject* Scene::buildObject(const json& d, GameObject* parent, LoadContext& ctx) {
    if (!d.is_object()) {
        ctx.errors.push_back(ctx.location + ": an object must be a JSON object");
        return nullptr;
    }
    // Every walk over the hierarchy recurses; a bounded depth keeps them all on the stack.
    if (ctx.depth >= kMaxObjectDepth) {
        ctx.errors.push_back((parent ? parent->path() : ctx.location) + ": objects are nested deeper than " +
                             std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    std::string name = d.contains("name") && d["name"].is_string() ? d["name"].get<std::string>() : "Object";
    GameObject* obj = createObject(name, parent);
    std::string where = obj->path();
    for (auto& [key, value] : d.items()) {
        // Keys starting with an underscore are skipped without an error, here and in components.
        // An empty key reads as a null character and ends up as an unknown setting.
        if (key == "name" || key == "components" || key == "children" || key[0] == '_') continue;
        if (key == "tag" && value.is_string())
            obj->tag_ = value.get<std::string>();
        else if (key == "active" && value.is_boolean())
            obj->active_ = value.get<bool>();
        else if (key == "position" && isVec(value))
            obj->transform_.localPosition_ = readVec3(value, {});
        else if (key == "rotation" && detail::isFloat(Setting(value)))
            obj->transform_.localRotation_ = value.get<float>();
        else if (key == "scale" && (detail::isFloat(Setting(value)) || isVec(value)))
            obj->transform_.localScale_ = readVec3(value, {1, 1, 1});
        else if (hasHugeNumber(value) && (key == "position" || key == "rotation" || key == "scale"))
            ctx.errors.push_back(where + ": object setting '" + key + "': " + detail::kNumberRangeText);
        else
            ctx.errors.push_back(where + ": bad or unknown object setting '" + key + "'");
    }
    if (d.contains("components")) {
        const json& comps = d["components"];
        if (!comps.is_array())
            ctx.errors.push_back(where + ": \"components\" must be an array");
        else
            for (const json& cd : comps) {
                if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string()) {
                    ctx.errors.push_back(where + ": a component needs a \"type\"");
                    continue;
                }
                std::string type = cd["type"].get<std::string>();
                const TypeInfo* info = engine_.registry().find(type);
                if (!info) {
                    ctx.errors.push_back(where + ": unknown component type '" + type + "'");
                    continue;
                }
                auto comp = info->factory();
                comp->typeInfo_ = info;
                // The component is on the heap and keeps its address when the list grows. Deferred
                // references write through references to its fields, so it must not be replaced
                // before they run.
                Component* c = comp.get();
                c->object_ = obj;
                obj->components_.push_back(std::move(comp));
                // Relative paths in the settings start from this owner, and errors name this
                // location, so both are set before the first field is read.
                ctx.owner = obj;
                ctx.location = where + " / " + type;
                for (auto& [key, value] : cd.items()) {
                    if (key == "type" || key[0] == '_') continue;
                    // Handled before the field table, so a reflected field with this name would
                    // not be reached from a scene file.
                    if (key == "enabled") {
                        if (value.is_boolean())
                            c->enabled_ = value.get<bool>();
                        else
                            ctx.fail("\"enabled\" must be true or false");
                        continue;
                    }
                    auto f = info->fields.find(key);
                    if (f == info->fields.end()) {
                        ctx.fail("unknown setting '" + key + "'");
                        continue;
                    }
                    std::string err;
                    // An exception from one setting becomes an error for that setting, and the
                    // remaining ones are still read.
                    try {
                        if (!f->second.read(*c, Setting(value), ctx, err))
                            ctx.fail("setting '" + key + "': " + err);
                    } catch (const std::exception& e) {
                        ctx.fail("setting '" + key + "': " + e.what());
                    }
                }
            }
    }
    if (d.contains("children")) {
        const json& kids = d["children"];
        if (!kids.is_array())
            ctx.errors.push_back(where + ": \"children\" must be an array");
        else
            for (const json& k : kids) {
                ++ctx.depth;
                // The result can be ignored: a child that could not be created has already added
                // its error.
                buildObject(k, obj, ctx);
                --ctx.depth;
            }
    }
    return obj;
}

namespace {
// Runs the references and bindings collected while building; one that throws is reported
// with the setting it came from and the rest still run.
void runDeferred(LoadContext& ctx) {
    // Entries must run in the order they were queued: a Handle field queues its copy step after
    // the lookup that supplies the value. The size is read again each time, so entries added on
    // the way run too.
    for (size_t i = 0; i < ctx.deferred.size(); ++i) {
        try {
            ctx.deferred[i]();
        } catch (const std::exception& e) {
            ctx.errors.push_back(std::string("a reference could not be resolved: ") + e.what());
        }
    }
}
} // namespace

// Gives either a complete copy or null with the errors logged. The copy is activated here only if
// the scene is live and no outer build is still in progress.
GameObject* Scene::instantiateDesign(const json& design, GameObject* parent, const std::string& what) {
    // A template whose components create the same template again would never end.
    if (instantiating_ >= kMaxInstantiateNesting) {
        log::error("Cannot create " + what + ": templates create each other more than " +
                   std::to_string(kMaxInstantiateNesting) + " levels deep");
        return nullptr;
    }
    // Counts the level down again on every way out, including the early return after errors.
    struct Nesting {
        int& n;
        explicit Nesting(int& v) : n(++v) {}
        ~Nesting() { --n; }
    } nesting(instantiating_);
    LoadContext ctx;
    ctx.scene = this;
    ctx.location = what;
    if (parent) {
        // The copy's depth starts at its number of ancestors, so the nesting limit applies to the
        // whole hierarchy. Under a parent that is itself a child of a root, it starts at 2.
        for (GameObject* p = parent; p; p = p->transform().parent())
            ++ctx.depth;
    }
    ++building_;
    GameObject* obj = nullptr;
    try {
        obj = buildObject(design, parent, ctx);
        // Needed before the deferred references run, since paths starting with "~/" are resolved
        // from the copy's root.
        ctx.root = obj;
        // Relative references are resolved against the copy, so run them with the root known.
        runDeferred(ctx);
    } catch (const std::exception& e) {
        ctx.errors.push_back(std::string("building failed: ") + e.what());
    }
    --building_;
    if (!ctx.errors.empty()) {
        for (auto& e : ctx.errors)
            log::error("Cannot create " + what + ": " + e);
        // One error discards the whole copy. Components that never awoke get no onDestroy on the
        // way out, as finalizeComponent() checks for that.
        if (obj) destroyImmediate(obj);
        return nullptr;
    }
    if (obj && live_ && building_ == 0 && obj->activeInHierarchy()) obj->propagateActivation(true);
    return obj;
}

GameObject* Scene::instantiate(const Template& t, GameObject* parent) {
    if (!t.design) {
        log::error("Cannot create an object from an empty template.");
        return nullptr;
    }
    return instantiateDesign(*t.design, parent, "template '" + t.name + "'");
}

GameObject* Scene::instantiate(const Template& t, Vec3 worldPosition, GameObject* parent) {
    if (!t.design) {
        log::error("Cannot create an object from an empty template.");
        return nullptr;
    }
    // Place before it comes alive so awake/onEnable already see the final position.
    json design = *t.design;
    // Works on a private copy, so the stored template keeps its own position and rotation for
    // later use.
    design.erase("position");
    design["rotation"] = 0;
    // Keeps the inner call from activating the object: its own count goes from 1 to 2 and back to
    // 1, never 0. The activation it skipped is done below, after placement.
    ++building_;
    GameObject* obj = instantiateDesign(design, parent, "template '" + t.name + "'");
    if (obj) {
        obj->transform().setPosition(worldPosition);
        obj->transform().setRotation(0);
    }
    --building_;
    if (obj && live_ && building_ == 0 && obj->activeInHierarchy()) obj->propagateActivation(true);
    return obj;
}

// Lists a parent before its children, so the first entry is the object itself; finalizeDestroy()
// relies on that.
void Scene::collectSubtree(GameObject* obj, std::vector<GameObject*>& out) {
    out.push_back(obj);
    for (auto* c : obj->transform_.children_)
        collectSubtree(c, out);
}

// Marks the whole subtree at once, which hides it from lookups, but leaves hooks and freeing to
// sweepDestroyed(). Only the top object is queued, as finalizing it covers everything below. A
// repeated call does nothing.
void Scene::destroy(GameObject* obj) {
    if (!obj || obj->destroying_) return;
    if (&obj->scene() != this) {
        obj->scene().destroy(obj);
        return;
    }
    std::vector<GameObject*> sub;
    collectSubtree(obj, sub);
    for (auto* o : sub)
        o->destroying_ = true;
    pendingDestroy_.push_back(obj);
}

void Scene::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    pendingComponentDestroy_.emplace_back(c);
}

// Does not test the destroying mark, so an object already queued by destroy() can still be removed
// right away.
void Scene::destroyImmediate(GameObject* obj) {
    if (!obj) return;
    if (&obj->scene() != this) {
        obj->scene().destroyImmediate(obj);
        return;
    }
    if (!owns(obj)) return; // already gone
    std::vector<GameObject*> sub;
    collectSubtree(obj, sub);
    for (auto* o : sub)
        o->destroying_ = true;
    finalizeDestroy(obj);
}

void Scene::finalizeComponent(Component* c) {
    if (c->destroyed_) return;
    if (c->enabledCalled_) {
        // Cleared before the hook runs, so a hook that leads back here does not get a second
        // onDisable.
        c->enabledCalled_ = false;
        c->onDisable();
    }
    if (c->awoken_) c->onDestroy();
    c->destroyed_ = true;
    // Routines owned by the component may still use it, so they are stopped before it is freed.
    engine_.routines().stopAll(c);
    // Dropped after the hooks, which still run with the component counted as alive.
    c->alive_.reset();
}

// Every enabled component in the subtree gets onDisable before the first onDestroy, so hooks see
// their neighbours disabled but not yet torn down. Handles are checked before each object because
// an earlier hook may have removed it.
void Scene::finalizeDestroy(GameObject* obj) {
    std::vector<GameObject*> sub;
    collectSubtree(obj, sub);
    std::vector<Handle<GameObject>> handles(sub.begin(), sub.end());
    // Disable everything first, then destroy, as a whole subtree goes at once.
    for (auto& h : handles)
        if (GameObject* o = h.get())
            for (auto& c : o->components_)
                if (c->enabledCalled_ && !c->destroyed_) {
                    c->enabledCalled_ = false;
                    c->onDisable();
                }
    for (auto& h : handles)
        if (GameObject* o = h.get())
            for (size_t i = 0; i < o->components_.size(); ++i)
                finalizeComponent(o->components_[i].get());
    // A hook may have re-parented or destroyed parts; collect again what is still under obj.
    if (!handles.front().get()) return;
    // Done while the parent link is intact, because that link decides which list the object is
    // erased from.
    detachFromParent(obj);
    std::vector<GameObject*> now;
    collectSubtree(obj, now);
    // Each object is owned separately by objects_, so the whole list is released one by one,
    // parents first. It was collected beforehand because the child lists are emptied on the way.
    for (auto* o : now) {
        o->alive_.reset();
        if (std::unique_ptr<GameObject> doomed = release(o)) doomed->transform_.children_.clear();
    }
}

// Repeats until both queues are empty, since hooks may queue further objects or components while
// the current batch is handled.
void Scene::sweepDestroyed() {
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Taken out of the member first, so a hook that queues another component does not change
        // the list being walked.
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& h : comps) {
            Component* c = h.get();
            // A component queued twice, or already gone with its object, no longer resolves and is
            // skipped.
            if (!c) continue;
            GameObject& owner = c->gameObject();
            finalizeComponent(c);
            auto& list = owner.components_;
            // Erasing the entry frees the component, so this comes after its hooks have run.
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto objs = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        std::vector<Handle<GameObject>> handles(objs.begin(), objs.end());
        for (auto& h : handles)
            if (GameObject* o = h.get()) finalizeDestroy(o);
    }
}

void Scene::detachFromParent(GameObject* obj) {
    auto& list = obj->transform_.parent_ ? obj->transform_.parent_->transform_.children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), obj), list.end());
    obj->transform_.parent_ = nullptr;
}

// Hands over this one object only; its children stay owned by this scene and need a call of their
// own. For a non-root the erase from roots_ finds nothing, and the parent and child links remain.
std::unique_ptr<GameObject> Scene::take(GameObject* obj) {
    auto owned = release(obj);
    if (!owned) return nullptr;
    roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
    return owned;
}

std::unique_ptr<GameObject> Scene::release(GameObject* obj) {
    if (!owns(obj)) return nullptr;
    size_t i = obj->slot_;
    std::unique_ptr<GameObject> owned = std::move(objects_[i]);
    // The last object fills the gap: removing slot 1 of five moves slot 4 into slot 1. The last
    // one itself is simply popped. The order of objects_ therefore carries no meaning.
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->slot_ = i;
    }
    objects_.pop_back();
    return owned;
}

// Sets only ownership, scene and slot. The hierarchy is left alone, so a root still has to be
// entered in roots_ by the caller.
void Scene::adopt(std::unique_ptr<GameObject> obj) {
    if (!obj) return;
    obj->scene_ = this;
    obj->slot_ = objects_.size();
    objects_.push_back(std::move(obj));
}

// For "/UI/Menu" the root "UI" is matched and "Menu" is searched below it. Roots may share a name,
// so a failed search under one goes on to the next. An inactive root still matches.
GameObject* Scene::find(std::string_view path) const {
    if (!path.empty() && path[0] == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto* r : roots_) {
        if (r->name() != first || r->isDestroying()) continue;
        if (slash == std::string_view::npos) return r;
        if (auto* f = r->transform().find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

namespace {
// Depth first, the object before its children. An inactive or doomed object hides its whole
// subtree, so nothing below it is found.
GameObject* findTagIn(GameObject* o, std::string_view tag) {
    if (!o->activeSelf() || o->isDestroying()) return nullptr;
    if (o->tag() == tag) return o;
    for (auto* c : o->transform().children())
        if (auto* f = findTagIn(c, tag)) return f;
    return nullptr;
}
void findAllTagIn(GameObject* o, std::string_view tag, std::vector<GameObject*>& out) {
    if (!o->activeSelf() || o->isDestroying()) return;
    // A match does not end the walk; tagged objects below it are listed as well.
    if (o->tag() == tag) out.push_back(o);
    for (auto* c : o->transform().children())
        findAllTagIn(c, tag, out);
}
} // namespace

GameObject* Scene::findWithTag(std::string_view tag) const {
    if (!live_) return nullptr;
    for (auto* r : roots_)
        if (auto* f = findTagIn(r, tag)) return f;
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (!live_) return out;
    for (auto* r : roots_)
        findAllTagIn(r, tag, out);
    return out;
}

namespace {
std::string lineColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}
} // namespace

std::shared_ptr<const json> parseSceneText(const std::string& text, const std::string& fileLabel,
                                           std::vector<std::string>& errors) {
    // Checked on the raw text before parsing, so a document nested too deeply is never built.
    if (size_t at = jsonNestingTooDeepAt(text); at != std::string::npos) {
        errors.push_back(fileLabel + ": values nested deeper than " + std::to_string(kMaxJsonNesting) +
                         " levels at " + lineColumn(text, at));
        return nullptr;
    }
    auto doc = std::make_shared<json>();
    try {
        *doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser counts bytes from 1 and uses 0 when it has no position, while lineColumn()
        // takes an offset from 0: byte 5 becomes offset 4.
        size_t byte = e.byte > 0 ? e.byte - 1 : 0;
        errors.push_back(fileLabel + ": malformed JSON at " + lineColumn(text, byte));
        return nullptr;
    }
    if (!doc->is_object()) {
        errors.push_back(fileLabel + ": a scene file must hold a JSON object");
        return nullptr;
    }
    return doc;
}

std::unique_ptr<Scene> buildScene(Engine& engine, const std::string& name, int buildIndex,
                                  const std::string& text, const std::string& fileLabel,
                                  std::vector<std::string>& errors) {
    auto doc = parseSceneText(text, fileLabel, errors);
    return doc ? buildScene(engine, name, buildIndex, std::move(doc), fileLabel, errors) : nullptr;
}

// Whatever goes wrong while reading a scene file is that file's fault, never a reason to stop.
// The parsed file is only read: the same one may build the scene again.
std::unique_ptr<Scene> buildScene(Engine& engine, const std::string& name, int buildIndex,
                                  std::shared_ptr<const json> file, const std::string& fileLabel,
                                  std::vector<std::string>& errors) try {
    // The file pointer must not be null. This reference stays valid after the pointer is moved
    // into the scene below, because the scene then keeps the document alive.
    const json& doc = *file;
    auto scene = std::make_unique<Scene>(engine, name, buildIndex);
    if (auto t = doc.find("templates"); t != doc.end()) {
        if (!t->is_object()) {
            errors.push_back(fileLabel + ": \"templates\" must be an object");
            return nullptr;
        }
        // The designs stay in the file the scene keeps: sharing them copies nothing.
        scene->templates_ = std::shared_ptr<const json>(file, &*t);
    }
    scene->file_ = std::move(file);
    LoadContext ctx;
    ctx.scene = scene.get();
    ++scene->building_;
    if (auto objects = doc.find("objects"); objects != doc.end()) {
        if (!objects->is_array())
            errors.push_back(fileLabel + ": \"objects\" must be an array");
        else
            for (const json& o : *objects) {
                // Reset for each object, since reading the components of the previous one
                // overwrote it.
                ctx.location = fileLabel;
                scene->buildObject(o, nullptr, ctx);
            }
    }
    // Runs after the last object is built, so a reference may name an object that appears later in
    // the file.
    runDeferred(ctx);
    --scene->building_;
    for (auto& e : ctx.errors)
        errors.push_back(fileLabel + ": " + e);
    // Tests the caller's list, so an error that was in it before this call also makes the result
    // null.
    if (!errors.empty()) return nullptr;
    return scene;
} catch (const std::exception& e) {
    // The half-built scene is already destroyed when this handler runs; only the function's
    // parameters can be used here.
    errors.push_back(fileLabel + ": building scene '" + name + "' failed: " + e.what());
    return nullptr;
}

} // namespace slate
