// ORXCfgExpressionHelper: an effectivity carried up the composition of its
// models, for other modules. The models of the effectivity are walked
// breadth-first up to the models that have no parent; the composition rules
// and builds of every model met go to the platform's composition cache,
// which derives the top models' criteria from the projected effectivity.
#include <memory>

#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgEffectivityExpression.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionHelperStatics.h"
#include "ORXCfgInfraServices.h"
#include "ORXCfgModelCriteriaCompositionCache.h"
#include "ORXCfgModelerContextHelper.h"
#include "ORXCfgModelerToEngineContext.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXICfgBuild.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgEffectivityExpression.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgManufacturingPlan.h"
#include "ORXICfgModel.h"
#include "ORXICfgPrivateEffectivityExpression.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXICfgProductState.h"
#include "ORXPLMID.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInList.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"
#include "PLMCfgInSetVal.h"

namespace {

// Returned by DictionariesToTreat when the dictionary asked for isn't among those of the
// effectivity, so that callers can tell this case from a general E_FAIL.
constexpr HRESULT kNotDefinedOnModel = static_cast<HRESULT>(0x80090124L);

// A map that owns its values: they are deleted with it.
struct OwningMap {
  OwningMap(const PLMCfgInObjectTypeClass* in_keyType, const PLMCfgInObjectTypeClass* in_valueType)
      : map(in_keyType, in_valueType) {}
  // Since the destructor deletes the values, whoever puts one in must give up its own ownership,
  // but only after Put has succeeded.
  ~OwningMap() { map.DeleteAll(); }
  PLMCfgInMap map;
};

// The engine GUID of a model: the one its engine model dictionary carries.
HRESULT ModelGuid(const ORXICfgModel& in_model, PLMCfgInGuid& out_guid) {
  ORXPLMID id;
  HRESULT rc = ORXCfgInfraServices::GetPLMID(in_model, id);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to GetPLMID() on Model failed");
    return rc;
  }
  unsigned char bytes[PLMCfgInGuid::Size] = {0};
  rc = ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(in_model, bytes);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GenerateUuidFromPLMPhysicalId failed.");
    return rc;
  }
  out_guid.setArray(bytes);
  return S_OK;
}

// The engine object paired with a modeler object, or null.
PLMCfgInObject* EngineObjectOf(const ORXICfgModelerToEngineContext& in_context, const ORXBaseUnknown& in_object) {
  PLMCfgInObject* pObject = nullptr;
  // A failed lookup and a lookup that finds nothing both come back as null, so callers need a
  // single test and report E_FAIL themselves.
  if (FAILED(in_context.GetEEObjectForPCCObject(in_object, pObject))) return nullptr;
  return pObject;
}

// Associates each product state of the model with its manufacturing plans in
// the engine (a plan's revision then stands for the state's).
HRESULT AssociateStatesWithPlans(const ORXICfgModelerToEngineContext& in_context, const ORXICfgModel& in_model) {
  // Each state and each of its plans is looked up as an engine object in the context, and the
  // state is then added to the plan as an associated element. The model's dictionary has to be in
  // the context by then, which ProcessModel sees to before it calls this.
  ORXCfgOwnedList<ORXICfgProductState> states;
  HRESULT rc = in_model.GetProductStates(states.list);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to GetProductStates() on model failed");
    return rc;
  }
  for (int s = 1; s <= states.list.Size(); ++s) {
    ORXICfgProductState* pState = states.list[s];
    if (!pState) {
      ORX_CFG_TRACE_ERROR("ERROR: List contains a null pointer on product state");
      return E_FAIL;
    }
    ORXCfgOwnedList<ORXICfgManufacturingPlan> plans;
    rc = pState->GetAssociatedManufPlans(plans.list);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve associated manufacturing plan from state");
      return rc;
    }
    ORX_CFG_TRACE("Number of Associated Manufacturing Plans " << plans.list.Size());
    // Looked up even when the state has no plans, so a state unknown to the context stops the call
    // in that case as well.
    PLMCfgInObject* pStateObject = EngineObjectOf(in_context, *pState);
    if (!pStateObject) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve EeObject for current State");
      return E_FAIL;
    }
    // The engine object is tried as two kinds of element, and the tree kind takes precedence in
    // the branches below. A plan has to be of the same kind as its state, since the association is
    // made between two elements of one type.
    PLMCfgEeTreeSeriesElement* pTreeState = PLMCfgEeTreeSeriesElement::cast(pStateObject);
    PLMCfgEeSerialVarValue* pSerialState = PLMCfgEeSerialVarValue::cast(pStateObject);
    for (int p = 1; p <= plans.list.Size(); ++p) {
      ORXICfgManufacturingPlan* pPlan = plans.list[p];
      if (!pPlan) {
        ORX_CFG_TRACE_ERROR("ERROR: List contains a null pointer on manufacturing plan");
        return E_FAIL;
      }
      PLMCfgInObject* pPlanObject = EngineObjectOf(in_context, *pPlan);
      if (!pPlanObject) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve EeObject for current Manufacturing Plan");
        return E_FAIL;
      }
      if (pTreeState) {
        PLMCfgEeTreeSeriesElement* pTreePlan = PLMCfgEeTreeSeriesElement::cast(pPlanObject);
        if (!pTreePlan) {
          ORX_CFG_TRACE_ERROR("ERROR: Retrieve ManufPlan isn't a TreeSeriesElement");
          return E_FAIL;
        }
        rc = pTreePlan->addAssociatedElement(*pTreeState);
      } else if (pSerialState) {
        PLMCfgEeSerialVarValue* pSerialPlan = PLMCfgEeSerialVarValue::cast(pPlanObject);
        if (!pSerialPlan) {
          ORX_CFG_TRACE_ERROR("ERROR: Retrieve ManufPlan isn't a SerialVarValue");
          return E_FAIL;
        }
        rc = pSerialPlan->addAssociatedElement(*pSerialState);
      } else {
        // The state is of neither kind. As this is inside the loop over the plans, such a state is
        // an error only if it has at least one plan.
        rc = E_FAIL;
      }
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to add associated state to manufacturing plan");
        return rc;
      }
    }
  }
  return S_OK;
}

// The set of the integers of the model's builds (equal ones collapse).
HRESULT BuildIntegers(const ORXICfgModel& in_model, std::unique_ptr<PLMCfgInSetVal>& out_builds) {
  ORXCfgOwnedList<ORXICfgBuild> builds;
  HRESULT rc = in_model.GetBuilds(builds.list);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to GetBuilds() on model failed");
    return rc;
  }
  ORX_CFG_TRACE("Number of build criterias retrieved " << builds.list.Size());
  // Created before the loop, so that a model without builds gets an empty set rather than a null
  // one, and still has its entry in the map of builds.
  out_builds.reset(new PLMCfgInSetVal(PLMCfgInIntHolder::sType()));
  for (int b = 1; b <= builds.list.Size(); ++b) {
    if (!builds.list[b]) {
      ORX_CFG_TRACE_ERROR("ERROR: List contains a null pointer on build");
      return E_FAIL;
    }
    int value = 0;
    rc = builds.list[b]->GetValue(value);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Call to GetValue() on build failed");
      return rc;
    }
    // For builds with the integers 3, 5 and 3, the set ends up holding 3 and 5.
    out_builds->Put(PLMCfgInIntHolder(value));
  }
  return S_OK;
}

// What the walk gathers: the models met, the top ones, their rules and builds.
struct Composition {
  // Holds a reference to every model waiting or already walked. Models stay in it after their
  // turn, because the walk moves a position forward and doesn't remove entries.
  ORXCfgOwnedList<ORXICfgModel> queue;
  // Keeps the dictionaries alive for the whole call, which is what allows `targets` to hold plain
  // pointers to them.
  ORXCfgOwnedList<ORXICfgDictionary> processed;
  ORXListPtrORXICfgDictionary targets;  // borrowed from processed
  // Doubles as the record of the models already processed: the walk skips a model whose GUID is a
  // key here. An entry is therefore needed even for a model that has no rules.
  OwningMap rules{PLMCfgInGuid::sType(), PLMCfgInListVal::sType()};
  OwningMap builds{PLMCfgInGuid::sType(), PLMCfgInSetVal::sType()};
};

// Processes one model of the queue: its dictionary into the context, its
// parents onto the queue, its rules, state associations and builds.
HRESULT ProcessModel(ORXICfgModelerToEngineContext& io_context, ORXICfgModel& in_model, const PLMCfgInGuid& in_guid,
                     Composition& io_walk) {
  ORXRefPtr<ORXICfgDictionary> dictionary;
  HRESULT rc = in_model.QueryInterface(IID_ORXICfgDictionary, getter_AddRefs(dictionary));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to cast ORXICfgModel into ORXICfgDictionary");
    return rc;
  }
  if (!dictionary) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface to ORXICfgDictionary returns a null pointer");
    return E_FAIL;
  }
  // Done before the state associations below, which look up the engine objects of states and plans
  // in this same context.
  rc = io_context.AddElement(*dictionary);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to AddElement() failed.");
    return rc;
  }
  // The reference moves from the smart pointer to the processed list; pDictionary stays usable
  // below because that list keeps it alive.
  ORXICfgDictionary* pDictionary = dictionary.detach();
  io_walk.processed.list.Append(pDictionary);

  {
    ORXListPtrORXICfgModel parents;
    rc = in_model.GetParentModels(parents);
    if (FAILED(rc)) {
      // This list doesn't release its entries by itself, so references received before the failure
      // are dropped by hand. On success they pass to the queue, which releases them at the end.
      ORXCfgReleaseAll(parents);
      ORX_CFG_TRACE_ERROR("ERROR: Call to GetParentModels() on model failed");
      return rc;
    }
    ORX_CFG_TRACE("Number of parent models " << parents.Size());
    // A model without parents is a top model and becomes a target. For a model with parents, the
    // caller's loop reads the queue's size again on each turn and so reaches the ones added here.
    if (parents.Size() > 0)
      io_walk.queue.list.Append(parents);  // their references move into the queue
    else
      io_walk.targets.Append(pDictionary);
  }

  ORXListValORXUnicodeString texts;
  rc = in_model.GetCompositionRules(texts);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to GetCompositionRules() on model failed");
    return rc;
  }
  ORX_CFG_TRACE("Number of rules " << texts.Size());
  std::unique_ptr<PLMCfgInListVal> rules(ORXCfgTypesConversionServices::ConvertStringList(texts));
  // If Put fails, the smart pointer still owns the list and frees it on return. Releasing it
  // before the test would leak it, and leaving it unreleased after a success would delete it
  // twice, here and with the map.
  if (!rules || FAILED(io_walk.rules.map.Put(in_guid, rules.get()))) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to GetCompositionRules() on model failed");
    return E_OUTOFMEMORY;
  }
  rules.release();  // the map's now

  rc = AssociateStatesWithPlans(io_context, in_model);
  if (FAILED(rc)) return rc;

  std::unique_ptr<PLMCfgInSetVal> builds;
  rc = BuildIntegers(in_model, builds);
  if (FAILED(rc)) return rc;
  // Same order as for the rules: the map gets the pointer first, and the set is released from its
  // smart pointer only once Put has succeeded.
  if (FAILED(io_walk.builds.map.Put(in_guid, builds.get()))) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to GetBuilds() on model failed");
    return E_OUTOFMEMORY;
  }
  builds.release();  // the map's now
  return S_OK;
}

// The valid dictionaries of the effectivity to treat: all of them, or
// in_pDictionary alone when it is one of them. One reference per entry.
HRESULT DictionariesToTreat(const ORXICfgEffectivityExpression& in_effectivity, ORXICfgDictionary* in_pDictionary,
                            ORXCfgOwnedList<ORXICfgDictionary>& io_toTreat) {
  ORXCfgOwnedList<ORXICfgDictionary> valid;
  {
    ORXRefPtr<ORXICfgPrivateEffectivityExpression> privateEffectivity;
    // QueryInterface isn't a const method, hence the cast; the effectivity is only being asked for
    // another of its interfaces.
    HRESULT rc = const_cast<ORXICfgEffectivityExpression&>(in_effectivity)
                     .QueryInterface(IID_ORXICfgPrivateEffectivityExpression, getter_AddRefs(privateEffectivity));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgPrivateEffectivityExpression failed");
      return rc;
    }
    if (!privateEffectivity) {
      ORX_CFG_TRACE_ERROR("ERROR: Call to QueryInterface returns a null pointer");
      return E_FAIL;
    }
    rc = privateEffectivity->GetValidDictionariesToPropagate(valid.list);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Call to GetValidDictionariesToPropagate() on EffectivityExpression failed");
      return rc;
    }
  }
  // An effectivity with no valid dictionary is an error, not an empty success, so callers can
  // count on at least one entry in io_toTreat.
  if (valid.list.Size() == 0) {
    ORX_CFG_TRACE_ERROR("ERROR: No model to process for input effectivity expression");
    return E_FAIL;
  }

  if (!in_pDictionary) {
    io_toTreat.list.Append(valid.list);  // their references move
    // Empties the local list after the transfer, so that its destructor doesn't release references
    // that io_toTreat now owns.
    valid.list.RemoveAll();
    return S_OK;
  }
  for (int pos = 1; pos <= valid.list.Size(); ++pos)
    if (ORXCfgBasicInfraServices::AreSameComponent(in_pDictionary, valid.list[pos]) == S_OK) {
      // The caller's own pointer goes into the list, not the matching entry. The owned list will
      // release it, so it needs a reference of its own; the entries of `valid` are released
      // separately. The comparison with S_OK matters, as a success code such as S_FALSE must not
      // count as a match.
      in_pDictionary->AddRef();
      io_toTreat.list.Append(in_pDictionary);
      return S_OK;
    }
  ORX_CFG_TRACE_ERROR("ERROR: Current effectivity isn't defined on the specified model");
  return kNotDefinedOnModel;
}

// The context of the call, holding the dictionaries to treat.
HRESULT ContextFor(const ORXListPtrORXICfgDictionary& in_toTreat, ORXICfgExpressionTransaction* in_pTransaction,
                   ORXRefPtr<ORXICfgModelerToEngineContext>& out_context) {
  // Without a transaction, the call gets a private context made from the dictionaries to treat,
  // and it goes away with its last reference. With one, the dictionaries are added to the
  // transaction's own context, so they and the models added later by the walk go into a context
  // shared with the transaction's other users.
  if (!in_pTransaction) {
    ORXRefPtr<ORXCfgModelerToEngineContext> made =
        ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
    const HRESULT rc = made->Init(in_toTreat, nullptr);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Init failed");
      return rc;
    }
    out_context = std::move(made);
    return S_OK;
  }
  HRESULT rc = in_pTransaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(out_context));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgModelerToEngineContext failed");
    return rc;
  }
  if (!out_context) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to QueryInterface returns a null pointer");
    return E_FAIL;
  }
  rc = out_context->AddElements(in_toTreat);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to AddElements() failed.");
    return rc;
  }
  return S_OK;
}

// The input's engine effectivity in the context, projected over the models
// to treat and kept to their criteria alone.
HRESULT ProjectedInput(const ORXICfgEffectivityExpression& in_effectivity, ORXICfgModelerToEngineContext& io_context,
                       const PLMCfgInList& in_models, const PLMCfgInSet& in_modelSet,
                       std::unique_ptr<PLMCfgEeExpression>& out_expression, PLMCfgEeEffectivityExpression*& out_pEffectivity) {
  ORXRefPtr<ORXICfgPrivateExpression> privateExpression;
  HRESULT rc = const_cast<ORXICfgEffectivityExpression&>(in_effectivity)
                   .QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(privateExpression));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgPrivateExpression failed");
    return rc;
  }
  if (!privateExpression) {
    ORX_CFG_TRACE_ERROR("ERROR: pPrivEffectivityExpr is a null pointer");
    return E_FAIL;
  }
  ORXICfgModelerToEngineContext* pContext = &io_context;  // given: used as it is
  PLMCfgEeExpression* pRead = nullptr;
  rc = privateExpression->GetEeExpression(pContext, pRead);
  // Ownership is taken before rc is tested, so an expression returned with an error is freed as
  // well.
  out_expression.reset(pRead);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to GetEeExpression() failed.");
    return rc;
  }
  if (!out_expression) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to GetEeExpression() returns a null pointer.");
    return E_FAIL;
  }
  // Points into the object owned by out_expression. The caller has to keep that owner for as long
  // as it uses this pointer, and must not delete the pointer itself.
  out_pEffectivity = PLMCfgEeEffectivityExpression::cast(out_expression.get());
  if (!out_pEffectivity) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to cast expression into PLMCfgEeEffectivityExpression.");
    return E_FAIL;
  }

  // Projects over the models to treat first; the criteria of other models are removed afterwards,
  // from the projected form.
  rc = out_pEffectivity->transformToView(PLMCfgExpressionView_Projected, in_modelSet, nullptr);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to transform effectivity in projected view");
    return rc;
  }
  PLMCfgInSet present(PLMCfgEeModelDico::sType());
  rc = out_pEffectivity->getContextDictionaries(present);
  // Walks a separate set of dictionaries, so deleting criteria from the expression doesn't disturb
  // the loop. An error from getContextDictionaries or from a deletion ends the loop and is
  // reported once, after it. For instance, if the expression carries models A, B and C and only A
  // is to be treated, the criteria of B and C are deleted.
  for (PLMCfgInObject* pObject : present) {
    if (FAILED(rc)) break;
    if (!in_models.Contains(pObject)) rc = out_pEffectivity->deleteModelCriteria(*PLMCfgEeModelDico::cast(pObject));
  }
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to deleteModelCriteria() on effectivity expression failed.");
    return rc;
  }
  return S_OK;
}

}  // namespace

// Runs in an order that the steps depend on: choose the dictionaries, get a context, walk up the
// parent models, load the rules and builds into the cache, project and compile the input, then ask
// the cache for the criteria of the top models. On success the caller receives one reference in
// out_pEffectivity; on a failure it stays null.
HRESULT ORXCfgExpressionHelper::GetEffectivityExpressionByCompositionMatrix(
    const ORXICfgEffectivityExpression& in_effectivity, ORXICfgEffectivityExpression*& out_pEffectivity,
    ORXICfgDictionary* in_pDictionary, ORXICfgExpressionTransaction* in_pTransaction) {
  out_pEffectivity = nullptr;

  ORXCfgOwnedList<ORXICfgDictionary> toTreat;
  HRESULT rc = DictionariesToTreat(in_effectivity, in_pDictionary, toTreat);
  if (FAILED(rc)) return rc;

  // Declared first: everything below refers to the context's engine objects.
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
  rc = ContextFor(toTreat.list, in_pTransaction, context);
  if (FAILED(rc)) return rc;
  ORX_CFG_TRACE("Number of dictionaries to treat for current effectivity " << toTreat.list.Size());

  // Declared after the context, so the gathered models, rules and builds are released while the
  // context still exists.
  Composition walk;
  for (int pos = 1; pos <= toTreat.list.Size(); ++pos) {
    ORXRefPtr<ORXICfgModel> model;
    rc = toTreat.list[pos]->QueryInterface(IID_ORXICfgModel, getter_AddRefs(model));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to cast ORXICfgDictionary into ORXICfgModel");
      return rc;
    }
    if (!model) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface to ORXICfgModel returns a null pointer");
      return E_FAIL;
    }
    // detach hands the reference to the queue, which releases it when the walk's data goes.
    walk.queue.list.Append(model.detach());
  }

  // Breadth-first: the queue grows while it is walked; each model is
  // processed once, by the first path that reaches it.
  for (int pos = 1; pos <= walk.queue.list.Size(); ++pos) {
    ORXICfgModel* pModel = walk.queue.list[pos];
    if (!pModel) {
      ORX_CFG_TRACE_ERROR("ERROR: Retrieve a null pointer into input model list");
      return E_FAIL;
    }
    PLMCfgInGuid guid;
    rc = ModelGuid(*pModel, guid);
    if (FAILED(rc)) return rc;
    ORX_CFG_TRACE("Current model " << guid.toString().ConvertToChar());
    // This check also ends the walk if the parent links form a loop: a model met again is skipped
    // before its parents are appended a second time.
    if (walk.rules.map.ContainsKey(guid)) continue;
    rc = ProcessModel(*context, *pModel, guid, walk);
    if (FAILED(rc)) return rc;
  }
  ORX_CFG_TRACE("Number of target dictionaries found " << walk.targets.Size());

  ORXCfgModelCriteriaCompositionCache cache(context->GetEeExpressionContext());
  PLMCfgInList targets(PLMCfgEeModelDico::sType());
  rc = ORXCfgModelerContextHelper::ConvertModelerToEngine(*context, walk.targets, targets);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: ORXCfgModelerContextHelper::ConvertModelerToEngine failed.");
    return rc;
  }
  // Has to precede computeCompositionDependenciesForModels, which works on the rules held by this
  // cache. The two maps stay owned by `walk`.
  rc = cache.addCompositionRulesForModels(walk.rules.map, walk.builds.map, targets);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to addCompositionRulesForModels() failed.");
    return rc;
  }
  // S_FALSE is a success code, so it passes the test above; it is only traced, and the call goes
  // on.
  if (rc == S_FALSE) ORX_CFG_TRACE_ERROR("WARNING: Call to addCompositionRulesForModels() has added no new model");

  PLMCfgInList inputs(PLMCfgEeModelDico::sType());
  rc = ORXCfgModelerContextHelper::ConvertModelerToEngine(*context, toTreat.list, inputs);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: ORXCfgModelerContextHelper::ConvertModelerToEngine failed.");
    return rc;
  }
  rc = cache.computeCompositionDependenciesForModels(inputs);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to computeCompositionDependenciesForModels() failed.");
    return rc;
  }
  PLMCfgInSet inputSet(PLMCfgEeModelDico::sType());
  // The same models again, as a set: the projection and BuildFltEffectivity take a set, while the
  // cache takes the list.
  for (PLMCfgInObject* pInput : inputs) inputSet.Put(pInput);

  std::unique_ptr<PLMCfgEeExpression> read;  // deleted once, on every way out
  PLMCfgEeEffectivityExpression* pProjected = nullptr;
  rc = ProjectedInput(in_effectivity, *context, inputs, inputSet, read, pProjected);
  if (FAILED(rc)) return rc;

  std::unique_ptr<PLMCfgFltEffectivity> compiled;
  {
    // The map only indexes the expression: it is taken out again before the
    // map goes, so that it is deleted once, with `read`.
    PLMCfgInMap map(PLMCfgInIntHolder::sType(), nullptr);
    const PLMCfgInIntHolder key(CfgDomain_ConfigChange);
    rc = map.Put(key, pProjected);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to Put EffectivityExpression into Map.");
      return rc;
    }
    PLMCfgFltEffectivity* pCompiled = nullptr;
    rc = PLMCfgExpressionDBDataServices::BuildFltEffectivity(map, inputSet, 0, PLMCfgInGuid(), pCompiled);
    // Ownership is taken and the expression is removed from the map before rc is tested, so both
    // happen after a failed build as well.
    compiled.reset(pCompiled);
    map.Remove(key);
  }
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to BuildFltEffectivity() failed.");
    return rc;
  }
  if (!compiled) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to BuildFltEffectivity() returns a null FltEffectivity.");
    return E_FAIL;
  }

  PLMCfgEeEffectivityExpression* pAnswer = nullptr;
  rc = cache.getParentCompositionCriterias(*compiled, pAnswer);
  std::unique_ptr<PLMCfgEeEffectivityExpression> answer(pAnswer);
  // The compiled input has served its purpose once the cache has answered, so it is freed here
  // instead of at the end of the call.
  compiled.reset();
  if (FAILED(rc)) return rc;
  if (!answer) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to getParentCompositionCriterias() returns a null pointer");
    return E_FAIL;
  }

  ORXRefPtr<ORXCfgEffectivityExpression> result = ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
      new ORXCfgEffectivityExpression(CfgDomain_ConfigChange, PLMCfgExpressionView_None, nullptr));
  // The answer remains owned by this method and is deleted on return. If the call fails, the smart
  // pointer releases the new expression and the output stays null.
  rc = result->SetEeExpression(*context, *answer, CfgDomain_Unset);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Call to SetEeExpression() failed.");
    return rc;
  }
  // Gives the caller the reference held by `result`, with no extra AddRef; the caller has to
  // release it.
  out_pEffectivity = result.detach();
  return S_OK;
}
