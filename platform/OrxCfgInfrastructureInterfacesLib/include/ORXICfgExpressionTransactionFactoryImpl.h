/*
 * Declares one overloaded operation that turns different kinds of input into an expression
 * transaction: XML texts, dependencies, filterables, a change, a configuration or dictionaries.
 * The argument types alone select the overload, and all are const, so a const factory is enough to
 * call them.
 */
#pragma once
// ORXICfgExpressionTransactionFactoryImpl: makes expression transactions.
// Each operation returns a new transaction with one reference for the
// caller, or null on failure.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXListVal.h"
#include "ORXPLMID.h"
#include "ORXRawCollint.h"

// Declared only, since the signatures use them by pointer or reference; a caller that uses their
// members needs their full headers.
class ORXCfgDependencies;
class ORXCfgDependenciesUID;
class ORXICfgConfiguration;
class ORXICfgExpressionTransaction;

class ORXICfgExpressionTransactionFactoryImpl : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgExpressionTransactionFactoryImpl, ORXBaseUnknown)
public:
  // The overloads are virtual and share one name, so implementers must match each parameter list
  // exactly; adding or moving one changes the table that callers are built against.
  virtual ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListPtrORXICfgFilterable& in_filterables,
                                                                 const ORXListValORXUnicodeString& in_XMLExpressions) const = 0;
  virtual ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListValORXUnicodeString& in_XMLExpressions) const = 0;
  // Takes a single text with its dependencies given as identifiers; the next overload takes the
  // text alone.
  virtual ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXUnicodeString& in_XMLExpression,
                                                                 const ORXCfgDependenciesUID& in_dependencies) const = 0;
  virtual ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXUnicodeString& in_XMLExpression) const = 0;
  virtual ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXCfgDependencies& in_dependencies) const = 0;
  virtual ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListPtrORXICfgFilterable& in_filterables,
                                                                 ORXICfgChangeApplicability* in_pChange) const = 0;
  // Differs from the next overload only in how models are given: by identifiers here, by
  // dictionary objects there.
  virtual ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListValORXPLMID& in_ModelPLMIDs,
                                                                 ORXICfgConfiguration* in_pConfiguration) const = 0;
  virtual ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                                 ORXICfgConfiguration* in_pConfiguration) const = 0;
  virtual ORXICfgExpressionTransaction* GetExpressionTransaction(ORXICfgFilterable* in_pFilterable) const = 0;
  virtual ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                                 const ORXRawCollint* in_pCriteriaToLoad) const = 0;
};
ORX_DEFINE_IID(ORXICfgExpressionTransactionFactoryImpl)
