// Makes the program's icon in the usual hicolor sizes from its own last
// picture: the whole demo plays headless, and the nested octagons the tunnel
// leaves on the screen are cut around the centre and shrunk by whole factors.
//
// usage: make_icons DIR    writes DIR/NxN/apps/vgademo.png for every size

#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "display/session.hpp"
#include "output/palette_png.hpp"
#include "display/headless_platform.hpp"
#include "demo/sequence.hpp"
#include "tools/icon_picture.hpp"

namespace {

// Every size but 48 cuts the same 256-pixel square; 48 cuts 240 pixels,
// the nearest square it divides.
constexpr vga::IconCut cuts[] = {{16, 16}, {32, 8}, {48, 5}, {64, 4}, {128, 2}, {256, 1}};
constexpr int centre_x = vga::screen_width / 2;
constexpr int centre_y = vga::screen_height / 2;

// Keeps the picture on the screen when the tunnel's play ends.
class LastPicture final : public vga::RunObserver {
public:
    void play_ended(const vga::ScenePlay& play, const vga::Surface& surface) override {
        if (play.name == "tunnel") picture_ = surface;
    }
    const vga::Surface& picture() const {
        if (!picture_) throw std::runtime_error("the demo ended without playing the tunnel");
        return *picture_;
    }

private:
    std::optional<vga::Surface> picture_;
};

// A 4-bit palette PNG with the demo's 16 colours.
void write_icon(const vga::IconPixels& icon, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    vga::write_palette_png(icon.attributes.data(), icon.size, icon.size, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_icons DIR\n";
        return 2;
    }
    try {
        vga::HeadlessPlatform platform;
        vga::DisplaySession display(platform);
        LastPicture last;
        display.watch(last);
        if (const int status = vga::run_demo(display); status != 0)
            throw std::runtime_error("the demo ended with status " + std::to_string(status));
        const std::filesystem::path directory = argv[1];
        for (const vga::IconCut& cut : cuts) {
            const std::string size = std::to_string(cut.size);
            write_icon(vga::cut_icon(last.picture(), centre_x, centre_y, cut),
                       directory / (size + "x" + size) / "apps" / "vgademo.png");
        }
    } catch (const std::exception& error) {
        std::cerr << "make_icons: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
