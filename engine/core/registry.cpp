/*
 * Looks up registered types and turns values from loaded data into typed fields, object references
 * and bound calls. Each codec checks the shape of its value and on a mismatch fills err and
 * returns false. Object paths are not resolved on the spot: they are queued in the LoadContext's
 * deferred list, and what goes wrong there is added to the context's errors, since the codec has
 * long returned. The context and the fields being filled must therefore stay where they are until
 * that list has run.
 */
#include "engine/core/registry.h"

#include "engine/core/engine.h"
#include "engine/core/launch.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace slate {

void runLaunchHooks(Engine& engine) {
    for (const auto& hook : engine.registry().launchHooks())
        hook(engine);
}

// The result is still owned by the smart pointer in types_, so it is good only while that entry is
// kept. An unknown name gives null.
const TypeInfo* Registry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : types_)
        out.push_back(n);
    return out;
}

// The start of the path picks where the search begins: "." the owner, ".." an ancestor of the
// owner, "~" the root object or else the owner, and anything else the whole scene. A missing
// starting point gives null, as does an empty path.
GameObject* LoadContext::resolveObject(const std::string& path) const {
    if (path.empty()) return nullptr;
    // The leading "./" is not stripped here, so Transform::find receives it as written.
    if (path.rfind("./", 0) == 0 || path == ".") return owner ? owner->transform().find(path) : nullptr;
    if (path == ".." || path.rfind("../", 0) == 0) {
        if (!owner) return nullptr;
        // Each "../" climbs one parent; climbing past a root object reaches the scene root, so a
        // root object's "../X" is the root object X, and nothing lies above the scene root.
        GameObject* base = owner;
        std::string_view rest = path;
        bool atSceneRoot = false;
        while (rest == ".." || rest.rfind("../", 0) == 0) {
            // The last ".." may lack its slash, hence the min: "../.." loses three characters,
            // then two, and leaves an empty rest.
            rest.remove_prefix(std::min<size_t>(3, rest.size()));
            // For a child of a root object, "../../X" climbs to the root object, then to the scene
            // root, and looks up "X" there; one more "../" ends here with null.
            if (atSceneRoot) return nullptr;
            base = base->transform().parent();
            atSceneRoot = base == nullptr;
        }
        // The scene root is not an object, so a path that stops there has nothing to return.
        if (atSceneRoot) return rest.empty() || !scene ? nullptr : scene->find(rest);
        return base->transform().find(rest);
    }
    if (path.rfind("~/", 0) == 0 || path == "~") {
        GameObject* base = root ? root : owner;
        return base ? base->transform().find(path.substr(std::min<size_t>(2, path.size()))) : nullptr;
    }
    return scene ? scene->find(path) : nullptr;
}

bool FieldCodec<int>::read(const Setting& j, int& v, LoadContext&, std::string& err) {
    double d = 0;
    if (j.isInteger()) {
        // The conditional binds looser than ||, so signed values are checked against both bounds
        // and unsigned ones against the upper bound alone.
        if (j.isUnsigned() ? j.asUint64() > static_cast<unsigned long long>(INT_MAX)
                           : j.asInt64() < INT_MIN || j.asInt64() > INT_MAX) {
            err = "expected an integer from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX);
            return false;
        }
        v = static_cast<int>(j.asInt64());
        return true;
    }
    // Whole-valued decimals are accepted: 3.0 reads as 3, 3.5 is refused. The comma expression
    // sets d only once j is known to be a number. NaN differs from itself and fails here, while
    // infinity equals its own floor and is caught by the range check below.
    if (!j.isNumber() || (d = j.asDouble(), d != std::floor(d))) {
        err = "expected an integer";
        return false;
    }
    // This must come before the cast, because converting a double outside int's range is undefined
    // behaviour.
    if (!(d >= INT_MIN && d <= INT_MAX)) {
        err = "expected an integer from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX);
        return false;
    }
    v = static_cast<int>(d);
    return true;
}

bool FieldCodec<float>::read(const Setting& j, float& v, LoadContext&, std::string& err) {
    if (!j.isNumber()) {
        err = "expected a number";
        return false;
    }
    if (!detail::isFloat(j)) {
        err = detail::kNumberRangeText;
        return false;
    }
    v = j.asFloat();
    return true;
}

namespace {
// Scales a hex pair to a 0 to 1 channel: "80" is 128 and gives about 0.502. The parse must use up
// the whole text, so "1g" fails, and out is written only on success.
bool hexByte(std::string_view s, float& out) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = v / 255.f;
    return true;
}
} // namespace

bool FieldCodec<std::string>::read(const Setting& j, std::string& v, LoadContext& ctx, std::string& err) {
    if (!j.isString()) {
        err = "expected a string";
        return false;
    }
    v = j.asString();
    // Only a string that is a "${key}" reference from end to end is replaced. "${a}" has four
    // characters and yields the key "a"; "${}" has three and stays literal, as does any reference
    // read without a scene. An unknown key still counts as a successful read.
    if (v.size() > 3 && v.rfind("${", 0) == 0 && v.back() == '}' && ctx.scene) {
        std::string key = v.substr(2, v.size() - 3);
        auto& settings = ctx.scene->engine().settings();
        auto it = settings.find(key);
        if (it == settings.end()) {
            log::warn("Setting '" + key + "' is not in settings.json; " + ctx.location +
                      " gets an empty value.");
            v.clear();
        } else {
            v = it->second;
        }
    }
    return true;
}

bool FieldCodec<Color>::read(const Setting& j, Color& v, LoadContext&, std::string& err) {
    if (j.isString()) {
        std::string s = j.asString();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) {
            err = "expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\"";
            return false;
        }
        // Parsing into a local keeps v unchanged when a later digit pair is bad. With six digits,
        // alpha keeps Color's default.
        Color c;
        if (!hexByte(s.substr(0, 2), c.r) || !hexByte(s.substr(2, 2), c.g) || !hexByte(s.substr(4, 2), c.b) ||
            (s.size() == 8 && !hexByte(s.substr(6, 2), c.a))) {
            err = "bad hex digits in colour";
            return false;
        }
        v = c;
        return true;
    }
    if (j.isArray() && (j.size() == 3 || j.size() == 4)) {
        // All channels are checked before v is assigned, so a bad one leaves the old colour whole.
        for (Setting e : j)
            if (!detail::isFloat(e)) {
                err = "colour channels must be numbers";
                return false;
            }
        v = {j[0].asFloat(), j[1].asFloat(), j[2].asFloat(), j.size() == 4 ? j[3].asFloat() : 1.f};
        return true;
    }
    err = "expected a colour";
    return false;
}

bool FieldCodec<GameObject*>::read(const Setting& j, GameObject*& v, LoadContext& ctx, std::string& err) {
    v = nullptr;
    if (j.isNull()) return true;
    if (!j.isString()) {
        err = "expected an object path";
        return false;
    }
    // Success here means only that the path was queued. The field stays null until the deferred
    // work runs, and it is captured by reference, so it must not move before then.
    ctx.deferObject(j.asString(), [&v](GameObject& o, const std::string&) { v = &o; });
    return true;
}

void LoadContext::deferObject(const std::string& path,
                              std::function<void(GameObject&, const std::string&)> use,
                              const std::string& missing) {
    // The location and owner are copied now because the context may describe another object by the
    // time the work runs. The scene and root are read from the context at that later moment.
    std::string where = location;
    GameObject* from = owner;
    deferred.push_back([this, path, where, from, use = std::move(use), missing] {
        LoadContext local;
        local.scene = scene;
        local.owner = from;
        local.root = root;
        GameObject* target = local.resolveObject(path);
        if (!target) {
            errors.push_back(where + ": " + missing + " '" + path + "'");
            return;
        }
        use(*target, where);
    });
}

// Unlike object paths, the design is looked up at once, so the scene must already know the
// template when this field is read. Null gives an empty template and counts as success.
bool FieldCodec<Template>::read(const Setting& j, Template& v, LoadContext& ctx, std::string& err) {
    v = {};
    if (j.isNull()) return true;
    if (!j.isString()) {
        err = "expected a template name";
        return false;
    }
    v.name = j.asString();
    v.design = ctx.scene ? ctx.scene->templateDesign(v.name) : nullptr;
    if (!v.design) {
        err = "no template named '" + v.name + "'";
        return false;
    }
    return true;
}

// Fills a binding in two stages: the names are stored now, and the callable is made in deferred
// work, once the target can be looked up. A true result therefore does not mean that the method
// exists.
bool FieldCodec<Binding>::read(const Setting& j, Binding& v, LoadContext& ctx, std::string& err) {
    if (!j.isObject() || !j["method"].isString()) {
        err = "expected {\"target\", \"component\", \"method\", \"arg\"}";
        return false;
    }
    for (const char* name : {"target", "component"})
        if (j.contains(name) && !j[name].isString()) {
            err = std::string("\"") + name + "\" must be a string";
            return false;
        }
    // Without a target the binding points at the owner of the field, since "." resolves to it.
    v.target = j.contains("target") ? j["target"].asString() : std::string(".");
    v.component = j["component"].asString();
    v.method = j["method"].asString();
    // The file's value is read while the loader still holds the file (deferred work runs before
    // it returns); absent means null.
    Setting arg = j["arg"];
    Binding* b = &v;
    LoadContext* c = &ctx;
    ctx.deferObject(
        v.target,
        [b, c, arg](GameObject& target, const std::string& loc) {
            Component* comp = nullptr;
            if (b->component.empty()) {
                // With no component named, the first one in the object's list that offers the
                // method is taken, so component order decides between several matches.
                for (auto& cp : target.components()) {
                    const TypeInfo* ti = cp->typeInfo();
                    if (ti && ti->methods.count(b->method)) {
                        comp = cp.get();
                        break;
                    }
                }
            } else {
                comp = target.componentByTypeName(b->component);
            }
            if (!comp) {
                c->errors.push_back(loc + ": binding target '" + b->target + "' has no component " +
                                    (b->component.empty() ? "with method " + b->method : b->component));
                return;
            }
            const TypeInfo* ti = comp->typeInfo();
            // The default iterator only gives both branches one type; it is not compared, as the
            // next test checks ti first.
            auto m = ti ? ti->methods.find(b->method) : decltype(ti->methods.end()){};
            if (!ti || m == ti->methods.end()) {
                c->errors.push_back(loc + ": component " + comp->typeName() + " has no bindable method '" +
                                    b->method + "'");
                return;
            }
            // bind is given the argument and the slot for the callable together; a non-empty
            // return is its error text.
            std::string e = m->second.bind(*comp, arg, b->call_);
            if (!e.empty()) {
                c->errors.push_back(loc + ": " + b->method + ": " + e);
                return;
            }
            // Set last, after bind has succeeded. An empty weak pointer counts as expired, so a
            // new binding that failed on the way stays inert in invoke().
            b->targetAlive_ = comp->lifetime();
        },
        "binding target not found:");
    return true;
}

// Does nothing when no call was bound or the target component is gone, so callers need not check
// first.
void Binding::invoke() const {
    if (!call_ || targetAlive_.expired()) return;
    call_();
}

} // namespace slate
