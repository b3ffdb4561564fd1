/*
 * Declares the interface through which an effectivity's stacks of changes are read, its XML
 * expression is read and replaced, and its form is transformed. It also carries the dictionaries
 * meant for propagation, which are set before a store to count in it, and reports whether
 * evolution and variant criteria are mixed. Results come back through reference parameters, with
 * the HRESULT giving the status.
 */
#pragma once
// ORXICfgPrivateEffectivityExpression: the private face of an effectivity:
// the operations of ORXICfgEffectivityExpression in the same order, then the
// dictionaries its compiled binary is computed for, and the mix test of
// decoupling.
#include "ORXICfgEffectivityExpression.h"
#include "ORXRawCollint.h"

// Derives from ORXBaseUnknown and not from ORXICfgEffectivityExpression, although it borrows that
// interface's filter type. A pointer to one therefore does not convert to the other; go through
// QueryInterface. The repeated operations have to be kept in step by hand.
class ORXICfgPrivateEffectivityExpression : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgPrivateEffectivityExpression, ORXBaseUnknown)
public:
  using ExpressionCriteriaFilter = ORXICfgEffectivityExpression::ExpressionCriteriaFilter;

  virtual HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const = 0;
  virtual HRESULT GetEffectivityView(ORXCfgEffectivityView& out_view) const = 0;
  virtual HRESULT GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const = 0;
  // Returns the handlers as a vector of lists with a parallel vector of cut flags; the overload
  // below returns a single list of each.
  virtual HRESULT GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView in_view,
                                                     std::vector<ORXListPtrORXICfgPLMEntity>& out_operationHandlers,
                                                     std::vector<ORXListValORXBoolean>& out_isCut) const = 0;
  virtual HRESULT GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView in_view,
                                                     ORXListPtrORXICfgPLMEntity& out_listOperationHandlers,
                                                     ORXListValORXBoolean& out_isCut) const = 0;
  virtual HRESULT GetOrderedStackOfAppliedChanges(ORXCfgEffectivityView in_view,
                                                  ORXListPtrORXICfgPLMEntity& out_appliedChanges,
                                                  ORXListValORXBoolean& out_isCut) const = 0;
  // The longer form adds the expression mode in front and a flag at the end; otherwise it takes
  // the same parameters, in the same order, as the form below.
  virtual HRESULT GetXMLExpression(ORXCfgExpressionMode in_mode, ORXUnicodeString& out_stExpressionXML,
                                   ORXListPtrORXICfgFilterable& out_filterables, ORXListPtrORXICfgPLMEntity& out_entities,
                                   ExpressionCriteriaFilter in_filter, unsigned char in_fillDescription,
                                   ORXICfgDictionary* in_pDictionary, ORXICfgExpressionTransaction* in_pTransaction,
                                   unsigned char in_flag) const = 0;
  virtual HRESULT GetXMLExpression(ORXUnicodeString& out_stExpressionXML, ORXListPtrORXICfgFilterable& out_filterables,
                                   ORXListPtrORXICfgPLMEntity& out_entities, ExpressionCriteriaFilter in_filter,
                                   unsigned char in_fillDescription, ORXICfgDictionary* in_pDictionary,
                                   ORXICfgExpressionTransaction* in_pTransaction) const = 0;
  // The dictionary list is passed by value, so the implementation works on its own list object,
  // while the filterables come by const reference. The criteria text comes before the inherited
  // text here.
  virtual HRESULT SetXMLExpression(const ORXCfgExpressionMode& in_mode, const ORXUnicodeString& in_criteria_ExpressionXML,
                                   const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                   ORXListPtrORXICfgDictionary in_dictionaries, const ORXListPtrORXICfgFilterable& in_filterables,
                                   ORXCfgXMLContentError& io_contentError) = 0;
  virtual HRESULT SetXMLExpression(const ORXUnicodeString& in_criteria_ExpressionXML,
                                   const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                   ORXListPtrORXICfgDictionary in_dictionaries, const ORXListPtrORXICfgFilterable& in_filterables,
                                   ORXCfgXMLContentError& io_contentError) = 0;
  // Takes one dictionary by pointer, and the inherited text comes before the criteria text, the
  // reverse of the two forms above. Both are plain strings, so swapped arguments still compile.
  virtual HRESULT SetXMLExpression(const ORXICfgDictionary* in_pDictionary, const ORXListPtrORXICfgFilterable& in_filterables,
                                   const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                   const ORXUnicodeString& in_criteria_ExpressionXML,
                                   ORXCfgXMLContentError& io_contentError) = 0;
  // Const, as is Simplify, so an implementation that stores the developed form needs mutable or
  // indirect state for it.
  virtual HRESULT Develop() const = 0;
  virtual HRESULT Simplify() const = 0;
  // Not const, unlike the two operations above: it may change the expression itself, so a caller
  // needs a non-const pointer.
  virtual HRESULT SubstituteFilterableEffsByTheirCriteria() = 0;
  virtual HRESULT GetExpressionHandler(ORXCfgEffectivityExpressionHandler*& out_pHandler) const = 0;

  // Replaces the list (null entries skipped, one reference each); it takes
  // effect at the next store.
  virtual HRESULT SetValidDictionariesToPropagate(const ORXListPtrORXICfgDictionary& in_dictionaries) = 0;
  // The output must be empty; S_FALSE when there is none.
  virtual HRESULT GetValidDictionariesToPropagate(ORXListPtrORXICfgDictionary& out_dictionaries) const = 0;
  // Appends to io_domains; S_FALSE when decoupled or decouplable, S_OK when
  // undecouplable or unclassified.
  virtual HRESULT AreEvolutionAndVariantMixed(ORXRawCollint& io_domains) const = 0;
};
ORX_DEFINE_IID(ORXICfgPrivateEffectivityExpression)
