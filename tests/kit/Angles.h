#pragma once

#include <QPointF>
#include <cmath>
#include <numbers>

namespace kit {

// Degrees clockwise from 12 o'clock of a direction on the surface (y down), within half a
// turn of `near`, so that angles either side of 12 o'clock compare as neighbours.
inline double ClockAngle(QPointF v, double near = 0) {
    double a = std::atan2(v.x(), -v.y()) * 180 / std::numbers::pi;
    while (a - near > 180) a -= 360;
    while (a - near < -180) a += 360;
    return a;
}

inline double Length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

}  // namespace kit
