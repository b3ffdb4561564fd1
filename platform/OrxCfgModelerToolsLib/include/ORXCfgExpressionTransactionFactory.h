#pragma once
// ORXCfgExpressionTransactionFactory: the platform's way to an expression
// transaction. It makes the component's transaction factory from its late
// type "ORXCfgExpressionTransactionFactoryImpl_LT" and forwards to it.
#include "ORXCfgModelerLists.h"
#include "ORXRawCollint.h"

class ORXICfgExpressionTransaction;

class ORXCfgExpressionTransactionFactory {
public:
  ORXCfgExpressionTransactionFactory() = delete;

  static const char* const LateTypeName;  // "ORXCfgExpressionTransactionFactoryImpl_LT"

  // A new transaction on the dictionaries, loading the criteria kinds given
  // (null: the default kinds), with one reference for the caller; null when
  // the factory is not registered or makes none.
  static ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                                const ORXRawCollint* in_pCriteriaToLoad);
};
