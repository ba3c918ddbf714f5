#include "platform/ads/OfflineAds.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiSystem.h"

namespace gr {

void OfflineAds::initialize(const std::string& gameId, bool testMode) {
    if (initialized_ && gameId == gameId_) return;
    gameId_ = gameId;
    testMode_ = testMode;
    initialized_ = true;
}

bool OfflineAds::isReady(const std::string&) const { return initialized_ && !showing_; }

void OfflineAds::show(const std::string& placement, std::function<void(AdResult)> done) {
    if (!isReady(placement)) {
        // Reported on the next frame, like every other ending, so callers never re-enter themselves.
        auto previous = std::move(pendingFailure_);
        pendingFailure_ = [previous, done](AdResult r) {
            if (previous) previous(r);
            if (done) done(r);
        };
        return;
    }
    showing_ = true;
    placement_ = placement;
    remaining_ = headless_ ? kHeadlessSeconds : kPanelSeconds;
    done_ = std::move(done);
    if (Engine::exists()) {
        engine().trace().emit("ad", placement);
        // The UI draws the panel and its close control, even in a scene without a canvas.
        engine().system<UiSystem>();
    }
}

void OfflineAds::update(float unscaledDt) {
    if (pendingFailure_) {
        auto f = std::move(pendingFailure_);
        pendingFailure_ = nullptr;
        f(AdResult::Failed);
    }
    if (!showing_) return;
    remaining_ -= unscaledDt;
    if (remaining_ <= 0) finish(AdResult::Finished);
}

void OfflineAds::close() {
    if (showing_) finish(remaining_ > 0 ? AdResult::Skipped : AdResult::Finished);
}

void OfflineAds::finish(AdResult r) {
    showing_ = false;
    remaining_ = 0;
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(r);
}

}  // namespace gr
