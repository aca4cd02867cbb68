#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/deferred.hpp"
#include "engine/display.hpp"
#include "engine/network.hpp"

// Stand-ins for the outside ad and analytics software a phone build links: the ads provider, the
// analytics plug-in, the maker's native bridge and the offer-wall plug-in. Each records what it
// is asked, answers as tests script it, and draws a placeholder panel over the app where the
// real software would show its ad or wall. None of them reaches any network.
namespace engine::ads {

using Listener = std::function<void(const nlohmann::json& event)>;

// One call a stand-in was asked, for tests: its name and the arguments that are no secret.
struct Call {
    std::string what;
    nlohmann::json args = nlohmann::json::object();
};

// A full-screen panel over the app: a title, a line of text and a close mark. A tap on the
// close mark takes it down and runs onClose; every other tap on it goes no further.
class Placeholder {
  public:
    void show(const std::string& title, const std::string& text, std::function<void()> onClose);
    void hide();
    bool isShowing() const;
    // The panel's group while it shows, for queries.
    std::shared_ptr<display::Group> view() const { return group_.lock(); }

  private:
    display::Handle<display::Group> group_;
    Deferred later_;
};

// The engine's ads provider: started per provider with an application id and a listener; shows
// a full-screen ad over the app and hides it.
class Provider {
  public:
    void init(const std::string& provider, const std::string& appId, Listener listener);
    // options: "x", "y", "placement", "timeout", "interval", as the ad kind takes them.
    void show(const std::string& adType, const nlohmann::json& options = nlohmann::json::object());
    void hide();
    bool isShowing() const { return placeholder_.isShowing(); }
    const std::string& provider() const { return provider_; }

    // Plays an event of the provider to the listener of the last init.
    void raise(const nlohmann::json& event);
    const std::vector<Call>& calls() const { return calls_; }
    Placeholder& placeholder() { return placeholder_; }

  private:
    std::string provider_;
    Listener listener_;
    std::vector<Call> calls_;
    Placeholder placeholder_;
};

// The analytics plug-in: started with a listener and the application key (a secret it keeps to
// itself); its full-screen ad is shown and hidden. Its messages go to the listener.
class Analytics {
  public:
    void init(Listener listener, const std::string& appKey);
    void show();
    void hide();
    bool isStarted() const { return started_; }
    bool isShowing() const { return placeholder_.isShowing(); }
    bool startedWithKey(const std::string& appKey) const { return started_ && appKey == key_; }

    // Sends the listener a message as the plug-in would: a record or a text.
    void send(const nlohmann::json& message);
    const std::vector<Call>& calls() const { return calls_; }
    Placeholder& placeholder() { return placeholder_; }

  private:
    bool started_ = false;
    std::string key_;
    Listener listener_;
    std::vector<Call> calls_;
    Placeholder placeholder_;
};

// The maker's native bridge: four calls that start a network or show its interstitial, and the
// native event "admediator" it raises with a `response` text. The starts take the network's
// credentials, which it keeps to itself.
class NativeBridge {
  public:
    void chartboostInit(const std::string& appId, const std::string& appSignature);
    void chartboostInterstitial();
    void playhavenInit(const std::string& appToken, const std::string& appSecret);
    void playhavenInterstitial();
    // Whether the network was last started with these credentials.
    bool chartboostStartedWith(const std::string& appId, const std::string& appSignature) const {
        return chartboost_ == std::pair{appId, appSignature};
    }
    bool playhavenStartedWith(const std::string& appToken, const std::string& appSecret) const {
        return playhaven_ == std::pair{appToken, appSecret};
    }
    // Raises {"name": "admediator", "response": response} on the runtime's events.
    void raise(const std::string& response);

    const std::vector<Call>& calls() const { return calls_; }
    Placeholder& placeholder() { return placeholder_; }

  private:
    void interstitial(const std::string& network);

    std::pair<std::string, std::string> chartboost_, playhaven_;
    std::vector<Call> calls_;
    Placeholder placeholder_;
};

// The RevMob SDK: started with the application ids by platform name ("Android", "iPhone OS");
// makes full-screen ads that are shown and closed, or shows one at once. An ad reports to the
// listener it was made with: {"type": "adNotReceived" | "adClosed" | "adClicked"}.
class RevMob {
  public:
    class Fullscreen : public std::enable_shared_from_this<Fullscreen> {
      public:
        Fullscreen(RevMob& sdk, Listener listener) : sdk_(sdk), listener_(std::move(listener)) {}
        void show();
        void close();
        bool isShowing() const {
            return sdk_.placeholder_.isShowing() && sdk_.onShow_.get() == this;
        }
        // Plays an event of this ad to its listener.
        void raise(const std::string& type);

      private:
        RevMob& sdk_;
        Listener listener_;
    };

    void start(const nlohmann::json& appIds);
    // Without a fill (see setFill) the ad reports adNotReceived on the next step.
    std::shared_ptr<Fullscreen> createFullscreen(Listener listener);
    void showFullscreen(Listener listener);
    // Whether the network has ads to give; true at first.
    void setFill(bool fill) { fill_ = fill; }
    const nlohmann::json& appIds() const { return appIds_; }

    const std::vector<Call>& calls() const { return calls_; }
    Placeholder& placeholder() { return placeholder_; }
    // The ad made last, for tests.
    std::shared_ptr<Fullscreen> lastAd() const { return last_; }

  private:
    std::shared_ptr<Fullscreen> newAd(Listener listener);

    nlohmann::json appIds_ = nlohmann::json::object();
    bool fill_ = true;
    std::shared_ptr<Fullscreen> onShow_;  // kept while its panel shows
    std::shared_ptr<Fullscreen> last_;
    std::vector<Call> calls_;
    Placeholder placeholder_;
    Deferred later_;
};

// The offer-wall plug-in: started for a player with the application id and the security token
// (kept to itself), it hands back a credentials token; it opens its wall over the app, naming
// the player as the game shows them.
class OfferWall {
  public:
    std::string start(const std::string& appId, const std::string& userId,
                      const std::string& securityToken);
    void show(const std::string& playerName);
    bool isShowing() const { return placeholder_.isShowing(); }
    bool startedWithToken(const std::string& token) const { return token == token_; }

    const std::vector<Call>& calls() const { return calls_; }
    Placeholder& placeholder() { return placeholder_; }

  private:
    std::string userId_, token_;
    std::vector<Call> calls_;
    Placeholder placeholder_;
};

// The stand-ins of the current runtime, made on first use. The bridge exists only where the
// native side provides one: null until installBridge.
Provider& provider();
Analytics& analytics();
RevMob& revmob();
OfferWall& offerWall();
NativeBridge* bridge();
NativeBridge& installBridge();

// True for http and https addresses of this machine (127.0.0.1, ::1, localhost).
bool isLoopback(const std::string& url);
// Downloads an ad image into dir under name; an address off this machine is refused with an
// error event, so no ad reaches the outside network.
void downloadImage(const std::string& url, const std::filesystem::path& dir,
                   const std::string& name, network::Callback done);

}  // namespace engine::ads
