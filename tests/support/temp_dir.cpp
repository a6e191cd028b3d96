/*
 * Gives a test a host directory of its own and small helpers to fill and inspect it. The
 * constructor creates the directory, the helpers take paths relative to it, and the destructor
 * removes the tree. ViewDirs adds the directories of the headless file-system view on top.
 */
#include "tests/support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/headless/headless.h"

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/novari-test-XXXXXX";
    // mkdtemp() replaces the X's in place, so root can only be taken from the pattern afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Read-only files and directories must not keep the tree alive.
    for (auto& e : std::filesystem::recursive_directory_iterator(root, ignored)) {
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(root, ignored);
}

std::string TempDir::path(const std::string& relative) const {
    return relative.empty() ? root : root + "/" + relative;
}

void TempDir::write(const std::string& relative, const std::string& content) const {
    std::filesystem::path p = path(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

std::string TempDir::read(const std::string& relative) const {
    std::ifstream in(path(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::exists(const std::string& relative) const {
    // lstat() does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    struct stat st;
    return lstat(path(relative).c_str(), &st) == 0;
}

void TempDir::make_dir(const std::string& relative) const {
    std::filesystem::create_directories(path(relative));
}

ViewDirs::ViewDirs() {
    // The medium directory is made before the view is pointed at it.
    dir.make_dir("medium");
    headless_set_directories(prefix().c_str(), medium().c_str());
}
