/*
 * Turns the XML text of a model dictionary into a PLMCfgEeModelDico. Read runs a SAX reader over
 * the text with a DicoBuilder as handler. A stack of open element kinds decides which child is
 * allowed, and the start handler for that child checks the attributes, adds the object to the
 * dictionary and pushes its kind, which the end event pops. Descriptive facts and names are set
 * aside during parsing and reach the modeler context only after the whole text was accepted. A
 * failed read therefore leaves the caller's dictionary and context pointers as they were.
 */
#include "ORXCfgXMLModelDicoParser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "ORXCfgXMLElementCheck.h"
#include "ORXCfgXMLSaxReader.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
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
#include "PLMCfgInGuidTable.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2ModelerContextImpl.h"
#include "PLMCfgXMLV2ParserError.h"
#include "PLMCfgXMLV2Tags.h"

using namespace ORXCfgXMLElementCheck;
// The same constants serve as attribute names in the text and as keys for SetFact, so a fact needs
// no mapping between the two.
typedef PLMCfgXMLV2ModelerContextImpl Facts;

namespace {

// The values index kKindNames, so both lists must keep the same order: Track is 7, and
// kKindNames[7] is ELEMENT_MILESTONES_TRACK.
enum Kind { Root, Feature, Option, Serial, Revision, Tree, Element, Track, Milestone };
// The element of each kind, for messages.
const char* const kKindNames[] = {MODELDICO_ELEMENT_ROOT, ELEMENT_FEATURE,  ELEMENT_OPTION,
                                  ELEMENT_SERIAL_SERIES,  ELEMENT_REVISION, ELEMENT_TREE_SERIES,
                                  ELEMENT_ELEMENT,        ELEMENT_MILESTONES_TRACK, ELEMENT_MILESTONE};

bool Is(const char* in_name, const char* in_element) { return std::strcmp(in_name, in_element) == 0; }

// Builds one model dictionary from the events of one text. Everything it
// makes hangs from m_dico, so dropping m_dico drops the whole read.
class DicoBuilder : public ORXCfgXMLSaxHandler {
public:
  // in_textBytes: the text's size; an object with an identifier takes about
  // 64 bytes of it or more, so the identifiers' table is sized once for most
  // texts (and for at most kGuidsReserved, whatever the text holds).
  static constexpr size_t kGuidsReserved = size_t(1) << 16;
  // A text of 6400 bytes reserves room for 100 identifiers; the cap of 65536 applies from 4 MiB
  // upwards.
  DicoBuilder(const PLMCfgEeExpressionContext& in_context, size_t in_textBytes) : m_context(in_context) {
    m_guids.Reserve(std::min(in_textBytes / 64, kGuidsReserved));
    m_kinds.reserve(8);  // a dictionary nests a few levels (tree elements more)
  }

  // Null until StartRoot accepts the root element. Read releases it to the caller after a good
  // parse.
  std::unique_ptr<PLMCfgEeModelDico> m_dico;
  // The object is borrowed from the dictionary or, for a shared feature, from the context. The
  // value is an own copy of the attribute text, so it does not depend on how long the reader keeps
  // its buffers.
  struct Fact {
    const PLMCfgInObject* object;
    const char* fact;
    std::string value;
  };
  std::vector<Fact> m_facts;                                 // applied only after a good read
  std::vector<const PLMCfgEeDicoObject*> m_named;            // with a PLMID: names handed over after a good read

  // Dispatches on the pair of innermost open element and new name. An empty stack means that no
  // root was accepted yet, so nothing but the dictionary element may come. Option, Revision and
  // Milestone appear in no test as a parent, so a child element inside one of them ends in
  // UnknownElement.
  bool OnStartElement(ORXCfgXMLSaxReader& r, const char* name,
                      const std::vector<ORXCfgXMLAttribute>& atts) override {
    if (m_kinds.empty()) {
      if (!Is(name, MODELDICO_ELEMENT_ROOT)) return UnknownElement(r, name, nullptr);
      return StartRoot(r, name, atts);
    }
    Kind parent = m_kinds.back();
    if (parent == Feature && Is(name, ELEMENT_OPTION)) return StartOption(r, name, atts);
    if (parent == Root && Is(name, ELEMENT_FEATURE)) return StartFeature(r, name, atts);
    if (parent == Serial && Is(name, ELEMENT_REVISION)) return StartRevision(r, name, atts);
    // An element may sit directly in the tree series or in another element, which is what lets
    // trees nest to any depth.
    if ((parent == Tree || parent == Element) && Is(name, ELEMENT_ELEMENT)) return StartElement(r, name, atts);
    if (parent == Track && Is(name, ELEMENT_MILESTONE)) return StartMilestone(r, name, atts);
    if (parent == Root && Is(name, ELEMENT_SERIAL_SERIES)) return StartSerial(r, name, atts);
    if (parent == Root && Is(name, ELEMENT_TREE_SERIES)) return StartTree(r, name, atts);
    if (parent == Root && Is(name, ELEMENT_MILESTONES_TRACK)) return StartTrack(r, name, atts);
    return UnknownElement(r, name, kKindNames[parent]);
  }

  // Undoes what the matching start handler pushed. It relies on balanced events: back() needs a
  // non-empty stack, which holds because an accepted start pushes exactly one kind.
  bool OnEndElement(ORXCfgXMLSaxReader&, const char*) override {
    Kind k = m_kinds.back();
    m_kinds.pop_back();
    // Both stacks shrink together, so that m_childCount.back() is again the counter of the parent
    // and its next child gets the next ordinal.
    if (k == Element) {
      m_elementStack.pop_back();
      m_childCount.pop_back();
    }
    // StartFeature sets just one of the two pointers for a new feature, and StartOption tests
    // m_selection first. A pointer left over from an exclusive feature would send the options of a
    // following category to the wrong feature.
    if (k == Feature) {
      m_selection = nullptr;
      m_category = nullptr;
      m_sharedFeature = nullptr;
    }
    return true;
  }

private:
  // Start handlers call this as their last step, once the object exists, so the stack holds
  // accepted elements only.
  void Push(Kind k) { m_kinds.push_back(k); }

  // Reads the identifier of an element and claims it for the whole text. A missing, unconvertible
  // or unvaluated identifier is a bad value; a repeated one gets its own message. The table is
  // shared by all kinds, so an option cannot reuse the identifier of a feature either.
  bool ParseGuid(ORXCfgXMLSaxReader& r, const char* element, const Attributes& a, PLMCfgInGuid& out) {
    const char* text = a.Get(ATTR_ID);
    if (!text || FAILED(PLMCfgConversionServices::ConvertStringToGuid(text, std::strlen(text), out)) ||
        !out.IsValuated())
      return BadValue(r, element, ATTR_ID, text, "not an identifier");
    if (!m_guids.Insert(out, true)) {
      r.Fail(ORXCfgXMLStatus_Invalid, "identifier " + Quote(text) + " is used twice");
      return false;
    }
    return true;
  }

  // Expressions name a revision (or tree element) by its name and revision
  // within its series, so no two of one series may share both.
  bool NewRevisionKey(ORXCfgXMLSaxReader& r, const Attributes& a) {
    // The separator keeps name and revision apart: "AB" with "C" and "A" with "BC" would otherwise
    // both give "ABC". Both attributes must be present, since a std::string cannot be built from
    // null; the callers list them as required in Check.
    if (m_revisionKeys.insert(std::string(a.Get(ATTR_NAME)) + '\n' + a.Get(ATTR_REVISION)).second) return true;
    r.Fail(ORXCfgXMLStatus_Invalid, "revision " + Quote(a.Get(ATTR_NAME)) + " " + Quote(a.Get(ATTR_REVISION)) +
                                        " is defined twice in its series");
    return false;
  }

  // Keeps the facts the element states about o, and the name of an object
  // with a PLMID (the modeler context names an object only by its PLMID).
  void KeepFacts(const PLMCfgEeDicoObject* o, const Attributes& a, std::initializer_list<const char*> facts) {
    if (!a.HasOptional()) return;  // every fact is an optional attribute
    // Get returns null for an attribute that the element does not carry, and such a fact is not
    // recorded at all.
    for (const char* f : facts)
      if (const char* v = a.Get(f)) m_facts.push_back({o, f, v});
    if (a.Get(Facts::PLMID)) m_named.push_back(o);
  }

  // An absent attribute counts as false and gives 0; a true value gives 1. On a bad value out
  // keeps what it had.
  bool ParseNotLoaded(ORXCfgXMLSaxReader& r, const char* element, const Attributes& a, unsigned char& out) {
    bool b = false;
    if (const char* v = a.Get("NotLoaded")) {
      if (!ParseBool(v, b)) return BadValue(r, element, "NotLoaded", v, "expected true or false");
    }
    out = b ? 1 : 0;
    return true;
  }

  bool StartRoot(ORXCfgXMLSaxReader& r, const char* name, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    // The flag beside each attribute tells whether it is required. Required ones are used below
    // without a null test, so turning a flag to false also calls for a test at each use.
    if (!Check(r, name, atts,
               {{ATTRIBUTE_NAMESPACE, false}, {ATTRIBUTE_XML_NAMESPACE, false}, {ATTRIBUTE_SCHEMA_LOCATION, false},
                {ATTR_NAME, true}, {ATTR_ID, true}, {Facts::PLMID, false}, {Facts::Description, false},
                {Facts::DisplayName, false}, {Facts::MarketingName, false}, {Facts::CurrentState, false}},
               a))
      return false;
    // The namespace may be left out, but one that is stated must equal CFG_NAMESPACE.
    if (const char* ns = a.Get(ATTRIBUTE_NAMESPACE))
      if (std::string(ns) != CFG_NAMESPACE) return BadValue(r, name, ATTRIBUTE_NAMESPACE, ns);
    PLMCfgInGuid guid;
    if (!ParseGuid(r, name, a, guid)) return false;
    // Later handlers use m_dico without a null test. They are reached only with Root at the bottom
    // of the kind stack, hence after this line.
    m_dico.reset(new PLMCfgEeModelDico(PLMCfgInString(a.Get(ATTR_NAME)), guid));
    KeepFacts(m_dico.get(), a,
              {Facts::PLMID, Facts::Description, Facts::DisplayName, Facts::MarketingName, Facts::CurrentState});
    Push(Root);
    return true;
  }

  // An exclusive feature becomes a PLMCfgEeSelectionVar, any other a PLMCfgEeCategory. The handler
  // leaves the matching pointer set for the options that follow, and m_sharedFeature too if the
  // context already held the feature.
  bool StartFeature(ORXCfgXMLSaxReader& r, const char* name, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, name, atts,
               {{ATTR_NAME, true}, {ATTR_ID, true}, {ATTR_EXCLUSIVE, true}, {Facts::PLMID, false},
                {Facts::Description, false}, {Facts::DisplayName, false}, {Facts::SequenceOrder, false}},
               a))
      return false;
    bool exclusive = false;
    if (!ParseBool(a.Get(ATTR_EXCLUSIVE), exclusive))
      return BadValue(r, name, ATTR_EXCLUSIVE, a.Get(ATTR_EXCLUSIVE), "expected true or false");
    PLMCfgInGuid guid;
    if (!ParseGuid(r, name, a, guid)) return false;
    PLMCfgInString featureName(a.Get(ATTR_NAME));
    // ParseGuid has ruled out a repeated identifier; this rules out two features with one name but
    // different identifiers.
    if (m_dico->getFeature(featureName)) {
      r.Fail(ORXCfgXMLStatus_Invalid, "feature " + Quote(featureName.str()) + " is defined twice");
      return false;
    }
    // A feature that the context holds already (shared with another model)
    // is attached as it is; the text must then agree with it.
    PLMCfgInObject* held = nullptr;
    // The outcome is judged by held alone: it stays null unless the context supplies an object for
    // this identifier.
    m_context.GetEEObject(guid, held);
    PLMCfgEeDicoObject* feature = nullptr;
    if (held) {
      PLMCfgEeSelectionVar* sel = PLMCfgEeSelectionVar::cast(held);
      PLMCfgEeCategory* cat = PLMCfgEeCategory::cast(held);
      // The order matters: the static_cast is reached only when the cast to the expected class
      // succeeded, which proves that held is a dictionary object. With exclusive true and a
      // category in the context, sel is null and the feature is refused before its name is read.
      if ((exclusive ? !sel : !cat) || static_cast<PLMCfgEeDicoObject*>(held)->getName() != featureName) {
        r.Fail(ORXCfgXMLStatus_Invalid, "feature " + Quote(featureName.str()) +
                                            " does not match the feature of the same identifier in the context");
        return false;
      }
      feature = static_cast<PLMCfgEeDicoObject*>(held);
      m_sharedFeature = feature;
      m_selection = sel;
      m_category = cat;
      // Unlike the new feature below, this one is not deleted on failure, because the context
      // holds it.
      if (FAILED(m_dico->addFeature(*feature))) {
        r.Fail(ORXCfgXMLStatus_Invalid, "feature " + Quote(featureName.str()) + " cannot be attached");
        return false;
      }
    } else {
      if (exclusive) {
        auto* f = new PLMCfgEeSelectionVar(featureName, guid);
        m_selection = f;
        feature = f;
      } else {
        auto* f = new PLMCfgEeCategory(featureName, guid);
        m_category = f;
        feature = f;
      }
      // The dictionary takes over the new feature on success. On failure it is still ours, so it
      // is deleted and the pointers to it are cleared.
      if (FAILED(m_dico->addFeature(*feature))) {
        delete feature;
        m_selection = nullptr;
        m_category = nullptr;
        r.Fail(ORXCfgXMLStatus_Invalid, "feature " + Quote(featureName.str()) + " cannot be attached");
        return false;
      }
    }
    // Runs for shared features as well, so the facts stated in this text are recorded for them
    // too.
    KeepFacts(feature, a, {Facts::PLMID, Facts::Description, Facts::DisplayName, Facts::SequenceOrder});
    Push(Feature);
    return true;
  }

  bool StartOption(ORXCfgXMLSaxReader& r, const char* name, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, name, atts,
               {{ATTR_NAME, true}, {ATTR_ID, true}, {Facts::PLMID, false}, {Facts::Description, false},
                {Facts::DisplayName, false}, {Facts::SequenceOrder, false}},
               a))
      return false;
    PLMCfgInGuid guid;
    if (!ParseGuid(r, name, a, guid)) return false;
    PLMCfgInString optionName(a.Get(ATTR_NAME));
    PLMCfgEeDicoObject* option = nullptr;
    // Nothing is created under a shared feature. The option must already exist there under the
    // same name and with the same identifier, otherwise the read ends as unresolved rather than
    // invalid.
    if (m_sharedFeature) {
      option = m_selection ? static_cast<PLMCfgEeDicoObject*>(m_selection->getValue(optionName))
                           : static_cast<PLMCfgEeDicoObject*>(m_category->getOptionVar(optionName));
      if (!option || option->getGuid() != guid) {
        r.Fail(ORXCfgXMLStatus_Unresolved, "option " + Quote(optionName.str()) + " is not an option of feature " +
                                               Quote(m_sharedFeature->getName().str()) + " in the context");
        return false;
      }
    } else {
      HRESULT rc;
      if (m_selection) {
        PLMCfgEeSelectionValue* v = nullptr;
        rc = m_selection->addValue(optionName, guid, v);
        option = v;
      } else {
        PLMCfgEeCatOptionVar* v = nullptr;
        rc = m_category->addOptionVar(optionName, guid, v);
        option = v;
      }
      // Compared with S_OK and not tested with FAILED, so that a success code such as S_FALSE also
      // counts as a refusal.
      if (rc != S_OK) {
        r.Fail(ORXCfgXMLStatus_Invalid, "option " + Quote(optionName.str()) + " is defined twice");
        return false;
      }
    }
    KeepFacts(option, a, {Facts::PLMID, Facts::Description, Facts::DisplayName, Facts::SequenceOrder});
    Push(Option);
    return true;
  }

  // Switches on one of the three series and makes it the target of the revisions that follow.
  // Anything but S_OK from enableEvolutionSeries is reported as a second definition of the series.
  bool StartSerial(ORXCfgXMLSaxReader& r, const char* name, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, name, atts, {{ATTR_TYPE, true}}, a)) return false;
    std::string type = a.Get(ATTR_TYPE);
    PLMCfgEeSerialVar::SerialExternalType t;
    if (type == VAL_PRODUCT_STATE) t = PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE;
    else if (type == VAL_UNIT) t = PLMCfgEeSerialVar::SERIAL_UNIT;
    else if (type == VAL_MANUF_PLAN) t = PLMCfgEeSerialVar::SERIAL_MANUF_PLAN;
    else return BadValue(r, name, ATTR_TYPE, type, "expected ProductState, Unit or ManufacturingPlan");
    if (m_dico->enableEvolutionSeries(t) != S_OK) {
      r.Fail(ORXCfgXMLStatus_Invalid, "series " + Quote(type) + " is defined twice");
      return false;
    }
    m_serial = m_dico->getSeriesVariable(t);
    // Numbering and keys start afresh, so two series may each hold a revision of the same name and
    // revision.
    m_sequence = 0;
    m_revisionKeys.clear();
    Push(Serial);
    return true;
  }

  bool StartRevision(ORXCfgXMLSaxReader& r, const char* name, const std::vector<ORXCfgXMLAttribute>& atts) {
    // The Unit series may be declared, but it stays empty; this is tested before the attributes
    // are looked at.
    if (m_serial->getType() == PLMCfgEeSerialVar::SERIAL_UNIT) {
      r.Fail(ORXCfgXMLStatus_Invalid, "the Unit series has no revisions");
      return false;
    }
    Attributes a;
    if (!Check(r, name, atts,
               {{ATTR_NAME, true}, {ATTR_REVISION, true}, {ATTR_ID, true}, {Facts::PLMID, false},
                {Facts::Description, false}, {Facts::DisplayName, false}, {Facts::MarketingName, false},
                {Facts::CurrentState, false}},
               a))
      return false;
    PLMCfgInGuid guid;
    if (!ParseGuid(r, name, a, guid) || !NewRevisionKey(r, a)) return false;
    PLMCfgEeSerialVarValue* v = nullptr;
    // Revisions are numbered from 0 in text order: the first gets 0, the second 1. Reordering them
    // in the text changes their sequence numbers.
    if (m_serial->addRevision(guid, PLMCfgInString(a.Get(ATTR_NAME)), PLMCfgInString(a.Get(ATTR_REVISION)),
                              m_sequence++, &v) != S_OK) {
      r.Fail(ORXCfgXMLStatus_Invalid, "revision " + Quote(a.Get(ATTR_NAME)) + " cannot be added");
      return false;
    }
    KeepFacts(v, a, {Facts::PLMID, Facts::Description, Facts::DisplayName, Facts::MarketingName, Facts::CurrentState});
    // Kept separately because the revision is a required attribute: KeepFacts returns early when
    // the element has no optional ones, and would lose it.
    m_facts.push_back({v, Facts::Revision, a.Get(ATTR_REVISION)});
    Push(Revision);
    return true;
  }

  // Works like StartSerial for the tree form of a series, with no Unit type. The number chosen
  // here both enables the series and fetches its variable, so the two calls must use the same one.
  bool StartTree(ORXCfgXMLSaxReader& r, const char* name, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, name, atts, {{ATTR_TYPE, true}}, a)) return false;
    std::string type = a.Get(ATTR_TYPE);
    unsigned int series;
    if (type == VAL_PRODUCT_STATE) series = 18;
    else if (type == VAL_MANUF_PLAN) series = 19;
    else return BadValue(r, name, ATTR_TYPE, type, "expected ProductState or ManufacturingPlan");
    if (m_dico->enableEvolutionTreeSeries(series, 0) != S_OK) {
      r.Fail(ORXCfgXMLStatus_Invalid, "tree series " + Quote(type) + " is defined twice");
      return false;
    }
    m_tree = m_dico->getTreeSeriesVariable(series);
    m_rootCount = 0;
    m_revisionKeys.clear();
    Push(Tree);
    return true;
  }

  // Adds one tree node below the innermost open element, or at the top level if none is open. Its
  // position comes from counting siblings as they appear, not from an attribute.
  bool StartElement(ORXCfgXMLSaxReader& r, const char* name, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, name, atts,
               {{ATTR_NAME, true}, {ATTR_REVISION, true}, {ATTR_ID, true}, {"NotLoaded", false},
                {Facts::PLMID, false}, {Facts::Description, false}, {Facts::DisplayName, false},
                {Facts::MarketingName, false}, {Facts::CurrentState, false}},
               a))
      return false;
    PLMCfgInGuid guid;
    unsigned char notLoaded = 0;
    if (!ParseGuid(r, name, a, guid) || !ParseNotLoaded(r, name, a, notLoaded) || !NewRevisionKey(r, a)) return false;
    // The index is the element's path of ordinals (from 1) in the text.
    std::vector<unsigned int> path;
    PLMCfgEeTreeSeriesElement* parent = nullptr;
    // The first top-level element gets path {1}, its first child {1,1}, its second child {1,2},
    // and the next top-level element {2}. The parent's path is copied before the ordinal is
    // appended, so the parent's own index does not change.
    if (m_elementStack.empty()) {
      path.push_back(++m_rootCount);
    } else {
      parent = m_elementStack.back();
      path = parent->getIndex().GetPath();
      path.push_back(++m_childCount.back());
    }
    PLMCfgEeTreeSeriesElement* e = nullptr;
    if (m_tree->addElement(parent, guid, PLMCfgInString(a.Get(ATTR_NAME)), PLMCfgInString(a.Get(ATTR_REVISION)),
                           PLMCfgInTreeEvalIndex(path), notLoaded, e) != S_OK) {
      r.Fail(ORXCfgXMLStatus_Invalid, "element " + Quote(a.Get(ATTR_NAME)) + " cannot be added");
      return false;
    }
    KeepFacts(e, a, {Facts::PLMID, Facts::Description, Facts::DisplayName, Facts::MarketingName, Facts::CurrentState});
    m_facts.push_back({e, Facts::Revision, a.Get(ATTR_REVISION)});
    // The element becomes the parent of what is nested in it, with no children counted yet. Both
    // pushes belong together, as OnEndElement pops both.
    m_elementStack.push_back(e);
    m_childCount.push_back(0);
    Push(Element);
    return true;
  }

  bool StartTrack(ORXCfgXMLSaxReader& r, const char* name, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, name, atts,
               {{ATTR_NAME, true}, {ATTR_DISCIPLINE, true}, {ATTR_ID, true}, {"NotLoaded", false},
                {Facts::PLMID, false}, {Facts::Description, false}, {Facts::DisplayName, false}},
               a))
      return false;
    PLMCfgInGuid guid;
    unsigned char notLoaded = 0;
    if (!ParseGuid(r, name, a, guid) || !ParseNotLoaded(r, name, a, notLoaded)) return false;
    // A discipline may have one track only. The search covers the tracks already added to this
    // dictionary, and runs before the new one joins them.
    for (PLMCfgEeMilestonesVar* t : m_dico->getMilestonesTracks()) {
      if (t->getDiscipline().str() == a.Get(ATTR_DISCIPLINE)) {
        r.Fail(ORXCfgXMLStatus_Invalid, "milestone track of discipline " + Quote(a.Get(ATTR_DISCIPLINE)) +
                                            " is defined twice");
        return false;
      }
    }
    PLMCfgEeMilestonesVar* track = nullptr;
    if (m_dico->addMilestonesTrack(guid, PLMCfgInString(a.Get(ATTR_NAME)), PLMCfgInString(a.Get(ATTR_DISCIPLINE)),
                                   notLoaded, track) != S_OK) {
      r.Fail(ORXCfgXMLStatus_Invalid, "milestone track " + Quote(a.Get(ATTR_NAME)) + " cannot be added");
      return false;
    }
    KeepFacts(track, a, {Facts::PLMID, Facts::Description, Facts::DisplayName});
    m_track = track;
    // The first milestone of a track has no predecessor and gets ordinal 1, so nothing may carry
    // over from the track before.
    m_previousMilestone = nullptr;
    m_milestoneCount = 0;
    Push(Track);
    return true;
  }

  // Appends a milestone to the open track. Text order sets both its index and its predecessor: the
  // third milestone gets path {3} and is linked to the second.
  bool StartMilestone(ORXCfgXMLSaxReader& r, const char* name, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, name, atts,
               {{ATTR_NAME, true}, {ATTR_ID, true}, {"Date", false}, {Facts::PLMID, false},
                {Facts::Description, false}, {Facts::DisplayName, false}},
               a))
      return false;
    PLMCfgInGuid guid;
    if (!ParseGuid(r, name, a, guid)) return false;
    // Stays empty when no Date is given, and addMilestone then receives a null pointer.
    std::unique_ptr<PLMCfgInDate> date;
    if (const char* d = a.Get("Date")) {
      long long seconds = 0;
      if (!ParseDate(d, seconds)) return BadValue(r, name, "Date", d, "expected YYYY-MM-DDThh:mm:ssZ");
      date.reset(new PLMCfgInDate(seconds));
    }
    PLMCfgEeMilestone* m = nullptr;
    if (m_track->addMilestone(guid, PLMCfgInString(a.Get(ATTR_NAME)),
                              PLMCfgInTreeEvalIndex(std::vector<unsigned int>{++m_milestoneCount}), date.get(),
                              m_previousMilestone, m) != S_OK) {
      r.Fail(ORXCfgXMLStatus_Invalid, "milestone " + Quote(a.Get(ATTR_NAME)) + " is defined twice");
      return false;
    }
    // Moved on only after a successful add, so the next milestone links to one that is really in
    // the track.
    m_previousMilestone = m;
    KeepFacts(m, a, {Facts::PLMID, Facts::Description, Facts::DisplayName});
    Push(Milestone);
    return true;
  }

  // Held by reference, so the context must outlive the builder.
  const PLMCfgEeExpressionContext& m_context;
  // Open elements from the root inwards; the last one is the parent of the next start event.
  std::vector<Kind> m_kinds;
  PLMCfgInGuidTable<bool> m_guids;
  std::unordered_set<std::string> m_revisionKeys;  // name '\n' revision, of the series being read
  // At most one of these two is set for a new feature, and both are null outside a feature
  // element.
  PLMCfgEeSelectionVar* m_selection = nullptr;
  PLMCfgEeCategory* m_category = nullptr;
  // When set, StartOption looks options up instead of creating them.
  PLMCfgEeDicoObject* m_sharedFeature = nullptr;
  // Borrowed from the dictionary, as are m_tree and m_track. Each is set when its series or track
  // opens, and read only by handlers of elements inside it.
  PLMCfgEeSerialVar* m_serial = nullptr;
  int m_sequence = 0;
  PLMCfgEeTreeSeriesVar* m_tree = nullptr;
  unsigned int m_rootCount = 0;
  // Runs in step with m_childCount: entry i there counts the children seen so far of element i
  // here.
  std::vector<PLMCfgEeTreeSeriesElement*> m_elementStack;
  std::vector<unsigned int> m_childCount;
  PLMCfgEeMilestonesVar* m_track = nullptr;
  PLMCfgEeMilestone* m_previousMilestone = nullptr;
  unsigned int m_milestoneCount = 0;
};

}  // namespace

// Requires a null out_pModelDico and returns E_INVALIDARG otherwise, so an existing dictionary is
// never overwritten. If the parse fails, its code is returned and the position and message go to
// out_error.
HRESULT ORXCfgXMLModelDicoParser::Read(const ORXUnicodeString& in_text, const PLMCfgEeExpressionContext& in_context,
                                       PLMCfgEeModelDico*& out_pModelDico, PLMCfgXMLV2ParserError& out_error,
                                       PLMCfgXMLV2IModelerContext*& io_pModelerContext, PLMCfgInSet& io_created,
                                       unsigned char in_flag) {
  if (out_pModelDico) return E_INVALIDARG;
  DicoBuilder builder(in_context, in_text.str().size());
  ORXCfgXMLSaxReader reader;
  ORXCfgXMLContent content;
  // Every service call reads its dictionaries again: a text read before on
  // this thread is handed over from the record of that reading.
  HRESULT rc = reader.ParseRemembered(in_text.str(), builder, content);
  if (content.IsError()) {
    out_error.status = content.status;
    out_error.line = content.position.line;
    out_error.column = content.position.column;
    out_error.message = PLMCfgInString(content.message);
  }
  if (FAILED(rc)) return rc;  // builder.m_dico and all it holds go away here
  // A new context stays in made until the facts are recorded, so an exception on the way frees it
  // and the caller's pointer remains null.
  std::unique_ptr<PLMCfgXMLV2IModelerContext> made;
  if (!io_pModelerContext) made.reset(new PLMCfgXMLV2ModelerContextImpl());
  PLMCfgXMLV2IModelerContext* target = made ? made.get() : io_pModelerContext;
  // With a zero flag no names or facts are recorded, though a missing context is still created and
  // handed over.
  if (in_flag) {
    // Facts can be stored only in this implementation; for a context of another class the cast
    // gives null and they are dropped without an error.
    if (PLMCfgXMLV2ModelerContextImpl* facts = PLMCfgXMLV2ModelerContextImpl::cast(target)) {
      for (const PLMCfgEeDicoObject* o : builder.m_named) facts->SetName(o, o->getName().str());
      // The values can be moved out because the builder is not used for facts after this loop.
      for (auto& f : builder.m_facts) facts->SetFact(f.object, f.fact, std::move(f.value));
    }
  }
  // Ownership passes to the caller here, last of all, with releases that cannot throw, so the
  // caller gets the context and the dictionary together or neither.
  if (made) io_pModelerContext = made.release();
  out_pModelDico = builder.m_dico.release();
  return S_OK;
}
