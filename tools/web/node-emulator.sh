#!/bin/sh
# Runs configure-time test programs that CMake builds for the browser. emcmake's own
# emulator line passes a flag newer Node releases refuse, which turns every size check
# into garbage; this one passes nothing Node could reject.
exec node --no-experimental-fetch "$@"
