#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ads/adadapter.hpp"
#include "engine/network.hpp"

// The HTML ad network: asks the network's ad server for a page with the query of its mobile ad
// requests, rewrites the page's viewport and character set for the popup, and follows the
// page's "gmsg://" links.
namespace AdMediator {

// Made with std::make_shared: its replies and links reach it only while it lives.
class AdmobAdapter : public AdAdapter, public std::enable_shared_from_this<AdmobAdapter> {
  public:
    // Takes the device's model, architecture and the mediator's user agent, as they are now.
    AdmobAdapter();
    void init(const nlohmann::json& networkParams) override;
    void requestAd() override;
    void destroy() override {}
    std::optional<WebPopupListener> customWebPopupListener() override;

  private:
    std::string requestUrl();
    void answer(const engine::network::Response& response);
    bool followLink(const std::string& url);
    void followGmsg(const std::string& url);

    std::string publisherId_, appIdentifier_;
    bool test_ = false;
    int requests_ = 0, askip_ = 0;
    std::int64_t firstRequestAt_ = 0;
    std::string lastClick_, lastOpen_;
    std::string platform_, submodel_, userAgent_;
};

}  // namespace AdMediator
