#include <unistd.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <ostream>

#include "cli/command_line.h"
#include "cli/inputs.h"
#include "cli/output.h"
#include "cli/progress.h"

int main(int argc, char** argv) {
    try {
        velmo::cli::ReserveClosedStandardStreams();
        velmo::cli::FdOutput outBuffer(1);
        velmo::cli::FdOutput errBuffer(2);
        std::ostream out(&outBuffer);
        std::ostream err(&errBuffer);
        // Messages and the progress line go out as they are made.
        err << std::unitbuf;
        velmo::cli::CommandContext context{out, err,
                                           velmo::cli::Progress::StandardErrorIsTerminal()};
        int status = velmo::cli::RunCommandLine(argc, argv, context);
        if (!outBuffer.Flush()) {
            err << "velmo-cli: cannot write standard output: " << std::strerror(outBuffer.Error())
                << '\n';
            status = velmo::cli::kUnreadable;
        }
        errBuffer.Flush();
        return status;
    } catch (...) {
        // Nothing may escape as an abort; the message is all that can still be given.
        static const char message[] = "velmo-cli: the command failed\n";
        static_cast<void>(write(2, message, sizeof message - 1));
        return velmo::cli::kUnreadable;
    }
}
