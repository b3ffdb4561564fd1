/*
 * Turns a product configuration into a read-only filter expression. The constructor runs Collect,
 * which gathers the model's dictionary, the product state, the selected options and, if the
 * compiled binary names milestone criteria, tracks and milestones. These go into one flat list,
 * m_Dependencies.Criteria, whose order GetXMLExpression relies on to nest its elements.
 * m_SelectedByLabels matches that list position by position up to the last option. The binary
 * expression feeds GetEeExpression, while criteria questions and comparisons work on the compiled
 * binary. A failed collection is kept in m_ConstructionStatus, which GetConsistencyStatus returns.
 */
#include "ORXCfgProductConfigurationExpression.h"

#include <iterator>
#include <set>

#include "ORXCfgAttributeNames.h"
#include "ORXCfgEnumConversionServices.h"
#include "ORXCfgExpressionAdapters.h"
#include "ORXCfgExpressionComparisons.h"
#include "ORXCfgExpressionCriteria.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionStoredForms.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgLeakTracking.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXCfgXMLWriter.h"
#include "ORXICfgConfigurationFeature.h"
#include "ORXICfgConfigurationOptionFeature.h"
#include "ORXICfgConfigurationOptionFeatureUsage.h"
#include "ORXICfgCoreExpression.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgMilestone.h"
#include "ORXICfgModel.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgPLMEntity.h"
#include "ORXICfgPrivateAttrAccess.h"
#include "ORXICfgPrivateFilter.h"
#include "ORXICfgProductConfiguration.h"
#include "ORXICfgProductState.h"
#include "ORXICfgTrack.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInObjectTypeClass.h"
#include "PLMCfgInString.h"
#include "PLMCfgXMLV2Tags.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgProductConfigurationExpression)

using TIEORXICfgPrivateExpressionORXCfgProductConfigurationExpression =
    ORXCfgPrivateExpressionTie<ORXCfgProductConfigurationExpression>;
using TIEORXICfgExpressionAnalysisORXCfgProductConfigurationExpression =
    ORXCfgExpressionAnalysisTie<ORXCfgProductConfigurationExpression>;

// The main interface is created through a BOA and the other two through ties. The entries of the
// interface table below name the creation functions that these macros define, so an interface
// added here needs its entry there as well.
ORX_DEFINE_CREATE_BOA(ORXICfgFilterExpression, ORXCfgProductConfigurationExpression)
ORX_DEFINE_CREATE_TIE(ORXICfgPrivateExpression, ORXCfgProductConfigurationExpression)
ORX_DEFINE_CREATE_TIE(ORXICfgExpressionAnalysis, ORXCfgProductConfigurationExpression)
ORX_CFG_INTERFACES(ORXCfgProductConfigurationExpression) = {
    ORX_INTERFACE_ENTRY(ORXICfgFilterExpression, CreateBOAORXICfgFilterExpressionORXCfgProductConfigurationExpression),
    ORX_INTERFACE_ENTRY(ORXICfgPrivateExpression,
                        CreateTIEORXICfgPrivateExpressionORXCfgProductConfigurationExpression),
    ORX_INTERFACE_ENTRY(ORXICfgExpressionAnalysis,
                        CreateTIEORXICfgExpressionAnalysisORXCfgProductConfigurationExpression)};
// Registered under ORXICfgFilterExpression with a null last argument. The constructor takes a
// domain and a configuration, and all content comes from that configuration, so an instance is of
// use only when built with both.
ORX_CFG_REGISTER_CLASS(ORXCfgProductConfigurationExpression, ORXTypeOfClass_Implementation, ORXICfgFilterExpression,
                       "ORXnull", nullptr)

namespace {

typedef ORXCfgExpressionStoredForms Core;

// These two are handed to the plan as functions, not as type pointers, so sType() runs when the
// shared code calls them and not while the constants of this file are being initialised.
PLMCfgInObjectTypeClass* FilterType() { return PLMCfgEeFilterExpression::sType(); }
PLMCfgInObjectTypeClass* AnyObjectType() { return PLMCfgInObject::sType(); }

// The read: the model, then its criteria with their own expressions. The
// store steps are never run (the object is read-only).
const Core::FeedStep kFeed[] = {{Core::Criteria, ORXICfgModelerToEngineContext::NAMEDEFF_FULL,
                                 "ERROR: Unable to Add Expression Criterias to modelerContext."}};
// The values are matched to the members of Core::Plan by position alone: a value put in or taken
// out in the middle shifts each one after it. The step count comes from std::size, so a new entry
// in kFeed is counted without a change here.
const Core::Plan kPlan = {CfgTrace,
                          CfgTraceBaseName,
                          "ERROR: m_pModelerToEngineContext is a null pointer",
                          "ERROR: QueryInterface on ORXICfgModelerToEngineContext failed",
                          "ERROR: m_pModelerToEngineContext is a null pointer",
                          "ERROR: Unable to Add model dicos to modelerContext.",
                          kFeed,
                          static_cast<int>(std::size(kFeed)),
                          false,
                          "ERROR: Unable to retrieve EeExpression for domain ",
                          &FilterType,
                          "ERROR: Retrieved EeExpression isn't a PLMCfgEeFilterExpression.",
                          &FilterType,
                          "ERROR: must be a filter expression.",
                          false,
                          &AnyObjectType,
                          nullptr,
                          0,
                          1,
                          false,
                          false};

// Passed to the shared criteria and comparison code so that its messages go to this class's trace
// channel.
const ORXCfgExpressionComparisons::Channel kChannel = {CfgTrace, CfgTraceBaseName};

// One tracker for the whole class. The constructor, the destructor, AddRef and Release all report
// to it, so a new path that changes the reference count has to report as well.
ORXCfgTrackedClass s_tracked("ORXCfgProductConfigurationExpression");

// Read side by side with kStatusLabels: index 1 is CfgSelection_Default here and "Default" there.
// Both need the same length and order, and Collect loops over exactly three entries. The order
// also decides the order of the options in the XML: User, then Default, then Rule.
const ORXCfgSelectionStatus kStatuses[] = {CfgSelection_User, CfgSelection_Default, CfgSelection_Rule};
const char* const kStatusLabels[] = {"User", "Default", "Rule"};

// The object an interface question on in_object gives, or the question's failure.
template <class T>
HRESULT Ask(const ORXBaseUnknown& in_object, ORXRefPtr<T>& out_p) {
  // QueryInterface is not a const operation, hence the cast, which lets const methods ask too. The
  // reference obtained belongs to out_p and is released with it unless the caller detaches it.
  return const_cast<ORXBaseUnknown&>(in_object).QueryInterface(T::s_IID, getter_AddRefs(out_p));
}

}  // namespace

// ---- construction ------------------------------------------------------------------

ORXCfgProductConfigurationExpression::ORXCfgProductConfigurationExpression(const ORXCfgDiversityDomain& in_domain,
                                                                           ORXICfgProductConfiguration* in_pProdConf)
    : m_domain(in_domain) {
  // Reported before the collection starts, so an object whose collection fails is tracked as well
  // and pairs with the Destroyed call in the destructor.
  s_tracked.Constructed(this, &ORXCfgProductConfigurationExpression::MetaObject);
  // A constructor has no return value, so the failure is stored for GetConsistencyStatus. The
  // object then exists with whatever was collected up to the failing step. Success codes other
  // than S_OK are not stored.
  const HRESULT rc = Collect(in_pProdConf);
  if (FAILED(rc)) m_ConstructionStatus = rc;
  ORX_CFG_TRACE_RC(rc);
}

ORXCfgProductConfigurationExpression::~ORXCfgProductConfigurationExpression() {
  // Releases what the object owns: the dependencies gathered by Collect, then the engine context
  // if one was made. The tracker is told last, when nothing is held any more.
  m_Dependencies.Reset();
  m_SelectedByLabels.RemoveAll();
  if (m_pModelerToEngineContext) m_pModelerToEngineContext->Release();
  m_pModelerToEngineContext = nullptr;
  s_tracked.Destroyed(this);
}

unsigned long ORXCfgProductConfigurationExpression::AddRef() {
  // The count passed on is the one before the change.
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_AddRef, CoreRefCount());
  return CoreAddRef();
}

unsigned long ORXCfgProductConfigurationExpression::Release() {
  // Reported before CoreRelease, because giving up the last reference can destroy the object, and
  // neither this nor its count could be read afterwards.
  s_tracked.Referenced(this, ORXOmxMlkTracker::Call_Release, CoreRefCount());
  return CoreRelease();
}

// Appends one entry to the criteria and, if a label is given, one to the labels. An empty label
// still takes a place, a null one does not. With a dictionary, a state and one user option the
// labels are "", "", "User", so position 3 means the option in both lists. Criteria without a
// label must therefore come after all labelled ones, or the positions drift apart. On failure
// neither list changes.
HRESULT ORXCfgProductConfigurationExpression::AddCriterion(ORXBaseUnknown& in_object, const char* in_pLabel) {
  ORXRefPtr<ORXICfgPLMEntity> entity;
  const HRESULT rc = Ask(in_object, entity);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface ORXICfgPLMEntity failed");
    return rc;
  }
  if (!entity) {
    ORX_CFG_TRACE_ERROR("ERROR: pPLMEntity is a null pointer");
    return E_FAIL;
  }
  // The reference obtained by the interface question passes to the list, so the caller keeps its
  // own reference to in_object and must still release it.
  m_Dependencies.Criteria.Append(entity.detach());
  if (in_pLabel) m_SelectedByLabels.Append(ORXUnicodeString(in_pLabel));
  return rc;
}

// Every object taken from the modeler is held by a ORXRefPtr or an owned
// list, so each is released once, on every way out.
HRESULT ORXCfgProductConfigurationExpression::Collect(ORXICfgProductConfiguration* in_pProdConf) {
  if (!in_pProdConf) {
    ORX_CFG_TRACE_ERROR("ERROR: in_pProdConf is a null pointer");
    return E_FAIL;
  }
  ORXICfgProductConfiguration& prodConf = *in_pProdConf;

  ORXICfgModel* pModel = nullptr;
  HRESULT rc = prodConf.GetModel(pModel);
  // Adopted before the return code is looked at, so an object handed out together with a failure
  // code is released too. The other getters with a raw output pointer are treated the same way.
  ORXRefPtr<ORXICfgModel> model = ORXRefPtr<ORXICfgModel>::Adopt(pModel);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GeTModel failed");
    return rc;
  }
  if (!model) {
    ORX_CFG_TRACE_ERROR("ERROR: pModel is a null pointer");
    return E_FAIL;
  }
  ORXRefPtr<ORXICfgDictionary> dictionary;
  rc = Ask(*model, dictionary);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface ORXICfgDictionary failed");
    return rc;
  }
  if (!dictionary) {
    ORX_CFG_TRACE_ERROR("ERROR: pDic is a null pointer");
    return E_FAIL;
  }
  // Taken before detach, which empties the smart pointer. The object stays alive through the
  // reference that the dictionary list now holds, so the call to AddCriterion can still use it.
  ORXICfgDictionary& dictionaryRef = *dictionary;
  m_Dependencies.Dictionaries.Append(dictionary.detach());
  // The dictionary is held twice, once in the dictionary list and once as the first criterion. Its
  // empty label keeps the label positions in step with the criteria.
  rc = AddCriterion(dictionaryRef, "");
  if (FAILED(rc)) return rc;

  ORXICfgProductState* pState = nullptr;
  rc = prodConf.GetProductState(pState);
  ORXRefPtr<ORXICfgProductState> state = ORXRefPtr<ORXICfgProductState>::Adopt(pState);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetProductState failed");
    return rc;
  }
  if (!state) {
    ORX_CFG_TRACE_ERROR("ERROR: pProductState is\ta null pointer");
    return E_FAIL;
  }
  // AddCriterion takes a reference of its own, so the local one can be dropped right after it.
  rc = AddCriterion(*state, "");
  if (FAILED(rc)) return rc;
  state.reset();

  for (int i = 0; i < 3; ++i) {
    ORXUnicodeString statusText;
    // The text serves only the trace message below, yet a status that can't be converted ends the
    // whole collection.
    rc = ORXCfgEnumConversionServices::ConvertSelectionStatus(kStatuses[i], statusText);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: ConvertSelectionStatus failed for " << statusText);
      return rc;
    }
    ORXCfgOwnedList<ORXICfgConfigurationOptionFeatureUsage> usages;
    // The usages belong to this list, which releases them at the end of each turn; the criteria
    // keep their own references. A status without options gives an empty list and adds nothing.
    rc = prodConf.GetOptionFeatures(usages.list, kStatuses[i]);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetOptionFeatures failed");
      return rc;
    }
    ORX_CFG_TRACE("nbOpt" << " = " << usages.list.Size());
    for (int pos = 1; pos <= usages.list.Size(); ++pos) {
      ORXICfgConfigurationOptionFeatureUsage* pUsage = usages.list[pos];
      if (!pUsage) {
        ORX_CFG_TRACE_ERROR("ERROR: pOptionFeatureUsage is a null pointer");
        return E_FAIL;
      }
      rc = AddCriterion(*pUsage, kStatusLabels[i]);
      if (FAILED(rc)) return rc;
    }
  }

  ORXRefPtr<ORXICfgCoreExpression> coreExpression;
  rc = Ask(prodConf, coreExpression);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface ORXICfgCoreExpression failed");
    return rc;
  }
  if (!coreExpression) {
    ORX_CFG_TRACE_ERROR("ERROR: pCoreExpr is a null pointer");
    return E_FAIL;
  }
  // Two forms are kept: this one is what GetEeExpression reads, and the compiled one below answers
  // criteria questions and comparisons. Both are read once, here, so later changes to the
  // configuration don't show in this object.
  rc = coreExpression->GetBinaryExpression(m_BinaryExpression);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetBinaryExpression failed");
    return rc;
  }
  ORXRefPtr<ORXICfgPrivateFilter> filter;
  rc = Ask(prodConf, filter);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface ORXICfgPrivateFilter failed");
    return rc;
  }
  if (!filter) {
    ORX_CFG_TRACE_ERROR("ERROR: pFilter is a null pointer");
    return E_FAIL;
  }
  // Has to come before the milestone question, which is answered from this compiled form.
  rc = filter->GetCompiledBinaryForm(m_CompiledBinaryCache);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetCompiledBinaryForm failed");
    return rc;
  }

  // One kind is asked about, so the answer must hold exactly one entry, read at position 1 because
  // these lists count from 1. Any other size is treated as a failure and not as "no milestones".
  ORXRawCollint milestoneKind;
  milestoneKind.Append(CfgCriteria_Evolution_Milestone);
  ORXListValORXBoolean hasMilestones;
  rc = ORXCfgExpressionHelper::HasConfigCriteria(m_CompiledBinaryCache, milestoneKind, hasMilestones,
                                                 CfgDomain_ConfigChange, CfgEffectivityView_Current, nullptr);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: HasConfigCriteria failed");
    return rc;
  }
  if (hasMilestones.Size() != 1) {
    ORX_CFG_TRACE_ERROR("ERROR: listHasCriteria has a wrong size " << hasMilestones.Size());
    return E_FAIL;
  }
  // Without milestone criteria the collection ends here with success, and the XML will have no
  // track elements.
  if (!hasMilestones[1]) return rc;
  // Runs last on purpose of the label rule: tracks and milestones are added without labels, so
  // they must follow the options.
  return CollectMilestones(prodConf, *model);
}

// The configuration's milestone with its track, or else every track of the
// model followed by its milestones along the chain of successors.
HRESULT ORXCfgProductConfigurationExpression::CollectMilestones(ORXICfgProductConfiguration& in_prodConf,
                                                                const ORXICfgModel& in_model) {
  ORX_CFG_TRACE("milestones");
  ORXICfgMilestone* pMilestone = nullptr;
  HRESULT rc = in_prodConf.GetMilestone(pMilestone);
  ORXRefPtr<ORXICfgMilestone> milestone = ORXRefPtr<ORXICfgMilestone>::Adopt(pMilestone);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetMilestone failed");
    return rc;
  }
  // No milestone on the configuration is not an error; it leads to the walk over all tracks below.
  // With one, only that milestone and its track are added.
  if (milestone) {
    ORX_CFG_TRACE("one milestone found in the prod conf");
    ORXICfgTrack* pTrack = nullptr;
    rc = milestone->GetTrack(pTrack);
    ORXRefPtr<ORXICfgTrack> track = ORXRefPtr<ORXICfgTrack>::Adopt(pTrack);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetTrack failed");
      return rc;
    }
    if (!track) {
      ORX_CFG_TRACE_ERROR("ERROR: pTrack is a null pointer");
      return E_FAIL;
    }
    // The track goes in before its milestone, because the XML opens the track element when it
    // meets the track and writes the milestones that follow inside it.
    rc = AddCriterion(*track, nullptr);
    if (FAILED(rc)) return rc;
    track.reset();
    rc = AddCriterion(*milestone, nullptr);
    milestone.reset();
    return rc;
  }

  ORX_CFG_TRACE("get all the milestones");
  ORXCfgOwnedList<ORXICfgTrack> tracks;
  // A model without tracks gives an empty list: the loop doesn't run and the collection succeeds
  // with no milestone criteria added.
  rc = in_model.GetTracks(tracks.list);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetTracls failed");
    return rc;
  }
  for (int pos = 1; pos <= tracks.list.Size(); ++pos) {
    ORXICfgTrack* pTrack = tracks.list[pos];
    if (!pTrack) {
      ORX_CFG_TRACE_ERROR("ERROR: pTrack is a null pointer");
      return E_FAIL;
    }
    rc = AddCriterion(*pTrack, nullptr);
    if (FAILED(rc)) return rc;
    ORXICfgMilestone* pFirst = nullptr;
    rc = pTrack->GetFirstMilestone(pFirst);
    ORXRefPtr<ORXICfgMilestone> current = ORXRefPtr<ORXICfgMilestone>::Adopt(pFirst);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetFirstMilestone failed");
      return rc;
    }
    // Each track must have a first milestone; an empty track fails the whole collection.
    if (!current) {
      ORX_CFG_TRACE_ERROR("ERROR: pMilestone is a null pointer");
      return E_FAIL;
    }
    // The milestones met on this track: a chain that comes back ends the walk.
    std::set<const ORXICfgMilestone*> visited;
    // Follows the chain one successor at a time. For M1, M2, M3 each turn adds one milestone, and
    // the walk ends when M3 reports no successor. The track was added just before, so the criteria
    // read track, M1, M2, M3, and the next track follows.
    while (current) {
      // The insertion fails when the milestone was already met on this track. Without this test a
      // chain that closes on itself would add criteria without end. The set is new for each track,
      // so it says nothing about milestones shared between tracks.
      if (!visited.insert(current.get()).second) {
        ORX_CFG_TRACE_ERROR("ERROR: the successors of a milestone lead back to an earlier one");
        return E_FAIL;
      }
      rc = AddCriterion(*current, nullptr);
      if (FAILED(rc)) return rc;
      ORXCfgOwnedList<ORXICfgMilestone> next;
      rc = current->GetNextMilestones(next.list, 2);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetNextMilestones failed");
        return rc;
      }
      // The chain must be linear: a milestone with two successors is an error and no branch is
      // chosen.
      if (next.list.Size() > 1) {
        ORX_CFG_TRACE_ERROR("ERROR: wrong nb of milestones: " << next.list.Size());
        return E_FAIL;
      }
      // The successor keeps the reference the list gave it.
      current = ORXRefPtr<ORXICfgMilestone>::Adopt(next.list.Size() == 1 ? next.list[1] : nullptr);
      // Empties the list without releasing its entry, since the reference has just moved to
      // current. If the entry stayed, the list would release it a second time when it goes out of
      // scope.
      next.list.RemoveAll();
    }
  }
  return rc;
}

// ---- reads ---------------------------------------------------------------------------

HRESULT ORXCfgProductConfigurationExpression::GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const {
  ORX_CFG_TRACE_METHOD();
  // The domain given at construction, which GetEeExpression also passes on. GetConfigCriteria
  // doesn't use it and works with CfgDomain_ConfigChange.
  out_diversityDomain = m_domain;
  return S_OK;
}

HRESULT ORXCfgProductConfigurationExpression::GetDictionary(ORXICfgDictionary*& out_pDictionary) const {
  ORX_CFG_TRACE_METHOD();
  // Cleared first, so the caller gets null on failure. On success the pointer carries an added
  // reference that the caller must release. Collect stores a single dictionary, at position 1;
  // there is none if the collection failed before reaching it.
  out_pDictionary = nullptr;
  if (m_Dependencies.Dictionaries.Size() == 0 || !m_Dependencies.Dictionaries[1]) {
    ORX_CFG_TRACE_ERROR("ERROR: out_Dictionary is a null pointer");
    return E_FAIL;
  }
  out_pDictionary = m_Dependencies.Dictionaries[1];
  out_pDictionary->AddRef();
  return S_OK;
}

HRESULT ORXCfgProductConfigurationExpression::GetCompiledBinaryCache(ORXBinary& out_compiled) const {
  return Core::GetCompiledBinaryCache(m_CompiledBinaryCache, out_compiled);
}

HRESULT ORXCfgProductConfigurationExpression::GetConsistencyStatus() const { return m_ConstructionStatus; }

// Hands the shared code this object's own context member and the collected dictionaries, with the
// messages of kPlan. It is also what GetEeExpression passes on as the way to make that context.
HRESULT ORXCfgProductConfigurationExpression::CreateContext() const {
  ORX_CFG_TRACE_METHOD();
  return Core::CreateContext(kPlan, m_pModelerToEngineContext, m_Dependencies.Dictionaries, nullptr);
}

// Gives the shared reader the binary expression, the dependencies and the domain, together with a
// callback to CreateContext for this object's own context. The context in the argument list is a
// separate one, exchanged with the caller. S_FALSE goes back to the caller unchanged, so a test
// with FAILED alone doesn't tell an empty expression from a filled one.
HRESULT ORXCfgProductConfigurationExpression::GetEeExpression(
    ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext, PLMCfgEeExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  const Core::ReadRequest request(m_BinaryExpression, m_Dependencies, m_pModelerToEngineContext, m_domain,
                                  m_Dependencies.Dictionaries, [this] { return CreateContext(); });
  const HRESULT rc = Core::Read(kPlan, request, inout_pModelerToEngineContext, out_pExpression);
  // A missing entry is a failure here, so S_FALSE is the empty binary expression.
  if (rc == S_FALSE) ORX_CFG_TRACE("the compiled form is null");
  return rc;
}

// ---- the operations that would change it ------------------------------------------------

HRESULT ORXCfgProductConfigurationExpression::SetXMLExpression(const ORXICfgDictionary*,
                                                               const ORXListPtrORXICfgPLMEntity&,
                                                               const ORXUnicodeString&, ORXCfgXMLContentError&,
                                                               unsigned char, const ORXListPtrORXICfgDictionary*,
                                                               const ORXRawCollint*,
                                                               const ORXICfgExpressionTransaction*) {
  // Returns before looking at any argument, so the error output and the object stay as they were.
  ORX_CFG_TRACE_METHOD();
  return E_NOTIMPL;
}

// Refused like the other changes: the content is settled by the constructor, and a different
// configuration needs a new object.
HRESULT ORXCfgProductConfigurationExpression::SetEeExpression(ORXICfgModelerToEngineContext&,
                                                              const PLMCfgEeExpression&) {
  ORX_CFG_TRACE_METHOD();
  return E_NOTIMPL;
}

HRESULT ORXCfgProductConfigurationExpression::UnsetDomain(const ORXCfgDiversityDomain&) {
  ORX_CFG_TRACE_METHOD();
  return E_NOTIMPL;
}

HRESULT ORXCfgProductConfigurationExpression::Decouple() {
  ORX_CFG_TRACE_METHOD();
  // Here the refusal is also traced as a return code, unlike in the three operations above.
  ORX_CFG_TRACE_RC(E_NOTIMPL);
  return E_NOTIMPL;
}

// ---- criteria and comparisons: those of a filter, on the configuration's compiled binary ----

HRESULT ORXCfgProductConfigurationExpression::HasConfigCriteria(const ORXCfgConfigCriteria in_criteria) const {
  ORX_CFG_TRACE_METHOD();
  // Fetches the full list of criteria and searches it for the one asked. There is no output
  // argument: the answer is the return code of Find, so callers have to look at the code itself.
  ORXRawCollint listed;
  const HRESULT rc = GetConfigCriteria(listed);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetConfigCriteria failed");
    return rc;
  }
  return ORXCfgExpressionCriteria::Find(listed, in_criteria);
}

// The shared code gets its input through two callbacks, one for the compiled binary and one for
// the domain. The second hides the real domain, so an object built for another domain is still
// read as a configuration-change filter.
HRESULT ORXCfgProductConfigurationExpression::GetConfigCriteria(ORXRawCollint& io_criteria) const {
  ORX_CFG_TRACE_METHOD();
  return ORXCfgExpressionCriteria::GetConfigCriteria(
      kChannel, [this](ORXBinary& out_compiled) { return GetCompiledBinaryCache(out_compiled); },
      [](ORXCfgDiversityDomain& out_domain) {
        out_domain = CfgDomain_ConfigChange;  // whatever its own domain
        return S_OK;
      },
      io_criteria);
}

// IsEqual, IsIntersect and IsIncluding differ only in the operation they name. Each compares the
// compiled binary stored at construction with in_other, and the shared code fills out_result.
HRESULT ORXCfgProductConfigurationExpression::IsEqual(const ORXICfgExpressionAnalysis& in_other, int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  return ORXCfgExpressionComparisons::Filter(kChannel, ORXCfgExpressionComparisons::Equal, m_CompiledBinaryCache,
                                             in_other, out_result);
}

HRESULT ORXCfgProductConfigurationExpression::IsIntersect(const ORXICfgExpressionAnalysis& in_other,
                                                          int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  return ORXCfgExpressionComparisons::Filter(kChannel, ORXCfgExpressionComparisons::Intersect, m_CompiledBinaryCache,
                                             in_other, out_result);
}

HRESULT ORXCfgProductConfigurationExpression::IsIncluding(const ORXICfgExpressionAnalysis& in_other,
                                                          int& out_result) const {
  ORX_CFG_TRACE_METHOD();
  return ORXCfgExpressionComparisons::Filter(kChannel, ORXCfgExpressionComparisons::Including, m_CompiledBinaryCache,
                                             in_other, out_result);
}

// ---- XML ------------------------------------------------------------------------------------

namespace {

// One element's attributes, as the writer takes them.
struct AttributeLists {
  // The two lists belong together by position: the first name goes with the first value, and so
  // on. They must have the same length when an element is written.
  PLMCfgInListVal names{PLMCfgInString::sType()};
  PLMCfgInListVal values{PLMCfgInString::sType()};
  void Clear() {
    names.Clear();
    values.Clear();
  }
  void Add(const char* in_name, const PLMCfgInString& in_value) {
    names.PutBack(PLMCfgInString(in_name));
    values.PutBack(in_value);
  }
};

// The "name" attribute of a modeler object (product states and milestones
// have no name operation of their own).
HRESULT NameOf(const ORXBaseUnknown& in_object, ORXUnicodeString& out_name) {
  // Success without an object counts as E_FAIL, so callers need to test only the return code.
  ORXRefPtr<ORXICfgPrivateAttrAccess> access;
  HRESULT rc = Ask(in_object, access);
  if (FAILED(rc)) return rc;
  if (!access) return E_FAIL;
  return access->GetAttribute(A_name, out_name);
}

}  // namespace

// Writes the criteria in the order Collect stored them, inside a root, a selection and, if there
// is a dictionary, a context element named after the model. The entity list and the flag are not
// used, so the list comes back untouched.
HRESULT ORXCfgProductConfigurationExpression::GetXMLExpression(ORXUnicodeString& out_stExpressionXML,
                                                               ORXListPtrORXICfgPLMEntity&, unsigned char) const {
  ORX_CFG_TRACE_METHOD();
  // Writes the document; any failure leaves out_stExpressionXML as it was.
  const auto write = [&]() -> HRESULT {
    // One dictionary is the normal case. With none, the context element is left out and the model
    // name stays empty; more than one is refused before anything is written.
    const int nbDictionaries = m_Dependencies.Dictionaries.Size();
    if (nbDictionaries > 1) {
      ORX_CFG_TRACE_ERROR("ERROR: At most one model is expected on a filter");
      return E_FAIL;
    }
    ORXCfgXMLWriter writer;
    HRESULT rc = writer.WriteStartDocument();
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : WriteStartDocument() FAILED");
      return rc;
    }
    // Shared by the start and empty helpers, which write whatever it holds at the time of the
    // call. Each element must therefore clear and refill it first, or it would repeat the
    // attributes of the element before.
    AttributeLists attributes;
    const auto start = [&](const char* in_element) {
      const HRESULT rcStart = writer.WriteStartElement(PLMCfgInString(in_element), &attributes.names, &attributes.values);
      if (FAILED(rcStart)) ORX_CFG_TRACE_ERROR("ERROR: Unable to write element " << in_element);
      return rcStart;
    };
    const auto empty = [&](const char* in_element) {
      const HRESULT rcEmpty = writer.WriteEmptyElement(PLMCfgInString(in_element), &attributes.names, &attributes.values);
      if (FAILED(rcEmpty)) ORX_CFG_TRACE_ERROR("ERROR: Unable to write element " << in_element);
      return rcEmpty;
    };
    // The writer isn't told which element to close; the name serves only the trace. The calls must
    // therefore come in the reverse order of the start calls.
    const auto end = [&](const char* in_element) {
      const HRESULT rcEnd = writer.WriteEndElement();
      if (FAILED(rcEnd)) ORX_CFG_TRACE_ERROR("ERROR: Unable to write end element " << in_element);
      return rcEnd;
    };

    attributes.Add(ATTRIBUTE_NAMESPACE, CFG_NAMESPACE);
    attributes.Add(ATTRIBUTE_XML_NAMESPACE, VAL_XML_NAMESPACE);
    attributes.Add(ATTRIBUTE_SCHEMA_LOCATION, FILTEREXPR_SCHEMA_LOCATION);
    if (FAILED(rc = start(FILTEREXPR_ELEMENT_ROOT))) return rc;
    attributes.Clear();
    attributes.Add(ATTR_SELECTIONMODE, VAL_STRICT);
    if (FAILED(rc = start(ELEMENT_FILTERSELECTION))) return rc;

    ORXUnicodeString modelName;
    // Opens the context element, which is closed near the end under the same condition. The model
    // name read here is used again for the product state.
    if (nbDictionaries == 1) {
      const ORXICfgDictionary* pDictionary = m_Dependencies.Dictionaries[1];
      if (!pDictionary) {
        ORX_CFG_TRACE_ERROR("ERROR: Unexpected list with null dictionary");
        return E_FAIL;
      }
      ORXRefPtr<ORXICfgModel> model;
      rc = Ask(*pDictionary, model);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: QueryInterface to retrieve model failed.");
        return rc;
      }
      if (!model) {
        ORX_CFG_TRACE_ERROR("ERROR: QueryInterface to retrieve model failed, model is null, unexpected");
        return E_FAIL;
      }
      rc = model->GetName(modelName);
      model.reset();
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve model name");
        return rc;
      }
      attributes.Clear();
      attributes.Add(ATTR_HOLDER_TYPE, VAL_MODEL);
      attributes.Add(ATTR_HOLDER_NAME, modelName);
      if (FAILED(rc = start(ELEMENT_CONTEXT))) return rc;
    }

    // The criteria are flat but the XML is nested, so this remembers whether a track element is
    // still open. For T1, M1, M2, T2, M3 the element of T1 is opened at T1 and closed when T2
    // arrives, and the one of T2 is closed after the loop.
    bool trackOpen = false;
    for (int pos = 1; pos <= m_Dependencies.Criteria.Size(); ++pos) {
      const ORXICfgPLMEntity* pEntity = m_Dependencies.Criteria[pos];
      if (!pEntity) {
        ORX_CFG_TRACE_ERROR("ERROR: Unexpected null object in criteria list");
        return E_FAIL;
      }
      // The kind of the criterion: the next question only after E_NOINTERFACE.
      ORXRefPtr<ORXICfgProductState> state;
      ORXRefPtr<ORXICfgConfigurationOptionFeatureUsage> usage;
      ORXRefPtr<ORXICfgTrack> track;
      ORXRefPtr<ORXICfgMilestone> milestone;
      ORXRefPtr<ORXICfgDictionary> dictionary;
      // A success, or a failure other than E_NOINTERFACE, stops the questions. For a track, the
      // first two give E_NOINTERFACE and the third succeeds, so milestone and dictionary aren't
      // asked. The dictionary comes last, and an entry that isn't one either fails the whole
      // document.
      rc = Ask(*pEntity, state);
      if (rc == E_NOINTERFACE) rc = Ask(*pEntity, usage);
      if (rc == E_NOINTERFACE) rc = Ask(*pEntity, track);
      if (rc == E_NOINTERFACE) rc = Ask(*pEntity, milestone);
      if (rc == E_NOINTERFACE) {
        rc = Ask(*pEntity, dictionary);
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("Unexpected type in dependencies list");
          return rc;
        }
      }
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("Unexpected type in dependencies list");
        return rc;
      }

      if (state) {
        ORXUnicodeString name, revision;
        rc = NameOf(*state, name);
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: GetName of product state FAILED");
          return rc;
        }
        rc = state->GetRevision(revision);
        state.reset();
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: GetRevision of product state FAILED");
          return rc;
        }
        attributes.Clear();
        attributes.Add(ATTR_TYPE, VAL_PRODUCT_STATE);
        // The outer element bears the model's name, not the state's; the state's own name and
        // revision go on the single element inside it.
        attributes.Add(ATTR_NAME, modelName);
        if (FAILED(rc = start(ELEMENT_TREE_SERIES))) return rc;
        attributes.Clear();
        attributes.Add(ATTR_NAME, name);
        attributes.Add(ATTR_REVISION, revision);
        if (FAILED(rc = empty(ELEMENT_SINGLE))) return rc;
        if (FAILED(rc = end(ELEMENT_TREE_SERIES))) return rc;
      } else if (usage) {
        ORXUnicodeString optionName, featureName;
        ORXICfgConfigurationOptionFeature* pOption = nullptr;
        rc = usage->GetOptionFeature(pOption);
        ORXRefPtr<ORXICfgConfigurationOptionFeature> option =
            ORXRefPtr<ORXICfgConfigurationOptionFeature>::Adopt(pOption);
        // A success code without an object becomes E_FAIL, while a real failure code is passed on
        // as it is.
        if (FAILED(rc) || !option) {
          ORX_CFG_TRACE_ERROR("ERROR: GetOptionFeature FAILED");
          return FAILED(rc) ? rc : E_FAIL;
        }
        rc = option->GetName(optionName);
        option.reset();
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: GetName of option FAILED");
          return rc;
        }
        ORXICfgConfigurationFeature* pFeature = nullptr;
        rc = usage->GetParentFeature(pFeature);
        ORXRefPtr<ORXICfgConfigurationFeature> feature = ORXRefPtr<ORXICfgConfigurationFeature>::Adopt(pFeature);
        usage.reset();
        if (FAILED(rc) || !feature) {
          ORX_CFG_TRACE_ERROR("ERROR: GetParentFeature FAILED");
          return FAILED(rc) ? rc : E_FAIL;
        }
        rc = feature->GetName(featureName);
        feature.reset();
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: GetName of feature FAILED");
          return rc;
        }
        attributes.Clear();
        attributes.Add(ATTR_TYPE, VAL_CONFIG_FEATURE);
        attributes.Add(ATTR_NAME, featureName);
        if (FAILED(rc = start(ELEMENT_FEATURE))) return rc;
        // The same position is valid in both lists because dictionary, state and options were each
        // added with a label, and the criteria without one come later.
        const ORXUnicodeString& label = m_SelectedByLabels[pos];
        ORX_CFG_TRACE_TEXT("SelectedBy", label);
        // The option reuses the feature's names; its values are its own.
        attributes.values.Clear();
        attributes.values.PutBack(PLMCfgInString(VAL_CONFIG_FEATURE));
        attributes.values.PutBack(PLMCfgInString(optionName));
        if (!label.IsEmpty()) {
          attributes.names.PutBack(PLMCfgInString(ATTR_SELECTEDBY));
          attributes.values.PutBack(PLMCfgInString(label));
        }
        if (FAILED(rc = empty(ELEMENT_FEATURE))) return rc;
        if (FAILED(rc = end(ELEMENT_FEATURE))) return rc;
      } else if (track) {
        // Tracks stand side by side and are not nested, so the element of the previous track is
        // closed before this one opens.
        if (trackOpen) {
          if (FAILED(rc = end(ELEMENT_MILESTONES_TRACK))) return rc;
          trackOpen = false;
        }
        ORXUnicodeString discipline;
        rc = track->GetDiscipline(discipline);
        track.reset();
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: GetDiscipline of milestone track failed");
          return rc;
        }
        attributes.Clear();
        attributes.Add(ATTR_DISCIPLINE, discipline);
        if (FAILED(rc = start(ELEMENT_MILESTONES_TRACK))) return rc;
        trackOpen = true;
      } else if (milestone) {
        ORXUnicodeString name;
        rc = NameOf(*milestone, name);
        milestone.reset();
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: GetName of milestone failed");
          return rc;
        }
        attributes.Clear();
        attributes.Add(ATTR_NAME, name);
        // Lands inside the open track element, since Collect adds each track ahead of its
        // milestones.
        if (FAILED(rc = empty(ELEMENT_SINGLE))) return rc;
      }
      // The model's own criterion (its dictionary) writes nothing.
    }
    // The last track has no successor to close it, so that is done here. The remaining elements
    // then close from the inside out: context, selection, root.
    if (trackOpen && FAILED(rc = end(ELEMENT_MILESTONES_TRACK))) return rc;
    if (nbDictionaries == 1 && FAILED(rc = end(ELEMENT_CONTEXT))) return rc;
    if (FAILED(rc = end(ELEMENT_FILTERSELECTION))) return rc;
    if (FAILED(rc = end(FILTEREXPR_ELEMENT_ROOT))) return rc;
    rc = writer.WriteEndDocument();
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : WriteEndDocument() FAILED");
      return rc;
    }
    rc = writer.GetGeneratedXML(out_stExpressionXML);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR : GetGeneratedXML() FAILED");
    return rc;
  };
  const HRESULT rc = write();
  // Traced after a failure too; if the writing stopped before the text was fetched, this shows
  // what the caller had passed in.
  ORX_CFG_TRACE_TEXT("out_stExpressionXML", out_stExpressionXML);
  return rc;
}
