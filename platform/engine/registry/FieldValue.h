#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

// A value of an author-set field as written in a scene file, before it is
// converted to the field's own type. Object and component references are paths
// resolved after every object of the file exists.
struct ObjectPathValue {
    std::string path;
};

struct FieldValue;
using FieldList = std::vector<FieldValue>;

struct FieldValue {
    // null, flag, number, text, 2 to 4 numbers (vectors, colours), reference, list
    std::variant<std::monostate, bool, double, std::string, std::vector<double>, ObjectPathValue,
                 std::shared_ptr<FieldList>>
        value;

    bool IsNull() const { return std::holds_alternative<std::monostate>(value); }
    const bool* AsBool() const { return std::get_if<bool>(&value); }
    const double* AsNumber() const { return std::get_if<double>(&value); }
    const std::string* AsString() const { return std::get_if<std::string>(&value); }
    const std::vector<double>* AsNumbers() const { return std::get_if<std::vector<double>>(&value); }
    const ObjectPathValue* AsPath() const { return std::get_if<ObjectPathValue>(&value); }
    const FieldList* AsList() const {
        auto* p = std::get_if<std::shared_ptr<FieldList>>(&value);
        return p ? p->get() : nullptr;
    }

    static FieldValue Null() { return {}; }
    static FieldValue Bool(bool b) { return {b}; }
    static FieldValue Number(double d) { return {d}; }
    static FieldValue String(std::string s) { return {std::move(s)}; }
    static FieldValue Numbers(std::vector<double> n) { return {std::move(n)}; }
    static FieldValue Path(std::string p) { return {ObjectPathValue{std::move(p)}}; }
    static FieldValue List(FieldList items) { return {std::make_shared<FieldList>(std::move(items))}; }
};
