// The 2D world map's projection and its point colours.
#include "features/securesurfing/map/WorldMapProjection.h"

namespace Velmorak::SecureSurfing {

CMapCalibration CMapCalibration::From(int c, int d, int e, int f, int shift)
{
    CMapCalibration calibration;
    calibration.m_y0 = c + d - 90;
    calibration.m_y1 = d;
    calibration.m_x0 = e + f - 180;
    calibration.m_x1 = f;
    // taken as unsigned: a negative shift turns the map by 2^32 - |shift| modulo 360
    calibration.m_shift = static_cast<unsigned>(shift) % 360u;
    return calibration;
}

void ProjectOnMap(const CMapCalibration& calibration, int width, int height, int latitude, int longitude,
                  int& x, int& y, int* mapOffset)
{
    const double x0 = calibration.m_x0, x1 = calibration.m_x1;
    const double y0 = calibration.m_y0, y1 = calibration.m_y1;
    const double shift = calibration.m_shift;
    double lon = longitude;
    // wraps around the date line on the left only: values beyond the right edge stay outside
    if (lon - x0 - shift < 0)
        lon += x1 - x0;
    x = static_cast<int>((lon - x0 - shift) / (x1 - x0) * width);
    y = static_cast<int>((latitude - y0) / (y1 - y0) * height);
    if (mapOffset)
        *mapOffset = static_cast<int>(shift * width / (x1 - x0));
}

int ServerPointImage(int ping)
{
    if (ping == 0)
        return 0;
    double p = (ping - 200) / 1800.0;
    if (p < 0)
        p = 0;
    if (p > 1)
        p = 1;
    return 1 + static_cast<int>(7 * p);
}

} // namespace Velmorak::SecureSurfing
