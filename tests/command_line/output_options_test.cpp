// The table of the options that write an output: every such option of
// --help is in it, and the table's rules reach the command line.
#include <gtest/gtest.h>

#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "command_line/options.hpp"
#include "command_line/output_options.hpp"

namespace vga {
namespace {

std::optional<int> parse(std::vector<const char*> arguments, Options& options, std::string& said) {
    arguments.insert(arguments.begin(), "vgademo");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const std::optional<int> status = parse_options(static_cast<int>(arguments.size()), arguments.data(), options);
    said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    return status;
}

// An option whose value is a FILE or a DIR writes there: it must be in the
// table, or its output would escape the checks of shared locations.
TEST(OutputOptions, EveryOptionThatTakesAPathIsInTheTable) {
    Options options;
    std::string help;
    ASSERT_EQ(parse({"--help"}, options, help), 0);
    std::set<std::string> in_help, in_table;
    // The lines "  --name FILE ..." and "  --name DIR ...".
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  --")) continue;
        std::istringstream words(line);
        std::string name, value;
        words >> name >> value;
        if (value == "FILE" || value == "DIR" || value.starts_with("FILE,") || value.starts_with("DIR,")) in_help.insert(name);
    }
    for (const OutputOption& output : output_options()) in_table.insert(output.name);
    EXPECT_FALSE(in_help.empty()) << help;
    EXPECT_EQ(in_help, in_table);
}

// "-" is standard output for an output of one stream, and a refusal with
// its reason for the others.
TEST(OutputOptions, AStreamTakesStandardOutputAndNoOtherOutputDoes) {
    for (const OutputOption& output : output_options()) {
        SCOPED_TRACE(output.name);
        Options options;
        std::string said;
        const std::optional<int> status = parse({"--headless", output.name, "-"}, options, said);
        if (output.kind("-") == OutputKind::stream) {
            EXPECT_EQ(status, std::nullopt) << said;
            EXPECT_EQ(options.*output.path, "/dev/stdout");
        } else {
            EXPECT_EQ(status, 2);
            EXPECT_EQ(said.rfind(std::string("vgademo: ") + output.name + ": - (standard output) takes one stream", 0),
                      0u)
                << said;
            EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        }
    }
}

}  // namespace
}  // namespace vga
