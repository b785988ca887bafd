/*
 * Stores setter values in arrival order and answers lookups by id over them.
 */
#include "driver/parameters.h"

#include "core/errors.h"

namespace tillo10 {

void InputParameters::add(int id, Value value) {
    // Once full, later values are dropped and the flag stays set; nothing here resets it.
    if (items_.size() >= MaxItems) {
        overflowed_ = true;
        return;
    }
    items_.push_back({id, std::move(value)});
}

const Value* InputParameters::find(int id) const {
    // Scans from the back so the value set last wins: setting id 5 to 1 and then to 2 finds 2.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->id == id)
            return &it->value;
    return nullptr;
}

const Value& InputParameters::required(int id) const {
    if (const Value* value = find(id))
        return *value;
    throw DeviceError(MissingParameter, QString::number(id));
}

std::vector<Value> InputParameters::all(int id) const {
    std::vector<Value> values;
    for (const Parameter& p : items_)
        if (p.id == id)
            values.push_back(p.value);
    return values;
}

} // namespace tillo10
