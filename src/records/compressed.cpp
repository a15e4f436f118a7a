// Compressed inputs (.gz, .bz2, .xz, and the members of .zip and .tar archives) through
// libarchive, known by their first bytes like every other input.
#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <streambuf>
#include <string>

#include "records/read_support.h"

namespace velmo::records::detail {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// Where a tar header (POSIX and GNU alike) carries "ustar".
constexpr std::size_t kTarMark = 257;

// What libarchive reads from: the input's stream buffer, in chunks.
struct Source {
    std::streambuf* in = nullptr;
    char chunk[kChunk];
};

la_ssize_t ReadSource(archive*, void* data, const void** buffer) {
    auto* source = static_cast<Source*>(data);
    *buffer = source->chunk;
    const std::streamsize got = source->in->sgetn(source->chunk, sizeof source->chunk);
    return got > 0 ? static_cast<la_ssize_t>(got) : 0;
}

// One member's bytes as a stream buffer; an error of the library ends it and is kept.
class MemberBuffer : public std::streambuf {
public:
    explicit MemberBuffer(archive* reader) : reader_(reader) {}
    const std::string& Error() const { return error_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (!error_.empty()) return traits_type::eof();
        const la_ssize_t got = archive_read_data(reader_, chunk_, sizeof chunk_);
        if (got < 0) {
            const char* why = archive_error_string(reader_);
            error_ = why ? why : "the data is damaged";
            return traits_type::eof();
        }
        if (got == 0) return traits_type::eof();
        setg(chunk_, chunk_, chunk_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    archive* reader_;
    std::string error_;
    char chunk_[kChunk];
};

struct ArchiveDeleter {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

}  // namespace

Compression CompressionOf(std::string_view head) {
    if (head.starts_with("\x1F\x8B")) return Compression::Gzip;
    if (head.starts_with("BZh")) return Compression::Bzip2;
    if (head.starts_with(std::string_view("\xFD"
                                          "7zXZ\0",
                                          6)))
        return Compression::Xz;
    if (head.starts_with("PK\x03\x04") || head.starts_with("PK\x05\x06")) return Compression::Zip;
    if (head.size() >= kTarMark + 5 && head.substr(kTarMark, 5) == "ustar") return Compression::Tar;
    return Compression::None;
}

std::optional<std::string> ReadArchive(std::string_view head, std::streambuf& in,
                                       const ArchiveMember& member) {
    const std::unique_ptr<archive, ArchiveDeleter> reader(archive_read_new());
    if (!reader) return std::string("no memory to read it");
    if (CompressionOf(head) == Compression::Zip) {
        archive_read_support_format_zip(reader.get());
    } else {
        // The zip reader looks far ahead for its members: it is not asked about a stream.
        archive_read_support_filter_gzip(reader.get());
        archive_read_support_filter_bzip2(reader.get());
        archive_read_support_filter_xz(reader.get());
        archive_read_support_format_tar(reader.get());
        archive_read_support_format_raw(reader.get());
        archive_read_support_format_empty(reader.get());
    }
    auto source = std::make_unique<Source>();
    source->in = &in;
    if (archive_read_open(reader.get(), source.get(), nullptr, ReadSource, nullptr) != ARCHIVE_OK) {
        const char* why = archive_error_string(reader.get());
        return std::string(why ? why : "it cannot be opened");
    }
    while (true) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) return std::nullopt;
        if (status < ARCHIVE_WARN) {
            const char* why = archive_error_string(reader.get());
            return std::string(why ? why : "the data is damaged");
        }
        if (archive_entry_filetype(entry) != AE_IFREG) continue;
        // A stream that is only compressed (.gz, .bz2, .xz) is the file itself, without a name.
        const bool whole = archive_format(reader.get()) == ARCHIVE_FORMAT_RAW;
        const char* name = archive_entry_pathname(entry);
        MemberBuffer data(reader.get());
        if (!member(whole ? std::string() : std::string(name ? name : "?"), data)) {
            return std::nullopt;
        }
        if (!data.Error().empty()) return data.Error();
    }
}

}  // namespace velmo::records::detail
