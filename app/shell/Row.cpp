/*
 * Registers Row as a component; it adds no behaviour of its own.
 */
#include "shell/Row.h"

SLATE_COMPONENT(Row)
