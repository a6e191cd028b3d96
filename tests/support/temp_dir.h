// A fresh host directory for one test, removed with everything in it at the end.
#pragma once

#include <string>

struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // PATH/relative; writes a host file (directories made as needed).
    std::string path(const std::string& relative = "") const;
    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    void make_dir(const std::string& relative) const;

    std::string root;
};

// A TempDir holding a prefix and a medium, with the headless file-system view
// pointed at them: drive C: is prefix/drive_c, drive D: (current) is medium/.
struct ViewDirs {
    ViewDirs();
    std::string prefix() const { return dir.path("prefix"); }
    std::string medium(const std::string& relative = "") const {
        return dir.path("medium" + (relative.empty() ? "" : "/" + relative));
    }
    std::string drive_c(const std::string& relative = "") const {
        return dir.path("prefix/drive_c" + (relative.empty() ? "" : "/" + relative));
    }
    TempDir dir;
};
