/*
 * Reads typed, range-checked members from a JSON object and keeps the first error found. Each
 * reader goes through get(), which notes the key as known, and finish() compares the object's
 * members with those notes, so it has to run after all the readers. Errors go to a Diag that
 * several Fields can share, which lets nested objects report into one message.
 */
#include "platform/audio/SynthFields.h"

#include <cmath>
#include <sstream>

namespace gr::synth {

namespace {
// Stream formatting keeps limits short: 0.5 prints as "0.5", where std::to_string would give
// "0.500000".
std::string show(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

bool Diag::fail(const std::string& field, const std::string& message) {
    // Later errors are dropped, so a caller may go on reading after a failure and still report the
    // earliest cause.
    if (error_.empty()) error_ = file_ + ": " + (field.empty() ? "(top level)" : field) + ": " + message;
    return false;
}

// Keeps a pointer into the caller's JSON, which must outlive this object. For a non-object the
// pointer is null and every lookup acts as if the key were absent.
Fields::Fields(const nlohmann::json& obj, std::string path, Diag& diag)
    : obj_(obj.is_object() ? &obj : nullptr), path_(std::move(path)), diag_(diag) {
    if (!obj_) diag_.fail(path_, "expected an object");
}

std::string Fields::at(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

// Does not mark the key as known, unlike get().
bool Fields::has(const char* key) const { return obj_ && obj_->contains(key); }

const nlohmann::json* Fields::get(const char* key) {
    known_.insert(key);
    if (!obj_) return nullptr;
    auto it = obj_->find(key);
    return it == obj_->end() ? nullptr : &*it;
}

bool Fields::number(const char* key, float& out, float lo, float hi) {
    const nlohmann::json* v = get(key);
    // Absence is fine in itself, but the result is still false if an earlier read failed.
    if (!v) return diag_.ok();
    if (!v->is_number()) return diag_.fail(at(key), "expected a number");
    const double d = v->get<double>();
    // Checked as a double, before narrowing, so an out-of-range value never reaches `out`.
    if (!std::isfinite(d) || d < lo || d > hi)
        return diag_.fail(at(key), "value " + v->dump() + " is outside " + show(lo) + " to " + show(hi));
    out = static_cast<float>(d);
    return true;
}

bool Fields::needNumber(const char* key, float& out, float lo, float hi) {
    // Tested up front because number() accepts a missing key.
    if (!has(key)) {
        get(key);
        return diag_.fail(at(key), "missing (a number from " + show(lo) + " to " + show(hi) + ")");
    }
    return number(key, out, lo, hi);
}

bool Fields::integer(const char* key, long long& out, long long lo, long long hi) {
    const nlohmann::json* v = get(key);
    if (!v) return diag_.ok();
    // Goes by how the number is written: 3 passes, 3.0 does not.
    if (!v->is_number_integer()) return diag_.fail(at(key), "expected a whole number");
    const long long i = v->get<long long>();
    if (i < lo || i > hi)
        return diag_.fail(at(key), "value " + v->dump() + " is outside " + std::to_string(lo) + " to " +
                                       std::to_string(hi));
    out = i;
    return true;
}

bool Fields::string(const char* key, std::string& out) {
    const nlohmann::json* v = get(key);
    if (!v) return diag_.ok();
    if (!v->is_string()) return diag_.fail(at(key), "expected a string");
    out = v->get<std::string>();
    return true;
}

bool Fields::needString(const char* key, std::string& out) {
    if (!has(key)) {
        get(key);
        return diag_.fail(at(key), "missing (a string)");
    }
    return string(key, out);
}

bool Fields::finish() {
    if (!obj_ || !diag_.ok()) return diag_.ok();
    // Members are visited in key order, not file order, so of two unknown fields the
    // alphabetically first is named. Only this object's own members are checked; nested ones need
    // their own Fields.
    for (auto it = obj_->begin(); it != obj_->end(); ++it)
        if (!known_.count(it.key())) return diag_.fail(at(it.key()), "unknown field");
    return true;
}

}  // namespace gr::synth
