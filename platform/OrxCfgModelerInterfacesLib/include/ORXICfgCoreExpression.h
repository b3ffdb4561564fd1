#pragma once
// ORXICfgCoreExpression: the expression held by a change's applicability, a
// filterable's effectivity or a configuration. Lists are appended to; objects
// handed out carry one reference.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXBinary.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXRawCollint.h"

class ORXCfgDependencies;
class ORXCfgExpressionData;
class ORXICfgExpressionTransaction;
class ORXICfgPrivateExpression;

class ORXICfgCoreExpression : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgCoreExpression, ORXBaseUnknown)
 public:
  // Fills the record's nine lists (one reference per entry).
  virtual HRESULT GetDefinitionDependencies(ORXCfgDependencies& io_dependencies) const = 0;
  // Appends the diversity domains in which the expression has a value.
  virtual HRESULT GetValuatedDomains(ORXRawCollint& io_domains) const = 0;
  virtual HRESULT GetAuthorizedDictionaries(ORXListPtrORXICfgDictionary& io_dictionaries) const = 0;
  // S_OK with the expression object of in_domain; S_FALSE (null) when the
  // expression has no value there. in_pTransaction, in_pReserved and in_mode
  // are passed on to the expression object as they come.
  virtual HRESULT GetPrivateExpression(const ORXCfgDiversityDomain& in_domain,
                                       ORXICfgPrivateExpression*& out_pExpression,
                                       const ORXICfgExpressionTransaction* in_pTransaction, void* in_pReserved,
                                       int in_mode) const = 0;
  // S_OK with the stored form; S_FALSE (out untouched) when there is none.
  virtual HRESULT GetExpressionData(ORXCfgExpressionData& io_data) const = 0;
  virtual HRESULT GetBinaryExpression(ORXBinary& out_binary) const = 0;
};
ORX_DEFINE_IID(ORXICfgCoreExpression)
