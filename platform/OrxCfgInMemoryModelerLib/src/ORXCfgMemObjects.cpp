/*
 * Implements the read side of the in-memory configuration model: models, states, plans, tracks,
 * features, options, changes, effectivities and configurations answer their interfaces from plain
 * member fields. Nearly every method passes through ORX_MEM_ENTER, which returns early with an
 * injected answer or with E_FAIL when the session is gone. Single objects leave through HandOut
 * and lists through AppendAll, while methods about an expression share the Core functions, which
 * work on an ORXCfgMemExpressionContent. Methods that return an object pointer set it to null
 * before the entry check, so an early return cannot leave a stale pointer behind.
 */
#include "ORXCfgMemObjects.h"

#include <algorithm>

#include "ORXCfgDependencies.h"
#include "ORXCfgExpressionData.h"
#include "ORXCfgMemPrivateExpression.h"

// Every operation: the failure switch first, then the session must live.
#define ORX_MEM_ENTER(operation)                 \
  do {                                           \
    HRESULT rcSwitch = S_OK;                     \
    if (Injected(operation, rcSwitch)) return rcSwitch; \
    if (FAILED(Alive())) return E_FAIL;          \
  } while (0)

ORXCfgMemExpressionContent::ORXCfgMemExpressionContent() = default;
ORXCfgMemExpressionContent::~ORXCfgMemExpressionContent() = default;

namespace {

// Objects that do not offer the interface are skipped without an error. The reference obtained
// from QueryInterface is not released here, so it goes along with the list entry.
template <class T>
void AppendEntity(ORXCfgMemObject& in_object, const IID& in_iid, ORXListPtr<T>& io_list) {
  void* p = nullptr;
  if (SUCCEEDED(in_object.Identity()->QueryInterface(in_iid, &p)) && p) io_list.Append(static_cast<T*>(p));
}

// Collects what an expression refers to, sorted into the lists of io_dependencies. It answers S_OK
// even when an object had to be skipped, so the result says nothing about completeness.
HRESULT CoreDependencies(const ORXCfgMemExpressionContent& in_content, ORXCfgDependencies& io_dependencies) {
  for (ORXCfgMemModel* m : in_content.m_models) AppendEntity(*m, IID_ORXICfgDictionary, io_dependencies.Dictionaries);
  for (ORXCfgMemObject* c : in_content.m_criteria) AppendEntity(*c, IID_ORXICfgPLMEntity, io_dependencies.Criteria);
  // An inherited filterable contributes itself and the models of its own effectivity. This goes
  // one level deep: what that effectivity inherits in turn is not followed. Nothing here filters
  // repeats, so two filterables whose effectivities share a model ask for that model twice.
  for (ORXCfgMemFilterable* f : in_content.m_inherited) {
    AppendEntity(*f, IID_ORXICfgFilterable, io_dependencies.InheritedEffectivities);
    if (f->m_pEffectivity)
      for (ORXCfgMemModel* m : f->m_pEffectivity->m_expression.m_models)
        AppendEntity(*m, IID_ORXICfgDictionary, io_dependencies.InheritedDictionaries);
  }
  return S_OK;
}

// A content holds one expression in one domain, so at most one domain is added. Empty XML counts
// as no expression, and then m_domain is not reported.
HRESULT CoreDomains(const ORXCfgMemExpressionContent& in_content, ORXRawCollint& io_domains) {
  if (!in_content.m_xml.IsEmpty()) io_domains.Append(in_content.m_domain);
  return S_OK;
}

HRESULT CoreAuthorized(const ORXCfgMemExpressionContent& in_content, ORXListPtrORXICfgDictionary& io_dictionaries) {
  for (ORXCfgMemModel* m : in_content.m_models) AppendEntity(*m, IID_ORXICfgDictionary, io_dictionaries);
  return S_OK;
}

// S_FALSE covers both an absent expression and one in another domain, and out_pExpression is left
// as the caller set it. The new object refers to in_content instead of copying it, so in_content
// must be part of in_owner or live at least as long.
HRESULT CorePrivateExpression(ORXCfgMemObject& in_owner, const ORXCfgMemExpressionContent& in_content,
                              const ORXCfgDiversityDomain& in_domain, ORXICfgPrivateExpression*& out_pExpression) {
  if (in_content.m_xml.IsEmpty() || in_domain != in_content.m_domain) return S_FALSE;
  out_pExpression = ORXCfgMemPrivateExpression::Create(in_owner, in_content);
  return out_pExpression ? S_OK : E_OUTOFMEMORY;
}

HRESULT CoreData(const ORXCfgMemExpressionContent& in_content, ORXCfgExpressionData& io_data) {
  // Without data io_data keeps its previous contents, so callers must tell S_FALSE from S_OK
  // before they read it.
  if (!in_content.m_pData) return S_FALSE;
  io_data = *in_content.m_pData;
  return S_OK;
}

}  // namespace

// ---- model ------------------------------------------------------------------

HRESULT ORXCfgMemModel::GetName(ORXUnicodeString& out_name) const {
  // The macro can return from the method, so an out value such as out_name is written only when
  // both checks have passed.
  ORX_MEM_ENTER("GetName");
  out_name = Name();
  return S_OK;
}

// The answer is in the return code: S_OK for yes and S_FALSE for no. Both pass SUCCEEDED, so
// callers must compare with S_OK.
HRESULT ORXCfgMemModel::HasConfigCriteria(ORXCfgConfigCriteria in_criteria) const {
  ORX_MEM_ENTER("HasConfigCriteria");
  const bool states = !m_states.empty(), plans = !m_plans.empty(), tracks = !m_tracks.empty();
  const bool features = !m_features.empty();
  bool has = false;
  // Evolution covers states, plans, tracks and units, while Variant covers features alone. A model
  // with only features thus answers S_OK for Any and Variant and S_FALSE for Evolution. Criteria
  // not listed here fall to the default and answer S_FALSE.
  switch (in_criteria) {
    case CfgCriteria_Any: has = states || plans || tracks || features || m_hasUnits; break;
    case CfgCriteria_Evolution: has = states || plans || tracks || m_hasUnits; break;
    case CfgCriteria_Variant:
    case CfgCriteria_Variant_ConfigFeature: has = features; break;
    case CfgCriteria_Evolution_ProductState: has = states; break;
    case CfgCriteria_Evolution_ManufPlan: has = plans; break;
    case CfgCriteria_Evolution_Unit: has = m_hasUnits; break;
    case CfgCriteria_Evolution_Milestone: has = tracks; break;
    default: break;
  }
  return has ? S_OK : S_FALSE;
}

HRESULT ORXCfgMemModel::GetFirstProductState(ORXICfgProductState*& out_pState) const {
  out_pState = nullptr;
  ORX_MEM_ENTER("GetFirstProductState");
  // The front of m_states counts as the first state, so the order in which the list is filled
  // matters. The emptiness test must come first, since front() on an empty vector is undefined.
  return HandOut<ORXICfgProductState>(m_states.empty() ? nullptr : m_states.front(), out_pState, S_FALSE);
}

HRESULT ORXCfgMemModel::GetFirstManufPlan(ORXICfgManufacturingPlan*& out_pPlan) const {
  out_pPlan = nullptr;
  ORX_MEM_ENTER("GetFirstManufPlan");
  // Plans follow the same rule as states: the front element is the first, and an empty list is
  // passed on as null.
  return HandOut<ORXICfgManufacturingPlan>(m_plans.empty() ? nullptr : m_plans.front(), out_pPlan, S_FALSE);
}

// Having no states is no error: the answer is still S_OK, and callers find out from the list
// itself.
HRESULT ORXCfgMemModel::GetProductStates(ORXListPtrORXICfgProductState& io_states) const {
  ORX_MEM_ENTER("GetProductStates");
  AppendAll(m_states, io_states);
  return S_OK;
}

HRESULT ORXCfgMemModel::GetManufPlans(ORXListPtrORXICfgManufacturingPlan& io_plans) const {
  ORX_MEM_ENTER("GetManufPlans");
  AppendAll(m_plans, io_plans);
  return S_OK;
}

HRESULT ORXCfgMemModel::GetTracks(ORXListPtrORXICfgTrack& io_tracks) const {
  ORX_MEM_ENTER("GetTracks");
  AppendAll(m_tracks, io_tracks);
  return S_OK;
}

HRESULT ORXCfgMemModel::GetParentModels(ORXListPtrORXICfgModel& io_parents) const {
  ORX_MEM_ENTER("GetParentModels");
  AppendAll(m_parents, io_parents);
  return S_OK;
}

// Rules are handed over in the order of m_rules, and a model without rules answers S_OK with
// nothing added.
HRESULT ORXCfgMemModel::GetCompositionRules(ORXListValORXUnicodeString& io_rules) const {
  ORX_MEM_ENTER("GetCompositionRules");
  for (const ORXUnicodeString& r : m_rules) io_rules.Append(r);
  return S_OK;
}

HRESULT ORXCfgMemModel::GetBuilds(ORXListPtrORXICfgBuild& io_builds) const {
  ORX_MEM_ENTER("GetBuilds");
  AppendAll(m_builds, io_builds);
  return S_OK;
}

// Reports the recorded m_loadedKinds and does not derive them from the lists, so it can differ
// from what HasConfigCriteria finds.
HRESULT ORXCfgMemModel::GetLoadedCriteria(ORXRawCollint& io_kinds) const {
  ORX_MEM_ENTER("GetLoadedCriteria");
  for (int k : m_loadedKinds) io_kinds.Append(k);
  return S_OK;
}

// ---- product state, plan --------------------------------------------------

HRESULT ORXCfgMemProductState::GetModel(ORXICfgModel*& out_pModel) const {
  out_pModel = nullptr;
  ORX_MEM_ENTER("GetModel");
  return HandOut<ORXICfgModel>(m_pModel, out_pModel);
}

// The unnamed argument is ignored: the direct successors in m_next are given whatever the caller
// passes, and their own successors are not followed.
HRESULT ORXCfgMemProductState::GetNextProductStates(ORXListPtrORXICfgProductState& io_states, int) const {
  ORX_MEM_ENTER("GetNextProductStates");
  AppendAll(m_next, io_states);
  return S_OK;
}

// Gives the usages, not the features themselves; a caller reaches a feature through
// GetConfigurationFeature on each usage. The unnamed argument has no effect.
HRESULT ORXCfgMemProductState::GetConfigurationFeatures(ORXListPtrORXICfgConfigurationFeatureUsage& io_usages,
                                                        int) const {
  ORX_MEM_ENTER("GetConfigurationFeatures");
  AppendAll(m_featureUsages, io_usages);
  return S_OK;
}

HRESULT ORXCfgMemProductState::GetRevision(ORXUnicodeString& out_revision) const {
  ORX_MEM_ENTER("GetRevision");
  out_revision = m_revision;
  return S_OK;
}

HRESULT ORXCfgMemProductState::GetMarketingName(ORXUnicodeString& out_name) const {
  ORX_MEM_ENTER("GetMarketingName");
  out_name = m_marketingName;
  return S_OK;
}

HRESULT ORXCfgMemProductState::GetCurrentState(ORXUnicodeString& out_state) const {
  ORX_MEM_ENTER("GetCurrentState");
  out_state = m_currentState;
  return S_OK;
}

// These plans come from the state's own m_associatedPlans, which is separate from the m_plans of
// its model. Nothing here compares the two.
HRESULT ORXCfgMemProductState::GetAssociatedManufPlans(ORXListPtrORXICfgManufacturingPlan& io_plans) const {
  ORX_MEM_ENTER("GetAssociatedManufPlans");
  AppendAll(m_associatedPlans, io_plans);
  return S_OK;
}

HRESULT ORXCfgMemManufPlan::GetModel(ORXICfgModel*& out_pModel) const {
  out_pModel = nullptr;
  ORX_MEM_ENTER("GetModel");
  return HandOut<ORXICfgModel>(m_pModel, out_pModel);
}

// As with product states, only the direct successors are given and the unnamed argument is
// ignored.
HRESULT ORXCfgMemManufPlan::GetNextManufPlans(ORXListPtrORXICfgManufacturingPlan& io_plans, int) const {
  ORX_MEM_ENTER("GetNextManufPlans");
  AppendAll(m_next, io_plans);
  return S_OK;
}

// ---- track, milestone, build ---------------------------------------------

HRESULT ORXCfgMemTrack::GetModel(ORXICfgModel*& out_pModel) const {
  out_pModel = nullptr;
  ORX_MEM_ENTER("GetModel");
  return HandOut<ORXICfgModel>(m_pModel, out_pModel);
}

HRESULT ORXCfgMemTrack::GetName(ORXUnicodeString& out_name) const {
  ORX_MEM_ENTER("GetName");
  out_name = Name();
  return S_OK;
}

HRESULT ORXCfgMemTrack::GetDiscipline(ORXUnicodeString& out_discipline) const {
  ORX_MEM_ENTER("GetDiscipline");
  out_discipline = m_discipline;
  return S_OK;
}

HRESULT ORXCfgMemTrack::GetFirstMilestone(ORXICfgMilestone*& out_pMilestone) const {
  out_pMilestone = nullptr;
  ORX_MEM_ENTER("GetFirstMilestone");
  // The track holds only its first milestone; the later ones are reached by following
  // GetNextMilestones from there. S_FALSE is passed along because a track may have no milestone.
  return HandOut<ORXICfgMilestone>(m_pFirst, out_pMilestone, S_FALSE);
}

HRESULT ORXCfgMemMilestone::GetTrack(ORXICfgTrack*& out_pTrack) const {
  out_pTrack = nullptr;
  ORX_MEM_ENTER("GetTrack");
  return HandOut<ORXICfgTrack>(m_pTrack, out_pTrack);
}

HRESULT ORXCfgMemMilestone::GetDate(ORXTime& out_date) const {
  ORX_MEM_ENTER("GetDate");
  // A separate flag records whether a date was set, so no date value has to serve as a marker. On
  // S_FALSE out_date is untouched.
  if (!m_hasDate) return S_FALSE;
  out_date = m_date;
  return S_OK;
}

// Gives the direct successors in m_next, so walking a whole track means calling this again on each
// milestone received.
HRESULT ORXCfgMemMilestone::GetNextMilestones(ORXListPtrORXICfgMilestone& io_milestones, int) const {
  ORX_MEM_ENTER("GetNextMilestones");
  AppendAll(m_next, io_milestones);
  return S_OK;
}

HRESULT ORXCfgMemBuild::GetValue(int& out_value) const {
  // This switch name is also the one that MemGetValue uses, so a switch set on a build under
  // "GetValue" affects both methods, and a limited count is shared between them.
  ORX_MEM_ENTER("GetValue");
  out_value = m_value;
  return S_OK;
}

// ---- features and options ---------------------------------------------------

HRESULT ORXCfgMemFeature::IsExclusive(unsigned char& out_exclusive) const {
  ORX_MEM_ENTER("IsExclusive");
  out_exclusive = m_exclusive ? 1 : 0;
  return S_OK;
}

HRESULT ORXCfgMemFeature::GetName(ORXUnicodeString& out_name) const {
  ORX_MEM_ENTER("GetName");
  out_name = Name();
  return S_OK;
}

// Gives the usages that link this feature to its options. Both unnamed arguments are ignored, so
// the list is not narrowed by them.
HRESULT ORXCfgMemFeature::GetOptionFeatures(ORXListPtrORXICfgConfigurationOptionFeatureUsage& io_usages, int,
                                            int) const {
  ORX_MEM_ENTER("GetOptionFeatures");
  AppendAll(m_optionUsages, io_usages);
  return S_OK;
}

HRESULT ORXCfgMemFeature::GetFeatureUsages(ORXListPtrORXICfgConfigurationFeatureUsage& io_usages) const {
  ORX_MEM_ENTER("GetFeatureUsages");
  AppendAll(m_featureUsages, io_usages);
  return S_OK;
}

HRESULT ORXCfgMemOption::GetName(ORXUnicodeString& out_name) const {
  ORX_MEM_ENTER("GetName");
  out_name = Name();
  return S_OK;
}

HRESULT ORXCfgMemOption::GetParentFeatures(ORXListPtrORXICfgConfigurationFeature& io_features) const {
  ORX_MEM_ENTER("GetParentFeatures");
  // An option does not store its features, so they are collected through its usages, in the order
  // of m_usages. Two usages with the same feature put that feature into the vector twice.
  std::vector<ORXCfgMemFeature*> features;
  for (ORXCfgMemOptionUsage* u : m_usages) features.push_back(u->m_pFeature);
  AppendAll(features, io_features);
  return S_OK;
}

HRESULT ORXCfgMemOption::GetOptionFeatureUsages(ORXListPtrORXICfgConfigurationOptionFeatureUsage& io_usages) const {
  ORX_MEM_ENTER("GetOptionFeatureUsages");
  AppendAll(m_usages, io_usages);
  return S_OK;
}

HRESULT ORXCfgMemOptionUsage::GetOptionFeature(ORXICfgConfigurationOptionFeature*& out_pOption) const {
  out_pOption = nullptr;
  ORX_MEM_ENTER("GetOptionFeature");
  return HandOut<ORXICfgConfigurationOptionFeature>(m_pOption, out_pOption);
}

HRESULT ORXCfgMemOptionUsage::GetParentFeature(ORXICfgConfigurationFeature*& out_pFeature) const {
  out_pFeature = nullptr;
  ORX_MEM_ENTER("GetParentFeature");
  return HandOut<ORXICfgConfigurationFeature>(m_pFeature, out_pFeature);
}

// The order belongs to the usage and not to the option, so one option can stand at different
// positions in different features.
HRESULT ORXCfgMemOptionUsage::GetSequenceOrder(int& out_order) const {
  ORX_MEM_ENTER("GetSequenceOrder");
  out_order = m_order;
  return S_OK;
}

HRESULT ORXCfgMemFeatureUsage::GetConfigurationFeature(ORXICfgConfigurationFeature*& out_pFeature) const {
  out_pFeature = nullptr;
  ORX_MEM_ENTER("GetConfigurationFeature");
  return HandOut<ORXICfgConfigurationFeature>(m_pFeature, out_pFeature);
}

// Together with GetConfigurationFeature this makes the usage a link that can be followed both
// ways, from state to feature and back.
HRESULT ORXCfgMemFeatureUsage::GetParentProductState(ORXICfgProductState*& out_pState) const {
  out_pState = nullptr;
  ORX_MEM_ENTER("GetParentProductState");
  return HandOut<ORXICfgProductState>(m_pState, out_pState);
}

HRESULT ORXCfgMemFeatureUsage::GetSequenceOrder(int& out_order) const {
  ORX_MEM_ENTER("GetSequenceOrder");
  out_order = m_order;
  return S_OK;
}

// ---- changes, DWS histories ---------------------------------------------------

HRESULT ORXCfgMemApplicability::GetName(ORXUnicodeString& out_name) const {
  ORX_MEM_ENTER("GetName");
  out_name = Name();
  return S_OK;
}

HRESULT ORXCfgMemApplicability::GetDescription(ORXUnicodeString& out_description) const {
  ORX_MEM_ENTER("GetDescription");
  out_description = m_description;
  return S_OK;
}

HRESULT ORXCfgMemApplicability::GetPublicationStatus(PublicationStatus& out_status) const {
  ORX_MEM_ENTER("GetPublicationStatus");
  out_status = m_status;
  return S_OK;
}

// Generates the six expression methods for a class that has an m_expression member, so that the
// classes cannot drift apart in switch names or return codes. GetPrivateExpression drops constness
// because the object it creates takes a reference on its owner, and it ignores the transaction and
// the last two arguments. GetBinaryExpression answers S_OK even when the binary is empty.
#define ORX_MEM_CORE_EXPRESSION(Class)                                                                         \
  HRESULT Class::GetDefinitionDependencies(ORXCfgDependencies& io_dependencies) const {                        \
    ORX_MEM_ENTER("GetDefinitionDependencies");                                                                \
    return CoreDependencies(m_expression, io_dependencies);                                                    \
  }                                                                                                            \
  HRESULT Class::GetValuatedDomains(ORXRawCollint& io_domains) const {                                         \
    ORX_MEM_ENTER("GetValuatedDomains");                                                                       \
    return CoreDomains(m_expression, io_domains);                                                              \
  }                                                                                                            \
  HRESULT Class::GetAuthorizedDictionaries(ORXListPtrORXICfgDictionary& io_dictionaries) const {               \
    ORX_MEM_ENTER("GetAuthorizedDictionaries");                                                                \
    return CoreAuthorized(m_expression, io_dictionaries);                                                      \
  }                                                                                                            \
  HRESULT Class::GetPrivateExpression(const ORXCfgDiversityDomain& in_domain,                                  \
                                      ORXICfgPrivateExpression*& out_pExpression,                              \
                                      const ORXICfgExpressionTransaction*, void*, int) const {                 \
    out_pExpression = nullptr;                                                                                 \
    ORX_MEM_ENTER("GetPrivateExpression");                                                                     \
    return CorePrivateExpression(*const_cast<Class*>(this), m_expression, in_domain, out_pExpression);         \
  }                                                                                                            \
  HRESULT Class::GetExpressionData(ORXCfgExpressionData& io_data) const {                                      \
    ORX_MEM_ENTER("GetExpressionData");                                                                        \
    return CoreData(m_expression, io_data);                                                                    \
  }                                                                                                            \
  HRESULT Class::GetBinaryExpression(ORXBinary& out_binary) const {                                            \
    ORX_MEM_ENTER("GetBinaryExpression");                                                                      \
    out_binary = m_expression.m_binary;                                                                        \
    return S_OK;                                                                                               \
  }

// Each class works on its own m_expression, and switches are stored per object, so failing an
// operation on one object leaves the others unaffected.
ORX_MEM_CORE_EXPRESSION(ORXCfgMemApplicability)
ORX_MEM_CORE_EXPRESSION(ORXCfgMemPrivateEffectivity)
ORX_MEM_CORE_EXPRESSION(ORXCfgMemProductConfiguration)

HRESULT ORXCfgMemChange::GetName(ORXUnicodeString& out_name) const {
  ORX_MEM_ENTER("GetName");
  out_name = Name();
  return S_OK;
}

HRESULT ORXCfgMemChange::GetDescription(ORXUnicodeString& out_description) const {
  ORX_MEM_ENTER("GetDescription");
  // The text is read straight from the applicability's field, so a "GetDescription" switch set on
  // the applicability is not consulted here. The change must have an applicability.
  out_description = m_pApplicability->m_description;
  return S_OK;
}

HRESULT ORXCfgMemChange::GetPublicationStatus(PublicationStatus& out_status) const {
  ORX_MEM_ENTER("GetPublicationStatus");
  // This one calls the applicability's method, so the status passes two entry checks: the change's
  // own switch first and then the applicability's. A failure injected on either object reaches the
  // caller.
  return m_pApplicability->GetPublicationStatus(out_status);
}

HRESULT ORXCfgMemChange::GetApplicability(ORXICfgChangeApplicability*& out_pApplicability) const {
  out_pApplicability = nullptr;
  ORX_MEM_ENTER("GetApplicability");
  return HandOut<ORXICfgChangeApplicability>(m_pApplicability, out_pApplicability);
}

// There is no entry check here, since the plain int result has no room for an error code. Switches
// and the end of the session therefore do not affect the answer.
int ORXCfgMemDWSHistory::IsEmpty() const { return m_empty ? 1 : 0; }

HRESULT ORXCfgMemDWSHistory::GetName(ORXUnicodeString& out_name) const {
  ORX_MEM_ENTER("GetName");
  out_name = Name();
  return S_OK;
}

// ---- filterables, configurations -----------------------------------------------

HRESULT ORXCfgMemPrivateEffectivity::GetDictionaries(ORXListPtrORXICfgDictionary& io_dictionaries) const {
  // Gives the same dictionaries as GetAuthorizedDictionaries, but under its own switch name, so
  // each can be made to fail separately.
  ORX_MEM_ENTER("GetDictionaries");
  return CoreAuthorized(m_expression, io_dictionaries);
}

HRESULT ORXCfgMemPrivateEffectivity::GetFilterable(ORXICfgFilterable*& out_pFilterable) const {
  out_pFilterable = nullptr;
  ORX_MEM_ENTER("GetFilterable");
  return HandOut<ORXICfgFilterable>(m_pFilterable, out_pFilterable);
}

HRESULT ORXCfgMemFilterable::GetPrivateEffectivity(ORXICfgPrivateEffectivity*& out_pEffectivity, void*) const {
  out_pEffectivity = nullptr;
  ORX_MEM_ENTER("GetPrivateEffectivity");
  // S_FALSE is passed along because a filterable may have no effectivity. The unnamed pointer
  // argument is ignored.
  return HandOut<ORXICfgPrivateEffectivity>(m_pEffectivity, out_pEffectivity, S_FALSE);
}

HRESULT ORXCfgMemFilterable::GetExpressionData(ORXCfgExpressionData& io_data) const {
  ORX_MEM_ENTER("GetExpressionData");
  // S_FALSE stands for two cases, no effectivity and an effectivity without data. The content is
  // read directly, so only switches on the filterable count here and not those on its effectivity.
  return m_pEffectivity ? CoreData(m_pEffectivity->m_expression, io_data) : S_FALSE;
}

HRESULT ORXCfgMemProductConfiguration::GetModel(ORXICfgModel*& out_pModel) const {
  out_pModel = nullptr;
  ORX_MEM_ENTER("GetModel");
  return HandOut<ORXICfgModel>(m_pModel, out_pModel);
}

HRESULT ORXCfgMemProductConfiguration::GetProductState(ORXICfgProductState*& out_pState) const {
  out_pState = nullptr;
  ORX_MEM_ENTER("GetProductState");
  // Unlike the milestone below, the state is handed out without an S_FALSE for the null case.
  return HandOut<ORXICfgProductState>(m_pState, out_pState);
}

HRESULT ORXCfgMemProductConfiguration::GetOptionFeatures(ORXListPtrORXICfgConfigurationOptionFeatureUsage& io_usages,
                                                         ORXCfgSelectionStatus in_status) const {
  ORX_MEM_ENTER("GetOptionFeatures");
  // The range check has to come before the access, because the status becomes an index after
  // subtracting one: a status of 2 reads m_selected[1]. A status outside the range answers
  // E_INVALIDARG and adds nothing.
  if (in_status < CfgSelection_User || in_status > CfgSelection_Rule) return E_INVALIDARG;
  AppendAll(m_selected[in_status - 1], io_usages);
  return S_OK;
}

HRESULT ORXCfgMemProductConfiguration::GetMilestone(ORXICfgMilestone*& out_pMilestone) const {
  out_pMilestone = nullptr;
  ORX_MEM_ENTER("GetMilestone");
  return HandOut<ORXICfgMilestone>(m_pMilestone, out_pMilestone, S_FALSE);
}

HRESULT ORXCfgMemProductConfiguration::GetCompiledBinaryForm(ORXBinary& out_compiled) const {
  ORX_MEM_ENTER("GetCompiledBinaryForm");
  // An empty compiled form is still copied out with S_OK, whereas GetCompiledBinaryCache of the
  // private expression answers E_FAIL for it.
  out_compiled = m_expression.m_compiled;
  return S_OK;
}
