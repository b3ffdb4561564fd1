#pragma once
// ORXCfgExpressionContext: what an engine expression context is built from,
// a value owned by its caller. All fields are public.
//
// Ownership: the lists hold their records by value; each change record owns
// its own expression data, so copying a context copies every change's data
// and destroying or resetting it deletes them.
//
//   ORXCfgExpressionContext ctx;
//   ctx.listXMLDicos.push_back(dicoXML);
//   ctx.listChangeRefs.push_back(change);  // the context keeps its own copy
#include <vector>

#include "ORXCfgChangeRefData.h"
#include "ORXCfgDWSRefData.h"
#include "ORXUnicodeString.h"

class ORXCfgExpressionContext {
public:
  ORXCfgExpressionContext();
  ORXCfgExpressionContext(const ORXCfgExpressionContext& in_other);
  // Each list becomes a copy of the source's; self-assignment changes nothing.
  ORXCfgExpressionContext& operator=(const ORXCfgExpressionContext& in_other);
  virtual ~ORXCfgExpressionContext();  // Reset, then the lists go

  // Empties the three lists; they keep their allocated storage.
  void Reset();

  // Each XML dictionary text and "\n", then each change's text and "\n".
  // The DWS references are not printed; an empty context gives "".
  ORXUnicodeString toString() const;

  std::vector<ORXUnicodeString> listXMLDicos;       // model dictionaries as XML text
  std::vector<ORXCfgChangeRefData> listChangeRefs;  // the changes known to the context
  std::vector<ORXCfgDWSRefData> listDWSRefs;        // carried and copied, never printed
};
