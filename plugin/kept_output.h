// The plug-in's output block kept between replacements: part of the call
// state, shared by vok_ReplaceAll and vok_Replace, which never overlap.
#pragma once

#include "ops/output_buffer.h"

extern KeptOutput gKeptOutput;

// Releases the kept block: when the plug-in is unloaded, and wherever a
// test wants the state of a freshly loaded plug-in.
void ReleasePluginOutput();
