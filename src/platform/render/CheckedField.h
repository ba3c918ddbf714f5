#pragma once
// Scene-data fields that can only be checked once their whole object is read (a frame name needs
// the sheet named by another field). The check runs with the references, before the scene goes live,
// so bad data still fails the load with the file, object, component and field.
#include <string>

#include "platform/data/FieldCodec.h"

namespace gr {

/// Implemented by components whose fields must agree with each other.
class FieldChecks {
public:
    virtual ~FieldChecks() = default;
    /// False with `error` set when the fields read so far do not fit together.
    virtual bool checkFields(std::string& error) const = 0;
};

/// A field value whose owner re-checks its fields after loading. The owner sets `owner` when it is
/// constructed; copies (instantiated objects) take the value only.
template <class V>
struct Checked {
    V value{};
    const FieldChecks* owner = nullptr;
};

template <class V>
struct FieldCodec<Checked<V>> {
    static bool read(const nlohmann::json& j, Checked<V>& v, LoadContext& ctx, std::string& e) {
        if (!FieldCodec<V>::read(j, v.value, ctx, e)) return false;
        if (const FieldChecks* owner = v.owner) ctx.defer([owner](std::string& err) { return owner->checkFields(err); });
        return true;
    }
    static void copy(Checked<V>& d, const Checked<V>& s, CopyContext& c) { FieldCodec<V>::copy(d.value, s.value, c); }
};

}  // namespace gr
