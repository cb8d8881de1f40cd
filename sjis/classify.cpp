// The rule a separator is searched by, from its own bytes.
#include "sjis/separator_rule.h"
#include "sjis/sjis_chars.h"

SeparatorRule ClassifySeparator(const unsigned char* P, uint32_t L,
                                bool folds) {
  const bool firstMayTrail = IsSjisTrail(P[0]);
  if (!folds) return SeparatorRule{!firstMayTrail, false, false};
  bool letter = false;       // a single-byte letter
  bool lead = false;         // a lead byte, paired or alone
  bool letterTrail = false;  // a double-byte character ending in a letter
  for (uint32_t i = 0; i < L; ++i) {
    if (IsSjisLead(P[i])) {
      lead = true;
      if (i + 1 < L && IsSjisTrail(P[i + 1]))
        letterTrail |= IsAsciiLetter(P[++i]);
    } else if (IsAsciiLetter(P[i])) {
      letter = true;
    }
  }
  // Folded letters or a lead byte make boundaries matter wherever the
  // first byte may be a trail byte; the scan checks them only there.
  return SeparatorRule{!letter && !lead && !firstMayTrail, letter,
                       letter && letterTrail};
}
