#pragma once
// ORXCfgExpressionTransactionFactoryImpl: makes expression transactions by
// name ("ORXCfgExpressionTransactionFactoryImpl_LT"), either modeler-to-engine
// contexts or XML dictionaries. Stateless: every call builds a new transaction
// and hands it out with one reference for the caller, or null on failure (the
// code is only traced).
//
//   ORXRefPtr<ORXICfgExpressionTransactionFactoryImpl> factory;   // CreateByName
//   ORXICfgExpressionTransaction* pTrans =
//       factory->GetExpressionTransaction(dictionaries, static_cast<const ORXRawCollint*>(nullptr));
//
// Two operations share the shape (list, pointer): callers pass typed nulls.
#include "ORXCfgDependencies.h"
#include "ORXICfgExpressionTransactionFactoryImpl.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXImplementation.h"

class ORXCfgExpressionTransactionFactoryImpl
    : public ORXImplementationBase<ORXCfgExpressionTransactionFactoryImpl, ORXICfgExpressionTransactionFactoryImpl> {
public:
  static const ORXClassDescription& ClassDescription();
  // The creation function of the main interface's registration.
  static ORXBaseUnknown* CreateItself();

  ORXCfgExpressionTransactionFactoryImpl() = default;

  // XML dictionaries.
  ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListPtrORXICfgFilterable& in_filterables,
                                                         const ORXListValORXUnicodeString& in_XMLExpressions) const override;
  ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListValORXUnicodeString& in_XMLExpressions) const override;
  ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXUnicodeString& in_XMLExpression,
                                                         const ORXCfgDependenciesUID& in_dependencies) const override;
  ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXUnicodeString& in_XMLExpression) const override;
  // A context fed by AddDependencies.
  ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXCfgDependencies& in_dependencies) const override;
  // An XML dictionary when CFG_XMLDictionary is set and its Init succeeds;
  // else a context initialised with the dictionaries of the filterables'
  // private effectivities, once each (the change is then not used).
  ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListPtrORXICfgFilterable& in_filterables,
                                                         ORXICfgChangeApplicability* in_pChange) const override;
  // XML dictionaries; a null configuration is refused before anything is made.
  ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListValORXPLMID& in_ModelPLMIDs,
                                                         ORXICfgConfiguration* in_pConfiguration) const override;
  ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                         ORXICfgConfiguration* in_pConfiguration) const override;
  // A context fed with the definition dependencies of the private effectivity.
  ORXICfgExpressionTransaction* GetExpressionTransaction(ORXICfgFilterable* in_pFilterable) const override;
  // A context initialised with both arguments (null criteria: the default kinds).
  ORXICfgExpressionTransaction* GetExpressionTransaction(const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                         const ORXRawCollint* in_pCriteriaToLoad) const override;

  // Feeds the record into the context: ActivateDate, the dictionaries, then
  // the impacting, plain, default, dismissed, incompatible and rule criteria;
  // the first negative result ends it with that code. The inherited lists are
  // not fed. Without failure: the last call's result.
  HRESULT AddDependencies(ORXICfgModelerToEngineContext* in_pCtx, const ORXCfgDependencies& in_dependencies) const;

  // CFG_XMLDictionary as this file read it at load (1: XML dictionaries are
  // preferred, 0: "CFG_NO_XMLDictionary" was set).
  static unsigned char XMLDictionarySetting();

protected:
  ~ORXCfgExpressionTransactionFactoryImpl() override = default;
};

ORX_DECLARE_CREATE_BOA(ORXICfgExpressionTransactionFactoryImpl, ORXCfgExpressionTransactionFactoryImpl)
