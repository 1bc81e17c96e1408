// The globe's rotations, turn easing and marker colours against worked values.
#include "features/securesurfing/globe/GlobeMath.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace Velmorak::SecureSurfing;

namespace {

void ExpectNear(const Qorm::Vector4& actual, const Qorm::Vector4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

const float H = float(std::sqrt(0.5)); // sin and cos of 45 degrees

} // namespace

TEST(GlobeMath, RotationsAndProducts)
{
    const struct {
        const char* name;
        Quaternion actual, expected;
    } rows[] = {
        {"half turn about y", AxisAngle(0, 1, 0, float(GLOBE_PI)), {0, 1, 0, 0}},
        {"quarter turn about z", AxisAngle(0, 0, 1, float(GLOBE_PI / 2)), {0, 0, H, H}},
        {"no turn", AxisAngle(1, 0, 0, 0), {0, 0, 0, 1}},
        // i * j = k, j * i = -k: the Hamilton product does not commute
        {"i j", Multiply({1, 0, 0, 0}, {0, 1, 0, 0}), {0, 0, 1, 0}},
        {"j i", Multiply({0, 1, 0, 0}, {1, 0, 0, 0}), {0, 0, -1, 0}},
        {"identity on the left", Multiply({0, 0, 0, 1}, {0.1f, 0.2f, 0.3f, 0.9f}), {0.1f, 0.2f, 0.3f, 0.9f}},
        {"two quarter turns make a half", Multiply(AxisAngle(0, 1, 0, float(GLOBE_PI / 2)),
                                                   AxisAngle(0, 1, 0, float(GLOBE_PI / 2))), {0, 1, 0, 0}},
        {"earth at 0, 0", EarthOrientation(0, 0), {0, 0, 0, 1}},
        // (rotation by 90 about y) * (rotation by -45 about z)
        {"earth at 45, 90", EarthOrientation(45, 90),
         Multiply({0, H, 0, H}, {0, 0, float(-std::sin(GLOBE_PI / 8)), float(std::cos(GLOBE_PI / 8))})},
        {"group at 0, 0", GroupOrientation(0, 0), Multiply({-H, 0, 0, H}, {0, -H, 0, H})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectNear(row.actual, row.expected);
    }
}

TEST(GlobeMath, Slerp)
{
    const Quaternion identity = {0, 0, 0, 1};
    const Quaternion half = AxisAngle(0, 1, 0, float(GLOBE_PI / 2));
    const Quaternion close = {0, 0.05f, 0, 0.99875f}; // 1 - c = 0.00125: blended linearly
    const struct {
        const char* name;
        Quaternion actual, expected;
    } rows[] = {
        {"start", Slerp(identity, half, 0), identity},
        {"end", Slerp(identity, half, 1), half},
        {"half way is the half angle", Slerp(identity, half, 0.5f), AxisAngle(0, 1, 0, float(GLOBE_PI / 4))},
        // the same rotation with the opposite sign: the short way, so nothing moves
        {"negative dot flips", Slerp(identity, {0, 0, 0, -1}, 0.5f), identity},
        {"negative dot end", Slerp(half, {-half.x, -half.y, -half.z, -half.w}, 1), half},
        {"close ones blend linearly", Slerp(identity, close, 0.5f),
         [] {
             Quaternion q = {0, 0.025f, 0, 0.999375f};
             const float l = std::sqrt(q.y * q.y + q.w * q.w);
             return Quaternion{0, q.y / l, 0, q.w / l};
         }()},
        {"unnormalised input comes out normalised", Slerp({0, 0, 0, 2}, {0, 0, 0, 2}, 0.3f), identity},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectNear(row.actual, row.expected);
    }
}

TEST(GlobeMath, EaseBlendsAndMarkerColours)
{
    EXPECT_NEAR(EaseTurn(0), 0, 1e-6);
    EXPECT_NEAR(EaseTurn(0.5f), 0.5, 1e-6);
    EXPECT_NEAR(EaseTurn(1), 1, 1e-6);
    EXPECT_NEAR(EaseTurn(0.25f), (1 - std::cos(GLOBE_PI / 4)) / 2, 1e-6);
    ExpectNear(BlendColour({0, 0.25f, 0.5f, 1}, {1, 1, 1, 1}, 0.5f), {0.5f, 0.625f, 0.75f, 1});

    const struct {
        int time;
        Colour colour;
    } rows[] = {
        {0, {1, 1, 1, 1}},
        {100, {0.2f, 1, 0, 1}},
        {200, {0.2f, 1, 0, 1}},
        {300, {0.3f, 1, 0, 1}},   // hue 0.2833: sector 1, 0.7 of the way
        {1100, {1, 0.9f, 0, 1}},  // hue 0.15
        {2000, {1, 0, 0, 1}},
        {9000, {1, 0, 0, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        ExpectNear(MarkerColour(row.time), row.colour, 1e-4f);
    }
}
