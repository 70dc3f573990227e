#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The music is kept as 16-bit samples; FluidSynth and the offline reader speak float.
namespace PcmSamples {

inline int16_t fromFloat(float v) { return int16_t(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

inline float toFloat(int16_t v) { return float(v) / 32767.0f; }

} // namespace PcmSamples
