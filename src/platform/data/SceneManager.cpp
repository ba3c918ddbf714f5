/*
 * Keeps one active scene and one scene of kept objects, and replaces the active one by name, build
 * index or JSON document. loadScene() only records a request, which applyPending() carries out
 * later, while loadNow() and loadFromJson() act at once. These paths meet in replaceWith(), which
 * builds the new scene beside the running one and swaps only on success, so bad data leaves the
 * current scene running. Loading from files needs a build order, read or set beforehand.
 */
#include "platform/data/SceneManager.h"

#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/LoadContext.h"
#include "platform/data/ParsedFiles.h"
#include "platform/data/SceneBuilder.h"
#include "platform/prefs/Prefs.h"

namespace gr {

namespace {
// The name becomes part of a file path in loadNow(), so dots and slashes are refused. The cast is
// needed because isalnum() is undefined for negative char values.
bool validSceneName(const std::string& n) {
    if (n.empty() || n.size() > 64) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Binary mode keeps the bytes as they are. An empty file still counts as read and gives an empty
// string, which the JSON parser then rejects.
bool readFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
std::unique_ptr<SceneHost> makeSceneManager(Engine& engine) { return std::make_unique<SceneManager>(engine); }
// The initialiser runs for its side effect, installing the factory during static initialisation,
// so this object file must be linked in.
[[maybe_unused]] const bool gSceneManagerInstalled = installSceneHostFactory(&makeSceneManager);
}  // namespace

// The active scene starts as an empty, unnamed one with index -1, so active() has something to
// return before the first load.
SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      active_(std::make_unique<Scene>(engine.runtime(), "", -1)),
      kept_(std::make_unique<Scene>(engine.runtime(), "(kept)", -1)),
      templates_(engine.dataDir().empty() ? std::filesystem::path() : engine.dataDir() / "templates") {
    active_->goLive();
    kept_->goLive();
}

// Left to itself, C++ would destroy the members in reverse order: templates_, kept_, active_. The
// resets end the active scene before the kept one, both while templates_ still exists.
SceneManager::~SceneManager() {
    active_.reset();
    kept_.reset();
}

bool SceneManager::loadBuildOrder(std::string& error) {
    std::string text;
    auto path = engine_.dataDir() / "build-order.json";
    if (!readFile(path, text)) {
        error = "build-order.json: cannot be read";
        return false;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = "build-order.json: expected {\"scenes\": [names...]}";
        return false;
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& n = doc["scenes"][i];
        if (!n.is_string() || !validSceneName(n.get<std::string>())) {
            error = "build-order.json: scenes[" + std::to_string(i) + "]: a scene name of letters, digits, - and _";
            return false;
        }
        names.push_back(n.get<std::string>());
    }
    // Replaced only once the whole list has passed, so a bad file leaves the former order in
    // place.
    order_ = std::move(names);
    return true;
}

int SceneManager::indexOf(const std::string& name) const {
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i] == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::loadScene(const std::string& name) {
    if (indexOf(name) < 0) {
        engine_.trace().error("scene '" + name + "' is not in the build order; staying in '" + activeName() + "'");
        return false;
    }
    // A later request in the same frame overwrites this one, while a refused request leaves it
    // standing.
    pending_ = name;
    return true;
}

bool SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(order_.size())) {
        engine_.trace().error("build index " + std::to_string(buildIndex) + " is out of range (0.." +
                              std::to_string(static_cast<int>(order_.size()) - 1) + "); staying in '" +
                              activeName() + "'");
        return false;
    }
    pending_ = order_[static_cast<size_t>(buildIndex)];
    return true;
}

void SceneManager::applyPending() {
    if (pending_.empty()) return;
    // Taken out and cleared before loading, so a loadScene() call made while the new scene starts
    // is kept for the next applyPending() and not wiped.
    std::string name = std::move(pending_);
    pending_.clear();
    std::string error;
    if (!loadNow(name, error)) engine_.trace().error(error);
}

bool SceneManager::loadNow(const std::string& name, std::string& error) {
    int index = indexOf(name);
    if (index < 0) {
        error = "scene '" + name + "' is not in the build order";
        return false;
    }
    // The name is known to be in the build order and made only of safe characters.
    std::string file = "scenes/" + name + ".json";
    std::string text;
    if (!readFile(engine_.dataDir() / file, text)) {
        error = file + ": cannot be read";
        return false;
    }
    // Parsed once per process (ParsedFiles.h); every engine builds from the same parsed form.
    auto doc = parsedFiles<nlohmann::json>().get(
        (engine_.dataDir() / file).string(), text,
        [&](std::string& e) -> std::shared_ptr<const nlohmann::json> {
            auto parsed = std::make_shared<nlohmann::json>(nlohmann::json::parse(text, nullptr, false));
            if (parsed->is_discarded()) {
                e = file + ": broken JSON";
                return nullptr;
            }
            return parsed;
        },
        error);
    if (!doc) return false;
    return replaceWith(name, index, *doc, file, error);
}

// Skips the file and the parse cache. A name outside the build order is allowed and gives the
// scene index -1.
bool SceneManager::loadFromJson(const std::string& name, const nlohmann::json& doc, std::string& error) {
    return replaceWith(name, indexOf(name), doc, name + ".json", error);
}

bool SceneManager::replaceWith(const std::string& name, int index, const nlohmann::json& doc,
                               const std::string& file, std::string& error) {
    auto next = std::make_unique<Scene>(engine_.runtime(), name, index);
    {
        LoadContext ctx(*next, templates_, file);
        SceneBuilder builder(ctx);
        std::string e;
        if (!builder.buildScene(doc, e) || !ctx.resolveDeferred(e)) {
            error = file + ": " + e;
            return false;  // `next` never went live; the current scene keeps running
        }
    }
    // Systems hear of the unloading while the old scene is still whole, and only after the new one
    // has built without error.
    for (auto* s : engine_.systems()) s->onSceneUnloading(*active_);
    engine_.prefs().flush();  // a scene change is a safe point for the store
    // A move alone would switch the pointer first and destroy the old scene after; the reset ends
    // the old scene before active_ refers to the new one.
    active_.reset();
    active_ = std::move(next);
    // Every scene starts from the same random state, so a level entered from the menus plays as its
    // replay does, whatever ran before it.
    engine_.random().seed(engine_.config().seed);
    // Goes live only after active_ and the random seed are set, so starting objects see both.
    active_->goLive();
    for (auto* s : engine_.systems()) s->onSceneLoaded(*active_);
    engine_.trace().emit("scene", name);
    return true;
}

int SceneManager::activeBuildIndex() const { return active_->buildIndex(); }
const std::string& SceneManager::activeName() const { return active_->name(); }

// Climbs to the topmost parent, so the whole tree moves even when a child is passed. A tree that
// is already kept is left as it is.
void SceneManager::keepAcrossScenes(SceneObject& o) {
    SceneObject* root = &o;
    while (root->parent()) root = root->parent();
    if (&root->scene() == kept_.get()) return;
    kept_->adopt(root->scene(), *root);
}

}  // namespace gr
