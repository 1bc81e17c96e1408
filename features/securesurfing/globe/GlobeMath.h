// The globe's rotations, blends and colours: quaternions of four floats (x, y, z, w).
#pragma once
#include "QormInterfaces.h"

namespace Velmorak::SecureSurfing {

using Qorm::Colour;
using Qorm::Quaternion;

constexpr double GLOBE_PI = 3.14159265358979323846;
constexpr double DEGREES_TO_RADIANS = 0.017453292519943295;

// (x sin(a/2), y sin(a/2), z sin(a/2), cos(a/2)), the angle in radians.
Quaternion AxisAngle(float x, float y, float z, float angle);
// The Hamilton product p * q.
Quaternion Multiply(const Quaternion& p, const Quaternion& q);
// From p toward q by t: the shorter way round, linear when the two are within 0.1 of each
// other (1 - dot), normalised.
Quaternion Slerp(const Quaternion& p, Quaternion q, float t);
Colour BlendColour(const Colour& a, const Colour& b, float t);

// (rotation by longitude about y) * (rotation by -latitude about z), in degrees.
Quaternion EarthOrientation(int latitude, int longitude);
// (rotation by -latitude - 90 about x) * (rotation by -longitude - 90 about y), in degrees.
Quaternion GroupOrientation(int latitude, int longitude);
// 0.5 - 0.5 sin(u pi + pi/2): slow at both ends of a turn.
float EaseTurn(float u);
// Green (200 ms or less) over yellow to red (2,000 ms or more); white without a time.
Colour MarkerColour(int responseTime);

} // namespace Velmorak::SecureSurfing
