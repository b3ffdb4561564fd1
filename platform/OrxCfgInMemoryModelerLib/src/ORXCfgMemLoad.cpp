// Loading the in-memory modeler from files: model dictionaries in the XML
// dialect (read by the platform's model-dictionary parser, then walked), and
// the line file of changes, DWS histories and filterables (docs/modeler.md).
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>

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
  // A null pointer means the file gave no such fact. A fact that is present but empty is returned
  // as it is, without the fallback.
  const std::string* value = in_facts.GetFact(&in_object, in_fact);
  return value ? ORXUnicodeString(*value) : in_fallback;
}

// Facts that the modeler answers as attributes and reads.
void CopyFacts(const PLMCfgXMLV2ModelerContextImpl& in_facts, const PLMCfgInObject& in_object, ORXCfgMemObject& io_object) {
  // An attribute is set only when its fact exists, so an object without the fact keeps whatever
  // attributes it was made with.
  if (const std::string* v = in_facts.GetFact(&in_object, PLMCfgXMLV2ModelerContextImpl::DisplayName))
    io_object.SetAttribute("Display Name", ORXUnicodeString(*v));
  if (const std::string* v = in_facts.GetFact(&in_object, PLMCfgXMLV2ModelerContextImpl::CurrentState))
    io_object.SetAttribute("CurrentState", ORXUnicodeString(*v));
}

// Walks one parsed dictionary and makes the matching session objects through the session's Add
// members. It holds references only, so session, facts and model must outlive it. Each step
// returns at the first failure and removes nothing it has already added.
struct Loader {
  ORXCfgMemSession& m_session;
  const PLMCfgXMLV2ModelerContextImpl& m_facts;
  ORXCfgMemModel& m_model;

  // Prefix for the fallback identifiers of what belongs to this model. Physical identifiers are
  // unique in the session, so without it two models that both have a state A.1 would collide.
  ORXUnicodeString ModelId() const { return m_model.Id().GetPhysicalId(); }

  HRESULT State(const PLMCfgEeDicoObject& in_revision, const PLMCfgInString& in_rev, ORXCfgMemProductState* in_pParent,
                ORXCfgMemProductState*& out_pState) {
    const ORXUnicodeString name = in_revision.getName().ToUnicodeString(), rev = in_rev.ToUnicodeString();
    // With no PLMID in the file, state A of revision 1 in a model identified as model:Car gets
    // model:Car/state:A.1. The revision is part of it because revisions can share a name.
    const ORXPLMID id(Fact(m_facts, in_revision, PLMCfgXMLV2ModelerContextImpl::PLMID, ModelId() + "/state:" + name + "." + rev));
    HRESULT rc = m_session.AddProductState(m_model, in_pParent, name, rev, id, out_pState);
    if (FAILED(rc)) return rc;
    CopyFacts(m_facts, in_revision, *out_pState);
    // Unlike the attribute set by CopyFacts, which stays unset when the fact is missing, this
    // field then becomes an empty string.
    out_pState->m_currentState = Fact(m_facts, in_revision, PLMCfgXMLV2ModelerContextImpl::CurrentState);
    out_pState->m_marketingName = Fact(m_facts, in_revision, PLMCfgXMLV2ModelerContextImpl::MarketingName);
    return S_OK;
  }

  // Works as State does, with /plan: in the fallback identifier, so that a plan and a state of the
  // same name and revision do not collide. On failure out_pPlan is not read.
  HRESULT Plan(const PLMCfgEeDicoObject& in_revision, const PLMCfgInString& in_rev, ORXCfgMemManufPlan* in_pParent,
               ORXCfgMemManufPlan*& out_pPlan) {
    const ORXUnicodeString name = in_revision.getName().ToUnicodeString(), rev = in_rev.ToUnicodeString();
    const ORXPLMID id(Fact(m_facts, in_revision, PLMCfgXMLV2ModelerContextImpl::PLMID, ModelId() + "/plan:" + name + "." + rev));
    HRESULT rc = m_session.AddManufPlan(m_model, in_pParent, name, rev, id, out_pPlan);
    if (SUCCEEDED(rc)) CopyFacts(m_facts, in_revision, *out_pPlan);
    return rc;
  }

  // Adds the element, then its children under the new node. The parent has to come first because
  // the Add members take it as a pointer. The choice between State and Plan is made at compile
  // time: each accepts only its own node type, so an ordinary if would not compile.
  template <class Node>
  HRESULT Tree(const PLMCfgEeTreeSeriesElement& in_element, Node* in_pParent, bool in_states) {
    Node* node = nullptr;
    HRESULT rc;
    if constexpr (std::is_same<Node, ORXCfgMemProductState>::value)
      rc = State(in_element, in_element.getRevision(), in_pParent, node);
    else
      rc = Plan(in_element, in_element.getRevision(), in_pParent, node);
    // The loop condition tests rc, so a failed node gets no children and a failed child stops its
    // later siblings. That failure then travels up through all levels of the recursion.
    for (size_t i = 0; SUCCEEDED(rc) && i < in_element.getChildren().size(); ++i)
      rc = Tree(*in_element.getChildren()[i], node, in_states);
    return rc;
  }

  // A tree series when there is one, else the serial series as a chain.
  template <class Node>
  HRESULT Series(const PLMCfgEeModelDico& in_dico, unsigned int in_tree, PLMCfgEeSerialVar::SerialExternalType in_serial) {
    // Stays S_OK for a tree without roots, which adds nothing.
    HRESULT rc = S_OK;
    if (const PLMCfgEeTreeSeriesVar* tree = in_dico.getTreeSeriesVariable(in_tree)) {
      // Tested before any node is made, so a refused tree adds none of its states or plans.
      if (tree->getRoots().size() > 1) return E_INVALIDARG;  // a model has one first state (plan)
      for (const PLMCfgEeTreeSeriesElement* root : tree->getRoots()) rc = Tree<Node>(*root, nullptr, true);
      return rc;
    }
    const PLMCfgEeSerialVar* serial = in_dico.getSeriesVariable(in_serial);
    // A model may have neither kind of series; that is no error.
    if (!serial) return S_OK;
    Node* previous = nullptr;
    // Each revision becomes the child of the one before it, in the order getRevisions gives.
    // Revisions A, B, C make A the first node, B under A and C under B.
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
      // Here the PLMID is the logical identifier, not the physical one as for states and plans.
      // Feature Color without a PLMID has the logical identifier feature:Color in every model,
      // while its physical one in model:Car is model:Car/feature:Color. That keeps physical
      // identifiers unique and still lets models share the feature.
      const ORXUnicodeString logical = Fact(m_facts, *f, PLMCfgXMLV2ModelerContextImpl::PLMID, "feature:" + name);
      ORXCfgMemFeature* feature = nullptr;
      // The cast gives null when the feature is not a selection variable. The result serves twice:
      // as the exclusive flag and as the source of the options.
      const PLMCfgEeSelectionVar* exclusive = PLMCfgEeSelectionVar::cast(f);
      HRESULT rc = m_session.AddFeature(m_model, name, exclusive != nullptr, ORXPLMID(ModelId() + "/" + logical, logical), feature);
      if (FAILED(rc)) return rc;
      CopyFacts(m_facts, *f, *feature);
      // Gathers both option classes under their common base so that one loop can add them. A
      // feature that is neither a selection nor a category ends up with no options.
      std::vector<const PLMCfgEeDicoObject*> options;
      if (exclusive)
        for (const PLMCfgEeSelectionValue* v : exclusive->getValues()) options.push_back(v);
      else if (const PLMCfgEeCategory* category = PLMCfgEeCategory::cast(f))
        for (const PLMCfgEeCatOptionVar* v : category->getOptionVars()) options.push_back(v);
      for (const PLMCfgEeDicoObject* o : options) {
        const ORXUnicodeString optionName = o->getName().ToUnicodeString();
        ORXCfgMemOption* option = nullptr;
        // The fallback has no model prefix, unlike the others: option:Color/Red is the same in
        // each model, so AddOption finds the session's existing option and adds only a usage of
        // it. The feature name keeps Red of Color apart from Red of Trim.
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
      // Milestones form a chain. The null start marks the first one of the track, and each later
      // one is placed after the one just made, so file order matters.
      ORXCfgMemMilestone* previous = nullptr;
      for (const PLMCfgEeMilestone* m : t->getMilestones()) {
        const ORXUnicodeString milestoneName = m->getName().ToUnicodeString();
        // The 0 is only a filler to construct the object. Without a date the call below passes
        // null, so the milestone is not dated at second 0.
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
  // Made on the first load and kept for later ones. Facts are looked up by the address of the
  // parsed object, so they belong with the dictionaries of the load context.
  if (!m_pLoadFacts) m_pLoadFacts = new (std::nothrow) PLMCfgXMLV2ModelerContextImpl;
  if (!m_pLoadFacts) return E_OUTOFMEMORY;
  PLMCfgEeModelDico* pRead = nullptr;
  PLMCfgXMLV2ParserError error;
  PLMCfgXMLV2IModelerContext* pFacts = m_pLoadFacts;
  PLMCfgInSet created;
  HRESULT rc = ORXCfgXMLModelDicoParser::Read(in_text, *m_pLoadContext, pRead, error, pFacts, created, 1);
  // Takes over what the parser made before rc is tested, so that each early return below deletes
  // it. A null result is fine here.
  std::unique_ptr<PLMCfgEeModelDico> dico(pRead);
  if (FAILED(rc)) {
    if (out_pError) *out_pError = error.message.ToUnicodeString();
    return rc;
  }
  const ORXUnicodeString name = dico->getName().ToUnicodeString();
  // Tested before AddModel so that the caller gets a message and the session is left as it was.
  if (FindModel(name)) {
    if (out_pError) *out_pError = "a model named \"" + name + "\" is loaded already";
    return E_INVALIDARG;
  }
  const ORXPLMID id(Fact(*m_pLoadFacts, *dico, PLMCfgXMLV2ModelerContextImpl::PLMID, "model:" + name));
  ORXCfgMemModel* model = nullptr;
  // From here on a failure leaves objects in the session; nothing below takes them back.
  if (FAILED(rc = AddModel(name, id, model))) return rc;
  CopyFacts(*m_pLoadFacts, *dico, *model);
  // The mere presence of a unit series counts, even if it lists no values.
  model->m_hasUnits = dico->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_UNIT) != nullptr;
  Loader loader{*this, *m_pLoadFacts, *model};
  rc = loader.Features(*dico);  // first, so that every product state uses every feature
  if (SUCCEEDED(rc)) rc = loader.Series<ORXCfgMemProductState>(*dico, 18, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE);
  if (SUCCEEDED(rc)) rc = loader.Series<ORXCfgMemManufPlan>(*dico, 19, PLMCfgEeSerialVar::SERIAL_MANUF_PLAN);
  if (SUCCEEDED(rc)) rc = loader.Tracks(*dico);
  // out_pModel is still null on this path, although the model and the objects made so far can be
  // found in the session.
  if (FAILED(rc)) return rc;
  // Ownership is given up only after the whole walk has succeeded; a failed walk has returned
  // above and deleted the dictionary.
  PLMCfgEeModelDico* pDico = dico.release();  // later models may share its features
  rc = m_pLoadContext->AddModelDico(pDico, 1);
  if (FAILED(rc)) return rc;
  out_pModel = model;
  return S_OK;
}

// ---- the changes file --------------------------------------------------------

namespace {

// One line: its kind and its key=value words ("..." for a value with blanks,
// "" for a quote inside). False for a malformed line.
bool SplitLine(const std::string& in_line, std::string& out_kind, std::map<std::string, std::string>& out_values,
               std::string& out_reason) {
  // out_kind is appended to and out_values added to, so the caller passes both empty.
  size_t i = 0;
  auto skipBlanks = [&] { while (i < in_line.size() && (in_line[i] == ' ' || in_line[i] == '\t')) ++i; };
  skipBlanks();
  while (i < in_line.size() && in_line[i] != ' ' && in_line[i] != '\t') out_kind += in_line[i++];
  // Blanks are skipped before the first word and again after each one, so trailing blanks end the
  // loop instead of starting an empty key.
  for (skipBlanks(); i < in_line.size(); skipBlanks()) {
    std::string key, value;
    while (i < in_line.size() && in_line[i] != '=' && in_line[i] != ' ' && in_line[i] != '\t') key += in_line[i++];
    // Refuses a bare word, a blank before the equals sign and a missing key: Name, Name =x and =x.
    if (i >= in_line.size() || in_line[i] != '=' || key.empty()) {
      out_reason = "expected key=value";
      return false;
    }
    ++i;
    // Quotes count only at the start of a value. An unquoted value runs to the next blank and may
    // be empty or hold further equals signs: a=b=c gives key a with value b=c.
    if (i < in_line.size() && in_line[i] == '"') {
      for (++i;; ++i) {
        if (i >= in_line.size()) {
          out_reason = "unterminated quoted value of " + key;
          return false;
        }
        if (in_line[i] == '"') {
          // A doubled quote stands for one quote and does not end the value: "a ""b"" c" gives a
          // "b" c. The extra step passes the second quote of the pair, and the loop's own step the
          // first.
          if (i + 1 < in_line.size() && in_line[i + 1] == '"') {
            value += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        value += in_line[i];
      }
    } else {
      while (i < in_line.size() && in_line[i] != ' ' && in_line[i] != '\t') value += in_line[i++];
    }
    // emplace leaves an existing entry untouched and reports it, so a repeated key is refused
    // rather than silently overriding the first.
    if (!out_values.emplace(key, value).second) {
      out_reason = "repeated key " + key;
      return false;
    }
  }
  return true;
}

// Empty items are dropped, so a,,b gives a and b, and an empty text gives no items. Blanks around
// an item are kept as part of it.
std::vector<std::string> SplitList(const std::string& in_text) {
  std::vector<std::string> items;
  std::stringstream stream(in_text);
  for (std::string item; std::getline(stream, item, ',');)
    if (!item.empty()) items.push_back(item);
  return items;
}

// The text of a file under in_base; a relative path without "..", so that
// a changes file reads only below its own directory.
bool ReadBelow(const std::string& in_base, const std::string& in_path, std::string& out_text) {
  // The added slashes let one search find a .. component at the start, in the middle or at the
  // end: a/.. becomes /a/../ and matches, while a..b does not.
  if (in_path.empty() || in_path[0] == '/' || ("/" + in_path + "/").find("/../") != std::string::npos) return false;
  // With an empty base the path is relative to the working directory of the process. Binary mode
  // keeps the bytes as they are in the file.
  std::ifstream file(in_base.empty() ? in_path : in_base + "/" + in_path, std::ios::binary);
  if (!file) return false;
  std::stringstream content;
  content << file.rdbuf();
  out_text = content.str();
  return true;
}

}  // namespace

HRESULT ORXCfgMemSession::LoadChangesFile(const ORXUnicodeString& in_text, const std::string& in_baseDirectory,
                                          ORXUnicodeString* out_pError) {
  // Each line is carried out completely before the next is read, so a line can refer only to what
  // exists by then.
  std::stringstream lines(in_text.str());
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // Counts blank and comment lines too, so the number in an error message matches the one a text
    // editor shows.
    ++number;
    // getline splits at the line feed only; without this, a file with Windows line ends would
    // leave a carriage return in the last value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    // A # starts a comment only as the first non-blank character; further on it belongs to a word,
    // as identifiers may contain one.
    if (first == std::string::npos || line[first] == '#') continue;
    std::string kind, reason;
    std::map<std::string, std::string> values;
    HRESULT rc = S_OK;
    // Looking up a missing key with [] adds it with an empty value, so here and below an absent
    // key and an empty one are treated alike.
    if (!SplitLine(line, kind, values, reason)) {
      rc = E_INVALIDARG;
    } else if (values["Name"].empty() || values["PLMID"].empty()) {
      reason = "Name and PLMID are required";
      rc = E_INVALIDARG;
    }
    // Points into the object made for this line, which the session holds. It stays null for a kind
    // without an expression, such as dws, and the shared keys Models, Domain and Expression are
    // then not looked at.
    ORXCfgMemExpressionContent* content = nullptr;
    const ORXUnicodeString name(values["Name"]);
    const ORXPLMID id(values["PLMID"]);
    if (SUCCEEDED(rc) && kind == "change") {
      static const std::map<std::string, ORXICfgChangeApplicability::PublicationStatus> statuses = {
          {"", ORXICfgChangeApplicability::UNPUBLISHED}, {"UNPUBLISHED", ORXICfgChangeApplicability::UNPUBLISHED},
          {"OFFICIALIZED", ORXICfgChangeApplicability::OFFICIALIZED},
          {"REJECTED", ORXICfgChangeApplicability::REJECTED}};
      // A missing Status finds the empty entry and gives UNPUBLISHED. The comparison is exact, so
      // published or officialized in small letters is refused.
      auto status = statuses.find(values["Status"]);
      ORXCfgMemChange* change = nullptr;
      if (status == statuses.end()) {
        reason = "unknown Status " + values["Status"];
        rc = E_INVALIDARG;
      } else if (FAILED(rc = AddChange(name, id, status->second, change))) {
        reason = "the identifier is used already";
      } else {
        change->m_pApplicability->m_description = values["Description"];
        content = &change->m_pApplicability->m_expression;
      }
    } else if (SUCCEEDED(rc) && kind == "dws") {
      ORXCfgMemDWSHistory* history = nullptr;
      // Only the exact text true makes the history empty; an absent key or another word counts as
      // false.
      if (FAILED(rc = AddDWSHistory(name, id, values["Empty"] == "true", history)))
        reason = "the identifier is used already";
    } else if (SUCCEEDED(rc) && kind == "filterable") {
      ORXCfgMemFilterable* filterable = nullptr;
      // Passing true asks for an effectivity, which is where the expression content of a
      // filterable lives.
      if (FAILED(rc = AddFilterable(name, id, true, filterable)))
        reason = "the identifier is used already";
      else
        content = &filterable->m_pEffectivity->m_expression;
      // rc is tested inside the loop: once something has failed, the remaining items do nothing,
      // and content, which is null if AddFilterable failed, is not touched.
      for (const std::string& inherited : SplitList(values["Inherits"])) {
        // The cast gives null both for an unknown identifier and for an object of another type, so
        // naming a change here is refused as well. A filterable defined further down in the file
        // is not found yet.
        ORXCfgMemFilterable* from = SUCCEEDED(rc) ? dynamic_cast<ORXCfgMemFilterable*>(Find(ORXPLMID(inherited))) : nullptr;
        if (from && from->m_pEffectivity) {
          content->m_inherited.push_back(from);
        } else if (SUCCEEDED(rc)) {
          reason = "no filterable " + inherited;
          rc = E_INVALIDARG;
        }
      }
    } else if (SUCCEEDED(rc)) {
      reason = "unknown kind " + kind;
      rc = E_INVALIDARG;
    }
    if (SUCCEEDED(rc) && content) {
      // This line's object is in the session by now, and a refusal below does not remove it.
      // Models are found by name, so they have to be loaded before the changes file.
      for (const std::string& model : SplitList(values["Models"])) {
        ORXCfgMemModel* m = FindModel(model);
        if (!m) {
          reason = "no model " + model;
          rc = E_INVALIDARG;
          break;
        }
        content->m_models.push_back(m);
      }
      const std::string& domain = values["Domain"];
      if (SUCCEEDED(rc) && !domain.empty()) {
        // Exactly one digit is accepted, so 05 and 6 are both refused before the cast to the
        // enumeration. Without the key, the content keeps the domain it was made with.
        if (domain.size() != 1 || domain[0] < '0' || domain[0] > '5') {
          reason = "Domain is a diversity domain, 0 to 5";
          rc = E_INVALIDARG;
        } else {
          // Subtracting the character 0 turns the digit into its number: 3 becomes the enumerator
          // with value 3.
          content->m_domain = static_cast<ORXCfgDiversityDomain>(domain[0] - '0');
        }
      }
      std::string xml;
      // The expression is optional; without it m_xml is not set. The text is stored as read, so a
      // malformed expression is not noticed here.
      if (SUCCEEDED(rc) && !values["Expression"].empty()) {
        if (ReadBelow(in_baseDirectory, values["Expression"], xml)) {
          content->m_xml = xml;
        } else {
          reason = "cannot read " + values["Expression"] + " below the file's directory";
          rc = E_INVALIDARG;
        }
      }
    }
    if (FAILED(rc)) {
      if (out_pError) *out_pError = "line " + ORXUnicodeString::FromInt(number) + ": " + reason;
      return rc;
    }
  }
  return S_OK;
}
