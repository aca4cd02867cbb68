#pragma once

#include <string_view>
#include <vector>

#include "ads/adadapter.hpp"

// The fixed table of the adapters this client knows, by the network's short name.
namespace AdMediator {

const std::vector<AdapterEntry>& adapterTable();
// The short names of the networks with an adapter, in the table's order.
const std::vector<std::string_view>& knownNetworks();

}  // namespace AdMediator
