#pragma once
// A read-only look at one value of a scene file (a component's setting, a binding's argument,
// an element of a list). Field readers see values through this view, so a component's header
// needs no JSON library: only the loader and the few readers that walk documents themselves
// include it. The view borrows: it lives no longer than the document it looks into, which the
// loader keeps for as long as any reader runs.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace slate {

// Code that reads or writes whole documents includes <nlohmann/json.hpp> and uses this name.
using json = nlohmann::json;

class Setting {
  public:
    // A null value.
    Setting();
    explicit Setting(const json& value) : value_(&value) {}

    bool isNull() const;
    bool isBool() const;
    bool isNumber() const;
    bool isInteger() const;  // a number written without a fraction or exponent
    bool isUnsigned() const; // an integer that is not negative
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    // Elements of an array or members of an object; 0 for anything else.
    std::size_t size() const;
    // An array's element i; a null value past the end or on anything but an array.
    Setting operator[](std::size_t i) const;
    // An object's member; a null value when absent or on anything but an object.
    Setting operator[](std::string_view key) const;
    bool contains(std::string_view key) const;
    // An object's members, keys in sorted order (as the document keeps them).
    std::vector<std::pair<std::string, Setting>> members() const;

    // The value as that type: false, 0 or "" when it is another kind of value.
    bool asBool() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    long long asInt64() const;
    unsigned long long asUint64() const;
    std::string asString() const;

    // The value written out as JSON text (for messages).
    std::string dump() const;
    // The document itself, for code that includes the JSON library.
    const json& raw() const { return *value_; }

    // Array elements, in order (nothing for anything but an array).
    class Iterator {
      public:
        Iterator(const Setting& owner, std::size_t i) : owner_(&owner), i_(i) {}
        Setting operator*() const { return (*owner_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return i_ != o.i_; }

      private:
        const Setting* owner_;
        std::size_t i_;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, isArray() ? size() : 0); }

  private:
    const json* value_;
};

} // namespace slate
