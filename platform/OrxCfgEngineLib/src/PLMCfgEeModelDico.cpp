/*
 * Gathers the features, evolution series and milestone tracks of one model. Series and tracks
 * belong to the model for its whole life, while features are owned only until a context adopts the
 * model and takes them over. The dictionary can be filled before or after that adoption: new parts
 * are registered at once if there is a context, and otherwise collected through GetOwnedObjects.
 */
#include "PLMCfgEeModelDico.h"

#include "PLMCfgEeCategory.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeTreeSeriesVar.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeModelDico, PLMCfgEeDicoObject)

namespace {
// Maps a series type to its index in m_serial; -1 stands for an unsupported type, which callers
// must test before indexing.
int SerialSlot(PLMCfgEeSerialVar::SerialExternalType in_type) {
  switch (in_type) {
    case PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE: return 0;
    case PLMCfgEeSerialVar::SERIAL_UNIT: return 1;
    case PLMCfgEeSerialVar::SERIAL_MANUF_PLAN: return 2;
  }
  return -1;
}
// Only series 18 and 19 exist here, at indexes 0 and 1 of m_tree; any other number gives -1.
int TreeSlot(unsigned int in_series) { return in_series == 18 ? 0 : in_series == 19 ? 1 : -1; }
}  // namespace

PLMCfgEeModelDico::PLMCfgEeModelDico(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid)
    : PLMCfgEeDicoObject(in_name, in_guid) {}

PLMCfgEeModelDico::~PLMCfgEeModelDico() {
  for (PLMCfgEeMilestonesVar* t : m_tracks) delete t;
  for (PLMCfgEeTreeSeriesVar* t : m_tree) delete t;
  for (PLMCfgEeSerialVar* s : m_serial) delete s;
  // Empty once a context has adopted the model, since the context then deletes the features. Those
  // merely attached are never deleted here.
  for (PLMCfgEeDicoObject* f : m_ownedFeatures) delete f;
}

HRESULT PLMCfgEeModelDico::addFeature(PLMCfgEeDicoObject& in_feature) {
  if (!PLMCfgEeSelectionVar::cast(in_feature) && !PLMCfgEeCategory::cast(in_feature)) return E_INVALIDARG;
  // No two features of a model share a GUID: the one found under the
  // feature's GUID is the feature itself when it is attached already.
  const PLMCfgEeDicoObject* held = m_features.byGuid(in_feature.getGuid());
  if (held == &in_feature) return S_FALSE;
  // Another feature already uses this GUID or this name in the model. Lookups by either key would
  // become ambiguous.
  if (held || m_features.byName(in_feature.getName())) return E_INVALIDARG;
  if (GetContext()) {
    // In a context, only features of the same context are attached.
    if (in_feature.GetContext() != GetContext()) return E_INVALIDARG;
    // The context owns the feature, so it is attached without becoming this model's property.
    m_features.add(&in_feature);
    return S_OK;
  }
  if (in_feature.m_holder) return E_INVALIDARG;  // owned by another dictionary
  // A feature that no context holds becomes this dictionary's property, and m_holder marks it so
  // that no other dictionary takes it. One held by a context is only attached; CheckAdoption later
  // accepts this model only into that same context.
  if (!in_feature.GetContext()) {
    in_feature.m_holder = this;
    m_ownedFeatures.push_back(&in_feature);
  }
  m_features.add(&in_feature);
  return S_OK;
}

PLMCfgEeDicoObject* PLMCfgEeModelDico::getFeature(const PLMCfgInString& in_name) const {
  return m_features.byName(in_name);
}
PLMCfgEeDicoObject* PLMCfgEeModelDico::getFeatureByName(std::string_view in_name) const {
  return m_features.byName(in_name);
}

int PLMCfgEeModelDico::hasFeature(const PLMCfgEeDicoObject& in_feature) const {
  return m_features.position(in_feature) >= 0 ? 1 : 0;
}

HRESULT PLMCfgEeModelDico::enableEvolutionSeries(PLMCfgEeSerialVar::SerialExternalType in_type) {
  int slot = SerialSlot(in_type);
  if (slot < 0) return E_INVALIDARG;
  // Enabling twice keeps the first variable, along with whatever it already contains.
  if (m_serial[slot]) return S_FALSE;
  m_serial[slot] = new PLMCfgEeSerialVar(*this, in_type);
  // The variable has no GUID, so registering it mainly gives it the context, which AddRevision
  // relies on for objects added to it later.
  RegisterInContext(*m_serial[slot]);
  return S_OK;
}

int PLMCfgEeModelDico::isEvolutionSeriesEnabled(PLMCfgEeSerialVar::SerialExternalType in_type) const {
  return getSeriesVariable(in_type) ? 1 : 0;
}

PLMCfgEeSerialVar* PLMCfgEeModelDico::getSeriesVariable(PLMCfgEeSerialVar::SerialExternalType in_type) const {
  int slot = SerialSlot(in_type);
  return slot < 0 ? nullptr : m_serial[slot];
}

HRESULT PLMCfgEeModelDico::enableEvolutionTreeSeries(unsigned int in_series, unsigned char in_flag) {
  int slot = TreeSlot(in_series);
  if (slot < 0) return E_INVALIDARG;
  // The flag of a repeated call is ignored: the variable made by the first call stays as it is.
  if (m_tree[slot]) return S_FALSE;
  m_tree[slot] = new PLMCfgEeTreeSeriesVar(*this, in_series, in_flag);
  RegisterInContext(*m_tree[slot]);
  return S_OK;
}

int PLMCfgEeModelDico::isEvolutionTreeSeriesEnabled(unsigned int in_series) const {
  return getTreeSeriesVariable(in_series) ? 1 : 0;
}

PLMCfgEeTreeSeriesVar* PLMCfgEeModelDico::getTreeSeriesVariable(unsigned int in_series) const {
  int slot = TreeSlot(in_series);
  return slot < 0 ? nullptr : m_tree[slot];
}

HRESULT PLMCfgEeModelDico::addMilestonesTrack(const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                                              const PLMCfgInString& in_discipline, unsigned char in_notLoaded,
                                              PLMCfgEeMilestonesVar*& out_track) {
  out_track = nullptr;
  // The model's own tracks are searched first, because a registered track's GUID is no longer free
  // and a repeated call would fail instead of returning the existing track with S_FALSE.
  if (getMilestonesTrack(in_guid, out_track) == S_OK) return S_FALSE;
  // Without a context this only checks that the GUID is valuated. A clash with some other object
  // of the model then surfaces in CheckAdoption, when the model is added to a context.
  HRESULT hr = CheckGuidIsFree(in_guid);
  if (FAILED(hr)) return hr;
  out_track = new PLMCfgEeMilestonesVar(*this, in_guid, in_name, in_discipline, in_notLoaded);
  m_tracks.push_back(out_track);
  RegisterInContext(*out_track);
  return S_OK;
}

HRESULT PLMCfgEeModelDico::getMilestonesTrack(const PLMCfgInGuid& in_guid, PLMCfgEeMilestonesVar*& out_track) const {
  for (PLMCfgEeMilestonesVar* t : m_tracks)
    if (t->getGuid() == in_guid) {
      out_track = t;
      return S_OK;
    }
  out_track = nullptr;
  return S_FALSE;
}

// Reports direct children only; CheckAdoption asks each of them in turn for its own. Features that
// are attached but not owned are left out, since they are already registered in a context. Series
// slots that were never enabled are null and must be skipped.
void PLMCfgEeModelDico::GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const {
  out_objects.insert(out_objects.end(), m_ownedFeatures.begin(), m_ownedFeatures.end());
  for (PLMCfgEeSerialVar* s : m_serial)
    if (s) out_objects.push_back(s);
  for (PLMCfgEeTreeSeriesVar* t : m_tree)
    if (t) out_objects.push_back(t);
  out_objects.insert(out_objects.end(), m_tracks.begin(), m_tracks.end());
}
