// A display call as a line of JSON: each operation's fields in order, every
// coordinate reading back to the very float, text from code page 437 to
// UTF-8 with what JSON needs escaped, keys as --press names them.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "stats/call_lines.hpp"

namespace vga {
namespace {

// The calls below hold a pointer to the play, so the result must stay in a variable that lives
// until their lines are written.
ScenePlay play_named(const char* name) {
    ScenePlay play;
    play.name = name;
    return play;
}

// append_call_line adds to the end of its string, so starting from an empty one gives exactly this
// call's line, with its newline.
std::string line_of(const DisplayCall& call) {
    std::string lines;
    append_call_line(lines, call);
    return lines;
}

// Every call gets different numbers in its fields, so that a swapped or missing field shows in the
// text. Times go in as nanoseconds and come out as seconds, without an exponent or trailing zeros:
// 17,109,573,000 becomes 17.109573 and 10,000 becomes 0.00001.
TEST(CallLines, EachOperationWritesItsFieldsInOrder) {
    const ScenePlay spokes = play_named("spokes");
    DisplayCall line(operation("draw_line"));
    line.play = &spokes;
    line.number = 3;
    line.frame = 1027;
    line.time_ns = 17'109'573'000;
    line.cost_ns = 61'000;
    // The arguments keep their fractions while "at" holds whole pixels; the colour is written as
    // the last argument, even when it is negative.
    line.coordinates = {370, 240.5f, 320, -0.25f};
    line.colour = -1;
    line.at = {370, 240, 320, 0};
    line.at_count = 4;
    line.pixels = 51;
    line.site = {"scenes/spokes.cpp", 19};

    DisplayCall circle(operation("draw_circle"));
    circle.play = &spokes;
    circle.number = 1;
    circle.frame = 1;
    circle.time_ns = 10'000;
    circle.cost_ns = 13'200;
    // A circle has three coordinates, so the fourth value here must not reach "args", which goes
    // straight on to the colour 20.
    circle.coordinates = {42.70421f, 240, 0.5f, 0};
    circle.colour = 20;
    circle.at = {43, 240, 0};
    circle.at_count = 3;
    circle.pixels = 1;
    circle.site = {"scenes/rings.cpp", 35};

    DisplayCall cursor(operation("set_text_cursor"));
    cursor.play = &spokes;
    cursor.number = 9;
    cursor.frame = 2;
    cursor.time_ns = 2 * 1'000'000'000ULL;
    cursor.cost_ns = 10'000;
    // The cursor's arguments are whole numbers and are read from this field, not from the
    // coordinates.
    cursor.whole = {30, 80};
    cursor.at = {30, 80};
    cursor.at_count = 2;
    cursor.site = {"scenes/greetings.cpp", 39};

    // The play and the site stay unset here, to be written as null. The line has "text" where the
    // other operations have "args".
    DisplayCall text(operation("print_text"));
    text.number = 1;
    text.frame = 3;
    text.time_ns = 1;
    text.cost_ns = 50'000;
    text.text = "Hi";
    text.at = {1, 79, 2, 1};
    text.at_count = 4;
    text.pixels = 256;

    // Nothing is set for the arguments or the pixel positions, yet both fields are written, as
    // empty lists, so a reader finds them in every such line.
    DisplayCall clear(operation("clear_screen"));
    clear.play = &spokes;
    clear.number = 2;
    clear.frame = 6554;
    clear.time_ns = 109'226'433'360;
    clear.cost_ns = 6'154'000;
    clear.pixels = 307'200;
    clear.site = {"scenes/tunnel.cpp", 38};

    DisplayCall poll(operation("poll_key"));
    poll.play = &spokes;
    poll.number = 4;
    poll.frame = 5;
    poll.time_ns = 100'000'000;
    poll.cost_ns = 10'000;
    // For a polled key the text is written as "key", after all the other fields.
    poll.text = "v";
    poll.site = {"scenes/rings.cpp", 22};

    // The reference copies nothing: the calls above must outlive the table.
    struct Case {
        const DisplayCall& call;
        const char* line;
    };
    const Case cases[] = {
        {line,
         R"({"play":"spokes","call":3,"frame":1027,"t":17.109573,"op":"draw_line","src":"scenes/spokes.cpp:19",)"
         R"("args":[370,240.5,320,-0.25,-1],)"
         R"("at":[370,240,320,0],"px":51,"ns":61000})"},
        {circle, R"({"play":"spokes","call":1,"frame":1,"t":0.00001,"op":"draw_circle","src":"scenes/rings.cpp:35",)"
                 R"("args":[42.70421,240,0.5,20],"at":[43,240,0],"px":1,"ns":13200})"},
        {cursor,
         R"({"play":"spokes","call":9,"frame":2,"t":2,"op":"set_text_cursor","src":"scenes/greetings.cpp:39",)"
         R"("args":[30,80],"at":[30,80],"px":0,"ns":10000})"},
        // A call outside every play (the demo makes none) has no play's
        // name, and one made nowhere known no line of code.
        {text, R"({"play":null,"call":1,"frame":3,"t":0.000000001,"op":"print_text","src":null,"text":"Hi",)"
               R"("at":[1,79,2,1],"px":256,"ns":50000})"},
        {clear, R"({"play":"spokes","call":2,"frame":6554,"t":109.22643336,"op":"clear_screen",)"
                R"("src":"scenes/tunnel.cpp:38","args":[],"at":[],"px":307200,"ns":6154000})"},
        {poll, R"({"play":"spokes","call":4,"frame":5,"t":0.1,"op":"poll_key","src":"scenes/rings.cpp:22","args":[],)"
               R"("at":[],"px":0,"ns":10000,"key":"v"})"},
    };
    for (const Case& c : cases) {
        const std::string written = line_of(c.call);
        EXPECT_EQ(written, std::string(c.line) + "\n");
        // The comparison above fixes the exact text; this makes sure that the expected text is
        // itself valid JSON.
        EXPECT_TRUE(nlohmann::json::accept(written)) << written;
    }
}

TEST(CallLines, TheLineOfCodeIsAPathInTheProject) {
    // A call made here names this file from the top of the project,
    // whatever folder the build is in; a file from elsewhere keeps its name.
    const CallSite here = CallSite::here();
    struct Case {
        CallSite site;
        std::string json;  // the field as written
    };
    const Case cases[] = {
        {here, R"("src":"tests/stats/call_lines_test.cpp:)" + std::to_string(here.line) + "\""},
        {{"/elsewhere/scene.cpp", 7}, R"("src":"/elsewhere/scene.cpp:7")"},
        {{"odd \"name\".cpp", 1}, R"("src":"odd \"name\".cpp:1")"},
    };
    for (const Case& c : cases) {
        DisplayCall call(operation("clear_screen"));
        call.site = c.site;
        const std::string written = line_of(call);
        EXPECT_NE(written.find(c.json), std::string::npos) << written;
        EXPECT_TRUE(nlohmann::json::accept(written)) << written;
    }
}

TEST(CallLines, CoordinatesReadBackToTheSameFloat) {
    // Values where a short decimal easily goes wrong: a zero with a sign, the smallest and largest
    // floats, and 16777216 (2 to the 24th), above which neighbouring floats are 2 apart.
    const float values[] = {0.1f,
                            -0.0f,
                            1e-7f,
                            16777216.0f,
                            16777218.0f,
                            3.4028235e38f,
                            std::numeric_limits<float>::denorm_min(),
                            320.49997f,
                            -32768.5f,
                            1.0f / 3.0f};
    for (const float value : values) {
        DisplayCall box(operation("fill_box"));
        // The negated copy tests the other sign of each value. The fourth coordinate is plain
        // filler and is not compared.
        box.coordinates = {value, -value, value, 0};
        box.at_count = 4;
        const nlohmann::json line = nlohmann::json::parse(line_of(box));
        SCOPED_TRACE(line.dump());
        for (int k = 0; k < 3; ++k) {
            // JSON numbers are read as double, so the digits written must still give the same
            // float after the second rounding.
            const auto read = static_cast<float>(line["args"][k].get<double>());
            const float expected = box.coordinates[static_cast<std::size_t>(k)];
            // Bytes are compared because == takes -0.0 and 0.0 as equal and would miss a lost
            // sign.
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << k;
        }
    }
}

TEST(CallLines, TextAndKeysAreUtf8WithWhatJsonNeedsEscaped) {
    struct Case {
        Operation operation;
        std::string bytes;
        const char* json;  // the field as written
    };
    const Case cases[] = {
        {operation("print_text"), "say \"a\\b\"", R"("text":"say \"a\\b\"")"},
        // Code page 437: the PC's pictures of the control codes, the upper half.
        {operation("print_text"), "\x01\x7F\xE1\x9C\xDB", "\"text\":\"\u263A\u2302\u00DF\u00A3\u2588\""},
        {operation("print_text"), std::string("\0", 1), R"("text":"\u0000")"},
        {operation("print_text"), "", R"("text":"")"},
        {operation("poll_key"), "", R"("key":"")"},
        {operation("poll_key"), "\xE1", "\"key\":\"\u00DF\""},
        {operation("poll_key"), std::string("\0H", 2), R"("key":"Up")"},
        {operation("poll_key"), std::string("\0\x86", 2), R"("key":"F12")"},
        // Ctrl+Break's two codes 0, which no name has.
        {operation("poll_key"), std::string("\0\0", 2), R"("key":"\u0000\u0000")"},
    };
    for (const Case& c : cases) {
        DisplayCall call(c.operation);
        call.text = c.bytes;
        const std::string written = line_of(call);
        // The search includes the field's name, so it also proves that the operation chose between
        // "text" and "key".
        EXPECT_NE(written.find(c.json), std::string::npos) << written;
        EXPECT_TRUE(nlohmann::json::accept(written)) << written;
    }
}

}  // namespace
}  // namespace vga
