#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/deferred.hpp"
#include "engine/display.hpp"
#include "engine/native_layer.hpp"
#include "engine/network.hpp"
#include "engine/scroll_view.hpp"
#include "engine/web_form.hpp"

namespace engine::html {
class Page;
}

namespace engine::native {

// An address the view is about to load, or one that failed (errorCode not 0).
struct UrlRequestEvent {
    std::string url;   // as loaded: a local file as file:// and its absolute path
    std::string type;  // "other" (asked by the app), "link", "form", "history", "reload"
    int errorCode = 0;
    std::string errorMessage;
};

// A page's title and the text of its body.
struct PageText {
    std::string title;
    std::string text;
};

// A panel that shows a web page laid out with its styles and images, clipped to the panel and
// scrolled by a drag. Pages and images over http and https come from the engine's HTTP client; a
// relative address or a file:// one from the base directory, never from outside it. A tap on a
// link, a form sent and a page's own refresh are navigations the listener hears. A form's text
// fields are the engine's own; it goes over http and https only. Nothing in a page runs.
// Requests and navigations are taken on the next step of the loop, as a real view loads, so a
// listener may change the view or its page safely.
class WebView : public Control {
  public:
    WebView(double width, double height);
    ~WebView() override;

    // Loads the address, the page on show again too.
    void request(const std::string& url, const std::filesystem::path& baseDir = {});
    // A navigation from inside the page (a link followed, a form sent): reported, then loaded.
    void navigate(const std::string& url, const std::string& type = "link");
    void reload();
    // Hears every address before it loads; a popup's listener also says whether it may load.
    void setListener(std::function<void(const UrlRequestEvent&)> listener);
    void setGate(std::function<bool(const UrlRequestEvent&)> gate) { gate_ = std::move(gate); }
    void setHasBackground(bool background);

    const std::string& url() const { return url_; }
    bool isLoading() const { return loading_; }
    const PageText& page() const { return page_; }
    // How far the page is scrolled down, and the height it was laid out to.
    double scrollY() const { return scroll_; }
    double pageHeight() const;

  protected:
    void layout() override;
    void removed() override;

  private:
    void go(const std::string& url, const std::string& type);
    bool allows(const std::string& url, const std::string& type);
    void load(const std::string& resolved, const std::string& type);
    // Whether the page on show stays until the new one comes.
    enum class Shown { Cleared, Kept };
    void fetch(const std::string& resolved, const std::string& type, network::Request request = {},
               Shown shown = Shown::Cleared);
    void refreshTo(const std::string& target);
    bool formsInUse() const;
    bool showing(const std::string& html) const;
    void keepShown(const std::string& url, const std::string& failure);
    void show(const std::string& html);
    void setPage(std::unique_ptr<html::Page> page);
    void fail(const std::string& url, const std::string& type, const std::string& why);
    void refused(const std::string& url, const std::string& type, const std::string& why);
    std::string resolve(const std::string& url) const;
    std::string imageFile(const std::string& url);
    void imageArrived(const std::string& url, const std::string& file, unsigned generation);
    void followRefresh();
    void makeParts();
    void drawBorder();
    void drawStatus();
    // A band of the page drawn as one group, placed at its top, which moves as one picture.
    struct Tile {
        double top, bottom;
        std::shared_ptr<display::Group> group;
    };
    double tileHeight() const;
    std::shared_ptr<display::Group> drawBand(double top, double bottom);
    Tile takeTile(display::Group& drawn, double top, double bottom);
    double cutAbove(double y);
    Tile tileBelow(double top);
    Tile tileAbove(double bottom);
    void addTile(Tile tile, bool below);
    void dropTiles();
    void coverView();
    void scrollTo(double y);
    bool touched(const display::TouchEvent& event);
    void letGo();
    bool tapped(const display::TouchEvent& event);
    bool tappedControl(int control);
    void returnPressed(int control);
    void submit(int form, int submitter);
    void send(const FormSubmission& form);

    std::filesystem::path baseDir_;
    std::string url_;
    bool loading_ = false;
    bool background_ = true;
    unsigned generation_ = 0;
    PageText page_;
    std::string status_;
    std::function<bool(const UrlRequestEvent&)> gate_;
    std::unique_ptr<html::Page> html_;
    std::map<std::string, std::string> images_;  // address: file, empty while it is not at hand
    double laidOutWidth_ = 0, scroll_ = 0, dragFrom_ = 0;
    std::optional<double> keptScroll_;  // where a refreshed page is scrolled once it comes
    std::size_t shownHash_ = 0;         // of the page's text on show
    std::shared_ptr<display::Rect> back_;
    std::shared_ptr<display::Line> border_;
    std::shared_ptr<display::Group> frame_;
    std::shared_ptr<display::Group> fields_;  // over the bands, scrolled with them
    FormFields forms_;
    std::vector<Tile> tiles_;  // top to bottom, each from where the one before ends
    display::Coast coast_;
    std::shared_ptr<display::Text> statusText_;
    Deferred later_;
};

// Created inside parent (the stage when null) centred on (x, y).
std::shared_ptr<WebView> newWebView(display::Group* parent, double x, double y, double width,
                                    double height, Drawn drawn = Drawn::onTop);

// The web popup: one at a time, above the page, until cancelWebPopup or the next popup.
struct WebPopupOptions {
    std::filesystem::path baseDir;
    bool hasBackground = true;
    // Hears each address before it loads; false keeps it from loading. None loads everything.
    std::function<bool(const UrlRequestEvent&)> urlRequest;
};
std::shared_ptr<WebView> showWebPopup(double left, double top, double width, double height,
                                      const std::string& url, WebPopupOptions options = {});
bool cancelWebPopup();
std::shared_ptr<WebView> webPopup();

}  // namespace engine::native
