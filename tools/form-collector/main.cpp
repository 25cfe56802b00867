// slate-form-collector --port N --out FILE [--mode ok|404|hang] [--port-file F] [--host H]
// Runs until SIGINT or SIGTERM. See README.md.
#include "tools/form-collector/collector.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <string>

namespace {

// Returns 2 so a caller can print and leave main in one statement; a null why prints the help text
// without an error line, as --help does before exiting with 0.
int usage(const char* why) {
    if (why) std::cerr << "slate-form-collector: " << why << "\n";
    std::cerr
        << "usage: slate-form-collector --port N --out FILE [--mode ok|404|hang] [--port-file F] [--host H]\n"
           "  --port 0 picks a free port; with --port-file it is written there once the port listens.\n";
    return 2;
}

bool writePortFile(const std::string& path, int port) {
    // Written whole and renamed into place, so a reader never sees half a number.
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::trunc);
        if (!f) return false;
        f << port << "\n";
        // Flushed by hand because the destructor would drop a write error, and a short file would
        // then be renamed into place. The inner scope closes the stream before the rename.
        if (!f.flush()) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", out, portFile, modeName = "ok";
    // -1 means "not given", since 0 is a valid port.
    int port = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value, so the loop doesn't read it as an option. The next argument is
        // taken whatever it looks like: "--out --mode" sets out to "--mode".
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") return usage(nullptr), 0;
        // Checked before a value is taken, so a misspelt last option is reported as unknown, and
        // the final else below can only be --host.
        if (a != "--port" && a != "--out" && a != "--mode" && a != "--port-file" && a != "--host")
            return usage(("unknown option " + a).c_str());
        if (!(v = value())) return usage(("missing value for " + a).c_str());
        if (a == "--port") {
            char* end = nullptr;
            long p = std::strtol(v, &end, 10);
            // *v rejects an empty string and *end trailing text: "80x" stops at "x". An
            // overflowing number is clamped by strtol and fails the range check.
            if (!*v || *end || p < 0 || p > 65535) return usage("--port needs a number from 0 to 65535");
            port = static_cast<int>(p);
        } else if (a == "--out") {
            out = v;
        } else if (a == "--mode") {
            modeName = v;
        } else if (a == "--port-file") {
            portFile = v;
        } else {
            host = v;
        }
    }
    if (port < 0) return usage("--port is required");
    if (out.empty()) return usage("--out is required");
    auto mode = slate::tools::parseCollectorMode(modeName);
    if (!mode) return usage("--mode must be ok, 404 or hang");

    // Block the stop signals in every thread; one thread waits for them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before start(), because new threads inherit the mask; a serving thread without it
    // could take the signal and end the process before stop() runs.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    slate::tools::FormCollector collector(*mode, out);
    int bound = 0;
    try {
        bound = collector.start(host, port);
    } catch (const std::exception& e) {
        std::cerr << "slate-form-collector: " << e.what() << "\n";
        return 1;
    }
    if (!portFile.empty() && !writePortFile(portFile, bound)) {
        std::cerr << "slate-form-collector: cannot write " << portFile << "\n";
        return 1;
    }
    std::cout << "slate-form-collector listening on http://" << host << ":" << bound << "/ (mode " << modeName
              << "), appending posts to " << out << std::endl;

    int sig = 0;
    sigwait(&stopSignals, &sig);
    collector.stop();
    // Counted after stop() has joined the serving thread.
    std::cout << "slate-form-collector stopped (" << collector.posts().size() << " posts)" << std::endl;
    return 0;
}
