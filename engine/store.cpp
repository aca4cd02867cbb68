/*
 * Simulates an in-app store whose purchases end as scripted. purchase and restore add to the
 * unfinished list, write both lists to a JSON file, and then post the report to the listener
 * through later_. finishTransaction takes a transaction off the unfinished list and, if it was a
 * purchase that succeeded, moves it to the purchased list, from which restore makes its copies.
 * The constructor loads both lists, and init reports what is still unfinished. Without a data
 * directory the lists live in memory alone.
 */
#include "engine/store.hpp"

#include <algorithm>
#include <cstdio>
#include <random>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "engine/files.hpp"
#include "engine/guard.hpp"
#include "engine/runtime.hpp"

namespace engine::store {
namespace {

const char* const kFileName = "store-transactions.json";

std::string newIdentifier() {
    static std::mt19937_64 random{std::random_device{}()};
    // Sixteen hex digits and the closing zero. The format pads, so 255 becomes 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

// Reads the product and transaction identifiers, so both must be set before the call. The
// signature covers this exact text; a receipt parsed and written again may no longer match it.
std::string receiptFor(const std::string& store, const Transaction& t) {
    return nlohmann::json{{"store", store},
                          {"productId", t.productIdentifier},
                          {"transactionId", t.identifier},
                          {"purchaseTime", runtime().clock().osTime()}}
        .dump();
}

}  // namespace

std::string receiptSignature(const std::string& receipt, const std::string& key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(receipt.data()), receipt.size(), digest, &length);
    std::string hex;
    char pair[3];
    // SHA-256 gives 32 bytes, so the text has 64 characters; a byte of 10 is written 0a.
    for (unsigned int k = 0; k < length; ++k) {
        std::snprintf(pair, sizeof pair, "%02x", digest[k]);
        hex += pair;
    }
    return hex;
}

nlohmann::json toJson(const Transaction& t) {
    return {{"state", t.state},           {"productIdentifier", t.productIdentifier},
            {"identifier", t.identifier}, {"originalIdentifier", t.originalIdentifier},
            {"receipt", t.receipt},       {"signature", t.signature},
            {"errorType", t.errorType},   {"errorString", t.errorString}};
}

// A field that is missing or not a string becomes empty, so an incomplete record still loads.
Transaction transactionFromJson(const nlohmann::json& r) {
    auto text = [&](const char* key) {
        auto it = r.find(key);
        return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Matched to Transaction's members by position, so this order must follow the struct's.
    return {
        text("state"),   text("productIdentifier"), text("identifier"), text("originalIdentifier"),
        text("receipt"), text("signature"),         text("errorType"),  text("errorString")};
}

Store::Store(Settings settings) : settings_(std::move(settings)) {
    load();
}

bool Store::isAvailable(const std::string& name) const {
    const auto& names = settings_.availableStores;
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool Store::init(const std::string& name, TransactionListener listener) {
    if (!isAvailable(name)) {
        return false;
    }
    target_ = name;
    listener_ = std::move(listener);
    // The reports are posted, not made here. A further init reports the unfinished ones once more,
    // so a listener may meet an identifier it has already seen.
    for (const auto& t : unfinished_) {
        deliver(t);
    }
    return true;
}

bool Store::loadProducts(const std::vector<std::string>& identifiers, ProductsListener listener) {
    if (!canLoadProducts()) {
        return false;
    }
    ProductsEvent event;
    for (const auto& id : identifiers) {
        if (const Product* p = product(id)) {
            event.products.push_back(*p);
        } else {
            event.invalidProducts.push_back(id);
        }
    }
    later_.post([listener = std::move(listener), event = std::move(event)] {
        if (listener) {
            listener(event);
        }
    });
    return true;
}

bool Store::purchase(const std::string& productIdentifier) {
    if (!canMakePurchases()) {
        return false;
    }
    Outcome outcome = settings_.defaultOutcome;
    // The script is used up from the front, one outcome a purchase, even when the product turns
    // out to be unknown. With Cancelled scripted and Purchased as the default, the first purchase
    // is cancelled and the second succeeds.
    if (!script_.empty()) {
        outcome = script_.front();
        script_.erase(script_.begin());
    }
    Transaction t;
    t.productIdentifier = productIdentifier;
    t.identifier = newIdentifier();
    if (product(productIdentifier) == nullptr) {
        t.state = "failed";
        t.errorType = "invalid_product";
        t.errorString = "The product is not sold in this store";
    } else if (outcome == Outcome::Purchased) {
        t.state = "purchased";
        t.receipt = receiptFor(target_, t);
        if (!settings_.receiptKey.empty()) {
            t.signature = receiptSignature(t.receipt, settings_.receiptKey);
        }
    } else if (outcome == Outcome::Cancelled) {
        t.state = "cancelled";
    } else {
        t.state = "failed";
        t.errorType = "payment_failed";
        t.errorString = "The payment could not be completed";
    }
    // Kept before it is reported, so a run that ends first reports it again next time; one that
    // cannot be kept is not made, or a run that ends before its credit would lose it.
    unfinished_.push_back(t);
    if (!save()) {
        unfinished_.pop_back();
        return false;
    }
    deliver(t);
    return true;
}

void Store::finishTransaction(const Transaction& transaction) {
    // Matched by identifier alone, so the other fields of the caller's copy do not matter. An
    // unknown or already finished transaction changes nothing.
    auto it = std::find_if(unfinished_.begin(), unfinished_.end(), [&](const Transaction& t) {
        return t.identifier == transaction.identifier;
    });
    if (it == unfinished_.end()) {
        return;
    }
    // save writes the members themselves, so they must change before it runs; these copies undo
    // the change if it fails.
    const auto unfinished = unfinished_;
    const auto purchased = purchased_;
    // Restored transactions are not added, or each restore would double the list for the next one.
    if (it->state == "purchased") {
        purchased_.push_back(*it);
    }
    unfinished_.erase(it);
    // The file still holds it unfinished, so it comes again at the next init.
    if (!save()) {
        unfinished_ = unfinished;
        purchased_ = purchased;
    }
}

void Store::restore() {
    if (!isActive()) {
        return;
    }
    std::vector<Transaction> restored;
    for (const auto& earlier : purchased_) {
        Transaction t = earlier;
        t.state = "restored";
        // The copy gets its own identifier, so it can be finished apart from the purchase it came
        // from. Its receipt and signature are carried over unchanged, and the receipt still names
        // the first transaction.
        t.originalIdentifier = earlier.identifier;
        t.identifier = newIdentifier();
        restored.push_back(t);
    }
    // As a purchase: reported only once kept.
    unfinished_.insert(unfinished_.end(), restored.begin(), restored.end());
    if (!save()) {
        // The restored ones are at the end, so shortening the list removes just them: 2 unfinished
        // and 3 restored make 5, cut back to 2.
        unfinished_.resize(unfinished_.size() - restored.size());
        return;
    }
    for (const auto& t : restored) {
        deliver(t);
    }
}

void Store::scriptOutcomes(std::vector<Outcome> outcomes) {
    script_ = std::move(outcomes);
}

const Product* Store::product(const std::string& identifier) const {
    for (const auto& p : settings_.products) {
        if (p.productIdentifier == identifier) {
            return &p;
        }
    }
    return nullptr;
}

void Store::deliver(const Transaction& transaction) {
    // The transaction is captured by value because unfinished_ may change before the loop gets
    // here. The listener is looked up when the report runs, so one set by a later init receives
    // it.
    later_.post([this, transaction] {
        if (listener_) {
            // Called through a copy, since the listener may call init and replace listener_ while
            // it is running.
            auto listener = listener_;
            guarded([&] { listener(transaction); });
        }
    });
}

std::filesystem::path Store::file() const {
    return settings_.dataDir.empty() ? std::filesystem::path() : settings_.dataDir / kFileName;
}

void Store::load() {
    auto path = file();
    auto text = path.empty() ? std::nullopt : files::readFile(path);
    if (!text) {
        return;
    }
    auto record = nlohmann::json::parse(*text, nullptr, false);
    if (!record.is_object()) {
        // Kept aside rather than written over, so nothing in it is lost.
        std::fprintf(stderr, "store: %s is unreadable; kept as %s.unreadable\n", path.c_str(),
                     path.c_str());
        std::error_code ignored;
        std::filesystem::rename(path, path.string() + ".unreadable", ignored);
        return;
    }
    auto read = [&](const char* key, std::vector<Transaction>& into) {
        auto it = record.find(key);
        if (it != record.end() && it->is_array()) {
            for (const auto& t : *it) {
                into.push_back(transactionFromJson(t));
            }
        }
    };
    read("unfinished", unfinished_);
    read("purchased", purchased_);
}

bool Store::save() const {
    auto path = file();
    if (path.empty()) {
        // Having no file counts as kept; otherwise purchase would refuse every purchase in a store
        // without a data directory.
        return true;
    }
    nlohmann::json record{{"unfinished", nlohmann::json::array()},
                          {"purchased", nlohmann::json::array()}};
    for (const auto& t : unfinished_) {
        record["unfinished"].push_back(toJson(t));
    }
    for (const auto& t : purchased_) {
        record["purchased"].push_back(toJson(t));
    }
    // Receipts are the player's purchases: the file is the owner's only.
    if (!files::writeDataFile(path, record.dump(1), true)) {
        std::fprintf(stderr, "store: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

Store* current() {
    return hasRuntime() ? runtime().find<Store>() : nullptr;
}

}  // namespace engine::store
