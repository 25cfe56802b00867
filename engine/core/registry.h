#pragma once
// Name -> factory registry with a field table per component type, so scene files can
// create components and set their settings by name. A component declares:
//
//   static void reflect(slate::TypeBuilder<MyComp>& t) {
//       t.field("speed", &MyComp::speed);
//       t.method("GoNext", &MyComp::GoNext);        // bindable from buttons
//   }
//
// and its subsystem's register function (one per subsystem, called from the app's start) adds it:
//
//   registry.add<MyComp>("MyComp");
//
// Each engine holds its own registry (Engine::registry()); a name nobody added is reported as an
// unknown component type when a scene file uses it.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/setting.h"

#include <climits>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace slate {

// Collects deferred reference resolutions and errors while a scene or template is built.
class LoadContext {
  public:
    Scene* scene = nullptr;
    GameObject* owner = nullptr; // object whose component is being read
    GameObject* root = nullptr;  // root of the template copy being built (or null)
    std::string location;        // "object path / component" for error texts
    int depth = 0;               // nesting of the object being built
    std::vector<std::string> errors;
    std::vector<std::function<void()>> deferred; // run after every object exists

    void fail(const std::string& message) { errors.push_back(location + ": " + message); }
    // Resolves a path written in a scene file: "./A/B" from the owner, "../X" from its
    // parent, "~/A" from the template copy's root, anything else from the scene root.
    GameObject* resolveObject(const std::string& path) const;
    // Once every object exists, finds `path` (relative to the current owner) and passes the
    // object to `use` with this setting's location for error texts; reports a missing object.
    void deferObject(const std::string& path, std::function<void(GameObject&, const std::string& where)> use,
                     const std::string& missing = "no object at path");
};

namespace detail {
// Ten million covers every size, position, scale and time a screen uses; beyond it the
// painter's pixel arithmetic would overflow (and past a float's range a number is infinite).
inline constexpr double kMaxContentNumber = 1e7;
inline constexpr const char* kNumberRangeText = "number out of range (at most 10000000 either way)";
// A JSON number that content may use for a float.
inline bool isFloat(const Setting& j) {
    if (!j.isNumber()) return false;
    double d = j.asDouble();
    return std::isfinite(d) && std::fabs(d) <= kMaxContentNumber;
}
// An array of `out.size()` numbers into `out`; otherwise `shape` (wrong form) or the range
// text naming the element.
inline bool readFloats(const Setting& j, std::initializer_list<float*> out, const char* shape,
                       std::string& err) {
    if (!j.isArray() || j.size() != out.size()) {
        err = shape;
        return false;
    }
    std::size_t i = 0;
    for (Setting e : j) {
        if (!e.isNumber()) {
            err = shape;
            return false;
        }
        if (!isFloat(e)) {
            err = "element " + std::to_string(i) + ": " + kNumberRangeText;
            return false;
        }
        ++i;
    }
    i = 0;
    for (float* f : out)
        *f = j[i++].asFloat();
    return true;
}
} // namespace detail

// Reads one setting from JSON. Specialise for new field types.
template <class T, class Enable = void> struct FieldCodec; // undefined: unsupported type

// Numbers outside what the field can hold are refused rather than wrapped or made infinite.
template <> struct FieldCodec<int> {
    static bool read(const Setting& j, int& v, LoadContext&, std::string& err);
};
template <> struct FieldCodec<float> {
    static bool read(const Setting& j, float& v, LoadContext&, std::string& err);
};
template <> struct FieldCodec<bool> {
    static bool read(const Setting& j, bool& v, LoadContext&, std::string& err) {
        if (!j.isBool()) {
            err = "expected true or false";
            return false;
        }
        v = j.asBool();
        return true;
    }
};
// Strings: "${name}" is replaced by the operator setting `name` (see Engine::settings()).
template <> struct FieldCodec<std::string> {
    static bool read(const Setting& j, std::string& v, LoadContext& ctx, std::string& err);
};
template <> struct FieldCodec<Vec2> {
    static bool read(const Setting& j, Vec2& v, LoadContext&, std::string& err) {
        Vec2 r;
        if (!detail::readFloats(j, {&r.x, &r.y}, "expected [x, y]", err)) return false;
        v = r;
        return true;
    }
};
template <> struct FieldCodec<Vec3> {
    static bool read(const Setting& j, Vec3& v, LoadContext&, std::string& err) {
        const char* shape = "expected [x, y] or [x, y, z]";
        Vec3 r{0, 0, 0};
        bool ok = j.isArray() && j.size() == 2 ? detail::readFloats(j, {&r.x, &r.y}, shape, err)
                                               : detail::readFloats(j, {&r.x, &r.y, &r.z}, shape, err);
        if (ok) v = r;
        return ok;
    }
};
// Rectangles: [x, y, w, h].
template <> struct FieldCodec<Rect> {
    static bool read(const Setting& j, Rect& v, LoadContext&, std::string& err) {
        Rect r;
        if (!detail::readFloats(j, {&r.x, &r.y, &r.w, &r.h}, "expected [x, y, w, h]", err)) return false;
        v = r;
        return true;
    }
};
// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with channels in 0..1.
template <> struct FieldCodec<Color> {
    static bool read(const Setting& j, Color& v, LoadContext&, std::string& err);
};
template <class T> struct FieldCodec<std::vector<T>> {
    static bool read(const Setting& j, std::vector<T>& v, LoadContext& ctx, std::string& err) {
        if (!j.isArray()) {
            err = "expected an array";
            return false;
        }
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<T>::read(j[i], v[i], ctx, err)) {
                err = "element " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        return true;
    }
};

// Object references by path. Resolved once the whole scene (or template copy) exists.
template <> struct FieldCodec<GameObject*> {
    static bool read(const Setting& j, GameObject*& v, LoadContext& ctx, std::string& err);
};
template <> struct FieldCodec<Handle<GameObject>> {
    static bool read(const Setting& j, Handle<GameObject>& v, LoadContext& ctx, std::string& err) {
        // Resolve into a temporary, then store the handle once it is known.
        auto holder = std::make_shared<GameObject*>(nullptr);
        if (!FieldCodec<GameObject*>::read(j, *holder, ctx, err)) return false;
        ctx.deferred.push_back([holder, &v] { v = *holder; });
        return true;
    }
};
// Component references: a path to the object, first component of the field's type on it.
template <class T> struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool read(const Setting& j, T*& v, LoadContext& ctx, std::string& err) {
        v = nullptr;
        if (j.isNull()) return true;
        if (!j.isString()) {
            err = "expected an object path";
            return false;
        }
        std::string path = j.asString();
        LoadContext* c = &ctx;
        ctx.deferObject(path, [c, path, &v](GameObject& o, const std::string& where) {
            v = o.getComponent<T>();
            if (!v)
                c->errors.push_back(where + ": object '" + path + "' has no component of the needed type");
        });
        return true;
    }
};
template <class T> struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool read(const Setting& j, Handle<T>& v, LoadContext& ctx, std::string& err) {
        auto holder = std::make_shared<T*>(nullptr);
        if (!FieldCodec<T*>::read(j, *holder, ctx, err)) return false;
        ctx.deferred.push_back([holder, &v] { v = *holder; });
        return true;
    }
};

// A stored object design of the scene file ("templates" section), copied on demand.
struct Template {
    std::string name;
    const json* design = nullptr;
    explicit operator bool() const { return design != nullptr; }
};
template <> struct FieldCodec<Template> {
    static bool read(const Setting& j, Template& v, LoadContext& ctx, std::string& err);
};

// A button-to-method binding: {"target": "path", "component": "Type", "method": "Name", "arg": ...}.
// The argument is converted once the target is found, while the scene file is still read.
class Binding {
  public:
    std::string target, component, method;
    // Calls the bound method if its component is still alive.
    void invoke() const;
    bool resolved() const { return static_cast<bool>(call_); }

  private:
    friend struct FieldCodec<Binding>;
    std::function<void()> call_;
    std::weak_ptr<void> targetAlive_;
};
template <> struct FieldCodec<Binding> {
    static bool read(const Setting& j, Binding& v, LoadContext& ctx, std::string& err);
};

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const Setting&, LoadContext&, std::string&)> read;
};
struct MethodInfo {
    std::string name;
    // Converts the binding's argument; returns an error text when it does not fit.
    std::function<std::string(Component&, const Setting& arg, std::function<void()>& out)> bind;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> factory;
    std::map<std::string, FieldInfo> fields;
    std::map<std::string, MethodInfo> methods;
};

namespace detail {
template <class A> bool convertArg(const Setting& j, A& out) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) {
        if (!j.isNumber() || !(j.asDouble() >= INT_MIN && j.asDouble() <= INT_MAX)) return false;
        out = static_cast<int>(j.isInteger() ? j.asInt64() : static_cast<long long>(j.asDouble()));
    } else if constexpr (std::is_same_v<D, float>) {
        if (!isFloat(j)) return false;
        out = j.asFloat();
    } else if constexpr (std::is_same_v<D, bool>) {
        if (!j.isBool()) return false;
        out = j.asBool();
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (!j.isString()) return false;
        out = j.asString();
    } else {
        static_assert(sizeof(D) == 0, "unsupported bound argument type");
    }
    return true;
}
} // namespace detail

template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F> TypeBuilder& field(const std::string& name, F T::*member) {
        info_.fields[name] =
            FieldInfo{name, [member](Component& c, const Setting& j, LoadContext& ctx, std::string& err) {
                          return FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx, err);
                      }};
        return *this;
    }
    TypeBuilder& method(const std::string& name, void (T::*fn)()) {
        info_.methods[name] =
            MethodInfo{name, [fn](Component& c, const Setting&, std::function<void()>& out) {
                           T* self = &static_cast<T&>(c);
                           out = [self, fn] { (self->*fn)(); };
                           return std::string();
                       }};
        return *this;
    }
    template <class A> TypeBuilder& method(const std::string& name, void (T::*fn)(A)) {
        info_.methods[name] =
            MethodInfo{name, [fn](Component& c, const Setting& arg, std::function<void()>& out) {
                           std::decay_t<A> value{};
                           if (!detail::convertArg(arg, value))
                               return std::string("argument does not fit the method");
                           T* self = &static_cast<T&>(c);
                           out = [self, fn, value] { (self->*fn)(value); };
                           return std::string();
                       }};
        return *this;
    }

  private:
    TypeInfo& info_;
};

class Registry {
  public:
    // Adding the same type under the same name again is harmless (a register function called
    // twice); a name already taken by another type is a programming error and throws.
    template <class T> void add(const std::string& name) {
        if (const TypeInfo* known = find(name)) {
            if (known->type == typeid(T)) return;
            throw std::logic_error("component name '" + name + "' is already taken by another type");
        }
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->factory = [] { return std::make_unique<T>(); };
        if constexpr (requires(TypeBuilder<T> & b) { T::reflect(b); }) {
            TypeBuilder<T> b(*info);
            T::reflect(b);
        }
        byType_[info->type] = info.get();
        types_[name] = std::move(info);
    }
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

    // Work a subsystem wants done once at launch, before the first scene loads (the frame rate).
    void addLaunchHook(std::function<void(Engine&)> hook) { launchHooks_.push_back(std::move(hook)); }
    const std::vector<std::function<void(Engine&)>>& launchHooks() const { return launchHooks_; }

  private:
    std::map<std::string, std::unique_ptr<TypeInfo>> types_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::vector<std::function<void(Engine&)>> launchHooks_;
};

} // namespace slate
