/*
 * Builds an expression context out of live session objects in three passes run by Build. Collect
 * first resolves the GUIDs, identifiers and names found in records and XML texts to models and
 * changes. ChangeRecord then turns each change into a record and may add further models, which is
 * why WriteModel runs last, once for each model. Session does the lookups, and Found keeps the
 * objects in order of discovery without duplicates. The result grows in a local context and
 * reaches the caller only when all passes have succeeded.
 */
#include "ORXCfgModelXMLServices.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ORXCfgAttributeNames.h"
#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgBrowseServices.h"
#include "ORXCfgChangeRefData.h"
#include "ORXCfgExpressionContext.h"
#include "ORXCfgInfraServices.h"
#include "ORXCfgModelerServices.h"
#include "ORXCfgXMLFilterParser.h"
#include "ORXCfgXMLWriter.h"
#include "ORXICfgApplicabilityHandler.h"
#include "ORXICfgChangeApplicability.h"
#include "ORXICfgConfigurationFeature.h"
#include "ORXICfgConfigurationFeatureUsage.h"
#include "ORXICfgConfigurationOptionFeature.h"
#include "ORXICfgConfigurationOptionFeatureUsage.h"
#include "ORXICfgCoreExpression.h"
#include "ORXICfgManufacturingPlan.h"
#include "ORXICfgMilestone.h"
#include "ORXICfgModel.h"
#include "ORXICfgPrivateAttrAccess.h"
#include "ORXICfgProductState.h"
#include "ORXICfgTrack.h"
#include "ORXIPLMSpace.h"
#include "ORXListValORXCfgExpressionData.h"
#include "ORXPLMSpaceServices.h"
#include "ORXRefPtr.h"
#include "PLMCfgInDate.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInString.h"

// Only failures return, so S_FALSE counts as success here. The do/while makes the macro one
// statement, which the if/else chain in Collect relies on. The variable must not be called rc:
// callers pass their own rc as expr, and it would then initialise itself.
#define ORX_RETURN_IF_FAILED(expr)   \
  do {                               \
    const HRESULT rcStep = (expr);   \
    if (FAILED(rcStep)) return rcStep; \
  } while (0)

namespace {

// The order of entries matters: Named puts Name at 0 and Id at 1, and its callers insert their own
// attributes by position.
typedef ORXCfgXMLWriter::Attributes Attributes;

// Takes over the references of a filled pointer list.
template <class T>
std::vector<ORXRefPtr<T>> Adopt(ORXListPtr<T>& io_list) {
  std::vector<ORXRefPtr<T>> objects;
  // These lists count from 1. Once the pointers are in the vector, an early return in the caller
  // releases them without further code.
  for (int i = 1; i <= io_list.Size(); ++i) objects.push_back(ORXRefPtr<T>::Adopt(io_list[i]));
  io_list.RemoveAll();
  return objects;
}

// Gives null both for a null object and for one without the interface, so callers test the pointer
// and see no error code. T must be the type that in_iid stands for, or ORXBaseUnknown when only
// the answer matters.
template <class T>
ORXRefPtr<T> Query(ORXBaseUnknown* in_p, const IID& in_iid) {
  ORXRefPtr<T> itf;
  if (in_p) in_p->QueryInterface(in_iid, getter_AddRefs(itf));
  return itf;
}

// The text means nothing unless out_rc is a success, so callers must test it before they use the
// text. out_rc is overwritten each time; Named is the place where an earlier failure is kept.
std::string GuidText(const ORXBaseUnknown& in_object, bool in_logical, HRESULT& out_rc) {
  unsigned char bytes[16] = {0};
  out_rc = in_logical ? ORXCfgBasicInfraServices::GenerateUuidFromPLMLogicalId(in_object, bytes)
                      : ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(in_object, bytes);
  PLMCfgInGuid guid;
  guid.setArray(bytes);
  return guid.toString().str();
}

// An empty result means that the object has no usable identifier. Named then leaves PLMID out, and
// the object is still written.
std::string PLMIDText(const ORXBaseUnknown& in_object) {
  ORXPLMID id;
  PLMCfgInString text;
  if (FAILED(ORXCfgBrowseServices::GetPLMID(in_object, id)) ||
      FAILED(ORXCfgXMLFilterParser::ConvertPLMIDToPLMString(id, text)))
    return std::string();
  return text.str();
}

// A missing interface and a missing attribute both give an empty text, since GetAttribute leaves
// the value untouched when it fails. Callers cannot tell these from an attribute that is really
// empty.
std::string Attribute(ORXBaseUnknown& in_object, const char* in_name) {
  ORXUnicodeString value;
  if (auto attributes = Query<ORXICfgPrivateAttrAccess>(&in_object, IID_ORXICfgPrivateAttrAccess))
    attributes->GetAttribute(in_name, value);
  return value.str();
}

// The identity, name and GUID text of the objects first met, each once.
struct Found {
  std::vector<ORXRefPtr<ORXBaseUnknown>> m_objects;
  // Holds bare pointers without references; they stay valid because m_objects keeps a reference to
  // each of them.
  std::set<ORXBaseUnknown*> m_identities;

  void Add(ORXBaseUnknown* in_identity) {
    // The insertion tells whether the object is new, so a second mention changes neither the list
    // nor its order. Null is ignored, which lets Features pass on a query result untested.
    if (in_identity && m_identities.insert(in_identity).second)
      m_objects.push_back(ORXRefPtr<ORXBaseUnknown>::Share(in_identity));
  }
};

// The session's objects of one kind, to find one by name or by GUID.
class Session {
public:
  // Must succeed before ByKey is called, as that uses m_space without a test. Build returns at
  // once when it fails.
  HRESULT Open() {
    ORXIPLMSpace* p = nullptr;
    const HRESULT rc = ORXPLMSpaceServices::GetResolutionSpace(0, ORXPLMSpaceServices::OrxZephrin, p);
    m_space = ORXRefPtr<ORXIPLMSpace>::Adopt(p);
    return rc;
  }
  // The object with that identifier answering in_iid, or null.
  ORXRefPtr<ORXBaseUnknown> ById(const ORXPLMID& in_id, const IID& in_iid) const {
    ORXBaseUnknown* p = nullptr;
    ORXCfgBrowseServices::GetObjectInSession(in_id, p);
    auto object = ORXRefPtr<ORXBaseUnknown>::Adopt(p);
    // The query only tests that the object answers in_iid; its reference is released at once, and
    // the object itself is returned.
    return object && Query<ORXBaseUnknown>(object.get(), in_iid) ? object : nullptr;
  }
  // The object answering in_iid whose physical GUID text (or name) is in_key.
  ORXRefPtr<ORXBaseUnknown> ByKey(const std::string& in_key, const IID& in_iid, bool in_byName) const {
    // Each call lists the session's objects of that kind and works out their keys until one
    // matches, so the cost grows with the number of names times the number of objects.
    ORXListPtrORXBaseUnknown list;
    m_space->ListComponentsInSession(in_iid, list);
    // The vector made by Adopt lives until the loop ends, so an early return releases the
    // remaining objects too.
    for (auto& object : Adopt(list)) {
      HRESULT rc = S_OK;
      const std::string key = in_byName ? Attribute(*object, A_name) : GuidText(*object, false, rc);
      // The test of rc stops an object whose GUID could not be made from matching by the leftover
      // text. The first match wins. The returned pointer is the ORXBaseUnknown one, because Found
      // compares objects by address.
      if (SUCCEEDED(rc) && key == in_key) return Query<ORXBaseUnknown>(object.get(), IID_ORXBaseUnknown);
    }
    return nullptr;
  }

private:
  ORXRefPtr<ORXIPLMSpace> m_space;
};

// An attribute value as XML wrote it: the predefined entities and decimal
// or hexadecimal character references replaced (anything else kept as it is).
std::string Unescape(const std::string& in_value) {
  static const std::pair<const char*, const char*> entities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  std::string out;
  for (size_t i = 0; i < in_value.size();) {
    bool replaced = false;
    if (in_value[i] == '&') {
      for (const auto& e : entities) {
        const size_t n = std::char_traits<char>::length(e.first);
        if (in_value.compare(i, n, e.first) == 0) {
          out += e.second;
          i += n;
          replaced = true;
          break;
        }
      }
      // Looks for the end of a character reference. Without a semicolon the ampersand is copied as
      // plain text.
      const size_t end = in_value.find(';', i);
      if (!replaced && in_value.compare(i, 2, "&#") == 0 && end != std::string::npos) {
        const bool hex = i + 2 < in_value.size() && (in_value[i + 2] == 'x' || in_value[i + 2] == 'X');
        // Skips "&#" or "&#x": "&#65;" leaves "65" and "&#x41;" leaves "41", both of which give
        // "A".
        const std::string digits = in_value.substr(i + (hex ? 3 : 2), end - i - (hex ? 3 : 2));
        char* stop = nullptr;
        // With no digits stop remains null and the value is out of range, so "&#;" is refused
        // below and stays as written.
        const unsigned long cp = digits.empty() ? 0x110000 : std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
        // The whole text must have been read as a number. Zero, values above 0x10FFFF and the
        // surrogate range are no characters for XML and are left as written.
        if (stop && *stop == '\0' && cp > 0 && cp < 0x110000 && (cp < 0xD800 || cp > 0xDFFF)) {
          // UTF-8 of the code point, through its UTF-16 units.
          char16_t units[2] = {static_cast<char16_t>(cp), 0};
          int count = 1;
          if (cp >= 0x10000) {
            // Splits a code point above 0xFFFF into a surrogate pair: for 0x1F600 the rest is
            // 0xF600, which gives 0xD83D and 0xDE00.
            units[0] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units[1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            count = 2;
          }
          PLMCfgInString character;
          character.BuildFromUCChar(units, count);
          out += character.str();
          i = end + 1;
          replaced = true;
        }
      }
    }
    // Copies a single character, so after an unknown entity such as "&foo;" the scan goes on right
    // behind its ampersand.
    if (!replaced) out += in_value[i++];
  }
  return out;
}

// The models and changes that the records and texts name.
HRESULT Collect(const Session& in_session, const ORXListValORXCfgExpressionData* in_pRecords,
                const ORXListValORXUnicodeString& in_texts, Found& io_models, Found& io_changes) {
  // Resolves a JSON list of identifiers. One that the session cannot supply ends the search with
  // in_missing, which lets models and changes report different failures. Objects found before it
  // stay in io_found, which does no harm because Build drops everything on failure.
  auto byIdentifiers = [&](const ORXUnicodeString& in_json, const IID& in_iid, Found& io_found,
                           HRESULT in_missing) -> HRESULT {
    ORXListValORXPLMID ids;
    ORX_RETURN_IF_FAILED(ORXCfgModelerServices::ReadJsonList(in_json, ids));
    for (int i = 1; i <= ids.Size(); ++i) {
      auto object = in_session.ById(ids[i], in_iid);
      if (!object) return in_missing;
      io_found.Add(object.get());
    }
    return S_OK;
  };
  if (in_pRecords) {
    for (int r = 1; r <= in_pRecords->Size(); ++r) {
      const ORXCfgExpressionData& record = (*in_pRecords)[r];
      for (const ORXUnicodeString& entry : record.m_expressionCriteriaDictionaries) {
        // A leading bracket marks a JSON list; anything else is compared with the models' physical
        // GUID texts.
        if (!entry.IsEmpty() && entry.str()[0] == '[') {
          ORX_RETURN_IF_FAILED(byIdentifiers(entry, IID_ORXICfgModel, io_models, E_MODEL_NOT_FOUND));
        } else {
          auto model = in_session.ByKey(entry.str(), IID_ORXICfgModel, false);
          if (!model) return E_MODEL_NOT_FOUND;
          io_models.Add(model.get());
        }
      }
      for (const ORXUnicodeString& entry : record.m_expressionImpactingCriteria) {
        if (!entry.IsEmpty() && entry.str()[0] == '[')
          ORX_RETURN_IF_FAILED(byIdentifiers(entry, IID_ORXICfgApplicabilityHandler, io_changes, E_FAIL));
        else if (auto change = in_session.ByKey(entry.str(), IID_ORXICfgApplicabilityHandler, false))
          io_changes.Add(change.get());
      }
    }
  }
  // In these patterns the backslash before the last quote keeps the bracket and quote from ending
  // the raw string early. The objects are static because the iterators below refer to them, and so
  // they are compiled just once.
  static const std::regex holder(R"(\bHolderName\s*=\s*"([^"]*)\")");
  static const std::regex changeAttribute(R"(\bChange\s*=\s*"([^"]*)\")");
  // The word boundary before Name keeps HolderName from matching: <Change HolderName="car"
  // Name="C1"> yields C1.
  static const std::regex changeElement(R"(<Change\b[^>]*?\bName\s*=\s*"([^"]*)\")");
  for (int t = 1; t <= in_texts.Size(); ++t) {
    const std::string& text = in_texts[t].str();
    for (std::sregex_iterator it(text.begin(), text.end(), holder), end; it != end; ++it) {
      // The pattern captures the value as it stands in the XML, so it must be unescaped before the
      // comparison: "A&amp;B" looks for the model named A&B.
      auto model = in_session.ByKey(Unescape((*it)[1].str()), IID_ORXICfgModel, true);
      if (!model) return E_MODEL_NOT_FOUND;
      io_models.Add(model.get());
    }
    // For each text the changes named by elements are added before those named by attributes,
    // wherever they stand in the text. This sets the order of the change records.
    for (const std::regex* pattern : {&changeElement, &changeAttribute})
      for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it) {
        auto change = in_session.ByKey(Unescape((*it)[1].str()), IID_ORXICfgApplicabilityHandler, true);
        if (!change) return E_FAIL;
        io_changes.Add(change.get());
      }
  }
  return S_OK;
}

// ---- one model as a model dictionary ---------------------------------------

Attributes Named(ORXBaseUnknown& in_object, const std::string& in_name, bool in_logicalGuid, HRESULT& io_rc) {
  HRESULT rc = S_OK;
  Attributes attributes{{"Name", in_name}, {"Id", GuidText(in_object, in_logicalGuid, rc)}};
  if (FAILED(rc) && SUCCEEDED(io_rc)) io_rc = rc;
  const std::string plmid = PLMIDText(in_object);
  if (!plmid.empty()) attributes.emplace_back("PLMID", plmid);
  return attributes;
}

// Writes one state or plan. With in_empty false the element stays open, and the caller must close
// it after writing the children, as Tree does.
template <class Node>
HRESULT Revision(ORXCfgXMLWriter& io_writer, Node& in_node, const char* in_element, bool in_empty) {
  HRESULT rc = S_OK;
  Attributes attributes = Named(in_node, Attribute(in_node, A_name), false, rc);
  // Position 2 is right behind Name and Id and exists even without a PLMID, so the order becomes
  // Name, Id, Revision, PLMID.
  attributes.insert(attributes.begin() + 2, {"Revision", Attribute(in_node, A_revision)});
  const std::string state = Attribute(in_node, "CurrentState");
  if (!state.empty()) attributes.emplace_back("CurrentState", state);
  ORX_RETURN_IF_FAILED(rc);
  return in_empty ? io_writer.WriteEmptyElement(in_element, attributes) : io_writer.WriteStartElement(in_element, attributes);
}

// A tree of product states or plans, from in_node down, depth first.
HRESULT Successors(ORXICfgProductState& in_state, std::vector<ORXRefPtr<ORXICfgProductState>>& out_next) {
  // Tree visits each entry in turn, so the list must hold direct successors only; deeper ones
  // would be written twice. Both overloads must stand before Tree, whose name lookup would not
  // find them later in this namespace.
  ORXListPtrORXICfgProductState list;
  ORX_RETURN_IF_FAILED(in_state.GetNextProductStates(list, 1));
  out_next = Adopt(list);
  return S_OK;
}
HRESULT Successors(ORXICfgManufacturingPlan& in_plan, std::vector<ORXRefPtr<ORXICfgManufacturingPlan>>& out_next) {
  ORXListPtrORXICfgManufacturingPlan list;
  ORX_RETURN_IF_FAILED(in_plan.GetNextManufPlans(list, 1));
  out_next = Adopt(list);
  return S_OK;
}

template <class Node>
HRESULT Tree(ORXCfgXMLWriter& io_writer, Node& in_node) {
  std::vector<ORXRefPtr<Node>> next;
  // The successors are read first because they decide between an empty element and an open one.
  // For A with children B and C, and D under B, the output is: open A, open B, empty D, close B,
  // empty C, close A.
  ORX_RETURN_IF_FAILED(Successors(in_node, next));
  ORX_RETURN_IF_FAILED(Revision(io_writer, in_node, "Element", next.empty()));
  for (auto& n : next) ORX_RETURN_IF_FAILED(Tree(io_writer, *n));
  return next.empty() ? S_OK : io_writer.WriteEndElement();
}

// Serial revisions in the order of their sequence numbers.
template <class Node>
HRESULT Serial(ORXCfgXMLWriter& io_writer, std::vector<ORXRefPtr<Node>> in_nodes, const char* in_type) {
  // Takes the vector by value, as it sorts its own copy. The numbers are compared as integers, so
  // 9 comes before 10; a missing or non-numeric one counts as 0 and comes first. Equal numbers
  // keep the order in which the model listed them.
  std::stable_sort(in_nodes.begin(), in_nodes.end(), [](const ORXRefPtr<Node>& a, const ORXRefPtr<Node>& b) {
    return std::atoi(Attribute(*a, A_revindex).c_str()) < std::atoi(Attribute(*b, A_revindex).c_str());
  });
  // A model without such revisions gets no series element at all.
  if (in_nodes.empty()) return S_OK;
  ORX_RETURN_IF_FAILED(io_writer.WriteStartElement("SerialSeries", {{"Type", in_type}}));
  for (auto& n : in_nodes) ORX_RETURN_IF_FAILED(Revision(io_writer, *n, "Revision", true));
  return io_writer.WriteEndElement();
}

HRESULT Milestones(ORXCfgXMLWriter& io_writer, ORXICfgMilestone& in_milestone) {
  HRESULT rc = S_OK;
  Attributes attributes = Named(in_milestone, Attribute(in_milestone, A_name), false, rc);
  ORX_RETURN_IF_FAILED(rc);
  ORXTime date;
  // Compares with S_OK because S_FALSE, a milestone without a date, would pass a success test and
  // write the default date.
  if (in_milestone.GetDate(date) == S_OK) {
    PLMCfgInDate engineDate;
    date.ConvertToEngineDate(engineDate);
    attributes.emplace_back("Date", engineDate.toString().str());
  }
  // The element is closed at once, so the successors follow it as siblings and the nesting of the
  // tree is not kept.
  ORX_RETURN_IF_FAILED(io_writer.WriteEmptyElement("Milestone", attributes));
  ORXListPtrORXICfgMilestone list;
  ORX_RETURN_IF_FAILED(in_milestone.GetNextMilestones(list, 2));
  for (auto& m : Adopt(list)) ORX_RETURN_IF_FAILED(Milestones(io_writer, *m));
  return S_OK;
}

// Features are reached through the product states, so one that no state uses is not written. One
// used by several states appears once, at the place of its first use.
HRESULT Features(ORXCfgXMLWriter& io_writer, const std::vector<ORXRefPtr<ORXICfgProductState>>& in_states) {
  Found features;
  for (auto& state : in_states) {
    ORXListPtrORXICfgConfigurationFeatureUsage list;
    ORX_RETURN_IF_FAILED(state->GetConfigurationFeatures(list, 0));
    for (auto& usage : Adopt(list)) {
      ORXICfgConfigurationFeature* p = nullptr;
      ORX_RETURN_IF_FAILED(usage->GetConfigurationFeature(p));
      auto feature = ORXRefPtr<ORXICfgConfigurationFeature>::Adopt(p);
      features.Add(Query<ORXBaseUnknown>(feature.get(), IID_ORXBaseUnknown).get());
    }
  }
  for (auto& object : features.m_objects) {
    auto feature = Query<ORXICfgConfigurationFeature>(object.get(), IID_ORXICfgConfigurationFeature);
    ORXUnicodeString name;
    unsigned char exclusive = 0;
    ORX_RETURN_IF_FAILED(feature->GetName(name));
    ORX_RETURN_IF_FAILED(feature->IsExclusive(exclusive));
    HRESULT rc = S_OK;
    Attributes attributes = Named(*feature, name.str(), true, rc);
    attributes.insert(attributes.begin() + 2, {"Exclusive", exclusive ? "true" : "false"});
    ORX_RETURN_IF_FAILED(rc);
    ORXListPtrORXICfgConfigurationOptionFeatureUsage list;
    // The options are read before the tag is written, since a feature without any is written as an
    // empty element and must not be closed again below.
    ORX_RETURN_IF_FAILED(feature->GetOptionFeatures(list, 0, 0));
    auto usages = Adopt(list);
    ORX_RETURN_IF_FAILED(usages.empty() ? io_writer.WriteEmptyElement("Feature", attributes)
                                        : io_writer.WriteStartElement("Feature", attributes));
    for (auto& usage : usages) {
      ORXICfgConfigurationOptionFeature* p = nullptr;
      ORX_RETURN_IF_FAILED(usage->GetOptionFeature(p));
      auto option = ORXRefPtr<ORXICfgConfigurationOptionFeature>::Adopt(p);
      if (!option) return E_FAIL;
      ORXUnicodeString optionName;
      ORX_RETURN_IF_FAILED(option->GetName(optionName));
      // Named sets rc while the arguments are built, so it can be tested only after the write. An
      // element written with a bad GUID never gets out, because WriteModel then returns without
      // fetching the text.
      ORX_RETURN_IF_FAILED(io_writer.WriteEmptyElement("Option", Named(*option, optionName.str(), false, rc)));
      ORX_RETURN_IF_FAILED(rc);
    }
    if (!usages.empty()) ORX_RETURN_IF_FAILED(io_writer.WriteEndElement());
  }
  return S_OK;
}

HRESULT WriteModel(ORXICfgModel& in_model, ORXUnicodeString& out_xml) {
  ORXUnicodeString name;
  ORX_RETURN_IF_FAILED(in_model.GetName(name));
  HRESULT rc = S_OK;
  Attributes root = Named(in_model, name.str(), false, rc);
  ORX_RETURN_IF_FAILED(rc);
  // Inserted at the front, so the namespace comes before Name and Id.
  root.insert(root.begin(), {"xmlns", "urn:orx:cfg:xml:v2"});
  ORXCfgXMLWriter writer;
  ORX_RETURN_IF_FAILED(writer.WriteStartDocument());
  ORX_RETURN_IF_FAILED(writer.WriteStartElement("ModelDictionary", root));

  ORXListPtrORXICfgProductState stateList;
  ORX_RETURN_IF_FAILED(in_model.GetProductStates(stateList));
  const auto states = Adopt(stateList);
  ORX_RETURN_IF_FAILED(Features(writer, states));
  // Read once, so that states and plans of one dictionary take the same form: serial series when
  // it is off, tree series when it is on.
  const bool branching = ORXCfgInfraServices::GetBranchingVar();
  if (!branching) ORX_RETURN_IF_FAILED(Serial(writer, states, "ProductState"));
  // Only S_OK means that the model has units; S_FALSE would pass a success test. The series
  // carries its type and no revisions.
  if (in_model.HasConfigCriteria(CfgCriteria_Evolution_Unit) == S_OK)
    ORX_RETURN_IF_FAILED(writer.WriteEmptyElement("SerialSeries", {{"Type", "Unit"}}));
  ORXListPtrORXICfgManufacturingPlan planList;
  ORX_RETURN_IF_FAILED(in_model.GetManufPlans(planList));
  const auto plans = Adopt(planList);
  if (!branching) ORX_RETURN_IF_FAILED(Serial(writer, plans, "ManufacturingPlan"));
  if (branching) {
    ORXICfgProductState* pState = nullptr;
    // A model without a first state gets no tree series. The pointer comes with a reference, which
    // Adopt takes over.
    if (in_model.GetFirstProductState(pState) == S_OK && pState) {
      auto first = ORXRefPtr<ORXICfgProductState>::Adopt(pState);
      ORX_RETURN_IF_FAILED(writer.WriteStartElement("TreeSeries", {{"Type", "ProductState"}}));
      ORX_RETURN_IF_FAILED(Tree(writer, *first));
      ORX_RETURN_IF_FAILED(writer.WriteEndElement());
    }
    ORXICfgManufacturingPlan* pPlan = nullptr;
    if (in_model.GetFirstManufPlan(pPlan) == S_OK && pPlan) {
      auto first = ORXRefPtr<ORXICfgManufacturingPlan>::Adopt(pPlan);
      ORX_RETURN_IF_FAILED(writer.WriteStartElement("TreeSeries", {{"Type", "ManufacturingPlan"}}));
      ORX_RETURN_IF_FAILED(Tree(writer, *first));
      ORX_RETURN_IF_FAILED(writer.WriteEndElement());
    }
  }
  ORXListPtrORXICfgTrack trackList;
  ORX_RETURN_IF_FAILED(in_model.GetTracks(trackList));
  for (auto& track : Adopt(trackList)) {
    ORXUnicodeString trackName, discipline;
    ORX_RETURN_IF_FAILED(track->GetName(trackName));
    ORX_RETURN_IF_FAILED(track->GetDiscipline(discipline));
    Attributes attributes = Named(*track, trackName.str(), false, rc);
    // Placed between Name and Id, unlike the additions in Revision and Features, which follow Id.
    attributes.insert(attributes.begin() + 1, {"Discipline", discipline.str()});
    ORX_RETURN_IF_FAILED(rc);
    ORXICfgMilestone* pFirst = nullptr;
    ORX_RETURN_IF_FAILED(track->GetFirstMilestone(pFirst));
    auto first = ORXRefPtr<ORXICfgMilestone>::Adopt(pFirst);
    // A track without milestones is still written, as an empty element, so its name and discipline
    // are not lost.
    if (!first) {
      ORX_RETURN_IF_FAILED(writer.WriteEmptyElement("MilestonesTrack", attributes));
      continue;
    }
    ORX_RETURN_IF_FAILED(writer.WriteStartElement("MilestonesTrack", attributes));
    ORX_RETURN_IF_FAILED(Milestones(writer, *first));
    ORX_RETURN_IF_FAILED(writer.WriteEndElement());
  }
  ORX_RETURN_IF_FAILED(writer.WriteEndElement());
  ORX_RETURN_IF_FAILED(writer.WriteEndDocument());
  return writer.GetGeneratedXML(out_xml);
}

// ---- one change as a change record --------------------------------------------

HRESULT ChangeRecord(ORXBaseUnknown& in_change, std::vector<ORXCfgChangeRefData>& io_records, Found& io_models,
                     const Session& in_session) {
  auto change = Query<ORXICfgChangeApplicability>(&in_change, IID_ORXICfgChangeApplicability);
  auto handler = Query<ORXICfgApplicabilityHandler>(&in_change, IID_ORXICfgApplicabilityHandler);
  if (!change || !handler) return E_FAIL;
  ORXUnicodeString name, description;
  ORX_RETURN_IF_FAILED(change->GetName(name));
  // The result is not tested: a change without a description gets an empty one and is still
  // recorded.
  change->GetDescription(description);
  ORXICfgChangeApplicability* p = nullptr;
  ORX_RETURN_IF_FAILED(handler->GetApplicability(p));
  // The applicability is an object reached through the handler. The status and the stored
  // expression come from it, while the name, description and GUID come from the change.
  auto applicability = ORXRefPtr<ORXICfgChangeApplicability>::Adopt(p);
  if (!applicability) return E_FAIL;
  ORXICfgChangeApplicability::PublicationStatus status = ORXICfgChangeApplicability::UNPUBLISHED;
  ORX_RETURN_IF_FAILED(applicability->GetPublicationStatus(status));
  ORXCfgExpressionData data;
  // Without this interface data stays empty: the record is still made, with an empty expression,
  // and adds no models.
  if (auto core = Query<ORXICfgCoreExpression>(applicability.get(), IID_ORXICfgCoreExpression))
    ORX_RETURN_IF_FAILED(core->GetExpressionData(data));
  // Models that the change's expression relies on join the list even if no record or text named
  // them, so that their dictionaries are written too.
  for (const ORXUnicodeString& uuid : data.m_expressionCriteriaDictionaries) {
    auto model = in_session.ByKey(uuid.str(), IID_ORXICfgModel, false);
    if (!model) return E_MODEL_NOT_FOUND;
    io_models.Add(model.get());
  }
  HRESULT rc = S_OK;
  // The physical GUID text, the same form that ByKey compares with the entries of
  // m_expressionImpactingCriteria.
  const std::string uuid = GuidText(in_change, false, rc);
  ORX_RETURN_IF_FAILED(rc);
  io_records.emplace_back(name, description, ORXUnicodeString(uuid), data.expressionBin, data.compiledBin,
                          data.m_expressionCriteria, data.m_expressionImpactingCriteria,
                          data.m_expressionCriteriaDictionaries, status, static_cast<unsigned char>(0));
  return S_OK;
}

HRESULT Build(const ORXListValORXCfgExpressionData* in_pRecords, const ORXListValORXUnicodeString& in_texts,
              ORXCfgExpressionContext& io_context) {
  Session session;
  ORX_RETURN_IF_FAILED(session.Open());
  Found models, changes;
  ORX_RETURN_IF_FAILED(Collect(session, in_pRecords, in_texts, models, changes));
  ORXCfgExpressionContext context;
  // Must run before the loop over the models, since ChangeRecord can still add to that list.
  for (auto& change : changes.m_objects) ORX_RETURN_IF_FAILED(ChangeRecord(*change, context.listChangeRefs, models, session));
  for (auto& object : models.m_objects) {
    auto model = Query<ORXICfgModel>(object.get(), IID_ORXICfgModel);
    if (!model) return E_MODEL_NOT_FOUND;
    ORXUnicodeString xml;
    ORX_RETURN_IF_FAILED(WriteModel(*model, xml));
    context.listXMLDicos.push_back(xml);
  }
  // The only write to the caller's context; each earlier return leaves it untouched.
  io_context = context;
  return S_OK;
}

}  // namespace

HRESULT ORXCfgModelXMLServices::GetExpressionContext(const ORXListValORXCfgExpressionData& in_records,
                                                     const ORXListValORXUnicodeString& in_XMLExpressions,
                                                     ORXCfgExpressionContext& io_context) {
  return Build(&in_records, in_XMLExpressions, io_context);
}

HRESULT ORXCfgModelXMLServices::GetExpressionContext(const ORXListValORXUnicodeString& in_XMLExpressions,
                                                     ORXCfgExpressionContext& io_context) {
  // Without records only the names found in the texts count.
  return Build(nullptr, in_XMLExpressions, io_context);
}
