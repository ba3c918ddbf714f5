/*
 * Owns the current advertising service and drives it from the end of each frame; ads() reaches it
 * through the engine.
 */
#include "platform/ads/AdsService.h"

#include "platform/ads/OfflineAds.h"
#include "platform/core/Engine.h"

namespace gr {

const char* adResultName(AdResult r) {
    switch (r) {
        case AdResult::Finished: return "finished";
        case AdResult::Skipped: return "skipped";
        case AdResult::Failed: return "failed";
    }
    return "failed";
}

// With no engine to ask, the offline service is set up as headless.
AdsHost::AdsHost() { setService(std::make_unique<OfflineAds>(Engine::exists() ? engine().config().headless : true)); }

AdsHost::~AdsHost() = default;

void AdsHost::setService(std::unique_ptr<AdsService> s) {
    // Null is ignored so that service_ is never empty: service() and onFrameEnd dereference it
    // unchecked.
    if (!s) return;
    service_ = std::move(s);
    offline_ = dynamic_cast<OfflineAds*>(service_.get());
}

void AdsHost::onFrameEnd(Engine& e) { service_->update(e.clock().unscaledDeltaTime()); }

AdsService& ads() { return engine().system<AdsHost>().service(); }

}  // namespace gr
