/*
 * Checks rotations, scalar helpers, vectors, matrices, colours, curves and shapes against values
 * that can be worked out by hand. Larger groups of cases sit in tables that a loop walks, often
 * with a trace so that a failure names its row. Vector results are compared component by
 * component, rotations by how they turn the three axes, and matrix inverses by whether the product
 * is the identity. The tests share constants and helpers but no mutable state, so they can run
 * alone or in any order.
 */
#include "platform/engine/math/Math.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An absolute tolerance, chosen for values of modest size. From 1024 up, neighbouring floats are
// already more than 1e-4 apart, so results that large would have to match exactly.
constexpr float kTolerance = 1e-4f;

// A mismatch is reported at the lines in here, not at the caller's, so tests that call this from a
// loop set a trace first.
void ExpectNear(Vector3 expected, Vector3 actual) {
    EXPECT_NEAR(expected.x, actual.x, kTolerance);
    EXPECT_NEAR(expected.y, actual.y, kTolerance);
    EXPECT_NEAR(expected.z, actual.z, kTolerance);
}

// Compares what the rotations do: q and -q turn alike, and angles 360 apart
// give opposite signs.
void ExpectSameRotation(Quaternion expected, Quaternion actual) {
    // A rotation is linear, so where it sends these three axes settles where it sends any other
    // vector.
    for (Vector3 axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()}) {
        ExpectNear(expected * axis, actual * axis);
    }
}

// Walks the flat storage, so the element number in a failure is the index into m and not a row and
// column.
void ExpectIdentity(const Matrix4x4& m) {
    Matrix4x4 identity = Matrix4x4::Identity();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(identity.m[i], m.m[i], kTolerance) << "element " << i;
    }
}

// ---- Rotation conventions of the left-handed, y-up world ----

struct RotationCase {
    // Goes into the trace, as the failing line is the same for all rows.
    const char* name;
    Quaternion rotation;
    Vector3 input;
    Vector3 expected;
};

TEST(QuaternionTest, RotatesByTheLeftHandedConventions) {
    // The first rows turn about one axis and fix the sign of each angle; the combined rows fix the
    // order. For Euler(90, 90, 0), yawing first would turn forward to right, which pitch leaves
    // alone, so the wrong order would give right instead of down.
    const RotationCase cases[] = {
        {"yaw 90 takes forward to right", Quaternion::Euler(0, 90, 0), Vector3::Forward(), Vector3::Right()},
        {"pitch 90 takes forward to down", Quaternion::Euler(90, 0, 0), Vector3::Forward(), Vector3::Down()},
        {"roll 90 takes right to up", Quaternion::Euler(0, 0, 90), Vector3::Right(), Vector3::Up()},
        {"angle-axis matches Euler", Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Forward(),
         Vector3::Right()},
        {"negative angle turns back", Quaternion::AngleAxis(-90, Vector3::Up()), Vector3::Forward(),
         Vector3::Left()},
        // z, then x, then y: pitch turns forward down, and the yaw leaves down alone.
        {"x applies before y", Quaternion::Euler(90, 90, 0), Vector3::Forward(), Vector3::Down()},
        // roll turns right up, and the yaw leaves up alone.
        {"z applies before y", Quaternion::Euler(0, 90, 90), Vector3::Right(), Vector3::Up()},
        // roll turns right up, then the pitch turns up forward.
        {"z applies before x", Quaternion::Euler(90, 0, 90), Vector3::Right(), Vector3::Forward()},
        {"composition applies the right factor first",
         Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0), Vector3::Forward(), Vector3::Down()},
        {"look rotation faces the direction", Quaternion::LookRotation(Vector3::Right()), Vector3::Forward(),
         Vector3::Right()},
        {"look rotation keeps up", Quaternion::LookRotation(Vector3::Right()), Vector3::Up(), Vector3::Up()},
        {"look rotation rolls to the given up",
         Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()), Vector3::Up(), Vector3::Right()},
        {"look rotation with up parallel still faces", Quaternion::LookRotation(Vector3::Down()),
         Vector3::Forward(), Vector3::Down()},
        {"zero look direction is identity", Quaternion::LookRotation(Vector3::Zero()), Vector3::Forward(),
         Vector3::Forward()},
        {"inverse undoes", Quaternion::Inverse(Quaternion::Euler(30, 60, 10)) * Quaternion::Euler(30, 60, 10),
         Vector3{1, 2, 3}, Vector3{1, 2, 3}},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.expected, c.rotation * c.input);
    }
    // The cross product fixes the handedness of the axes: (1, 0, 0) x (0, 1, 0) is (0, 0, 1),
    // which is forward. Swapping the factors would give the opposite sign.
    ExpectNear(Vector3::Forward(), Vector3::Cross(Vector3::Right(), Vector3::Up()));
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 angles;
        Vector3 expected;
    };
    // Negative angles come back with 360 added, as -30 becomes 330. Each x here lies within 90
    // degrees of zero, counting 350 as -10. A pitch of 100 is the same rotation as 80 with y and z
    // both turned by 180, so it could not be relied on to come back unchanged.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{350, 200, 5}, {350, 200, 5}},
        {{-30, -90, -45}, {330, 270, 315}},
        {{0, 360, 0}, {0, 0, 0}},
        // At the gimbal edge only y - z (x = 90) or y + z (x = 270) survives, all in y.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{270, 45, 0}, {270, 45, 0}},
        {{270, 45, 15}, {270, 60, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angles.x << ", " << c.angles.y << ", " << c.angles.z);
        Quaternion q = Quaternion::Euler(c.angles);
        Vector3 e = q.EulerAngles();
        // The range is half open: 0 is allowed and 360 is not, so a given direction has one
        // spelling.
        for (float angle : {e.x, e.y, e.z}) {
            EXPECT_GE(angle, 0.0f);
            EXPECT_LT(angle, 360.0f);
        }
        // Going from radians to degrees multiplies a rounding error by about 57, so angles get a
        // wider tolerance than vectors do.
        EXPECT_NEAR(c.expected.x, e.x, 0.01f);
        EXPECT_NEAR(c.expected.y, e.y, 0.01f);
        EXPECT_NEAR(c.expected.z, e.z, 0.01f);
        ExpectSameRotation(q, Quaternion::Euler(e));
    }
    // Just off the edge the angles may trade y against z, but the rotation holds.
    for (Vector3 angles :
         {Vector3{90.0001f, 51, 276}, Vector3{89.999f, 68, 184}, Vector3{269.99f, 10, 300}}) {
        SCOPED_TRACE(testing::Message() << angles.x << ", " << angles.y << ", " << angles.z);
        Quaternion q = Quaternion::Euler(angles);
        // The angles themselves are not compared, because this close to the edge a tiny rounding
        // error can move many degrees between y and z.
        ExpectSameRotation(q, Quaternion::Euler(q.EulerAngles()));
    }
}

TEST(QuaternionTest, EulerAnglesOfIdentityAreZeroNot360) {
    // Floats just below 360 are about 3e-5 apart, so -1e-6 + 360 rounds to exactly 360. Adding 360
    // to negative angles is therefore not enough to stay below it.
    Quaternion tiny = Quaternion::Euler(-1e-6f, -1e-6f, -1e-6f);
    Vector3 e = tiny.EulerAngles();
    EXPECT_LT(e.x, 360.0f);
    EXPECT_LT(e.y, 360.0f);
    EXPECT_LT(e.z, 360.0f);
}

TEST(QuaternionTest, SlerpAndLerpMidpoints) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(Quaternion::Slerp(a, b, 0.5f) == Quaternion::Euler(0, 45, 0));
    // Lerp agrees with Slerp here because the normalised average of two unit quaternions bisects
    // the angle. At other fractions, such as a third, the two differ.
    EXPECT_TRUE(Quaternion::Lerp(a, b, 0.5f) == Quaternion::Euler(0, 45, 0));
    // A fraction beyond 0 to 1 is clamped to the nearer end, while the unclamped form carries on
    // past b: twice 90 degrees is 180.
    EXPECT_TRUE(Quaternion::Slerp(a, b, 2.0f) == b);
    EXPECT_TRUE(Quaternion::Slerp(a, b, -1.0f) == a);
    EXPECT_TRUE(Quaternion::SlerpUnclamped(a, b, 2.0f) == Quaternion::Euler(0, 180, 0));
    // The short way round, across 0 degrees.
    Quaternion mid = Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f);
    // From 350 to 10 is 20 degrees through zero, so the middle is 0. The long way round would end
    // at 180.
    EXPECT_NEAR(0.0f, Quaternion::Angle(mid, Quaternion::Identity()), 0.01f);
    EXPECT_NEAR(30.0f, Quaternion::Angle(Quaternion::Slerp(a, b, 1.0f / 3.0f), a), 0.01f);
}

TEST(QuaternionTest, RotateTowardsStepsWithoutOvershoot) {
    Quaternion from = Quaternion::Identity();
    Quaternion to = Quaternion::Euler(0, 120, 0);
    EXPECT_NEAR(120.0f, Quaternion::Angle(from, to), 0.01f);
    EXPECT_NEAR(30.0f, Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30)), 0.01f);
    // A step larger than the 120 degrees left lands on the target instead of passing it.
    EXPECT_TRUE(Quaternion::RotateTowards(from, to, 500) == to);
    // Growing steps of 0.005 degrees for 200 frames add up to 99.5 degrees, short of 120.
    Quaternion current = from;
    // Frame 0 asks for a step of zero, which must leave the rotation as it is. The next steps are
    // a few thousandths of a degree, and losing them to rounding would make the sum fall short.
    for (int frame = 0; frame < 200; ++frame) {
        current = Quaternion::RotateTowards(current, to, frame * 0.005f);
    }
    // The tolerance is wider than for a single step because the rounding of 200 steps adds up.
    EXPECT_NEAR(99.5f, Quaternion::Angle(from, current), 0.05f);
}

TEST(QuaternionTest, EqualityToleratesRoundingOnly) {
    EXPECT_TRUE(Quaternion::Euler(0, 45, 0) == Quaternion::AngleAxis(45, Vector3::Up()));
    // One degree apart gives a quaternion dot product of cos(0.5 degrees), about 0.99996, so a
    // comparison based on it must allow less than 4e-5.
    EXPECT_FALSE(Quaternion::Euler(0, 45, 0) == Quaternion::Euler(0, 46, 0));
}

// ---- Scalars ----

TEST(MathfTest, AngleHelpersWrapAcross360) {
    // The shorter way from 350 to 10 is +20, and half of it gives 360. The result is not wrapped
    // back to 0.
    EXPECT_FLOAT_EQ(360.0f, Mathf::LerpAngle(350, 10, 0.5f));
    EXPECT_FLOAT_EQ(0.0f, Mathf::LerpAngle(10, 350, 0.5f));
    // The fraction 2 is clamped to 1, so the result is 350 + 20 = 370, which names the same
    // direction as 10.
    EXPECT_FLOAT_EQ(10.0f, Mathf::LerpAngle(350, 10, 2.0f) - 360.0f);
    EXPECT_FLOAT_EQ(-20.0f, Mathf::DeltaAngle(10, 350));
    // Both ways are equally long at half a turn, and the positive one is the expected answer.
    EXPECT_FLOAT_EQ(180.0f, Mathf::DeltaAngle(0, 180));
    EXPECT_FLOAT_EQ(355.0f, Mathf::MoveTowardsAngle(350, 10, 5));
    // When the step covers the 20 degrees left, the target comes back as it was passed in, 10 and
    // not 370.
    EXPECT_FLOAT_EQ(10.0f, Mathf::MoveTowardsAngle(350, 10, 50));
}

TEST(MathfTest, PingPongAndRepeat) {
    struct Case {
        float t, length, pingPong, repeat;
    };
    // With length 2, PingPong goes up and down over a period of 4 while Repeat starts again at 2.
    // So 5.5 gives 1.5 in both, and 4 gives 0. Below zero they part: -0.5 mirrors to 0.5 in
    // PingPong but wraps to 1.5 in Repeat.
    const Case cases[] = {
        {0.0f, 2.0f, 0.0f, 0.0f}, {1.5f, 2.0f, 1.5f, 1.5f}, {3.0f, 2.0f, 1.0f, 1.0f},
        {4.0f, 2.0f, 0.0f, 0.0f}, {5.5f, 2.0f, 1.5f, 1.5f}, {-0.5f, 2.0f, 0.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(c.pingPong, Mathf::PingPong(c.t, c.length));
        EXPECT_FLOAT_EQ(c.repeat, Mathf::Repeat(c.t, c.length));
    }
}

TEST(MathfTest, RoundToIntRoundsHalvesToEven) {
    // Halves go to the even neighbour, so 0.5 gives 0 and 2.5 gives 2. std::round goes away from
    // zero and would give 1 and 3.
    const std::pair<float, int> cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2}, {3.5f, 4}, {-0.5f, 0},
                                           {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}};
    for (auto [value, expected] : cases) {
        EXPECT_EQ(expected, Mathf::RoundToInt(value)) << value;
        EXPECT_FLOAT_EQ(static_cast<float>(expected), Mathf::Round(value)) << value;
    }
    // Floor goes towards minus infinity; a plain cast to int would cut -2.5 to -2.
    EXPECT_EQ(-3, Mathf::FloorToInt(-2.5f));
}

TEST(MathfTest, ClampedInterpolationAndSteps) {
    EXPECT_FLOAT_EQ(10.0f, Mathf::Lerp(0, 10, 1.5f));
    EXPECT_FLOAT_EQ(0.0f, Mathf::Lerp(0, 10, -1.0f));
    EXPECT_FLOAT_EQ(15.0f, Mathf::LerpUnclamped(0, 10, 1.5f));
    EXPECT_FLOAT_EQ(0.25f, Mathf::InverseLerp(0, 8, 2));
    // With equal ends the usual formula would be 2 / 0, an infinity that clamps to 1. The expected
    // answer is 0 instead.
    EXPECT_FLOAT_EQ(0.0f, Mathf::InverseLerp(5, 5, 7));
    EXPECT_FLOAT_EQ(10.0f, Mathf::MoveTowards(0, 10, 20));
    EXPECT_FLOAT_EQ(3.0f, Mathf::MoveTowards(0, 10, 3));
    EXPECT_FLOAT_EQ(-3.0f, Mathf::MoveTowards(0, -10, 3));
    EXPECT_FLOAT_EQ(0.5f, Mathf::SmoothStep(0, 1, 0.5f));
    // Zero counts as positive, so the result is 1 and not 0.
    EXPECT_FLOAT_EQ(1.0f, Mathf::Sign(0.0f));
    EXPECT_FLOAT_EQ(-1.0f, Mathf::Sign(-0.1f));
    // 1 + 1e-7 rounds to the next float above 1, the smallest difference there can be at this
    // size.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(MathfTest, SmoothDampApproachesWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 200; ++frame) {
        // The velocity is passed by reference and carries the motion from one call to the next, so
        // it must live outside the loop. 200 frames of 0.02 make 4 seconds, over 13 times the
        // smoothing time of 0.3.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.02f);
        // Stops at the first overshoot, since the frames after it would only repeat the failure.
        ASSERT_LE(value, 10.0f) << "frame " << frame;
    }
    EXPECT_NEAR(10.0f, value, 0.01f);
    float capped = 0.0f;
    // Speed left over from the first run would otherwise leak into the capped step.
    velocity = 0.0f;
    // A top speed of 1 over a frame of 0.02 allows a move of 0.02 at most.
    capped = Mathf::SmoothDamp(capped, 10.0f, velocity, 0.3f, 1.0f, 0.02f);
    EXPECT_LE(capped, 0.02f + 1e-6f);
}

// ---- Vectors ----

TEST(VectorTest, MoveTowardsStopsAtTheTarget) {
    ExpectNear({3, 0, 4}, Vector3::MoveTowards({0, 0, 0}, {3, 0, 4}, 10));
    // The target is 5 away, so a step of 1 goes a fifth of the way: 3 / 5 and 4 / 5.
    ExpectNear({0.6f, 0, 0.8f}, Vector3::MoveTowards({0, 0, 0}, {3, 0, 4}, 1));
    Vector2 step = Vector2::MoveTowards({0, 0}, {0, 2}, 5);
    // The extra parentheses are needed because the preprocessor would split the macro argument at
    // the comma inside the braces.
    EXPECT_TRUE(step == (Vector2{0, 2}));
}

TEST(VectorTest, LengthsAnglesAndClamps) {
    // A vector this short has no dependable direction, so it becomes zero rather than a unit
    // vector.
    EXPECT_TRUE((Vector3{1e-6f, 0, 0}).Normalized() == Vector3::Zero());
    ExpectNear({0, 1, 0}, Vector3{0, 5, 0}.Normalized());
    ExpectNear({0, 2, 0}, Vector3::ClampMagnitude({0, 5, 0}, 2));
    ExpectNear({0, 1, 0}, Vector3::ClampMagnitude({0, 1, 0}, 2));
    EXPECT_NEAR(90.0f, Vector3::Angle(Vector3::Right(), Vector3::Forward()), kTolerance);
    // A zero vector has no angle to anything; the expected result is 0 and not NaN.
    EXPECT_NEAR(0.0f, Vector3::Angle(Vector3::Zero(), Vector3::Forward()), kTolerance);
    // Counterclockwise is positive, with x to the right and y up.
    EXPECT_NEAR(90.0f, Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), kTolerance);
    EXPECT_NEAR(-90.0f, Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), kTolerance);
    ExpectNear({1, 1, 1}, Vector3::Lerp({0, 0, 0}, {1, 1, 1}, 3));
    ExpectNear({3, 3, 3}, Vector3::LerpUnclamped({0, 0, 0}, {1, 1, 1}, 3));
    EXPECT_TRUE(Vector3::FromVector2({1, 2}) == (Vector3{1, 2, 0}));
    EXPECT_TRUE((Vector3{1, 2, 3}).ToVector2() == (Vector2{1, 2}));
}

// ---- Matrices ----

TEST(MatrixTest, TrsInverseRoundTrip) {
    Vector3 position{1, -2, 3};
    Quaternion rotation = Quaternion::Euler(30, 45, 60);
    // The scale differs per axis on purpose: a uniform scale commutes with rotation and would hide
    // a wrong order of the two.
    Vector3 scale{2, 0.5f, 3};
    Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
    ExpectIdentity(m * m.Inverse());
    ExpectIdentity(m.Inverse() * m);
    Vector3 p{0.5f, 4, -1};
    // Spells out the order in which TRS acts: scale, then rotate, then move.
    ExpectNear(rotation * Vector3::Scale(scale, p) + position, m.MultiplyPoint3x4(p));
    ExpectNear(p, m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)));
    // Directions take scale and rotation but not the position.
    ExpectNear(rotation * Vector3::Scale(scale, p), m.MultiplyVector(p));
    ExpectNear(position, m.GetPosition());
    EXPECT_TRUE(m.Rotation() == rotation);
    ExpectIdentity(Matrix4x4::TRS({}, rotation, Vector3::One()).Transpose() *
                   Matrix4x4::TRS({}, rotation, Vector3::One()));
}

TEST(MatrixTest, SingularMatrixInvertsToZero) {
    // A y scale of 0 flattens space, so the determinant is 0 and no inverse exists. The result is
    // a default matrix instead of a division by zero.
    Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Quaternion::Identity(), {1, 0, 1});
    EXPECT_TRUE(flat.Inverse() == Matrix4x4{});
}

TEST(MatrixTest, PerspectiveMapsNearAndFarPlanes) {
    Matrix4x4 p = Matrix4x4::Perspective(90, 2, 0.5f, 100);
    EXPECT_NEAR(-1.0f, p.MultiplyPoint({0, 0, 0.5f}).z, kTolerance);
    EXPECT_NEAR(1.0f, p.MultiplyPoint({0, 0, 100}).z, kTolerance);
    // At 90 degrees the top edge is where y equals the distance; x spans twice that.
    Vector3 corner = p.MultiplyPoint({20, 10, 10});
    // At distance 10 the half height is 10 * tan(45) = 10, and the aspect of 2 makes the half
    // width 20, so (20, 10) is the corner of the view.
    EXPECT_NEAR(1.0f, corner.x, kTolerance);
    EXPECT_NEAR(1.0f, corner.y, kTolerance);
    // w carries the distance from the camera, and dividing by it is what makes far things small.
    EXPECT_NEAR(10.0f, (p * Vector4{0, 0, 10, 1}).w, kTolerance);

    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
    ExpectNear({-1, -1, -1}, o.MultiplyPoint({-4, -2, 1}));
    ExpectNear({1, 1, 1}, o.MultiplyPoint({4, 2, 11}));
}

TEST(MatrixTest, LookAtPlacesAndFaces) {
    Matrix4x4 look = Matrix4x4::LookAt({0, 0, -5}, {5, 0, -5}, Vector3::Up());
    // The result places an object in the world and is not a view matrix: its origin goes to the
    // first point, and its inverse takes world points into the object's space.
    ExpectNear({0, 0, -5}, look.GetPosition());
    ExpectNear(Vector3::Right(), look.MultiplyVector(Vector3::Forward()));
    // Facing +x with y up, the object's right side points to world -z.
    ExpectNear({-1, 0, 5}, look.Inverse().MultiplyPoint3x4({5, 0, -4}));
}

// ---- Colours ----

TEST(ColorTest, FromHexReadsSixAndEightDigits) {
    struct Case {
        std::string text;
        std::optional<Color32> expected;
    };
    // The hash is required, letters may be in either case, and 6 digits mean an alpha of 255. Hex
    // 80 is 128.
    const Case cases[] = {
        {"#FF8000", Color32{255, 128, 0, 255}},
        {"#ff8000", Color32{255, 128, 0, 255}},
        {"#00000080", Color32{0, 0, 0, 128}},
        {"FF8000", std::nullopt},
        {"#FF80", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF8000FFFF", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<Color> color = Color::FromHex(c.text);
        // Must stop on a mismatch, as the comparison below reads the expected value whenever a
        // colour was parsed.
        ASSERT_EQ(c.expected.has_value(), color.has_value());
        if (color) {
            EXPECT_TRUE(color->ToColor32() == *c.expected);
        }
    }
    EXPECT_FLOAT_EQ(128.0f / 255.0f, Color::FromHex("#FF8000")->g);
}

TEST(ColorTest, AlphaDefaultsToOpaqueAndLerpClamps) {
    EXPECT_FLOAT_EQ(1.0f, (Color{0.2f, 0.3f, 0.4f}).a);
    EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 2.0f) == Color::White());
    EXPECT_TRUE(Color::Lerp(Color::Clear(), Color::White(), 0.5f) == (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    // Channels are clamped first, then scaled and rounded: 0.5 * 255 is 127.5 and gives 128, where
    // cutting off would give 127.
    EXPECT_TRUE((Color{2.0f, -1.0f, 0.5f, 1.0f}).ToColor32() == (Color32{255, 0, 128, 255}));
    EXPECT_TRUE(Color::Yellow().ToColor32() == (Color32{255, 235, 4, 255}));
}

// ---- Curves ----

TEST(AnimationCurveTest, EvaluatesEndpointsMidpointAndClamps) {
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    struct Case {
        // A reference, so the curves must outlive the table; both are locals declared above it.
        const AnimationCurve& curve;
        float time, expected;
    };
    // Ease follows 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625. Times outside the keys
    // give the value of the nearest end.
    const Case cases[] = {
        {linear, 0, 0},     {linear, 2, 10},         {linear, 1, 5}, {linear, 0.5f, 2.5f},
        {linear, -1, 0},    {linear, 3, 10},         {ease, 0, 0},   {ease, 1, 1},
        {ease, 0.5f, 0.5f}, {ease, 0.25f, 0.15625f}, {ease, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.expected, c.curve.Evaluate(c.time), 1e-5f) << "t " << c.time;
    }
    EXPECT_FLOAT_EQ(3.0f, AnimationCurve::Constant(0, 1, 3).Evaluate(0.4f));
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(0.0f, AnimationCurve().Evaluate(1));
}

TEST(AnimationCurveTest, KeepsKeysSortedByTime) {
    AnimationCurve curve({{1, 10}, {0, 0}});
    EXPECT_FLOAT_EQ(0.0f, curve.Keys().front().time);
    // AddKey returns the index where the key ended up after sorting: 0.5 falls between 0 and 1, so
    // 1.
    EXPECT_EQ(1, curve.AddKey({0.5f, 20}));
    EXPECT_FLOAT_EQ(20.0f, curve.Evaluate(0.5f));
    EXPECT_EQ(3, curve.AddKey({5, 1}));
    EXPECT_FLOAT_EQ(1.0f, curve.Evaluate(9));
}

// ---- Shapes ----

TEST(ShapeTest, RectContainsItsMinimumEdgesOnly) {
    // Position then size, so it spans 10 to 40 in x and 20 to 60 in y. The maximum edges are
    // outside, which lets rectangles lie side by side without sharing a point.
    Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
    EXPECT_FALSE(r.Contains({40, 30}));
    EXPECT_FALSE(r.Contains({20, 60}));
    EXPECT_FALSE(r.Contains({9.9f, 30}));
    EXPECT_TRUE(r.center() == (Vector2{25, 40}));
    EXPECT_FLOAT_EQ(60.0f, r.yMax());
}

TEST(ShapeTest, PlaneRaycast) {
    Plane ground;
    // The normal has length 2 on purpose. Unless it is normalised, the signed distance of the
    // origin below would be -2 instead of -1.
    ground.SetNormalAndPosition({0, 2, 0}, {0, 1, 0});
    // The ray drops from y = 5 to y = 1, and the answer is the distance 4, not the 2 direction
    // lengths it takes.
    EXPECT_FLOAT_EQ(4.0f, ground.Raycast(Ray({3, 5, 3}, {0, -2, 0})).value_or(-1));
    EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {1, 0, 0})).has_value());
    EXPECT_FALSE(ground.Raycast(Ray({0, 5, 0}, {0, 1, 0})).has_value());
    EXPECT_FLOAT_EQ(-1.0f, ground.GetDistanceToPoint({0, 0, 0}));
}

TEST(ShapeTest, BoundsIntersectRayAndEncapsulate) {
    // Centre and half sizes, so the box runs from 4 to 6 in z.
    Bounds box{{0, 0, 5}, {1, 1, 1}};
    EXPECT_NEAR(4.0f, box.IntersectRay(Ray({0, 0, 0}, Vector3::Forward())).value_or(-1), kTolerance);
    // A ray that starts inside reports distance 0.
    EXPECT_NEAR(0.0f, box.IntersectRay(Ray({0, 0, 5}, Vector3::Up())).value_or(-1), kTolerance);
    EXPECT_FALSE(box.IntersectRay(Ray({0, 3, 0}, Vector3::Forward())).has_value());
    EXPECT_FALSE(box.IntersectRay(Ray({0, 0, 0}, Vector3::Back())).has_value());
    // The maximum corner is inside, unlike with Rect.
    EXPECT_TRUE(box.Contains({1, 1, 6}));
    // The y range grows from -1..1 to -1..3, which moves the centre to 1 and the half size to 2.
    box.Encapsulate(Vector3{0, 3, 5});
    ExpectNear({0, 1, 5}, box.center);
    ExpectNear({1, 2, 1}, box.extents);
}

} // namespace
