/*
 * Reads a layer mask from scene data, either as raw bits or as a list of layer numbers, and leaves
 * the target untouched on failure.
 */
#include "platform/physics/LayerMask.h"

namespace gr {

bool FieldCodec<uint32_t>::read(const nlohmann::json& j, uint32_t& v, LoadContext&, std::string& e) {
    if (j.is_number_integer()) {
        long long x = j.get<long long>();
        if (x < 0 || x > 0xFFFFFFFFll) {
            e = "a layer mask must be 0..4294967295";
            return false;
        }
        v = static_cast<uint32_t>(x);
        return true;
    }
    if (j.is_array()) {
        // Built aside so a bad element cannot leave half a mask. [8, 9] gives 256 + 512 = 768,
        // duplicates change nothing, and an empty array gives 0.
        uint32_t mask = 0;
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number_integer() || j[i].get<long long>() < 0 || j[i].get<long long>() > 31) {
                e = "element " + std::to_string(i) + ": expected a layer number 0..31";
                return false;
            }
            mask |= 1u << j[i].get<int>();
        }
        v = mask;
        return true;
    }
    e = std::string("expected a layer mask (an integer or an array of layer numbers), got ") + jsonTypeName(j);
    return false;
}

}  // namespace gr
