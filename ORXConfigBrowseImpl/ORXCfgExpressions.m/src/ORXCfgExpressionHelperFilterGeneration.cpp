// ORXCfgExpressionHelper: a filter expression generated from the option
// usages of one model, for other modules. The engine builds the filter from
// the model's and the options' engine objects, paired in a context of the
// call's own; the result is stored in a new filter expression object.
#include <memory>

#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionHelperStatics.h"
#include "ORXCfgFilterExpression.h"
#include "ORXCfgModelerToEngineContext.h"
#include "ORXICfgConfigurationOptionFeature.h"
#include "ORXICfgConfigurationOptionFeatureUsage.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgFilterExpression.h"
#include "ORXICfgPLMEntity.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgExpressionGenerationServices.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"

namespace {

// The engine object of one criterion: its option's, which must be a
// dictionary object of the context.
HRESULT OptionOfUsage(const ORXICfgModelerToEngineContext& in_context, ORXICfgPLMEntity* in_pCriterion,
                      PLMCfgEeDicoObject*& out_pOption) {
  // Goes from the criterion to its usage, to the usage's option, to the option's engine object in
  // the context. The output is nulled first, so that a failure at any step leaves no stale pointer
  // behind. The criterion itself must not be null, as it is used without a test.
  out_pOption = nullptr;
  ORXRefPtr<ORXICfgConfigurationOptionFeatureUsage> usage;
  HRESULT rc = in_pCriterion->QueryInterface(IID_ORXICfgConfigurationOptionFeatureUsage, getter_AddRefs(usage));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : QueryInterface failed");
    return rc;
  }
  if (!usage) {
    ORX_CFG_TRACE_ERROR("ERROR : QueryInterface returns null option usage");
    return E_FAIL;
  }

  ORXICfgConfigurationOptionFeature* pOption = nullptr;
  rc = usage->GetOptionFeature(pOption);
  // The reference is adopted before the result is tested, so an option handed out along with a
  // failure is released too.
  ORXRefPtr<ORXICfgConfigurationOptionFeature> option = ORXRefPtr<ORXICfgConfigurationOptionFeature>::Adopt(pOption);
  usage.reset();
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : GetOptionFeature FAILED");
    return rc;
  }
  if (!option) {
    ORX_CFG_TRACE_ERROR("ERROR : GetOptionFeature returns null option");
    return E_FAIL;
  }

  PLMCfgInObject* pEngineObject = nullptr;
  // Looks the option up in the context that the caller has already fed with the criteria. The
  // object found belongs to that context, so it outlives the release of the option just below and
  // must not be deleted by the caller.
  rc = in_context.GetEEObjectForPCCObject(*option, pEngineObject);
  option.reset();
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : GetEEObjectForPCCObject FAILED");
    return rc;
  }
  if (!pEngineObject) {
    ORX_CFG_TRACE_ERROR("ERROR : null pointer returned by GetEEObjectForPCCObject");
    return E_FAIL;
  }
  // The cast gives null for an engine object of another type, which is reported as a failure and
  // never reaches the option set.
  out_pOption = PLMCfgEeDicoObject::cast(pEngineObject);
  if (!out_pOption) {
    ORX_CFG_TRACE_ERROR("ERROR : cannot cast object into dico object, unexpected type");
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace

// Feeds a private context, collects the model and its options as engine objects, lets the engine
// generate the filter, then wraps the result. The dictionary is dereferenced, so it must not be
// null. Failures up to the generation leave out_pFilterExpression unchanged; later ones leave it
// null. On success the caller owns one reference.
HRESULT ORXCfgExpressionHelper::GenerateFilterExpressionFromListCriterii(
    ORXICfgDictionary* const& in_pDictionary, const ORXListPtrORXICfgPLMEntity& in_criteria,
    ORXICfgFilterExpression*& out_pFilterExpression, PLMCfgEeFilterExpression::SELECTION_MODE in_mode,
    ORXCfgEffectivityView /*in_view*/) {
  ORXListPtrORXICfgDictionary dictionaries;  // borrowed
  dictionaries.Append(in_pDictionary);

  // pModel and the entries of options point into this context, so it has to live until the
  // generation and SetEeExpression are done; the smart pointer keeps it to the end of the method.
  ORXRefPtr<ORXCfgModelerToEngineContext> context =
      ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new (std::nothrow) ORXCfgModelerToEngineContext);
  if (!context) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to new returns a null pointer");
    return E_FAIL;
  }
  HRESULT rc = context->Init(dictionaries, nullptr);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Init failed");
    return rc;
  }
  // The criteria go in before any lookup, because OptionOfUsage asks this same context for the
  // engine objects of their options.
  rc = context->AddElements(in_criteria, ORXICfgModelerToEngineContext::NAMEDEFF_FULL);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: AddElements failed");
    return rc;
  }

  PLMCfgInObject* pModelObject = nullptr;
  rc = context->GetEEObjectForPCCObject(*in_pDictionary, pModelObject);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : GetEEObjectForPCCObject FAILED");
    return rc;
  }
  if (!pModelObject) {
    ORX_CFG_TRACE_ERROR("ERROR : null pointer returned by GetEEObjectForPCCObject");
    return E_FAIL;
  }
  PLMCfgEeModelDico* pModel = PLMCfgEeModelDico::cast(pModelObject);
  if (!pModel) {
    ORX_CFG_TRACE_ERROR("ERROR : cannot cast object into model, unexpected type");
    return E_FAIL;
  }

  // The engine objects belong to the context; the set and the map only refer to them.
  PLMCfgInSet options(PLMCfgEeDicoObject::sType());
  // Positions start at 1. Several usages can lead to the same option, which is put in once: usages
  // of options A, B and A leave A and B in the set. One criterion that cannot be resolved ends the
  // whole call, so no filter is made from a part of the list.
  for (int pos = 1; pos <= in_criteria.Size(); ++pos) {
    PLMCfgEeDicoObject* pOption = nullptr;
    rc = OptionOfUsage(*context, in_criteria[pos], pOption);
    if (FAILED(rc)) return rc;
    if (!options.Contains(pOption)) options.Put(pOption);
  }

  // The generation call takes this map, but nothing here reads it afterwards; it is emptied as
  // soon as the call returns.
  PLMCfgInMap index(PLMCfgInObjectVal::sType(), PLMCfgEeDicoObject::sType());
  PLMCfgEeFilterExpression* pGenerated = nullptr;
  rc = PLMCfgExpressionGenerationServices::GenerateFilterExpression(*pModel, options, index, in_mode, pGenerated);
  // Ownership is taken before the result is tested, so a filter handed out along with a failure is
  // still deleted.
  std::unique_ptr<PLMCfgEeFilterExpression> generated(pGenerated);
  index.RemoveAll();
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("GenerateFilterExpression FAILED");
    return rc;
  }
  // A success that gives no filter would store nothing: refused.
  if (!generated) {
    ORX_CFG_TRACE_ERROR("ERROR : GenerateFilterExpression returns null filter");
    return E_FAIL;
  }

  // From here the output holds the new filter, or null after a failure.
  out_pFilterExpression = nullptr;
  // The smart pointer holds the creation reference, so each early return below destroys the
  // half-made filter.
  ORXRefPtr<ORXCfgFilterExpression> filter =
      ORXRefPtr<ORXCfgFilterExpression>::Adopt(new ORXCfgFilterExpression(CfgDomain_ConfigChange));
  ORXRefPtr<ORXICfgPrivateExpression> privateExpression;
  rc = filter->QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(privateExpression));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : QueryInterface FAILED");
    return rc;
  }
  if (!privateExpression) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to QueryInterface returns a null pointer");
    return E_FAIL;
  }
  // The generated expression is passed by reference and stays owned here, so it is deleted on
  // return, after a success too.
  rc = privateExpression->SetEeExpression(*context, *generated);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR : SetEeExpression FAILED");
    return rc;
  }
  // Hands the creation reference to the caller without releasing it; the one held by
  // privateExpression goes away on return.
  out_pFilterExpression = filter.detach();
  return rc;
}
