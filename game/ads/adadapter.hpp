#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/web_view.hpp"

// What every ad network's adapter offers the mediator, and the adapters the mediation loads by
// the network's short name. The table of the concrete adapters is given from above them
// (ads/adapter-table), since each adapter calls back into the mediation.
namespace AdMediator {

// Says whether the HTML popup may load the address it is about to load.
using WebPopupListener = std::function<bool(const engine::native::UrlRequestEvent&)>;

// One network. The adapter answers a request by raising "adMediator_adResponse" (at once or
// later), or shows a native full-screen ad itself and sends nothing.
class AdAdapter {
  public:
    virtual ~AdAdapter() = default;
    // networkParams is null when the entry has none. Throws std::invalid_argument when the
    // network cannot start with them; the mediator then leaves the network as it was.
    virtual void init(const nlohmann::json& networkParams) = 0;
    virtual void requestAd() = 0;
    virtual void destroy() = 0;
    // The popup's link listener, for an adapter whose HTML ads bring their own links.
    virtual std::optional<WebPopupListener> customWebPopupListener() { return std::nullopt; }

    // Set by the mediator.
    double priority = 0;
    double weight = 0;
    std::string name;
    int idx = 0;
    bool failedToLoad = false;
    bool usesWebPopup = false;
};

using AdapterFactory = std::function<std::shared_ptr<AdAdapter>()>;

struct AdapterEntry {
    std::string_view shortName;
    AdapterFactory factory;
};

// The adapters the mediation may load; kept across resetAdapters.
void useAdapters(const std::vector<AdapterEntry>& table);
// The adapter of the entry name "admediator_<short name>": the same record each time it is asked
// for (until resetAdapters), or null for a name not in the table.
std::shared_ptr<AdAdapter> loadAdapter(const std::string& entryName);
// Puts the adapter of a known short name in the table; false for a name the table lacks.
bool registerAdapter(std::string_view shortName, AdapterFactory factory);
void resetAdapters();

}  // namespace AdMediator
