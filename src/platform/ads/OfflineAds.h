#pragma once
#include <functional>
#include <string>

#include "platform/ads/AdsService.h"

namespace gr {

/// The stand-in service that works without a network. Ready once initialised; show() puts up a
/// full-screen panel (drawn by the UI) with a close control. Left alone the panel closes itself after
/// its duration with Finished; closed earlier it ends Skipped. Headless runs close it after a short
/// fixed delay, Finished. Every show is traced as "ad" with the placement.
class OfflineAds : public AdsService {
public:
    /// Seconds the panel stays up when left alone (windowed, headless).
    static constexpr float kPanelSeconds = 5.0f;
    static constexpr float kHeadlessSeconds = 0.5f;

    explicit OfflineAds(bool headless) : headless_(headless) {}

    bool isSupported() const override { return true; }
    void initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override { return initialized_; }
    bool isReady(const std::string& placement = "") const override;
    void show(const std::string& placement, std::function<void(AdResult)> done = {}) override;
    void update(float unscaledDt) override;

    /// The panel is up.
    bool showing() const { return showing_; }
    /// Seconds until the panel closes itself.
    float remaining() const { return remaining_; }
    const std::string& placement() const { return placement_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    /// The player pressed the close control: ends the advertisement (Skipped before its time).
    void close();

private:
    void finish(AdResult r);
    bool headless_;
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    bool showing_ = false;
    float remaining_ = 0;
    std::string placement_;
    std::function<void(AdResult)> done_;
    // A failure found inside show() is reported on the next update, never from inside the call.
    std::function<void(AdResult)> pendingFailure_;
};

}  // namespace gr
