#pragma once
// ORXCfgExpressionData: the stored form of one expression as text, a plain
// value owned by its caller. All fields are public.
//
// Equality contract: two records never compare equal, not even a record with
// itself (operator== is always 0, operator!= always 1). Callers rely on it:
// every search by value in a list of these records finds nothing.
//
//   ORXCfgExpressionData data(bin, compiled, criteria, impacting, models);
//   ORXCfgExpressionData copy(data);  // independent copy of the five fields
#include <vector>

#include "ORXResult.h"
#include "ORXUnicodeString.h"

class PLMCfgBinaryExprData;
class PLMCfgEeExpressionContext;

class ORXCfgExpressionData {
public:
  ORXCfgExpressionData();  // all five fields empty
  // The two texts first, then the three lists in field order.
  ORXCfgExpressionData(const ORXUnicodeString& in_expressionBin, const ORXUnicodeString& in_compiledBin,
                       const std::vector<ORXUnicodeString>& in_expressionCriteria,
                       const std::vector<ORXUnicodeString>& in_expressionImpactingCriteria,
                       const std::vector<ORXUnicodeString>& in_expressionCriteriaDictionaries);
  // As above; compiledBin stays empty.
  ORXCfgExpressionData(const ORXUnicodeString& in_expressionBin,
                       const std::vector<ORXUnicodeString>& in_expressionCriteria,
                       const std::vector<ORXUnicodeString>& in_expressionImpactingCriteria,
                       const std::vector<ORXUnicodeString>& in_expressionCriteriaDictionaries);
  ORXCfgExpressionData(const ORXCfgExpressionData& in_other);
  ORXCfgExpressionData& operator=(const ORXCfgExpressionData& in_other);
  ~ORXCfgExpressionData();  // not virtual

  int operator==(const ORXCfgExpressionData& in_other) const;  // 0, always
  int operator!=(const ORXCfgExpressionData& in_other) const;  // 1, always

  // "expressionBin = …\n", "compiledBin = …\n", then the headings "criteria\n",
  // "models\n", "impacting\n", each followed by its UUID texts, one per line.
  ORXUnicodeString toString() const;

  // Fills io_data from the record: dependencies type 1, the binary buffer
  // decoded from expressionBin, the three UUID lists resolved in in_context,
  // then the volatile criteria list. An empty expressionBin gives S_OK with
  // only the dependencies type set. Stops at the first failing step with its
  // code: what earlier steps put into io_data stays, the failing step's list
  // is emptied. The objects put into the lists remain in_context's.
  HRESULT generateCfgBinaryExprData(const PLMCfgEeExpressionContext& in_context,
                                    PLMCfgBinaryExprData& io_data) const;

  ORXUnicodeString expressionBin;  // binary expression in the engine's text encoding; empty: none
  std::vector<ORXUnicodeString> m_expressionCriteria;              // UUID texts, in written order
  std::vector<ORXUnicodeString> m_expressionImpactingCriteria;     // UUID texts, in written order
  std::vector<ORXUnicodeString> m_expressionCriteriaDictionaries;  // model UUID texts, in written order
  ORXUnicodeString compiledBin;  // compiled binary in the same encoding; empty: not computed
};
