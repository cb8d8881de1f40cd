// The plug-in's four text methods done by the library, with the results
// and statuses the plug-in gives (ops/status.h), for vokhost --lines:
// vok_CountFields, vok_NthField, vok_ReplaceAll and vok_Replace, called
// once per line without the stand-in host.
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

// A replacement's result, in a block kept from call to call.
struct ResultBlock {
  char* data = nullptr;
  size_t capacity = 0;

  ResultBlock() = default;
  ResultBlock(const ResultBlock&) = delete;
  ResultBlock& operator=(const ResultBlock&) = delete;
  ~ResultBlock();
};

struct TextResult {
  int32_t integer = 0;     // CountFields
  std::string_view bytes;  // the others: in the source or the block
  int16_t status = 0;
};

// One call: `strings` are the method's String arguments in order, `field`
// NthField's field number, `flags` the library's comparison flags.
TextResult CallTextMethod(TextMethod method, const std::string_view* strings,
                          int32_t field, unsigned flags, ResultBlock* block);

// CountFields or NthField with the line as the source and a separator that
// is not empty (and for NthField a field number from 1): the same result,
// from the separators `hits` finds for many lines at once.
TextResult FieldsOfLine(TextMethod method, int32_t field, const TextLine& line,
                        const LinePlace& place, SeparatorHits* hits);

// ReplaceAll or Replace with the line as the source and an old string (the
// separator of `hits`) that is not empty, by `with`: the same result, from
// the occurrences `hits` finds for many lines at once, built in `out`.
TextResult ReplaceInLine(TextMethod method, std::string_view with,
                         const TextLine& line, const LinePlace& place,
                         SeparatorHits* hits, std::string* out);

}  // namespace vokhost
