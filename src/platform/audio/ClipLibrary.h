#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace gr {

/// Clips by name, synthesized once from <data>/sounds/<name>.json or <data>/music/<name>.json
/// (sounds first) and cached for the rest of the run. Owned by the audio system; its calls
/// belong to the game thread, the rendering may run on its worker.
class ClipLibrary {
public:
    /// Whether this build has threads for the prefetch. A browser build without them renders the
    /// prefetched clips on the game thread instead, a slice of time per renderQueued() call.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kWorkerThreads = false;
#else
    static constexpr bool kWorkerThreads = true;
#endif

    /// Without `workerThreads` the prefetch waits for renderQueued() on the game thread.
    explicit ClipLibrary(std::filesystem::path dataDir, bool workerThreads = kWorkerThreads)
        : dataDir_(std::move(dataDir)), workerThreads_(workerThreads) {}
    /// Stops the prefetch workers after the clips they are rendering.
    ~ClipLibrary();
    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    /// The clip of that name, rendering it on first use. Null with `error` set (naming the file
    /// and field, or the name) when the name is malformed, unknown or its definition is bad.
    /// A clip the prefetch worker is rendering is waited for; one it has not started is rendered here.
    std::shared_ptr<const AudioClip> get(const std::string& name, std::string& error);
    /// Starts rendering these clips, in order, on a worker thread, so that get() later finds them
    /// ready instead of rendering them then (a music loop takes tens of milliseconds, a sound a few). The worker
    /// only reads the definition files and computes: the clips are the same as get() makes.
    void prefetch(const std::vector<std::string>& names);
    /// Checks the definition now (so a bad name or field is refused here, with get()'s errors)
    /// and notes the clip's length, without rendering anything: whoever hears the clip asks for
    /// its samples with prefetch() or get(). False with `error` set when the clip cannot be had.
    /// Each name is checked once; later calls are cheap.
    bool request(const std::string& name, std::string& error);
    /// The clip if it is rendered by now, else null; never waits.
    std::shared_ptr<const AudioClip> ready(const std::string& name);
    /// How many clips have been rendered so far: while it stays the same, ready() answers as before.
    uint64_t renderedCount() const { return rendered_.load(std::memory_order_acquire); }
    /// Silence as long as the requested clip will be (null for a name never requested): what a
    /// run nobody hears plays in its place, so the voice ends when the real one would.
    std::shared_ptr<const AudioClip> silentStandIn(const std::string& name);
    /// Requests every sound of the data folder and makes its silent stand-in now, for a process
    /// that plays unheard runs in forked copies of itself: made once here, the copies share them
    /// instead of each filling the same silence on fresh pages of its own. Music loops are left
    /// out (a loop never plays a stand-in). A sound that cannot be had is left to fail where it is
    /// played, with its error.
    void makeSoundStandIns();
    /// Without worker threads: renders prefetched clips here for about `budget` (sounds before
    /// music loops), leaving a clip half rendered when the time is up and going on with it on the
    /// next call, so the audio system can spread the prefetch over frames without a long one.
    /// The clips are the same as rendering them in one piece makes. False when none is queued.
    bool renderQueued(std::chrono::steady_clock::duration budget);
    /// Moves a prefetched clip that is still queued to the front of its queue: something waits
    /// to play it. Its rendering, if begun, goes on where it stopped.
    void expedite(const std::string& name);
    bool hasWorkerThreads() const { return workerThreads_; }
    /// Without worker threads: whether renderQueued() has anything to do.
    bool hasQueued() const { return !workerThreads_ && (!sounds_.queue.empty() || !music_.queue.empty()); }
    /// Every clip name of the data folder: the sounds, then the music loops, each sorted.
    std::vector<std::string> names() const;
    /// Whether a name may name a clip: letters, digits, '_' and '-' only, so data never forms a path.
    static bool validName(const std::string& name);

private:
    struct Rendered {
        std::shared_ptr<const AudioClip> clip;
        std::string error;
    };
    // A prefetched clip not yet rendered. Without worker threads its rendering is begun on the
    // game thread and may stand half done between frames.
    struct Job {
        std::string name;
        std::unique_ptr<ClipRendering> rendering;  // null until begun
    };
    // One worker for the sounds and one for the music loops, so a sound never waits behind a
    // loop that takes tens of milliseconds.
    struct Lane {
        std::deque<Job> queue;
        std::thread worker;
        std::deque<Job>::iterator find(const std::string& name);
    };
    // The clip's rendering, not begun; null with `error` set (naming the file as the data
    // folder knows it) when the name or its definition is bad.
    static std::unique_ptr<ClipRendering> begin(const std::filesystem::path& dataDir, const std::string& name,
                                                std::string& error);
    static Rendered render(const std::filesystem::path& dataDir, const std::string& name);
    static Rendered finish(std::unique_ptr<ClipRendering> rendering);
    Lane& laneFor(const std::string& name);
    void enqueue(const std::string& name, Lane& lane);  // mutex_ held
    void work(Lane& lane);
    void renderInto(const std::string& name);  // renders and hands the clip to ready_
    void hand(const std::string& name, Rendered r);  // to ready_, mutex_ not held

    struct Shape {
        ClipKind kind;
        std::size_t frames;
        int channels() const { return kind == ClipKind::Music ? 2 : 1; }
    };
    std::filesystem::path dataDir_;
    bool workerThreads_;
    std::map<std::string, std::shared_ptr<const AudioClip>> cache_;
    std::map<std::string, Shape> shapes_;  // of every requested clip (or begun on the game thread), known from its check
    std::map<std::string, std::shared_ptr<const AudioClip>> standIns_;

    // Shared with the prefetch worker, guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable done_;    // a prefetched clip is ready
    std::condition_variable queued_;  // work for a worker, or stop
    Lane sounds_, music_;
    std::set<std::string> pending_;           // queued or being rendered
    std::map<std::string, Rendered> ready_;   // rendered, not yet taken by get()
    bool stop_ = false;
    std::atomic<uint64_t> rendered_{0};       // raised after each clip reaches ready_ or cache_
};

}  // namespace gr
