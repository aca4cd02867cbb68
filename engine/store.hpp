#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/deferred.hpp"

namespace engine::store {

struct Product {
    std::string productIdentifier;
    std::string title;
    std::string description;
    std::string localizedPrice;  // the price as the store writes it for the player's country
};

struct ProductsEvent {
    std::vector<Product> products;
    std::vector<std::string> invalidProducts;  // asked for, but not sold
};

// One transaction as the store reports it. The receipt and the signature may be empty.
struct Transaction {
    std::string state;  // "purchased", "restored", "cancelled" or "failed"
    std::string productIdentifier;
    std::string identifier;
    std::string originalIdentifier;  // restored: the purchase restored
    std::string receipt;
    std::string signature;
    std::string errorType;  // failed: the kind of error and its text
    std::string errorString;
};
nlohmann::json toJson(const Transaction& transaction);
Transaction transactionFromJson(const nlohmann::json& record);

using TransactionListener = std::function<void(const Transaction&)>;
using ProductsListener = std::function<void(const ProductsEvent&)>;

enum class Outcome { Purchased, Cancelled, Failed };

struct Settings {
    std::vector<std::string> availableStores{"apple"};  // of "apple" and "google"
    bool canLoadProducts = true;
    std::vector<Product> products;                // what the store sells
    Outcome defaultOutcome = Outcome::Purchased;  // for purchases no script covers
    std::filesystem::path dataDir;                // where unfinished transactions are kept
    // Signs each receipt, as a real store signs its own: the signature is the receipt's
    // HMAC-SHA256 under this key, in lower-case hex. Empty: receipts go unsigned.
    std::string receiptKey;
};

// The signature a store with the key gives the receipt.
std::string receiptSignature(const std::string& receipt, const std::string& key);

// The in-app store stand-in. Purchases complete as the script says (then as the default);
// every report comes later on the loop. A transaction stays unfinished, kept in a file of the
// data directory, until finishTransaction, and comes again at the next init, as a real store's.
class Store {
  public:
    explicit Store(Settings settings);

    bool isAvailable(const std::string& name) const;
    // Starts the store as "apple" or "google"; false for a store the platform does not offer.
    bool init(const std::string& name, TransactionListener listener);
    bool isActive() const { return !target_.empty(); }
    const std::string& target() const { return target_; }

    bool canLoadProducts() const { return isActive() && settings_.canLoadProducts; }
    // The products asked for, in the order asked; false (and no answer) when products cannot load.
    bool loadProducts(const std::vector<std::string>& identifiers, ProductsListener listener);
    bool canMakePurchases() const { return isActive(); }
    // False, with nothing reported, when the store is not active or cannot keep the transaction.
    bool purchase(const std::string& productIdentifier);
    // A transaction whose end cannot be kept stays unfinished.
    void finishTransaction(const Transaction& transaction);
    // Reports every earlier purchase again, as "restored"; nothing when they cannot be kept.
    void restore();

    // The outcomes of the next purchases, in order.
    void scriptOutcomes(std::vector<Outcome> outcomes);
    const std::vector<Transaction>& unfinished() const { return unfinished_; }

  private:
    const Product* product(const std::string& identifier) const;
    void deliver(const Transaction& transaction);
    void load();
    // False when the file cannot be written.
    bool save() const;
    std::filesystem::path file() const;

    Settings settings_;
    std::string target_;
    TransactionListener listener_;
    std::vector<Outcome> script_;
    std::vector<Transaction> unfinished_, purchased_;
    Deferred later_;
};

// The store installed in the current runtime, or null when there is none.
Store* current();

}  // namespace engine::store
