/*
 * Walks the parsed specs depth first and stops at the first reference, binding or animation curve
 * that would not resolve, before any scene object is created. SpecResolver stands in for the
 * scene: it finds objects by path among the specs and answers component tests with one prototype
 * per type. Its lookups follow the same first-match rules as the builder, so a binding accepted
 * here picks the same target there.
 */
#include "platform/scenes/SceneFileCheck.h"

#include "platform/engine/components/Animator.h"
#include "platform/engine/components/CurveClip.h"
#include "platform/engine/registry/EventBinding.h"
#include "platform/engine/registry/TypeInfo.h"

namespace scene_file {

namespace {

void IndexPaths(const std::vector<ObjectSpec>& objects,
                std::unordered_map<std::string, const ObjectSpec*>& index) {
    for (const ObjectSpec& spec : objects) {
        index.emplace(spec.path, &spec); // the first of equal paths wins
        IndexPaths(spec.children, index);
    }
}

// Every curve of the controller's clips reaches an object at or below the
// animator's that has the component the curve writes.
std::string CheckCurveTargets(const ObjectSpec& animator, const AnimatorController& controller,
                              const SpecResolver& resolver) {
    // States without a curve clip have no curves to check and are skipped.
    for (const AnimatorState& state : controller.states) {
        if (!state.curveClip)
            continue;
        for (const ClipCurve& curve : state.curveClip->curves) {
            const std::string where = "Animator controller '" + controller.name + "': clip '" +
                                      state.curveClip->name + "' animates '" + curve.target + "'";
            // Curve targets are relative to the animator, while the index holds full paths: target
            // "Hinge" on an animator at "Root/Door" is looked up as "Root/Door/Hinge". An empty
            // target means the animator's own object.
            const ObjectSpec* target =
                curve.target.empty() ? &animator : resolver.Find(animator.path + "/" + curve.target);
            if (!target)
                return where + ", which is not below this object";
            const std::string_view type = CurveClip::ComponentOf(curve.property);
            // Transform counts as present without a search, because an object has one even though
            // its spec never lists it as a component.
            bool has = type == "Transform";
            for (const ComponentSpec& c : target->components)
                has = has || c.type->name == type;
            if (!has)
                return where + ", which has no " + std::string(type);
        }
    }
    return {};
}

} // namespace

// The index points into `roots`, so that vector and its nested children must outlive the resolver
// and must not grow or move meanwhile.
SpecResolver::SpecResolver(const std::vector<ObjectSpec>& roots) {
    IndexPaths(roots, index_);
}

bool Check(const std::vector<ObjectSpec>& objects, const SpecResolver& resolver, Problem& problem) {
    for (const ObjectSpec& spec : objects) {
        for (const ComponentSpec& c : spec.components) {
            if (c.animatorController) {
                if (std::string error = CheckCurveTargets(spec, *c.animatorController, resolver);
                    !error.empty()) {
                    problem = {spec.path, error};
                    return false;
                }
            }
            for (const SceneFile::FieldSpec& f : c.fields) {
                // Field checks and argument reads report through a text, where empty means
                // success.
                if (std::string error = f.field->Check(f.value, resolver); !error.empty()) {
                    problem = {spec.path, "field '" + f.field->name + "' of " + c.type->name + ": " + error};
                    return false;
                }
            }
            for (const BindingSpec& b : c.bindings) {
                const std::string where = c.type->name + " binding '" + b.event + "': ";
                const ObjectSpec* target = resolver.Find(b.target);
                if (!target) {
                    problem = {spec.path, where + "unresolved reference '" + b.target + "'"};
                    return false;
                }
                const TypeInfo* type = nullptr;
                for (const ComponentSpec& tc : target->components) {
                    // Takes the first component of that type, as Fill does when it binds.
                    if (tc.type->name == b.component && !type)
                        type = tc.type;
                }
                if (!type) {
                    problem = {spec.path,
                               where + "'" + b.target + "' has no component '" + b.component + "'"};
                    return false;
                }
                const OperationInfo* op = type->FindOperation(b.operation);
                if (!op) {
                    problem = {spec.path,
                               where + "unknown operation '" + b.operation + "' of " + b.component};
                    return false;
                }
                OperationArg arg;
                if (b.arg) {
                    // Read only to prove that the argument converts and its references resolve.
                    // The result is dropped, and Fill reads it again against the built objects.
                    if (std::string error = op->readArg(*b.arg, resolver, arg); !error.empty()) {
                        problem = {spec.path, where + "argument of '" + b.operation + "': " + error};
                        return false;
                    }
                }
                // The event is checked on a prototype of the component's type, since the component
                // itself does not exist yet.
                std::string error =
                    CheckEventBinding(resolver.Prototype(*c.type), b.event, *op, b.arg.has_value());
                if (!error.empty()) {
                    problem = {spec.path, where + error};
                    return false;
                }
            }
        }
        if (!Check(spec.children, resolver, problem))
            return false;
    }
    return true;
}

} // namespace scene_file
