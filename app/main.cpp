/*
 * Runs the app with registerAppComponents as callback; runApp's result is the exit code.
 */
#include "app_components.h"

#include "engine/platform/app_main.h"

int main(int argc, char** argv) {
    return slate::platform::runApp(argc, argv, registerAppComponents);
}
