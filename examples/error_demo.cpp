// How errors look to a program: a system exception raised deep inside, labelled by each
// procedure it passes, then reported.

#include <cstdio>

#include "CommandLine.h"
#include "orb/zembra.h"

using namespace zembra;

namespace {

// Raises and catches in the same procedure, so that the error leaves carrying this procedure's
// label.
void openAccount(const cZembra& z) {
    try {
        z.raiseBADPARAM(8, CompletedNO, "account number is empty");
    } catch (const platform::OrbError& e) {
        z.ErrReraise(platform::ErrObject(e.record()), "Bank.openAccount");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const examples::CommandLine line("error_demo",
                                     "Raises a system exception through two procedures and shows how it is reported.",
                                     "", {});
    if (!line.parse(argc, argv).empty()) line.fail("takes no arguments");
    cZembra z;
    try {
        try {
            openAccount(z);
        } catch (const platform::OrbError& e) {
            platform::ErrObject err(e.record());
            // The error is parked in z before any clean-up and fetched again by ErrLoad for the
            // re-raise, so an error met during clean-up need not replace the one being reported.
            z.ErrSave(err);
            // clean-up that may fail would run here
            z.ErrReraise(*z.ErrLoad(), "Teller.serve");
        }
    } catch (const platform::OrbError& e) {
        // %X takes an unsigned argument; the cast prints a negative number as its bit pattern, -1
        // as 0xFFFFFFFF.
        std::printf("Number:      0x%08X\n", static_cast<unsigned>(e.Number()));
        std::printf("Source:      %s\n", e.Source().c_str());
        std::printf("Description: %s\n", e.Description().c_str());
        std::printf("System exception: %s\n", z.ErrIsSystemEx() ? "yes" : "no");
        // Pushes the buffered lines out before ErrMsgBox shows the same error.
        std::fflush(stdout);
        platform::ErrObject shown(e.record());
        z.ErrMsgBox(shown, "error_demo");
    }
    return 0;
}
