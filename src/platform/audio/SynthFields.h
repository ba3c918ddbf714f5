#pragma once
// Field-by-field reading of sound and music definitions, so every bad value is reported with
// the file and the field path it sits at. Internal to the synth.

#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace gr::synth {

/// Collects the first error of one definition file. Owned by one synthesis call.
class Diag {
public:
    explicit Diag(std::string file) : file_(std::move(file)) {}
    /// Records "<file>: <field>: <message>" unless an error is already recorded; returns false.
    bool fail(const std::string& field, const std::string& message);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& file() const { return file_; }

private:
    std::string file_;
    std::string error_;
};

/// Reads the members of one JSON object at `path` ("" for the top level). Every reader marks
/// its key as known; finish() then reports the first member nobody asked for, which catches
/// misspelt field names.
class Fields {
public:
    Fields(const nlohmann::json& obj, std::string path, Diag& diag);

    /// Whether the object was an object at all (an error is recorded otherwise).
    bool valid() const { return obj_ != nullptr; }
    /// The member, or nullptr when absent; marks the key as known.
    const nlohmann::json* get(const char* key);
    bool has(const char* key) const;
    /// Optional number in lo..hi; leaves `out` alone when absent.
    bool number(const char* key, float& out, float lo, float hi);
    /// Required number in lo..hi.
    bool needNumber(const char* key, float& out, float lo, float hi);
    /// Optional integer in lo..hi.
    bool integer(const char* key, long long& out, long long lo, long long hi);
    /// Optional string / required string.
    bool string(const char* key, std::string& out);
    bool needString(const char* key, std::string& out);
    /// Reports the first member that no reader asked for.
    bool finish();

    /// "path.key", the name of a member in error messages.
    std::string at(const std::string& key) const;
    Diag& diag() { return diag_; }

private:
    const nlohmann::json* obj_;
    std::string path_;
    Diag& diag_;
    std::set<std::string> known_;
};

}  // namespace gr::synth
