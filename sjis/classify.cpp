#include "sjis/sep_kind.h"
#include "sjis/sjis_chars.h"

SepKind ClassifySeparator(const unsigned char* P, uint32_t L,
                          int16_t checkType) {
  if (checkType != 0) return IsSjisTrail(P[0]) ? SepExact : SepPlain;

  bool hasLeadOrLetter = false;
  bool hasLetter = false;
  bool firstIsLetter = false;
  bool hasNonLetter = false;
  bool hasLowerTrail = false;
  bool hasLetterTrail = false;
  for (uint32_t i = 0; i < L; ++i) {
    if (IsSjisLead(P[i])) {
      if (i + 1 < L && IsSjisTrail(P[i + 1])) {
        ++i;
        if (P[i] >= 0x61 && P[i] <= 0x7A) hasLowerTrail = true;
        if (IsAsciiLetter(P[i])) hasLetterTrail = true;
      }
      hasNonLetter = true;
      hasLeadOrLetter = true;
    } else if (IsAsciiLetter(P[i])) {
      hasLetter = true;
      hasLeadOrLetter = true;
      if (i == 0) firstIsLetter = true;
    } else {
      hasNonLetter = true;
    }
  }

  int kind = int{hasLeadOrLetter} + int{hasLetter} + int{firstIsLetter};
  // A separator that begins with a byte of the trail class could match
  // inside a double-byte character, whatever its length: check boundaries.
  if (kind == 0 && IsSjisTrail(P[0])) kind = SepExact;
  if (kind == 3 && hasNonLetter)
    kind = hasLowerTrail ? SepFoldVerify : SepFoldLead;
  // The folded search would let a double-byte character whose trail is a
  // letter match another one: such separators have every hit verified.
  if (kind >= SepFoldInner && kind <= SepFoldLead && hasLetterTrail)
    kind = SepFoldVerify;
  return static_cast<SepKind>(kind);
}
