// SPDX-License-Identifier: GPL-3.0-or-later
// The build tools read and write their files as UTF-8 whatever locale they are started in. Qt 6.8
// and newer switches a locale that is not UTF-8 (C, POSIX, none, ISO 8859-5, one that is not
// installed) to a UTF-8 one itself, but says so on stderr every time, which fills the build output.
// Choosing a UTF-8 locale in the environment before Qt starts, where Qt looks, keeps them quiet.
#pragma once

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <strings.h>

namespace tools {

inline bool utf8CharacterType() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// Call first thing in main(), before the Qt application object exists. A UTF-8 locale the
// environment names is kept as it is; otherwise the tool runs in C.UTF-8. Nothing a tool writes
// depends on the locale beyond the character type.
inline void useUtf8Locale() {
    if (std::setlocale(LC_ALL, "") && utf8CharacterType())
        return;
    static const char* const kNames[] = {"C.UTF-8", "C.utf8"};
    for (const char* name : kNames) {
        if (std::setlocale(LC_ALL, name)) {
            setenv("LC_ALL", name, 1);
            return;
        }
    }
    std::setlocale(LC_ALL, "C"); // no UTF-8 locale at all: Qt's own fallback and its warning stand
}

} // namespace tools
