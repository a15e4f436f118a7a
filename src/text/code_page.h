#pragma once

#include <string>
#include <string_view>

namespace velmo {

// Text in the Windows-1252 code page, one byte per character.
struct CodePageText {
    std::string bytes;
    // Some character could not be held by the code page (or was not valid UTF-8) and became "?".
    bool replaced = false;
};

// Converts UTF-8 to Windows-1252. Every character of the input gives exactly one byte: a
// character the code page lacks becomes "?", and so does each byte of a malformed sequence.
CodePageText ToWindows1252(std::string_view utf8);

// Converts Windows-1252 back to UTF-8, for showing bytes to the user; a byte the code page
// leaves undefined becomes "?".
std::string FromWindows1252(std::string_view bytes);

// The same for Latin-1 (ISO 8859-1), the code page of WTHOR's name lists.
CodePageText ToLatin1(std::string_view utf8);
std::string FromLatin1(std::string_view bytes);

// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

}  // namespace velmo
