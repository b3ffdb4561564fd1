/*
 * Creates the factory by its type name on each call and lets it make the transaction; the
 * factory's own reference is dropped on return, the transaction's passes to the caller.
 */
#include "ORXCfgExpressionTransactionFactory.h"

#include "ORXICfgExpressionTransactionFactoryImpl.h"
#include "ORXObject.h"
#include "ORXRefPtr.h"

const char* const ORXCfgExpressionTransactionFactory::LateTypeName = "ORXCfgExpressionTransactionFactoryImpl_LT";

ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactory::GetExpressionTransaction(
    const ORXListPtrORXICfgDictionary& in_dictionaries, const ORXRawCollint* in_pCriteriaToLoad) {
  ORXRefPtr<ORXICfgExpressionTransactionFactoryImpl> factory;
  // The slot of getter_AddRefs fills factory only at the end of the statement.
  const HRESULT rc =
      ORXObject::CreateByName(LateTypeName, IID_ORXICfgExpressionTransactionFactoryImpl, getter_AddRefs(factory));
  // Both are tested because factory is dereferenced next.
  if (FAILED(rc) || !factory) return nullptr;
  return factory->GetExpressionTransaction(in_dictionaries, in_pCriteriaToLoad);
}
