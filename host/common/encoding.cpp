// Code page 932 conversions through iconv.
#include "host/host.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Converts with iconv; invalid input is replaced (when replacement is given)
// or stops the conversion. Returns false when something could not be converted.
bool convert(const char* to, const char* from, const char* in, char* out, size_t out_size,
             const char* replacement) {
    if (out_size == 0) return false;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        out[0] = 0;
        return false;
    }
    char* src = const_cast<char*>(in);
    size_t src_left = std::strlen(in);
    char* dst = out;
    size_t dst_left = out_size - 1;
    bool ok = true;
    while (src_left > 0) {
        if (iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG || !replacement) {
            ok = false;
            break;
        }
        // Skip one undecodable byte and put the replacement in its place.
        ok = false;
        size_t n = std::strlen(replacement);
        if (n > dst_left) break;
        std::memcpy(dst, replacement, n);
        dst += n;
        dst_left -= n;
        ++src;
        --src_left;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    *dst = 0;
    return ok;
}

}  // namespace

size_t host_sjis_to_utf8(const char* sjis, char* out, size_t out_size) {
    if (out_size == 0) return 0;
    convert("UTF-8", "CP932", sjis, out, out_size, "\xEF\xBF\xBD");
    return std::strlen(out);
}

bool host_utf8_to_sjis(const char* utf8, char* out, size_t out_size) {
    return convert("CP932", "UTF-8", utf8, out, out_size, nullptr);
}

const char* host_sjis(const char* utf8) {
    // Interned for the life of the process: the system's text constants are
    // few and are used as static texts.
    static std::mutex lock;
    static std::unordered_map<std::string, std::string> table;
    std::lock_guard<std::mutex> guard(lock);
    auto found = table.find(utf8);
    if (found != table.end()) return found->second.c_str();
    std::string out(std::strlen(utf8) * 2 + 1, '\0');
    host_utf8_to_sjis(utf8, out.data(), out.size());
    out.resize(std::strlen(out.c_str()));
    return table.emplace(utf8, std::move(out)).first->second.c_str();
}
