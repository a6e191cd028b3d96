/*
 * Lets the first non-empty value decide alone: LC_ALL=C with LANG=ja_JP.UTF-8 is not Japanese.
 */
#include "host/common/language.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

bool language_is_japanese(const char* lc_all, const char* lc_messages, const char* lang) {
    for (const char* value : {lc_all, lc_messages, lang})
        if (value && *value) return std::strncmp(value, "ja", 2) == 0;
    return false;
}

bool desktop_language_is_japanese() {
    return language_is_japanese(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}
