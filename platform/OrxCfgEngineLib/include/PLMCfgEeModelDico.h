#pragma once
// PLMCfgEeModelDico: the engine dictionary of one model: its feature variables
// (exclusive PLMCfgEeSelectionVar or non-exclusive PLMCfgEeCategory), its
// evolution series (serial 12 product states, 13 units, 14 manufacturing
// plans; tree 18 product states, 19 manufacturing plans) and its milestone tracks.
//
// Ownership: see PLMCfgEeDicoObject.h. The dictionary owns its series and
// tracks; a feature is shared between the models that use it and belongs to
// the context (or, before the dictionary is added to a context, to the
// dictionary it was attached to first).
//
//   auto* dico = new PLMCfgEeModelDico(PLMCfgInString("Bike"), guid);
//   dico->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_UNIT);
//   ctx.AddModelDico(dico, 1);   // ctx owns dico now (or dico is null / the held one)
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeDicoIndex.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgEeSerialVar.h"

class PLMCfgEeTreeSeriesVar;
class PLMCfgEeMilestonesVar;

class PLMCfgEeModelDico : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeModelDico)
public:
  PLMCfgEeModelDico(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid);
  ~PLMCfgEeModelDico() override;

  // Features. addFeature attaches a PLMCfgEeSelectionVar or PLMCfgEeCategory:
  // S_OK; S_FALSE when it is attached already. E_INVALIDARG (nothing changes)
  // for another type, or for a feature whose name or GUID another feature of
  // this model has. A dictionary in no context takes over a feature that is in
  // no context; in a context, use PLMCfgEeExpressionContext::AddConfigFeature.
  HRESULT addFeature(PLMCfgEeDicoObject& in_feature);
  const std::vector<PLMCfgEeDicoObject*>& getFeatures() const { return m_features.items(); }
  PLMCfgEeDicoObject* getFeature(const PLMCfgInString& in_name) const;  // null when none
  PLMCfgEeDicoObject* getFeatureByName(std::string_view in_name) const;  // the same, for a name not yet a string
  int hasFeature(const PLMCfgEeDicoObject& in_feature) const;

  // Serial series 12, 13, 14: S_OK when switched on now, S_FALSE when already
  // on, E_INVALIDARG for another number. The series variable is made here.
  HRESULT enableEvolutionSeries(PLMCfgEeSerialVar::SerialExternalType in_type);
  int isEvolutionSeriesEnabled(PLMCfgEeSerialVar::SerialExternalType in_type) const;
  PLMCfgEeSerialVar* getSeriesVariable(PLMCfgEeSerialVar::SerialExternalType in_type) const;  // null when off

  // Tree series 18 and 19 (in_flag is kept on the series, see PLMCfgEeTreeSeriesVar).
  HRESULT enableEvolutionTreeSeries(unsigned int in_series, unsigned char in_flag);
  int isEvolutionTreeSeriesEnabled(unsigned int in_series) const;
  PLMCfgEeTreeSeriesVar* getTreeSeriesVariable(unsigned int in_series) const;  // null when off

  // Milestone tracks. addMilestonesTrack makes a track: S_OK with the track in
  // out_track; S_FALSE with the track already held under that GUID;
  // E_INVALIDARG (out_track null) for an unvaluated GUID or one held by
  // another object of the context.
  HRESULT addMilestonesTrack(const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                             const PLMCfgInString& in_discipline, unsigned char in_notLoaded,
                             PLMCfgEeMilestonesVar*& out_track);
  // S_OK and the track, or S_FALSE and null.
  HRESULT getMilestonesTrack(const PLMCfgInGuid& in_guid, PLMCfgEeMilestonesVar*& out_track) const;
  const std::vector<PLMCfgEeMilestonesVar*>& getMilestonesTracks() const { return m_tracks; }

  // The flag given to PLMCfgEeExpressionContext::AddModelDico, kept as given.
  unsigned char GetAddFlag() const { return m_addFlag; }

protected:
  void GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const override;

private:
  friend class PLMCfgEeExpressionContext;
  PLMCfgEeDicoIndex<PLMCfgEeDicoObject> m_features;  // references, in order of attachment
  std::vector<PLMCfgEeDicoObject*> m_ownedFeatures;  // features taken over while in no context
  PLMCfgEeSerialVar* m_serial[3] = {nullptr, nullptr, nullptr};  // owned: 12, 13, 14
  PLMCfgEeTreeSeriesVar* m_tree[2] = {nullptr, nullptr};          // owned: 18, 19
  std::vector<PLMCfgEeMilestonesVar*> m_tracks;                   // owned
  unsigned char m_addFlag = 0;
};
