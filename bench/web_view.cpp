// Laying out and drawing a page the web view shows, with litehtml, against the tag stripper the
// view had before (kept here only as the baseline): the chat strip page, a 100 KB page, and pages
// of "&" characters growing in size (litehtml linear in the size; the stripper was not). Then
// the CPU of a frame while a 100 KB page is dragged and coasts in a web view on a 640x1136 stage
// drawn as the window draws (only what changed), against a full draw of the same view at rest; and
// the same for a page with a form of 1,000 text fields, against the page with boxes of their size.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.hpp"
#include "engine/sdl/html_page.hpp"
#include "engine/sdl/offscreen.hpp"
#include "engine/sdl/renderer.hpp"
#include "engine/testing/harness.hpp"
#include "engine/web_view.hpp"

namespace {

namespace display = engine::display;

// ---- The baseline: the earlier tag stripper

struct PageText {
    std::string title;
    std::string text;
};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void appendUtf8(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
    }
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the entity at text[i] ('&') into out; returns the length it took (0: not an entity).
std::size_t entity(std::string_view text, std::size_t i, std::string& out) {
    auto end = text.find(';', i);
    if (end == std::string_view::npos || end - i > 10) {
        return 0;
    }
    std::string name = lower(text.substr(i + 1, end - i - 1));
    static const std::pair<const char*, const char*> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    for (const auto& [key, value] : named) {
        if (name == key) {
            out += value;
            return end - i + 1;
        }
    }
    if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x';
        std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdef" : "0123456789") !=
                                  std::string::npos) {
            return 0;
        }
        appendUtf8(out, std::stoul(digits, nullptr, hex ? 16 : 10));
        return end - i + 1;
    }
    return 0;
}

std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t used = text[i] == '&' ? entity(text, i, out) : 0;
        if (used > 0) {
            i += used - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Blanks into one space, lines trimmed, no more than one empty line in a row.
std::string tidy(const std::string& text) {
    std::string out, line;
    int blankLines = 0;
    auto endLine = [&] {
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        if (line.empty()) {
            ++blankLines;
        } else {
            if (!out.empty()) {
                out += blankLines > 0 ? "\n\n" : "\n";
            }
            out += line;
            blankLines = 0;
        }
        line.clear();
    };
    for (char c : text) {
        if (c == '\n') {
            endLine();
        } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += c;
        }
    }
    endLine();
    return out;
}

bool breaksLine(const std::string& tag) {
    static const char* const blocks[] = {"br", "p",  "div", "li", "tr", "h1",    "h2",     "h3",
                                         "h4", "h5", "h6",  "ul", "ol", "table", "section"};
    return std::any_of(std::begin(blocks), std::end(blocks),
                       [&](const char* b) { return tag == b; });
}

// Where needle (lower case) starts in text from `from` on, in any case; the text's size if nowhere.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t j = 0; j < needle.size() && same; ++j) {
            same = std::tolower(static_cast<unsigned char>(text[i + j])) == needle[j];
        }
        if (same) {
            return i;
        }
    }
    return text.size();
}

// The end of the tag that starts at text[i] ('<'), quotes respected: the index of its '>'.
std::size_t tagEnd(std::string_view text, std::size_t i) {
    char quote = 0;
    for (std::size_t j = i + 1; j < text.size(); ++j) {
        char c = text[j];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return j;
        }
    }
    return std::string_view::npos;
}

PageText stripperText(std::string_view html) {
    PageText page;
    std::string text;
    for (std::size_t i = 0; i < html.size(); ++i) {
        char next = i + 1 < html.size() ? html[i + 1] : ' ';
        // "a < b" is text: a tag starts with a name, "/" or "!".
        if (html[i] != '<' ||
            (std::isalpha(static_cast<unsigned char>(next)) == 0 && next != '/' && next != '!')) {
            text += html[i];
            continue;
        }
        if (html.substr(i, 4) == "<!--") {
            auto end = html.find("-->", i + 4);
            i = end == std::string_view::npos ? html.size() : end + 2;
            continue;
        }
        auto end = tagEnd(html, i);
        if (end == std::string_view::npos) {
            break;
        }
        std::string_view inner = html.substr(i + 1, end - i - 1);
        bool closing = !inner.empty() && inner[0] == '/';
        auto nameEnd = inner.find_first_of(" \t\r\n/>", closing ? 1 : 0);
        std::string tag = lower(inner.substr(closing ? 1 : 0, nameEnd == std::string_view::npos
                                                                  ? std::string_view::npos
                                                                  : nameEnd - (closing ? 1 : 0)));
        i = end;
        if (!closing && (tag == "script" || tag == "style" || tag == "title")) {
            // Their content is not page text: skip to the closing tag.
            auto stop = findNoCase(html, "</" + tag, end + 1);
            if (tag == "title" && page.title.empty()) {
                page.title = tidy(decoded(html.substr(end + 1, stop - end - 1)));
            }
            auto after = stop < html.size() ? tagEnd(html, stop) : std::string_view::npos;
            i = after == std::string_view::npos ? html.size() : after;
        } else if (breaksLine(tag)) {
            text += '\n';
        }
    }
    page.text = tidy(decoded(text));
    return page;
}

// ---- The pages

const char* const kStripPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Messages</title><style>"
    "html,body{margin:0;padding:0;overflow:hidden}"
    "body{background:#2b2118;color:#f3e6c4;font:12px/18px sans-serif;white-space:nowrap;"
    "text-align:center}"
    "a{color:#ffd36b;font-weight:bold;text-decoration:none;padding:0 8px}.layout{display:none}"
    "@media (max-height:12px){body{font-size:8px;line-height:10px}}</style></head>\n<body>\n"
    "<a href=\"#chatexpand\">Chat</a><span class=\"unread\">3 unread</span>\n"
    "<p class=\"layout\">Strip width 216, app version 2.2</p>\n</body></html>\n";

std::string bigPage(std::size_t bytes) {
    std::string html = "<html><head><title>Forum</title></head><body><h1>Forum</h1>";
    for (int i = 0; html.size() < bytes; ++i) {
        html += "<div class=\"post\"><p><b>Player " + std::to_string(i) +
                "</b> wrote:</p><p>Trinkles of the moor &amp; the rakkle sites, <a href=\"/t/" +
                std::to_string(i) + "\">thread " + std::to_string(i) +
                "</a>, and a few more words to fill the line.</p></div>";
    }
    return html + "</body></html>";
}

struct Surface {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 480, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Surface() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

struct Bench {
    engine::testing::Harness h;
    Surface surface;
    engine::sdl::Renderer renderer{surface.renderer, 2};
};

// litehtml: parse, lay out for the view, draw the band the view draws, render the frame.
void layOutAndDraw(Bench& b, const std::string& html, double width, double height) {
    auto group = display::newGroup();
    group->setClip(width, height);
    engine::sdl::HtmlPage page(html, {[](const std::string& r) { return r; },
                                      [](const std::string&) { return std::string(); },
                                      [](const std::string&) { return std::nullopt; }});
    page.layout(width, height);
    page.draw(*group, 0, 2 * height);
    b.renderer.draw(b.h.stage());
    group->removeSelf();
}

// The stripper: its text, the two text objects it drew, the frame.
void stripAndDraw(Bench& b, const std::string& html, double width) {
    auto group = display::newGroup();
    auto page = stripperText(html);
    display::newText(group.get(), page.title, 0, 0, display::kSystemFontBold, 13, width);
    display::newText(group.get(), page.text.substr(0, 2000), 0, 20, display::kSystemFont, 11,
                     width);
    b.renderer.draw(b.h.stage());
    group->removeSelf();
}

void BM_LitehtmlStrip(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        layOutAndDraw(b, kStripPage, 216, 18);
    }
}
BENCHMARK(BM_LitehtmlStrip)->Unit(benchmark::kMicrosecond);

void BM_StripperStrip(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        stripAndDraw(b, kStripPage, 216);
    }
}
BENCHMARK(BM_StripperStrip)->Unit(benchmark::kMicrosecond);

void BM_Litehtml100KB(benchmark::State& state) {
    Bench b;
    const std::string html = bigPage(100 << 10);
    for (auto _ : state) {
        layOutAndDraw(b, html, 315, 435);
    }
}
BENCHMARK(BM_Litehtml100KB)->Unit(benchmark::kMillisecond);

void BM_Stripper100KB(benchmark::State& state) {
    Bench b;
    const std::string html = bigPage(100 << 10);
    for (auto _ : state) {
        stripAndDraw(b, html, 315);
    }
}
BENCHMARK(BM_Stripper100KB)->Unit(benchmark::kMillisecond);

// Time per byte stays level as the page grows: linear.
void BM_LitehtmlAmpersands(benchmark::State& state) {
    Bench b;
    const std::string html(static_cast<std::size_t>(state.range(0)), '&');
    for (auto _ : state) {
        layOutAndDraw(b, html, 315, 435);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LitehtmlAmpersands)
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_StripperAmpersands(benchmark::State& state) {
    Bench b;
    const std::string html(static_cast<std::size_t>(state.range(0)), '&');
    for (auto _ : state) {
        stripAndDraw(b, html, 315);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StripperAmpersands)
    ->RangeMultiplier(2)
    ->Range(16 << 10, 128 << 10)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// ---- Scrolling a page in a web view

constexpr double kFrameMs = 1000.0 / 60;

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A 320x568 stage at 2 pixels a unit with a web view filling it, the page (100 KB) on show.
struct Scroller {
    engine::testing::Harness h{320, 568};
    engine::sdl::OffscreenRenderer offscreen{h.stage(), 2};
    std::shared_ptr<engine::native::WebView> view;
    double direction = 1, y = 500;
    int frame = 0;

    explicit Scroller(const std::string& html = bigPage(100 << 10)) {
        auto dir = std::filesystem::temp_directory_path() / "drossmoor-bench-web";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "page.html") << html;
        view = engine::native::newWebView(nullptr, 160, 284, 320, 568);
        view->request("page.html", dir);
        h.step();
        h.step();
        offscreen.draw(h.stage());
    }
};

double mean(const std::vector<double>& frames) {
    double sum = 0;
    for (double f : frames) {
        sum += f;
    }
    return frames.empty() ? 0 : sum / static_cast<double>(frames.size());
}

// The frame times as counters: mean, median and most, in ms, and how many took over 4 ms.
void report(benchmark::State& state, std::vector<double> frames) {
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["mean_ms"] = mean(frames);
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["most_ms"] = frames.empty() ? 0 : frames.back();
    state.counters["over_4ms"] =
        static_cast<double>(frames.end() - std::upper_bound(frames.begin(), frames.end(), 4.0));
}

// One frame of a round that drags the page 40 frames at 12 units a frame, lets go and coasts for
// 50 frames, down the page and back up once it reaches an end. Only frames where the page moved
// count.
void scrollFrame(Scroller& s, std::vector<double>& frames) {
    double before = s.view->scrollY(), start = cpuMs();
    int phase = s.frame++ % 90;
    if (phase == 0) {
        s.y = s.direction > 0 ? 500 : 60;
        s.h.touch(engine::display::Phase::Began, 160, s.y);
    } else if (phase < 40) {
        s.y -= 12 * s.direction;
        s.h.touch(engine::display::Phase::Moved, 160, s.y);
    } else if (phase == 40) {
        s.h.touch(engine::display::Phase::Ended, 160, s.y);
    }
    s.h.advance(kFrameMs);
    s.offscreen.drawChanges(s.h.stage());
    double spent = cpuMs() - start;
    if (s.view->scrollY() != before) {
        frames.push_back(spent);
    }
    double lowest = s.view->pageHeight() - 568;
    if ((s.direction > 0 && s.view->scrollY() >= lowest) ||
        (s.direction < 0 && s.view->scrollY() <= 0)) {
        s.direction = -s.direction;
    }
}

void BM_WebViewScroll100KB(benchmark::State& state) {
    Scroller s;
    std::vector<double> frames;
    for (auto _ : state) {
        scrollFrame(s, frames);
    }
    report(state, frames);
}
BENCHMARK(BM_WebViewScroll100KB)->Unit(benchmark::kMillisecond)->Iterations(900);

// The baseline: the same view at rest, the whole screen drawn each frame.
void BM_WebViewFullDraw100KB(benchmark::State& state) {
    Scroller s;
    std::vector<double> frames;
    for (auto _ : state) {
        double start = cpuMs();
        s.offscreen.draw(s.h.stage());
        frames.push_back(cpuMs() - start);
    }
    report(state, frames);
}
BENCHMARK(BM_WebViewFullDraw100KB)->Unit(benchmark::kMillisecond);

// A form of 1,000 labelled text fields; without them, boxes of their size where they were.
std::string formPage(bool fields) {
    std::string html = "<html><body><form method=\"post\" action=\"/send\">";
    for (int i = 0; i < 1000; ++i) {
        auto n = std::to_string(i);
        html += "<p>Field " + n + " " +
                (fields ? "<input name=\"f" + n + "\" value=\"v" + n + "\""
                        : "<span style=\"display:inline-block\"") +
                " style=\"width:120px;height:24px\">" + (fields ? "" : "</span>") + "</p>";
    }
    return html + "<input type=\"submit\" value=\"Send\"></form></body></html>";
}

std::vector<double> scrollFrames(const std::string& html, int count) {
    Scroller s(html);
    std::vector<double> frames;
    for (int i = 0; i < count; ++i) {
        scrollFrame(s, frames);
    }
    return frames;
}

// The frames of a scroll of the form; `ratio`, their mean over that of the same scroll of the
// page without its fields, run first.
void BM_WebViewScrollForm1000(benchmark::State& state) {
    auto plain = scrollFrames(formPage(false), 900);
    Scroller form(formPage(true));
    std::vector<double> frames;
    for (auto _ : state) {
        scrollFrame(form, frames);
    }
    report(state, frames);
    state.counters["plain_mean_ms"] = mean(plain);
    state.counters["ratio"] = mean(frames) / std::max(mean(plain), 1e-9);
}
BENCHMARK(BM_WebViewScrollForm1000)->Unit(benchmark::kMillisecond)->Iterations(900);

// The page drawn whole once, its CPU time kept.
void fullDraw(Scroller& s, std::vector<double>& frames) {
    double start = cpuMs();
    s.offscreen.draw(s.h.stage());
    frames.push_back(cpuMs() - start);
}

std::vector<double> fullDraws(const std::string& html, int count) {
    Scroller s(html);
    std::vector<double> frames;
    for (int i = 0; i < count; ++i) {
        fullDraw(s, frames);
    }
    return frames;
}

// A frame of the form's page drawn whole at rest; `ratio` against the page without its fields.
void BM_WebViewFullDrawForm1000(benchmark::State& state) {
    auto plain = fullDraws(formPage(false), 100);
    Scroller form(formPage(true));
    std::vector<double> frames;
    for (auto _ : state) {
        fullDraw(form, frames);
    }
    report(state, frames);
    state.counters["plain_mean_ms"] = mean(plain);
    state.counters["ratio"] = mean(frames) / std::max(mean(plain), 1e-9);
}
BENCHMARK(BM_WebViewFullDrawForm1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
