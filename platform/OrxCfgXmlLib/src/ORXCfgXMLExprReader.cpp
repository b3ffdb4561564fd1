// ORXCfgXMLExprParser::Read: builds an engine expression from the SAX events
// of one text. The expression and every node live in the builder until the
// whole text is read, so a refused text leaves nothing behind.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ORXCfgXMLElementCheck.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXCfgXMLSaxReader.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeConfig.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgInMap.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"
#include "PLMCfgXMLV2Tags.h"

using namespace ORXCfgXMLElementCheck;

namespace {

// Says how OnStartElement treats an element's children and what EndFrame does at its end. Elements
// handled alike share a kind, and Frame::tag tells them apart. FeatureElem and OptionElem are both
// written as Feature; the nesting decides which one it is.
enum Kind {
  RootEff, RootChg, RootFilter, Global, Context, Operation, FilterSelection,
  Connective,   // And, Or, Not
  Constant,     // True, False
  FeatureElem,  // the feature around an option
  OptionElem,   // the option inside a Feature
  Series,       // SerialSeries, TreeSeries, MilestonesTrack, Dates
  Value,        // Single, Range
  NamedRef      // Change, InheritedEffectivity
};

// Tells StartValue which pointer of a series frame to read: serial, tree, track, or dateModel,
// which may be null. A TreeSeries element can end up as SerialS, see StartSeries.
enum SeriesKind { SerialS, TreeS, TrackS, DatesS };

// The elements below the roots, recognised once per start tag.
// Every element of the dialect, recognised once per start tag.
enum Tag {
  // The order must match kTagNames entry for entry, because a tag is the index of its name. A new
  // tag needs its name at the same place there and an entry in TagOf, or it is never recognised.
  Tag_Other, Tag_EFF_ROOT, Tag_CHG_ROOT, Tag_FILTER_ROOT, Tag_FILTERSELECTION, Tag_CONTEXT, Tag_GLOBAL,
  Tag_OPERATION, Tag_AND, Tag_OR, Tag_NOT, Tag_TRUE, Tag_FALSE, Tag_FEATURE, Tag_SERIAL_SERIES, Tag_TREE_SERIES,
  Tag_MILESTONES_TRACK, Tag_DATES, Tag_SINGLE, Tag_RANGE, Tag_CHANGE, Tag_INHERITED, Tag_Count
};

// The element names by tag; a frame keeps its name from here, so that no
// name is copied while reading.
const char* const kTagNames[Tag_Count] = {
    "", EFFEXPR_ELEMENT_ROOT, CHGEXPR_ELEMENT_ROOT, FILTEREXPR_ELEMENT_ROOT, ELEMENT_FILTERSELECTION, ELEMENT_CONTEXT,
    ELEMENT_GLOBAL, ELEMENT_OPERATION, ELEMENT_AND, ELEMENT_OR, ELEMENT_NOT, ELEMENT_TRUE, ELEMENT_FALSE,
    ELEMENT_FEATURE, ELEMENT_SERIAL_SERIES, ELEMENT_TREE_SERIES, ELEMENT_MILESTONES_TRACK, ELEMENT_DATES,
    ELEMENT_SINGLE, ELEMENT_RANGE, ELEMENT_CHANGE, ELEMENT_INHERITED};

// Compares whole names, so a name that merely starts like a candidate, such as "Features", gives
// Tag_Other.
Tag Match(const char* in_name, std::initializer_list<Tag> in_tags) {
  for (Tag t : in_tags)
    if (std::strcmp(kTagNames[t], in_name) == 0) return t;
  return Tag_Other;
}

// By the first letter, then the few names that start with it, most
// frequent first: a start tag costs one or two comparisons.
Tag TagOf(const char* in_name) {
  // An empty name reads the terminating zero and takes the default. A name without a tag here,
  // such as "Option", reaches the case of its letter, matches nothing and also comes out as
  // Tag_Other.
  switch (in_name[0]) {
    case 'F': return Match(in_name, {Tag_FEATURE, Tag_FALSE, Tag_FILTERSELECTION, Tag_FILTER_ROOT});
    case 'A': return Match(in_name, {Tag_AND});
    case 'O': return Match(in_name, {Tag_OR, Tag_OPERATION});
    case 'N': return Match(in_name, {Tag_NOT});
    case 'S': return Match(in_name, {Tag_SINGLE, Tag_SERIAL_SERIES});
    case 'R': return Match(in_name, {Tag_RANGE});
    case 'T': return Match(in_name, {Tag_TREE_SERIES, Tag_TRUE});
    case 'M': return Match(in_name, {Tag_MILESTONES_TRACK});
    case 'D': return Match(in_name, {Tag_DATES});
    case 'C': return Match(in_name, {Tag_CONTEXT, Tag_CHANGE, Tag_CHG_ROOT});
    case 'I': return Match(in_name, {Tag_INHERITED});
    case 'G': return Match(in_name, {Tag_GLOBAL});
    case 'E': return Match(in_name, {Tag_EFF_ROOT});
    default: return Tag_Other;
  }
}

// One open element on the builder's stack. The dictionary pointers are borrowed, and kind decides
// which of the fields below mean anything. Frames are reused from one element to the next, so
// nothing in them may be taken as fresh before Reset or a full assignment.
struct Frame {
  Kind kind;
  Tag tag = Tag_Other;
  const char* name = "";              // element name (one of kTagNames)
  std::vector<PLMCfgEeNodeRef> nodes;  // criteria made by the children
  PLMCfgEeModelDico* model = nullptr;  // Context: its model
  // Series frames
  SeriesKind series = SerialS;
  // Not both set: a serial series fills serial, a tree series fills tree, or serial when the model
  // has no such tree.
  PLMCfgEeSerialVar* serial = nullptr;
  PLMCfgEeTreeSeriesVar* tree = nullptr;
  PLMCfgEeMilestonesVar* track = nullptr;
  PLMCfgEeModelDico* dateModel = nullptr;
  std::string seriesLabel;  // for messages
  // Feature frames
  PLMCfgEeDicoObject* feature = nullptr;
  PLMCfgEeSelectionVar* selection = nullptr;  // the feature when exclusive
  PLMCfgEeCategory* category = nullptr;       // the feature when not
  // Option selection (filter)
  PLMCfgEeDicoObject* option = nullptr;
  // Stays as it is when the option has no SelectedBy attribute, so such an option counts as
  // selected by the user.
  PLMCfgEeFilterExpression::SELECTION_MODE mode = PLMCfgEeFilterExpression::SELECTED_BY_USER;
  // Set by StartOption. It makes a second option in the same Feature an unknown element and lets
  // EndFrame refuse a Feature without one.
  bool hasOption = false;

  // A frame as new for an element, keeping what its strings and list have
  // allocated before.
  void Reset(Kind in_kind, Tag in_tag) {
    // A field added to Frame must be set here too, or a reused frame hands the previous element's
    // value to the next one; a stale hasOption, for example, would refuse a valid option.
    kind = in_kind;
    tag = in_tag;
    name = kTagNames[in_tag];
    nodes.clear();
    model = nullptr;
    series = SerialS;
    serial = nullptr;
    tree = nullptr;
    track = nullptr;
    dateModel = nullptr;
    seriesLabel.clear();
    feature = nullptr;
    selection = nullptr;
    category = nullptr;
    option = nullptr;
    mode = PLMCfgEeFilterExpression::SELECTED_BY_USER;
    hasOption = false;
  }
};

// Builds the expression with a stack of frames, one for each open element. A Start method checks
// the attributes, resolves the names against the context and pushes a frame; EndFrame then hands
// the result to the parent frame or to the expression itself. In an And around a True and a False,
// each constant passes its node to the And's frame, and the end of the And makes one node of the
// two. A handler that answers false has already reported the problem through the reader.
class ExprBuilder : public ORXCfgXMLSaxHandler {
public:
  // Keeps references to the context, the data and the modeler, so they must outlive the builder.
  // Read satisfies this by making the builder on its own stack for one call.
  ExprBuilder(const PLMCfgEeExpressionContext& in_context, const PLMCfgXMLV2ExpressionData& in_data,
              const PLMCfgXMLV2IModelerContext& in_modeler, bool in_byPLMID)
      : m_context(in_context), m_data(in_data), m_modeler(in_modeler), m_byPLMID(in_byPLMID) {}

  // The owner of the expression until Read releases it. The three pointers below are views of the
  // same object and must not be deleted.
  std::unique_ptr<PLMCfgEeExpression> m_expr;
  PLMCfgEeMultiModelExpression* m_multi = nullptr;      // m_expr as multi-model, or null
  PLMCfgEeEffectivityExpression* m_eff = nullptr;       // m_expr as effectivity, or null
  PLMCfgEeFilterExpression* m_filter = nullptr;         // m_expr as filter, or null
  // Kept because a failed merge is found after the parse, when the reader no longer stands at the
  // root but the error still needs a position.
  ORXCfgXMLPosition m_rootPosition;

  // The parent frame's kind and the new tag together choose the Start method. A pair that is not
  // listed falls through to UnknownElement, so kinds without a case, such as Constant, Value or
  // Operation, accept no children. The parent reference must not be used once a Start method has
  // run, as pushing a frame can move the stack.
  bool OnStartElement(ORXCfgXMLSaxReader& r, const char* name,
                      const std::vector<ORXCfgXMLAttribute>& atts) override {
    const char* n = name;
    // Start methods and Push read the tag from this member. It describes the latest start tag, so
    // code that runs at an end tag must use the frame's own tag instead.
    m_tag = TagOf(name);
    if (m_depth == 0) return StartRoot(r, n, atts);
    Frame& parent = Top();
    switch (parent.kind) {
      case RootEff:
      case RootChg:
        if (m_tag == Tag_GLOBAL) return StartGlobal(r, n, atts);
        if (m_tag == Tag_CONTEXT) return StartContext(r, n, atts, Context);
        // StartOperation uses m_eff, which is null for a change expression, hence the test of the
        // root's kind.
        if (m_tag == Tag_OPERATION && parent.kind == RootEff) return StartOperation(r, n, atts);
        break;
      case RootFilter:
        if (m_tag == Tag_FILTERSELECTION && !m_sawSelection) return StartFilterSelection(r, n, atts);
        break;
      case FilterSelection:
        // A Context is accepted here only before the first criterion of the filter. Afterwards it
        // goes on to StartFilterCriterion, which refuses it as an unknown element.
        if (m_tag == Tag_CONTEXT && !m_filterContext && parent.nodes.empty() && !m_sawFilterCriteria)
          return StartContext(r, n, atts, Context);
        return StartFilterCriterion(r, n, atts);
      case Context:
        if (m_filter) return StartFilterCriterion(r, n, atts);
        return StartNode(r, n, atts);
      case Global:
      case Connective:
        return StartNode(r, n, atts);
      case FeatureElem:
        // The first Feature inside a Feature is taken as its option; a second one is refused.
        if (m_tag == Tag_FEATURE && !parent.hasOption) return StartOption(r, n, atts);
        break;
      case Series:
        if ((m_tag == Tag_SINGLE || m_tag == Tag_RANGE) && parent.nodes.empty()) return StartValue(r, n, atts);
        break;
      default:
        break;
    }
    return UnknownElement(r, name, parent.name);
  }

  bool OnEndElement(ORXCfgXMLSaxReader& r, const char*) override {
    // The root has no frame below it and stands as its own parent, which is harmless because
    // EndFrame does nothing with the parent for the root kinds.
    Frame& parent = m_depth > 1 ? m_frames[m_depth - 2] : Top();
    bool ok = EndFrame(r, Top(), parent);
    // The frame stays in m_frames for reuse, so its nodes are let go here instead of being held
    // until the slot is next taken.
    Top().nodes.clear();
    --m_depth;
    return ok;
  }

private:
  // The frame f ends; parent is the frame below it (f itself for the root).
  bool EndFrame(ORXCfgXMLSaxReader& r, Frame& f, Frame& parent) {
    switch (f.kind) {
      case Global:
        // Catches the empty element. A second criterion is already refused by StartNode, at the
        // start tag of that criterion; the same holds for Context and Not below.
        if (f.nodes.size() != 1) return Fail(r, "\"Global\" must hold exactly one criterion");
        m_multi->setGlobalCriteria(f.nodes[0]);
        return true;
      case Context:
        // The criteria inside a filter's Context have gone straight into m_filter, so there is
        // nothing to hand on, and an empty Context is accepted.
        if (m_filter) {
          m_filterContext = false;
          return true;
        }
        if (f.nodes.size() != 1) return Fail(r, "\"Context\" must hold exactly one criterion");
        // A refusal here is reported as an exceeded limit and not as invalid content, so the
        // caller can tell the two apart by status.
        if (FAILED(m_multi->setModelCriteria(*f.model, f.nodes[0]))) {
          r.Fail(ORXCfgXMLStatus_Limit, "too many models");
          return false;
        }
        return true;
      case Connective: {
        PLMCfgEeNodeRef node;
        if (f.tag == Tag_NOT) {
          if (f.nodes.size() != 1) return Fail(r, "\"Not\" must hold exactly one criterion");
          node = PLMCfgEeNodeRef(new PLMCfgEeNot(f.nodes[0]));
        } else if (f.tag == Tag_AND) {
          // Children are added in document order. And and Or set no minimum here, so an element
          // without children gives a node without children.
          auto* a = new PLMCfgEeAnd();
          node = PLMCfgEeNodeRef(a);
          for (auto& c : f.nodes) a->addChild(std::move(c));
        } else {
          auto* o = new PLMCfgEeOr();
          node = PLMCfgEeNodeRef(o);
          for (auto& c : f.nodes) o->addChild(std::move(c));
        }
        parent.nodes.push_back(std::move(node));
        return true;
      }
      case Constant:
      case NamedRef:
        // StartNode and StartNamedRef put one node into such a frame right after pushing it, so
        // the first entry exists.
        parent.nodes.push_back(std::move(f.nodes[0]));
        return true;
      case FeatureElem: {
        if (!f.hasOption) return Fail(r, "\"Feature\" " + Quote(f.feature->getName().str()) + " must hold one option");
        if (m_filter) {
          // A filter stores selections itself, so the option goes to m_filter and the parent frame
          // receives nothing. Waiting for the end of the outer Feature lets the mode read from the
          // nested one be passed along.
          m_filter->selectOption(*f.option, f.mode);
          return true;
        }
        // The option was found through its feature (OptionOf).
        parent.nodes.push_back(
            f.selection ? PLMCfgEeOptionNode::Make(*f.selection, *static_cast<PLMCfgEeSelectionValue*>(f.option))
                        : PLMCfgEeOptionNode::Make(*f.category, *static_cast<PLMCfgEeCatOptionVar*>(f.option)));
        return true;
      }
      case Series:
        if (f.nodes.size() != 1) return Fail(r, Quote(f.name) + " must hold one Single or Range");
        // As with options, an evolution value belongs to the filter and not to the parent. In the
        // other expressions the series is transparent: its single value becomes a criterion of the
        // parent.
        if (m_filter) {
          m_filter->addEvolutionValue(f.nodes[0]);
          return true;
        }
        parent.nodes.push_back(std::move(f.nodes[0]));
        return true;
      case Value:
        parent.nodes.push_back(std::move(f.nodes[0]));
        return true;
      case OptionElem:
        return true;
      default:
        return true;
    }
  }

  // Reports content that is well formed but not allowed, and answers false so that a handler can
  // return the call directly.
  [[gnu::cold]] bool Fail(ORXCfgXMLSaxReader& r, const std::string& in_message) {
    r.Fail(ORXCfgXMLStatus_Invalid, in_message);
    return false;
  }
  // Same as Fail, but with the status for a name that the context does not hold, which callers can
  // treat differently from a badly written text.
  [[gnu::cold]] bool Unresolved(ORXCfgXMLSaxReader& r, const std::string& in_message) {
    r.Fail(ORXCfgXMLStatus_Unresolved, in_message);
    return false;
  }
  // The frames in use are m_frames[0, m_depth); those above stay for reuse.
  Frame& Top() { return m_frames[m_depth - 1]; }
  // Growing the vector can move every frame, so a Frame reference obtained earlier is no longer
  // valid after this call; fetch it again with Top().
  Frame& NewFrame() {
    if (m_depth == m_frames.size()) m_frames.emplace_back();
    return m_frames[m_depth++];
  }
  // Takes the tag from m_tag, so it is meant for use while a start tag is being handled. Reset
  // empties the nodes, hence a node is added after the push and not before.
  void Push(Kind k) { NewFrame().Reset(k, m_tag); }

  // With the PLM-identifier flag, a PLMID attribute must be the identifier of
  // the object that the names found.
  // in_what() names the object for the message; it is called only on a refusal.
  template <class What>
  bool CheckPLMID(ORXCfgXMLSaxReader& r, const Attributes& a, const char* in_attr, const PLMCfgInObject& in_object,
                  const What& in_what) {
    // Without the flag or the attribute nothing is compared. With both, a modeler that cannot
    // answer counts as a mismatch: a PLMID of "A1" is refused as unresolved when GetPLMID fails,
    // just as when it answers "A2".
    const char* plmid = a.Get(in_attr);
    if (!m_byPLMID || !plmid) return true;
    PLMCfgInString answer;
    if (FAILED(m_modeler.GetPLMID(in_object, answer)) || answer.str() != plmid)
      return Unresolved(r, "PLMID " + Quote(plmid) + " is not the identifier of " + in_what());
    return true;
  }

  // Creates the expression of the kind that the root names and sets the matching views, on which
  // the other methods base their choices: m_filter is non-null exactly when a filter is being
  // read, and m_multi when an effectivity or a change is.
  bool StartRoot(ORXCfgXMLSaxReader& r, const char* n, const std::vector<ORXCfgXMLAttribute>& atts) {
    m_rootPosition = r.CurrentPosition();
    Attributes a;
    if (m_tag == Tag_EFF_ROOT || m_tag == Tag_CHG_ROOT) {
      bool eff = m_tag == Tag_EFF_ROOT;
      if (!Check(r, n, atts,
                 {{ATTRIBUTE_NAMESPACE, false}, {ATTRIBUTE_XML_NAMESPACE, false}, {ATTRIBUTE_SCHEMA_LOCATION, false},
                  {"Domain", false}},
                 a))
        return false;
      if (!CheckNamespace(r, n, a)) return false;
      if (eff) {
        m_eff = new PLMCfgEeEffectivityExpression();
        // Ownership is taken before Domain is examined, so a refused value leaves the new
        // expression to be destroyed with the builder.
        m_expr.reset(m_eff);
        m_multi = m_eff;
        if (const char* d = a.Get("Domain")) {
          int domain = 0;
          if (!ParseInt(d, domain) || !PLMCfgEe_IsDiversityDomain(domain))
            return BadValue(r, n, "Domain", d, "expected 0 to 5");
          m_eff->m_domain = domain;
        }
      } else {
        // Both roots share one attribute list that allows Domain, so a change refuses it here,
        // with the wording that Check uses for an unknown attribute.
        if (a.Get("Domain")) return Fail(r, "unknown attribute \"Domain\" on " + Quote(n));
        auto* c = new PLMCfgEeChangeExpression();
        m_expr.reset(c);
        m_multi = c;
      }
      Push(eff ? RootEff : RootChg);
      return true;
    }
    if (m_tag == Tag_FILTER_ROOT) {
      if (!Check(r, n, atts,
                 {{ATTRIBUTE_NAMESPACE, false}, {ATTRIBUTE_XML_NAMESPACE, false}, {ATTRIBUTE_SCHEMA_LOCATION, false},
                  {"View", false}},
                 a))
        return false;
      if (!CheckNamespace(r, n, a)) return false;
      // The filter starts from the data record's model, which the rest of the code allows to be
      // null. StartContext can then supply a model, but not replace one.
      m_filter = new PLMCfgEeFilterExpression(m_data.GetModelDico());
      m_expr.reset(m_filter);
      if (const char* v = a.Get("View")) {
        int view = 0;
        if (!ParseInt(v, view) || view < 0 || view > 3) return BadValue(r, n, "View", v, "expected 0 to 3");
        m_filter->m_view = view;
      }
      Push(RootFilter);
      return true;
    }
    return UnknownElement(r, n, nullptr);
  }

  bool CheckNamespace(ORXCfgXMLSaxReader& r, const char* n, const Attributes& a) {
    const char* ns = a.Get(ATTRIBUTE_NAMESPACE);
    // A missing xmlns is accepted, so a text without a namespace declaration can be read.
    if (ns && std::string(ns) != CFG_NAMESPACE) return BadValue(r, n, ATTRIBUTE_NAMESPACE, ns);
    return true;
  }

  bool StartGlobal(ORXCfgXMLSaxReader& r, const char* n, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, n, atts, {}, a)) return false;
    // The first test sees a Global that has ended and given its criterion, the flag one that has
    // been started. Global may stand before or after the Contexts.
    if (m_multi->hasGlobalCriteria() || m_sawGlobal) return Fail(r, "\"Global\" is given twice");
    m_sawGlobal = true;
    Push(Global);
    return true;
  }

  // The result code is not needed: m starts as null, and callers take null to mean an unknown
  // model.
  PLMCfgEeModelDico* FindModel(const std::string& in_name) {
    PLMCfgEeModelDico* m = nullptr;
    m_context.GetModelDico(PLMCfgInString(in_name), m);
    return m;
  }

  // Serves both uses of Context. In an effectivity or change it opens the criterion of one model,
  // which EndFrame stores; in a filter it states the model that the whole filter is on.
  bool StartContext(ORXCfgXMLSaxReader& r, const char* n, const std::vector<ORXCfgXMLAttribute>& atts,
                    Kind k) {
    Attributes a;
    if (!Check(r, n, atts,
               {{ATTR_HOLDER_TYPE, true}, {ATTR_HOLDER_NAME, true}, {ATTR_PLMID, false}, {ATTR_DESCRIPTION, false}},
               a))
      return false;
    if (std::string(a.Get(ATTR_HOLDER_TYPE)) != VAL_MODEL)
      return BadValue(r, n, ATTR_HOLDER_TYPE, a.Get(ATTR_HOLDER_TYPE), "expected Model");
    std::string modelName = a.Get(ATTR_HOLDER_NAME);
    PLMCfgEeModelDico* model = FindModel(modelName);
    if (!model) return Unresolved(r, "unknown model " + Quote(modelName));
    if (!CheckPLMID(r, a, ATTR_PLMID, *model, [&] { return "model " + Quote(modelName); })) return false;
    if (m_filter) {
      // A filter is on one model. Naming the model it already has is accepted; any other is
      // refused before setModel could replace it.
      if (m_filter->getModel() && m_filter->getModel() != model)
        return Fail(r, "the filter is on model " + Quote(m_filter->getModel()->getName().str()) + ", not " +
                           Quote(modelName));
      m_filter->setModel(model);
      m_filterContext = true;
    } else {
      // Repeats are recognised by the model object and not by the name. Each model may have one
      // Context, whatever their order in the text.
      for (const auto& c : m_contextsSeen)
        if (c == model) return Fail(r, "\"Context\" of model " + Quote(modelName) + " is given twice");
      m_contextsSeen.push_back(model);
    }
    Push(k);
    // Set after Push, because Reset clears the field. ImpliedModel reads it for the elements
    // inside.
    Top().model = model;
    return true;
  }

  // Needs an effectivity root. The operation is added at its start tag, so operations enter the
  // expression in document order, and its frame exists to refuse children and to match the end
  // tag.
  bool StartOperation(ORXCfgXMLSaxReader& r, const char* n, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, n, atts, {{ATTR_TYPE, true}, {ATTR_CHANGE, true}, {"Rejected", false}}, a)) return false;
    std::string type = a.Get(ATTR_TYPE);
    PLMCfgEeExpressionOperation::OperationKind kind;
    if (type == VAL_OP_CUT) kind = PLMCfgEeExpressionOperation::CUT;
    else if (type == VAL_OP_CONSTRAIN) kind = PLMCfgEeExpressionOperation::CONSTRAIN;
    else if (type == VAL_OP_EXTEND) kind = PLMCfgEeExpressionOperation::EXTEND;
    else return BadValue(r, n, ATTR_TYPE, type, "expected Cut, Constrain or Extend");
    bool rejected = false;
    if (const char* v = a.Get("Rejected"))
      if (!ParseBool(v, rejected)) return BadValue(r, n, "Rejected", v, "expected true or false");
    // Null until the look-up succeeds, so the test of the pointer stands for the result code.
    PLMCfgEePredefEff* change = nullptr;
    m_context.GetChange(PLMCfgInString(a.Get(ATTR_CHANGE)), change);
    if (!change) return Unresolved(r, "unknown change " + Quote(a.Get(ATTR_CHANGE)));
    if (FAILED(m_eff->addOperation(kind, change, rejected ? 1 : 0))) return Fail(r, "operation refused");
    Push(Operation);
    return true;
  }

  bool StartFilterSelection(ORXCfgXMLSaxReader& r, const char* n,
                            const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, n, atts, {{ATTR_SELECTIONMODE, true}}, a)) return false;
    if (std::string(a.Get(ATTR_SELECTIONMODE)) != VAL_STRICT)
      return BadValue(r, n, ATTR_SELECTIONMODE, a.Get(ATTR_SELECTIONMODE), "expected Strict");
    // Makes OnStartElement refuse a second FilterSelection as an unknown element.
    m_sawSelection = true;
    Push(FilterSelection);
    return true;
  }

  // In a filter: a feature with its selected option, or an evolution value.
  bool StartFilterCriterion(ORXCfgXMLSaxReader& r, const char* n,
                            const std::vector<ORXCfgXMLAttribute>& atts) {
    // Closes the door to a later Context, which could otherwise give the filter a model after
    // features had already been looked up without it.
    m_sawFilterCriteria = true;
    if (m_tag == Tag_FEATURE) return StartFeature(r, n, atts);
    if (m_tag == Tag_SERIAL_SERIES || m_tag == Tag_TREE_SERIES || m_tag == Tag_MILESTONES_TRACK || m_tag == Tag_DATES)
      return StartSeries(r, n, atts);
    return UnknownElement(r, n, Top().name);
  }

  // Criteria of effectivity and change expressions.
  bool StartNode(ORXCfgXMLSaxReader& r, const char* n, const std::vector<ORXCfgXMLAttribute>& atts) {
    Frame& parent = Top();
    // Tested at the start of the extra criterion, so that the reported position is that of the
    // extra one and not of the parent. And and Or are not limited, and the first criterion passes
    // because the parent's list is still empty.
    if ((parent.kind == Global || parent.kind == Context || parent.tag == Tag_NOT) && !parent.nodes.empty())
      return Fail(r, Quote(parent.name) + " must hold exactly one criterion");
    Attributes a;
    if (m_tag == Tag_AND || m_tag == Tag_OR || m_tag == Tag_NOT) {
      if (!Check(r, n, atts, {}, a)) return false;
      Push(Connective);
      return true;
    }
    if (m_tag == Tag_TRUE || m_tag == Tag_FALSE) {
      if (!Check(r, n, atts, {}, a)) return false;
      Push(Constant);
      // The node waits in the constant's own frame and moves to the parent at the end tag, so
      // children reach their parent in one way, through EndFrame.
      Top().nodes.push_back(m_tag == Tag_TRUE ? PLMCfgEeNodeRef(new PLMCfgEeTrue())
                                                        : PLMCfgEeNodeRef(new PLMCfgEeFalse()));
      return true;
    }
    if (m_tag == Tag_FEATURE) return StartFeature(r, n, atts);
    if (m_tag == Tag_SERIAL_SERIES || m_tag == Tag_TREE_SERIES || m_tag == Tag_MILESTONES_TRACK || m_tag == Tag_DATES)
      return StartSeries(r, n, atts);
    if (m_tag == Tag_CHANGE || m_tag == Tag_INHERITED) return StartNamedRef(r, n, atts);
    return UnknownElement(r, n, parent.name);
  }

  // Resolves a reference by name. A change is asked of the context alone. An inherited effectivity
  // is first searched among the filterables of the data record, where the first one with the name
  // wins, and then asked of the context.
  bool StartNamedRef(ORXCfgXMLSaxReader& r, const char* n, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, n, atts, {{ATTR_NAME, true}, {ATTR_PLMID, false}, {ATTR_DESCRIPTION, false}}, a))
      return false;
    PLMCfgInString name(a.Get(ATTR_NAME));
    PLMCfgEeEffectivity* eff = nullptr;
    if (m_tag == Tag_CHANGE) {
      PLMCfgEePredefEff* change = nullptr;
      m_context.GetChange(name, change);
      if (!change) return Unresolved(r, "unknown change " + Quote(name.str()));
      eff = change;
    } else {
      for (PLMCfgInObject* o : m_data.GetFilterables()) {
        // The filterables can hold objects of other types, for which the cast gives null; those
        // are passed over.
        PLMCfgEeBasicEff* b = PLMCfgEeBasicEff::cast(o);
        if (b && b->getName() == name) {
          eff = b;
          break;
        }
      }
      if (!eff) {
        PLMCfgEeBasicEff* b = nullptr;
        m_context.GetInheritedEff(name, b);
        eff = b;
      }
      if (!eff) return Unresolved(r, "unknown inherited effectivity " + Quote(name.str()));
    }
    if (!CheckPLMID(r, a, ATTR_PLMID, *eff, [&] { return Quote(name.str()); })) return false;
    Push(NamedRef);
    Top().nodes.push_back(PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*eff)));
    return true;
  }

  // The model that an element without a model attribute speaks of: the
  // enclosing Context's, else the data record's.
  PLMCfgEeModelDico* ImpliedModel() const {
    // Walks from the innermost frame outwards: with a depth of 3 it visits 2, 1 and 0. The
    // decrement inside the condition ends the loop without wrapping the unsigned index.
    for (size_t i = m_depth; i-- > 0;)
      if (m_frames[i].kind == Context) return m_frames[i].model;
    // Reached when no Context encloses the element, as for a filter criterion written directly in
    // FilterSelection. The answer can still be null, and callers then search every model.
    if (m_filter && m_filter->getModel()) return m_filter->getModel();
    return m_data.GetModelDico();
  }


  // Finds the feature in the narrowest place that applies. A Model attribute limits the search to
  // that model. Without it the implied model is tried first; a filter stops there, while an
  // effectivity or a change that misses goes on to all models. A filter without an implied model
  // also searches them all.
  bool StartFeature(ORXCfgXMLSaxReader& r, const char* n, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    if (!Check(r, n, atts,
               {{ATTR_TYPE, true}, {ATTR_NAME, true}, {"Model", false}, {ATTR_PLMID, false},
                {ATTR_DESCRIPTION, false}},
               a))
      return false;
    if (std::strcmp(a.Get(ATTR_TYPE), VAL_CONFIG_FEATURE) != 0)
      return BadValue(r, n, ATTR_TYPE, a.Get(ATTR_TYPE), "expected ConfigFeature");
    const char* name = a.Get(ATTR_NAME);
    PLMCfgEeDicoObject* feature = nullptr;
    if (const char* modelName = a.Get("Model")) {
      PLMCfgEeModelDico* m = FindModel(modelName);
      if (!m) return Unresolved(r, "unknown model " + Quote(modelName));
      feature = m->getFeatureByName(name);
      if (!feature) return Unresolved(r, "unknown feature " + Quote(name) + " in model " + Quote(modelName));
    } else if (PLMCfgEeModelDico* m = ImpliedModel()) {
      feature = m->getFeatureByName(name);
      if (!feature && m_filter)
        return Unresolved(r, "unknown feature " + Quote(name) + " in model " + Quote(m->getName().str()));
    }
    if (!feature) {
      // Look through every model: the name must give one feature.
      for (PLMCfgEeModelDico* m : m_context.GetModelDicos()) {
        PLMCfgEeDicoObject* f = m->getFeatureByName(name);
        if (!f) continue;
        // Finding the same object again is no conflict; two different features of that name are.
        // Taking the first would make the meaning depend on the order of the models.
        if (feature && feature != f)
          return Fail(r, "feature " + Quote(name) + " is ambiguous: give the Model attribute");
        feature = f;
      }
      if (!feature) return Unresolved(r, "unknown feature " + Quote(name));
    }
    if (!CheckPLMID(r, a, ATTR_PLMID, *feature, [&] { return "feature " + Quote(name); })) return false;
    Push(FeatureElem);
    Frame& f = Top();
    f.feature = feature;
    // If the feature is neither type, both pointers stay null, OptionOf finds nothing and the
    // nested option is refused as unknown, so EndFrame does not reach a null category.
    f.selection = PLMCfgEeSelectionVar::cast(feature);
    if (!f.selection) f.category = PLMCfgEeCategory::cast(feature);
    return true;
  }

  // Features and options are found through the dictionary's own indexes,
  // so that a read builds none.
  static PLMCfgEeDicoObject* OptionOf(const Frame& in_feature, std::string_view name) {
    // EndFrame casts the option according to the same test, so this choice and that cast must
    // change together.
    if (in_feature.selection) return in_feature.selection->getValueByName(name);
    if (in_feature.category) return in_feature.category->getOptionVarByName(name);
    return nullptr;
  }

  bool StartOption(ORXCfgXMLSaxReader& r, const char* n, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    bool ok = m_filter ? Check(r, n, atts,
                               {{ATTR_TYPE, true}, {ATTR_NAME, true}, {ATTR_SELECTEDBY, false}, {ATTR_PLMID, false},
                                {ATTR_DESCRIPTION, false}},
                               a)
                       : Check(r, n, atts,
                               {{ATTR_TYPE, true}, {ATTR_NAME, true}, {ATTR_PLMID, false}, {ATTR_DESCRIPTION, false}},
                               a);
    if (!ok) return false;
    if (std::strcmp(a.Get(ATTR_TYPE), VAL_CONFIG_FEATURE) != 0)
      return BadValue(r, n, ATTR_TYPE, a.Get(ATTR_TYPE), "expected ConfigFeature");
    // This is the enclosing feature's frame. The option is recorded there and not in its own
    // frame, because EndFrame acts on it when the feature ends.
    Frame& f = Top();
    const char* name = a.Get(ATTR_NAME);
    PLMCfgEeDicoObject* option = OptionOf(f, name);
    if (!option)
      return Unresolved(r, "unknown option " + Quote(name) + " of feature " + Quote(f.feature->getName().str()));
    if (!CheckPLMID(r, a, ATTR_PLMID, *option, [&] { return "option " + Quote(name); })) return false;
    // Only a filter's option has the attribute (Check refused it elsewhere).
    if (const char* by = m_filter ? a.Get(ATTR_SELECTEDBY) : nullptr) {
      bool found = false;
      // Steps through the modes as integers, so their values must be consecutive from
      // SELECTED_BY_USER to INCOMPATIBLE, and ModeName must give the exact text used in the XML.
      for (int m = PLMCfgEeFilterExpression::SELECTED_BY_USER; m <= PLMCfgEeFilterExpression::INCOMPATIBLE; ++m) {
        auto mode = static_cast<PLMCfgEeFilterExpression::SELECTION_MODE>(m);
        if (std::string(by) == PLMCfgEeFilterExpression::ModeName(mode)) {
          f.mode = mode;
          found = true;
        }
      }
      if (!found)
        return BadValue(r, n, ATTR_SELECTEDBY, by, "expected User, Default, Rule, Dismissed or Incompatible");
    }
    // Written before Push, which can move the frames and leave f pointing at freed memory.
    f.option = option;
    f.hasOption = true;
    Push(OptionElem);
    return true;
  }

  static const char* SerialTypeName(PLMCfgEeSerialVar::SerialExternalType t) {
    return t == PLMCfgEeSerialVar::SERIAL_UNIT ? VAL_UNIT
           : t == PLMCfgEeSerialVar::SERIAL_MANUF_PLAN ? VAL_MANUF_PLAN : VAL_PRODUCT_STATE;
  }

  // Resolves the series and checks everything before a frame exists on the stack. The value inside
  // is then read by StartValue from the fields filled here.
  bool StartSeries(ORXCfgXMLSaxReader& r, const char* n, const std::vector<ORXCfgXMLAttribute>& atts) {
    Attributes a;
    // A local frame, because most fields become known one by one between checks that can still
    // refuse the element.
    Frame f;
    f.kind = Series;
    f.tag = m_tag;
    f.name = kTagNames[m_tag];
    if (m_tag == Tag_SERIAL_SERIES || m_tag == Tag_TREE_SERIES) {
      if (!Check(r, n, atts, {{ATTR_TYPE, true}, {ATTR_NAME, true}}, a)) return false;
      std::string type = a.Get(ATTR_TYPE), modelName = a.Get(ATTR_NAME);
      PLMCfgEeModelDico* m = FindModel(modelName);
      if (!m) return Unresolved(r, "unknown model " + Quote(modelName));
      if (m_tag == Tag_SERIAL_SERIES) {
        PLMCfgEeSerialVar::SerialExternalType t;
        if (type == VAL_PRODUCT_STATE) t = PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE;
        else if (type == VAL_UNIT) t = PLMCfgEeSerialVar::SERIAL_UNIT;
        else if (type == VAL_MANUF_PLAN) t = PLMCfgEeSerialVar::SERIAL_MANUF_PLAN;
        else return BadValue(r, n, ATTR_TYPE, type, "expected ProductState, Unit or ManufacturingPlan");
        f.series = SerialS;
        f.serial = m->getSeriesVariable(t);
        if (!f.serial) return Unresolved(r, "model " + Quote(modelName) + " has no " + Quote(type) + " series");
      } else {
        unsigned int s;
        // The two numbers select the product state and the manufacturing plan series of a tree;
        // the fallback below maps them back to the serial types.
        if (type == VAL_PRODUCT_STATE) s = 18;
        else if (type == VAL_MANUF_PLAN) s = 19;
        else return BadValue(r, n, ATTR_TYPE, type, "expected ProductState or ManufacturingPlan");
        f.series = TreeS;
        f.tree = m->getTreeSeriesVariable(s);
        if (!f.tree) {
          // A model without branching keeps these revisions in its serial
          // series; a filter document written element by element names them
          // as a tree series whatever the model keeps.
          f.series = SerialS;
          f.serial = m->getSeriesVariable(s == 18 ? PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE
                                                  : PLMCfgEeSerialVar::SERIAL_MANUF_PLAN);
        }
        // Past this point one of the two pointers is set, which StartValue and RevisionOf rely on.
        // After the fallback the frame is a plain serial series, so ranges are ordered by sequence
        // number and not by branch.
        if (!f.tree && !f.serial)
          return Unresolved(r, "model " + Quote(modelName) + " has no " + Quote(type) + " series");
      }
      f.seriesLabel = "series " + Quote(type) + " of model " + Quote(modelName);
    } else if (m_tag == Tag_MILESTONES_TRACK) {
      if (!Check(r, n, atts, {{ATTR_DISCIPLINE, true}, {"Model", false}, {ATTR_PLMID, false},
                                      {ATTR_DESCRIPTION, false}},
                 a))
        return false;
      std::string discipline = a.Get(ATTR_DISCIPLINE);
      // Takes the first track of the model with this discipline, or gives null.
      auto trackOf = [&](PLMCfgEeModelDico& m) -> PLMCfgEeMilestonesVar* {
        for (PLMCfgEeMilestonesVar* t : m.getMilestonesTracks())
          if (t->getDiscipline().str() == discipline) return t;
        return nullptr;
      };
      PLMCfgEeModelDico* m = nullptr;
      if (const char* modelName = a.Get("Model")) {
        m = FindModel(modelName);
        if (!m) return Unresolved(r, "unknown model " + Quote(modelName));
      } else {
        m = ImpliedModel();
      }
      // With a model known, from the attribute or implied, a miss is final for every kind of
      // expression, unlike in StartFeature. All models are searched only when there is none.
      if (m) {
        f.track = trackOf(*m);
        if (!f.track)
          return Unresolved(r, "unknown milestone track " + Quote(discipline) + " in model " +
                                   Quote(m->getName().str()));
      } else {
        for (PLMCfgEeModelDico* each : m_context.GetModelDicos()) {
          PLMCfgEeMilestonesVar* t = trackOf(*each);
          // A second model with a track of this discipline makes the name ambiguous, since nothing
          // in the element says which is meant.
          if (t && f.track) return Fail(r, "milestone track " + Quote(discipline) + " is ambiguous: give the Model attribute");
          if (t) f.track = t;
        }
        if (!f.track) return Unresolved(r, "unknown milestone track " + Quote(discipline));
      }
      if (!CheckPLMID(r, a, ATTR_PLMID, *f.track, [&] { return "milestone track " + Quote(discipline); })) return false;
      f.series = TrackS;
      f.seriesLabel = "milestone track " + Quote(discipline);
    } else {
      if (!Check(r, n, atts, {{"Model", false}}, a)) return false;
      // The implied model is not used for dates: without the attribute dateModel stays null and is
      // handed to the range node that way.
      if (const char* modelName = a.Get("Model")) {
        f.dateModel = FindModel(modelName);
        if (!f.dateModel) return Unresolved(r, "unknown model " + Quote(modelName));
      }
      f.series = DatesS;
      f.seriesLabel = "dates";
    }
    // Assigns every field of the reused slot, so no Reset is needed here.
    NewFrame() = std::move(f);
    return true;
  }

  // Finds a revision by name and revision text through an index that is filled when a series is
  // first asked for and kept for the rest of the read. Many values in one series therefore cost
  // one pass over its revisions.
  PLMCfgEeDicoObject* RevisionOf(const Frame& f, const std::string& name, const std::string& revision) {
    // The address of the series identifies its index; one of the two pointers is set, see
    // StartSeries.
    const void* key = f.serial ? static_cast<const void*>(f.serial) : static_cast<const void*>(f.tree);
    auto& byKey = m_revisionCache[key];
    // A series without revisions is passed over again at each call, which costs nothing as there
    // is nothing to copy.
    if (byKey.empty()) {
      if (f.serial)
        for (const auto& kv : f.serial->getRevisions())
          byKey.emplace(kv.second->getName().str() + '\n' + kv.second->getRevision().str(), kv.second);
      else
        for (const auto& kv : f.tree->getElements())
          byKey.emplace(kv.second->getName().str() + '\n' + kv.second->getRevision().str(), kv.second);
    }
    // The line break keeps the two parts separate: without it, name "A" with revision "BC" would
    // equal name "AB" with revision "C". The key must be put together exactly as above.
    auto it = byKey.find(name + '\n' + revision);
    return it == byKey.end() ? nullptr : it->second;
  }

  // Turns a Single or a Range into one range node. A Single is read as a range whose two ends are
  // the same, so Name "5" on a unit series gives From 5 and To 5; a Range without To is
  // open-ended. Names are resolved before ends are compared, so an unknown end is reported as
  // unresolved and not as a bad order.
  bool StartValue(ORXCfgXMLSaxReader& r, const char* n, const std::vector<ORXCfgXMLAttribute>& atts) {
    Frame& s = Top();
    bool single = m_tag == Tag_SINGLE;
    // Product states, manufacturing plans and tree elements are identified by a name with a
    // revision. Units, milestones and dates need one text, and a Revision attribute on them is
    // refused by Check.
    bool revisions = (s.series == SerialS && s.serial->getType() != PLMCfgEeSerialVar::SERIAL_UNIT) ||
                     s.series == TreeS;
    Attributes a;
    bool ok;
    if (single)
      ok = revisions ? Check(r, n, atts,
                             {{ATTR_NAME, true}, {ATTR_REVISION, true}, {ATTR_PLMID, false}, {ATTR_DESCRIPTION, false}},
                             a)
                     : Check(r, n, atts, {{ATTR_NAME, true}, {ATTR_PLMID, false}, {ATTR_DESCRIPTION, false}},
                             a);
    else
      ok = revisions ? Check(r, n, atts,
                             {{ATTR_FROM, true}, {ATTR_FROM_REVISION, true}, {ATTR_TO, false},
                              {ATTR_TO_REVISION, false}, {"FromPLMID", false}, {"ToPLMID", false}},
                             a)
                     : Check(r, n, atts,
                             {{ATTR_FROM, true}, {ATTR_TO, false}, {"FromPLMID", false}, {"ToPLMID", false}}, a);
    if (!ok) return false;
    std::string from = single ? a.Get(ATTR_NAME) : a.Get(ATTR_FROM);
    const char* toText = single ? a.Get(ATTR_NAME) : a.Get(ATTR_TO);
    std::string fromRev, toRev;
    if (revisions) {
      fromRev = single ? a.Get(ATTR_REVISION) : a.Get(ATTR_FROM_REVISION);
      const char* tr = single ? a.Get(ATTR_REVISION) : a.Get(ATTR_TO_REVISION);
      // One without the other would leave the upper end half named. Both missing is allowed and
      // means an open range.
      if (!single && (toText != nullptr) != (tr != nullptr))
        return Fail(r, "\"To\" and \"ToRevision\" go together on " + Quote(n));
      if (tr) toRev = tr;
    }
    const char* fromPLMIDAttr = single ? ATTR_PLMID : "FromPLMID";
    PLMCfgEeNodeRef node;
    HRESULT rc = E_INVALIDARG;
    // For messages only: From 3 and To 7 read as "3".."7", and an open range ends after the dots.
    std::string rangeText = Quote(from) + (toText ? ".." + Quote(toText) : std::string(".."));
    if (s.series == SerialS && !revisions) {
      int lo = 0, hi = 0;
      if (!ParseInt(from.c_str(), lo)) return BadValue(r, n, single ? ATTR_NAME : ATTR_FROM, from, "expected a unit number");
      if (toText && !ParseInt(toText, hi)) return BadValue(r, n, ATTR_TO, toText, "expected a unit number");
      // The order is compared only when To is given. Otherwise hi is still 0, and an open range
      // from 5 would be refused because 0 is below 5. Equal ends pass.
      if (toText && hi < lo) return Fail(r, "range " + rangeText + " of " + s.seriesLabel + ": From is after To");
      rc = PLMCfgEeSerialRangeNode::MakeUnitRange(*s.serial, lo, hi, toText != nullptr, node);
    } else if (revisions) {
      PLMCfgEeDicoObject* lo = RevisionOf(s, from, fromRev);
      if (!lo) return Unresolved(r, "unknown revision " + Quote(from) + " " + Quote(fromRev) + " in " + s.seriesLabel);
      // Stays null for an open range, which is also how the node makers below are told that there
      // is no upper end.
      PLMCfgEeDicoObject* hi = nullptr;
      if (toText) {
        hi = RevisionOf(s, toText, toRev);
        if (!hi) return Unresolved(r, "unknown revision " + Quote(toText) + " " + Quote(toRev) + " in " + s.seriesLabel);
      }
      if (!CheckPLMID(r, a, fromPLMIDAttr, *lo, [&] { return "revision " + Quote(from) + " " + Quote(fromRev); }))
        return false;
      // A Single has one object, which was already checked through its PLMID attribute.
      if (hi && !single &&
          !CheckPLMID(r, a, "ToPLMID", *hi, [&] { return "revision " + Quote(toText) + " " + Quote(toRev); }))
        return false;
      if (s.series == SerialS) {
        // RevisionOf filled the index from this same series, so the objects have the type that the
        // series kind implies. Casting a null hi gives null, which keeps the range open.
        auto* l = static_cast<PLMCfgEeSerialVarValue*>(lo);
        auto* h = static_cast<PLMCfgEeSerialVarValue*>(hi);
        if (h && h->getSequenceNumber() < l->getSequenceNumber())
          return Fail(r, "range " + rangeText + " of " + s.seriesLabel + ": From is after To");
        rc = PLMCfgEeSerialRangeNode::MakeRevisionRange(*l, h, node);
      } else {
        auto* l = static_cast<PLMCfgEeTreeSeriesElement*>(lo);
        auto* h = static_cast<PLMCfgEeTreeSeriesElement*>(hi);
        // A tree has no single order, so the upper end must lie on a branch that starts at From. A
        // negative depth means it does not; for a Single both ends are the same element.
        if (h && h->getDepthBelow(*l) < 0)
          return Fail(r, "range " + rangeText + " of " + s.seriesLabel + ": To is not From nor below it");
        rc = PLMCfgEeTreeRangeNode::Make(*l, h, node);
      }
    } else if (s.series == TrackS) {
      PLMCfgEeMilestone* lo = s.track->getMilestone(PLMCfgInString(from));
      if (!lo) return Unresolved(r, "unknown milestone " + Quote(from) + " in " + s.seriesLabel);
      PLMCfgEeMilestone* hi = nullptr;
      if (toText) {
        hi = s.track->getMilestone(PLMCfgInString(toText));
        if (!hi) return Unresolved(r, "unknown milestone " + Quote(toText) + " in " + s.seriesLabel);
      }
      if (!CheckPLMID(r, a, fromPLMIDAttr, *lo, [&] { return "milestone " + Quote(from); })) return false;
      if (hi && !single && !CheckPLMID(r, a, "ToPLMID", *hi, [&] { return "milestone " + Quote(toText); }))
        return false;
      // Milestones are ordered by their position in the track, not by name.
      if (hi && s.track->getPosition(*hi) < s.track->getPosition(*lo))
        return Fail(r, "range " + rangeText + " of " + s.seriesLabel + ": From is after To");
      rc = PLMCfgEeMilestoneRangeNode::Make(*lo, hi, node);
    } else {
      long long lo = 0, hi = 0;
      if (!ParseDate(from.c_str(), lo))
        return BadValue(r, n, single ? ATTR_NAME : ATTR_FROM, from, "expected YYYY-MM-DDThh:mm:ssZ");
      if (toText && !ParseDate(toText, hi))
        return BadValue(r, n, ATTR_TO, toText, "expected YYYY-MM-DDThh:mm:ssZ");
      if (toText && hi < lo) return Fail(r, "range " + rangeText + " of " + s.seriesLabel + ": From is after To");
      // Without To, d2 is built from 0 and is not a real end; null is passed in its place.
      PLMCfgInDate d1(lo), d2(hi);
      rc = PLMCfgEeDateRangeNode::Make(d1, toText ? &d2 : nullptr, s.dateModel, node);
    }
    // Covers whatever the node makers refuse themselves, and a success without a node, so that a
    // null never enters the tree.
    if (FAILED(rc) || !node) return Fail(r, "range " + rangeText + " of " + s.seriesLabel + " is refused");
    Push(Value);
    Top().nodes.push_back(node);
    return true;
  }

  const PLMCfgEeExpressionContext& m_context;
  const PLMCfgXMLV2ExpressionData& m_data;
  const PLMCfgXMLV2IModelerContext& m_modeler;
  bool m_byPLMID;
  std::vector<Frame> m_frames;
  size_t m_depth = 0;
  Tag m_tag = Tag_Other;  // of the start tag being handled
  // Used for effectivities and changes; a filter compares with its own model instead.
  std::vector<PLMCfgEeModelDico*> m_contextsSeen;
  bool m_sawGlobal = false;
  bool m_sawSelection = false;
  // True while the Context of a filter is open.
  bool m_filterContext = false;
  bool m_sawFilterCriteria = false;
  // Indexes of RevisionOf by series address. They hold plain pointers, so the dictionaries must
  // not change during the read.
  std::unordered_map<const void*, std::unordered_map<std::string, PLMCfgEeDicoObject*>> m_revisionCache;
};

// Joins two criteria with And (either may be null).
PLMCfgEeNodeRef Join(const PLMCfgEeNodeRef& a, const PLMCfgEeNodeRef& b) {
  // Gives back an argument itself when the other is null, without copying it. Merge therefore
  // clones the criteria of the read expression before joining them.
  if (!a) return b;
  if (!b) return a;
  return PLMCfgEeNodeRef(new PLMCfgEeAnd(a, b));
}

// What the held expression and the read one say together, as a new expression.
// E_INVALIDARG when they are not of the same kind (or filters of two models).
HRESULT Merge(const PLMCfgEeExpression& in_held, const PLMCfgEeExpression& in_read, PLMCfgEeExpression*& out_merged,
              std::string& out_why) {
  // Works on a clone of the held expression, so any failure leaves the held one as it was and the
  // half-merged clone is destroyed on return.
  out_merged = nullptr;
  if (in_held.dType() != in_read.dType()) {
    out_why = std::string("the text is a ") + in_read.dType()->GetName() + " but the expression held is a " +
              in_held.dType()->GetName();
    return E_INVALIDARG;
  }
  std::unique_ptr<PLMCfgEeExpression> merged(in_held.clone());
  if (const auto* readFilter = PLMCfgEeFilterExpression::cast(&in_read)) {
    auto* f = PLMCfgEeFilterExpression::cast(merged.get());
    if (f->getModel() && readFilter->getModel() && f->getModel() != readFilter->getModel()) {
      out_why = "the two filters are on different models";
      return E_INVALIDARG;
    }
    // A held filter without a model takes that of the read one, which may be null as well.
    if (!f->getModel()) f->setModel(readFilter->getModel());
    for (const auto& s : readFilter->getSelections()) f->selectOption(*s.option, s.mode);
    // Cloned because the read expression is destroyed with the builder after a merge.
    for (const auto& v : readFilter->getEvolutionValues()) f->addEvolutionValue(v->clone());
    out_merged = merged.release();
    return S_OK;
  }
  // The reader makes three kinds of expression. Filters returned above and both sides have the
  // same type, so the casts to the multi-model base hold.
  const auto& readMulti = static_cast<const PLMCfgEeMultiModelExpression&>(in_read);
  auto* m = static_cast<PLMCfgEeMultiModelExpression*>(merged.get());
  PLMCfgEeNodeRef heldGlobal, readGlobal;
  m->getGlobalCriteria(heldGlobal);
  readMulti.getGlobalCriteria(readGlobal);
  // A held Global A and a read Global B become And(A, B). When the text has no Global, the held
  // one stays as cloned.
  if (readGlobal) m->setGlobalCriteria(Join(heldGlobal, readGlobal->clone()));
  for (const auto* mc : readMulti.getAllModelCriteria()) {
    // Null when the held expression says nothing about this model; Join then gives the read
    // criterion alone.
    const auto* held = m->getModelCriteria(*mc->getModel());
    PLMCfgEeNodeRef joined = Join(held ? held->getCriteria() : PLMCfgEeNodeRef(), mc->getCriteria()->clone());
    HRESULT rc = m->setModelCriteria(*mc->getModel(), joined);
    if (FAILED(rc)) {
      out_why = "too many models";
      return rc;
    }
  }
  if (const auto* readEff = PLMCfgEeEffectivityExpression::cast(&in_read)) {
    auto* e = PLMCfgEeEffectivityExpression::cast(merged.get());
    // The read operations are added after the held ones, in their own order. The list may be null,
    // hence the test.
    if (const PLMCfgInList* ops = readEff->getOperationStack()) {
      for (PLMCfgInObject* o : *ops) {
        auto* op = PLMCfgEeExpressionOperation::cast(o);
        PLMCfgEePredefEff* change = op->getChange();
        e->addOperation(op->getKind(), change, op->getRejectedFlag());
      }
    }
  }
  out_merged = merged.release();
  return S_OK;
}

}  // namespace

// Parses one text and gives the caller an expression to own. A null io_pExpression receives the
// new expression; a non-null one is replaced by the merge of both, and the old object is deleted,
// so other pointers to it become invalid. On failure io_pExpression is left untouched. Of the four
// flags, only in_byPLMID has an effect.
HRESULT ORXCfgXMLExprParser::Read(const ORXUnicodeString& in_text, const PLMCfgEeExpressionContext& in_context,
                                  const PLMCfgXMLV2ExpressionData& in_data,
                                  const PLMCfgXMLV2IModelerContext* in_pModelerContext,
                                  PLMCfgEeExpression*& io_pExpression, PLMCfgXMLV2ParserError& out_error,
                                  unsigned char, unsigned char in_byPLMID, unsigned char, unsigned char) {
  if (!in_pModelerContext) return E_INVALIDARG;
  ExprBuilder builder(in_context, in_data, *in_pModelerContext, in_byPLMID != 0);
  ORXCfgXMLSaxReader reader;
  ORXCfgXMLContent content;
  HRESULT rc = reader.Parse(in_text.str(), builder, content);
  PLMCfgEeExpression* merged = nullptr;
  // A merge needs a successful parse, since before that m_expr may be null or incomplete.
  if (SUCCEEDED(rc) && io_pExpression) {
    std::string why;
    if (FAILED(Merge(*io_pExpression, *builder.m_expr, merged, why))) {
      // The reader has finished without an error, so the content record is filled by hand, with
      // the root's position because the conflict concerns the whole text.
      content.status = ORXCfgXMLStatus_Invalid;
      content.position = builder.m_rootPosition;
      content.message = why;
      rc = E_INVALIDARG;
    }
  }
  // Comes before the return on failure, so that the caller gets the position and message together
  // with the code.
  if (content.IsError()) {
    out_error.status = content.status;
    out_error.line = content.position.line;
    out_error.column = content.position.column;
    out_error.message = PLMCfgInString(content.message);
  }
  if (FAILED(rc)) return rc;
  if (merged) {
    // Deleted only now that the merged expression is complete; it was the source of the clone.
    delete io_pExpression;
    io_pExpression = merged;
  } else {
    // Released, or the builder's destructor would delete the expression just handed to the caller.
    io_pExpression = builder.m_expr.release();
  }
  return S_OK;
}
