/*
 * Converts loosely typed field values, such as a scene file might hold, into the members of a
 * sample component, and checks both the results and the error texts. The sample is registered by
 * name with its fields and operations; the tests look these up in the registry and run them
 * against a live component. References go through a small resolver that stands on a table of
 * paths. An empty string means success throughout, and other text says what was wrong.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/registry/Registry.h"

namespace {

// The names given at registration are listed in the order of these enumerators, and the two must
// be kept in step.
enum class Mode { Off, Slow, Fast };

class Marker : public Behaviour {};
// Left out of the registration on purpose, to see how the registry answers for a type it does not
// know.
class Unlisted : public Behaviour {};

class Sample : public Behaviour {
  public:
    bool flag = false;
    int count = 0;
    float ratio = 0;
    double precise = 0;
    std::string label;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    // Given in values as three Euler angles in degrees, not as four quaternion components.
    Quaternion turn = Quaternion::Identity();
    Color tint;
    AnimationCurve curve;
    Mode mode = Mode::Off;
    std::vector<Mode> modes;
    std::vector<int> counts;
    std::vector<std::string> labels;
    std::vector<Vector3> points;
    Ref<SceneObject> target;
    Ref<Marker> marker;
    std::vector<Ref<SceneObject>> targets;

    std::string Caption() const { return caption_; }
    // The added brackets prove that the value went through the setter: writing "x" must read back
    // as "[x]".
    void SetCaption(std::string c) { caption_ = "[" + c + "]"; }

    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    // Accepts null, so an operation called without a target leaves a readable entry instead of
    // crashing.
    void Point(SceneObject* o) { calls.push_back(std::string("Point ") + (o ? o->Name() : "null")); }
    void Mark(Marker* m) { calls.push_back(std::string("Mark ") + (m ? m->Object().Name() : "null")); }

  private:
    std::string caption_;
};

// Adds 19 fields and one property. The property is counted among the fields, which the total of 20
// in the last test depends on. A new entry here changes that number.
void RegisterSample(Registry& r) {
    r.Add<Marker>("Marker");
    r.Add<Sample>("Sample")
        .Field("flag", &Sample::flag)
        .Field("count", &Sample::count)
        .Field("ratio", &Sample::ratio)
        .Field("precise", &Sample::precise)
        .Field("label", &Sample::label)
        .Field("v2", &Sample::v2)
        .Field("v3", &Sample::v3)
        .Field("v4", &Sample::v4)
        .Field("turn", &Sample::turn)
        .Field("tint", &Sample::tint)
        .Field("curve", &Sample::curve)
        .Field("mode", &Sample::mode, {"Off", "Slow", "Fast"})
        .Field("modes", &Sample::modes, {"Off", "Slow", "Fast"})
        .Field("counts", &Sample::counts)
        .Field("labels", &Sample::labels)
        .Field("points", &Sample::points)
        .Field("target", &Sample::target)
        .Field("marker", &Sample::marker)
        .Field("targets", &Sample::targets)
        .Property<std::string>("caption", &Sample::Caption, &Sample::SetCaption)
        .Operation("Ping", &Sample::Ping)
        .Operation("Count", &Sample::Count)
        .Operation("Say", &Sample::Say)
        .Operation("Point", &Sample::Point)
        .Operation("Mark", &Sample::Mark);
}

// Resolves paths against a fixed table, like a scene file's objects.
class TableResolver : public ReferenceResolver {
  public:
    // The transparent comparison lets find take a string_view without building a string first.
    std::map<std::string, SceneObject*, std::less<>> objects;
    // An empty isA asks for the object itself, otherwise for its first component that passes the
    // test. When the object exists but no component fits, found.object has already been set, so
    // callers must go by the return value.
    bool Resolve(std::string_view path, ComponentTest isA, ResolvedReference& found) const override {
        auto it = objects.find(path);
        if (it == objects.end())
            return false;
        found.object = it->second;
        if (!isA)
            return true;
        for (auto& c : it->second->Components()) {
            if (isA(*c)) {
                found.component = c.get();
                return true;
            }
        }
        return false;
    }
};

// These short builders keep the tables below to one line per value where possible.
FieldValue N(double d) {
    return FieldValue::Number(d);
}
FieldValue Ns(std::vector<double> n) {
    return FieldValue::Numbers(std::move(n));
}
FieldValue S(std::string s) {
    return FieldValue::String(std::move(s));
}
FieldValue P(std::string p) {
    return FieldValue::Path(std::move(p));
}
FieldValue L(FieldList l) {
    return FieldValue::List(std::move(l));
}

class FieldConversionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to come before the lookup, which would find nothing in the first test otherwise.
        RegisterSample(Registry::Global());
        type = Registry::Global().Find("Sample");
        SceneObject* lamp = engine.ActiveScene().CreateObject("Lamp");
        // Lamp carries a Marker and Plain does not, so a Marker reference resolves for one path
        // and fails for the other.
        lamp->AddComponent<Marker>();
        resolver.objects = {{"Lamp", lamp}, {"Plain", engine.ActiveScene().CreateObject("Plain")}};
        sample = engine.ActiveScene().CreateObject("Holder")->AddComponent<Sample>();
    }

    // Returns the conversion's error, or an empty string on success. For a misspelt field the test
    // is marked as failed and the text "no field" comes back, so there is no null access.
    std::string Set(const std::string& field, const FieldValue& value) {
        const FieldInfo* info = type->FindField(field);
        EXPECT_NE(info, nullptr) << field;
        return info ? info->Set(*sample, value, resolver) : "no field";
    }

    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    const TypeInfo* type = nullptr;
    Sample* sample = nullptr;
    TableResolver resolver;
};

TEST_F(FieldConversionTest, AcceptedValuesLandInTheMember) {
    // The check is a function because the members have different types and some need a tolerance.
    struct Case {
        std::string field;
        FieldValue value;
        std::function<bool(const Sample&)> holds;
    };
    // The rows share one component and run in order, which some depend on: counts holds two
    // numbers before the empty list clears it, and target points to Plain before null resets it. A
    // colour of three numbers gets an alpha of 1. A curve key has two numbers, or four as in the
    // second key.
    std::vector<Case> cases = {
        {"flag", FieldValue::Bool(true), [](auto& s) { return s.flag; }},
        {"count", N(-7), [](auto& s) { return s.count == -7; }},
        {"ratio", N(0.25), [](auto& s) { return s.ratio == 0.25f; }},
        {"precise", N(1e-9), [](auto& s) { return s.precise == 1e-9; }},
        {"label", S("héllo"), [](auto& s) { return s.label == "héllo"; }},
        {"v2", Ns({1, 2}),
         [](auto& s) {
             return s.v2 == Vector2{1, 2};
         }},
        {"v3", Ns({1, 2, 3}),
         [](auto& s) {
             return s.v3 == Vector3{1, 2, 3};
         }},
        {"v4", Ns({1, 2, 3, 4}), [](auto& s) { return s.v4.w == 4; }},
        {"turn", Ns({0, 90, 0}), [](auto& s) { return std::abs(s.turn.EulerAngles().y - 90) < 1e-3f; }},
        {"tint", Ns({1, 0.5, 0}),
         [](auto& s) {
             return s.tint == Color{1, 0.5f, 0, 1};
         }},
        {"tint", Ns({0, 0, 1, 0.5}),
         [](auto& s) {
             return s.tint == Color{0, 0, 1, 0.5f};
         }},
        {"tint", S("#FF0000"), [](auto& s) { return s.tint == Color::Red(); }},
        {"curve", L({Ns({0, 0}), Ns({1, 2, 0, 0})}),
         [](auto& s) { return s.curve.Keys().size() == 2 && s.curve.Evaluate(1) == 2; }},
        {"mode", S("Fast"), [](auto& s) { return s.mode == Mode::Fast; }},
        {"modes", L({S("Slow"), S("Off")}),
         [](auto& s) {
             return s.modes == std::vector<Mode>{Mode::Slow, Mode::Off};
         }},
        {"counts", Ns({3, 4}),
         [](auto& s) {
             return s.counts == std::vector<int>{3, 4};
         }},
        {"counts", L({}), [](auto& s) { return s.counts.empty(); }},
        {"labels", L({S("a"), S("b")}),
         [](auto& s) {
             return s.labels == std::vector<std::string>{"a", "b"};
         }},
        {"points", L({Ns({1, 1, 1}), Ns({2, 2, 2})}),
         [](auto& s) { return s.points.size() == 2 && s.points[1].x == 2; }},
        {"target", P("Plain"), [](auto& s) { return s.target && s.target->Name() == "Plain"; }},
        {"target", FieldValue::Null(), [](auto& s) { return !s.target; }},
        {"marker", P("Lamp"), [](auto& s) { return s.marker && s.marker->Object().Name() == "Lamp"; }},
        {"targets", L({P("Lamp"), P("Plain")}),
         [](auto& s) { return s.targets.size() == 2 && s.targets[1]->Name() == "Plain"; }},
        {"caption", S("x"), [](auto& s) { return s.Caption() == "[x]"; }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Set(c.field, c.value), "") << c.field;
        EXPECT_TRUE(c.holds(*sample)) << c.field;
    }
}

TEST_F(FieldConversionTest, RejectedValuesSayWhatWasExpectedAndLeaveTheMember) {
    // These values differ from the defaults, so a failed conversion that wrote or reset the member
    // would show.
    sample->count = 5;
    sample->mode = Mode::Slow;
    sample->counts = {9};
    struct Case {
        std::string field;
        FieldValue value;
        std::string error;
    };
    // 1e12 is a whole number but does not fit a 32-bit int, whose limit is 2147483647, so it is
    // refused and not cut down. Item and key numbers in the errors count from 0: in the list of 1
    // and "2" the second entry is item 1.
    std::vector<Case> cases = {
        {"flag", N(1), "expected true or false, got a number"},
        {"count", N(1.5), "expected a whole number"},
        {"count", S("5"), "expected a whole number, got text \"5\""},
        {"count", N(1e12), "expected a whole number"},
        {"ratio", FieldValue::Bool(true), "expected a number, got a flag"},
        {"label", N(3), "expected text, got a number"},
        {"v2", Ns({1, 2, 3}), "expected 2 numbers, got 3 numbers"},
        {"v3", S("up"), "expected 3 numbers"},
        {"turn", Ns({1, 2}), "expected 3 Euler angles in degrees"},
        {"tint", Ns({1, 0}), "expected a colour of 3 or 4 numbers"},
        {"tint", S("red"), "expected a colour \"#RRGGBB\""},
        {"curve", L({Ns({0, 0, 0})}), "key 0: expected [time, value]"},
        {"mode", S("Medium"), "unknown enum name 'Medium' (one of Off, Slow, Fast)"},
        {"mode", N(1), "expected one of Off, Slow, Fast, got a number"},
        {"modes", L({S("Off"), S("Warp")}), "item 1: unknown enum name 'Warp'"},
        {"counts", L({N(1), S("2")}), "item 1: expected a whole number"},
        {"counts", N(3), "expected a list, got a number"},
        {"target", P("Nowhere"), "unresolved reference 'Nowhere'"},
        {"target", S("Plain"), "expected a reference {\"path\": ...}"},
        {"marker", P("Plain"), "unresolved reference 'Plain' to a Marker"},
        {"targets", L({P("Lamp"), P("Ghost")}), "item 1: unresolved reference 'Ghost'"},
    };
    for (const Case& c : cases) {
        std::string error = Set(c.field, c.value);
        // Looks for a part of the message, so the full text may say more than the row lists.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.field << ": " << error;
    }
    EXPECT_EQ(sample->count, 5);
    EXPECT_EQ(sample->mode, Mode::Slow);
    // The rejected list began with a good number. Finding 9 still here shows that a list is
    // converted in full before the member is replaced.
    EXPECT_EQ(sample->counts, std::vector<int>{9});
}

TEST_F(FieldConversionTest, CheckingConvertsWithoutTouchingAnyComponent) {
    // Check takes the value and the resolver but no component, so values can be tried out before
    // there is an object to receive them.
    EXPECT_EQ(type->FindField("count")->Check(N(4), resolver), "");
    EXPECT_NE(type->FindField("mode")->Check(S("Nope"), resolver), "");
    EXPECT_EQ(sample->count, 0);
}

TEST_F(FieldConversionTest, OperationsTakeTheirArgumentKinds) {
    struct Case {
        std::string operation;
        FieldValue arg;
        std::string call;
    };
    // Count with a null argument runs with 0, so a missing number is not an error.
    std::vector<Case> cases = {
        {"Ping", FieldValue::Null(), "Ping"},     {"Count", N(3), "Count 3"},
        {"Count", FieldValue::Null(), "Count 0"}, {"Say", S("hi"), "Say hi"},
        {"Point", P("Plain"), "Point Plain"},     {"Mark", P("Lamp"), "Mark Lamp"},
    };
    for (const Case& c : cases) {
        const OperationInfo* op = type->FindOperation(c.operation);
        ASSERT_NE(op, nullptr) << c.operation;
        // A new argument for each row, so nothing carries over from the one before.
        OperationArg arg;
        // Reading and calling are separate steps: the value is converted first, and the operation
        // runs only if that worked.
        ASSERT_EQ(op->readArg(c.arg, resolver, arg), "") << c.operation;
        op->invoke(*sample, arg);
        EXPECT_EQ(sample->calls.back(), c.call);
    }
    OperationArg arg;
    EXPECT_NE(type->FindOperation("Count")->readArg(S("x"), resolver, arg), "");
    // Plain exists, so the path alone is fine; what fails is that it has no Marker.
    EXPECT_NE(type->FindOperation("Mark")->readArg(P("Plain"), resolver, arg).find("to a Marker"),
              std::string::npos);
    EXPECT_EQ(type->FindOperation("Count")->argKind, OperationArgKind::Int);
}

TEST_F(FieldConversionTest, TypesAreFoundByNameAndByDynamicType) {
    Registry& r = Registry::Global();
    // The lookup goes by the object's dynamic type, and must lead to the same entry as the name
    // does.
    EXPECT_EQ(r.FindFor(*sample), type);
    EXPECT_EQ(r.TypeNameOf(*sample), "Sample");
    Unlisted* unregistered = sample->Object().AddComponent<Unlisted>();
    EXPECT_EQ(r.FindFor(*unregistered), nullptr);
    // An unregistered type falls back to its C++ name. The way an anonymous namespace is spelt
    // depends on the compiler; this is the form GCC and Clang tools print.
    EXPECT_EQ(r.TypeNameOf(*unregistered), "(anonymous namespace)::Unlisted");
    EXPECT_EQ(r.Find("NoSuchType"), nullptr);
    // Registering again replaces the entry in place.
    RegisterSample(r);
    // The pointer taken in SetUp must stay valid, as other code may hold on to a type's entry in
    // the same way.
    EXPECT_EQ(r.Find("Sample"), type);
    // Replaced and not appended to: adding the fields a second time would give 40.
    EXPECT_EQ(type->fields.size(), 20u);
}

} // namespace
