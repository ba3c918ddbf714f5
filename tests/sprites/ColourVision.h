#pragma once
// How a picture looks to players with the three kinds of dichromacy, for the sprite tests and the
// docs' simulated pictures. The matrices are those of Machado, Oliveira and Fernandes, "A
// Physiologically-based Model for Simulation of Color Vision Deficiency" (IEEE TVCG, 2009), at
// severity 1.0; they act on linear RGB, so colours are taken out of sRGB first and back after.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace gr::test {

enum class Vision { Normal, Deuteranopia, Protanopia, Tritanopia };
inline constexpr std::array<Vision, 4> kVisions{Vision::Normal, Vision::Deuteranopia, Vision::Protanopia,
                                                Vision::Tritanopia};

inline const char* visionName(Vision v) {
    switch (v) {
        case Vision::Normal: return "normal";
        case Vision::Deuteranopia: return "deuteranopia";
        case Vision::Protanopia: return "protanopia";
        case Vision::Tritanopia: return "tritanopia";
    }
    return "?";
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

inline const Matrix3& visionMatrix(Vision v) {
    static const Matrix3 identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    static const Matrix3 deutan{{{0.367322, 0.860646, -0.227968},
                                 {0.280085, 0.672501, 0.047413},
                                 {-0.011820, 0.042940, 0.968881}}};
    static const Matrix3 protan{{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};
    static const Matrix3 tritan{{{1.255528, -0.076749, -0.178779},
                                 {-0.078411, 0.930809, 0.147602},
                                 {0.004733, 0.691367, 0.303900}}};
    switch (v) {
        case Vision::Deuteranopia: return deutan;
        case Vision::Protanopia: return protan;
        case Vision::Tritanopia: return tritan;
        default: return identity;
    }
}

inline double srgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
inline double linearToSrgb(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

/// A colour in linear RGB, 0..1 per channel.
struct LinearRgb {
    double r = 0, g = 0, b = 0;
    /// Relative luminance (Rec. 709 weights).
    double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

/// The pixel 0xRRGGBBAA as seen with `v`, in linear RGB (clamped to the displayable range).
inline LinearRgb seenLinear(uint32_t rgba, Vision v) {
    const double in[3] = {srgbToLinear(((rgba >> 24) & 255) / 255.0), srgbToLinear(((rgba >> 16) & 255) / 255.0),
                          srgbToLinear(((rgba >> 8) & 255) / 255.0)};
    const Matrix3& m = visionMatrix(v);
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    return {out[0], out[1], out[2]};
}

/// The pixel as seen with `v`, back in sRGB; alpha is kept.
inline uint32_t seen(uint32_t rgba, Vision v) {
    if (v == Vision::Normal) return rgba;
    const LinearRgb c = seenLinear(rgba, v);
    auto byte = [](double x) { return static_cast<uint32_t>(std::lround(linearToSrgb(x) * 255)); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | (rgba & 255u);
}

}  // namespace gr::test
