#pragma once
// Scene-data lists that the game indexes by position (skin index, tutorial page, showcase step):
// a list shorter than the game needs fails the scene load with the file, object and field named,
// instead of reading past its end later.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/data/FieldCodec.h"

namespace gr {

/// A std::vector that scene data must fill with at least `Min` entries.
template <class E, std::size_t Min>
struct MinList : std::vector<E> {
    using std::vector<E>::vector;
};

template <class E, std::size_t Min>
struct FieldCodec<MinList<E, Min>> {
    static bool read(const nlohmann::json& j, MinList<E, Min>& v, LoadContext& ctx, std::string& e) {
        if (j.is_array() && j.size() < Min) {
            e = "expected at least " + std::to_string(Min) + " entries, got " + std::to_string(j.size());
            return false;
        }
        return FieldCodec<std::vector<E>>::read(j, v, ctx, e);
    }
    static void copy(MinList<E, Min>& d, const MinList<E, Min>& s, CopyContext& c) {
        FieldCodec<std::vector<E>>::copy(d, s, c);
    }
};

}  // namespace gr
