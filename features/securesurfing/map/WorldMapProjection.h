// Where a latitude and longitude lie on the 2D world map: the calibration of the map pictures.
#pragma once

namespace Velmorak::SecureSurfing {

// Both axes grow with their values: x with the longitude, y (downwards) with the latitude value.
// The map's pictures are drawn for the same projection, north (negative values) at the top.
struct CMapCalibration {
    int m_y0 = 0, m_y1 = 0; // latitude values at the top and bottom edges
    int m_x0 = 0, m_x1 = 0; // longitude values at the left and right edges
    unsigned m_shift = 0;   // degrees the map is turned to the left, 0 to 359

    // From the owner's four numbers: Y0 = c + d - 90, Y1 = d, X0 = e + f - 180, X1 = f.
    static CMapCalibration From(int c, int d, int e, int f, int shift);
};

// Client pixels of the position in a client area of width x height; points that the shift
// moves off the left edge come in at the right one. mapOffset (when asked) is the shift in pixels.
void ProjectOnMap(const CMapCalibration& calibration, int width, int height, int latitude, int longitude,
                  int& x, int& y, int* mapOffset);

// The point picture for a ping: 0 without a ping, else 1 (200 ms or less) to 8 (2,000 ms or more).
[[nodiscard]] int ServerPointImage(int ping);

} // namespace Velmorak::SecureSurfing
