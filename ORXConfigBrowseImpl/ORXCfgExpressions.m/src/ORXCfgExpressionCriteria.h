#pragma once
// ORXCfgExpressionCriteria: GetConfigCriteria and HasConfigCriteria of the
// engine-backed expressions (effectivity, filter, change, product
// configuration), one body for all four. Each class gives its compiled
// binary (its own GetCompiledBinaryCache), the domain it is classified in
// and its channel; the kinds come from ORXCfgExpressionHelper::HasConfigCriteria
// for engine view 2 (current) and no model.
//
// Kinds listed: among 25, 24, 22, 26, 21, 23, 31, in this order, those the
// compiled binary uses. A kind asked is found when it is listed; besides,
// 2 (any evolution kind) when one of 25, 24, 22, 26, 21, 23 is listed, 27
// (a date) when 25 or 24 is, and 3 (variant) when 31 is. Kinds 1, 4, 41, 42
// are never found. Stateless; reads and changes nothing of the expression.
#include <functional>

#include "ORXBinary.h"
#include "ORXCfgExpressionComparisons.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXRawCollint.h"
#include "ORXResult.h"

class ORXCfgExpressionCriteria {
public:
  ORXCfgExpressionCriteria() = delete;

  typedef ORXCfgExpressionComparisons::Channel Channel;

  // No compiled binary: S_OK and an empty list. A failing domain read or
  // classification: its code, the list empty.
  static HRESULT GetConfigCriteria(const Channel& in_channel,
                                   const std::function<HRESULT(ORXBinary&)>& in_getCompiledBinary,
                                   const std::function<HRESULT(ORXCfgDiversityDomain&)>& in_getDomain,
                                   ORXRawCollint& io_criteria);

  // S_OK when the kind is found among the kinds listed, else S_FALSE.
  static HRESULT Find(const ORXRawCollint& in_listed, ORXCfgConfigCriteria in_criteria);
};
