#pragma once
// The advertising service the game uses for rewarded videos.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/System.h"

namespace gr {

/// How a shown advertisement ended.
enum class AdResult { Finished, Skipped, Failed };
const char* adResultName(AdResult r);

class OfflineAds;

/// An advertising service. The game identifier comes from the build (GRIDRUN_AD_GAME_ID).
/// Owned by the AdsHost engine system; reach it through ads(). Game thread only.
class AdsService {
public:
    virtual ~AdsService() = default;
    /// Whether this device can show advertisements at all.
    virtual bool isSupported() const = 0;
    /// Starts the service. Calling it again with the same id does nothing.
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    /// An advertisement for `placement` could be shown now (empty: any placement).
    virtual bool isReady(const std::string& placement = "") const = 0;
    /// Shows an advertisement; `done` (optional) is called once, on a later frame, with the result.
    /// When none is ready it ends as Failed.
    virtual void show(const std::string& placement, std::function<void(AdResult)> done = {}) = 0;
    /// Advances the service by one frame of `unscaledDt` seconds (AdsHost calls it).
    virtual void update(float /*unscaledDt*/) {}
};

/// Holds the engine's advertising service (by default the offline stand-in) and ticks it once per
/// frame in unscaled time, so advertisements run on while the game is paused. Engine system.
class AdsHost : public EngineSystem {
public:
    AdsHost();
    ~AdsHost() override;
    AdsService& service() { return *service_; }
    /// The service in place when it is the offline stand-in (whose panel the interface draws), else
    /// null. Asked every frame, so it is worked out once per service.
    OfflineAds* offline() { return offline_; }
    /// Puts another service in place (a platform port; tests).
    void setService(std::unique_ptr<AdsService> s);
    void onFrameEnd(Engine& engine) override;

private:
    std::unique_ptr<AdsService> service_;
    OfflineAds* offline_ = nullptr;
};

/// The engine's advertising service.
AdsService& ads();

/// The game identifier set for this build.
inline const char* adGameId() {
#ifdef GRIDRUN_AD_GAME_ID
    return GRIDRUN_AD_GAME_ID;
#else
    return "";
#endif
}

}  // namespace gr
