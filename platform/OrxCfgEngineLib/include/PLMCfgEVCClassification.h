#pragma once
// PLMCfgEVCClassification: which kinds of criteria the functions of a
// compiled binary really depend on (filled by
// ORXCfgInfraExpressionToolbox::GetClassificationFromEvalObject).
//
// The flags are 0 or 1. The questions:
//   isVariant        a configuration feature's option;
//   isEvolutionType  an evolution series: 12 product states (serial 12 or
//                    tree 18), 14 manufacturing plans (serial 14 or tree 19),
//                    13 units; any other series answers 0;
//   isDate           a date (which dates are seen depends on the context the
//                    classification was filled for);
//   isMilestone      a milestone of a track;
//   isTrue, isFalse  every function classified is TRUE / FALSE (both 0 when
//                    nothing was classified);
//   isBoolean        isTrue or isFalse: the functions are constants.
// isNamedEff tells an opaque named effectivity (no expression of its own).
// isDateUpperBoundInfinite: some configuration whose date lies after every
// boundary point satisfies a function (set by the engine's criteria-types
// visitor; the toolbox's fills leave it 0).
//
// Construction flag: 0, each fill starts from an empty classification; 1,
// fills add to what earlier fills found (flags are or-ed, isTrue and isFalse
// and-ed). clear() empties it in either case.
//
// Ownership: a value.
//
//   PLMCfgEVCClassification c(0);
//   ORXCfgInfraExpressionToolbox::GetClassificationFromEvalObject(bin, ORXCfgInfraExpressionToolbox::Context_All, c, 2, 1);
//   if (c.isEvolutionType(12)) ...
class PLMCfgEVCClassification {
public:
  // The flags of one classification; fillers set them through AddFunction.
  unsigned char isVariant_ = 0;
  unsigned char isEvolution_ = 0;
  unsigned char isProductState_ = 0;
  unsigned char isManufPlan_ = 0;
  unsigned char isUnit_ = 0;
  unsigned char isDate_ = 0;
  unsigned char isMilestone_ = 0;
  unsigned char isNamedEff_ = 0;
  unsigned char isTrue_ = 0;
  unsigned char isFalse_ = 0;
  unsigned char isDateUpperBoundInfinite_ = 0;

  explicit PLMCfgEVCClassification(unsigned char in_flag = 0) : m_accumulate(in_flag ? 1 : 0) {}

  unsigned char isVariant() const { return isVariant_; }
  unsigned char isEvolution() const { return isEvolution_; }
  unsigned char isEvolutionType(int in_series) const;
  unsigned char isDate() const { return isDate_; }
  unsigned char isMilestone() const { return isMilestone_; }
  unsigned char isNamedEff() const { return isNamedEff_; }
  unsigned char isTrue() const { return isTrue_; }
  unsigned char isFalse() const { return isFalse_; }
  unsigned char isDateUpperBoundInfinite() const { return isDateUpperBoundInfinite_; }
  unsigned char isBoolean() const { return (isTrue_ || isFalse_) ? 1 : 0; }

  void clear();
  unsigned char accumulates() const { return m_accumulate; }
  // Whether something was classified since the last clear (isTrue/isFalse are kept only then).
  unsigned char hasContent() const { return m_filled; }

  // For fillers: adds the classification of one more function, as the flag says.
  void BeginFill();
  void AddFunction(const PLMCfgEVCClassification& in_oneFunction);

private:
  unsigned char m_accumulate;
  unsigned char m_filled = 0;
};
