#include <cstdint>
#include <string>
#include <vector>

#include "tests/scenes/scene_test.hpp"

namespace vga {
namespace {

// Per row: the column of the pointer text, and the greeting printed after it
// (it lands at column 1 of the next row).
struct GreetingRow {
    int column;
    const char* greeting;  // nullptr on even rows
};
const GreetingRow layout[20] = {
    {38, "Tavlokk"},
    {39, nullptr},
    {31, "Gl0wm4th"},
    {22, nullptr},
    {20, "Pru7"},
    {27, nullptr},
    {36, "Tvarpunga"},
    {39, nullptr},
    {34, "Hummtrasket"},
    {24, nullptr},
    {20, "Vrakk"},
    {24, nullptr},
    {34, "All ppl at Kvisthorn 2003"},
    {39, nullptr},
    {36, "QXT"},
    {27, nullptr},
    {20, "Wobbeltorn"},
    {22, nullptr},
    {31, "R6t2k\x81vva"},
    {39, nullptr},
};

TEST(Greetings, TwentyRowsOfPointerAndGreetingAfterADelayEach) {
    CallRecorder recorder;
    recorder.keep_all(op("set_text_cursor"));
    recorder.keep_all(op("print_text"));
    recorder.keep_all(op("delay"));
    play_greetings();

    std::vector<CallRun> expected_order;
    std::vector<std::string> expected_texts;
    for (const GreetingRow& row : layout) {
        recording::append(expected_order, op("delay"));
        recording::append(expected_order, op("set_text_cursor"));
        recording::append(expected_order, op("print_text"), row.greeting ? 2 : 1);
        expected_texts.emplace_back("<---Greets");
        if (row.greeting) expected_texts.emplace_back(row.greeting);
    }
    EXPECT_EQ(recorder.stretches(), expected_order);

    const std::vector<Call>& cursors = recorder.kept(op("set_text_cursor"));
    ASSERT_EQ(cursors.size(), 20u);
    for (int row = 1; row <= 20; ++row) {
        EXPECT_EQ(cursors[row - 1].row, row);
        EXPECT_EQ(cursors[row - 1].column, layout[row - 1].column) << "row " << row;
    }
    std::vector<std::string> texts;
    for (const Call& print : recorder.kept(op("print_text"))) texts.push_back(print.text);
    EXPECT_EQ(texts, expected_texts);
    // GreetingRow 19's greeting, before row 20's pointer: its u with diaeresis is one byte.
    ASSERT_GE(texts.size(), 2u);
    const std::string& last_greeting = texts[texts.size() - 2];
    ASSERT_EQ(last_greeting.size(), 9u);
    EXPECT_EQ(static_cast<unsigned char>(last_greeting[5]), 0x81u);

    for (const Call& delay : recorder.kept(op("delay"))) EXPECT_EQ(delay.passes, 200'001u);
}

}  // namespace
}  // namespace vga
