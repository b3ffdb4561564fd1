/*
 * Builds a set of modeler objects held in memory and answers lookups on them by identifier, by
 * model name and by interface. The Add methods create their objects through Make, which registers
 * each one, and then tie them together with plain pointers, so a parent, model or track must exist
 * before what hangs from it. The session holds the objects until its destructor releases them.
 * Objects made alongside another get an identifier derived from their owners' identifiers.
 * Activate makes the session the space the platform resolves in, and Deactivate or destruction
 * withdraws it.
 */
#include "ORXCfgMemSession.h"

#include <new>

#include "ORXCfgAttributeNames.h"
#include "ORXIAdpPLMIdentificator.h"
#include "ORXPLMSpaceServices.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgXMLV2ModelerContextImpl.h"

ORX_DEFINE_CREATE_BOA(ORXIPLMSpace, ORXCfgMemSession)

namespace {
const ORXInterfaceEntry s_interfaces[] = {ORX_INTERFACE_ENTRY(ORXIPLMSpace, CreateBOAORXIPLMSpaceORXCfgMemSession)};
// The 1 after s_interfaces is the number of entries in that table and must grow with it.
const ORXClassDescription s_class = {"ORXCfgMemSession", ORXTypeOfClass_Implementation, &ORXIPLMSpace::MetaObject,
                                     "ORXnull", "OrxCfgInMemoryModelerLib", sizeof(ORXCfgMemSession), s_interfaces, 1,
                                     nullptr};

// The tree index of the child at in_position (from 1) under in_parentIndex.
ORXUnicodeString ChildIndex(const ORXUnicodeString& in_parentIndex, size_t in_position) {
  // Under parent "1.2", position 3 gives "1.2.3"; with an empty parent index it gives "3".
  const ORXUnicodeString n = ORXUnicodeString::FromUnsigned(in_position);
  return in_parentIndex.IsEmpty() ? n : in_parentIndex + "." + n;
}

// Shared by states, plans and milestones, which keep their tree index in the same attribute. A
// null parent leaves the parent index empty, so a root, for which the callers pass position 1,
// gets "1".
template <class Node>
ORXUnicodeString IndexOf(const Node* in_pParent, size_t in_position) {
  ORXUnicodeString parentIndex;
  if (in_pParent) in_pParent->GetAttribute(A_NodeIndex, parentIndex);
  return ChildIndex(parentIndex, in_position);
}
}  // namespace

const ORXClassDescription& ORXCfgMemSession::ClassDescription() { return s_class; }

ORXCfgMemSession* ORXCfgMemSession::Create() {
  try {
    // The constructor also allocates the load context, so running out of memory in either
    // allocation ends up as a null result here.
    return new ORXCfgMemSession;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ORXCfgMemSession::ORXCfgMemSession() : m_pLoadContext(new PLMCfgEeExpressionContext) {}

ORXCfgMemSession::~ORXCfgMemSession() {
  // Withdrawn first, so that the platform no longer resolves through this session while its
  // objects are being released.
  ORXPLMSpaceServices::ClearResolutionSpace(this);
  // The back pointers are all cleared before the first release: an object that someone else still
  // references outlives the session and must not point to it, and no release runs while another
  // object still does.
  for (ORXCfgMemObject* p : m_objects) p->m_pSession = nullptr;
  for (ORXCfgMemObject* p : m_objects) p->MemRelease();
  delete m_pLoadFacts;
  delete m_pLoadContext;
}

void ORXCfgMemSession::Activate() { ORXPLMSpaceServices::SetResolutionSpace(this); }

void ORXCfgMemSession::Deactivate() { ORXPLMSpaceServices::ClearResolutionSpace(this); }

// Creates an object and enters it in both the creation-order list and the identifier map. A null
// identifier, or one already registered for an object of whatever type, is refused. The output
// stays null unless everything succeeded, and the session keeps the reference the object was
// created with.
template <class T>
HRESULT ORXCfgMemSession::Make(const ORXUnicodeString& in_name, const ORXPLMID& in_id, const char* in_kind, T*& out_p) {
  out_p = nullptr;
  if (in_id.IsNull() || Find(in_id)) return E_INVALIDARG;
  T* p = new (std::nothrow) T(*this, in_id, in_name, in_kind);
  if (!p) return E_OUTOFMEMORY;
  try {
    m_objects.push_back(p);
    m_byId[in_id.GetPhysicalId().str()] = p;
  } catch (const std::bad_alloc&) {
    // If push_back threw, the last entry is not p and nothing is removed; if the map insertion
    // threw, p is the last entry and has to go before it is released, or the list would keep a
    // dangling pointer.
    if (!m_objects.empty() && m_objects.back() == p) m_objects.pop_back();
    p->MemRelease();
    return E_OUTOFMEMORY;
  }
  // The same text goes under three attribute names, so each of them reads back the name.
  p->SetAttribute(A_name, in_name);
  p->SetAttribute("Display Name", in_name);
  p->SetAttribute(A_PLM_ExternalID, in_name);
  out_p = p;
  return S_OK;
}

// Model names must be non-empty and unique because FindModel looks them up by name; objects of
// other types may share a name.
HRESULT ORXCfgMemSession::AddModel(const ORXUnicodeString& in_name, const ORXPLMID& in_id, ORXCfgMemModel*& out_pModel) {
  out_pModel = nullptr;
  if (in_name.IsEmpty() || m_modelsByName.count(in_name.str())) return E_INVALIDARG;
  const HRESULT rc = Make(in_name, in_id, "Models", out_pModel);
  // Entered only after Make succeeded, so a refused identifier leaves the name free for another
  // attempt.
  if (SUCCEEDED(rc)) m_modelsByName[in_name.str()] = out_pModel;
  return rc;
}

// Links a feature to a product state through a usage object that both sides list. State "S1" and
// feature "F1" give the identifier "S1#uses:F1", so Make refuses a second usage of the same pair.
HRESULT ORXCfgMemSession::UseFeature(ORXCfgMemProductState& in_state, ORXCfgMemFeature& in_feature) {
  ORXCfgMemFeatureUsage* usage = nullptr;
  const ORXPLMID id(in_state.Id().GetPhysicalId() + "#uses:" + in_feature.Id().GetPhysicalId());
  const HRESULT rc = Make(in_feature.Name(), id, "FeatureUsages", usage);
  if (FAILED(rc)) return rc;
  usage->m_pFeature = &in_feature;
  usage->m_pState = &in_state;
  // Orders count from 1 and are read before the usage is appended: with two usages already there,
  // the new one gets 3.
  usage->m_order = static_cast<int>(in_state.m_featureUsages.size()) + 1;
  in_state.m_featureUsages.push_back(usage);
  in_feature.m_featureUsages.push_back(usage);
  return S_OK;
}

// Adds a state to the model's revision tree. Without a parent it can only be the root; with one,
// the parent must belong to the same model, so a tree never crosses models.
HRESULT ORXCfgMemSession::AddProductState(ORXCfgMemModel& in_model, ORXCfgMemProductState* in_pParent,
                                          const ORXUnicodeString& in_name, const ORXUnicodeString& in_revision,
                                          const ORXPLMID& in_id, ORXCfgMemProductState*& out_pState) {
  out_pState = nullptr;
  if (!in_pParent && !in_model.m_states.empty()) return E_INVALIDARG;  // one first state
  if (in_pParent && in_pParent->m_pModel != &in_model) return E_INVALIDARG;
  HRESULT rc = Make(in_name, in_id, entity_Products, out_pState);
  if (FAILED(rc)) return rc;
  ORXCfgMemProductState* s = out_pState;
  s->m_pModel = &in_model;
  s->m_revision = in_revision;
  s->SetAttribute(A_revision, in_revision);
  // The revision index counts from 0 over the whole model, whatever the branch, and is taken
  // before the state is appended: the first state gets 0.
  s->SetAttribute(A_revindex, static_cast<int>(in_model.m_states.size()));
  // The parent's successor count is read before the new state joins it: under parent "1" with two
  // successors, the state becomes "1.3".
  s->SetAttribute(A_NodeIndex, IndexOf(in_pParent, in_pParent ? in_pParent->m_next.size() + 1 : 1));
  if (in_pParent) in_pParent->m_next.push_back(s);
  in_model.m_states.push_back(s);
  // Together with the matching loop in AddFeature, this gives each state a usage of each feature
  // of its model, whichever of the two was added first.
  for (ORXCfgMemFeature* f : in_model.m_features)
    if (FAILED(rc = UseFeature(*s, *f))) return rc;
  return S_OK;
}

// Follows the same tree rules as product states, but creates no feature usages and keeps the
// revision only as an attribute. For example, a model's third plan, added as the second successor
// of root "1", gets revision index 2 and tree index "1.2".
HRESULT ORXCfgMemSession::AddManufPlan(ORXCfgMemModel& in_model, ORXCfgMemManufPlan* in_pParent,
                                       const ORXUnicodeString& in_name, const ORXUnicodeString& in_revision,
                                       const ORXPLMID& in_id, ORXCfgMemManufPlan*& out_pPlan) {
  out_pPlan = nullptr;
  if (!in_pParent && !in_model.m_plans.empty()) return E_INVALIDARG;
  if (in_pParent && in_pParent->m_pModel != &in_model) return E_INVALIDARG;
  const HRESULT rc = Make(in_name, in_id, "ManufacturingPlans", out_pPlan);
  if (FAILED(rc)) return rc;
  ORXCfgMemManufPlan* p = out_pPlan;
  p->m_pModel = &in_model;
  p->SetAttribute(A_revision, in_revision);
  p->SetAttribute(A_revindex, static_cast<int>(in_model.m_plans.size()));
  p->SetAttribute(A_NodeIndex, IndexOf(in_pParent, in_pParent ? in_pParent->m_next.size() + 1 : 1));
  if (in_pParent) in_pParent->m_next.push_back(p);
  in_model.m_plans.push_back(p);
  return S_OK;
}

HRESULT ORXCfgMemSession::AddTrack(ORXCfgMemModel& in_model, const ORXUnicodeString& in_name,
                                   const ORXUnicodeString& in_discipline, const ORXPLMID& in_id,
                                   ORXCfgMemTrack*& out_pTrack) {
  const HRESULT rc = Make(in_name, in_id, "Tracks", out_pTrack);
  if (FAILED(rc)) return rc;
  out_pTrack->m_pModel = &in_model;
  out_pTrack->m_discipline = in_discipline;
  in_model.m_tracks.push_back(out_pTrack);
  return S_OK;
}

// Milestones form a tree per track: the track points to the first one and the others are reached
// through m_next. A milestone without a predecessor is accepted only while the track has none, and
// a predecessor must be on the same track.
HRESULT ORXCfgMemSession::AddMilestone(ORXCfgMemTrack& in_track, ORXCfgMemMilestone* in_pPrevious,
                                       const ORXUnicodeString& in_name, const ORXPLMID& in_id, const ORXTime* in_pDate,
                                       ORXCfgMemMilestone*& out_pMilestone) {
  out_pMilestone = nullptr;
  if ((!in_pPrevious && in_track.m_pFirst) || (in_pPrevious && in_pPrevious->m_pTrack != &in_track))
    return E_INVALIDARG;
  const HRESULT rc = Make(in_name, in_id, "Milestones", out_pMilestone);
  if (FAILED(rc)) return rc;
  ORXCfgMemMilestone* m = out_pMilestone;
  m->m_pTrack = &in_track;
  // The date is optional and copied, so the caller's value need not outlive the call. m_hasDate
  // tells a given date from an absent one.
  if (in_pDate) {
    m->m_hasDate = true;
    m->m_date = *in_pDate;
  }
  m->SetAttribute(A_NodeIndex, IndexOf(in_pPrevious, in_pPrevious ? in_pPrevious->m_next.size() + 1 : 1));
  if (in_pPrevious)
    in_pPrevious->m_next.push_back(m);
  else
    in_track.m_pFirst = m;
  return S_OK;
}

HRESULT ORXCfgMemSession::AddFeature(ORXCfgMemModel& in_model, const ORXUnicodeString& in_name, bool in_exclusive,
                                     const ORXPLMID& in_id, ORXCfgMemFeature*& out_pFeature) {
  HRESULT rc = Make(in_name, in_id, "Features", out_pFeature);
  if (FAILED(rc)) return rc;
  out_pFeature->m_pModel = &in_model;
  out_pFeature->m_exclusive = in_exclusive;
  // Counts from 1, unlike the revision index of states and plans: the first feature of a model
  // gets 1.
  out_pFeature->SetAttribute("SequenceOrder", static_cast<int>(in_model.m_features.size()) + 1);
  in_model.m_features.push_back(out_pFeature);
  // States added before this feature get their usage of it here.
  for (ORXCfgMemProductState* s : in_model.m_states)
    if (FAILED(rc = UseFeature(*s, *out_pFeature))) return rc;
  return S_OK;
}

// An option can be shared by several features: the first call creates it, and later calls with the
// same identifier add only a usage. Feature "F1" and option "O1" give the usage identifier
// "F1#option:O1".
HRESULT ORXCfgMemSession::AddOption(ORXCfgMemFeature& in_feature, const ORXUnicodeString& in_name,
                                    const ORXPLMID& in_id, ORXCfgMemOption*& out_pOption) {
  out_pOption = nullptr;
  ORXCfgMemOption* option = nullptr;
  HRESULT rc = S_OK;
  if (ORXCfgMemObject* known = Find(in_id)) {
    // The identifier may belong to an object of another type, which cannot serve as an option and
    // is refused.
    option = dynamic_cast<ORXCfgMemOption*>(known);
    if (!option) return E_INVALIDARG;
    for (ORXCfgMemOptionUsage* u : option->m_usages)
      if (u->m_pFeature == &in_feature) return E_INVALIDARG;  // used once per feature
  } else if (FAILED(rc = Make(in_name, in_id, "Options", option))) {
    return rc;
  }
  ORXCfgMemOptionUsage* usage = nullptr;
  const ORXPLMID usageId(in_feature.Id().GetPhysicalId() + "#option:" + in_id.GetPhysicalId());
  // The usage takes the option's own name, so in_name has no effect when the option already
  // exists.
  if (FAILED(rc = Make(option->Name(), usageId, "OptionUsages", usage))) return rc;
  usage->m_pOption = option;
  usage->m_pFeature = &in_feature;
  usage->m_order = static_cast<int>(in_feature.m_optionUsages.size()) + 1;
  in_feature.m_optionUsages.push_back(usage);
  option->m_usages.push_back(usage);
  out_pOption = option;
  return S_OK;
}

// The build is named after its value in decimal, so 5 gives "5". Only the identifier has to be
// unique; two builds may carry the same value.
HRESULT ORXCfgMemSession::AddBuild(ORXCfgMemModel& in_model, int in_value, const ORXPLMID& in_id,
                                   ORXCfgMemBuild*& out_pBuild) {
  const HRESULT rc = Make(ORXUnicodeString::FromInt(in_value), in_id, "Builds", out_pBuild);
  if (FAILED(rc)) return rc;
  out_pBuild->m_value = in_value;
  in_model.m_builds.push_back(out_pBuild);
  return S_OK;
}

HRESULT ORXCfgMemSession::AddChange(const ORXUnicodeString& in_name, const ORXPLMID& in_id,
                                    ORXICfgChangeApplicability::PublicationStatus in_status,
                                    ORXCfgMemChange*& out_pChange) {
  out_pChange = nullptr;
  const ORXPLMID applicabilityId(in_id.GetPhysicalId() + "#applicability");
  // Both identifiers are checked before anything is created, so a clash on the derived one, such
  // as "C1#applicability" for change "C1", does not leave a change without its applicability.
  if (in_id.IsNull() || Find(in_id) || Find(applicabilityId)) return E_INVALIDARG;
  ORXCfgMemChange* change = nullptr;
  ORXCfgMemApplicability* applicability = nullptr;
  HRESULT rc = Make(in_name, in_id, "Changes", change);
  if (SUCCEEDED(rc)) rc = Make(in_name, applicabilityId, "Applicabilities", applicability);
  if (FAILED(rc)) return rc;
  applicability->m_status = in_status;
  change->m_pApplicability = applicability;
  out_pChange = change;
  return S_OK;
}

HRESULT ORXCfgMemSession::AddDWSHistory(const ORXUnicodeString& in_name, const ORXPLMID& in_id, bool in_empty,
                                        ORXCfgMemDWSHistory*& out_pHistory) {
  const HRESULT rc = Make(in_name, in_id, "DWSHistories", out_pHistory);
  if (SUCCEEDED(rc)) out_pHistory->m_empty = in_empty;
  return rc;
}

HRESULT ORXCfgMemSession::AddFilterable(const ORXUnicodeString& in_name, const ORXPLMID& in_id,
                                        bool in_withEffectivity, ORXCfgMemFilterable*& out_pFilterable) {
  out_pFilterable = nullptr;
  const ORXPLMID effectivityId(in_id.GetPhysicalId() + "#effectivity");
  // The derived identifier matters only when an effectivity is requested; otherwise an object
  // already using it does not block the filterable.
  if (in_id.IsNull() || Find(in_id) || (in_withEffectivity && Find(effectivityId)))
    return E_INVALIDARG;
  ORXCfgMemFilterable* filterable = nullptr;
  HRESULT rc = Make(in_name, in_id, "Filterables", filterable);
  if (FAILED(rc)) return rc;
  if (in_withEffectivity) {
    ORXCfgMemPrivateEffectivity* effectivity = nullptr;
    if (FAILED(rc = Make(in_name, effectivityId, "Effectivities", effectivity))) return rc;
    effectivity->m_pFilterable = filterable;
    filterable->m_pEffectivity = effectivity;
  }
  out_pFilterable = filterable;
  return S_OK;
}

HRESULT ORXCfgMemSession::AddPrivateEffectivity(ORXCfgMemFilterable& in_owner, const ORXUnicodeString& in_name,
                                                const ORXPLMID& in_id, ORXCfgMemPrivateEffectivity*& out_pEffectivity) {
  out_pEffectivity = nullptr;
  // An owner from another session is refused, as the pointers set below would tie together objects
  // with separate lifetimes.
  if (in_owner.Session() != this) return E_INVALIDARG;
  const HRESULT rc = Make(in_name, in_id, "Effectivities", out_pEffectivity);
  if (FAILED(rc)) return rc;
  out_pEffectivity->m_pFilterable = &in_owner;
  // The first effectivity becomes the filterable's own. Later ones point to the filterable but do
  // not replace it.
  if (!in_owner.m_pEffectivity) in_owner.m_pEffectivity = out_pEffectivity;
  return S_OK;
}

HRESULT ORXCfgMemSession::AddProductConfiguration(const ORXUnicodeString& in_name, const ORXPLMID& in_id,
                                                  ORXCfgMemModel& in_model, ORXCfgMemProductState& in_state,
                                                  ORXCfgMemProductConfiguration*& out_pConfiguration) {
  // The configuration keeps both the model and the state, so the two must agree.
  if (in_state.m_pModel != &in_model) return E_INVALIDARG;
  const HRESULT rc = Make(in_name, in_id, "Configurations", out_pConfiguration);
  if (FAILED(rc)) return rc;
  out_pConfiguration->m_pModel = &in_model;
  out_pConfiguration->m_pState = &in_state;
  // The configuration's expression starts out with this model in its list.
  out_pConfiguration->m_expression.m_models.push_back(&in_model);
  return S_OK;
}

// Compares only the text of the physical identifier. The result is null when nothing matches, and
// carries no added reference.
ORXCfgMemObject* ORXCfgMemSession::Find(const ORXPLMID& in_id) const {
  auto it = m_byId.find(in_id.GetPhysicalId().str());
  return it == m_byId.end() ? nullptr : it->second;
}

ORXCfgMemModel* ORXCfgMemSession::FindModel(const ORXUnicodeString& in_name) const {
  auto it = m_modelsByName.find(in_name.str());
  return it == m_modelsByName.end() ? nullptr : it->second;
}

// An unknown identifier gives S_FALSE with a null output, which callers must tell apart from S_OK
// since both count as success. An object that lacks the requested interface gives the failure of
// QueryInterface; on success the caller owns the new reference.
HRESULT ORXCfgMemSession::SearchComponentInSession(const ORXIAdpPLMIdentificator* in_pIdentificator,
                                                   const IID& in_iid, void** out_ppv) {
  if (!out_ppv) return E_INVALIDARG;
  *out_ppv = nullptr;
  if (!in_pIdentificator) return E_INVALIDARG;
  ORXPLMID id;
  HRESULT rc = in_pIdentificator->GetPLMID(id);
  if (FAILED(rc)) return rc;
  ORXCfgMemObject* p = Find(id);
  if (!p) return S_FALSE;
  return p->Identity()->QueryInterface(in_iid, out_ppv);
}

// Appends in creation order without emptying the list first. S_OK means that this call added
// something, whatever the list held before.
HRESULT ORXCfgMemSession::ListComponentsInSession(const IID& in_iid, ORXListPtrORXBaseUnknown& io_components) {
  bool any = false;
  for (ORXCfgMemObject* p : m_objects) {
    void* q = nullptr;
    if (FAILED(p->Identity()->QueryInterface(in_iid, &q)) || !q) continue;
    // The cast relies on in_iid naming an interface derived from ORXBaseUnknown. The reference
    // obtained from QueryInterface is not released here.
    io_components.Append(static_cast<ORXBaseUnknown*>(q));
    any = true;
  }
  return any ? S_OK : S_FALSE;
}
