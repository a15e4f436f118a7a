#include "records_helpers.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sstream>

namespace velmo::test {

records::GameSinks Collect(ReadAll& into) {
    return {
        [&into](records::GameRecord&& game) {
            into.games.push_back(std::move(game));
            return true;
        },
        [&into](records::ReadProblem&& problem) { into.problems.push_back(std::move(problem)); }};
}

ReadAll ReadAs(records::Format format, const std::string& bytes, const records::WthorNames& names) {
    ReadAll all;
    std::istringstream in(bytes);
    records::ReadFormat(format, in, names, Collect(all));
    return all;
}

ReadAll ReadFile(const std::string& path) {
    ReadAll all;
    all.outcome = records::ReadGames(path, Collect(all));
    return all;
}

std::string DataPath(const std::string& name) {
    return std::string(VELMO_TEST_DATA_DIR) + "/" + name;
}

std::string MoveString(const records::GameRecord& game) {
    std::string text;
    for (const Square square : game.moves) square.AppendName(text);
    return text;
}

std::string Packed(Packing packing, const std::vector<std::pair<std::string, std::string>>& files) {
    archive* writer = archive_write_new();
    bool members = false;
    switch (packing) {
        case Packing::Gzip:
            archive_write_add_filter_gzip(writer);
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
    std::vector<char> buffer(4 << 20);
    std::size_t used = 0;
    EXPECT_EQ(archive_write_open_memory(writer, buffer.data(), buffer.size(), &used), ARCHIVE_OK);
    for (const auto& [name, bytes] : files) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
        EXPECT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << archive_error_string(writer);
        EXPECT_EQ(archive_write_data(writer, bytes.data(), bytes.size()),
                  static_cast<la_ssize_t>(bytes.size()));
        archive_entry_free(entry);
        if (!members) break;
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return std::string(buffer.data(), used);
}

std::string Describe(const std::vector<records::ReadProblem>& problems) {
    std::string text;
    for (const records::ReadProblem& p : problems) {
        text += (p.file.empty() ? "" : p.file + ":") + std::to_string(p.game) + ":" +
                std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + p.message + "\n";
    }
    return text;
}

}  // namespace velmo::test
