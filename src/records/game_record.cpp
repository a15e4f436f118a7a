#include "records/game_record.h"

#include <string_view>

namespace velmo::records {

namespace {

struct NamedFormat {
    Format format;
    const char* name;
};

constexpr NamedFormat kFormatNames[] = {
    {Format::Wthor, "wthor"}, {Format::Ggf, "ggf"},     {Format::MoveList, "moves"},
    {Format::Text, "text"},   {Format::Isaac, "isaac"},
};

}  // namespace

const char* FormatName(Format format) {
    for (const NamedFormat& named : kFormatNames) {
        if (named.format == format) return named.name;
    }
    return "";
}

std::optional<Format> FormatFromName(std::string_view name) {
    for (const NamedFormat& named : kFormatNames) {
        if (name == named.name) return named.format;
    }
    return std::nullopt;
}

}  // namespace velmo::records
