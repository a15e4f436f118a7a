#include "text/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

namespace velmo {

namespace {

// Owns one conversion descriptor.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open's failure value is (iconv_t)-1 by its definition.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF are not well formed).
std::size_t SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i))) return 0;
    }
    return length;
}

// The bytes that one replacement stands for: a whole well-formed character, or one stray byte.
std::size_t ReplacedLength(std::string_view text) {
    const std::size_t length = SequenceLength(text);
    return length == 0 ? 1 : length;
}

// Without a converter nothing but ASCII can be trusted to come out right.
CodePageText AsciiOnly(std::string_view utf8) {
    CodePageText out;
    while (!utf8.empty()) {
        const auto lead = static_cast<unsigned char>(utf8.front());
        if (lead < 0x80) {
            out.bytes += static_cast<char>(lead);
            utf8.remove_prefix(1);
        } else {
            out.bytes += '?';
            out.replaced = true;
            utf8.remove_prefix(ReplacedLength(utf8));
        }
    }
    return out;
}

// UTF-8 to a one-byte code page.
CodePageText ToSingleByte(const char* codePage, std::string_view utf8) {
    Converter converter(codePage, "UTF-8");
    if (!converter.ok()) return AsciiOnly(utf8);
    CodePageText out;
    // One input byte never gives more than one output byte.
    out.bytes.resize(utf8.size());
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dest = out.bytes.data();
    std::size_t destLeft = out.bytes.size();
    while (inLeft > 0) {
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &dest, &destLeft);
        if (result != static_cast<std::size_t>(-1)) {
            // A non-zero count means characters were approximated, not kept.
            if (result > 0) out.replaced = true;
            break;
        }
        if (errno != EILSEQ && errno != EINVAL) {
            // Cannot happen with the room given; keep what came out and mark the rest.
            out.replaced = true;
            break;
        }
        *dest++ = '?';
        --destLeft;
        out.replaced = true;
        const std::size_t skip = ReplacedLength(std::string_view(in, inLeft));
        in += skip;
        inLeft -= skip;
    }
    out.bytes.resize(out.bytes.size() - destLeft);
    return out;
}

// A one-byte code page to UTF-8.
std::string FromSingleByte(const char* codePage, std::string_view bytes) {
    Converter converter("UTF-8", codePage);
    std::string out;
    if (!converter.ok()) {
        for (char c : bytes) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        return out;
    }
    // A Windows-1252 character takes at most three bytes in UTF-8.
    out.resize(bytes.size() * 3);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* dest = out.data();
    std::size_t destLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter.get(), &in, &inLeft, &dest, &destLeft) !=
            static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno != EILSEQ && errno != EINVAL) break;
        *dest++ = '?';
        --destLeft;
        ++in;
        --inLeft;
    }
    out.resize(out.size() - destLeft);
    return out;
}

}  // namespace

CodePageText ToWindows1252(std::string_view utf8) { return ToSingleByte("WINDOWS-1252", utf8); }

std::string FromWindows1252(std::string_view bytes) {
    return FromSingleByte("WINDOWS-1252", bytes);
}

CodePageText ToLatin1(std::string_view utf8) { return ToSingleByte("ISO-8859-1", utf8); }

std::string FromLatin1(std::string_view bytes) { return FromSingleByte("ISO-8859-1", bytes); }

bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

}  // namespace velmo
