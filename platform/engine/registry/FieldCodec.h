/*
 * Picks the conversion for a field by overload on the member's type, for reading written values
 * and for remapping references after a copy. Plain types have their own overloads, while component
 * references, enumerations and lists are templates. Lists call Read or Remap again for each item,
 * so nested lists and lists of references or enumerations work without code of their own. Errors
 * travel back as text, gaining the item's index at each list level.
 */
#pragma once

#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/engine/registry/CloneMap.h"
#include "platform/engine/registry/FieldValue.h"
#include "platform/engine/registry/ReferenceResolver.h"

class Component;
class SceneObject;

// What reading one field needs besides its value.
struct FieldContext {
    // Held by reference, so the resolver must outlive the context.
    const ReferenceResolver& resolver;
    // The names of an enumeration field, in enum order; null for other fields.
    const std::vector<std::string>* enumNames = nullptr;
};

// True for an enumeration and, through the vector case below, for lists of them at any depth. Such
// fields need `enumNames` in their context.
template <class M> struct IsEnumField : std::is_enum<M> {};
template <class M> struct IsEnumField<std::vector<M>> : IsEnumField<M> {};

// Converts written field values to member types. Read returns an empty text on
// success and otherwise says what was expected; `out` is written only on success.
// Remap moves references into a copied subtree to the copies.
struct FieldCodec {
    static std::string Read(const FieldValue& v, const FieldContext& ctx, bool& out);
    static std::string Read(const FieldValue& v, const FieldContext& ctx, int& out);
    static std::string Read(const FieldValue& v, const FieldContext& ctx, float& out);
    static std::string Read(const FieldValue& v, const FieldContext& ctx, double& out);
    static std::string Read(const FieldValue& v, const FieldContext& ctx, std::string& out);
    static std::string Read(const FieldValue& v, const FieldContext& ctx, Vector2& out);
    static std::string Read(const FieldValue& v, const FieldContext& ctx, Vector3& out);
    static std::string Read(const FieldValue& v, const FieldContext& ctx, Vector4& out);
    // Written as Euler angles in degrees.
    static std::string Read(const FieldValue& v, const FieldContext& ctx, Quaternion& out);
    // 3 or 4 numbers in [0, 1], or "#RRGGBB" / "#RRGGBBAA".
    static std::string Read(const FieldValue& v, const FieldContext& ctx, Color& out);
    // A list of keys, each [time, value] or [time, value, inTangent, outTangent].
    static std::string Read(const FieldValue& v, const FieldContext& ctx, AnimationCurve& out);
    static std::string Read(const FieldValue& v, const FieldContext& ctx, Ref<SceneObject>& out);

    // Reads a reference to a component of type C. Null clears the reference, while a path that
    // does not resolve is an error and leaves `out` as it was.
    template <class C> static std::string Read(const FieldValue& v, const FieldContext& ctx, Ref<C>& out) {
        static_assert(std::is_base_of_v<Component, C>, "references are to objects or components");
        if (v.IsNull()) {
            out.Reset(nullptr);
            return {};
        }
        const ObjectPathValue* path = v.AsPath();
        if (!path)
            return "expected a reference {\"path\": ...} to a " + TypeName(typeid(C)) + Got(v);
        ResolvedReference found;
        // IsA<C> is handed over as the test for a suitable component, so the resolver needs no
        // knowledge of C.
        if (!ctx.resolver.Resolve(path->path, &IsA<C>, found)) {
            return "unresolved reference '" + path->path + "' to a " + TypeName(typeid(C));
        }
        out.Reset(dynamic_cast<C*>(found.component));
        return {};
    }

    template <class E>
    requires std::is_enum_v<E>
    static std::string Read(const FieldValue& v, const FieldContext& ctx, E& out) {
        // The position in the name list is cast straight to E, so the enumerators must count up
        // from 0 in the order of the names.
        int index = 0;
        std::string error = ReadEnumIndex(v, ctx, index);
        if (error.empty())
            out = static_cast<E>(index);
        return error;
    }

    template <class M>
    static std::string Read(const FieldValue& v, const FieldContext& ctx, std::vector<M>& out) {
        std::vector<M> items;
        // A list of plain numbers is held as doubles rather than as field values, so each is
        // wrapped again for the item's own Read. For a list of Vector2, [1, 2] therefore fails
        // with "item 0: expected 2 numbers, got a number".
        if (const std::vector<double>* numbers = v.AsNumbers()) {
            for (double n : *numbers) {
                M item{};
                if (std::string error = Read(FieldValue::Number(n), ctx, item); !error.empty()) {
                    return "item " + std::to_string(items.size()) + ": " + error;
                }
                items.push_back(std::move(item));
            }
        } else if (const FieldList* list = v.AsList()) {
            for (const FieldValue& element : *list) {
                M item{};
                // The same context is passed down, which lets items resolve references and enum
                // names.
                if (std::string error = Read(element, ctx, item); !error.empty()) {
                    return "item " + std::to_string(items.size()) + ": " + error;
                }
                items.push_back(std::move(item));
            }
        } else {
            return "expected a list" + Got(v);
        }
        // Replaces the old list only after every item was read; a failure at any item leaves `out`
        // untouched.
        out = std::move(items);
        return {};
    }

    // The fallback for types without references: the value is copied as it is. Overload resolution
    // prefers the more specialised versions below for references and lists.
    template <class M> static M Remap(const M& value, const CloneMap&) { return value; }
    static Ref<SceneObject> Remap(const Ref<SceneObject>& value, const CloneMap& map);
    template <class C> static Ref<C> Remap(const Ref<C>& value, const CloneMap& map) {
        // ComponentOf returns the copy, or the original when there is none. It works on the base
        // type, hence the cast back to C; null stays null.
        return Ref<C>(dynamic_cast<C*>(map.ComponentOf(value.Get())));
    }
    template <class M> static std::vector<M> Remap(const std::vector<M>& values, const CloneMap& map) {
        std::vector<M> out;
        out.reserve(values.size());
        // Each item goes through overload choice again, so a list of references is remapped item
        // by item, keeping order and length.
        for (const M& v : values)
            out.push_back(Remap(v, map));
        return out;
    }

    // Also true for types derived from C, so a field of a base type accepts them.
    template <class C> static bool IsA(const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; }
    // The registered name of a type, else its C++ name.
    static std::string TypeName(std::type_index type);
    // ", got text" and the like, for messages.
    static std::string Got(const FieldValue& v);

  private:
    // Shared by every enumeration type, so the template above adds only the cast. `index` is set
    // only on success.
    static std::string ReadEnumIndex(const FieldValue& v, const FieldContext& ctx, int& index);
};
