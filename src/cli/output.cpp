/*
 * Gives the program stream buffers that write straight to file descriptors and remember the first
 * error, so a failed output can be reported at the end. Text gathers in memory and goes out when
 * the buffer fills, on a flush, or on destruction. Separately, closed standard descriptors are
 * occupied at startup, so that a file opened later cannot receive their number.
 */
#include "cli/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace velmo::cli {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

FdOutput::FdOutput(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }

FdOutput::~FdOutput() { Flush(); }

bool FdOutput::WriteOut(const char* bytes, std::size_t count) {
    // After a failure the rest is dropped: the output is cut already, and the error says so.
    if (error_ != 0) return false;
    while (count > 0) {
        // The system may accept fewer bytes than offered, so the loop advances and offers the
        // rest; an interrupted call is simply repeated.
        const ssize_t written = write(fd_, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FdOutput::Flush() {
    WriteOut(buffer_.data(), buffer_.size());
    // Cleared even after a failure, so dropped output does not pile up in memory.
    buffer_.clear();
    return error_ == 0;
}

FdOutput::int_type FdOutput::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    buffer_.push_back(traits_type::to_char_type(c));
    if (buffer_.size() >= kBufferSize) Flush();
    return c;
}

int FdOutput::sync() { return Flush() ? 0 : -1; }

std::streamsize FdOutput::xsputn(const char* bytes, std::streamsize count) {
    buffer_.append(bytes, static_cast<std::size_t>(count));
    if (buffer_.size() >= kBufferSize) Flush();
    return count;
}

namespace {
bool standardInputClosed = false;
}

bool ReserveClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Input gets a stand-in that can only be written, output one that can only be read.
        const int standIn = open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        // open returns the lowest free descriptor, which may already be the wanted one; closing it
        // then would undo the reservation.
        if (standIn >= 0 && standIn != fd) {
            dup2(standIn, fd);
            close(standIn);
        }
        if (fd == 0) standardInputClosed = true;
    }
    return standardInputClosed;
}

bool StandardInputReadable() { return !standardInputClosed; }

}  // namespace velmo::cli
