// The globe's rotations, blends and marker colours.
#include "features/securesurfing/globe/GlobeMath.h"
#include <cmath>

namespace Velmorak::SecureSurfing {

Quaternion AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle / 2);
    return {x * s, y * s, z * s, std::cos(angle / 2)};
}

Quaternion Multiply(const Quaternion& p, const Quaternion& q)
{
    return {
        p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
        p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z,
        p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x,
        p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z,
    };
}

Quaternion Slerp(const Quaternion& p, Quaternion q, float t)
{
    float c = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
    if (c < 0) {
        q = {-q.x, -q.y, -q.z, -q.w};
        c = -c;
    }
    float a = 1 - t, b = t;
    if (1 - c > 0.1f) {
        const float angle = std::acos(c);
        a = std::sin((1 - t) * angle) / std::sin(angle);
        b = std::sin(t * angle) / std::sin(angle);
    }
    Quaternion r = {p.x * a + q.x * b, p.y * a + q.y * b, p.z * a + q.z * b, p.w * a + q.w * b};
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (length > 0)
        r = {r.x / length, r.y / length, r.z / length, r.w / length};
    return r;
}

Colour BlendColour(const Colour& a, const Colour& b, float t)
{
    return {a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t, a.w * (1 - t) + b.w * t};
}

Quaternion EarthOrientation(int latitude, int longitude)
{
    return Multiply(AxisAngle(0, 1, 0, float(longitude * DEGREES_TO_RADIANS)),
                    AxisAngle(0, 0, 1, float(-latitude * DEGREES_TO_RADIANS)));
}

Quaternion GroupOrientation(int latitude, int longitude)
{
    return Multiply(AxisAngle(1, 0, 0, float((-latitude - 90) * DEGREES_TO_RADIANS)),
                    AxisAngle(0, 1, 0, float((-longitude - 90) * DEGREES_TO_RADIANS)));
}

float EaseTurn(float u)
{
    return float(0.5 - 0.5 * std::sin(u * GLOBE_PI + GLOBE_PI / 2));
}

Colour MarkerColour(int responseTime)
{
    if (responseTime == 0)
        return {1, 1, 1, 1};
    float x = (responseTime - 200) / 1800.0f;
    x = x < 0 ? 0 : x > 1 ? 1 : x;
    // hue (0..1, the full circle) at saturation and value 1
    const float h = (1 - x) * 0.3f * 6;
    const int sector = int(h) % 6;
    const float f = h - float(int(h));
    const float rising = f, falling = 1 - f;
    switch (sector) {
    case 0: return {1, rising, 0, 1};
    case 1: return {falling, 1, 0, 1};
    case 2: return {0, 1, rising, 1};
    case 3: return {0, falling, 1, 1};
    case 4: return {rising, 0, 1, 1};
    default: return {1, 0, falling, 1};
    }
}

} // namespace Velmorak::SecureSurfing
