#pragma once
// ORXCfgModelerToEngineContext: the object behind an expression transaction
// on modeler objects. It turns modeler objects into engine objects inside its
// one engine expression context and keeps each pair in both directions, so
// that the engine's results can be mapped back to modeler objects. Its main
// interface is ORXICfgModelerToEngineContext; it answers
// ORXICfgExpressionTransaction through TIEORXICfgExpressionTransactionORXCfgModelerToEngineContext.
//
// Lifecycle: created empty (one reference, its creator's) -> filled by Init
// and the loading operations -> used for look-ups; loading and look-ups may
// alternate as long as it lives. Nothing is ever unloaded: pairs, models and
// cached lists only grow until the last Release destroys the context.
//
// Ownership, stated once:
//   - the context owns its engine expression context and, through it, every
//     engine object it adds; engine objects handed out by a look-up stay the
//     context's;
//   - each pair holds one reference on the modeler object's identity until
//     the context goes; the modeler pointer that GetPCCObjectForEEObject
//     hands out is borrowed (no AddRef; valid while the context lives);
//   - m_Dictionaries and every list of the dictionaries cache hold one
//     reference per entry; lists handed out by GetDictionaries carry one
//     reference per entry for the caller.
//   ORXCfgModelerToEngineContext* ctx = new ORXCfgModelerToEngineContext;  // count 1
//   ctx->RegisterEePccCouple(*pModel, *pEeModel);   // pEeModel already added to the engine context
//   ctx->Release();                                 // pairs, engine objects and references go
//
// A failed operation undoes nothing that earlier steps recorded.
//
// The walks over successors (product states, plans, milestones) keep the
// nodes of the current path: meeting one of them again is a cycle and ends
// the walk with E_FAIL; a node reached again along another path is walked
// again (it is paired already, so nothing is added for it).
#include <vector>

#include "ORXCfgModelerLists.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXImplementation.h"
#include "ORXRawCollint.h"
#include "ORXTie.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInMapVal.h"
#include "PLMCfgInSet.h"

class ORXPLMIDHashTable;
class PLMCfgEeModelDico;
class PLMCfgEeTreeSeriesElement;

class ORXCfgModelerToEngineContext
    : public ORXImplementationBase<ORXCfgModelerToEngineContext, ORXICfgModelerToEngineContext> {
public:
  static const ORXClassDescription& ClassDescription();

  // An empty context: empty engine expression context, no model, no pair.
  ORXCfgModelerToEngineContext();

  // ---- ORXICfgModelerToEngineContext, in the interface's order ----------
  // Records the criteria codes (without a list: 31, 22, 26, 21, 23), loads
  // the dictionaries' models with their content and switches dated
  // activation on; ActivateDate's result, or the first failure.
  HRESULT Init(const ORXListPtrORXICfgDictionary& in_dictionaries, const ORXRawCollint* in_pCriteriaToLoad) override;
  // The filterable as a basic effectivity, after the models, criteria and
  // inherited effectivities (whose failures are passed over) its effectivity
  // depends on. S_OK (also when paired already); a filterable met again
  // while it is being added closes a cycle: E_FAIL, "ERROR: cycle in
  // inherited effectivities"; the first failing step's code otherwise.
  HRESULT AddFilterableEff(const ORXICfgFilterable& in_filterable) override;
  // The change as a named effectivity (keyed by the GUID of its physical
  // identifier, paired with it). NAMEDEFF_FULL also loads the models of its
  // expression and gives the named effectivity the engine expression of
  // domain 2, else 4 (none valued there: no expression, S_OK). A change held
  // already answers S_OK at once, unless FULL finds it without expression:
  // the held named effectivity then gets it. A failure code otherwise (what
  // was added before stays).
  HRESULT AddChange(const ORXICfgChangeApplicability& in_change, NAMEDEFF_MODE in_mode) override;
  // The engine context's ActivateDate.
  HRESULT ActivateDate() override;
  // The DWS history, unless it is empty, as a global named effectivity
  // without expression (one per GUID, paired), then dated activation.
  HRESULT AddDWS(const ORXICfgDWSHistory& in_dws) override;
  // The dispatcher: pass 1 hands models, filterables, changes, DWS
  // histories, product states, plans and tracks to their adders; pass 2
  // attaches features (also those of option usages and options) to every
  // known model and adds milestones; then the units series of every known
  // model is switched on unless the last model added loaded units. The
  // loaded kinds of the last model added gate each step. S_OK; S_FALSE for an
  // empty list; the first failure ends it (a null entry: E_FAIL). The typed
  // forms copy their list (a null entry: E_FAIL) and call it.
  HRESULT AddElements(const ORXListPtrORXBaseUnknown& in_elements, NAMEDEFF_MODE in_mode) override;
  HRESULT AddElements(const ORXListPtrORXICfgDictionary& in_dictionaries) override;
  HRESULT AddElements(const ORXListPtrORXICfgPLMEntity& in_entities, NAMEDEFF_MODE in_mode) override;
  HRESULT AddElements(const ORXListPtrORXICfgFilterable& in_filterables, NAMEDEFF_MODE in_mode) override;
  HRESULT AddElement(const ORXICfgDictionary& in_dictionary) override;
  // The engine object paired with the modeler object, found by its identity
  // (any interface pointer of the object finds the same pair); its PLM
  // identifier must be readable. S_OK and the object; S_FALSE and null when
  // unpaired; E_INVALIDARG without identity; GetPLMID's failure; E_FAIL for a
  // broken pair. The output is left as it was on every failure.
  HRESULT GetEEObjectForPCCObject(const ORXBaseUnknown& in_object, PLMCfgInObject*& out_pEEObject) const override;
  // The modeler object (identity, borrowed) paired with the engine object:
  // S_OK; S_FALSE with the output untouched when unpaired; E_FAIL for a
  // pair that holds nothing.
  HRESULT GetPCCObjectForEEObject(const PLMCfgInObject& in_object, IUnknown*& out_pObject) const override;
  // The context's call-back object for the XML layer, built at the first
  // call and the same object on every later one; the context keeps it and
  // deletes it when it goes. A failed build leaves the output untouched.
  HRESULT GetModelerContextForEeEngine(const PLMCfgXMLV2IModelerContext*& out_pContext) override;
  const PLMCfgEeExpressionContext& GetEeExpressionContext() const override;
  // Caches a copy of the list under in_key, with one reference per entry.
  // Failure (table not made, key already cached): nothing is kept.
  HRESULT SetDictionaries(const ORXPLMID& in_key, const ORXListPtrORXICfgDictionary& in_dictionaries) override;
  // Replaces the output with the models' dictionaries, one reference each. S_OK.
  HRESULT GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const override;
  // Appends the list cached under in_key, one reference per appended entry:
  // S_OK; S_FALSE (output untouched) without a cache or for a key not cached.
  HRESULT GetDictionaries(const ORXPLMID& in_key, ORXListPtrORXICfgDictionary& io_dictionaries) const override;

  // ---- members of the loading steps ---------------------------------------
  // Records one pair. The engine object must belong to the engine context
  // already when it is a dictionary object. The look-ups answer the first
  // pair of a modeler object (and of an engine object); registering an
  // object again adds only the direction that it does not have yet, and the
  // same pair again adds nothing. Results: S_OK; E_FAIL without identity
  // (nothing recorded) or for a dictionary object the engine context does
  // not hold (pair kept); GetPLMID's failure for an object without PLM
  // identifier (pair kept).
  HRESULT RegisterEePccCouple(const ORXBaseUnknown& in_object, const PLMCfgInObject& in_eeObject);

  // Brings a model in as an engine model dictionary (in_flag is handed to
  // the engine context's AddModelDico), pairs it, keeps its dictionary and
  // records its loaded-criteria kinds; switches on the evolution series that
  // its loaded kinds and criteria call for (tree series for product states
  // and plans with branching on). A known model gains loaded kinds, and the
  // series of each kind it gains are switched on with the same tests.
  // S_OK: new model, or known model with new kinds; S_FALSE: known model,
  // nothing new; a failure code (what was added before stays).
  HRESULT AddModelCriteria(const ORXICfgModel& in_model, unsigned char in_flag);
  // Attaches the feature's engine variable (one per logical identifier,
  // shared by every model) to the model's dictionary, and pairs the feature
  // and, when it makes the variable, its options (one engine option per
  // name). The model must be known. A feature paired already is only
  // attached. E_FAIL for an unknown model or a variable of the other kind;
  // the failing step's code otherwise (nothing is undone).
  HRESULT AddConfigFeature(const ORXICfgModel& in_model, const ORXICfgConfigurationFeature& in_feature);

  // Product states and manufacturing plans as revisions of their model's
  // dictionary; in_pModel null: the node's GetModel. A state's model that is
  // not known yet is added (AddModelCriteria, flag 0); a plan's must be known.
  // Serial adders (branching off): the revision at the node's sequence
  // number, in series 12 or 14. Tree adders (branching on): the element at
  // the node's tree index under in_pParent (null: a root), in series 18 or
  // 19, then each successor under it, depth first in list order; a node
  // paired already adds nothing and only its successors are walked.
  // AddProductStateTree appends every successor list it reads, with its
  // references, to io_reached for the caller; AddManufPlanTree releases
  // them. A node met again on the path from the first node is a cycle:
  // E_FAIL. Otherwise S_OK or the first failing step's code (what was added
  // before stays).
  HRESULT AddProductState(const ORXICfgProductState& in_state, const ORXICfgModel* in_pModel);
  HRESULT AddManufPlan(const ORXICfgManufacturingPlan& in_plan, const ORXICfgModel* in_pModel);
  HRESULT AddProductStateTree(const ORXICfgProductState& in_state, PLMCfgEeTreeSeriesElement* in_pParent,
                              ORXListPtrORXICfgProductState& io_reached, const ORXICfgModel* in_pModel);
  HRESULT AddManufPlanTree(const ORXICfgManufacturingPlan& in_plan, PLMCfgEeTreeSeriesElement* in_pParent,
                           const ORXICfgModel* in_pModel);

  // A milestone track as a milestones variable of its (known) model's
  // dictionary, with the not-loaded flag when kind 5 is not loaded; when it
  // is, the track's milestones follow from its first one. A track paired
  // already is not added again (its milestones are walked again).
  HRESULT AddMilestonesTrack(const ORXICfgTrack& in_track, const ORXICfgModel* in_pModel);
  // A milestone of its (added) track, right after in_pPrevious (null: none),
  // with its date when it has one, then its successors after it, depth first.
  // Two milestones of one track with one name, or a cycle: E_FAIL.
  HRESULT AddMilestone(const ORXICfgMilestone& in_milestone, const ORXICfgMilestone* in_pPrevious,
                       const ORXICfgTrack* in_pTrack);

  // The model's product states, plans (serial or tree, as branching says)
  // and tracks; io_states receives product states with their references,
  // for the caller, also when a later step fails.
  HRESULT AddModelEvolutionCriteria(const ORXICfgModel& in_model, ORXListPtrORXICfgProductState& io_states);
  // AddModelCriteria (in_flag to the engine), then, unless it answers
  // S_FALSE (a known model with nothing new, returned as is), the model's
  // evolution criteria and the features its product states use.
  HRESULT AddModelWithContent(const ORXICfgModel& in_model, unsigned char in_flag);

protected:
  ~ORXCfgModelerToEngineContext() override;

private:
  // Fields in the order of their construction; destroyed in reverse, the
  // engine context last.
  PLMCfgEeExpressionContext m_EeContext;     // owns every engine object added
  ORXListPtrORXICfgDictionary m_Dictionaries;  // models' dictionaries, in order of addition; one reference each
  ORXRawCollint m_CriteriaToLoad;            // the criteria codes given to Init; recorded only
  PLMCfgInMap m_PccToEe;                     // identity holder -> PLMCfgInObjectPtr (values owned by m_Wrappers)
  PLMCfgInMap m_EeToPcc;                     // PLMCfgInObjectPtr -> identity holder (values owned by m_Wrappers)
  PLMCfgInSet m_Wrappers;                    // both wrappers of every pair; deleted with the context
  PLMCfgXMLV2IModelerContext* m_pEeModelerContext = nullptr;  // call-back context, owned; null until first asked
  ORXRawCollint m_LoadedCriteria;            // loaded-criteria kinds of the last model given to AddModelCriteria
  PLMCfgInMapVal m_LoadingStatusByModel;     // model's engine name -> PLMCfgInSetVal of PLMCfgInIntHolder kinds
  ORXPLMIDHashTable* m_pDictionariesCache = nullptr;  // PLMID -> heap ORXListPtrORXICfgDictionary; one reference
  std::vector<const IUnknown*> m_FilterablesBeingAdded;  // identities of the filterables whose adding has not ended
  std::vector<const IUnknown*> m_WalkPath;   // identities from the first node of a successor walk to the current one

  // The paired engine object, asked through the interface.
  HRESULT Paired(const ORXBaseUnknown& in_object, PLMCfgInObject*& out_pEEObject) const;
  // Switches on the series of the kinds in in_kinds that the model has criteria for.
  HRESULT EnableSeries(const ORXICfgModel& in_model, PLMCfgEeModelDico& io_dico, const ORXRawCollint& in_kinds);
  // The known model's engine dictionary; in_addOnDemand adds an unknown one.
  HRESULT ModelDico(const ORXICfgModel& in_model, bool in_addOnDemand, const char* in_lookupFailed,
                    PLMCfgEeModelDico*& out_pDico);
  template <class Node>
  HRESULT AddSerialRevision(const Node& in_node, const ORXICfgModel* in_pModel);
  template <class Node>
  HRESULT AddTreeRevision(const Node& in_node, PLMCfgEeTreeSeriesElement* in_pParent,
                          ORXListPtrORXICfgProductState* io_pReached, const ORXICfgModel* in_pModel);
};

class TIEORXICfgExpressionTransactionORXCfgModelerToEngineContext
    : public ORXTieAdapter<ORXICfgExpressionTransaction, ORXCfgModelerToEngineContext> {
public:
  using ORXTieAdapter::ORXTieAdapter;
};

ORX_DECLARE_CREATE_BOA(ORXICfgModelerToEngineContext, ORXCfgModelerToEngineContext)
ORX_DECLARE_CREATE_TIE(ORXICfgExpressionTransaction, ORXCfgModelerToEngineContext)
