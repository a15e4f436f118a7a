#pragma once

#include <streambuf>
#include <string>

namespace velmo::cli {

// A standard stream's output written straight to its file descriptor, with the first error kept
// so that it can be reported: a full disk or a closed standard output must not pass as a
// complete output.
class FdOutput : public std::streambuf {
public:
    explicit FdOutput(int fd);
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;
    ~FdOutput() override;

    // Writes what is buffered; false when anything written so far failed.
    bool Flush();
    // The error of the first write that failed (an errno value), 0 for none.
    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;

private:
    bool WriteOut(const char* bytes, std::size_t count);

    int fd_;
    int error_ = 0;
    std::string buffer_;
};

// Standard input, output or error that is closed gets a stand-in that fails every use of it
// (/dev/null opened the wrong way round), so that no file opened later takes its number and
// reading or writing it says it cannot. True when standard input was closed.
bool ReserveClosedStandardStreams();

// Whether standard input can be read at all (it was not closed when the program started).
bool StandardInputReadable();

}  // namespace velmo::cli
