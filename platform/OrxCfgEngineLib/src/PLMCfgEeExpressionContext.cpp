/*
 * Owns the models, features and named effectivities of a configuration and indexes them, with the
 * objects inside them, by GUID. An adder first looks for an equivalent object already held, then
 * runs CheckAdoption on the new one and what it owns, and finally calls Adopt, which cannot
 * refuse. Adders take a pointer by reference: a refused or duplicate object is discarded, and the
 * pointer ends null or on the held equivalent. S_FALSE reports that the object was already there
 * or that a lookup found nothing. Children added later to held objects join the same GUID index
 * through Register.
 */
#include "PLMCfgEeExpressionContext.h"

#include <algorithm>
#include <string>

#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeTreeSeriesVar.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeExpressionContext, PLMCfgInObject)

namespace {

// Series variables carry no GUID; every other dictionary object must have one.
bool NeedsGuid(const PLMCfgEeDicoObject& in_object) {
  return !PLMCfgEeSerialVar::cast(in_object) && !PLMCfgEeTreeSeriesVar::cast(in_object);
}

bool IsFeature(const PLMCfgEeDicoObject& in_object) {
  return PLMCfgEeSelectionVar::cast(in_object) || PLMCfgEeCategory::cast(in_object);
}

}  // namespace

PLMCfgEeExpressionContext::PLMCfgEeExpressionContext()
    : m_modelsByName(PLMCfgInString::sType(), PLMCfgEeModelDico::sType()) {}

PLMCfgEeExpressionContext::~PLMCfgEeExpressionContext() {
  // The map refers to the models without being their owner here, so it is emptied while they still
  // exist.
  m_modelsByName.RemoveAll();
  // Named effectivities first: their expressions refer to dictionary objects
  // but never touch them when destroyed, so any order would do.
  for (PLMCfgEeEffectivity* e : m_namedEffs) delete e;
  for (PLMCfgEeDicoObject* f : m_features) delete f;
  for (PLMCfgEeModelDico* m : m_models) delete m;
}

PLMCfgEeDicoObject* PLMCfgEeExpressionContext::Find(const PLMCfgInGuid& in_guid) const {
  PLMCfgEeDicoObject* const* found = m_byGuid.Find(in_guid);
  return found ? *found : nullptr;
}

// Ties the object to this context and indexes it. It neither checks for a GUID clash nor takes
// ownership: CheckAdoption or CheckGuidIsFree must have run before, and the caller stores the
// object with its owner.
void PLMCfgEeExpressionContext::Register(PLMCfgEeDicoObject& in_object) {
  in_object.m_context = this;
  m_byGuid.Set(in_object.getGuid(), &in_object);  // an unvaluated GUID is not a key
}

// Collects the root and all it owns, directly or not, and tests them without changing anything. A
// caller can therefore still delete the whole tree after a failure. out_objects is filled only on
// success, with the root first, as Adopt expects.
HRESULT PLMCfgEeExpressionContext::CheckAdoption(PLMCfgEeDicoObject& in_root,
                                                 std::vector<PLMCfgEeDicoObject*>& out_objects) const {
  std::vector<PLMCfgEeDicoObject*> objects{&in_root};
  // The vector grows while it is walked, which gives a breadth-first traversal; an index is used
  // because growth may invalidate iterators. For a model owning one track with two milestones the
  // size goes from 1 to 2 to 4, and the milestones add nothing more.
  for (size_t i = 0; i < objects.size(); ++i) objects[i]->GetOwnedObjects(objects);
  PLMCfgInGuidTable<bool> seen;
  seen.Reserve(objects.size());
  for (PLMCfgEeDicoObject* o : objects) {
    if (o->m_context) return E_INVALIDARG;  // held by a context already
    // Series variables are made without a GUID, so only a GUID-less object
    // needs its type asked.
    if (!o->getGuid().IsValuated()) {
      if (NeedsGuid(*o)) return E_INVALIDARG;
      continue;
    }
    // A GUID must be new to this context and also unique among the objects coming in, which the
    // index cannot tell since none of them is registered yet.
    if (Find(o->getGuid()) || !seen.Insert(o->getGuid(), true)) return E_INVALIDARG;
  }
  // A model's features that it does not own must be this context's.
  if (auto* model = PLMCfgEeModelDico::cast(in_root))
    for (PLMCfgEeDicoObject* f : model->getFeatures())
      if (f->m_holder != model && f->m_context != this) return E_INVALIDARG;
  out_objects.swap(objects);
  return S_OK;
}

// Registers objects that CheckAdoption has accepted. The list must not be empty, and its first
// element must be the root. The caller still has to store the root in the member that owns it.
void PLMCfgEeExpressionContext::Adopt(const std::vector<PLMCfgEeDicoObject*>& in_objects) {
  m_byGuid.Reserve(m_byGuid.size() + in_objects.size());
  for (PLMCfgEeDicoObject* o : in_objects) Register(*o);
  if (auto* model = PLMCfgEeModelDico::cast(in_objects.front())) {
    // The features a model owned pass to the context, which can then share them between models.
    // Clearing the model's list is what prevents a second delete, since both destructors delete
    // the features they list. The model keeps them attached in its feature table.
    for (PLMCfgEeDicoObject* f : model->m_ownedFeatures) {
      f->m_holder = nullptr;
      m_features.push_back(f);
    }
    model->m_ownedFeatures.clear();
  }
}

namespace {

// An object given to an adder that refuses it: deleted unless something else holds it.
template <class T> void Discard(T*& io_object) {
  // An object with a context is left to that context. The caller's pointer is cleared in either
  // case, so it cannot be used after the delete.
  if (io_object && !io_object->GetContext()) delete io_object;
  io_object = nullptr;
}

}  // namespace

// --- Models ---------------------------------------------------------------

HRESULT PLMCfgEeExpressionContext::AddModelDico(PLMCfgEeModelDico*& io_dico, unsigned char in_flag) {
  if (!io_dico) return E_INVALIDARG;
  // Offering a held model again changes nothing, not even the flag stored by the first call.
  if (io_dico->GetContext() == this && std::count(m_models.begin(), m_models.end(), io_dico)) return S_FALSE;
  if (io_dico->GetContext()) {  // another context's: left to it
    io_dico = nullptr;
    return E_INVALIDARG;
  }
  if (PLMCfgEeDicoObject* held = Find(io_dico->getGuid())) {
    // The cast comes before Discard, and the incoming object is deleted even when the GUID turns
    // out to belong to another kind of object. In that case io_dico stays null.
    PLMCfgEeModelDico* heldModel = PLMCfgEeModelDico::cast(held);
    Discard(io_dico);
    if (!heldModel) return E_INVALIDARG;
    io_dico = heldModel;
    return S_FALSE;
  }
  // The name alone is enough for a match: if a model named "A" is held under one GUID, a new "A"
  // with another GUID is deleted and the held one returned with S_FALSE.
  if (auto* heldModel = PLMCfgEeModelDico::cast(m_modelsByName.Get(io_dico->getName()))) {
    Discard(io_dico);
    io_dico = heldModel;
    return S_FALSE;
  }
  std::vector<PLMCfgEeDicoObject*> objects;
  HRESULT hr = CheckAdoption(*io_dico, objects);
  if (FAILED(hr)) {
    Discard(io_dico);
    return hr;
  }
  Adopt(objects);
  // From here on nothing can fail, so the model is never registered without also being owned and
  // findable by name.
  io_dico->m_addFlag = in_flag;
  m_models.push_back(io_dico);
  m_modelsByName.Put(io_dico->getName(), io_dico);
  return S_OK;
}

HRESULT PLMCfgEeExpressionContext::GetModelDico(const PLMCfgInGuid& in_guid, PLMCfgEeModelDico*& out_dico) const {
  out_dico = PLMCfgEeModelDico::cast(Find(in_guid));
  return out_dico ? S_OK : S_FALSE;
}

HRESULT PLMCfgEeExpressionContext::GetModelDico(const PLMCfgInString& in_name, PLMCfgEeModelDico*& out_dico) const {
  out_dico = PLMCfgEeModelDico::cast(m_modelsByName.Get(in_name));
  return out_dico ? S_OK : S_FALSE;
}

// Hands out the context's own map, not a copy: it stays the context's property and grows with
// later calls to AddModelDico.
HRESULT PLMCfgEeExpressionContext::GetAllDictionariesByName(const PLMCfgInMap*& out_map) const {
  out_map = &m_modelsByName;
  return S_OK;
}

// --- Features and options ---------------------------------------------------

HRESULT PLMCfgEeExpressionContext::AddConfigFeature(PLMCfgEeDicoObject*& io_feature, PLMCfgEeModelDico& in_model) {
  if (!io_feature) return E_INVALIDARG;
  const bool modelHeld = in_model.GetContext() == this;
  if (io_feature->GetContext() == this) {  // held already: only attach
    if (!modelHeld || !IsFeature(*io_feature)) return E_INVALIDARG;
    return in_model.addFeature(*io_feature);
  }
  // The feature belongs elsewhere, is of the wrong kind, or the model is not in this context.
  if (io_feature->GetContext() || io_feature->m_holder || !IsFeature(*io_feature) || !modelHeld) {
    // A feature with a holder will be deleted by that model dictionary, so only the caller's
    // pointer is cleared.
    if (!io_feature->m_holder) Discard(io_feature);
    io_feature = nullptr;
    return E_INVALIDARG;
  }
  if (PLMCfgEeDicoObject* held = Find(io_feature->getGuid())) {
    // The types are compared before Discard, which deletes the incoming feature and clears the
    // pointer.
    const bool sameKind = held->dType() == io_feature->dType();
    Discard(io_feature);
    if (!sameKind) return E_INVALIDARG;
    io_feature = held;
    HRESULT hr = in_model.addFeature(*held);
    // S_FALSE tells the caller that its object was replaced by the held one, even if that one has
    // just been attached to this model for the first time.
    return FAILED(hr) ? hr : S_FALSE;
  }
  PLMCfgEeDicoObject* sameName = in_model.getFeature(io_feature->getName());
  std::vector<PLMCfgEeDicoObject*> objects;
  // A name clash within the model is refused before adoption. Found only by addFeature at the end,
  // it would leave the context owning a feature that the model had rejected.
  HRESULT hr = sameName ? E_INVALIDARG : CheckAdoption(*io_feature, objects);
  if (FAILED(hr)) {
    Discard(io_feature);
    return hr;
  }
  Adopt(objects);
  m_features.push_back(io_feature);
  return in_model.addFeature(*io_feature);
}

// The feature itself creates and keeps the option, as a value of a selection variable or as an
// option of a category. The new object is not returned; it can be fetched by GUID with
// GetConfigFeatureOption.
HRESULT PLMCfgEeExpressionContext::AddConfigFeatureOption(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid,
                                                          PLMCfgEeDicoObject& in_feature) {
  if (in_feature.GetContext() != this) return E_INVALIDARG;
  if (auto* selection = PLMCfgEeSelectionVar::cast(in_feature)) {
    PLMCfgEeSelectionValue* value = nullptr;
    return selection->addValue(in_name, in_guid, value);
  }
  if (auto* category = PLMCfgEeCategory::cast(in_feature)) {
    PLMCfgEeCatOptionVar* option = nullptr;
    return category->addOptionVar(in_name, in_guid, option);
  }
  return E_INVALIDARG;
}

HRESULT PLMCfgEeExpressionContext::GetConfigFeatureOption(const PLMCfgInGuid& in_guid,
                                                          PLMCfgEeDicoObject*& out_option) const {
  PLMCfgEeDicoObject* found = Find(in_guid);
  // The index covers all kinds of objects, so a GUID that belongs to a model or a milestone, for
  // instance, must count as not found here.
  out_option = (found && (PLMCfgEeSelectionValue::cast(found) || PLMCfgEeCatOptionVar::cast(found))) ? found : nullptr;
  return out_option ? S_OK : S_FALSE;
}

// --- Evolution ---------------------------------------------------------------

HRESULT PLMCfgEeExpressionContext::AddRevision(PLMCfgEeModelDico& in_model, PLMCfgEeSerialVar::SerialExternalType in_type,
                                               const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                                               const PLMCfgInString& in_revision, int in_sequence) {
  if (in_model.GetContext() != this) return E_INVALIDARG;
  // The model must have enabled this series beforehand with enableEvolutionSeries; it is not
  // created on demand.
  PLMCfgEeSerialVar* series = in_model.getSeriesVariable(in_type);
  if (!series) return E_INVALIDARG;
  return series->addRevision(in_guid, in_name, in_revision, in_sequence);
}

HRESULT PLMCfgEeExpressionContext::AddRevision(PLMCfgEeModelDico& in_model, unsigned int in_series,
                                               PLMCfgEeTreeSeriesElement* in_parent, const PLMCfgInGuid& in_guid,
                                               const PLMCfgInString& in_name, const PLMCfgInString& in_revision,
                                               const PLMCfgInTreeEvalIndex& in_index, unsigned char in_notLoaded) {
  if (in_model.GetContext() != this) return E_INVALIDARG;
  // As with the serial form, enableEvolutionTreeSeries has to come first. in_series must be one of
  // the numbers the model accepts, otherwise no variable is found.
  PLMCfgEeTreeSeriesVar* series = in_model.getTreeSeriesVariable(in_series);
  if (!series) return E_INVALIDARG;
  PLMCfgEeTreeSeriesElement* element = nullptr;
  return series->addElement(in_parent, in_guid, in_name, in_revision, in_index, in_notLoaded, element);
}

HRESULT PLMCfgEeExpressionContext::AddMilestonesTrack(PLMCfgEeModelDico& in_model, const PLMCfgInGuid& in_guid,
                                                      const PLMCfgInString& in_name,
                                                      const PLMCfgInString& in_discipline,
                                                      unsigned char in_notLoaded) {
  if (in_model.GetContext() != this) return E_INVALIDARG;
  PLMCfgEeMilestonesVar* track = nullptr;
  return in_model.addMilestonesTrack(in_guid, in_name, in_discipline, in_notLoaded, track);
}

HRESULT PLMCfgEeExpressionContext::AddMilestone(PLMCfgEeMilestonesVar& in_track, const PLMCfgInGuid& in_guid,
                                                const PLMCfgInString& in_name, const PLMCfgInTreeEvalIndex& in_index,
                                                const PLMCfgInDate* in_date, PLMCfgEeMilestone* in_previous) {
  // The track must belong to this context, since it registers the new milestone in its own context
  // rather than in the one called.
  if (in_track.GetContext() != this) return E_INVALIDARG;
  PLMCfgEeMilestone* milestone = nullptr;
  return in_track.addMilestone(in_guid, in_name, in_index, in_date, in_previous, milestone);
}

HRESULT PLMCfgEeExpressionContext::RetrieveMilestone(const PLMCfgEeMilestonesVar& in_track,
                                                     const PLMCfgInString& in_name,
                                                     PLMCfgEeMilestone*& out_milestone) const {
  out_milestone = in_track.getMilestone(in_name);
  return out_milestone ? S_OK : S_FALSE;
}

HRESULT PLMCfgEeExpressionContext::ActivateDate() {
  m_dateActivated = true;
  return S_OK;
}

// --- Named effectivities --------------------------------------------------------

HRESULT PLMCfgEeExpressionContext::AddNamedEff(PLMCfgEeEffectivity*& io_eff,
                                               std::unordered_map<PLMCfgInString, PLMCfgEeEffectivity*>& io_byName) {
  if (!io_eff) return E_INVALIDARG;
  if (io_eff->GetContext() == this && std::count(m_namedEffs.begin(), m_namedEffs.end(), io_eff)) return S_FALSE;
  if (io_eff->GetContext()) {
    io_eff = nullptr;
    return E_INVALIDARG;
  }
  if (PLMCfgEeDicoObject* held = Find(io_eff->getGuid())) {
    // Equal dynamic types are required, which also makes the cast to PLMCfgEeEffectivity below
    // valid: the held object has the very type of the one offered.
    const bool sameKind = held->dType() == io_eff->dType();
    Discard(io_eff);
    if (!sameKind) return E_INVALIDARG;
    io_eff = static_cast<PLMCfgEeEffectivity*>(held);
    return S_FALSE;
  }
  auto byName = io_byName.find(io_eff->getName());
  if (byName != io_byName.end()) {
    Discard(io_eff);
    io_eff = byName->second;
    return S_FALSE;
  }
  std::vector<PLMCfgEeDicoObject*> objects;
  HRESULT hr = CheckAdoption(*io_eff, objects);
  if (FAILED(hr)) {
    Discard(io_eff);
    return hr;
  }
  // The vector owns the effectivity, while the name map and the GUID index only point to it. That
  // is why the destructor deletes through the vector alone.
  Adopt(objects);
  m_namedEffs.push_back(io_eff);
  io_byName.emplace(io_eff->getName(), io_eff);
  return S_OK;
}

HRESULT PLMCfgEeExpressionContext::AddChangeRef(PLMCfgEePredefEff*& io_change) {
  // AddNamedEff takes a reference to a base class pointer, to which a PLMCfgEePredefEff* cannot
  // bind. The local variable carries the object in and brings back the result, which is null after
  // a failure.
  PLMCfgEeEffectivity* eff = io_change;
  HRESULT hr = AddNamedEff(eff, m_changesByName);
  io_change = static_cast<PLMCfgEePredefEff*>(eff);  // only PLMCfgEePredefEff are keyed here
  return hr;
}

HRESULT PLMCfgEeExpressionContext::GetChange(const PLMCfgInString& in_name, PLMCfgEePredefEff*& out_change) const {
  auto found = m_changesByName.find(in_name);
  out_change = found == m_changesByName.end() ? nullptr : PLMCfgEePredefEff::cast(found->second);
  return out_change ? S_OK : S_FALSE;
}

HRESULT PLMCfgEeExpressionContext::GetChange(const PLMCfgInGuid& in_guid, PLMCfgEePredefEff*& out_change) const {
  out_change = PLMCfgEePredefEff::cast(Find(in_guid));
  return out_change ? S_OK : S_FALSE;
}

// Adds the effectivity and links it to the listed models. All models are checked before anything
// is added, so a bad entry at the end of the list leaves neither a new effectivity nor a partial
// set of links.
HRESULT PLMCfgEeExpressionContext::AddInheritedEff(PLMCfgEeBasicEff*& io_eff, const PLMCfgInList& in_models) {
  std::vector<PLMCfgEeModelDico*> models;
  for (PLMCfgInObject* o : in_models) {
    PLMCfgEeModelDico* model = PLMCfgEeModelDico::cast(o);
    if (!model || model->GetContext() != this) {
      // An effectivity this context already holds keeps its pointer. Otherwise the pointer is
      // cleared, and the object is deleted if no context holds it.
      if (io_eff && io_eff->GetContext() != this) Discard(io_eff);
      return E_INVALIDARG;
    }
    models.push_back(model);
  }
  PLMCfgEeEffectivity* eff = io_eff;
  HRESULT hr = AddNamedEff(eff, m_inheritedByName);
  io_eff = static_cast<PLMCfgEeBasicEff*>(eff);  // only PLMCfgEeBasicEff are keyed here
  // After a failure io_eff is null, so this return must stay ahead of the loop. S_FALSE passes
  // through, which lets a held effectivity gain further models.
  if (FAILED(hr)) return hr;
  // The models are merged without duplicates: an effectivity linked to A and offered again with A
  // and B ends up with A and B, and the call returns S_FALSE.
  for (PLMCfgEeModelDico* m : models)
    if (std::find(io_eff->m_models.begin(), io_eff->m_models.end(), m) == io_eff->m_models.end())
      io_eff->m_models.push_back(m);
  return hr;
}

HRESULT PLMCfgEeExpressionContext::GetInheritedEff(const PLMCfgInString& in_name, PLMCfgEeBasicEff*& out_eff) const {
  auto found = m_inheritedByName.find(in_name);
  out_eff = found == m_inheritedByName.end() ? nullptr : PLMCfgEeBasicEff::cast(found->second);
  return out_eff ? S_OK : S_FALSE;
}

HRESULT PLMCfgEeExpressionContext::GetInheritedEff(const PLMCfgInGuid& in_guid, PLMCfgEeBasicEff*& out_eff) const {
  out_eff = PLMCfgEeBasicEff::cast(Find(in_guid));
  return out_eff ? S_OK : S_FALSE;
}

unsigned char PLMCfgEeExpressionContext::GetEEObject(const PLMCfgInGuid& in_guid, PLMCfgInObject*& out_object) const {
  out_object = Find(in_guid);
  return out_object ? 1 : 0;
}

PLMCfgInString PLMCfgEeExpressionContext::toString() const {
  PLMCfgInString text("PLMCfgEeExpressionContext models=[");
  for (size_t i = 0; i < m_models.size(); ++i) {
    if (i) text += ", ";
    text += m_models[i]->getName();
  }
  text += "] named effectivities=[";
  for (size_t i = 0; i < m_namedEffs.size(); ++i) {
    if (i) text += ", ";
    text += m_namedEffs[i]->getName();
  }
  text += m_dateActivated ? "] dates=on" : "] dates=off";
  return text;
}
