#pragma once
// ORXCfgExpressionComparisons: IsEqual, IsIntersect and IsIncluding of the
// engine-backed expressions, one body per family:
//   - effectivity (ORXCfgEffectivityExpression);
//   - filter (ORXCfgFilterExpression and ORXCfgProductConfigurationExpression);
//   - change (ORXCfgChangeExpression).
// An operation finds the kind of the other expression by asking it, in this
// order, for ORXICfgEffectivityExpression, ORXICfgFilterExpression and
// ORXICfgChangeExpression, reaches its compiled binary through its
// ORXICfgPrivateExpression and hands both compiled binaries to the platform's
// ORXCfgExpressionComparisonServices. Which pairs are compared, with which
// form, argument order, views and modes, and what the others answer, is the
// table in docs/expression-comparisons.md.
//
// Stateless; read-only on both expressions. Error and body lines go to the
// calling class's channel. The result is written only where the table says;
// every interface obtained on the other expression is released on every path.
#include "ORXBinary.h"
#include "ORXBoolean.h"
#include "ORXCfgEngineEnums.h"
#include "ORXCfgExpressionComparisonServices.h"
#include "ORXListVal.h"
#include "ORXResult.h"

class ORXICfgExpressionAnalysis;
class PLMCfgInTraceClass;

class ORXCfgExpressionComparisons {
public:
  ORXCfgExpressionComparisons() = delete;

  enum Operation { Equal, Intersect, Including };

  // The calling class's trace channel and the base name of its lines.
  struct Channel {
    PLMCfgInTraceClass* trace;
    const char* traceBaseName;
  };

  // in_view: the effectivity's engine view; 3 (none) is compared as 0 (source).
  static HRESULT Effectivity(const Channel& in_channel, Operation in_operation, const ORXBinary& in_own,
                             PLMCfgExpressionView in_view, const ORXICfgExpressionAnalysis& in_other,
                             int& io_result);
  static HRESULT Filter(const Channel& in_channel, Operation in_operation, const ORXBinary& in_own,
                        const ORXICfgExpressionAnalysis& in_other, int& io_result);
  static HRESULT Change(const Channel& in_channel, Operation in_operation, const ORXBinary& in_own,
                        const ORXICfgExpressionAnalysis& in_other, int& io_result);

  // The four forms of the platform's service that the families call. The
  // operations call them through Current(); a test may put an object of its
  // own in their place (Replace answers the one replaced; null restores the
  // platform's).
  class Services {
  public:
    virtual ~Services() = default;
    // The list form with views of in_operation.
    virtual HRESULT ListWithViews(Operation in_operation, const ORXBinary& in_first, const ORXListValORXBinary& in_others,
                                  PLMCfgExpressionView in_view1, PLMCfgExpressionView in_view2,
                                  ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                                  PLMCfgComparisonMode in_mode2) const;
    virtual HRESULT ListIntersect(const ORXBinary& in_first, const ORXListValORXBinary& in_others,
                                  ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                                  PLMCfgComparisonMode in_mode2) const;
    virtual HRESULT PairEqual(const ORXBinary& in_first, const ORXBinary& in_second, PLMCfgComparisonMode in_mode,
                              unsigned char& out_answer) const;
    virtual HRESULT PairIntersect(const ORXBinary& in_first, const ORXBinary& in_second, unsigned char& out_answer,
                                  PLMCfgComparisonMode in_mode) const;

    static const Services& Current();
    static const Services* Replace(const Services* in_pServices);
  };
};
