#pragma once
// ORXICfgEffectivityExpression: an effectivity, one condition over one or
// more diversity domains, set from and given back as XML.
//
// Ownership: lists handed out carry one reference per entry, the caller's;
// the output lists of the getters must be empty on entry. The handler of
// GetExpressionHandler is the caller's to delete.
#include <vector>

#include "ORXBaseUnknown.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXCfgModelerLists.h"
#include "ORXCfgXMLContentError.h"
#include "ORXListVal.h"
#include "ORXUnicodeString.h"

class ORXCfgEffectivityExpressionHandler;
class ORXICfgExpressionTransaction;

class ORXICfgEffectivityExpression : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgEffectivityExpression, ORXBaseUnknown)
public:
  // Criteria filter of the XML output, compared as single values, not bits;
  // a value not named here filters nothing.
  enum ExpressionCriteriaFilter : int {
    NO_CRITERIA_FILTER = 0,
    EXCLUDE_GLOBAL_CRITERIA = 1,     // without a dictionary: global criteria removed
    EXCLUDE_INHERITED_CRITERIA = 2,  // inherited criteria removed
    NO_VIEW_PROJECTION = 4,          // written without projection to the view
    EXCLUDE_EVOLUTION_AND_VARIANT = 8,  // refused: E_NOTIMPL
    EXCLUDE_MODEL_CRITERIA = 14         // refused: E_NOTIMPL
  };

  virtual HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const = 0;
  virtual HRESULT GetEffectivityView(ORXCfgEffectivityView& out_view) const = 0;
  // S_FALSE when the expression has no dictionary.
  virtual HRESULT GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const = 0;

  // Operation stacks: entities of the operations, in parallel with one flag
  // each (TRUE for a cut). The vector form gives one pair per stack.
  virtual HRESULT GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView in_view,
                                                     std::vector<ORXListPtrORXICfgPLMEntity>& out_operationHandlers,
                                                     std::vector<ORXListValORXBoolean>& out_isCut) const = 0;
  virtual HRESULT GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView in_view,
                                                     ORXListPtrORXICfgPLMEntity& out_listOperationHandlers,
                                                     ORXListValORXBoolean& out_isCut) const = 0;
  virtual HRESULT GetOrderedStackOfAppliedChanges(ORXCfgEffectivityView in_view,
                                                  ORXListPtrORXICfgPLMEntity& out_appliedChanges,
                                                  ORXListValORXBoolean& out_isCut) const = 0;

  // XML output. The mode form develops and simplifies the expression for
  // good, then writes as the main form; the mode and last flag are not read.
  virtual HRESULT GetXMLExpression(ORXCfgExpressionMode in_mode, ORXUnicodeString& out_stExpressionXML,
                                   ORXListPtrORXICfgFilterable& out_filterables, ORXListPtrORXICfgPLMEntity& out_entities,
                                   ExpressionCriteriaFilter in_filter, unsigned char in_fillDescription,
                                   ORXICfgDictionary* in_pDictionary, ORXICfgExpressionTransaction* in_pTransaction,
                                   unsigned char in_flag) const = 0;
  virtual HRESULT GetXMLExpression(ORXUnicodeString& out_stExpressionXML, ORXListPtrORXICfgFilterable& out_filterables,
                                   ORXListPtrORXICfgPLMEntity& out_entities, ExpressionCriteriaFilter in_filter,
                                   unsigned char in_fillDescription, ORXICfgDictionary* in_pDictionary,
                                   ORXICfgExpressionTransaction* in_pTransaction) const = 0;

  // XML input: the criteria of the given dictionaries (none: the global
  // criteria) are replaced by those of the texts. A content error of the
  // parser is written into io_contentError.
  virtual HRESULT SetXMLExpression(const ORXCfgExpressionMode& in_mode, const ORXUnicodeString& in_criteria_ExpressionXML,
                                   const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                   ORXListPtrORXICfgDictionary in_dictionaries, const ORXListPtrORXICfgFilterable& in_filterables,
                                   ORXCfgXMLContentError& io_contentError) = 0;
  virtual HRESULT SetXMLExpression(const ORXUnicodeString& in_criteria_ExpressionXML,
                                   const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                   ORXListPtrORXICfgDictionary in_dictionaries, const ORXListPtrORXICfgFilterable& in_filterables,
                                   ORXCfgXMLContentError& io_contentError) = 0;
  // One dictionary (may be null); note the order: inherited text, then criteria text.
  virtual HRESULT SetXMLExpression(const ORXICfgDictionary* in_pDictionary, const ORXListPtrORXICfgFilterable& in_filterables,
                                   const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                   const ORXUnicodeString& in_criteria_ExpressionXML,
                                   ORXCfgXMLContentError& io_contentError) = 0;

  // Rewriting: Develop and Simplify take effect at the next XML output.
  virtual HRESULT Develop() const = 0;
  virtual HRESULT Simplify() const = 0;
  virtual HRESULT SubstituteFilterableEffsByTheirCriteria() = 0;

  // A new handler over a copy of the compiled binary; the caller deletes it.
  virtual HRESULT GetExpressionHandler(ORXCfgEffectivityExpressionHandler*& out_pHandler) const = 0;
};
ORX_DEFINE_IID(ORXICfgEffectivityExpression)
