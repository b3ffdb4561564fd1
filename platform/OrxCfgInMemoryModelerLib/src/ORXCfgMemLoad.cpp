// Loading the in-memory modeler from files: model dictionaries in the XML
// dialect (read by the platform's model-dictionary parser, then walked), and
// the line file of changes, DWS histories and filterables (docs/modeler.md).
#include <fstream>
#include <memory>
#include <sstream>

#include "ORXCfgAttributeNames.h"
#include "ORXCfgMemSession.h"
#include "ORXCfgXMLModelDicoParser.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2ModelerContextImpl.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

// The identifier the file gives (PLMID) or the one made from in_fallback.
ORXUnicodeString Fact(const PLMCfgXMLV2ModelerContextImpl& in_facts, const PLMCfgInObject& in_object,
                      const char* in_fact, const ORXUnicodeString& in_fallback = ORXUnicodeString()) {
  const std::string* value = in_facts.GetFact(&in_object, in_fact);
  return value ? ORXUnicodeString(*value) : in_fallback;
}

// Facts that the modeler answers as attributes and reads.
void CopyFacts(const PLMCfgXMLV2ModelerContextImpl& in_facts, const PLMCfgInObject& in_object, ORXCfgMemObject& io_object) {
  if (const std::string* v = in_facts.GetFact(&in_object, PLMCfgXMLV2ModelerContextImpl::DisplayName))
    io_object.SetAttribute("Display Name", ORXUnicodeString(*v));
  if (const std::string* v = in_facts.GetFact(&in_object, PLMCfgXMLV2ModelerContextImpl::CurrentState))
    io_object.SetAttribute("CurrentState", ORXUnicodeString(*v));
}

struct Loader {
  ORXCfgMemSession& m_session;
  const PLMCfgXMLV2ModelerContextImpl& m_facts;
  ORXCfgMemModel& m_model;

  ORXUnicodeString ModelId() const { return m_model.Id().GetPhysicalId(); }

  HRESULT State(const PLMCfgEeDicoObject& in_revision, const PLMCfgInString& in_rev, ORXCfgMemProductState* in_pParent,
                ORXCfgMemProductState*& out_pState) {
    const ORXUnicodeString name = in_revision.getName().ToUnicodeString(), rev = in_rev.ToUnicodeString();
    const ORXPLMID id(Fact(m_facts, in_revision, PLMCfgXMLV2ModelerContextImpl::PLMID, ModelId() + "/state:" + name + "." + rev));
    HRESULT rc = m_session.AddProductState(m_model, in_pParent, name, rev, id, out_pState);
    if (FAILED(rc)) return rc;
    CopyFacts(m_facts, in_revision, *out_pState);
    out_pState->m_currentState = Fact(m_facts, in_revision, PLMCfgXMLV2ModelerContextImpl::CurrentState);
    out_pState->m_marketingName = Fact(m_facts, in_revision, PLMCfgXMLV2ModelerContextImpl::MarketingName);
    return S_OK;
  }

  HRESULT Plan(const PLMCfgEeDicoObject& in_revision, const PLMCfgInString& in_rev, ORXCfgMemManufPlan* in_pParent,
               ORXCfgMemManufPlan*& out_pPlan) {
    const ORXUnicodeString name = in_revision.getName().ToUnicodeString(), rev = in_rev.ToUnicodeString();
    const ORXPLMID id(Fact(m_facts, in_revision, PLMCfgXMLV2ModelerContextImpl::PLMID, ModelId() + "/plan:" + name + "." + rev));
    HRESULT rc = m_session.AddManufPlan(m_model, in_pParent, name, rev, id, out_pPlan);
    if (SUCCEEDED(rc)) CopyFacts(m_facts, in_revision, *out_pPlan);
    return rc;
  }

  template <class Node>
  HRESULT Tree(const PLMCfgEeTreeSeriesElement& in_element, Node* in_pParent, bool in_states) {
    Node* node = nullptr;
    HRESULT rc;
    if constexpr (std::is_same<Node, ORXCfgMemProductState>::value)
      rc = State(in_element, in_element.getRevision(), in_pParent, node);
    else
      rc = Plan(in_element, in_element.getRevision(), in_pParent, node);
    for (size_t i = 0; SUCCEEDED(rc) && i < in_element.getChildren().size(); ++i)
      rc = Tree(*in_element.getChildren()[i], node, in_states);
    return rc;
  }

  // A tree series when there is one, else the serial series as a chain.
  template <class Node>
  HRESULT Series(const PLMCfgEeModelDico& in_dico, unsigned int in_tree, PLMCfgEeSerialVar::SerialExternalType in_serial) {
    HRESULT rc = S_OK;
    if (const PLMCfgEeTreeSeriesVar* tree = in_dico.getTreeSeriesVariable(in_tree)) {
      if (tree->getRoots().size() > 1) return E_INVALIDARG;  // a model has one first state (plan)
      for (const PLMCfgEeTreeSeriesElement* root : tree->getRoots()) rc = Tree<Node>(*root, nullptr, true);
      return rc;
    }
    const PLMCfgEeSerialVar* serial = in_dico.getSeriesVariable(in_serial);
    if (!serial) return S_OK;
    Node* previous = nullptr;
    for (const auto& entry : serial->getRevisions()) {
      Node* node = nullptr;
      if constexpr (std::is_same<Node, ORXCfgMemProductState>::value)
        rc = State(*entry.second, entry.second->getRevision(), previous, node);
      else
        rc = Plan(*entry.second, entry.second->getRevision(), previous, node);
      if (FAILED(rc)) return rc;
      previous = node;
    }
    return S_OK;
  }

  HRESULT Features(const PLMCfgEeModelDico& in_dico) {
    for (const PLMCfgEeDicoObject* f : in_dico.getFeatures()) {
      const ORXUnicodeString name = f->getName().ToUnicodeString();
      const ORXUnicodeString logical = Fact(m_facts, *f, PLMCfgXMLV2ModelerContextImpl::PLMID, "feature:" + name);
      ORXCfgMemFeature* feature = nullptr;
      const PLMCfgEeSelectionVar* exclusive = PLMCfgEeSelectionVar::cast(f);
      HRESULT rc = m_session.AddFeature(m_model, name, exclusive != nullptr, ORXPLMID(ModelId() + "/" + logical, logical), feature);
      if (FAILED(rc)) return rc;
      CopyFacts(m_facts, *f, *feature);
      std::vector<const PLMCfgEeDicoObject*> options;
      if (exclusive)
        for (const PLMCfgEeSelectionValue* v : exclusive->getValues()) options.push_back(v);
      else if (const PLMCfgEeCategory* category = PLMCfgEeCategory::cast(f))
        for (const PLMCfgEeCatOptionVar* v : category->getOptionVars()) options.push_back(v);
      for (const PLMCfgEeDicoObject* o : options) {
        const ORXUnicodeString optionName = o->getName().ToUnicodeString();
        ORXCfgMemOption* option = nullptr;
        rc = m_session.AddOption(*feature, optionName,
                                 ORXPLMID(Fact(m_facts, *o, PLMCfgXMLV2ModelerContextImpl::PLMID, "option:" + name + "/" + optionName)),
                                 option);
        if (FAILED(rc)) return rc;
      }
    }
    return S_OK;
  }

  HRESULT Tracks(const PLMCfgEeModelDico& in_dico) {
    for (const PLMCfgEeMilestonesVar* t : in_dico.getMilestonesTracks()) {
      const ORXUnicodeString name = t->getName().ToUnicodeString();
      ORXCfgMemTrack* track = nullptr;
      HRESULT rc = m_session.AddTrack(m_model, name, t->getDiscipline().ToUnicodeString(),
                                      ORXPLMID(Fact(m_facts, *t, PLMCfgXMLV2ModelerContextImpl::PLMID, ModelId() + "/track:" + name)),
                                      track);
      if (FAILED(rc)) return rc;
      ORXCfgMemMilestone* previous = nullptr;
      for (const PLMCfgEeMilestone* m : t->getMilestones()) {
        const ORXUnicodeString milestoneName = m->getName().ToUnicodeString();
        const ORXTime date(m->hasDate() ? m->getDate().getSeconds() : 0);
        ORXCfgMemMilestone* milestone = nullptr;
        rc = m_session.AddMilestone(*track, previous, milestoneName,
                                    ORXPLMID(Fact(m_facts, *m, PLMCfgXMLV2ModelerContextImpl::PLMID,
                                                  ModelId() + "/track:" + name + "/" + milestoneName)),
                                    m->hasDate() ? &date : nullptr, milestone);
        if (FAILED(rc)) return rc;
        previous = milestone;
      }
    }
    return S_OK;
  }
};

}  // namespace

HRESULT ORXCfgMemSession::LoadModelXML(const ORXUnicodeString& in_text, ORXCfgMemModel*& out_pModel,
                                       ORXUnicodeString* out_pError) {
  out_pModel = nullptr;
  if (!m_pLoadFacts) m_pLoadFacts = new (std::nothrow) PLMCfgXMLV2ModelerContextImpl;
  if (!m_pLoadFacts) return E_OUTOFMEMORY;
  PLMCfgEeModelDico* pRead = nullptr;
  PLMCfgXMLV2ParserError error;
  PLMCfgXMLV2IModelerContext* pFacts = m_pLoadFacts;
  PLMCfgInSet created;
  HRESULT rc = ORXCfgXMLModelDicoParser::Read(in_text, *m_pLoadContext, pRead, error, pFacts, created, 1);
  std::unique_ptr<PLMCfgEeModelDico> dico(pRead);
  if (FAILED(rc)) {
    if (out_pError) *out_pError = error.message.ToUnicodeString();
    return rc;
  }
  const ORXUnicodeString name = dico->getName().ToUnicodeString();
  if (FindModel(name)) {
    if (out_pError) *out_pError = "a model named \"" + name + "\" is loaded already";
    return E_INVALIDARG;
  }
  const ORXPLMID id(Fact(*m_pLoadFacts, *dico, PLMCfgXMLV2ModelerContextImpl::PLMID, "model:" + name));
  ORXCfgMemModel* model = nullptr;
  if (FAILED(rc = AddModel(name, id, model))) return rc;
  CopyFacts(*m_pLoadFacts, *dico, *model);
  model->m_hasUnits = dico->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_UNIT) != nullptr;
  Loader loader{*this, *m_pLoadFacts, *model};
  rc = loader.Features(*dico);  // first, so that every product state uses every feature
  if (SUCCEEDED(rc)) rc = loader.Series<ORXCfgMemProductState>(*dico, 18, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE);
  if (SUCCEEDED(rc)) rc = loader.Series<ORXCfgMemManufPlan>(*dico, 19, PLMCfgEeSerialVar::SERIAL_MANUF_PLAN);
  if (SUCCEEDED(rc)) rc = loader.Tracks(*dico);
  if (FAILED(rc)) return rc;
  PLMCfgEeModelDico* pDico = dico.release();  // later models may share its features
  rc = m_pLoadContext->AddModelDico(pDico, 1);
  if (FAILED(rc)) return rc;
  out_pModel = model;
  return S_OK;
}
