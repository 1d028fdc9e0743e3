#include "host/window_screen.hpp"

#include <SDL_syswm.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "host/window_layout.hpp"

namespace vga {

namespace {

std::int64_t ticks_ns() {
    return static_cast<std::int64_t>(SDL_GetPerformanceCounter() * 1'000'000'000.0L /
                                     static_cast<long double>(SDL_GetPerformanceFrequency()));
}

constexpr Box whole_picture{0, 0, screen_width - 1, screen_height - 1};

// The widest and tallest window drawn into. SDL sizes a window's
// framebuffer in an int of bytes, and a window grown far past any screen
// (X allows 32767 x 32767) overflows it inside SDL; 8192 covers every
// screen in use and keeps the framebuffer at 256 MB at most.
constexpr int largest_window_side = 8192;

// A window larger than that is given back the largest size it may have:
// false until it has it, and nothing may be drawn in the meantime.
bool size_within_limit(SDL_Window* window, int width, int height) {
    if (width <= largest_window_side && height <= largest_window_side) return true;
    SDL_SetWindowSize(window, std::min(width, largest_window_side), std::min(height, largest_window_side));
    return false;
}

bool window_within_limit(SDL_Window* window) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    return size_within_limit(window, width, height);
}

// The same, with the size the X server gives the window now. SDL learns of
// a resize only from its event, but Mesa's software OpenGL sizes its
// buffers from the server's answer: a window grown past the limit after the
// last event was read would be presented at that size, from a buffer whose
// size overflowed. The question is one round trip.
bool server_window_within_limit(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border,
                      &depth)) {
        return false;  // a window the server no longer knows: nothing to draw into
    }
    return size_within_limit(window, static_cast<int>(width), static_cast<int>(height));
}

// What is on screen now, to find what a new picture changes.
class ShownPicture {
public:
    // The box to send for `surface`: the whole picture the first time.
    std::optional<Box> changes(const Surface& surface) const {
        if (pixels_.empty()) return whole_picture;
        // No operation has touched the surface since: nothing to compare.
        if (surface.version() == version_) return std::nullopt;
        return changed_box(surface.data(), pixels_.data());
    }
    // The surface as shown after sending `box`; outside it nothing differed.
    void remember(const Surface& surface, const Box& box) {
        if (pixels_.empty()) {
            pixels_.assign(surface.data(), surface.data() + screen_pixels);
        } else {
            const auto first = static_cast<std::size_t>(box.y1) * screen_width;
            const auto last = static_cast<std::size_t>(box.y2 + 1) * screen_width;
            std::memcpy(pixels_.data() + first, surface.data() + first, last - first);
        }
        version_ = surface.version();
    }
    void forget() { pixels_.clear(); }
    // The picture on screen now; nullptr before the first show.
    const std::uint8_t* pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    // For a screen that compares, draws and takes in the changes in one
    // pass: whether anything may have changed, then the picture to update.
    bool may_differ(const Surface& surface) const { return pixels_.empty() || surface.version() != version_; }
    std::uint8_t* pixels_to_update(const Surface& surface) {
        version_ = surface.version();
        return pixels_.empty() ? nullptr : pixels_.data();
    }

private:
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

// Mesa's software rasterisers announce themselves in GL_RENDERER.
bool is_software_rasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int gl_renderer = 0x1F01;
    const auto* name = get_string ? reinterpret_cast<const char*>(get_string(gl_renderer)) : nullptr;
    if (!name) return false;
    for (const char* marker : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (std::strstr(name, marker)) return true;
    }
    return false;
}

// The palette as the streaming texture's ARGB8888 words.
constexpr std::array<std::uint32_t, 16> make_argb_colours() {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = 0xFF000000u | static_cast<std::uint32_t>(palette[i].red) << 16 |
                     static_cast<std::uint32_t>(palette[i].green) << 8 | palette[i].blue;
    }
    return colours;
}
constexpr std::array<std::uint32_t, 16> argb_colours = make_argb_colours();

// Hardware OpenGL on X needs DRI2 or DRI3 from the server (Mesa) or
// NVIDIA's own GLX. A server with none of them (Xvfb, Xvnc, most remote
// ones) could only give a software rasteriser, so the OpenGL stack is not
// even loaded there: it takes a while to start and may complain on stderr.
bool may_have_hardware_opengl(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int event = 0;
        int error = 0;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
    }
    return false;
}

class RendererScreen final : public Screen {
public:
    RendererScreen(SDL_Window* window, SDL_Renderer* renderer, std::uint32_t flags)
        : window_(window), renderer_(renderer), flags_(flags) {
        take_vsync();
        refresh_ns_ = refresh_period_ns(window_);
    }
    ~RendererScreen() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
    }
    RendererScreen(const RendererScreen&) = delete;
    RendererScreen& operator=(const RendererScreen&) = delete;

    void reset() override {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        shown_.forget();
    }

    void show(const Surface& surface, bool whole) override {
        if (!window_within_limit(window_)) return;
        if (!renderer_ && !create_renderer()) return;
        if (!texture_ && !create_texture()) return;
        const std::optional<Box> changed = shown_.changes(surface);
        if (changed) upload(surface, *changed);
        if (!changed && !whole) return;

        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);  // in pixels, also on HiDPI screens
        const PictureArea area = picture_area({width, height});
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (area.width > 0 && area.height > 0) {
            const SDL_Rect target{area.x, area.y, area.width, area.height};
            SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        }
        // The driver has taken the window's size by the time it has drawn;
        // a window grown past the limit since the last event must not be
        // presented at that size.
        SDL_RenderFlush(renderer_);
        if (!server_window_within_limit(window_)) {
            renew_renderer();
            return;
        }
        const std::int64_t before = ticks_ns();
        SDL_RenderPresent(renderer_);

        // A vsync'd present waits for one refresh at most. One that keeps
        // waiting much longer (some drivers throttle windows they take for
        // covered) would hold the pace up, so vsync is given up then.
        if (vsync_) {
            slow_presents_ = ticks_ns() - before > 2 * refresh_ns_ + 4'000'000 ? slow_presents_ + 1 : 0;
            if (slow_presents_ >= 3 && SDL_RenderSetVSync(renderer_, 0) == 0) vsync_ = false;
        }
    }

private:
    // Mesa's software OpenGL asks the server for the window's size only
    // after a present: the buffers it sized for the huge window would be
    // sent at the next one. A new renderer starts from the size as it is.
    void renew_renderer() {
        reset();
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        create_renderer();  // or at the next show
    }

    bool create_renderer() {
        renderer_ = SDL_CreateRenderer(window_, -1, flags_);
        if (renderer_) take_vsync();
        return renderer_ != nullptr;
    }

    void take_vsync() {
        SDL_RendererInfo info{};
        vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        slow_presents_ = 0;
    }

    bool create_texture() {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen_width,
                                     screen_height);
        if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        shown_.forget();
        return texture_ != nullptr;
    }

    void upload(const Surface& surface, const Box& box) {
        const SDL_Rect rect{box.x1, box.y1, box.x2 - box.x1 + 1, box.y2 - box.y1 + 1};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, &rect, &pixels, &pitch) != 0) return;  // tried again at the next show
        for (int y = 0; y < rect.h; ++y) {
            const std::uint8_t* source = surface.row(box.y1 + y) + box.x1;
            auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < rect.w; ++x) target[x] = colours_[source[x] & 0x0F];
        }
        SDL_UnlockTexture(texture_);
        shown_.remember(surface, box);
    }

    static constexpr std::array<std::uint32_t, 16> colours_ = argb_colours;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::uint32_t flags_;  // what the renderer was made with
    SDL_Texture* texture_ = nullptr;
    ShownPicture shown_;
    bool vsync_ = false;
    std::int64_t refresh_ns_;
    int slow_presents_ = 0;
};

class FramebufferScreen final : public Screen {
public:
    explicit FramebufferScreen(SDL_Window* window) : window_(window) {}
    ~FramebufferScreen() override {
        if (canvas_) SDL_FreeSurface(canvas_);
    }
    FramebufferScreen(const FramebufferScreen&) = delete;
    FramebufferScreen& operator=(const FramebufferScreen&) = delete;

    void show(const Surface& surface, bool whole) override {
        if (!window_within_limit(window_)) return;
        SDL_Surface* screen = SDL_GetWindowSurface(window_);  // a new one after every resize
        if (!screen) return;
        if (screen->w != size_.width || screen->h != size_.height || screen->format->format != format_) {
            if (!lay_out(screen)) return;
            whole = true;
        }
        SDL_Surface* target = canvas_ ? canvas_ : screen;
        SDL_Rect drawn{0, 0, 0, 0};
        if (!whole && squares() && shown_.pixels()) {
            // The usual case: one pass over the picture and the one on screen.
            if (!shown_.may_differ(surface)) return;
            if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
            drawn = draw_whole_factor_changes(surface, target, shown_.pixels_to_update(surface));
            if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
            if (drawn.w == 0) return;
        } else {
            Box box = whole_picture;
            if (!whole) {
                const std::optional<Box> changed = shown_.changes(surface);
                if (!changed) return;
                box = *changed;
            }
            if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
            if (whole) SDL_FillRect(target, nullptr, black_);
            drawn = draw(surface, box, target, whole ? nullptr : shown_.pixels());
            if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
            shown_.remember(surface, box);
        }

#if defined(__SSE2__)
        _mm_sfence();  // the streamed pixels are in memory before they are read
#endif
        if (canvas_) {
            SDL_Rect from = whole ? SDL_Rect{0, 0, screen->w, screen->h} : drawn;
            SDL_Rect to = from;
            SDL_BlitSurface(canvas_, &from, screen, &to);
        }
        if (whole) {
            SDL_UpdateWindowSurface(window_);
        } else if (drawn.w > 0 && drawn.h > 0) {
            SDL_UpdateWindowSurfaceRects(window_, &drawn, 1);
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

        area_ = picture_area(size_);
        const Stretch across{0, area_.width, screen_width};
        whole_factor_ = area_.width % screen_width == 0 ? area_.width / screen_width : 0;
        column_source_.resize(static_cast<std::size_t>(area_.width));
        for (int t = 0; t < area_.width; ++t) column_source_[static_cast<std::size_t>(t)] = across.source_of(t);
        return true;
    }

    // Whether every picture pixel is a square of whole_factor_ window pixels.
    bool squares() const { return whole_factor_ > 0 && area_.height == screen_height * whole_factor_; }

    // Draws picture pixels `box`, scaled, and returns the window rectangle
    // they cover. Each picture row is converted once; the window rows that
    // repeat it are copies.
    SDL_Rect draw(const Surface& surface, const Box& box, SDL_Surface* target, const std::uint8_t* shown) const {
        const Stretch across{area_.x, area_.width, screen_width};
        const Stretch down{area_.y, area_.height, screen_height};
        const Span columns = target_span(across, box.x1, box.x2);
        const Span rows = target_span(down, box.y1, box.y2);
        if (columns.first > columns.last || rows.first > rows.last) return {0, 0, 0, 0};

        const int count = columns.last - columns.first + 1;
        if (squares()) {
            draw_whole_factor(surface, box, columns.first, target, shown);
            return {columns.first, rows.first, count, rows.last - rows.first + 1};
        }
        const int* source_column = column_source_.data() + (columns.first - area_.x);
        const std::uint32_t* previous = nullptr;
        int previous_source_row = -1;
        for (int y = rows.first; y <= rows.last; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * target->pitch) +
                         columns.first;
            const int source_row = down.source_of(y);
            if (source_row == previous_source_row) {
                std::memcpy(line, previous, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
            } else {
                const std::uint8_t* source = surface.row(source_row);
                for (int x = 0; x < count; ++x) line[x] = colours_[source[source_column[x]] & 0x0F];
            }
            previous = line;
            previous_source_row = source_row;
        }
        return {columns.first, rows.first, count, rows.last - rows.first + 1};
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
    std::vector<int> column_source_;  // picture column of each column of the area
    int whole_factor_ = 0;            // window columns per picture column, when whole
    std::array<Uint32, 16> colours_{};
    Uint32 black_ = 0;
    ShownPicture shown_;
};

}  // namespace

std::int64_t refresh_period_ns(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (window && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate > 0)
        return 1'000'000'000 / mode.refresh_rate;
    return 1'000'000'000 / 60;
}

std::unique_ptr<Screen> make_renderer_screen(SDL_Window* window, bool any) {
    // A renderer the user names in SDL_RENDER_DRIVER is taken as it is.
    any = any || SDL_getenv("SDL_RENDER_DRIVER") != nullptr;
    if (!any && !may_have_hardware_opengl(window)) return nullptr;
    std::uint32_t flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer && any) renderer = SDL_CreateRenderer(window, -1, flags = 0);
    if (!renderer) return nullptr;
    if (!any && is_software_rasteriser(renderer)) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::make_unique<RendererScreen>(window, renderer, flags);
}

std::unique_ptr<Screen> make_framebuffer_screen(SDL_Window* window) {
    if (!SDL_GetWindowSurface(window)) return nullptr;
    return std::make_unique<FramebufferScreen>(window);
}

}  // namespace vga
