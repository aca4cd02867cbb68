#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/adadapter.hpp"
#include "engine/ads.hpp"

// The networks whose own software shows their ads over the app: through the maker's native
// bridge (Chartboost, PlayHaven), the engine's ads provider (CrossInstall, InnerActive), the
// analytics plug-in (Flurry) and the RevMob SDK; and two that only take their configuration
// (LifeStreet, Millennial Media). Each keeps its own credentials and hands them over itself.
// An init whose network needs params and gets none throws std::invalid_argument.
namespace AdMediator {

class ChartboostAdapter : public AdAdapter {
  public:
    void init(const nlohmann::json& networkParams) override;
    void requestAd() override;
    void destroy() override {}

  private:
    std::string appId_, appSignature_;
};

class PlayHavenAdapter : public AdAdapter {
  public:
    void init(const nlohmann::json& networkParams) override;
    void requestAd() override;
    void destroy() override {}

  private:
    std::string appToken_, appSecret_;
};

// The engine's ads provider, started for one provider; InnerActive shows with an interval,
// CrossInstall starts again before each show.
class ProviderAdapter : public AdAdapter {
  public:
    ProviderAdapter(std::string provider, std::string idKey)
        : provider_(std::move(provider)), idKey_(std::move(idKey)) {}
    void init(const nlohmann::json& networkParams) override;
    void requestAd() override;
    void destroy() override;

  private:
    void start();

    std::string provider_, idKey_, appId_;
};

class FlurryAdapter : public AdAdapter {
  public:
    void init(const nlohmann::json& networkParams) override;
    void requestAd() override;
    void destroy() override;

  private:
    std::string appKey_;
};

// Preloads a full-screen ad and shows it when asked; a preload that got no ad makes the next
// request answer "not available" and preload again.
class RevMobAdapter : public AdAdapter, public std::enable_shared_from_this<RevMobAdapter> {
  public:
    void init(const nlohmann::json& networkParams) override;
    void requestAd() override;
    void destroy() override { preload(); }

  private:
    void preload();
    engine::ads::Listener listener(bool preloaded);

    std::shared_ptr<engine::ads::RevMob::Fullscreen> preloaded_;
    bool notReceived_ = false;
};

// A network that takes one value of its configuration and shows nothing.
class ConfigOnlyAdapter : public AdAdapter {
  public:
    explicit ConfigOnlyAdapter(std::string key) : key_(std::move(key)) {}
    void init(const nlohmann::json& networkParams) override;
    void requestAd() override {}
    void destroy() override {}
    const std::string& value() const { return value_; }

  private:
    std::string key_, value_;
};

}  // namespace AdMediator

// The analytics plug-in, or null where start-up did not start it (ads::startAnalytics).
extern engine::ads::Analytics* myflurry;
