#include "window/window_screen.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "window/shown_picture.hpp"
#include "window/shrunk_picture.hpp"
#include "window/window_layout.hpp"
#include "window/window_probes.hpp"

namespace vga {

namespace {

std::int64_t ticks_ns() {
    return static_cast<std::int64_t>(SDL_GetPerformanceCounter() * 1'000'000'000.0L /
                                     static_cast<long double>(SDL_GetPerformanceFrequency()));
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

class RendererScreen final : public Screen {
public:
    RendererScreen(SDL_Window* window, SDL_Renderer* renderer, std::uint32_t flags)
        : window_(window), renderer_(renderer), flags_(flags) {
        take_vsync();
        refresh_ns_ = refresh_period_ns(window_);
    }
    ~RendererScreen() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (bar_texture_) SDL_DestroyTexture(bar_texture_);
        forget_resampled();
        if (renderer_) SDL_DestroyRenderer(renderer_);
    }
    RendererScreen(const RendererScreen&) = delete;
    RendererScreen& operator=(const RendererScreen&) = delete;

    void reset() override {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        if (bar_texture_) SDL_DestroyTexture(bar_texture_);
        bar_texture_ = nullptr;
        bar_shown_ = 0;
        forget_resampled();
        shown_.forget();
    }

    void set_fit(Fit fit) override { fit_ = fit; }

    void show(const Surface& surface, const Surface* bar, bool whole) override {
        if (!window_within_limit(window_)) return;
        if (!renderer_ && !create_renderer()) return;
        if (!texture_ && !create_texture()) return;
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);  // in pixels, also on HiDPI screens
        const PictureArea area = picture_area({width, height}, fit_);
        const std::optional<Box> changed = shown_.changes(surface);
        // A resampled picture follows the changes span by span, before the
        // picture on screen takes them in.
        if (changed && resampled_ && !whole_factor(area) && resampled_->width() == area.width &&
            resampled_->height() == area.height)
            update_resampled(surface);
        if (changed) upload(surface, *changed);
        const std::optional<PictureArea> bar_area =
            bar ? strip_below_area({width, height}, fit_, osd_height) : std::nullopt;
        // What the bar below the picture shows: its version, 0 for none.
        const std::uint64_t bar_now = bar_area ? bar->version() : 0;
        const bool bar_changed = bar_now != bar_shown_;
        if (bar_area && bar_changed && !upload_bar(*bar)) return;
        bar_shown_ = bar_now;
        if (!changed && !whole && !bar_changed) return;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (area.width > 0 && area.height > 0) {
            const SDL_Rect target{area.x, area.y, area.width, area.height};
            SDL_Texture* picture = texture_;
            if (whole_factor(area)) {
                forget_resampled();
            } else {
                picture = resampled_texture(surface, area, changed);
            }
            if (picture) SDL_RenderCopy(renderer_, picture, nullptr, &target);
        }
        if (bar_area) {
            const SDL_Rect target{bar_area->x, bar_area->y, bar_area->width, bar_area->height};
            SDL_RenderCopy(renderer_, bar_texture_, nullptr, &target);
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

    // The bar's rows of `bar` into a texture of their own, made at the first.
    bool upload_bar(const Surface& bar) {
        if (!bar_texture_) {
            bar_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             screen_width, osd_height);
            if (!bar_texture_) return false;
            SDL_SetTextureScaleMode(bar_texture_, SDL_ScaleModeNearest);
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(bar_texture_, nullptr, &pixels, &pitch) != 0) return false;
        for (int y = 0; y < osd_height; ++y) {
            const std::uint8_t* source = bar.row(screen_height - osd_height + y);
            auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
            for (int x = 0; x < screen_width; ++x) target[x] = colours_[source[x] & 0x0F];
        }
        SDL_UnlockTexture(bar_texture_);
        return true;
    }

    // A picture at no whole factor (a window too small for it, or one it is
    // fitted to) shows it resampled (ResampledPicture) from a texture of the
    // area's own size, updated as far as the picture's changes reach: a
    // GPU's sampling of the full texture would leave rows and columns out,
    // or draw picture pixels of uneven sizes.
    SDL_Texture* resampled_texture(const Surface& surface, const PictureArea& area, std::optional<Box> changed) {
        if (resampled_ && (resampled_->width() != area.width || resampled_->height() != area.height))
            forget_resampled();
        if (!resampled_) {
            resampled_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                   area.width, area.height);
            if (!resampled_texture_) return nullptr;
            resampled_.emplace(area.width, area.height);
            changed = whole_picture;
        }
        // Already brought up to date span by span (update_resampled).
        if (!changed || resampled_fresh_) {
            resampled_fresh_ = false;
            return resampled_texture_;
        }
        if (!write_resampled(surface, *changed)) {
            forget_resampled();  // made again, whole, at the next show
            return nullptr;
        }
        return resampled_texture_;
    }

    // Brings the resampled picture up to date span by span with what
    // changed since the picture on screen (cheaper than the changes' box),
    // each window pixel the spans reach worked out once, then sends what
    // that touched to the texture at once.
    void update_resampled(const Surface& surface) {
        const std::uint8_t* before = shown_.pixels();
        if (!before) return;
        Box touched{resampled_->width(), resampled_->height(), -1, -1};
        for_each_changed_span(surface.data(), before, [&](int x1, int x2, int y) {
            const Box drawn = resampled_->mark({x1, y, x2, y});
            touched = {std::min(touched.x1, drawn.x1), std::min(touched.y1, drawn.y1), std::max(touched.x2, drawn.x2),
                       std::max(touched.y2, drawn.y2)};
        });
        resampled_->settle(surface);
        if (touched.y2 >= 0 && !send_resampled(touched)) {
            forget_resampled();  // made again, whole, at this show
            return;
        }
        resampled_fresh_ = true;
    }

    // Brings the window pixels that picture pixels `box` reach up to date
    // in the resampled texture; false when the texture cannot take them.
    bool write_resampled(const Surface& surface, const Box& box) { return send_resampled(resampled_->update(surface, box)); }

    // Sends window pixels `drawn` of the resampled picture to its texture.
    bool send_resampled(const Box& drawn) {
        const SDL_Rect rect{drawn.x1, drawn.y1, drawn.x2 - drawn.x1 + 1, drawn.y2 - drawn.y1 + 1};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(resampled_texture_, &rect, &pixels, &pitch) != 0) return false;
        const std::vector<Rgb>& picture = resampled_->pixels();
        for (int y = 0; y < rect.h; ++y) {
            auto* target = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
            const Rgb* row =
                picture.data() + static_cast<std::size_t>(drawn.y1 + y) * static_cast<std::size_t>(resampled_->width());
            for (int x = 0; x < rect.w; ++x) {
                const Rgb& colour = row[drawn.x1 + x];
                target[x] = 0xFF000000u | static_cast<std::uint32_t>(colour.red) << 16 |
                            static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
            }
        }
        SDL_UnlockTexture(resampled_texture_);
        return true;
    }

    void forget_resampled() {
        resampled_fresh_ = false;
        if (resampled_texture_) SDL_DestroyTexture(resampled_texture_);
        resampled_texture_ = nullptr;
        resampled_.reset();
    }

    static constexpr std::array<std::uint32_t, 16> colours_ = argb_colours;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::uint32_t flags_;  // what the renderer was made with
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* bar_texture_ = nullptr;
    std::uint64_t bar_shown_ = 0;  // the version of the bar below the picture, 0 for none
    SDL_Texture* resampled_texture_ = nullptr;
    std::optional<ResampledPicture> resampled_;
    bool resampled_fresh_ = false;  // update_resampled took this show's changes in
    Fit fit_ = Fit::fitted;
    ShownPicture shown_;
    bool vsync_ = false;
    std::int64_t refresh_ns_;
    int slow_presents_ = 0;
};

}  // namespace

std::unique_ptr<Screen> make_renderer_screen(SDL_Window* window, bool any) {
    // A renderer the user names in SDL_RENDER_DRIVER is taken as it is.
    any = any || SDL_getenv("SDL_RENDER_DRIVER") != nullptr;
    if (!any && !may_have_hardware_opengl(window)) return nullptr;
    // A Wayland compositor shows only whole pictures, so nothing tears
    // without vsync there; with it SDL waits for the compositor's frame
    // callback, up to ten refreshes whenever one is skipped, which holds up
    // the pace. The pace itself presents at most once a refresh.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool on_wayland = driver && std::strcmp(driver, "wayland") == 0;
    std::uint32_t flags = SDL_RENDERER_ACCELERATED;
    if (!on_wayland) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer && any) renderer = SDL_CreateRenderer(window, -1, flags = 0);
    if (!renderer) return nullptr;
    if (!any && is_software_rasteriser(renderer)) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::make_unique<RendererScreen>(window, renderer, flags);
}

}  // namespace vga
