/*
 * Gives an effectivity that exists only as text two faces on one object: the general effectivity
 * interface, which the class implements itself, and the text interface, reached through the tie
 * class at the end, whose methods forward to the object. GetDiversityDomain serves both. A caller
 * holding the general interface cannot get the text through its GetXMLExpression and has to query
 * for the text interface first.
 */
#pragma once
// ORXCfgEffectivityXMLExpression: a placeholder effectivity held as XML text,
// with its domain and the PLM identifiers of its dictionaries; no parsing, no
// engine form, fixed at construction. Through ORXICfgEffectivityExpression it
// answers only GetDiversityDomain; every other operation there answers
// E_NOTIMPL and touches nothing. ORXICfgEffectivityXMLExpression gives the
// text, the domain and the identifiers.
//
// Ownership: one reference at construction, its creator's. Not creatable by
// name.
//   ORXCfgEffectivityXMLExpression* eff = new ORXCfgEffectivityXMLExpression(CfgDomain_ConfigChange, xml, ids);
//   eff->Release();
#include "ORXICfgEffectivityExpression.h"
#include "ORXICfgEffectivityXMLExpression.h"
#include "ORXImplementation.h"
#include "ORXTie.h"

class ORXCfgEffectivityXMLExpression
    : public ORXImplementationBase<ORXCfgEffectivityXMLExpression, ORXICfgEffectivityExpression> {
public:
  static const ORXClassDescription& ClassDescription();

  // The text and the identifiers are taken by value, so the object holds its own and stays
  // independent of the caller's variables. Taking identifiers instead of dictionary objects means
  // that no dictionary reference has to be released later.
  ORXCfgEffectivityXMLExpression(ORXCfgDiversityDomain in_domain, ORXUnicodeString in_XMLExpression,
                                 ORXListValORXPLMID in_dictionaryIds);

  // Each call is told to the memory-leak tracker before it counts.
  unsigned long AddRef() override;
  unsigned long Release() override;

  // ORXICfgEffectivityExpression.
  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const override;
  HRESULT GetEffectivityView(ORXCfgEffectivityView& out_view) const override;
  // This form asks for dictionary objects, which the class does not hold; the identifiers come
  // from the overload that takes an ORXListValORXPLMID.
  HRESULT GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const override;
  // The lists are not emptied here, unlike in ORXCfgEffectivityExpression, so entries the caller
  // left in them are still there after the call. Test the result before reading them.
  HRESULT GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView in_view,
                                             std::vector<ORXListPtrORXICfgPLMEntity>& out_operationHandlers,
                                             std::vector<ORXListValORXBoolean>& out_isCut) const override;
  HRESULT GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView in_view,
                                             ORXListPtrORXICfgPLMEntity& out_listOperationHandlers,
                                             ORXListValORXBoolean& out_isCut) const override;
  HRESULT GetOrderedStackOfAppliedChanges(ORXCfgEffectivityView in_view, ORXListPtrORXICfgPLMEntity& out_appliedChanges,
                                          ORXListValORXBoolean& out_isCut) const override;
  // Overloads of this name are told apart by argument count: nine here, seven in the next one, one
  // in the form that returns the stored text.
  HRESULT GetXMLExpression(ORXCfgExpressionMode in_mode, ORXUnicodeString& out_stExpressionXML,
                           ORXListPtrORXICfgFilterable& out_filterables, ORXListPtrORXICfgPLMEntity& out_entities,
                           ExpressionCriteriaFilter in_filter, unsigned char in_fillDescription,
                           ORXICfgDictionary* in_pDictionary, ORXICfgExpressionTransaction* in_pTransaction,
                           unsigned char in_flag) const override;
  HRESULT GetXMLExpression(ORXUnicodeString& out_stExpressionXML, ORXListPtrORXICfgFilterable& out_filterables,
                           ORXListPtrORXICfgPLMEntity& out_entities, ExpressionCriteriaFilter in_filter,
                           unsigned char in_fillDescription, ORXICfgDictionary* in_pDictionary,
                           ORXICfgExpressionTransaction* in_pTransaction) const override;
  HRESULT SetXMLExpression(const ORXCfgExpressionMode& in_mode, const ORXUnicodeString& in_criteria_ExpressionXML,
                           const ORXUnicodeString& in_inheritedEff_ExpressionXML, ORXListPtrORXICfgDictionary in_dictionaries,
                           const ORXListPtrORXICfgFilterable& in_filterables,
                           ORXCfgXMLContentError& io_contentError) override;
  HRESULT SetXMLExpression(const ORXUnicodeString& in_criteria_ExpressionXML,
                           const ORXUnicodeString& in_inheritedEff_ExpressionXML, ORXListPtrORXICfgDictionary in_dictionaries,
                           const ORXListPtrORXICfgFilterable& in_filterables,
                           ORXCfgXMLContentError& io_contentError) override;
  // The inherited text comes before the criteria text here, the reverse of the two forms above.
  // Both have the same type, so swapped arguments still compile.
  HRESULT SetXMLExpression(const ORXICfgDictionary* in_pDictionary, const ORXListPtrORXICfgFilterable& in_filterables,
                           const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                           const ORXUnicodeString& in_criteria_ExpressionXML,
                           ORXCfgXMLContentError& io_contentError) override;
  HRESULT Develop() const override;
  HRESULT Simplify() const override;
  HRESULT SubstituteFilterableEffsByTheirCriteria() override;
  // The pointer stays as the caller set it, where ORXCfgEffectivityExpression gives null on
  // failure; start it at null if it is deleted afterwards.
  HRESULT GetExpressionHandler(ORXCfgEffectivityExpressionHandler*& out_pHandler) const override;

  // Behind ORXICfgEffectivityXMLExpression (with GetDiversityDomain above).
  HRESULT GetXMLExpression(ORXUnicodeString& out_XMLExpression) const;
  // Replaces the content of out_dictionaryIds by the stored identifiers.
  HRESULT GetDictionaries(ORXListValORXPLMID& out_dictionaryIds) const;

protected:
  // Protected, so outside code cannot delete the object or put it on the stack; Release ends its
  // life.
  ~ORXCfgEffectivityXMLExpression() override;

private:
  // These fields are not const, so the compiler does not guard them: a new method must not change
  // them if readers are to keep getting the same answers.
  ORXUnicodeString m_XMLExpression;
  ORXCfgDiversityDomain m_domain;
  ORXListValORXPLMID m_DictionaryIds;
};

class TIEORXICfgEffectivityXMLExpressionORXCfgEffectivityXMLExpression
    : public ORXTieAdapter<ORXICfgEffectivityXMLExpression, ORXCfgEffectivityXMLExpression> {
public:
  using ORXTieAdapter::ORXTieAdapter;
  HRESULT GetXMLExpression(ORXUnicodeString& out_XMLExpression) const override {
    return Target()->GetXMLExpression(out_XMLExpression);
  }
  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const override {
    return Target()->GetDiversityDomain(out_diversityDomain);
  }
  // The list type picks the overload on the target: an identifier list reaches the stored
  // identifiers, not the E_NOTIMPL form.
  HRESULT GetDictionaries(ORXListValORXPLMID& out_dictionaryIds) const override {
    return Target()->GetDictionaries(out_dictionaryIds);
  }
};

ORX_DECLARE_CREATE_BOA(ORXICfgEffectivityExpression, ORXCfgEffectivityXMLExpression)
ORX_DECLARE_CREATE_TIE(ORXICfgEffectivityXMLExpression, ORXCfgEffectivityXMLExpression)
