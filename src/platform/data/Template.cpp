/*
 * Finds the JSON files of one folder and hands out their object trees by name. The constructor
 * maps file stems to paths, get() reads and parses a file on demand, and loaded_ keeps the result
 * for later calls. Text added directly passes the same parse() checks and needs no file.
 */
#include "platform/data/Template.h"

#include <fstream>
#include <sstream>

#include "platform/data/ParsedFiles.h"

namespace gr {

TemplateLibrary::TemplateLibrary(std::filesystem::path dir) {
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        // The stem is the lookup name, so Door.json is found as "Door"; the extension match is
        // case-sensitive.
        if (entry.path().extension() == ".json") files_[entry.path().stem().string()] = entry.path();
    }
}

std::shared_ptr<const Template> TemplateLibrary::get(const std::string& name, std::string& error) {
    // Checked before files_, so a template added from text wins over a file of the same name.
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    auto f = files_.find(name);
    if (f == files_.end()) {
        error = "unknown template '" + name + "'";
        return nullptr;
    }
    std::ifstream in(f->second, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in && !in.eof()) {
        error = "cannot read template file " + f->second.filename().string();
        return nullptr;
    }
    const std::string text = ss.str();
    // Parsed once per process (ParsedFiles.h), shared by every engine's library.
    auto t = parsedFiles<Template>().get(
        f->second.string(), text,
        [&](std::string& e) {
            std::string err;
            auto parsed = parse(name, text, err);
            if (!parsed) e = "templates/" + f->second.filename().string() + ": " + err;
            return parsed;
        },
        error);
    // A failure is not kept, so the next call reads the file again.
    if (t) loaded_[name] = t;
    return t;
}

std::shared_ptr<const Template> TemplateLibrary::parse(const std::string& name, const std::string& text,
                                                       std::string& error) {
    auto t = std::make_shared<Template>();
    t->name = name;
    t->file = "templates/" + name + ".json";
    // With exceptions off, bad text comes back as a discarded value, tested below.
    t->tree = nlohmann::json::parse(text, nullptr, false);
    if (t->tree.is_discarded()) {
        error = "broken JSON";
        return nullptr;
    }
    if (!t->tree.is_object()) {
        error = "a template must be one JSON object";
        return nullptr;
    }
    return t;
}

bool TemplateLibrary::addFromText(const std::string& name, const std::string& text, std::string& error) {
    auto t = parse(name, text, error);
    if (!t) return false;
    // Replaces an earlier entry; holders of the old pointer keep the old tree.
    loaded_[name] = std::move(t);
    return true;
}

}  // namespace gr
