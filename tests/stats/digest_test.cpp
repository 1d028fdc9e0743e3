// SHA-256 through one context: the standard's known answers, and a context
// that starts again empty after each digest.
#include "stats/digest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vga {
namespace {

struct KnownAnswer {
    std::string message;
    const char* sha256;
};

TEST(Digest, KnownAnswersOneAfterAnotherInOneContext) {
    // The lengths matter as SHA-256 works in blocks of 64 bytes: the 56-byte message leaves no
    // room for the padding and needs a second block, and 1000 bytes fill 15 blocks with 40 left
    // over.
    const KnownAnswer answers[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    DigestContext context;
    for (const KnownAnswer& answer : answers) {
        context.add(answer.message.data(), answer.message.size());
        EXPECT_EQ(context.finish(), answer.sha256) << "of " << answer.message.size() << " bytes";
    }
}

TEST(Digest, PiecesAddUpToTheWhole) {
    const std::string message = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    DigestContext whole;
    whole.add(message.data(), message.size());
    DigestContext pieces;
    // 56 bytes in steps of 5 make 11 full pieces and a last one of 1 byte; the minimum keeps that
    // one from reading past the end.
    for (std::size_t at = 0; at < message.size(); at += 5)
        pieces.add(message.data() + at, std::min<std::size_t>(5, message.size() - at));
    EXPECT_EQ(pieces.finish_bytes(), whole.finish_bytes());
}

TEST(Digest, HexIsLowercaseTwoDigitsPerByte) {
    // 0x00 and 0x0f show that leading zeros stay, 0xa0 and 0xff that high bytes are not taken as
    // negative.
    const unsigned char bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(hex(bytes, sizeof bytes), "000fa0ff");
    EXPECT_EQ(hex(bytes, 0), "");
}

}  // namespace
}  // namespace vga
