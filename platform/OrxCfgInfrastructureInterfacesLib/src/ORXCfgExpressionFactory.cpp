/*
 * Creates the expression factory by its late type name, so this code needs to know only that name
 * and the interface; a failed creation reaches the caller as null.
 */
#include "ORXCfgExpressionFactory.h"

#include "ORXICfgPrivateExpressionFactoryImpl.h"
#include "ORXObject.h"
#include "ORXRefPtr.h"

const char* const ORXCfgExpressionFactory::LateTypeName = "ORXCfgExpressionFactoryImpl_LT";

ORXICfgPrivateExpressionFactoryImpl* ORXCfgExpressionFactory::GetExpressionFactory() {
  ORXICfgPrivateExpressionFactoryImpl* pFactory = nullptr;
  const HRESULT rc = ORXObject::CreateByName(LateTypeName, IID_ORXICfgPrivateExpressionFactoryImpl,
                                             reinterpret_cast<void**>(&pFactory));
  if (FAILED(rc)) return nullptr;
  return pFactory;
}
