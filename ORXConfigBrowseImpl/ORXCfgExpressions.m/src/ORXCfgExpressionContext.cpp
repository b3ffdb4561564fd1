// The expression context record. It writes no trace.
#include "ORXCfgExpressionContext.h"

#include "ORXCfgFileStatics.h"

ORX_CFG_FILE_NAME_TEXTS()

ORXCfgExpressionContext::ORXCfgExpressionContext() = default;

// Room for all change references is reserved first, so the copying loop does not reallocate.
ORXCfgExpressionContext::ORXCfgExpressionContext(const ORXCfgExpressionContext& in_other)
    : listXMLDicos(in_other.listXMLDicos) {
  listChangeRefs.reserve(in_other.listChangeRefs.size());
  for (const ORXCfgChangeRefData& change : in_other.listChangeRefs) listChangeRefs.push_back(change);
  listDWSRefs = in_other.listDWSRefs;
}

ORXCfgExpressionContext& ORXCfgExpressionContext::operator=(const ORXCfgExpressionContext& in_other) {
  // Assigning a record to itself leaves it untouched.
  if (this != &in_other) {
    listXMLDicos = in_other.listXMLDicos;
    listChangeRefs = in_other.listChangeRefs;
    listDWSRefs = in_other.listDWSRefs;
  }
  return *this;
}

ORXCfgExpressionContext::~ORXCfgExpressionContext() { Reset(); }

void ORXCfgExpressionContext::Reset() {
  listXMLDicos.clear();
  listChangeRefs.clear();
  listDWSRefs.clear();
}

// Dictionaries come first, then changes, each followed by a line break: entries A and B with one
// change C give three lines. The text leaves out listDWSRefs, so records differing only there read
// the same. An empty record gives an empty text.
ORXUnicodeString ORXCfgExpressionContext::toString() const {
  ORXUnicodeString text;
  for (const ORXUnicodeString& dico : listXMLDicos) {
    text += dico;
    text += "\n";
  }
  for (const ORXCfgChangeRefData& change : listChangeRefs) {
    text += change.toString();
    text += "\n";
  }
  return text;
}
