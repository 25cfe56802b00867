#pragma once
namespace slate::platform {
// Parses the command line, sets up the services and runs the frame loop.
int runApp(int argc, char** argv);
}
