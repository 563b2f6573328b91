#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/registry/FieldCodec.h"
#include "platform/engine/registry/TypeInfo.h"

class SceneObject;

// A field or operation keyed by the member's own name, so the two cannot drift
// apart; used in a chain: b.ARCLASS_FIELD(Button, interactable) is
// b.Field("interactable", &Button::interactable). Extra arguments (an
// enumeration's names) follow the member.
#define ARCLASS_FIELD(T, member, ...) Field(#member, &T::member __VA_OPT__(, ) __VA_ARGS__)
#define ARCLASS_OPERATION(T, op) Operation(#op, &T::op)

// Fills the registry entry of component type T; handed to T::Describe.
//
//   void Button::Describe(TypeBuilder<Button>& b) {
//       b.Include<Selectable>().ARCLASS_OPERATION(Button, Press);
//   }
//
// Members of a base class of T may be given as they are.
template <class T> class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Plain member fields: bool, int, float, double, std::string, Vector2,
    // Vector3, Vector4, Quaternion, Color, AnimationCurve, Ref<SceneObject>,
    // Ref<C> of any component type, and std::vector of any of these.
    template <class M, class C> TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(!IsEnumField<M>::value, "give the enumeration's names in enum order");
        return AddMember(std::move(name), member, nullptr);
    }
    // Enumeration fields (or lists of them), written by name.
    template <class E, class C>
    TypeBuilder& Field(std::string name, E C::*member, std::vector<std::string> enumNames) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(IsEnumField<E>::value, "names are for enumeration fields");
        return AddMember(std::move(name), member,
                         std::make_shared<const std::vector<std::string>>(std::move(enumNames)));
    }

    // Fields behind accessors (e.g. a Text's text).
    template <class V>
    TypeBuilder& Property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        FieldInfo field;
        field.name = std::move(name);
        field.apply = [set](Component* target, const FieldValue& value, const ReferenceResolver& resolver) {
            V read{};
            std::string error = FieldCodec::Read(value, FieldContext{resolver}, read);
            if (error.empty() && target)
                set(static_cast<T&>(*target), std::move(read));
            return error;
        };
        field.copy = [get, set](const Component& from, Component& to, const CloneMap& map) {
            set(static_cast<T&>(to), FieldCodec::Remap(get(static_cast<const T&>(from)), map));
        };
        info_.fields.push_back(std::move(field));
        return *this;
    }

    // Bindable operations with no argument.
    TypeBuilder& Operation(std::string name, void (T::*op)()) {
        OperationInfo info;
        info.name = std::move(name);
        info.argKind = OperationArgKind::None;
        info.readArg = [](const FieldValue&, const ReferenceResolver&, OperationArg& out) {
            out = std::monostate{};
            return std::string();
        };
        info.invoke = [op](Component& target, const OperationArg&) { (static_cast<T&>(target).*op)(); };
        info_.operations.push_back(std::move(info));
        return *this;
    }
    // ... or one argument: bool, int, float, std::string, SceneObject*, or a
    // pointer to a component type (given in a file as {"path": ...}).
    template <class A, class C> TypeBuilder& Operation(std::string name, void (C::*op)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        OperationInfo info;
        info.name = std::move(name);
        info.argKind = ArgKindOf<Arg>();
        info.readArg = [](const FieldValue& value, const ReferenceResolver& resolver, OperationArg& out) {
            return ReadArg<Arg>(value, resolver, out);
        };
        info.invoke = [op](Component& target, const OperationArg& arg) {
            (static_cast<T&>(target).*op)(ArgValue<Arg>(arg));
        };
        info_.operations.push_back(std::move(info));
        return *this;
    }

    // What base class B describes of itself in its own Describe(TypeBuilder<B>&):
    // the fields every kind of B shares (a Graphic's colour, a Selectable's tints).
    template <class B> TypeBuilder& Include() {
        static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>);
        TypeBuilder<B> base(info_);
        B::Describe(base);
        return *this;
    }

    // Instance copies (Instantiate) use `copy` instead of the fields one by one;
    // scene files still set each field.
    TypeBuilder& CopyWith(std::function<void(const T& from, T& to)> copy) {
        info_.copyAll = [copy = std::move(copy)](const Component& from, Component& to) {
            copy(static_cast<const T&>(from), static_cast<T&>(to));
        };
        return *this;
    }

  private:
    template <class M, class C>
    TypeBuilder& AddMember(std::string name, M C::*member,
                           std::shared_ptr<const std::vector<std::string>> names) {
        FieldInfo field;
        field.name = std::move(name);
        field.apply = [member, names](Component* target, const FieldValue& value,
                                      const ReferenceResolver& resolver) {
            M read{};
            std::string error = FieldCodec::Read(value, FieldContext{resolver, names.get()}, read);
            if (error.empty() && target)
                static_cast<T&>(*target).*member = std::move(read);
            return error;
        };
        field.copy = [member](const Component& from, Component& to, const CloneMap& map) {
            static_cast<T&>(to).*member = FieldCodec::Remap(static_cast<const T&>(from).*member, map);
        };
        info_.fields.push_back(std::move(field));
        return *this;
    }

    template <class Arg> static constexpr OperationArgKind ArgKindOf() {
        if constexpr (std::is_same_v<Arg, bool>)
            return OperationArgKind::Bool;
        else if constexpr (std::is_same_v<Arg, int>)
            return OperationArgKind::Int;
        else if constexpr (std::is_same_v<Arg, float>)
            return OperationArgKind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>)
            return OperationArgKind::String;
        else if constexpr (std::is_same_v<Arg, SceneObject*>)
            return OperationArgKind::Object;
        else {
            static_assert(
                std::is_pointer_v<Arg> && std::is_base_of_v<Component, std::remove_pointer_t<Arg>>,
                "operation arguments are bool, int, float, std::string, SceneObject* or a component pointer");
            return OperationArgKind::Component;
        }
    }

    template <class Arg>
    static std::string ReadArg(const FieldValue& value, const ReferenceResolver& resolver,
                               OperationArg& out) {
        FieldContext ctx{resolver};
        if constexpr (std::is_same_v<Arg, SceneObject*>) {
            Ref<SceneObject> ref;
            std::string error = FieldCodec::Read(value, ctx, ref);
            if (error.empty())
                out = ref;
            return error;
        } else if constexpr (std::is_pointer_v<Arg>) {
            Ref<std::remove_pointer_t<Arg>> ref;
            std::string error = FieldCodec::Read(value, ctx, ref);
            if (error.empty())
                out = Ref<Component>(ref);
            return error;
        } else {
            Arg read{};
            if (value.IsNull()) {
                out = read;
                return {};
            }
            std::string error = FieldCodec::Read(value, ctx, read);
            if (error.empty())
                out = std::move(read);
            return error;
        }
    }

    template <class Arg> static Arg ArgValue(const OperationArg& arg) {
        if constexpr (std::is_same_v<Arg, SceneObject*>) {
            auto* ref = std::get_if<Ref<SceneObject>>(&arg);
            return ref ? ref->Get() : nullptr;
        } else if constexpr (std::is_pointer_v<Arg>) {
            auto* ref = std::get_if<Ref<Component>>(&arg);
            return ref ? dynamic_cast<Arg>(ref->Get()) : nullptr;
        } else {
            auto* value = std::get_if<Arg>(&arg);
            return value ? *value : Arg{};
        }
    }

    TypeInfo& info_;
};
