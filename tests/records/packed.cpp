/*
 * Packs files in memory with libarchive, so that tests can make compressed inputs without keeping
 * them on disk. The packing picks a filter, a format or both, then the entries go into one buffer,
 * and the bytes used come back as a string.
 */
#include "packed.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

namespace velmo::test {

std::string Packed(Packing packing, const std::vector<std::pair<std::string, std::string>>& files) {
    archive* writer = archive_write_new();
    bool members = false;
    switch (packing) {
        case Packing::Gzip:
            archive_write_add_filter_gzip(writer);
            // The raw format adds no names or headers, so the stream holds the bare bytes of a
            // single file.
            archive_write_set_format_raw(writer);
            break;
        case Packing::Bzip2:
            archive_write_add_filter_bzip2(writer);
            archive_write_set_format_raw(writer);
            break;
        case Packing::Xz:
            archive_write_add_filter_xz(writer);
            archive_write_set_format_raw(writer);
            break;
        case Packing::Zip:
            archive_write_set_format_zip(writer);
            members = true;
            break;
        case Packing::Tar:
            archive_write_set_format_ustar(writer);
            members = true;
            break;
        case Packing::TarGzip:
            archive_write_add_filter_gzip(writer);
            archive_write_set_format_ustar(writer);
            members = true;
            break;
    }
    // The packed result must fit into these 4 MiB, as the buffer does not grow.
    std::vector<char> buffer(4 << 20);
    std::size_t used = 0;
    EXPECT_EQ(archive_write_open_memory(writer, buffer.data(), buffer.size(), &used), ARCHIVE_OK);
    for (const auto& [name, bytes] : files) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size belongs in the entry's header, so it is set before the header is written.
        archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
        EXPECT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << archive_error_string(writer);
        EXPECT_EQ(archive_write_data(writer, bytes.data(), bytes.size()),
                  static_cast<la_ssize_t>(bytes.size()));
        archive_entry_free(entry);
        if (!members) break;
    }
    // Closing flushes what the filters still hold, so `used` is final only after it.
    archive_write_close(writer);
    archive_write_free(writer);
    return std::string(buffer.data(), used);
}

}  // namespace velmo::test
