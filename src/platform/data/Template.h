#pragma once
// Templates (prefabs): object trees in data/templates/<Name>.json, instantiated into the active scene.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"

namespace gr {

/// One template: the JSON tree of its root object, as read from its file.
struct Template {
    std::string name;
    std::string file;
    nlohmann::json tree;
};

/// Every template of the data folder, found by listing the folder once: names from data are only
/// ever looked up here, never turned into paths.
class TemplateLibrary {
public:
    explicit TemplateLibrary(std::filesystem::path dir = {});
    /// The template of that name (parsed on first use), or nullptr with `error` set.
    std::shared_ptr<const Template> get(const std::string& name, std::string& error);
    /// Adds a template from JSON text (tests and tools).
    bool addFromText(const std::string& name, const std::string& text, std::string& error);
    bool has(const std::string& name) const { return files_.count(name) || loaded_.count(name); }

private:
    static std::shared_ptr<const Template> parse(const std::string& name, const std::string& text, std::string& error);

    std::map<std::string, std::filesystem::path> files_;
    std::map<std::string, std::shared_ptr<const Template>> loaded_;
};

/// A field that names something to copy: a template, or a live scene object (copied field by field).
struct Prefab {
    std::shared_ptr<const Template> tmpl;
    Ref<SceneObject> source;
    explicit operator bool() const { return tmpl || static_cast<bool>(source); }
};

}  // namespace gr
