#pragma once
// ORXICfgModelerToEngineContext: turns modeler objects into engine objects
// inside one engine expression context and keeps the pairs both ways.
// The component's modeler-to-engine context implements it; the operations
// keep this order. IUnknown is the identity interface of an object.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXRawCollint.h"

class ORXPLMID;
class PLMCfgEeExpressionContext;
class PLMCfgInObject;
class PLMCfgXMLV2IModelerContext;

class ORXICfgModelerToEngineContext : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgModelerToEngineContext, ORXBaseUnknown)
public:
  enum NAMEDEFF_MODE : int {
    NAMEDEFF_FULL = 0,  // a change with its dependencies, models and expression
    NAMEDEFF_ONLY = 1   // a change as a named effectivity only
  };

  virtual HRESULT Init(const ORXListPtrORXICfgDictionary& in_dictionaries, const ORXRawCollint* in_pCriteriaToLoad) = 0;
  virtual HRESULT AddFilterableEff(const ORXICfgFilterable& in_filterable) = 0;
  virtual HRESULT AddChange(const ORXICfgChangeApplicability& in_change, NAMEDEFF_MODE in_mode) = 0;
  virtual HRESULT ActivateDate() = 0;
  virtual HRESULT AddDWS(const ORXICfgDWSHistory& in_dws) = 0;
  virtual HRESULT AddElements(const ORXListPtrORXBaseUnknown& in_elements, NAMEDEFF_MODE in_mode) = 0;
  virtual HRESULT AddElements(const ORXListPtrORXICfgDictionary& in_dictionaries) = 0;
  virtual HRESULT AddElements(const ORXListPtrORXICfgPLMEntity& in_entities, NAMEDEFF_MODE in_mode) = 0;
  virtual HRESULT AddElements(const ORXListPtrORXICfgFilterable& in_filterables, NAMEDEFF_MODE in_mode) = 0;
  virtual HRESULT AddElement(const ORXICfgDictionary& in_dictionary) = 0;
  virtual HRESULT GetEEObjectForPCCObject(const ORXBaseUnknown& in_object, PLMCfgInObject*& out_pEEObject) const = 0;
  virtual HRESULT GetPCCObjectForEEObject(const PLMCfgInObject& in_object, IUnknown*& out_pObject) const = 0;
  virtual HRESULT GetModelerContextForEeEngine(const PLMCfgXMLV2IModelerContext*& out_pContext) = 0;
  virtual const PLMCfgEeExpressionContext& GetEeExpressionContext() const = 0;
  virtual HRESULT SetDictionaries(const ORXPLMID& in_key, const ORXListPtrORXICfgDictionary& in_dictionaries) = 0;
  virtual HRESULT GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const = 0;
  virtual HRESULT GetDictionaries(const ORXPLMID& in_key, ORXListPtrORXICfgDictionary& io_dictionaries) const = 0;
};
ORX_DEFINE_IID(ORXICfgModelerToEngineContext)
