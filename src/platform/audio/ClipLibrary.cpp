#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/audio/Synth.h"
#include "platform/data/ParsedFiles.h"

namespace gr {

namespace {
/// Hands the whole pages of a buffer of zeros back to the system, which maps zeros again on the
/// first read. Nothing reads a stand-in's samples without a device, so they then take no memory,
/// and a process forked from this one (the level solver's runs) has no pages of them to copy.
void dropZeroPages(std::vector<float>& zeros) {
#if defined(__linux__)
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(zeros.data());
    const std::uintptr_t from = (begin + page - 1) / page * page;
    const std::uintptr_t to = (begin + zeros.size() * sizeof(float)) / page * page;
    // Private anonymous memory (the heap) reads as zeros after MADV_DONTNEED: the contents stay.
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
    (void)zeros;
#endif
}
}  // namespace

ClipLibrary::~ClipLibrary() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        sounds_.queue.clear();
        music_.queue.clear();
    }
    queued_.notify_all();
    for (Lane* lane : {&sounds_, &music_})
        if (lane->worker.joinable()) lane->worker.join();
}

bool ClipLibrary::validName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

namespace {

// Where a clip's definition lives: data/sounds first, then data/music. False with `error` set
// for a malformed or unknown name.
bool locate(const std::filesystem::path& dataDir, const std::string& name, ClipKind& kind,
            std::filesystem::path& file, std::string& shown, std::string& error) {
    if (!ClipLibrary::validName(name)) {
        error = "\"" + name + "\" is not a sound name (letters, digits, '_' and '-')";
        return false;
    }
    const std::pair<const char*, ClipKind> places[] = {{"sounds", ClipKind::Sound}, {"music", ClipKind::Music}};
    for (const auto& [folder, k] : places) {
        file = dataDir / folder / (name + ".json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        kind = k;
        shown = std::string(folder) + "/" + name + ".json";
        return true;
    }
    error = "no sound or music named \"" + name + "\" (sounds/" + name + ".json or music/" + name + ".json)";
    return false;
}

// Errors name the file relative to the data folder, as the developer knows it.
void relabel(std::string& error, const std::filesystem::path& file, const std::string& shown) {
    const std::string full = file.string();
    if (error.compare(0, full.size(), full) == 0) error = shown + error.substr(full.size());
}

}  // namespace

std::unique_ptr<ClipRendering> ClipLibrary::begin(const std::filesystem::path& dataDir, const std::string& name,
                                                  std::string& error) {
    ClipKind kind;
    std::filesystem::path file;
    std::string shown;
    if (!locate(dataDir, name, kind, file, shown, error)) return nullptr;
    auto rendering = startSynthesisFile(kind, file.string(), error);
    if (!rendering) relabel(error, file, shown);
    return rendering;
}

ClipLibrary::Rendered ClipLibrary::finish(std::unique_ptr<ClipRendering> rendering) {
    Rendered out;
    while (!rendering->step()) {
    }
    out.clip = rendering->clip();
    return out;
}

ClipLibrary::Rendered ClipLibrary::render(const std::filesystem::path& dataDir, const std::string& name) {
    Rendered out;
    auto rendering = begin(dataDir, name, out.error);
    return rendering ? finish(std::move(rendering)) : out;
}

std::deque<ClipLibrary::Job>::iterator ClipLibrary::Lane::find(const std::string& name) {
    return std::find_if(queue.begin(), queue.end(), [&](const Job& j) { return j.name == name; });
}

bool ClipLibrary::request(const std::string& name, std::string& error) {
    // Checked once per name, even when a prefetch has the clip on its way: a bad definition must
    // fail the scene that names it however the clip got queued.
    if (shapes_.count(name)) return true;
    ClipKind kind;
    std::filesystem::path file;
    std::string shown;
    if (!locate(dataDir_, name, kind, file, shown, error)) return false;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        error = shown + ": cannot be read";
        return false;
    }
    // Checked once per process (ParsedFiles.h): every engine's library shares the outcome.
    struct Checked {
        std::size_t frames;
    };
    auto checked = parsedFiles<Checked>().get(
        file.string(), text.str(),
        [&](std::string& e) -> std::shared_ptr<const Checked> {
            std::size_t frames = 0;
            if (!checkDefinition(kind, text.str(), file.string(), e, &frames)) return nullptr;
            return std::make_shared<const Checked>(Checked{frames});
        },
        error);
    if (!checked) {
        relabel(error, file, shown);
        return false;
    }
    shapes_[name] = Shape{kind, checked->frames};
    return true;
}

std::shared_ptr<const AudioClip> ClipLibrary::silentStandIn(const std::string& name) {
    auto shape = shapes_.find(name);
    if (shape == shapes_.end()) return nullptr;
    auto& clip = standIns_[name];
    if (!clip) {
        auto silent = std::make_shared<AudioClip>();
        silent->channels = shape->second.channels();
        silent->samples.assign(shape->second.frames * static_cast<std::size_t>(silent->channels), 0.0f);
        dropZeroPages(silent->samples);
        clip = std::move(silent);
    }
    return clip;
}

void ClipLibrary::makeSoundStandIns() {
    for (const std::string& name : names()) {
        std::string ignored;
        if (!request(name, ignored)) continue;
        if (auto shape = shapes_.find(name); shape != shapes_.end() && shape->second.kind == ClipKind::Sound)
            silentStandIn(name);
    }
}

ClipLibrary::Lane& ClipLibrary::laneFor(const std::string& name) {
    if (auto shape = shapes_.find(name); shape != shapes_.end())
        return shape->second.kind == ClipKind::Music ? music_ : sounds_;
    ClipKind kind = ClipKind::Sound;
    std::filesystem::path file;
    std::string shown, ignored;
    locate(dataDir_, name, kind, file, shown, ignored);  // an unknown name fails on the sounds' lane
    return kind == ClipKind::Music ? music_ : sounds_;
}

void ClipLibrary::enqueue(const std::string& name, Lane& lane) {
    lane.queue.push_back(Job{name, nullptr});
    pending_.insert(name);
    if (workerThreads_ && !lane.worker.joinable()) lane.worker = std::thread([this, &lane] { work(lane); });
}

std::shared_ptr<const AudioClip> ClipLibrary::ready(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::lock_guard<std::mutex> lock(mutex_);
    auto r = ready_.find(name);
    // A render that failed after all (the file changed under us) is left for get() to report.
    if (r == ready_.end() || !r->second.clip) return nullptr;
    auto clip = r->second.clip;
    ready_.erase(r);
    cache_.emplace(name, clip);
    return clip;
}

std::shared_ptr<const AudioClip> ClipLibrary::get(const std::string& name, std::string& error) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    Rendered r;
    bool prefetched = false;
    std::unique_ptr<ClipRendering> begun;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        bool queued = false;
        for (Lane* lane : {&sounds_, &music_})
            if (auto q = lane->find(name); q != lane->queue.end()) {
                // Not taken by a worker yet: rendered here, at once, rather than after the other
                // clips (finished here when the game thread had begun it).
                begun = std::move(q->rendering);
                lane->queue.erase(q);
                pending_.erase(name);
                queued = true;
            }
        if (!queued && (pending_.count(name) || ready_.count(name))) {
            done_.wait(lock, [&] { return ready_.count(name) > 0; });
            r = std::move(ready_[name]);
            ready_.erase(name);
            prefetched = true;
        }
    }
    if (begun) r = finish(std::move(begun));
    else if (!prefetched) r = render(dataDir_, name);
    if (!r.clip) {
        error = r.error;
        return nullptr;
    }
    cache_.emplace(name, r.clip);
    rendered_.fetch_add(1, std::memory_order_release);
    return r.clip;
}

void ClipLibrary::prefetch(const std::vector<std::string>& names) {
    // Which worker takes a clip is settled before the lock: it looks at the data folder.
    std::vector<std::pair<const std::string*, Lane*>> wanted;
    for (const auto& n : names)
        if (!cache_.count(n)) wanted.emplace_back(&n, &laneFor(n));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [n, lane] : wanted)
            if (!pending_.count(*n) && !ready_.count(*n)) enqueue(*n, *lane);
    }
    queued_.notify_all();
}

void ClipLibrary::work(Lane& lane) {
    for (;;) {
        std::string name;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            queued_.wait(lock, [&] { return stop_ || !lane.queue.empty(); });
            if (stop_) return;
            name = lane.queue.front().name;
            lane.queue.pop_front();
        }
        renderInto(name);
    }
}

void ClipLibrary::renderInto(const std::string& name) { hand(name, render(dataDir_, name)); }

void ClipLibrary::hand(const std::string& name, Rendered r) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready_[name] = std::move(r);
        pending_.erase(name);
        rendered_.fetch_add(1, std::memory_order_release);
    }
    done_.notify_all();
}

bool ClipLibrary::renderQueued(std::chrono::steady_clock::duration budget) {
    if (workerThreads_) return false;  // the workers have the queues
    const auto deadline = std::chrono::steady_clock::now() + budget;
    bool any = false;
    // Without workers nothing else touches the queues, so the job is worked on in place.
    while (std::chrono::steady_clock::now() < deadline || !any) {
        Lane* lane = !sounds_.queue.empty() ? &sounds_ : !music_.queue.empty() ? &music_ : nullptr;
        if (!lane) return any;
        any = true;
        Job& job = lane->queue.front();
        Rendered r;
        if (!job.rendering) {
            job.rendering = begin(dataDir_, job.name, r.error);
            // Beginning checked the definition as request() does: a scene naming the clip later
            // need not read it again (a bad one is not noted, and request() reports it then).
            if (job.rendering)
                shapes_.try_emplace(job.name, Shape{lane == &music_ ? ClipKind::Music : ClipKind::Sound,
                                                    job.rendering->frames()});
        }
        if (job.rendering) {
            if (!job.rendering->stepUntil(deadline)) return true;
            r.clip = job.rendering->clip();
        }
        const std::string name = std::move(job.name);
        lane->queue.pop_front();
        hand(name, std::move(r));
    }
    return any;
}

void ClipLibrary::expedite(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Lane* lane : {&sounds_, &music_})
        if (auto q = lane->find(name); q != lane->queue.end() && q != lane->queue.begin()) {
            Job job = std::move(*q);
            lane->queue.erase(q);
            lane->queue.push_front(std::move(job));
        }
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    for (const char* folder : {"sounds", "music"}) {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dataDir_ / folder, ec)) {
            const std::string stem = e.path().stem().string();
            if (e.path().extension() == ".json" && validName(stem) &&
                std::find(out.begin(), out.end(), stem) == out.end())
                found.push_back(stem);
        }
        std::sort(found.begin(), found.end());
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

}  // namespace gr
