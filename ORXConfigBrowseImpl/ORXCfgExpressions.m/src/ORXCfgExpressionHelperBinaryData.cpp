// ORXCfgExpressionHelper: the engine's binary expression data of a stored
// binary expression, from its dependencies record and a fed context.
#include <memory>
#include <new>

#include "ORXCfgBrowseServices.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionHelperStatics.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgPLMEntity.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBioBuffer.h"

namespace {

// A pointer to one of the data's add methods. It lets a single loop fill the nine lists, which
// differ in their target and their messages.
typedef HRESULT (PLMCfgBinaryExprData::*Adder)(PLMCfgInObject&);

// One list of the record, as it enters the data.
struct ListPlan {
  Adder add;
  // Follows the entry count in the trace and so begins with a space: three entries of the first
  // list read "3 criteria".
  const char* sizeLabel;
  const char* nullEntryText;
  const char* refusedText;
  bool namesUnpairedClass;  // lists 1 to 6: an unpaired entry is named by its class first
};

const char* const kNullEntity = "ERROR: pEntity is a NULL pointer";
const char* const kNullDic = "ERROR: pDic is a NULL pointer";
const char* const kCriteriaRefused = "ERROR: Unable to add Expression Criteria.";

// Hands the engine counterpart of each entry to the list's adder; the first
// failing entry ends it with its code (the error lines written).
template <class Entry>
HRESULT AddList(const ORXICfgModelerToEngineContext& in_context, const ORXListPtr<Entry>& in_list,
                const ListPlan& in_plan, PLMCfgBinaryExprData& io_data) {
  // Traced before the loop, so an empty list still leaves a line with 0 and then succeeds.
  ORX_CFG_TRACE(in_list.Size() << in_plan.sizeLabel);
  // The list counts from 1, so the last index equals Size().
  for (int i = 1; i <= in_list.Size(); ++i) {
    const Entry* pEntry = in_list[i];
    if (!pEntry) {
      ORX_CFG_TRACE_ERROR(in_plan.nullEntryText);
      return E_FAIL;
    }
    ORXUnicodeString name;
    // The name serves the trace alone. The result of the lookup is not examined, and an entry
    // without a name is still added.
    ORXCfgBrowseServices::Getname(pEntry, name);
    ORX_CFG_TRACE_TEXT("name", name);

    PLMCfgInObject* pEeObject = nullptr;
    const HRESULT rc = in_context.GetEEObjectForPCCObject(*pEntry, pEeObject);
    // Stands before both failure tests so that the class is named in either case: when the lookup
    // returns an error, and when it reports success but gives no object.
    if (!pEeObject && in_plan.namesUnpairedClass)
      ORX_CFG_TRACE_ALWAYS("GetEEObjectForPCCObject() FAILED for " << pEntry->ClassName());
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetEEObjectForPCCObject FAILED.");
      return rc;
    }
    if (!pEeObject) {
      ORX_CFG_TRACE_ERROR("ERROR: pEeObject is a NULL pointer");
      return E_FAIL;
    }
    // Calls the method chosen by the plan on io_data. Entries added before a failure stay in the
    // data, which is acceptable because GenerateEEBinaryExprData discards the whole object then.
    const HRESULT rcAdd = (io_data.*in_plan.add)(*pEeObject);
    if (FAILED(rcAdd)) {
      ORX_CFG_TRACE_ERROR(in_plan.refusedText);
      return rcAdd;
    }
  }
  return S_OK;
}

// The nine lists in the data's order (which is not the record's).
HRESULT AddLists(const ORXICfgModelerToEngineContext& in_context, const ORXCfgDependencies& in_deps,
                 PLMCfgBinaryExprData& io_data) {
  // A short name for the member pointers below. The plans are constant and hold no state of a
  // call, so they are built once and shared by all calls.
  typedef PLMCfgBinaryExprData D;
  static const ListPlan kCriteria = {&D::addExprCriteria, " criteria", kNullEntity, kCriteriaRefused, true};
  static const ListPlan kRule = {&D::addExprCriteriaRule, " rule criteria", kNullEntity, kCriteriaRefused, true};
  static const ListPlan kDefault = {&D::addExprCriteriaDefault, " default criteria", kNullEntity, kCriteriaRefused,
                                    true};
  static const ListPlan kDismissed = {&D::addExprCriteriaDismissed, " dismissed criteria", kNullEntity,
                                      kCriteriaRefused, true};
  static const ListPlan kIncompatible = {&D::addExprCriteriaIncompatible, " incompatible criteria", kNullEntity,
                                         kCriteriaRefused, true};
  static const ListPlan kImpacting = {&D::addExprImpactingCriteria, " impacting criteria", kNullEntity,
                                      "ERROR: Unable to add Impacting Expression Criteria.", true};
  static const ListPlan kDics = {&D::addCriteriaEeModel, " dic", kNullDic, "ERROR: Unable to add Criteria EeModel.",
                                 false};
  static const ListPlan kInheritedEffs = {&D::addInheritedEffectivity, " inherited eff", kNullEntity,
                                          "ERROR: Unable to add Inherited Effectivity.", false};
  static const ListPlan kInheritedDics = {&D::addInheritedEffectivityModel, " inherited dic", kNullDic,
                                          "ERROR: Unable to add Inherited Effectivity EeModel.", false};
  // Each further list is entered only while rc is a success, so the first failing list ends the
  // work and its code is returned. If the third list fails, the first two are filled and the other
  // six are not touched.
  HRESULT rc = AddList(in_context, in_deps.Criteria, kCriteria, io_data);
  if (SUCCEEDED(rc)) rc = AddList(in_context, in_deps.RuleCriteria, kRule, io_data);
  if (SUCCEEDED(rc)) rc = AddList(in_context, in_deps.DefaultCriteria, kDefault, io_data);
  if (SUCCEEDED(rc)) rc = AddList(in_context, in_deps.DismissedCriteria, kDismissed, io_data);
  if (SUCCEEDED(rc)) rc = AddList(in_context, in_deps.IncompatibleCriteria, kIncompatible, io_data);
  if (SUCCEEDED(rc)) rc = AddList(in_context, in_deps.ImpactingCriteria, kImpacting, io_data);
  if (SUCCEEDED(rc)) rc = AddList(in_context, in_deps.Dictionaries, kDics, io_data);
  if (SUCCEEDED(rc)) rc = AddList(in_context, in_deps.InheritedEffectivities, kInheritedEffs, io_data);
  if (SUCCEEDED(rc)) rc = AddList(in_context, in_deps.InheritedDictionaries, kInheritedDics, io_data);
  return rc;
}

}  // namespace

// On success the caller receives the data and must delete it. On failure the output is null and
// nothing is left to free.
HRESULT ORXCfgExpressionHelper::GenerateEEBinaryExprData(const ORXICfgModelerToEngineContext& in_context,
                                                         const ORXBinary& in_binaryExpression,
                                                         const ORXCfgDependencies& in_dependencies,
                                                         PLMCfgBinaryExprData*& out_pBinaryExprData) {
  ORX_CFG_TRACE_METHOD();
  // The local owner frees the data on a failure; the output pointer set next is a plain alias
  // until the release at the end.
  std::unique_ptr<PLMCfgBinaryExprData> data(new (std::nothrow) PLMCfgBinaryExprData);
  out_pBinaryExprData = data.get();
  HRESULT rc = S_OK;
  if (!data) {
    ORX_CFG_TRACE_ERROR("ERROR: out_pBinaryExprData is a NULL pointer");
    rc = E_FAIL;
  }
  if (SUCCEEDED(rc)) rc = AddLists(in_context, in_dependencies, *data);
  if (SUCCEEDED(rc)) {
    // Runs after AddLists because the volatile criteria can be drawn from the lists only once they
    // are filled.
    data->createVolatileCriteriaList(in_context.GetEeExpressionContext());
    // The binary is converted last, so no buffer is made for data whose lists have failed. The
    // data takes the resulting pointer as its own buffer.
    data->m_pBinaryExpression = ORXCfgTypesConversionServices::ConvertBinary(in_binaryExpression, 0);
    if (!data->m_pBinaryExpression) {
      ORX_CFG_TRACE_ERROR("ERROR: m_pBinaryExpression is a NULL pointer");
      rc = E_FAIL;
    }
  }
  // Both steps belong together: without clearing the output, the caller would be left with a
  // pointer to the object just destroyed.
  if (FAILED(rc)) {
    data.reset();
    out_pBinaryExprData = nullptr;
  }
  ORX_CFG_TRACE_RC(rc);
  // On success this gives up ownership without deleting, as the output already holds the pointer.
  // After a failure the owner is empty and the call does nothing.
  data.release();  // the caller's
  return rc;
}
