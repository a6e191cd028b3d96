// novari-kit hgo compile and hgo decompile: scenario source to scenario
// files and back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

#include "host/host.h"
#include "resources/block_codec.h"
#include "tools/kit.h"
#include "tools/lib/hgo_compiler.h"
#include "tools/lib/hgo_decompiler.h"

bool kit_parse_encoding(const char* name, bool* cp932) {
    if (!strcasecmp(name, "cp932") || !strcasecmp(name, "shift-jis") || !strcasecmp(name, "sjis"))
        *cp932 = true;
    else if (!strcasecmp(name, "utf-8") || !strcasecmp(name, "utf8"))
        *cp932 = false;
    else
        return false;
    return true;
}

bool kit_read_source(const char* path, bool cp932, std::string* text) {
    unsigned char* source = nullptr;
    size_t size = 0;
    // kit_fail yields an exit status, so the comma replaces it with false; a nonzero status
    // returned directly would convert to true.
    if (!kit_read_file(path, &source, &size, KIT_MAX_TEXT)) return kit_fail("cannot read %s", path), false;
    if (!kit_check_size(path, size, KIT_MAX_TEXT, "a scenario source")) return std::free(source), false;
    text->assign(reinterpret_cast<const char*>(source), size);
    std::free(source);
    return !cp932 || kit_source_from_cp932(path, text);
}

bool kit_source_from_cp932(const char* path, std::string* text) {
    // Each Shift-JIS byte becomes at most three of UTF-8.
    std::string utf8(text->size() * 3 + 1, '\0');
    // Zero bytes are refused first: the conversion takes a C string and would silently drop
    // everything after one.
    if (text->find('\0') != std::string::npos || !host_sjis_to_utf8(text->c_str(), utf8.data(), utf8.size()))
        return kit_fail("%s: not Shift-JIS (code page 932)", path), false;
    // Cuts the worst-case buffer at its terminator: a two-byte kanji gets 7 bytes, fills 3, and
    // the spare zeros must not reach the compiler.
    utf8.resize(std::strlen(utf8.c_str()));
    // Swapped only on success, so a failed conversion leaves the caller's text as it was.
    text->swap(utf8);
    return true;
}

int kit_hgo_compile(int argc, char** argv) {
    const char* paths[2] = {nullptr, nullptr};
    int count = 0;
    bool compress = false, cp932 = false;
    // A lone "-" counts as a path, and --encoding without a value falls through to the usage
    // message.
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--compress"))
            compress = true;
        else if (!std::strcmp(argv[i], "--encoding") && i + 1 < argc) {
            if (!kit_parse_encoding(argv[++i], &cp932))
                return kit_usage_error("hgo compile: --encoding takes utf-8 or cp932, not '%s'", argv[i]);
        } else if ((argv[i][0] == '-' && argv[i][1]) || count == 2)
            return kit_fail("usage: hgo compile SRC OUT [--compress] [--encoding cp932]");
        else
            paths[count++] = argv[i];
    }
    if (count != 2) return kit_fail("usage: hgo compile SRC OUT [--compress] [--encoding cp932]");
    if (!kit_check_output(paths[1])) return 1;
    std::string text;
    if (!kit_read_source(paths[0], cp932, &text)) return 1;
    std::vector<uint8_t> file;
    std::vector<std::string> errors;
    bool ok = hgo_compile(paths[0], text.data(), text.size(), &file, &errors);
    if (!ok) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    if (compress) {
        // Sized for the worst case, then shrunk to the n bytes really written.
        std::vector<uint8_t> block(block_encode_bound(file.size()));
        size_t n =
            encode_block(block.data(), block.size(), file.data(), file.size(), BLOCK_LONG, BLOCK_COMPRESSED);
        if (n == 0) return kit_fail("%s: cannot compress %zu bytes", paths[0], file.size());
        block.resize(n);
        file.swap(block);
    }
    return kit_write_file(paths[1], file.data(), file.size()) ? 0 : kit_write_failed(paths[1]);
}

int kit_hgo_decompile(int argc, char** argv) {
    if (argc != 4) return kit_fail("usage: hgo decompile IN OUT.src");
    if (!kit_check_output(argv[3])) return 1;
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!kit_read_file(argv[2], &data, &size, KIT_MAX_BLOCK)) return kit_fail("cannot read %s", argv[2]);
    if (!kit_check_size(argv[2], size, KIT_MAX_BLOCK, "a scenario file")) return std::free(data), 1;
    std::string source, error;
    bool ok = hgo_decompile(data, size, &source, &error);
    std::free(data);
    if (!ok) return kit_fail("%s: %s", argv[2], error.c_str());
    return kit_write_file(argv[3], source.data(), source.size()) ? 0 : kit_write_failed(argv[3]);
}
