// The per-line path of vokhost --lines for the plug-in's four text methods
// (vok_CountFields, vok_NthField, vok_ReplaceAll, vok_Replace) with the
// line as the source: the separators found by the library for many lines
// at once, and the plug-in's own rules (ops/method_rules.h) for the
// results and statuses, without the stand-in host. Every other call goes
// through the plug-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/registered_method.h"
#include "tools/vokhost/line_loop.h"
#include "tools/vokhost/separator_hits.h"
#include "tools/vokhost/text_lines.h"

namespace vokhost {

enum class TextMethod { None, CountFields, NthField, ReplaceAll, Replace };

// The text method that `method` is, by its name and types; None for any
// other.
TextMethod TextMethodOf(const host::RegisteredMethod& method);

struct TextResult {
  int32_t integer = 0;     // CountFields
  std::string_view bytes;  // the others: in the line or the result built
  int16_t status = 0;
};

// CountFields or NthField (field number `field`) with the line as the
// source and the separator of `hits`, which is not empty: the plug-in's
// result and status.
TextResult FieldsOfLine(TextMethod method, int32_t field, const TextLine& line,
                        const LinePlace& place, SeparatorHits* hits);

// ReplaceAll or Replace with the line as the source and an old string (the
// separator of `hits`) that is not empty, by `with`: the plug-in's result
// and status, built in `out` when anything is replaced.
TextResult ReplaceInLine(TextMethod method, std::string_view with,
                         const TextLine& line, const LinePlace& place,
                         SeparatorHits* hits, std::string* out);

}  // namespace vokhost
