#include "figures/figures_output.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "output/output_file.hpp"

namespace vga {

FiguresOutput::FiguresOutput(DisplaySession& display, std::ostream* table, std::string json_path, FrameRange range)
    : figures_(display), table_(table), json_path_(std::move(json_path)), range_(range) {}

std::string FiguresOutput::finish() {
    if (!figures_.complete()) return {};
    if (table_) *table_ << figures_.to_table();
    if (json_path_.empty()) return {};
    nlohmann::json figures = figures_.to_json();
    if (!range_.whole()) {
        const std::uint64_t end_ns = figures["virtual_ns"];
        figures["range"] = {{"from_ns", range_.from_ns}, {"to_ns", std::min(range_.to_ns, end_ns)}};
    }
    try {
        OutputFile file(json_path_);
        const std::string text = figures.dump(2) + "\n";
        std::fwrite(text.data(), 1, text.size(), file.stream());
        file.commit();
    } catch (const OutputError& error) {
        return error.what();
    }
    return {};
}

}  // namespace vga
