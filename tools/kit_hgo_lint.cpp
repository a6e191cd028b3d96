// novari-kit hgo lint: warnings about a scenario source or a compiled
// scenario file that compiles but will not play as its author meant.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "resources/block_codec.h"
#include "resources/edo.h"
#include "resources/resource.h"
#include "tools/kit.h"
#include "tools/lib/hgo_decompiler.h"
#include "tools/lib/hgo_lint.h"
#include "tools/lib/scenario_stage.h"

namespace {

constexpr const char* LINT_USAGE = "usage: hgo lint SRC|IN [--data DIR] [--encoding cp932]";

// The game's own look-ups in the medium directory: pictures and scenarios
// in its archive or loose, tunes loose only (the music player opens plain
// files of the working directory).
HgoLintData medium_data() {
    HgoLintData d;
    d.picture_exists = [](const std::string& name) { return resource_exists(name.c_str()); };
    d.scenario_exists = d.picture_exists;
    d.tune_exists = [](const std::string& name) {
        return host_file_exists(resolve_virtual_path(name.c_str()));
    };
    d.picture_columns = [](const std::string& name) {
        return resource_exists(name.c_str()) ? picture_width_cols(name.c_str()) : -1;
    };
    return d;
}

// A compiled file holds zero bytes (its label table's words, the ends of
// its strings); a source never does.
bool is_compiled(const std::string& bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    return bytes.find('\0') != std::string::npos || block_kind(p, bytes.size()) != BLOCK_NONE;
}

// The source of a compiled file (its bytes in *source): its decompiled form, which compiles to the
// same bytes, so that the statements' offsets are the file's.
bool decompiled_source(const char* path, std::string* source) {
    std::vector<uint8_t> file;
    if (block_kind(reinterpret_cast<const uint8_t*>(source->data()), source->size()) == BLOCK_NONE) {
        file.assign(source->begin(), source->end());
    } else {
        file.resize(BLOCK_MAX_DECODED_SIZE);
        uint16_t n = decode_block(file.data(), file.size(), reinterpret_cast<const uint8_t*>(source->data()),
                                  source->size());
        if (n == 0) return kit_fail("%s: damaged compressed block", path), false;
        file.resize(n);
    }
    std::string error;
    if (!hgo_decompile(file.data(), file.size(), source, &error))
        return kit_fail("%s: %s", path, error.c_str()), false;
    return true;
}

}  // namespace

int kit_hgo_lint(int argc, char** argv) {
    const char* path = nullptr;
    const char* data_dir = nullptr;
    bool cp932 = false;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--data") && i + 1 < argc) {
            data_dir = argv[++i];
        } else if (!std::strcmp(argv[i], "--encoding") && i + 1 < argc) {
            if (!kit_parse_encoding(argv[++i], &cp932))
                return kit_usage_error("hgo lint: --encoding takes utf-8 or cp932, not '%s'", argv[i]);
        } else if ((argv[i][0] == '-' && argv[i][1]) || path) {
            return kit_fail("%s", LINT_USAGE);
        } else {
            path = argv[i];
        }
    }
    if (!path) return kit_fail("%s", LINT_USAGE);
    if (data_dir && !use_medium_directory(data_dir)) return kit_fail("no directory %s", data_dir);
    std::string text;
    if (!kit_read_source(path, false, &text)) return 1;
    bool compiled = is_compiled(text);
    if (compiled ? !decompiled_source(path, &text) : cp932 && !kit_source_from_cp932(path, &text)) return 1;
    HgoLintData data;
    if (data_dir) {
        if (host_file_exists("EDOFILE.PAK")) load_archive_directory("EDOFILE.PAK");
        data = medium_data();
    }
    std::vector<HgoLintWarning> warnings;
    std::vector<std::string> errors;
    if (!hgo_lint(path, text.data(), text.size(), data, &warnings, &errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    for (const HgoLintWarning& w : warnings) {
        if (compiled)
            std::printf("%s:0x%04X: warning: %s\n", path, w.offset, w.message.c_str());
        else
            std::printf("%s:%d:%d: warning: %s\n", path, w.line, w.column, w.message.c_str());
    }
    return warnings.empty() ? 0 : 1;
}
