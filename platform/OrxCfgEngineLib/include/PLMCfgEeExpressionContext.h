#pragma once
// PLMCfgEeExpressionContext: the container in which the engine reads, builds
// and writes expressions: the model dictionaries (with their features,
// options, series, revisions, tracks and milestones), the named
// effectivities (changes, DWS entries, filterables' effectivities) and the
// dated-activation switch. Everything it holds can be found by GUID
// (GetEEObject); models, changes and inherited effectivities also by name.
//
// Ownership (binding for every adder):
//   - An adder that is given an object takes it over, whatever it answers:
//       * accepted: the context owns it (S_OK);
//       * equal to one already held (same GUID, or same name where names key
//         the context: models, changes, inherited effectivities): the given
//         object is deleted and the caller's pointer set to the held one
//         (S_FALSE);
//       * refused for an error: the given object is deleted and the caller's
//         pointer nulled (failure code).
//     An object that the context holds already is never deleted by an adder.
//   - Adders that take names and GUIDs make the object themselves (options,
//     revisions, tree elements, tracks, milestones); it belongs to its owner
//     inside the context.
//   - Expressions refer to the context's objects and never touch them when
//     they are destroyed, so a context and its expressions may be destroyed in
//     either order -- but an expression must not be used after its context.
//
//   PLMCfgEeModelDico* dico = new PLMCfgEeModelDico(PLMCfgInString("Bike"), guid);
//   HRESULT hr = ctx.AddModelDico(dico, 1);
//   // S_OK: ctx owns dico; S_FALSE: dico is the held "Bike"; failure: dico is null.
#include <unordered_map>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgInDate.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInGuidTable.h"
#include "PLMCfgInList.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInObject.h"
#include "PLMCfgInString.h"
#include "PLMCfgInTreeEvalIndex.h"

class PLMCfgEeDicoObject;
class PLMCfgEeModelDico;
class PLMCfgEeTreeSeriesElement;
class PLMCfgEeMilestonesVar;
class PLMCfgEeMilestone;
class PLMCfgEeEffectivity;
class PLMCfgEePredefEff;
class PLMCfgEeBasicEff;

class PLMCfgEeExpressionContext : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeExpressionContext)
public:
  PLMCfgEeExpressionContext();
  PLMCfgEeExpressionContext(const PLMCfgEeExpressionContext&) = delete;
  PLMCfgEeExpressionContext& operator=(const PLMCfgEeExpressionContext&) = delete;
  ~PLMCfgEeExpressionContext() override;  // deletes everything it holds

  // --- Models -------------------------------------------------------------
  // Takes the dictionary, with its series, tracks and the features it owns
  // (see the ownership rule above; equality by GUID or by name). in_flag is
  // kept on the dictionary. Refused with E_INVALIDARG: a null pointer, an
  // unvaluated GUID, a GUID of the dictionary or of anything in it that the
  // context holds for another object or that occurs twice, a feature that is
  // in another context or owned by another dictionary.
  HRESULT AddModelDico(PLMCfgEeModelDico*& io_dico, unsigned char in_flag);
  // S_OK and the dictionary, or S_FALSE and null.
  HRESULT GetModelDico(const PLMCfgInGuid& in_guid, PLMCfgEeModelDico*& out_dico) const;
  HRESULT GetModelDico(const PLMCfgInString& in_name, PLMCfgEeModelDico*& out_dico) const;
  // The context's own map of its dictionaries by name (PLMCfgInString ->
  // PLMCfgEeModelDico), iterated in order of addition; read only. S_OK.
  HRESULT GetAllDictionariesByName(const PLMCfgInMap*& out_map) const;
  const std::vector<PLMCfgEeModelDico*>& GetModelDicos() const { return m_models; }

  // --- Features and options -------------------------------------------------
  // Attaches a feature (PLMCfgEeSelectionVar or PLMCfgEeCategory) to a model
  // of this context and takes it over, options included (ownership rule
  // above; equality by GUID). A feature the context holds already is only
  // attached. E_INVALIDARG: null pointer, another type, a model not held here,
  // a feature of the same GUID but another type, a name that another feature
  // of the model has, a GUID conflict among its options.
  HRESULT AddConfigFeature(PLMCfgEeDicoObject*& io_feature, PLMCfgEeModelDico& in_model);
  // Makes an option inside a feature of this context: S_OK; S_FALSE when the
  // feature has an option of that name or GUID already; E_INVALIDARG for a
  // feature not held here, or an unvaluated or conflicting GUID.
  HRESULT AddConfigFeatureOption(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid,
                                 PLMCfgEeDicoObject& in_feature);
  // S_OK and the option (PLMCfgEeSelectionValue or PLMCfgEeCatOptionVar), or S_FALSE and null.
  HRESULT GetConfigFeatureOption(const PLMCfgInGuid& in_guid, PLMCfgEeDicoObject*& out_option) const;

  // --- Evolution ------------------------------------------------------------
  // Serial revision (series 12 or 14, switched on in the model); see
  // PLMCfgEeSerialVar::addRevision for S_FALSE and the refusals. E_INVALIDARG
  // also for a model not held here or a series that is off.
  HRESULT AddRevision(PLMCfgEeModelDico& in_model, PLMCfgEeSerialVar::SerialExternalType in_type,
                      const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name, const PLMCfgInString& in_revision,
                      int in_sequence);
  // Tree element (series 18 or 19, switched on in the model) under in_parent
  // (null: a root); see PLMCfgEeTreeSeriesVar::addElement.
  HRESULT AddRevision(PLMCfgEeModelDico& in_model, unsigned int in_series, PLMCfgEeTreeSeriesElement* in_parent,
                      const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name, const PLMCfgInString& in_revision,
                      const PLMCfgInTreeEvalIndex& in_index, unsigned char in_notLoaded);
  // Milestone track of a model held here; see PLMCfgEeModelDico::addMilestonesTrack.
  HRESULT AddMilestonesTrack(PLMCfgEeModelDico& in_model, const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                             const PLMCfgInString& in_discipline, unsigned char in_notLoaded);
  // Milestone of a track held here; see PLMCfgEeMilestonesVar::addMilestone (in_date may be null).
  HRESULT AddMilestone(PLMCfgEeMilestonesVar& in_track, const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                       const PLMCfgInTreeEvalIndex& in_index, const PLMCfgInDate* in_date,
                       PLMCfgEeMilestone* in_previous);
  // S_OK and the milestone of that name, or S_FALSE and null.
  HRESULT RetrieveMilestone(const PLMCfgEeMilestonesVar& in_track, const PLMCfgInString& in_name,
                            PLMCfgEeMilestone*& out_milestone) const;
  // Switches dated activation on: dates may be used as criteria. S_OK.
  HRESULT ActivateDate();
  int IsDateActivated() const { return m_dateActivated ? 1 : 0; }

  // --- Named effectivities -----------------------------------------------------
  // A change or DWS entry (ownership rule above; equality by GUID or by name
  // among changes). E_INVALIDARG: null, unvaluated GUID, GUID held for another object.
  HRESULT AddChangeRef(PLMCfgEePredefEff*& io_change);
  // S_OK and the change, or S_FALSE and null.
  HRESULT GetChange(const PLMCfgInString& in_name, PLMCfgEePredefEff*& out_change) const;
  HRESULT GetChange(const PLMCfgInGuid& in_guid, PLMCfgEePredefEff*& out_change) const;
  // A filterable's effectivity with the model dictionaries it is defined on
  // (elements of in_models, each a PLMCfgEeModelDico of this context, copied
  // into it; for an effectivity held already, the missing ones are added).
  // Ownership rule above; equality by GUID or by name among inherited
  // effectivities. E_INVALIDARG also for a model that is not one of this context.
  HRESULT AddInheritedEff(PLMCfgEeBasicEff*& io_eff, const PLMCfgInList& in_models);
  HRESULT GetInheritedEff(const PLMCfgInString& in_name, PLMCfgEeBasicEff*& out_eff) const;
  HRESULT GetInheritedEff(const PLMCfgInGuid& in_guid, PLMCfgEeBasicEff*& out_eff) const;
  // Every named effectivity, in order of addition.
  const std::vector<PLMCfgEeEffectivity*>& GetNamedEffectivities() const { return m_namedEffs; }

  // --- Look-up by identifier ------------------------------------------------------
  // Any dictionary object or named effectivity held here with that GUID:
  // 1 and the object, or 0 and null.
  unsigned char GetEEObject(const PLMCfgInGuid& in_guid, PLMCfgInObject*& out_object) const;

  PLMCfgInString toString() const override;  // a summary: models, named effectivities, dated activation

private:
  friend class PLMCfgEeDicoObject;
  PLMCfgEeDicoObject* Find(const PLMCfgInGuid& in_guid) const;
  void Register(PLMCfgEeDicoObject& in_object);
  // Checks that in_root and everything it owns can be taken over; fills
  // out_objects with them when it can.
  HRESULT CheckAdoption(PLMCfgEeDicoObject& in_root, std::vector<PLMCfgEeDicoObject*>& out_objects) const;
  void Adopt(const std::vector<PLMCfgEeDicoObject*>& in_objects);
  HRESULT AddNamedEff(PLMCfgEeEffectivity*& io_eff, std::unordered_map<PLMCfgInString, PLMCfgEeEffectivity*>& io_byName);

  std::vector<PLMCfgEeModelDico*> m_models;      // owned, in order of addition
  std::vector<PLMCfgEeDicoObject*> m_features;   // owned (feature variables)
  std::vector<PLMCfgEeEffectivity*> m_namedEffs; // owned
  PLMCfgInMap m_modelsByName;                    // PLMCfgInString -> PLMCfgEeModelDico, an index (owns no value)
  std::unordered_map<PLMCfgInString, PLMCfgEeEffectivity*> m_changesByName;
  std::unordered_map<PLMCfgInString, PLMCfgEeEffectivity*> m_inheritedByName;
  PLMCfgInGuidTable<PLMCfgEeDicoObject*> m_byGuid;  // every object held, directly or not
  bool m_dateActivated = false;
};
