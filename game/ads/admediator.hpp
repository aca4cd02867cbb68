#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// The ad mediation: the game server's configuration says which networks are asked and how
// often; a show draws one network by weight and falls back to the others by priority. The
// display side puts an HTML ad in the web popup and an image ad in the ad group.
namespace AdMediator {

extern std::string current_network;
extern nlohmann::json config_params;
// The index of each network, as text, whose native SDK reported a cached ad.
extern nlohmann::json cachedNetworks;

// Starts listening for the native side's "admediator" events; once is enough.
void load();
void init(const nlohmann::json& params);
// Applies one entry of the configuration's `networks`; false (reported) for a bad entry.
bool addNetwork(const nlohmann::json& entry);
std::shared_ptr<engine::display::Group> show(std::function<void()> onClose);
void loadNewAd();
void destroy();
void closed();
bool isActive();
void setPosition(double x, double y);
std::optional<std::string> getUserAgentString();
std::string viewportMetaTagForPlatform();
std::string shouldDisplayInterstitial();
// Opens an ad's address in the system browser. Only http and https addresses of this machine
// open, by the rule ad images follow; anything else is dropped.
void openInBrowser(const std::string& url);
// Closes the HTML popup when it is open.
void closeWebPopup();
// A text member of a network's params; "" when it is absent or no text.
std::string paramText(const nlohmann::json& params, std::string_view key);
// Replaces every occurrence of `from`, as plain text, also inside longer words.
void replaceAll(std::string& text, std::string_view from, std::string_view to);
// A whole number from low to high, drawn as the networks are.
long long randomWhole(long long low, long long high);
// Messages of the native SDKs and the analytics plug-in: a record or a text.
void adresponse(const nlohmann::json& msg);

// A network's range of draws; empty when max < min.
struct Range {
    double min = 0, max = 0;
};
// Spreads what the weights leave short of 100 over them and lays the ranges from 1; the
// weights are grown in place.
std::vector<Range> buildWeightTable(std::vector<double>& weights);
// The index of the first range holding the draw r (1 to 100), or nothing.
std::optional<std::size_t> rangeHolding(const std::vector<Range>& ranges, double r);

enum class Platform { Unknown, Android, IOS };
struct PopupRect {
    double x = 0, y = 0, width = 320, height = 250;
};
// The HTML popup at the ad position: on Android with more than 2 pixels a unit it shrinks and
// stays centred on the 320 x 250 area.
PopupRect popupGeometry(double x, double y, Platform platform, double pixelsPerUnit);
std::string viewportContent(Platform platform, bool ipad, double pixelsPerUnit);

// Where draws come from: u in [0, 1). Tests inject their own.
void setRandom(std::function<double()> random);
void reset();

}  // namespace AdMediator
