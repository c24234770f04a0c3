#pragma once
// Text from outside the game (a file name, a word of a script) as it may be
// shown in a message: control characters, which could break a log line,
// move the cursor or hide what follows, appear escaped (\n, \t, \r, \0, else
// \xHH). Everything else is kept as it is.
#include <string>
#include <string_view>

namespace eng {

inline std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            out += ch;
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\0': out += "\\0"; break;
            default:
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace eng
