#pragma once
// ORXICfgPrivateExpressionFactoryImpl: creates expression objects.
//
// Ownership: each creation hands out one interface of a new object with one
// reference, the caller's. On failure the object is released; the creations
// from XML leave a null output, the basic ones the output as the caller gave it.
// The factory keeps no reference to what it creates. Its transaction and
// criteria-to-load settings serve the first CreateFilterExpression form; its
// reviewers go to every filter it creates.
#include "ORXBaseUnknown.h"
#include "ORXCfgExpressionFactory.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXCfgModelerLists.h"
#include "ORXCfgXMLContentError.h"
#include "ORXListVal.h"
#include "ORXPLMID.h"
#include "ORXRawCollint.h"
#include "ORXUnicodeString.h"

class ORXICfgChangeExpression;
class ORXICfgEffectivityExpression;
class ORXICfgExpressionTransaction;
class ORXICfgFilterExpression;
class ORXICfgXMLExpression;

class ORXICfgPrivateExpressionFactoryImpl : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgPrivateExpressionFactoryImpl, ORXBaseUnknown)
public:
  using BASIC_EXPRESSION_TYPE = ORXCfgExpressionFactory::BASIC_EXPRESSION_TYPE;

  virtual HRESULT CreateChangeExpression(ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary,
                                         const ORXUnicodeString& in_stExpressionXML, ORXCfgXMLContentError& io_contentError,
                                         ORXICfgChangeExpression*& out_pExpression) const = 0;
  // An expression held as XML text only.
  virtual HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, const ORXUnicodeString& in_XMLExpression,
                                              ORXICfgXMLExpression*& out_pExpression) const = 0;
  // Basic: the constant TRUE or FALSE, globally (no dictionary) or per model.
  virtual HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, BASIC_EXPRESSION_TYPE in_kind,
                                              const ORXListPtrORXICfgDictionary& in_dictionaries,
                                              ORXICfgEffectivityExpression*& out_pExpression) const = 0;
  // An effectivity held as XML text with its dictionaries' identifiers.
  virtual HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, const ORXUnicodeString& in_XMLExpression,
                                              const ORXListValORXPLMID& in_dictionaryIds,
                                              ORXICfgEffectivityExpression*& out_pExpression) const = 0;
  virtual HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, const ORXUnicodeString& in_criteria_ExpressionXML,
                                              const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                              ORXListPtrORXICfgDictionary in_dictionaries,
                                              const ORXListPtrORXICfgFilterable& in_filterables,
                                              ORXCfgXMLContentError& io_contentError,
                                              ORXICfgEffectivityExpression*& out_pExpression,
                                              const ORXICfgExpressionTransaction* in_pTransaction) const = 0;
  // As the previous one; the mode is not read.
  virtual HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, ORXCfgExpressionMode in_mode,
                                              const ORXUnicodeString& in_criteria_ExpressionXML,
                                              const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                              ORXListPtrORXICfgDictionary in_dictionaries,
                                              const ORXListPtrORXICfgFilterable& in_filterables,
                                              ORXCfgXMLContentError& io_contentError,
                                              ORXICfgEffectivityExpression*& out_pExpression,
                                              const ORXICfgExpressionTransaction* in_pTransaction) const = 0;
  // One dictionary (may be null); note the order: inherited text, then criteria text.
  virtual HRESULT CreateEffectivityExpression(ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary,
                                              const ORXListPtrORXICfgFilterable& in_filterables,
                                              const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                                              const ORXUnicodeString& in_criteria_ExpressionXML,
                                              ORXCfgXMLContentError& io_contentError,
                                              ORXICfgEffectivityExpression*& out_pExpression,
                                              const ORXICfgExpressionTransaction* in_pTransaction) const = 0;
  virtual HRESULT CreateFilterExpression(ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary,
                                         const ORXListPtrORXICfgPLMEntity& in_entities, const ORXUnicodeString& in_stExpressionXML,
                                         ORXICfgFilterExpression*& out_pExpression, ORXCfgXMLContentError& io_contentError,
                                         const ORXListPtrORXICfgDictionary* in_pComplementaryDictionaries) const = 0;
  virtual HRESULT CreateFilterExpression(ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary,
                                         const ORXListPtrORXICfgPLMEntity& in_entities, const ORXUnicodeString& in_stExpressionXML,
                                         ORXCfgXMLContentError& io_contentError, ORXICfgFilterExpression*& out_pExpression,
                                         const ORXListPtrORXICfgDictionary* in_pComplementaryDictionaries,
                                         const ORXRawCollint* in_pCriteriaToLoad,
                                         const ORXICfgExpressionTransaction* in_pTransaction) const = 0;
  virtual HRESULT CreateGlobalBasicExpression(ORXCfgDiversityDomain in_domain, BASIC_EXPRESSION_TYPE in_kind,
                                              ORXICfgEffectivityExpression*& out_pExpression) const = 0;
  virtual HRESULT SetReviewers(ORXListValORXUnicodeString in_reviewers) = 0;
  virtual ORXListValORXUnicodeString GetReviewers() const = 0;
  // Kept with one reference (null clears it).
  virtual HRESULT SetExpressionTransaction(ORXICfgExpressionTransaction* in_pTransaction) = 0;
  // Kept as a private copy (null clears it).
  virtual HRESULT SetListCriteriaToLoad(const ORXRawCollint* in_pCriteria) = 0;
  virtual HRESULT CreateModelBasicExpression(ORXCfgDiversityDomain in_domain, BASIC_EXPRESSION_TYPE in_kind,
                                             const ORXListPtrORXICfgDictionary& in_dictionaries,
                                             ORXICfgEffectivityExpression*& out_pExpression) const = 0;
  virtual ORXListValORXUnicodeString GetDefaultReviewers() const = 0;
};
ORX_DEFINE_IID(ORXICfgPrivateExpressionFactoryImpl)
