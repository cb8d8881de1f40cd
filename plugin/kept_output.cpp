/*
 * Defines the one kept output block, empty at start, and its release.
 */
#include "plugin/kept_output.h"

KeptOutput gKeptOutput = {nullptr, 0};

void ReleasePluginOutput() { ReleaseKeptOutput(&gKeptOutput); }
