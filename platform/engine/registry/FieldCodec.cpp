/*
 * Converts values written in a scene file to field types, one overload for each. Each overload
 * tests which alternative the value holds, and a mismatch returns a message ending with what was
 * found, from Got. Vectors, rotations, colours and curve keys share ReadNumbers, references go
 * through the context's resolver, and enumerations are matched against the context's names.
 */
#include "platform/engine/registry/FieldCodec.h"

#include <cmath>
#include <limits>

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/Registry.h"

namespace {

// `out` needs room for maxCount floats. Entries beyond the given count keep what the caller put
// there, which is how callers supply defaults.
std::string ReadNumbers(const FieldValue& v, size_t minCount, size_t maxCount, float* out) {
    const std::vector<double>* numbers = v.AsNumbers();
    if (!numbers || numbers->size() < minCount || numbers->size() > maxCount) {
        // The range is worded as two choices, so 3 to 4 reads "3 or 4"; a wider range would need
        // other wording.
        std::string count = minCount == maxCount
                                ? std::to_string(minCount)
                                : std::to_string(minCount) + " or " + std::to_string(maxCount);
        return "expected " + count + " numbers" + FieldCodec::Got(v);
    }
    for (size_t i = 0; i < numbers->size(); ++i)
        out[i] = static_cast<float>((*numbers)[i]);
    return {};
}

} // namespace

std::string FieldCodec::Got(const FieldValue& v) {
    if (v.IsNull())
        return ", got null";
    if (v.AsBool())
        return ", got a flag";
    if (v.AsNumber())
        return ", got a number";
    if (const std::string* s = v.AsString())
        return ", got text \"" + *s + "\"";
    if (const std::vector<double>* n = v.AsNumbers())
        return ", got " + std::to_string(n->size()) + " numbers";
    if (v.AsPath())
        return ", got a reference";
    // Reached only by the list alternative, since every other one has returned above.
    return ", got a list";
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext&, bool& out) {
    const bool* b = v.AsBool();
    if (!b)
        return "expected true or false" + Got(v);
    out = *b;
    return {};
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext&, int& out) {
    const double* d = v.AsNumber();
    // The range is tested before the cast, because converting an out-of-range double to int is
    // undefined. 2.5 fails the floor test, and so does NaN, which is unequal to itself; infinity
    // fails the range test.
    if (!d || std::floor(*d) != *d || *d < std::numeric_limits<int>::min() ||
        *d > std::numeric_limits<int>::max()) {
        return "expected a whole number" + Got(v);
    }
    out = static_cast<int>(*d);
    return {};
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext&, float& out) {
    const double* d = v.AsNumber();
    if (!d)
        return "expected a number" + Got(v);
    out = static_cast<float>(*d);
    return {};
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext&, double& out) {
    const double* d = v.AsNumber();
    if (!d)
        return "expected a number" + Got(v);
    out = *d;
    return {};
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext&, std::string& out) {
    const std::string* s = v.AsString();
    if (!s)
        return "expected text" + Got(v);
    out = *s;
    return {};
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext&, Vector2& out) {
    float n[2];
    std::string error = ReadNumbers(v, 2, 2, n);
    if (error.empty())
        out = {n[0], n[1]};
    return error;
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext&, Vector3& out) {
    float n[3];
    std::string error = ReadNumbers(v, 3, 3, n);
    if (error.empty())
        out = {n[0], n[1], n[2]};
    return error;
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext&, Vector4& out) {
    float n[4];
    std::string error = ReadNumbers(v, 4, 4, n);
    if (error.empty())
        out = {n[0], n[1], n[2], n[3]};
    return error;
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext&, Quaternion& out) {
    float n[3];
    std::string error = ReadNumbers(v, 3, 3, n);
    // Replaces the general number message with one that says the three numbers are angles.
    if (!error.empty())
        return "expected 3 Euler angles in degrees" + Got(v);
    out = Quaternion::Euler(n[0], n[1], n[2]);
    return {};
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext&, Color& out) {
    if (const std::string* s = v.AsString()) {
        std::optional<Color> c = Color::FromHex(*s);
        if (!c)
            return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"" + Got(v);
        out = *c;
        return {};
    }
    // Alpha starts at 1, so [1, 0.5, 0] gives an opaque colour, while a fourth number overrides
    // it.
    float n[4] = {0, 0, 0, 1};
    if (!ReadNumbers(v, 3, 4, n).empty())
        return "expected a colour of 3 or 4 numbers or \"#RRGGBB\"" + Got(v);
    out = {n[0], n[1], n[2], n[3]};
    return {};
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext&, AnimationCurve& out) {
    const FieldList* list = v.AsList();
    const std::vector<double>* empty = v.AsNumbers();
    // An empty number list is accepted as a list without keys and gives an empty curve; `list` is
    // then null, which the loop condition checks.
    if (!list && !(empty && empty->empty()))
        return "expected a list of keys [time, value(, in, out)]" + Got(v);
    AnimationCurve curve;
    for (size_t i = 0; list && i < list->size(); ++i) {
        float n[4] = {0, 0, 0, 0};
        const std::vector<double>* numbers = (*list)[i].AsNumbers();
        // Three numbers are refused here, although the 2 to 4 range passed to ReadNumbers would
        // let them through. After this test that call cannot fail, so its result is not looked at.
        if (!numbers || (numbers->size() != 2 && numbers->size() != 4)) {
            return "key " + std::to_string(i) + ": expected [time, value] or [time, value, in, out]" +
                   Got((*list)[i]);
        }
        ReadNumbers((*list)[i], 2, 4, n);
        // A key of two numbers has zero tangents: [1, 5] becomes {1, 5, 0, 0}.
        curve.AddKey(Keyframe{n[0], n[1], n[2], n[3]});
    }
    // Stored only once every key has been read, so a bad key leaves the old curve in place.
    out = std::move(curve);
    return {};
}

std::string FieldCodec::Read(const FieldValue& v, const FieldContext& ctx, Ref<SceneObject>& out) {
    if (v.IsNull()) {
        out.Reset(nullptr);
        return {};
    }
    const ObjectPathValue* path = v.AsPath();
    if (!path)
        return "expected a reference {\"path\": ...}" + Got(v);
    ResolvedReference found;
    // No component test is passed, as the field refers to the object itself.
    if (!ctx.resolver.Resolve(path->path, nullptr, found))
        return "unresolved reference '" + path->path + "'";
    out.Reset(found.object);
    return {};
}

// The index is the name's position in the list: with names "Left" and "Right", "Right" gives 1.
// Names must match exactly, including case. `ctx.enumNames` must be set, as it is dereferenced
// unchecked.
std::string FieldCodec::ReadEnumIndex(const FieldValue& v, const FieldContext& ctx, int& index) {
    const std::vector<std::string>& names = *ctx.enumNames;
    std::string known;
    for (const std::string& n : names)
        known += (known.empty() ? "" : ", ") + n;
    const std::string* s = v.AsString();
    if (!s)
        return "expected one of " + known + Got(v);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == *s) {
            index = static_cast<int>(i);
            return {};
        }
    }
    return "unknown enum name '" + *s + "' (one of " + known + ")";
}

Ref<SceneObject> FieldCodec::Remap(const Ref<SceneObject>& value, const CloneMap& map) {
    // An object without a copy in the map comes back as itself, so outside references and null are
    // kept.
    return Ref<SceneObject>(map.Object(value.Get()));
}

std::string FieldCodec::TypeName(std::type_index type) {
    return Registry::Global().NameOf(type);
}
