// The input a method receives (every setter since the previous method, in order) and the
// results it leaves for the getters.
#pragma once

#include "core/value.h"

#include <unordered_map>
#include <vector>

namespace tillo10 {

struct Parameter {
    int id;
    Value value;
};

class InputParameters {
public:
    // Far more than any method takes. Setters beyond it, made without calling a method, are not
    // kept: the next method is refused instead of the handle growing without bound.
    static constexpr std::size_t MaxItems = 65536;

    void add(int id, Value value);
    // More setters came than MaxItems since the last method.
    bool overflowed() const { return overflowed_; }
    bool contains(int id) const { return find(id) != nullptr; }
    // The value set last for `id`, or null.
    const Value* find(int id) const;
    // The value set last for `id`; a missing one fails the method (MissingParameter).
    const Value& required(int id) const;
    // Every value set for `id`, in the order they were set.
    std::vector<Value> all(int id) const;
    const std::vector<Parameter>& items() const { return items_; }

private:
    std::vector<Parameter> items_;
    bool overflowed_ = false;
};

using ResultParameters = std::unordered_map<int, Value>;

} // namespace tillo10
