#include "window/window_screen.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "window/shown_picture.hpp"
#include "window/shrunk_picture.hpp"
#include "window/window_layout.hpp"
#include "window/window_probes.hpp"

namespace vga {

namespace {

class FramebufferScreen final : public Screen {
public:
    explicit FramebufferScreen(SDL_Window* window) : window_(window) {}
    ~FramebufferScreen() override {
        if (canvas_) SDL_FreeSurface(canvas_);
    }
    FramebufferScreen(const FramebufferScreen&) = delete;
    FramebufferScreen& operator=(const FramebufferScreen&) = delete;

    void set_fit(Fit fit) override {
        if (fit == fit_) return;
        fit_ = fit;
        size_ = {0, 0};  // laid out again at the next show
    }

    void show(const Surface& surface, const Surface* bar, bool whole) override {
        if (!window_within_limit(window_)) return;
        SDL_Surface* screen = SDL_GetWindowSurface(window_);  // a new one after every resize
        if (!screen) return;
        if (screen->w != size_.width || screen->h != size_.height || screen->format->format != format_) {
            if (!lay_out(screen)) return;
            whole = true;
        }
        SDL_Surface* target = canvas_ ? canvas_ : screen;
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
        if (whole) SDL_FillRect(target, nullptr, black_);
        const SDL_Rect drawn = draw_picture(surface, target, whole);
        const SDL_Rect bar_drawn = draw_bar(bar_area_ ? bar : nullptr, target, whole);
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

#if defined(__SSE2__)
        _mm_sfence();  // the streamed pixels are in memory before they are read
#endif
        std::array<SDL_Rect, 2> sent{};
        int count = 0;
        for (const SDL_Rect& rect : {drawn, bar_drawn})
            if (rect.w > 0 && rect.h > 0) sent[static_cast<std::size_t>(count++)] = rect;
        if (whole) {
            sent[0] = {0, 0, screen->w, screen->h};
            count = 1;
        }
        if (count == 0) return;
        if (canvas_) {
            for (int i = 0; i < count; ++i) {
                SDL_Rect from = sent[static_cast<std::size_t>(i)];
                SDL_Rect to = from;
                SDL_BlitSurface(canvas_, &from, screen, &to);
            }
        }
        if (whole) {
            SDL_UpdateWindowSurface(window_);
        } else {
            SDL_UpdateWindowSurfaceRects(window_, sent.data(), count);
        }
    }

private:
    bool lay_out(SDL_Surface* screen) {
        if (canvas_) SDL_FreeSurface(canvas_);
        canvas_ = nullptr;
        size_ = {screen->w, screen->h};
        format_ = screen->format->format;
        // Pixels are written as 32-bit words; any other window format gets
        // a 32-bit canvas that SDL converts from.
        if (screen->format->BytesPerPixel != 4) {
            canvas_ = SDL_CreateRGBSurfaceWithFormat(0, screen->w, screen->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!canvas_) {
                size_ = {0, 0};
                return false;
            }
        }
        const SDL_PixelFormat* format = (canvas_ ? canvas_ : screen)->format;
        for (std::size_t i = 0; i < colours_.size(); ++i)
            colours_[i] = SDL_MapRGB(format, palette[i].red, palette[i].green, palette[i].blue);
        black_ = SDL_MapRGB(format, 0, 0, 0);

        area_ = picture_area(size_, fit_);
        bar_area_ = strip_below_area(size_, fit_, osd_height);
        bar_shown_ = 0;
        whole_factor_ = whole_factor(area_) ? area_.width / screen_width : 0;
        resampled_.reset();
        if (!squares() && area_.width > 0 && area_.height > 0) resampled_.emplace(area_.width, area_.height);
        return true;
    }

    // Brings the picture in the window up to date; returns the window
    // rectangle it drew (empty when nothing changed). The target is locked.
    SDL_Rect draw_picture(const Surface& surface, SDL_Surface* target, bool whole) {
        if (!whole && (squares() || resampled_) && shown_.pixels()) {
            // The usual case: one pass over the picture and the one on screen.
            if (!shown_.may_differ(surface)) return {0, 0, 0, 0};
            return squares() ? draw_whole_factor_changes(surface, target, shown_.pixels_to_update(surface))
                             : draw_resampled_changes(surface, target, shown_.pixels_to_update(surface));
        }
        Box box = whole_picture;
        if (!whole) {
            const std::optional<Box> changed = shown_.changes(surface);
            if (!changed) return {0, 0, 0, 0};
            box = *changed;
        }
        const SDL_Rect drawn = draw(surface, box, target, whole ? nullptr : shown_.pixels());
        shown_.remember(surface, box);
        return drawn;
    }

    // Draws the bar's rows of `bar` below the picture (bar_area_), or black
    // there when the bar has gone; returns the window rectangle drawn
    // (empty when nothing changed). The target is locked.
    SDL_Rect draw_bar(const Surface* bar, SDL_Surface* target, bool whole) {
        const std::uint64_t now = bar ? bar->version() : 0;
        if (!bar_area_ || (now == bar_shown_ && !whole)) return {0, 0, 0, 0};
        bar_shown_ = now;
        const PictureArea& area = *bar_area_;
        SDL_Rect rect{area.x, area.y, area.width, area.height};
        if (!bar) {
            SDL_FillRect(target, &rect, black_);
            return rect;
        }
        std::vector<int> columns(static_cast<std::size_t>(area.width));
        for (int x = 0; x < area.width; ++x)
            columns[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<long long>(x) * screen_width / area.width);
        for (int y = 0; y < area.height; ++y) {
            const int row = screen_height - osd_height + static_cast<int>(static_cast<long long>(y) * osd_height / area.height);
            const std::uint8_t* source = bar->row(row);
            auto* line = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                          static_cast<std::ptrdiff_t>(area.y + y) * target->pitch) +
                         area.x;
            for (int x = 0; x < area.width; ++x) line[x] = colours_[source[columns[static_cast<std::size_t>(x)]] & 0x0F];
        }
        return rect;
    }

    // Whether every picture pixel is a square of whole_factor_ window pixels.
    bool squares() const { return whole_factor_ > 0 && area_.height == screen_height * whole_factor_; }

    // Draws picture pixels `box`, scaled, and returns the window rectangle
    // they cover. Each picture row is converted once; the window rows that
    // repeat it are copies.
    SDL_Rect draw(const Surface& surface, const Box& box, SDL_Surface* target, const std::uint8_t* shown) {
        const AxisScale across{area_.x, area_.width, screen_width};
        const AxisScale down{area_.y, area_.height, screen_height};
        const Span columns = target_span(across, box.x1, box.x2);
        const Span rows = target_span(down, box.y1, box.y2);
        if (columns.first > columns.last || rows.first > rows.last) return {0, 0, 0, 0};

        if (squares()) {
            draw_whole_factor(surface, box, columns.first, target, shown);
            return {columns.first, rows.first, columns.last - columns.first + 1, rows.last - rows.first + 1};
        }
        return draw_resampled(surface, box, target);
    }

    // The same for a resampled picture, run by run: a frame's changes are
    // often a few lines across the picture, whose box would be most of it.
    // The runs mark the window pixels they reach, which are then worked out
    // once each, however many runs reach them.
    SDL_Rect draw_resampled_changes(const Surface& surface, SDL_Surface* target, std::uint8_t* shown) {
        if (!resampled_) return {0, 0, 0, 0};
        Box sent{area_.width, area_.height, -1, -1};
        for_each_changed_span(surface.data(), shown, [&](int x1, int x2, int y) {
            std::uint8_t* before = shown + static_cast<std::ptrdiff_t>(y) * screen_width;
            std::memcpy(before + x1, surface.row(y) + x1, static_cast<std::size_t>(x2 - x1 + 1));
            const Box drawn = resampled_->mark({x1, y, x2, y});
            sent = {std::min(sent.x1, drawn.x1), std::min(sent.y1, drawn.y1), std::max(sent.x2, drawn.x2),
                    std::max(sent.y2, drawn.y2)};
        });
        resampled_->settle(surface, [&](int row, int first, int last) { write_resampled_row(row, first, last, target); });
        if (sent.y2 < 0) return {0, 0, 0, 0};
        return {area_.x + sent.x1, area_.y + sent.y1, sent.x2 - sent.x1 + 1, sent.y2 - sent.y1 + 1};
    }

    // Any other size: the picture resampled (ResampledPicture), only as far
    // as the changed pixels reach.
    SDL_Rect draw_resampled(const Surface& surface, const Box& box, SDL_Surface* target) {
        if (!resampled_) return {0, 0, 0, 0};
        const Box drawn = write_resampled(surface, box, target);
        return {area_.x + drawn.x1, area_.y + drawn.y1, drawn.x2 - drawn.x1 + 1, drawn.y2 - drawn.y1 + 1};
    }

    // Brings the window pixels that picture pixels `box` reach up to date
    // and returns them, in the area's pixels.
    Box write_resampled(const Surface& surface, const Box& box, SDL_Surface* target) {
        const Box drawn = resampled_->update(surface, box);
        for (int y = drawn.y1; y <= drawn.y2; ++y) write_resampled_row(y, drawn.x1, drawn.x2, target);
        return drawn;
    }

    // Writes columns `first` to `last` of row `y` of the resampled picture
    // into the window.
    void write_resampled_row(int y, int first, int last, SDL_Surface* target) const {
        const SDL_PixelFormat& format = *target->format;
        const auto pack = [&](const Rgb& colour) {
            return static_cast<std::uint32_t>(colour.red >> format.Rloss) << format.Rshift |
                   static_cast<std::uint32_t>(colour.green >> format.Gloss) << format.Gshift |
                   static_cast<std::uint32_t>(colour.blue >> format.Bloss) << format.Bshift | format.Amask;
        };
        auto* line = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                      static_cast<std::ptrdiff_t>(area_.y + y) * target->pitch) +
                     area_.x;
        const Rgb* row = resampled_->pixels().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(area_.width);
        for (int x = first; x <= last; ++x) line[x] = pack(row[x]);
    }

    // The same for a whole scale factor k: every picture pixel is a k x k
    // square, written straight into each of its k window rows with one
    // colour lookup, rather than one row converted and copied k - 1 times.
    // With the picture `shown` on screen, only the runs of a row that differ
    // from it are written: the rest of the window already shows them.
    void draw_whole_factor(const Surface& surface, const Box& box, int first_column, SDL_Surface* target,
                           const std::uint8_t* shown) const {
        constexpr int run = 16;
        for (int source_row = box.y1; source_row <= box.y2; ++source_row) {
            for (int x1 = box.x1; x1 <= box.x2; x1 += run) {
                const int x2 = std::min(x1 + run - 1, box.x2);
                const std::size_t at =
                    static_cast<std::size_t>(source_row) * screen_width + static_cast<std::size_t>(x1);
                if (shown && std::memcmp(surface.data() + at, shown + at, static_cast<std::size_t>(x2 - x1 + 1)) == 0)
                    continue;
                draw_whole_factor_run(surface, source_row, x1, x2, first_column + (x1 - box.x1) * whole_factor_,
                                      target);
            }
        }
    }

    // For a whole factor with `shown` on screen: draws every run of 16
    // pixels that differs from it and takes the run into `shown`, in one
    // pass; returns the window rectangle to send (empty when nothing
    // differed).
    SDL_Rect draw_whole_factor_changes(const Surface& surface, SDL_Surface* target, std::uint8_t* shown) const {
        constexpr int run = 16;
        static_assert(screen_width % run == 0);
        Box box{screen_width, screen_height, -1, -1};
        for (int y = 0; y < screen_height; ++y) {
            const std::uint8_t* now = surface.row(y);
            std::uint8_t* before = shown + static_cast<std::ptrdiff_t>(y) * screen_width;
            if (std::memcmp(now, before, screen_width) == 0) continue;
            for (int x1 = 0; x1 < screen_width; x1 += run) {
                if (std::memcmp(now + x1, before + x1, run) == 0) continue;
                draw_whole_factor_run(surface, y, x1, x1 + run - 1, area_.x + x1 * whole_factor_, target);
                std::memcpy(before + x1, now + x1, run);
                box = {std::min(box.x1, x1), std::min(box.y1, y), std::max(box.x2, x1 + run - 1), y};
            }
        }
        if (box.y2 < 0) return {0, 0, 0, 0};
        const Span columns = target_span({area_.x, area_.width, screen_width}, box.x1, box.x2);
        const Span rows = target_span({area_.y, area_.height, screen_height}, box.y1, box.y2);
        return {columns.first, rows.first, columns.last - columns.first + 1, rows.last - rows.first + 1};
    }

    // Picture pixels x1..x2 of one row, from window column `first_column`.
    void draw_whole_factor_run(const Surface& surface, int source_row, int x1, int x2, int first_column,
                               SDL_Surface* target) const {
        const int factor = whole_factor_;
        const std::uint8_t* source = surface.row(source_row);
        auto line = [&](int copy) {
            const int y = area_.y + source_row * factor + copy;
            return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                    static_cast<std::ptrdiff_t>(y) * target->pitch) +
                   first_column;
        };
        if (factor == 2) {  // the usual scale
            std::uint32_t* upper = line(0);
            std::uint32_t* lower = line(1);
#if defined(__SSE2__)
            // A run of 16 fills whole cache lines of both window rows: stored
            // past the cache, they need not be read from memory first (the
            // window's pixels are read by the X server, not by this core).
            if (x2 - x1 + 1 == 16 && reinterpret_cast<std::uintptr_t>(upper) % 16 == 0 &&
                reinterpret_cast<std::uintptr_t>(lower) % 16 == 0) {
                for (int x = x1; x <= x2; x += 2, upper += 4, lower += 4) {
                    const std::uint32_t left = colours_[source[x] & 0x0F];
                    const std::uint32_t right = colours_[source[x + 1] & 0x0F];
                    const __m128i four = _mm_set_epi32(static_cast<int>(right), static_cast<int>(right),
                                                       static_cast<int>(left), static_cast<int>(left));
                    _mm_stream_si128(reinterpret_cast<__m128i*>(upper), four);
                    _mm_stream_si128(reinterpret_cast<__m128i*>(lower), four);
                }
                return;
            }
#endif
            for (int x = x1; x <= x2; ++x, upper += 2, lower += 2) {
                const std::uint32_t colour = colours_[source[x] & 0x0F];
                upper[0] = upper[1] = lower[0] = lower[1] = colour;
            }
            return;
        }
        for (int copy = 0; copy < factor; ++copy) {
            std::uint32_t* out = line(copy);
            for (int x = x1; x <= x2; ++x) {
                const std::uint32_t colour = colours_[source[x] & 0x0F];
                for (int i = 0; i < factor; ++i) *out++ = colour;
            }
        }
    }

    SDL_Window* window_;
    SDL_Surface* canvas_ = nullptr;
    PixelSize size_{0, 0};
    Uint32 format_ = 0;
    PictureArea area_{};
    std::optional<PictureArea> bar_area_;  // where a bar below the picture goes, when there is room
    std::uint64_t bar_shown_ = 0;          // the version of the bar shown there, 0 for none
    Fit fit_ = Fit::fitted;
    std::optional<ResampledPicture> resampled_;  // the picture at the area's size, when no whole factor
    int whole_factor_ = 0;            // window columns per picture column, when whole
    std::array<Uint32, 16> colours_{};
    Uint32 black_ = 0;
    ShownPicture shown_;
};

}  // namespace

std::unique_ptr<Screen> make_framebuffer_screen(SDL_Window* window) {
    if (!SDL_GetWindowSurface(window)) return nullptr;
    return std::make_unique<FramebufferScreen>(window);
}

}  // namespace vga
