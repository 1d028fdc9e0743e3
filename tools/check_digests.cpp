// Compares the stats of one run (vgademo --stats-json) with a path of the
// golden digests, play by play: check_digests GOLDEN PATH_NAME STATS.
// Prints each play and the whole run's frames_sha256 on a line of its own;
// exits 1 on any difference.
#include <cstddef>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// A file that cannot be opened throws here and malformed JSON throws from parse; main turns both
// into a message and exit status 1.
nlohmann::json read_json(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    return nlohmann::json::parse(file);
}

// Returns a reference into `golden`, not a copy, so the caller's document must outlive the result.
// The first entry with the name wins, and a name that is not found throws instead of giving an
// empty path.
const nlohmann::json& golden_path(const nlohmann::json& golden, const std::string& name) {
    for (const nlohmann::json& path : golden.at("paths")) {
        if (path.at("name") == name) return path;
    }
    throw std::runtime_error("no path named " + name + " in the golden digests");
}

}  // namespace

int main(int argc, char** argv) {
    // Status 2 marks wrong usage, apart from 1 for a difference or an error.
    if (argc != 4) {
        std::cerr << "usage: check_digests GOLDEN PATH_NAME STATS\n";
        return 2;
    }
    try {
        const nlohmann::json golden = read_json(argv[1]);
        const nlohmann::json& expected = golden_path(golden, argv[2]);
        const nlohmann::json run = read_json(argv[3]);
        bool same = true;
        // Notes a difference and carries on, so one run lists them all; `same` goes to false and
        // is never set back.
        const auto compare = [&](const std::string& what, const nlohmann::json& want, const nlohmann::json& got) {
            if (want == got) return;
            same = false;
            std::cout << "  DIFFERENT " << what << ": " << got.dump() << ", golden " << want.dump() << "\n";
        };
        const nlohmann::json& plays = run.at("scenes");
        // The loop below stops at the shorter list, so this line is what catches a missing or
        // extra play: with 3 golden plays and 2 in the run, plays 1 and 2 are compared and the
        // third shows up only here.
        compare("number of plays", expected.at("scenes").size(), plays.size());
        for (std::size_t i = 0; i < expected.at("scenes").size() && i < plays.size(); ++i) {
            const nlohmann::json& want = expected.at("scenes")[i];
            const nlohmann::json& got = plays[i];
            // Numbered from 1 and named after the golden play, so index 0 reads "play 1 (...)"
            // even when the run's name differs.
            const std::string play = "play " + std::to_string(i + 1) + " (" + want.at("name").get<std::string>() + ")";
            compare(play + " name", want.at("name"), got.at("name"));
            compare(play + " presents", want.at("presents"), got.at("presents"));
            compare(play + " frames_sha256", want.at("frames_sha256"), got.at("frames_sha256"));
            std::cout << "  " << play << ": " << got.at("presents") << " presents, "
                      << got.at("frames_sha256").get<std::string>() << "\n";
        }
        compare("presents", expected.at("presents"), run.at("presents"));
        compare("virtual_ns", expected.at("virtual_ns"), run.at("virtual_ns"));
        compare("frames_sha256", expected.at("frames_sha256"), run.at("frames_sha256"));
        std::cout << "frames_sha256 " << run.at("frames_sha256").get<std::string>() << "\n";
        std::cout << argv[2] << ": " << (same ? "the same as the golden digests" : "DIFFERENT from the golden digests")
                  << "\n";
        return same ? 0 : 1;
    } catch (const std::exception& error) {
        // A key missing from either document also ends here, since at() throws.
        std::cerr << "check_digests: " << error.what() << "\n";
        return 1;
    }
}
