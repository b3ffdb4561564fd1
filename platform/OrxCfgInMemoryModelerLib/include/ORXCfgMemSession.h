#pragma once
// ORXCfgMemSession: an in-memory modeler session. It makes, links and owns
// the modeler objects (ORXCfgMemObjects.h), finds them by PLM identifier,
// and is the resolution space of the process while it is active, so that
// ORXCfgBrowseServices::GetObjectInSession and the space services find its
// objects.
//
// Lifecycle: created (Create) -> filled (Add..., LoadModelXML, LoadChangesFile) -> optionally active (Activate) -> released. Filling and
// look-ups may alternate. At its last Release the session stops being the
// resolution space, cuts every object off its relations (which then answer
// E_FAIL) and releases its reference on each object.
//
// Ownership: the session holds one reference per object; the Add... and
// Find... members hand out borrowed pointers. The creator holds the
// session's first reference.
//   ORXRefPtr<ORXCfgMemSession> s = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
//   ORXCfgMemModel* m = nullptr;
//   if (SUCCEEDED(s->LoadModelXML(carXml, m))) s->Activate();
//
// Physical identifiers are unique within a session, and so are model names:
// an Add that would repeat one fails with E_INVALIDARG and makes nothing.
// Objects are found by their physical identifier.
#include <map>
#include <string>
#include <vector>

#include "ORXCfgMemObjects.h"
#include "ORXIPLMSpace.h"
#include "ORXImplementation.h"

class PLMCfgEeExpressionContext;
class PLMCfgXMLV2ModelerContextImpl;

class ORXCfgMemSession : public ORXImplementationBase<ORXCfgMemSession, ORXIPLMSpace> {
public:
  static const ORXClassDescription& ClassDescription();
  // A new empty session with one reference; null when memory runs out.
  static ORXCfgMemSession* Create();

  // Makes the session the process's resolution space (in place of another).
  void Activate();
  void Deactivate();

  // ---- building from code; each gives the new object (borrowed) ----------
  HRESULT AddModel(const ORXUnicodeString& in_name, const ORXPLMID& in_id, ORXCfgMemModel*& out_pModel);
  // A product state under in_pParent (null: the model's first state).
  HRESULT AddProductState(ORXCfgMemModel& in_model, ORXCfgMemProductState* in_pParent, const ORXUnicodeString& in_name,
                          const ORXUnicodeString& in_revision, const ORXPLMID& in_id, ORXCfgMemProductState*& out_pState);
  HRESULT AddManufPlan(ORXCfgMemModel& in_model, ORXCfgMemManufPlan* in_pParent, const ORXUnicodeString& in_name,
                       const ORXUnicodeString& in_revision, const ORXPLMID& in_id, ORXCfgMemManufPlan*& out_pPlan);
  HRESULT AddTrack(ORXCfgMemModel& in_model, const ORXUnicodeString& in_name, const ORXUnicodeString& in_discipline,
                   const ORXPLMID& in_id, ORXCfgMemTrack*& out_pTrack);
  // A milestone after in_pPrevious (null: the track's first milestone); in_pDate may be null.
  HRESULT AddMilestone(ORXCfgMemTrack& in_track, ORXCfgMemMilestone* in_pPrevious, const ORXUnicodeString& in_name,
                       const ORXPLMID& in_id, const ORXTime* in_pDate, ORXCfgMemMilestone*& out_pMilestone);
  // A feature of the model; in_id carries the logical identifier shared
  // with the same feature of other models. Every product state of the model
  // added so far or later uses it.
  HRESULT AddFeature(ORXCfgMemModel& in_model, const ORXUnicodeString& in_name, bool in_exclusive,
                     const ORXPLMID& in_id, ORXCfgMemFeature*& out_pFeature);
  // An option of the feature: the session's option with that identifier
  // (made on first use, with that name) and a new usage of it by the feature.
  HRESULT AddOption(ORXCfgMemFeature& in_feature, const ORXUnicodeString& in_name, const ORXPLMID& in_id,
                    ORXCfgMemOption*& out_pOption);
  HRESULT AddBuild(ORXCfgMemModel& in_model, int in_value, const ORXPLMID& in_id, ORXCfgMemBuild*& out_pBuild);
  // A change and its applicability (identifier: the change's, with "#applicability").
  HRESULT AddChange(const ORXUnicodeString& in_name, const ORXPLMID& in_id,
                    ORXICfgChangeApplicability::PublicationStatus in_status, ORXCfgMemChange*& out_pChange);
  HRESULT AddDWSHistory(const ORXUnicodeString& in_name, const ORXPLMID& in_id, bool in_empty,
                        ORXCfgMemDWSHistory*& out_pHistory);
  // A filterable; with in_withEffectivity its effectivity (identifier: the
  // filterable's, with "#effectivity").
  HRESULT AddFilterable(const ORXUnicodeString& in_name, const ORXPLMID& in_id, bool in_withEffectivity,
                        ORXCfgMemFilterable*& out_pFilterable);
  // A further private effectivity owned by the filterable (its GetFilterable
  // gives in_owner); the filterable's GetPrivateEffectivity still gives the
  // effectivity it was made with, or this one when it had none.
  HRESULT AddPrivateEffectivity(ORXCfgMemFilterable& in_owner, const ORXUnicodeString& in_name, const ORXPLMID& in_id,
                                ORXCfgMemPrivateEffectivity*& out_pEffectivity);
  HRESULT AddProductConfiguration(const ORXUnicodeString& in_name, const ORXPLMID& in_id, ORXCfgMemModel& in_model,
                                  ORXCfgMemProductState& in_state, ORXCfgMemProductConfiguration*& out_pConfiguration);

  // ---- loading from files (docs/modeler.md) ------------------------------
  // One model dictionary in the XML dialect: the model with its features,
  // options, product states, plans, tracks and milestones. Refused text:
  // the parser's failure (out_pError filled), nothing added; a model name
  // loaded already: E_INVALIDARG, nothing added; an identifier that the file
  // repeats or shares with the session: E_INVALIDARG, and the objects made
  // before it stay.
  HRESULT LoadModelXML(const ORXUnicodeString& in_text, ORXCfgMemModel*& out_pModel, ORXUnicodeString* out_pError = nullptr);
  // Changes, DWS histories and filterables, one per line; their expression
  // files are read from in_baseDirectory (relative paths only). E_INVALIDARG
  // for a refused line, with out_pError naming the line and the reason; what
  // the lines before it made stays.
  HRESULT LoadChangesFile(const ORXUnicodeString& in_text, const std::string& in_baseDirectory,
                          ORXUnicodeString* out_pError = nullptr);

  // ---- look-ups (borrowed pointers, null when none) ----------------------
  ORXCfgMemObject* Find(const ORXPLMID& in_id) const;
  ORXCfgMemModel* FindModel(const ORXUnicodeString& in_name) const;
  const std::vector<ORXCfgMemObject*>& Objects() const { return m_objects; }

  // ORXIPLMSpace
  HRESULT SearchComponentInSession(const ORXIAdpPLMIdentificator* in_pIdentificator, const IID& in_iid,
                                   void** out_ppv) override;
  HRESULT ListComponentsInSession(const IID& in_iid, ORXListPtrORXBaseUnknown& io_components) override;

private:
  ORXCfgMemSession();
  ~ORXCfgMemSession() override;
  template <class T>
  HRESULT Make(const ORXUnicodeString& in_name, const ORXPLMID& in_id, const char* in_kind, T*& out_p);
  HRESULT UseFeature(ORXCfgMemProductState& in_state, ORXCfgMemFeature& in_feature);

  std::vector<ORXCfgMemObject*> m_objects;             // one reference each, in creation order
  std::map<std::string, ORXCfgMemObject*> m_byId;        // by physical identifier
  std::map<std::string, ORXCfgMemModel*> m_modelsByName;
  PLMCfgEeExpressionContext* m_pLoadContext = nullptr;      // owned: the dictionaries read by LoadModelXML
  PLMCfgXMLV2ModelerContextImpl* m_pLoadFacts = nullptr;   // owned: their facts (PLMID, states, ...)
};
