/*
 * Declares the concrete objects of an in-memory product model, with the interface reads they
 * answer and, as public fields, the content behind those reads. ORXCfgMemImpl supplies identity,
 * reference count and the common interfaces, so a class here adds its own reads, its class name
 * and its data. From a model the path to an option runs over product state, feature usage, feature
 * and option usage; the usage objects carry the order of a link. Relations are raw pointers that
 * hold no reference, so objects can point at each other both ways without keeping one another
 * alive.
 */
#pragma once
// The objects of the in-memory modeler, one class per kind of modeler
// object (ORXCfgMemObject.h gives what they share). They are made and linked
// by ORXCfgMemSession; their reads answer what the session was told, as
// docs/modeler.md describes. Every operation can be switched to fail
// (ORXCfgMemObject::FailOn, AnswerNothingOn) under its own name.
#include <memory>
#include <vector>

#include "ORXBinary.h"
#include "ORXCfgMemObject.h"
#include "ORXICfgApplicabilityHandler.h"
#include "ORXICfgBuild.h"
#include "ORXICfgChangeApplicability.h"
#include "ORXICfgConfiguration.h"
#include "ORXICfgConfigurationFeature.h"
#include "ORXICfgConfigurationFeatureUsage.h"
#include "ORXICfgConfigurationOptionFeature.h"
#include "ORXICfgConfigurationOptionFeatureUsage.h"
#include "ORXICfgCoreExpression.h"
#include "ORXICfgDWSHistory.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgManufacturingPlan.h"
#include "ORXICfgMilestone.h"
#include "ORXICfgModel.h"
#include "ORXICfgPrivateEffectivity.h"
#include "ORXICfgPrivateFilter.h"
#include "ORXICfgPrivateFilterable.h"
#include "ORXICfgPrivateModelLoadingStatus.h"
#include "ORXICfgProductConfiguration.h"
#include "ORXICfgProductState.h"
#include "ORXICfgTrack.h"
#include "ORXTime.h"

// The classes refer to one another in circles, such as a model to its states and a state to its
// model. Declaring the names first is enough, as the fields hold pointers to them.
class ORXCfgExpressionData;
class ORXCfgMemModel;
class ORXCfgMemProductState;
class ORXCfgMemManufPlan;
class ORXCfgMemTrack;
class ORXCfgMemMilestone;
class ORXCfgMemFeature;
class ORXCfgMemOption;
class ORXCfgMemOptionUsage;
class ORXCfgMemFeatureUsage;
class ORXCfgMemBuild;
class ORXCfgMemFilterable;

// What a core expression holds: the expression as XML text (read into the
// engine by the expression object it hands out), the diversity domain it is
// valued in, its dependencies, and optionally its stored forms.
struct ORXCfgMemExpressionContent {
  // Constructor and destructor are defined out of line because ORXCfgExpressionData is incomplete
  // here, and unique_ptr needs the full type to delete it. Defaulting the destructor in this
  // header would break sources that do not include that type. The struct cannot be copied or moved
  // as a whole: unique_ptr forbids the copy, and declaring a destructor suppresses the move, so it
  // is filled field by field.
  ORXCfgMemExpressionContent();
  ~ORXCfgMemExpressionContent();
  ORXUnicodeString m_xml;                            // empty: no value in any domain
  ORXCfgDiversityDomain m_domain = CfgDomain_ConfigChange;
  // The three vectors borrow their objects; destroying the content leaves those objects alone.
  std::vector<ORXCfgMemModel*> m_models;             // definition and authorized models
  std::vector<ORXCfgMemObject*> m_criteria;          // PLM entities it names
  std::vector<ORXCfgMemFilterable*> m_inherited;     // filterables whose effectivity it inherits
  // Owned by the content, unlike the objects in the vectors above, and null when no stored form
  // was given.
  std::unique_ptr<ORXCfgExpressionData> m_pData;     // stored form, when given
  ORXBinary m_binary;                                // binary expression, when given
  ORXBinary m_compiled;                              // compiled binary, when given
};

// The model is its own dictionary and its own loading status. A query for either interface gives
// another pointer to the same object with the same reference count, so no separate dictionary
// object has to be kept in step with it.
class ORXCfgMemModel final
    : public ORXCfgMemImpl<ORXICfgModel, ORXICfgDictionary, ORXICfgPrivateModelLoadingStatus> {
public:
  const char* MemClassName() const override { return "ORXCfgMemModel"; }
  HRESULT GetName(ORXUnicodeString& out_name) const override;
  HRESULT HasConfigCriteria(ORXCfgConfigCriteria in_criteria) const override;
  HRESULT GetFirstProductState(ORXICfgProductState*& out_pState) const override;
  HRESULT GetFirstManufPlan(ORXICfgManufacturingPlan*& out_pPlan) const override;
  HRESULT GetProductStates(ORXListPtrORXICfgProductState& io_states) const override;
  HRESULT GetManufPlans(ORXListPtrORXICfgManufacturingPlan& io_plans) const override;
  HRESULT GetTracks(ORXListPtrORXICfgTrack& io_tracks) const override;
  HRESULT GetParentModels(ORXListPtrORXICfgModel& io_parents) const override;
  HRESULT GetCompositionRules(ORXListValORXUnicodeString& io_rules) const override;
  HRESULT GetBuilds(ORXListPtrORXICfgBuild& io_builds) const override;
  HRESULT GetLoadedCriteria(ORXRawCollint& io_kinds) const override;

  // Content, in order; set by the session.
  std::vector<ORXCfgMemProductState*> m_states;  // depth first; m_states[0] is the root
  // A flat list of the model's plans, beside the successor links that the plans hold in their own
  // m_next, so a change of the structure has to be made in both places.
  std::vector<ORXCfgMemManufPlan*> m_plans;      // depth first; m_plans[0] is the root
  std::vector<ORXCfgMemTrack*> m_tracks;
  // The model's own features. Their option objects may be shared with other models, so changing an
  // option reached from here can show up elsewhere.
  std::vector<ORXCfgMemFeature*> m_features;
  std::vector<ORXCfgMemBuild*> m_builds;
  std::vector<ORXCfgMemModel*> m_parents;
  std::vector<ORXUnicodeString> m_rules;
  // The braces list five elements, 1 to 5, so a model is not empty of kinds before the session
  // sets others.
  std::vector<int> m_loadedKinds{1, 2, 3, 4, 5};
  bool m_hasUnits = false;

private:
  // The inherited constructors keep the protected access they have in ORXCfgMemObject, whatever
  // section the using line stands in. Objects are therefore made by the session, not by code that
  // merely includes this header.
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// A version of the product: it knows its model, its successors and, through usage objects, the
// features offered in it.
class ORXCfgMemProductState final : public ORXCfgMemImpl<ORXICfgProductState> {
public:
  const char* MemClassName() const override { return "ORXCfgMemProductState"; }
  HRESULT GetModel(ORXICfgModel*& out_pModel) const override;
  HRESULT GetNextProductStates(ORXListPtrORXICfgProductState& io_states, int in_depth) const override;
  HRESULT GetConfigurationFeatures(ORXListPtrORXICfgConfigurationFeatureUsage& io_usages, int in_mode) const override;
  HRESULT GetRevision(ORXUnicodeString& out_revision) const override;
  HRESULT GetMarketingName(ORXUnicodeString& out_name) const override;
  HRESULT GetCurrentState(ORXUnicodeString& out_state) const override;
  HRESULT GetAssociatedManufPlans(ORXListPtrORXICfgManufacturingPlan& io_plans) const override;

  ORXCfgMemModel* m_pModel = nullptr;
  // Successors form a vector because a state may branch. There is no link back to a predecessor,
  // so finding one means searching the m_next of other states.
  std::vector<ORXCfgMemProductState*> m_next;
  std::vector<ORXCfgMemFeatureUsage*> m_featureUsages;
  // This relation is stored on the state's side alone; a plan has no field that leads back to its
  // states.
  std::vector<ORXCfgMemManufPlan*> m_associatedPlans;
  ORXUnicodeString m_revision, m_marketingName, m_currentState;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// Built like a product state, with a model and branching successors, but without features or texts
// of its own beyond what the base object holds.
class ORXCfgMemManufPlan final : public ORXCfgMemImpl<ORXICfgManufacturingPlan> {
public:
  const char* MemClassName() const override { return "ORXCfgMemManufPlan"; }
  HRESULT GetModel(ORXICfgModel*& out_pModel) const override;
  HRESULT GetNextManufPlans(ORXListPtrORXICfgManufacturingPlan& io_plans, int in_depth) const override;

  ORXCfgMemModel* m_pModel = nullptr;
  std::vector<ORXCfgMemManufPlan*> m_next;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// Groups milestones for one model. It holds just the first of them; the others are reached by
// following m_next from there.
class ORXCfgMemTrack final : public ORXCfgMemImpl<ORXICfgTrack> {
public:
  const char* MemClassName() const override { return "ORXCfgMemTrack"; }
  HRESULT GetModel(ORXICfgModel*& out_pModel) const override;
  HRESULT GetName(ORXUnicodeString& out_name) const override;
  HRESULT GetDiscipline(ORXUnicodeString& out_discipline) const override;
  HRESULT GetFirstMilestone(ORXICfgMilestone*& out_pMilestone) const override;

  ORXCfgMemModel* m_pModel = nullptr;
  ORXUnicodeString m_discipline;
  // Null while the track has no milestone, so a walk over the milestones has to test it first.
  ORXCfgMemMilestone* m_pFirst = nullptr;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

class ORXCfgMemMilestone final : public ORXCfgMemImpl<ORXICfgMilestone> {
public:
  const char* MemClassName() const override { return "ORXCfgMemMilestone"; }
  HRESULT GetTrack(ORXICfgTrack*& out_pTrack) const override;
  HRESULT GetDate(ORXTime& out_date) const override;
  HRESULT GetNextMilestones(ORXListPtrORXICfgMilestone& io_milestones, int in_depth) const override;

  // The way from a milestone to its model goes through this track, as the milestone has no model
  // pointer itself.
  ORXCfgMemTrack* m_pTrack = nullptr;
  std::vector<ORXCfgMemMilestone*> m_next;
  // Tells a date that was given from the default value of m_date, so the two fields must be set
  // together.
  bool m_hasDate = false;
  ORXTime m_date;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// A numbered build. It has no link to its model; the model lists its builds in m_builds.
class ORXCfgMemBuild final : public ORXCfgMemImpl<ORXICfgBuild> {
public:
  const char* MemClassName() const override { return "ORXCfgMemBuild"; }
  // This declaration hides the inherited GetValue(const char*) in calls made on ORXCfgMemBuild
  // itself. Calls through an ORXIInstance pointer still reach the attribute read.
  HRESULT GetValue(int& out_value) const override;
  int m_value = 0;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// A feature as one model has it; the features of several models that stand
// for one feature share their logical identifier.
class ORXCfgMemFeature final : public ORXCfgMemImpl<ORXICfgConfigurationFeature> {
public:
  const char* MemClassName() const override { return "ORXCfgMemFeature"; }
  HRESULT IsExclusive(unsigned char& out_exclusive) const override;
  HRESULT GetName(ORXUnicodeString& out_name) const override;
  HRESULT GetOptionFeatures(ORXListPtrORXICfgConfigurationOptionFeatureUsage& io_usages, int in_mode,
                            int in_filter) const override;
  HRESULT GetFeatureUsages(ORXListPtrORXICfgConfigurationFeatureUsage& io_usages) const override;

  // A feature object belongs to one model. Two models offering the same feature have two objects,
  // so comparing pointers does not tell whether they stand for the same feature; the logical
  // identifier does.
  ORXCfgMemModel* m_pModel = nullptr;
  bool m_exclusive = false;
  // Leads to the options through usage objects, because the order of an option belongs to its
  // place in this feature and not to the option.
  std::vector<ORXCfgMemOptionUsage*> m_optionUsages;
  // The other direction of ORXCfgMemProductState::m_featureUsages; a usage has to be entered in
  // both vectors for the two reads to agree.
  std::vector<ORXCfgMemFeatureUsage*> m_featureUsages;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// An option; one object serves every feature (of every model) that uses it.
class ORXCfgMemOption final : public ORXCfgMemImpl<ORXICfgConfigurationOptionFeature> {
public:
  const char* MemClassName() const override { return "ORXCfgMemOption"; }
  HRESULT GetName(ORXUnicodeString& out_name) const override;
  HRESULT GetParentFeatures(ORXListPtrORXICfgConfigurationFeature& io_features) const override;
  HRESULT GetOptionFeatureUsages(ORXListPtrORXICfgConfigurationOptionFeatureUsage& io_usages) const override;

  // The option's sole link to the features that use it: a parent feature is found through the
  // m_pFeature of a usage. An option used by features of two models has a usage for each of them.
  std::vector<ORXCfgMemOptionUsage*> m_usages;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// Joins one option to one feature and gives its place there. The same option can thus have order 1
// in one feature and order 4 in another, with two usage objects and one option object.
class ORXCfgMemOptionUsage final : public ORXCfgMemImpl<ORXICfgConfigurationOptionFeatureUsage> {
public:
  const char* MemClassName() const override { return "ORXCfgMemOptionUsage"; }
  HRESULT GetOptionFeature(ORXICfgConfigurationOptionFeature*& out_pOption) const override;
  HRESULT GetParentFeature(ORXICfgConfigurationFeature*& out_pFeature) const override;
  HRESULT GetSequenceOrder(int& out_order) const override;

  ORXCfgMemOption* m_pOption = nullptr;
  ORXCfgMemFeature* m_pFeature = nullptr;
  int m_order = 0;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// Joins one feature to one product state, in the way an option usage joins option and feature. A
// feature offered in three states has three of these, each with its own order.
class ORXCfgMemFeatureUsage final : public ORXCfgMemImpl<ORXICfgConfigurationFeatureUsage> {
public:
  const char* MemClassName() const override { return "ORXCfgMemFeatureUsage"; }
  HRESULT GetConfigurationFeature(ORXICfgConfigurationFeature*& out_pFeature) const override;
  HRESULT GetParentProductState(ORXICfgProductState*& out_pState) const override;
  HRESULT GetSequenceOrder(int& out_order) const override;

  ORXCfgMemFeature* m_pFeature = nullptr;
  ORXCfgMemProductState* m_pState = nullptr;
  int m_order = 0;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// The applicability of a change: its publication status and its expression.
class ORXCfgMemApplicability final : public ORXCfgMemImpl<ORXICfgChangeApplicability, ORXICfgCoreExpression> {
public:
  const char* MemClassName() const override { return "ORXCfgMemApplicability"; }
  HRESULT GetName(ORXUnicodeString& out_name) const override;
  HRESULT GetDescription(ORXUnicodeString& out_description) const override;
  HRESULT GetPublicationStatus(PublicationStatus& out_status) const override;
  HRESULT GetDefinitionDependencies(ORXCfgDependencies& io_dependencies) const override;
  HRESULT GetValuatedDomains(ORXRawCollint& io_domains) const override;
  HRESULT GetAuthorizedDictionaries(ORXListPtrORXICfgDictionary& io_dictionaries) const override;
  // This read and the others of ORXICfgCoreExpression are also declared in
  // ORXCfgMemPrivateEffectivity and ORXCfgMemProductConfiguration, so a change of the interface
  // has to be carried through the three classes.
  HRESULT GetPrivateExpression(const ORXCfgDiversityDomain& in_domain, ORXICfgPrivateExpression*& out_pExpression,
                               const ORXICfgExpressionTransaction* in_pTransaction, void* in_pReserved,
                               int in_mode) const override;
  HRESULT GetExpressionData(ORXCfgExpressionData& io_data) const override;
  HRESULT GetBinaryExpression(ORXBinary& out_binary) const override;

  ORXUnicodeString m_description;
  // An applicability counts as unpublished until a status is set.
  PublicationStatus m_status = UNPUBLISHED;
  // Held by value, so the content lives and ends with this object and is not shared with another
  // expression.
  ORXCfgMemExpressionContent m_expression;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// A change: its name and description, and its applicability.
class ORXCfgMemChange final : public ORXCfgMemImpl<ORXICfgChangeApplicability, ORXICfgApplicabilityHandler> {
public:
  const char* MemClassName() const override { return "ORXCfgMemChange"; }
  HRESULT GetName(ORXUnicodeString& out_name) const override;
  HRESULT GetDescription(ORXUnicodeString& out_description) const override;
  // The change implements the same interface as its applicability but has no status field; the
  // stored status is m_status of ORXCfgMemApplicability.
  HRESULT GetPublicationStatus(PublicationStatus& out_status) const override;
  HRESULT GetApplicability(ORXICfgChangeApplicability*& out_pApplicability) const override;

  // Null until an applicability is linked. The applicability has no pointer back to its change.
  ORXCfgMemApplicability* m_pApplicability = nullptr;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

class ORXCfgMemDWSHistory final : public ORXCfgMemImpl<ORXICfgDWSHistory> {
public:
  const char* MemClassName() const override { return "ORXCfgMemDWSHistory"; }
  // Answers by value, so there is no HRESULT to tell a failure from an ordinary answer, as there
  // is for GetName.
  int IsEmpty() const override;
  HRESULT GetName(ORXUnicodeString& out_name) const override;
  bool m_empty = false;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// The effectivity of a filterable.
class ORXCfgMemPrivateEffectivity final : public ORXCfgMemImpl<ORXICfgPrivateEffectivity, ORXICfgCoreExpression> {
public:
  const char* MemClassName() const override { return "ORXCfgMemPrivateEffectivity"; }
  HRESULT GetDictionaries(ORXListPtrORXICfgDictionary& io_dictionaries) const override;
  HRESULT GetFilterable(ORXICfgFilterable*& out_pFilterable) const override;
  HRESULT GetDefinitionDependencies(ORXCfgDependencies& io_dependencies) const override;
  HRESULT GetValuatedDomains(ORXRawCollint& io_domains) const override;
  HRESULT GetAuthorizedDictionaries(ORXListPtrORXICfgDictionary& io_dictionaries) const override;
  HRESULT GetPrivateExpression(const ORXCfgDiversityDomain& in_domain, ORXICfgPrivateExpression*& out_pExpression,
                               const ORXICfgExpressionTransaction* in_pTransaction, void* in_pReserved,
                               int in_mode) const override;
  HRESULT GetExpressionData(ORXCfgExpressionData& io_data) const override;
  HRESULT GetBinaryExpression(ORXBinary& out_binary) const override;

  // The counterpart of ORXCfgMemFilterable::m_pEffectivity; both are to be set together, or the
  // two objects disagree about belonging to each other. Neither pointer holds a reference, so the
  // pair forms no ownership cycle.
  ORXCfgMemFilterable* m_pFilterable = nullptr;
  ORXCfgMemExpressionContent m_expression;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// Stands for something that can carry an effectivity. It has no expression content of its own;
// that lies in the effectivity object it points to.
class ORXCfgMemFilterable final : public ORXCfgMemImpl<ORXICfgFilterable, ORXICfgPrivateFilterable> {
public:
  const char* MemClassName() const override { return "ORXCfgMemFilterable"; }
  HRESULT GetPrivateEffectivity(ORXICfgPrivateEffectivity*& out_pEffectivity, void* in_pReserved) const override;
  HRESULT GetExpressionData(ORXCfgExpressionData& io_data) const override;

  ORXCfgMemPrivateEffectivity* m_pEffectivity = nullptr;  // null: no effectivity

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};

// One object plays four roles here: configuration of a product, general configuration, core
// expression and filter. The first template argument is the main interface and so supplies the
// identity pointer; putting another first would change the identity that callers compare.
class ORXCfgMemProductConfiguration final
    : public ORXCfgMemImpl<ORXICfgProductConfiguration, ORXICfgConfiguration, ORXICfgCoreExpression,
                           ORXICfgPrivateFilter> {
public:
  const char* MemClassName() const override { return "ORXCfgMemProductConfiguration"; }
  HRESULT GetModel(ORXICfgModel*& out_pModel) const override;
  HRESULT GetProductState(ORXICfgProductState*& out_pState) const override;
  HRESULT GetOptionFeatures(ORXListPtrORXICfgConfigurationOptionFeatureUsage& io_usages,
                            ORXCfgSelectionStatus in_status) const override;
  HRESULT GetMilestone(ORXICfgMilestone*& out_pMilestone) const override;
  HRESULT GetDefinitionDependencies(ORXCfgDependencies& io_dependencies) const override;
  HRESULT GetValuatedDomains(ORXRawCollint& io_domains) const override;
  HRESULT GetAuthorizedDictionaries(ORXListPtrORXICfgDictionary& io_dictionaries) const override;
  HRESULT GetPrivateExpression(const ORXCfgDiversityDomain& in_domain, ORXICfgPrivateExpression*& out_pExpression,
                               const ORXICfgExpressionTransaction* in_pTransaction, void* in_pReserved,
                               int in_mode) const override;
  HRESULT GetExpressionData(ORXCfgExpressionData& io_data) const override;
  HRESULT GetBinaryExpression(ORXBinary& out_binary) const override;
  // Of the three classes with a core expression, this one alone declares a read for the compiled
  // form.
  HRESULT GetCompiledBinaryForm(ORXBinary& out_compiled) const override;

  ORXCfgMemModel* m_pModel = nullptr;
  ORXCfgMemProductState* m_pState = nullptr;
  // Null unless a milestone was chosen, so a configuration can exist without one.
  ORXCfgMemMilestone* m_pMilestone = nullptr;
  // A status is stored at its value minus one: status 1 is m_selected[0] and status 3 is
  // m_selected[2]. A value outside 1 to 3 has no slot and must be turned away before indexing.
  std::vector<ORXCfgMemOptionUsage*> m_selected[3];  // by status 1, 2, 3
  ORXCfgMemExpressionContent m_expression;

private:
  friend class ORXCfgMemSession;
  using ORXCfgMemImpl::ORXCfgMemImpl;
};
