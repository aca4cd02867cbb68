/*
 * Keeps one process-wide page maker and hands each page request to it, so callers need not know
 * what lays the pages out.
 */
#include "engine/html.hpp"

#include <stdexcept>

namespace engine::html {
namespace {

PageMaker& installed() {
    static PageMaker maker;
    return maker;
}

}  // namespace

void install(PageMaker maker) {
    installed() = std::move(maker);
}

std::unique_ptr<Page> newPage(const std::string& html, Sources sources) {
    if (!installed()) {
        throw std::logic_error("no HTML page maker is installed (engine::html::install)");
    }
    return installed()(html, std::move(sources));
}

}  // namespace engine::html
