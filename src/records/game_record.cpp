/*
 * Works out years and calendar dates from the date texts of game records, and turns formats into
 * short names and back. A date text is first tried as a count of seconds, which is cut down to
 * whole days and then to year, month and day with integer arithmetic. When it is no such count,
 * YearOfDate looks through the runs of digits for a year, while DateOfSeconds gives nothing. The
 * two name lookups share one table, so a name given out is also understood when it comes back.
 */
#include "records/game_record.h"

#include <cstdint>
#include <string_view>

namespace velmo::records {

namespace {

struct NamedFormat {
    Format format;
    const char* name;
};

// A format without a row here gets the name "" and cannot be chosen by name.
constexpr NamedFormat kFormatNames[] = {
    {Format::Wthor, "wthor"}, {Format::Ggf, "ggf"},     {Format::MoveList, "moves"},
    {Format::Text, "text"},   {Format::Isaac, "isaac"}, {Format::Pgn, "pgn"},
    {Format::Csv, "csv"},
};

constexpr int kFirstYear = 1800;
constexpr int kLastYear = 2200;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text and lives no longer than that text.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Seconds since 1970 when `text` is nothing but digits (a fraction allowed), nine of them or
// more (from 1973 on); servers write the time a game ended that way.
std::optional<std::int64_t> SecondsOf(std::string_view text) {
    text = Trimmed(text);
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) ++digits;
    // Eight digits are left to YearOfDate as a date such as 19990605. The upper limit of twelve
    // keeps the sum below far inside 64 bits.
    if (digits < 9 || digits > 12) return std::nullopt;
    std::string_view rest = text.substr(digits);
    // The fraction is checked for digits but dropped, not rounded.
    if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    for (char c : rest) {
        if (!IsDigit(c)) return std::nullopt;
    }
    std::int64_t seconds = 0;
    for (std::size_t k = 0; k < digits; ++k) seconds = 10 * seconds + (text[k] - '0');
    return seconds;
}

struct CivilDate {
    std::int64_t year;
    unsigned month, day;
};

// The calendar date of a day counted from 1970-01-01 (Howard Hinnant's civil_from_days).
CivilDate CivilFromDays(std::int64_t days) {
    // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of a counted year.
    days += 719468;
    // An era is 400 years, 146097 days. For 940606712 seconds, day 10886 becomes 730354: era 4,
    // day 145966 of it, year 399, day 235 of that year, so 1999-10-22.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    // January and February close a year counted from March, so they belong to the next calendar
    // year.
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
    return {year, month, day};
}

}  // namespace

std::optional<std::string> DateOfSeconds(std::string_view date) {
    const std::optional<std::int64_t> seconds = SecondsOf(date);
    if (!seconds) return std::nullopt;
    const CivilDate civil = CivilFromDays(*seconds / 86400);
    std::string text = std::to_string(civil.year) + "-";
    if (civil.month < 10) text += '0';
    text += std::to_string(civil.month) + "-";
    if (civil.day < 10) text += '0';
    text += std::to_string(civil.day);
    return text;
}

std::optional<int> YearOfDate(std::string_view date) {
    if (const auto seconds = SecondsOf(date)) {
        const CivilDate civil = CivilFromDays(*seconds / 86400);
        // A count of seconds outside the range gives nothing at once; its digits are not searched
        // for a year.
        if (civil.year < kFirstYear || civil.year > kLastYear) return std::nullopt;
        return static_cast<int>(civil.year);
    }
    // The first run of four digits that is a year ("1999", "1999-06-05", "05/06/1999"), or of eight
    // with the year first ("19990605").
    for (std::size_t k = 0; k < date.size();) {
        if (!IsDigit(date[k])) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < date.size() && IsDigit(date[end])) ++end;
        // In "05/06/1999" the runs 05 and 06 are too short and 1999 is taken. "05061999" reads as
        // year 506 and is passed over.
        if (end - k == 4 || end - k == 8) {
            const int year = (date[k] - '0') * 1000 + (date[k + 1] - '0') * 100 +
                             (date[k + 2] - '0') * 10 + (date[k + 3] - '0');
            if (year >= kFirstYear && year <= kLastYear) return year;
        }
        // Jumps the whole run, so the 2000 inside 12000 is not taken for a year.
        k = end;
    }
    return std::nullopt;
}

const char* FormatName(Format format) {
    for (const NamedFormat& named : kFormatNames) {
        if (named.format == format) return named.name;
    }
    return "";
}

std::optional<Format> FormatFromName(std::string_view name) {
    for (const NamedFormat& named : kFormatNames) {
        // The match is exact, so "GGF" gives nothing.
        if (name == named.name) return named.format;
    }
    return std::nullopt;
}

}  // namespace velmo::records
