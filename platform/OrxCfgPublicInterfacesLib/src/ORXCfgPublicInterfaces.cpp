/*
 * Writes and empties the two identifier lists of a dependency set, and supplies the empty starting
 * list of reviewers.
 */
#include "ORXCfgDependenciesUID.h"
#include "ORXICfgExpressionReview.h"

void ORXCfgDependenciesUID::Reset() {
  Models.RemoveAll();
  ChangeActions.RemoveAll();
}

namespace {
// The heading is written for an empty list too: two empty lists give "Models\nChangeActions\n".
void AppendIdentifiers(const char* in_heading, const ORXListValORXPLMID& in_ids, ORXUnicodeString& io_text) {
  io_text += in_heading;
  io_text += "\n";
  for (int i = 1; i <= in_ids.Size(); ++i) io_text += in_ids[i].ToString(1) + "\n";
}
}  // namespace

ORXUnicodeString ORXCfgDependenciesUID::toString() const {
  ORXUnicodeString text;
  AppendIdentifiers("Models", Models, text);
  AppendIdentifiers("ChangeActions", ChangeActions, text);
  return text;
}

ORXListValORXUnicodeString ORXICfgExpressionReview::GetDefaultReviewers() { return ORXListValORXUnicodeString(); }
