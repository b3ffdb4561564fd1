#include "ORXCfgExpressionTransactionFactory.h"

#include "ORXICfgExpressionTransactionFactoryImpl.h"
#include "ORXObject.h"
#include "ORXRefPtr.h"

const char* const ORXCfgExpressionTransactionFactory::LateTypeName = "ORXCfgExpressionTransactionFactoryImpl_LT";

ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactory::GetExpressionTransaction(
    const ORXListPtrORXICfgDictionary& in_dictionaries, const ORXRawCollint* in_pCriteriaToLoad) {
  ORXRefPtr<ORXICfgExpressionTransactionFactoryImpl> factory;
  if (FAILED(ORXObject::CreateByName(LateTypeName, IID_ORXICfgExpressionTransactionFactoryImpl,
                                     getter_AddRefs(factory))) ||
      !factory)
    return nullptr;
  return factory->GetExpressionTransaction(in_dictionaries, in_pCriteriaToLoad);
}
