/*
 * Runs the kit's cpx command on files in a temporary directory. One test encodes the same data in
 * long, short and stored forms, checks the signature and method byte of the block, and decodes it
 * back. The other passes unusable files and wrong arguments, and checks the exit code, the
 * one-line message and that no output file is left.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_kit.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(KitCpx, EncodeDecodeRoundTripInEveryForm) {
    TempDir dir;
    std::string data;
    // The pieces add up to 26994 bytes, so the resize to 20000 cuts the data and never pads it
    // with zeros.
    for (int i = 0; i < 3000; ++i) data += "MAIN\x82\xa0" + std::string(size_t(i % 7), char(i));
    data.resize(20000);
    dir.write("plain", data);
    const std::string in = dir.path("plain"), out = dir.path("block");
    struct Case {
        std::initializer_list<std::string> encode;
        // Built with an explicit length because the short signature ends in two NUL bytes, which a
        // plain C string would drop.
        std::string signature;
        size_t method_at;
        char method;
    } cases[] = {
        {{"cpx", "encode", in, out}, "CPX One-Pass SD     ", 28, 1},
        {{"cpx", "encode", in, out, "--short"}, std::string("CX\0\0", 4), 8, 1},
        {{"cpx", "encode", in, out, "--stored"}, "CPX One-Pass SD     ", 28, 0},
        {{"cpx", "encode", in, out, "--stored", "--short"}, std::string("CX\0\0", 4), 8, 0},
        {{"cpx", "encode", "--short", in, out}, std::string("CX\0\0", 4), 8, 1},
    };
    for (const Case& c : cases) {
        KitRun encode = run_kit(c.encode);
        ASSERT_EQ(encode.exit_code, 0) << encode.err;
        std::string block = dir.read("block");
        EXPECT_EQ(block.compare(0, c.signature.size(), c.signature), 0);
        EXPECT_EQ(block[c.method_at], c.method);
        if (c.method) {
            EXPECT_LT(block.size(), data.size() * 2 / 3);
        }
        // Decode gets no form option, so it has to tell the form from the block itself.
        KitRun decode = run_kit({"cpx", "decode", dir.path("block"), dir.path("back")});
        ASSERT_EQ(decode.exit_code, 0) << decode.err;
        EXPECT_EQ(dir.read("back"), data);
    }
}

TEST(KitCpx, ErrorsAreOneLineAndExitOne) {
    TempDir dir;
    dir.write("plain", "no block here, just some text of a scenario");
    // One byte more than the 65535 the encoder accepts.
    dir.write("big", std::string(65536, 'x'));
    // Says 100 bytes but ends after three literals.
    dir.write("damaged", std::string("CX\0\0\x64\0\0\0\x01\xEE"
                                     "abc",
                                     13));
    struct Case {
        std::initializer_list<std::string> args;
        const char* message;
    } cases[] = {
        {{"cpx", "decode", dir.path("plain"), dir.path("o")}, "not a compressed block"},
        {{"cpx", "decode", dir.path("damaged"), dir.path("o")}, "damaged compressed block"},
        {{"cpx", "decode", dir.path("missing"), dir.path("o")}, "cannot read"},
        {{"cpx", "encode", dir.path("big"), dir.path("o")}, "at most 65535"},
        {{"cpx", "encode", dir.path("plain"), dir.path("o"), "--long"}, "unknown option"},
        {{"cpx", "squeeze", dir.path("plain"), dir.path("o")}, "usage"},
        {{"cpx", "encode", dir.path("plain"), dir.path("o"), dir.path("p")}, "usage"},
        {{"cpx", "encode", dir.path("plain"), "--short"}, "usage"},
    };
    for (const Case& c : cases) {
        KitRun run = run_kit(c.args);
        // A wrong command line gives 2; a file that can't be used gives 1.
        EXPECT_EQ(run.exit_code,
                  std::string(c.message) == "usage" || std::string(c.message) == "unknown option" ? 2 : 1)
            << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The first newline must also be the last character. An empty text would pass here, as
        // npos equals size_t(0) - 1, but the check above needs the message to be there.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_FALSE(dir.exists("o"));
}

}  // namespace
