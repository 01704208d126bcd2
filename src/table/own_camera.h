// The seam through which the table starts the own camera. The video part
// provides the camera; without one the table behaves as on a machine with no
// camera.
#pragma once

#include <cstdint>

namespace qintar {

class OwnCamera {
public:
    virtual ~OwnCamera() = default;
    virtual void InitCapture() = 0;
    virtual void SetCaptureFlags(bool capFlagA, bool capFlagB, bool capFlagC, std::int16_t capSetting) = 0;
    // 0 when the camera runs; anything else when there is none or it is in use.
    virtual std::int16_t StartCapture() = 0;
};

}  // namespace qintar
