#pragma once
// Layer masks in scene data: one bit per layer (SceneObject::layer 0..31).
#include <cstdint>
#include <string>

#include "platform/data/FieldCodec.h"

namespace gr {

/// Every layer.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// The mask of one layer (0..31); 0 for a layer out of range.
constexpr uint32_t layerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

/// A uint32_t field is a layer mask in scene data: an integer 0..4294967295 (the bits), or an
/// array of layer numbers 0..31 ([8, 9] is layers 8 and 9).
template <>
struct FieldCodec<uint32_t> {
    static bool read(const nlohmann::json& j, uint32_t& v, LoadContext& ctx, std::string& e);
    static void copy(uint32_t& d, const uint32_t& s, CopyContext&) { d = s; }
};

}  // namespace gr
