/*
 * Reads one JSON value through a borrowed pointer and answers mismatches with neutral results. A
 * lookup that misses yields a view of one shared null value, so lookups can be chained without
 * checking each step. Lookups and conversions test the kind first, because the JSON library throws
 * or misbehaves on the wrong one.
 */
#include "engine/core/setting.h"

#include <nlohmann/json.hpp>

namespace slate {

namespace {
// Built on first use and kept until the program exits, so default views can all point at it.
const json& nullValue() {
    static const json value;
    return value;
}
} // namespace

Setting::Setting() : value_(&nullValue()) {}

bool Setting::isNull() const {
    return value_->is_null();
}
bool Setting::isBool() const {
    return value_->is_boolean();
}
bool Setting::isNumber() const {
    return value_->is_number();
}
bool Setting::isInteger() const {
    return value_->is_number_integer();
}
bool Setting::isUnsigned() const {
    return value_->is_number_unsigned();
}
bool Setting::isString() const {
    return value_->is_string();
}
bool Setting::isArray() const {
    return value_->is_array();
}
bool Setting::isObject() const {
    return value_->is_object();
}

// The library counts a number or string as 1 element, so the kind is checked to give 0.
std::size_t Setting::size() const {
    return isArray() || isObject() ? value_->size() : 0;
}

Setting Setting::operator[](std::size_t i) const {
    if (!isArray() || i >= value_->size()) return Setting();
    return Setting((*value_)[i]);
}

Setting Setting::operator[](std::string_view key) const {
    if (!isObject()) return Setting();
    auto it = value_->find(key);
    return it == value_->end() ? Setting() : Setting(*it);
}

// True for a member stored as null, which operator[] cannot tell from an absent one.
bool Setting::contains(std::string_view key) const {
    return isObject() && value_->contains(key);
}

std::vector<std::pair<std::string, Setting>> Setting::members() const {
    std::vector<std::pair<std::string, Setting>> out;
    if (!isObject()) return out;
    out.reserve(value_->size());
    for (auto& [key, value] : value_->items())
        out.emplace_back(key, Setting(value));
    return out;
}

bool Setting::asBool() const {
    return isBool() && value_->get<bool>();
}
double Setting::asDouble() const {
    return isNumber() ? value_->get<double>() : 0.0;
}
// A fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
long long Setting::asInt64() const {
    return isNumber() ? value_->get<long long>() : 0;
}
unsigned long long Setting::asUint64() const {
    return isNumber() ? value_->get<unsigned long long>() : 0;
}
std::string Setting::asString() const {
    return isString() ? value_->get<std::string>() : std::string();
}

std::string Setting::dump() const {
    return value_->dump();
}

} // namespace slate
