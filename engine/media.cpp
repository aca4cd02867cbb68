/*
 * Holds the process-wide text and image metrics; a reference from metrics() is good only until the
 * next install(), which destroys the old object.
 */
#include "engine/media.hpp"

#include <stdexcept>

namespace engine::media {
namespace {

std::unique_ptr<Metrics>& installed() {
    static std::unique_ptr<Metrics> metrics;
    return metrics;
}

}  // namespace

void install(std::unique_ptr<Metrics> metrics) {
    installed() = std::move(metrics);
}

Metrics& metrics() {
    if (!installed()) {
        throw std::logic_error("no text and image metrics are installed (engine::media::install)");
    }
    return *installed();
}

}  // namespace engine::media
