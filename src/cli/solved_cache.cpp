/*
 * Keeps solved scores in a map and mirrors them in append-only files that several processes can
 * share. The constructor loads each file into the map, checking records and rewriting a damaged
 * file where it may; after that Find reads the map alone, and Add puts a new score in the map and
 * then in each usable file. A mutex guards the map, the notes and the file states between threads,
 * while flock on the file guards its bytes between processes. Trouble with a file becomes a note
 * and takes that file out of use, but the scores in memory go on working.
 */
#include "cli/solved_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>

namespace velmo::cli {

namespace {

// "velmo solved", then the version and the record size, little-endian.
constexpr std::string_view kMagic = "velmo solved";
// Load refuses a file with another number here, so a change of the record layout or of the meaning
// of its bytes needs a new one.
constexpr unsigned kVersion = 1;

// Writes the low `count` bytes of the value, lowest first: 24 in two bytes is 18 00 in hex. The
// string must already reach to `at + count`, as nothing is grown here.
void PutLittle(std::string& bytes, std::size_t at, std::uint64_t value, int count) {
    for (int k = 0; k < count; ++k) {
        bytes[at + static_cast<std::size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xFFU);
    }
}

// The inverse of PutLittle. The step through unsigned char matters: a byte from 0x80 up would
// otherwise be sign-extended and set all the higher bits.
std::uint64_t GetLittle(std::string_view bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int k = 0; k < count; ++k) {
        value |= std::uint64_t{static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)])}
                 << (8 * k);
    }
    return value;
}

// The 12 bytes of the magic, then two for the version and two for the record size, which fill the
// 16 of kHeaderSize exactly.
std::string Header() {
    std::string header(SolvedCache::kHeaderSize, '\0');
    header.replace(0, kMagic.size(), kMagic);
    PutLittle(header, 12, kVersion, 2);
    PutLittle(header, 14, SolvedCache::kRecordSize, 2);
    return header;
}

// FNV-1a over the record's first 20 bytes, started from the format's own value so that a
// record of zeros does not pass.
std::uint32_t Checksum(std::string_view record) {
    std::uint32_t hash = 2166136261U ^ 0x5A17EDU;
    for (std::size_t k = 0; k < 20; ++k) {
        hash ^= static_cast<unsigned char>(record[k]);
        hash *= 16777619U;
    }
    return hash;
}

// Layout: black discs at 0, white at 8, side at 16, score at 17, two zero bytes, checksum at 20.
// The checksum has to be written last since it covers all the bytes before it. A score of -6 is
// stored as 250.
std::string Record(const SolvedKey& key, int score) {
    std::string record(SolvedCache::kRecordSize, '\0');
    PutLittle(record, 0, key.black, 8);
    PutLittle(record, 8, key.white, 8);
    record[16] = static_cast<char>(key.toMove == Side::Black ? 0 : 1);
    record[17] = static_cast<char>(static_cast<std::uint8_t>(static_cast<std::int8_t>(score)));
    PutLittle(record, 20, Checksum(record), 4);
    return record;
}

// The record's position and score, when its checksum holds and it can be a solved position.
bool ParseRecord(std::string_view record, SolvedKey& key, int& score) {
    // The checksum comes first, so on a mismatch `key` and `score` are left as they were. When a
    // later check fails they have been overwritten, and the caller must not use them.
    if (GetLittle(record, 20, 4) != Checksum(record)) return false;
    key.black = GetLittle(record, 0, 8);
    key.white = GetLittle(record, 8, 8);
    const unsigned side = static_cast<unsigned char>(record[16]);
    // The score is kept as a two's-complement byte.
    const int stored = static_cast<unsigned char>(record[17]);
    // Undoes the byte form: 250 becomes -6, and 12 stays 12.
    score = stored >= 128 ? stored - 256 : stored;
    // With the empty squares given to the winner every final difference is even.
    const bool sound = (key.black & key.white) == 0 && side <= 1 && record[18] == 0 &&
                       record[19] == 0 && score >= -64 && score <= 64 && score % 2 == 0;
    key.toMove = side == 0 ? Side::Black : Side::White;
    return sound;
}

// Positions are given to pread explicitly, so the descriptor's own offset plays no part. An
// interrupted read is tried again.
bool ReadWhole(int fd, std::string& bytes) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    bytes.assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    // Fewer bytes may have come than fstat promised; the zero filling after them must not be taken
    // for records.
    bytes.resize(done);
    return true;
}

// pwrite may take only part of the bytes, so the loop goes on from where it stopped. A write of
// nothing counts as failure, which keeps the loop from running forever.
bool WriteWhole(int fd, std::string_view bytes, off_t at) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Closes the descriptor whatever way the function leaves; the lock goes with it.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

// Waits until the lock is granted; a signal during the wait starts it again, and any other error
// gives up with errno set for the caller's note.
bool Lock(int fd, int how) {
    while (flock(fd, how) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

}  // namespace

// Equal keys hash equally because just the compared fields go in. The side to move is mixed in so
// that the same discs with the other side to move usually land elsewhere, and the last shift
// brings high bits down into the low ones.
std::size_t SolvedKeyHash::operator()(const SolvedKey& key) const {
    std::uint64_t h = key.black * 0x9E3779B97F4A7C15ULL;
    h ^= (key.white + 0x632BE59BD9B4E019ULL + (h << 6) + (h >> 2));
    h ^= key.toMove == Side::Black ? 0 : 0xD6E8FEB86659FD93ULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// Empty paths are passed over, which is what UserCacheFile gives when it finds no folder. A path
// given twice is taken once, or Add would append each record to it twice.
SolvedCache::SolvedCache(const std::vector<std::string>& paths) {
    std::set<std::string> seen;
    for (const std::string& path : paths) {
        if (path.empty() || !seen.insert(path).second) continue;
        files_.push_back({path});
    }
    for (File& file : files_) Load(file);
}

// Runs from the constructor alone, before other threads can see the object, and therefore takes no
// mutex.
void SolvedCache::Load(File& file) {
    Descriptor fd(open(file.path.c_str(), O_RDWR | O_CLOEXEC));
    // A missing file is no failure: it stays writable, and Append creates it.
    if (fd.fd < 0 && errno == ENOENT) return;
    if (fd.fd < 0) {
        // A file that cannot be opened for writing may still be readable. Its scores are then
        // used, while Append and the clean-up below leave it alone.
        fd.fd = open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
        file.writable = false;
    }
    std::string bytes;
    // The exclusive lock is taken before reading because the file may be rewritten from what was
    // read; a record appended in between would be lost. A read-only file needs just the shared
    // lock.
    if (fd.fd < 0 || !Lock(fd.fd, file.writable ? LOCK_EX : LOCK_SH) || !ReadWhole(fd.fd, bytes)) {
        notes_.push_back(file.path + ": cannot be read (" + std::strerror(errno) +
                         "); solved positions are not kept there");
        file.failed = true;
        return;
    }
    const std::string header = Header();
    // A header cut short is what a run killed at its first write leaves.
    const bool cutHeader =
        bytes.size() < kHeaderSize && header.compare(0, bytes.size(), bytes) == 0;
    if (!cutHeader && bytes.compare(0, kMagic.size(), kMagic) != 0) {
        notes_.push_back(file.path +
                         ": not a cache of solved positions; it is neither used nor changed");
        file.failed = true;
        return;
    }
    if (!cutHeader &&
        (GetLittle(bytes, 12, 2) != kVersion || GetLittle(bytes, 14, 2) != kRecordSize)) {
        notes_.push_back(file.path +
                         ": a cache of another version of Velmo; it is neither used nor changed");
        file.failed = true;
        return;
    }
    // An empty file also passes as a cut header but is not counted as damage, so it is left as it
    // is until Append writes the header.
    std::size_t damaged = cutHeader && !bytes.empty() ? 1 : 0;
    std::string kept = header;
    // The positions given two scores, by their first 17 bytes.
    std::set<std::string> dropped;
    for (std::size_t at = kHeaderSize; at < bytes.size(); at += kRecordSize) {
        // A tail shorter than a record ends the loop: in a file of 70 bytes, records stand at 16
        // and 40, and the 6 bytes from 64 count as one damaged record.
        if (at + kRecordSize > bytes.size()) {
            ++damaged;
            break;
        }
        const std::string_view record = std::string_view(bytes).substr(at, kRecordSize);
        SolvedKey key;
        int score = 0;
        if (!ParseRecord(record, key, score)) {
            ++damaged;
            continue;
        }
        const std::string position(record.substr(0, 17));
        // Without this check a third record of a position already dropped would find the map empty
        // there and be accepted as if undisputed.
        if (dropped.count(position) > 0) {
            ++damaged;
            continue;
        }
        // The map spans all the files, so a position may be known from an earlier one. An equal
        // score is no conflict, and this file's record is kept.
        const auto [known, added] = scores_.try_emplace(key, score);
        if (!added && known->second != score) {
            // Two scores for one position: neither is trusted, and it will be solved again.
            ++damaged;
            dropped.insert(position);
            scores_.erase(known);
            continue;
        }
        kept.append(record);
    }
    if (damaged == 0) return;
    notes_.push_back(file.path + ": " + Plural(damaged, "damaged record", "damaged records") +
                     " of solved positions ignored" + (file.writable ? " and removed" : ""));
    if (!file.writable) return;
    // Only the good records are written back, in place and under the lock, so that runs
    // appending beside this one keep to the same file.
    std::string clean = header;
    // A second pass is needed because the first of two disagreeing records was already in `kept`
    // when the second turned up.
    for (std::size_t at = kHeaderSize; at + kRecordSize <= kept.size(); at += kRecordSize) {
        if (dropped.count(kept.substr(at, 17)) == 0) clean.append(kept, at, kRecordSize);
    }
    // Writing over the start does not shorten the file, so the truncation removes what is left of
    // the old records behind the good ones.
    if (!WriteWhole(fd.fd, clean, 0) || ftruncate(fd.fd, static_cast<off_t>(clean.size())) != 0) {
        notes_.push_back(file.path + ": cannot be written (" + std::strerror(errno) +
                         "); solved positions are not kept there");
        file.failed = true;
    }
}

// Add calls this with the mutex held. The file is opened, locked and closed again for each record,
// so other processes get their turn between records. After a failure the file is not tried again,
// which also keeps its note from being repeated.
void SolvedCache::Append(File& file, const std::string& record) {
    if (file.failed || !file.writable) return;
    auto fail = [&](const std::string& why) {
        notes_.push_back(file.path + ": " + why + "; solved positions are not kept there");
        file.failed = true;
    };
    const std::filesystem::path parent = std::filesystem::path(file.path).parent_path();
    std::error_code error;
    // The error is not looked at here: if the folder could not be made, the open below fails and
    // gives the reason.
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    Descriptor fd(open(file.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (fd.fd < 0 || !Lock(fd.fd, LOCK_EX)) {
        fail(std::string("cannot be written (") + std::strerror(errno) + ")");
        return;
    }
    struct stat info {};
    if (fstat(fd.fd, &info) != 0) {
        fail(std::string("cannot be written (") + std::strerror(errno) + ")");
        return;
    }
    auto size = static_cast<std::size_t>(info.st_size);
    // The header is checked again under the lock at every append, as another process may have
    // replaced the file since Load.
    if (size >= kHeaderSize) {
        std::string head(kHeaderSize, '\0');
        if (pread(fd.fd, head.data(), kHeaderSize, 0) != static_cast<ssize_t>(kHeaderSize) ||
            head != Header()) {
            fail("no longer a cache of solved positions");
            return;
        }
    } else {
        if (!WriteWhole(fd.fd, Header(), 0)) {
            fail(std::string("cannot be written (") + std::strerror(errno) + ")");
            return;
        }
        size = kHeaderSize;
    }
    // A record cut short by a killed run is written over.
    const std::size_t at = kHeaderSize + (size - kHeaderSize) / kRecordSize * kRecordSize;
    // The offset is rounded down to a whole record: with 70 bytes, (70 - 16) / 24 is 2, so the
    // record goes to 64 and covers the 6 stray bytes.
    if (!WriteWhole(fd.fd, record, static_cast<off_t>(at))) {
        fail(std::string("cannot be written (") + std::strerror(errno) + ")");
    }
}

std::optional<int> SolvedCache::Find(const SolvedKey& key) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = scores_.find(key);
    if (found == scores_.end()) return std::nullopt;
    return found->second;
}

// The first score of a position stands; a later Add for it changes neither the map nor the files.
// The mutex is held through the file writes, so other callers wait for them.
void SolvedCache::Add(const SolvedKey& key, int score) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!scores_.try_emplace(key, score).second) return;
    const std::string record = Record(key, score);
    for (File& file : files_) Append(file, record);
}

std::size_t SolvedCache::Size() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return scores_.size();
}

// The swap hands the notes over and empties the list in one step under the mutex, so no note is
// lost or given twice.
std::vector<std::string> SolvedCache::TakeNotes() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> notes;
    notes.swap(notes_);
    return notes;
}

std::string UserCacheFile() {
    std::filesystem::path folder;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_CACHE_HOME is to be ignored, as the base directory rules say.
    if (xdg != nullptr && xdg[0] == '/') {
        folder = xdg;
    } else if (home != nullptr && home[0] == '/') {
        folder = std::filesystem::path(home) / ".cache";
    } else {
        return {};
    }
    return (folder / "velmo" / "solved-positions").string();
}

std::string WorkbookCacheFile(const std::string& workbook) { return workbook + ".solved"; }

}  // namespace velmo::cli
