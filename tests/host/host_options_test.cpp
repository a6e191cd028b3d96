/*
 * Checks how startup settles on the prefix directory and which arguments it leaves to the program.
 * Each test builds a writable argv, sets or clears three environment variables and calls
 * host_common_start, which takes its own option out of argv and lowers argc. The result is read
 * back through file_view_prefix and through NOVARI_PREFIX, which startup itself writes, so the
 * environment has to be set anew before each start.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/common/file_view.h"
#include "host/common/host_options.h"

namespace {

struct Env {
    const char* name;
    const char* value;  // null = unset
};

// Replaces whatever an earlier case left. Null and "" stay distinct here, as the cases use both.
void set_env(const Env& e) {
    if (e.value) {
        setenv(e.name, e.value, 1);
    } else {
        unsetenv(e.name);
    }
}

TEST(HostOptions, ThePrefixComesFromTheOptionThenTheEnvironment) {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The option wins, then NOVARI_PREFIX, then XDG_DATA_HOME with /novari added, then HOME with
    // /.local/share/novari. An empty NOVARI_PREFIX and a relative XDG_DATA_HOME are passed over; a
    // relative option is joined to the current directory, and a slash at the end is dropped.
    struct Case {
        std::vector<std::string> args;
        const char* novari_prefix;
        const char* xdg;
        const char* home;
        std::string prefix;
        std::vector<std::string> left;
    } cases[] = {
        {{"prog", "--prefix", "/p", "x"}, "/n", "/x", "/h", "/p", {"prog", "x"}},
        {{"prog", "a", "--prefix=/p/"}, "/n", "/x", "/h", "/p", {"prog", "a"}},
        {{"prog", "--prefix", "rel"}, nullptr, nullptr, "/h", std::string(cwd) + "/rel", {"prog"}},
        {{"prog"}, "/n", "/x", "/h", "/n", {"prog"}},
        {{"prog"}, "", "/x", "/h", "/x/novari", {"prog"}},
        {{"prog"}, nullptr, "relative", "/h", "/h/.local/share/novari", {"prog"}},
        {{"prog", "--log", "f"}, nullptr, nullptr, "/h", "/h/.local/share/novari", {"prog", "--log", "f"}},
    };
    for (const Case& c : cases) {
        set_env({"NOVARI_PREFIX", c.novari_prefix});
        set_env({"XDG_DATA_HOME", c.xdg});
        set_env({"HOME", c.home});
        std::vector<std::string> words = c.args;
        std::vector<char*> argv;
        // The pointers refer into words, which must not grow or go away while argv is in use.
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());
        ASSERT_TRUE(host_common_start(&argc, argv.data(), "test"));
        EXPECT_EQ(file_view_prefix(), c.prefix);
        EXPECT_EQ(std::string(std::getenv("NOVARI_PREFIX")), c.prefix);  // for children
        std::vector<std::string> left(argv.begin(), argv.begin() + argc);
        EXPECT_EQ(left, c.left);
        // The shortened list still ends in null, as main's argv does.
        EXPECT_EQ(argv[argc], nullptr);
    }
}

TEST(HostOptions, StartingWithoutAPrefixFails) {
    std::vector<std::vector<std::string>> refused = {{"prog", "--prefix"}, {"prog", "--prefix="}, {"prog"}};
    // With nothing to fall back on, the plain "prog" fails too, not just the option without a
    // value.
    unsetenv("NOVARI_PREFIX");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    for (std::vector<std::string> words : refused) {
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());
        EXPECT_FALSE(host_common_start(&argc, argv.data(), "test")) << words.back();
    }
}

}  // namespace
