#pragma once
// ORXCfgExpressionFactoryImpl: creates the expression objects for other
// modules. The object modeler makes it from its late type
// "ORXCfgExpressionFactoryImpl_LT" (ORXCfgExpressionFactory::GetExpressionFactory);
// it may also be constructed directly.
//
// Each creation constructs one object, gives a change, effectivity-from-XML
// or filter expression the reviewer of its domain ("variantReviewer" for
// domain 4, "evolutionReviewer" for domain 5), fills it, and hands out one
// interface with one reference, the caller's. The factory keeps no reference
// to what it creates. While decoupling is off, effectivities of domains 4 and
// 5 are refused (E_INVALIDARG).
//
// Settings: a transaction (one reference) and a private copy of a criteria
// list, both read only by the first CreateFilterExpression form, and a
// reviewer list that every filter it creates receives as its own.
//   ORXRefPtr<ORXICfgPrivateExpressionFactoryImpl> factory =
//       ORXRefPtr<ORXICfgPrivateExpressionFactoryImpl>::Adopt(ORXCfgExpressionFactory::GetExpressionFactory());
//   ORXICfgXMLExpression* pXML = nullptr;
//   if (SUCCEEDED(factory->CreateEffectivityExpression(CfgDomain_ConfigChange, text, pXML))) pXML->Release();
#include "ORXICfgPrivateExpressionFactoryImpl.h"
#include "ORXImplementation.h"

class ORXCfgExpressionFactoryImpl
    : public ORXImplementationBase<ORXCfgExpressionFactoryImpl, ORXICfgPrivateExpressionFactoryImpl> {
public:
  static const ORXClassDescription& ClassDescription();
  // The creation function of the main interface's registration: a new
  // factory, or null when memory runs out.
  static ORXBaseUnknown* CreateItself();

  ORXCfgExpressionFactoryImpl() = default;

  HRESULT CreateChangeExpression(ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary,
                                 const ORXUnicodeString& in_stExpressionXML, ORXCfgXMLContentError& io_contentError,
                                 ORXICfgChangeExpression*& out_pExpression) const override;
  HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, const ORXUnicodeString& in_XMLExpression,
                                      ORXICfgXMLExpression*& out_pExpression) const override;
  // Domains 2, 4 and 5: as CreateModelBasicExpression; 1 and 3: as
  // CreateGlobalBasicExpression; any other: E_INVALIDARG, output untouched.
  HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, BASIC_EXPRESSION_TYPE in_kind,
                                      const ORXListPtrORXICfgDictionary& in_dictionaries,
                                      ORXICfgEffectivityExpression*& out_pExpression) const override;
  HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, const ORXUnicodeString& in_XMLExpression,
                                      const ORXListValORXPLMID& in_dictionaryIds,
                                      ORXICfgEffectivityExpression*& out_pExpression) const override;
  HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, const ORXUnicodeString& in_criteria_ExpressionXML,
                                      const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                      ORXListPtrORXICfgDictionary in_dictionaries,
                                      const ORXListPtrORXICfgFilterable& in_filterables,
                                      ORXCfgXMLContentError& io_contentError, ORXICfgEffectivityExpression*& out_pExpression,
                                      const ORXICfgExpressionTransaction* in_pTransaction) const override;
  HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, ORXCfgExpressionMode in_mode,
                                      const ORXUnicodeString& in_criteria_ExpressionXML,
                                      const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                      ORXListPtrORXICfgDictionary in_dictionaries,
                                      const ORXListPtrORXICfgFilterable& in_filterables,
                                      ORXCfgXMLContentError& io_contentError, ORXICfgEffectivityExpression*& out_pExpression,
                                      const ORXICfgExpressionTransaction* in_pTransaction) const override;
  HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary,
                                      const ORXListPtrORXICfgFilterable& in_filterables,
                                      const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                      const ORXUnicodeString& in_criteria_ExpressionXML,
                                      ORXCfgXMLContentError& io_contentError, ORXICfgEffectivityExpression*& out_pExpression,
                                      const ORXICfgExpressionTransaction* in_pTransaction) const override;
  HRESULT CreateFilterExpression(ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary,
                                 const ORXListPtrORXICfgPLMEntity& in_entities, const ORXUnicodeString& in_stExpressionXML,
                                 ORXICfgFilterExpression*& out_pExpression, ORXCfgXMLContentError& io_contentError,
                                 const ORXListPtrORXICfgDictionary* in_pComplementaryDictionaries) const override;
  HRESULT CreateFilterExpression(ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary,
                                 const ORXListPtrORXICfgPLMEntity& in_entities, const ORXUnicodeString& in_stExpressionXML,
                                 ORXCfgXMLContentError& io_contentError, ORXICfgFilterExpression*& out_pExpression,
                                 const ORXListPtrORXICfgDictionary* in_pComplementaryDictionaries,
                                 const ORXRawCollint* in_pCriteriaToLoad,
                                 const ORXICfgExpressionTransaction* in_pTransaction) const override;
  HRESULT CreateGlobalBasicExpression(ORXCfgDiversityDomain in_domain, BASIC_EXPRESSION_TYPE in_kind,
                                      ORXICfgEffectivityExpression*& out_pExpression) const override;
  HRESULT SetReviewers(ORXListValORXUnicodeString in_reviewers) override;
  ORXListValORXUnicodeString GetReviewers() const override;
  HRESULT SetExpressionTransaction(ORXICfgExpressionTransaction* in_pTransaction) override;
  HRESULT SetListCriteriaToLoad(const ORXRawCollint* in_pCriteria) override;
  HRESULT CreateModelBasicExpression(ORXCfgDiversityDomain in_domain, BASIC_EXPRESSION_TYPE in_kind,
                                     const ORXListPtrORXICfgDictionary& in_dictionaries,
                                     ORXICfgEffectivityExpression*& out_pExpression) const override;
  ORXListValORXUnicodeString GetDefaultReviewers() const override;

protected:
  ~ORXCfgExpressionFactoryImpl() override;

private:
  ORXICfgExpressionTransaction* m_pExpressionTransaction = nullptr;  // one reference, or null
  ORXRawCollint* m_pListCriteriaToLoad = nullptr;                     // owned copy, or null
  ORXListValORXUnicodeString m_Reviewers;                             // every new filter's reviewer list
};

ORX_DECLARE_CREATE_BOA(ORXICfgPrivateExpressionFactoryImpl, ORXCfgExpressionFactoryImpl)
