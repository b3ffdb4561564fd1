// ORXCfgXMLExprParser::Write: an engine expression as a document of the
// dialect, through ORXCfgXMLWriter, with the objects it names listed in the
// data record.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "ORXCfgXMLExprParser.h"
#include "ORXCfgXMLSaxReader.h"
#include "ORXCfgXMLWriter.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2Tags.h"

namespace {

using Name = ORXCfgXMLWriter::Name;

// The names the dialect writes, each checked once.
const Name kEffRoot(EFFEXPR_ELEMENT_ROOT), kFilterRoot(FILTEREXPR_ELEMENT_ROOT), kChangeRoot(CHGEXPR_ELEMENT_ROOT);
const Name kFilterSelection(ELEMENT_FILTERSELECTION), kContext(ELEMENT_CONTEXT), kGlobal(ELEMENT_GLOBAL),
    kOperation(ELEMENT_OPERATION);
const Name kAnd(ELEMENT_AND), kOr(ELEMENT_OR), kNot(ELEMENT_NOT), kTrue(ELEMENT_TRUE), kFalse(ELEMENT_FALSE);
const Name kFeature(ELEMENT_FEATURE), kSerialSeries(ELEMENT_SERIAL_SERIES), kTreeSeries(ELEMENT_TREE_SERIES),
    kMilestonesTrack(ELEMENT_MILESTONES_TRACK), kDates(ELEMENT_DATES), kSingle(ELEMENT_SINGLE), kRange(ELEMENT_RANGE),
    kChange(ELEMENT_CHANGE), kInherited(ELEMENT_INHERITED);
const Name kNamespace(ATTRIBUTE_NAMESPACE), kXmlNamespace(ATTRIBUTE_XML_NAMESPACE),
    kSchemaLocation(ATTRIBUTE_SCHEMA_LOCATION), kDomain("Domain"), kView("View");
const Name kSelectionMode(ATTR_SELECTIONMODE), kHolderType(ATTR_HOLDER_TYPE), kHolderName(ATTR_HOLDER_NAME),
    kType(ATTR_TYPE), kNameAttr(ATTR_NAME), kRevision(ATTR_REVISION), kSelectedBy(ATTR_SELECTEDBY),
    kDiscipline(ATTR_DISCIPLINE), kFrom(ATTR_FROM), kTo(ATTR_TO), kFromRevision(ATTR_FROM_REVISION),
    kToRevision(ATTR_TO_REVISION), kChangeAttr(ATTR_CHANGE), kPLMID(ATTR_PLMID), kFromPLMID("FromPLMID"),
    kToPLMID("ToPLMID"), kDescription(ATTR_DESCRIPTION), kModel("Model"), kRejected("Rejected");

// The attributes of one element while it is made: values refer to the
// objects' own texts, or to texts the list keeps. More than an element of
// the dialect has make the element fail.
class Attrs {
public:
  Attrs() = default;
  // Copying is off because items can point into this object's own m_texts; a copied item would
  // still refer to the texts of the object it came from.
  Attrs(const Attrs&) = delete;
  Attrs& operator=(const Attrs&) = delete;

  // Stores the address of the name and a view of the value, so both must outlive the call that
  // writes the element. A ninth attribute is dropped and sets m_full instead of returning an
  // error, which keeps calls chainable; Start and Empty then refuse the element.
  Attrs& Add(const Name& in_name, std::string_view in_value) {
    if (m_count == kMax) m_full = true;
    else m_items[m_count++] = {&in_name, in_value};
    return *this;
  }
  // For values built on the spot, such as numbers or identifiers fetched from the modeler: the
  // text moves into m_texts and the item views it there. A fixed array is used since the texts
  // must stay put; in a growing vector, short strings would move and leave earlier views dangling.
  Attrs& Keep(const Name& in_name, std::string in_value) {
    if (m_kept == kMaxKept) {
      m_full = true;
      return *this;
    }
    m_texts[m_kept] = std::move(in_value);
    return Add(in_name, m_texts[m_kept++]);
  }
  void Clear() { m_count = m_kept = 0; m_full = false; }

  const ORXCfgXMLWriter::Attribute* Items() const { return m_items; }
  size_t Count() const { return m_count; }
  bool Full() const { return m_full; }

private:
  // The fullest element is a Range with revisions and PLMIDs: From, FromRevision, To, ToRevision,
  // FromPLMID and ToPLMID, so six attributes, two of them kept texts.
  static constexpr size_t kMax = 8, kMaxKept = 4;
  ORXCfgXMLWriter::Attribute m_items[kMax];
  size_t m_count = 0;
  std::string m_texts[kMaxKept];
  size_t m_kept = 0;
  bool m_full = false;
};

// Walks one expression depth first and emits elements as it goes, collecting the named objects on
// the way. Each step returns an HRESULT and the first failure ends the walk with elements still
// open, so after a failure neither the text nor the lists are to be used. One instance serves one
// expression, as depth and lists are not reset.
class ExprWriter {
public:
  ExprWriter(const PLMCfgXMLV2IModelerContext& in_modeler, bool in_descriptions, bool in_plmid)
      : m_modeler(in_modeler), m_descriptions(in_descriptions), m_plmid(in_plmid) {
    m_entityList.reserve(kScannedObjects);
  }

  // The dictionary objects and the filterables' effectivities the text
  // names, once each, in the order they first appear.
  const std::vector<PLMCfgInObject*>& Entities() const { return m_entityList; }
  const std::vector<PLMCfgInObject*>& Filterables() const { return m_filterableList; }

  // Picks the root by the expression's class; a class that none of the three casts accept gives
  // E_INVALIDARG. out_text is filled only after the document has been closed without error.
  HRESULT WriteExpression(const PLMCfgEeExpression& in_expr, ORXUnicodeString& out_text) {
    HRESULT rc = m_w.WriteStartDocument();
    if (SUCCEEDED(rc)) {
      if (const auto* f = PLMCfgEeFilterExpression::cast(&in_expr)) rc = WriteFilter(*f);
      else if (const auto* e = PLMCfgEeEffectivityExpression::cast(&in_expr)) rc = WriteMulti(*e, e);
      else if (const auto* c = PLMCfgEeChangeExpression::cast(&in_expr)) rc = WriteMulti(*c, nullptr);
      else rc = E_INVALIDARG;
    }
    if (SUCCEEDED(rc)) rc = m_w.WriteEndDocument();
    if (SUCCEEDED(rc)) rc = m_w.TakeGeneratedXML(out_text);
    // Folds other success codes, such as S_FALSE, into S_OK.
    if (SUCCEEDED(rc)) rc = S_OK;
    return rc;
  }

private:
  // Opens an element and counts its level. Each success must be paired with one End; after a
  // failure the count no longer matters, because callers give up at once.
  HRESULT Start(const Name& in_name, const Attrs& in_attrs) {
    if (++m_depth > ORXCfgXMLSaxReader::kMaxDepth) return E_INVALIDARG;  // could not be read back
    if (in_attrs.Full()) return E_INVALIDARG;
    return m_w.WriteStartElement(in_name, in_attrs.Items(), in_attrs.Count());
  }
  HRESULT Start(const Name& in_name) { return Start(in_name, Attrs()); }
  HRESULT End() {
    --m_depth;
    return m_w.WriteEndElement();
  }
  // An empty element takes up one level but leaves none open, hence the test on m_depth + 1
  // without changing m_depth. With kMaxDepth elements already open it fails, just as Start would.
  HRESULT Empty(const Name& in_name, const Attrs& in_attrs) {
    if (m_depth + 1 > ORXCfgXMLSaxReader::kMaxDepth) return E_INVALIDARG;
    if (in_attrs.Full()) return E_INVALIDARG;
    return m_w.WriteEmptyElement(in_name, in_attrs.Items(), in_attrs.Count());
  }
  HRESULT Empty(const Name& in_name) { return Empty(in_name, Attrs()); }

  static void RootAttrs(Attrs& io_attrs, const char* in_schema) {
    io_attrs.Add(kNamespace, CFG_NAMESPACE).Add(kXmlNamespace, VAL_XML_NAMESPACE).Add(kSchemaLocation, in_schema);
  }

  // PLMID and Description of a named object, as the flags ask.
  HRESULT AddFacts(Attrs& io_attrs, const PLMCfgInObject& in_object, const Name& in_plmidAttr = kPLMID,
                   bool in_description = true) {
    // A PLMID that was asked for and can't be had fails the whole write, whereas a description
    // that is missing or empty is simply left out.
    if (m_plmid) {
      PLMCfgInString plmid;
      HRESULT rc = m_modeler.GetPLMID(in_object, plmid);
      if (FAILED(rc)) return rc;
      // plmid is local to this block, so its text has to be kept by the list; a plain Add would
      // leave a view of a dead string.
      io_attrs.Keep(in_plmidAttr, plmid.str());
    }
    if (m_descriptions && in_description) {
      PLMCfgInString text;
      if (SUCCEEDED(m_modeler.GetDescription(in_object, text)) && !text.IsEmpty())
        io_attrs.Keep(kDescription, text.str());
    }
    return S_OK;
  }

  // Null is ignored. Add only answers whether the object is new, so the push must follow each time
  // it says yes; otherwise set and list would drift apart.
  void Named(PLMCfgInObject* in_entity) {
    if (in_entity && Add(m_entities, m_entityList, in_entity)) m_entityList.push_back(in_entity);
  }

  // Whether in_object is new to io_list: looked for in the list while it is
  // short, in io_set (filled then) once it is longer.
  static bool Add(std::unordered_set<const PLMCfgInObject*>& io_set, const std::vector<PLMCfgInObject*>& in_list,
                  PLMCfgInObject* in_object) {
    // Up to 31 held objects the list itself is searched and the set stays empty. When the list has
    // reached 32, the next call copies those 32 into the set and from then on the set decides,
    // with insert both testing and recording the object.
    if (in_list.size() < kScannedObjects) return std::find(in_list.begin(), in_list.end(), in_object) == in_list.end();
    if (io_set.empty()) io_set.insert(in_list.begin(), in_list.end());
    return io_set.insert(in_object).second;
  }
  static constexpr size_t kScannedObjects = 32;

  // in_eff is in_expr again under its own class, or null for a change expression; it selects the
  // root and schema and whether domain and operations are written. The order is global criteria,
  // then one context per model, then the operation stack.
  HRESULT WriteMulti(const PLMCfgEeMultiModelExpression& in_expr, const PLMCfgEeEffectivityExpression* in_eff) {
    Attrs root;
    RootAttrs(root, in_eff ? EFFEXPR_SCHEMA_LOCATION : CHGEXPR_SCHEMA_LOCATION);
    // Domain 0 is expressed by leaving the attribute out; a domain of 2 gives Domain="2".
    if (in_eff && in_eff->m_domain != 0) root.Keep(kDomain, std::to_string(in_eff->m_domain));
    HRESULT rc = Start(in_eff ? kEffRoot : kChangeRoot, root);
    if (FAILED(rc)) return rc;
    PLMCfgEeNodeRef global;
    in_expr.getGlobalCriteria(global);
    if (global) {
      if (FAILED(rc = Start(kGlobal))) return rc;
      // No context model is passed here, so each milestone track in the global criteria carries
      // its Model attribute.
      if (FAILED(rc = WriteNode(*global, nullptr))) return rc;
      if (FAILED(rc = End())) return rc;
    }
    const PLMCfgEeTrue cleared;  // criteria cleared by a caller mean TRUE
    for (const auto* mc : in_expr.getAllModelCriteria()) {
      // A context is identified by its model's name, so criteria without a model cannot be
      // written.
      if (!mc->getModel()) return E_INVALIDARG;
      if (FAILED(rc = StartContext(*mc->getModel()))) return rc;
      // The cast gives both arms the same base type, letting the reference bind to the node
      // itself.
      const PLMCfgEeNode& criteria = mc->getCriteria() ? *mc->getCriteria() : static_cast<const PLMCfgEeNode&>(cleared);
      if (FAILED(rc = WriteNode(criteria, mc->getModel()))) return rc;
      if (FAILED(rc = End())) return rc;
    }
    if (in_eff) {
      if (const PLMCfgInList* ops = in_eff->getOperationStack()) {
        for (PLMCfgInObject* o : *ops) {
          const auto* op = PLMCfgEeExpressionOperation::cast(o);
          // Any kind other than CUT and CONSTRAIN is written as an extension.
          const char* kind = op->getKind() == PLMCfgEeExpressionOperation::CUT ? VAL_OP_CUT
                             : op->getKind() == PLMCfgEeExpressionOperation::CONSTRAIN ? VAL_OP_CONSTRAIN
                                                                                       : VAL_OP_EXTEND;
          Attrs a;
          // The change is written by name alone: it gets no PLMID or description and is not added
          // to the entity list.
          a.Add(kType, kind).Add(kChangeAttr, op->getChange()->getName().str());
          if (op->getRejectedFlag()) a.Add(kRejected, "true");
          if (FAILED(rc = Empty(kOperation, a))) return rc;
        }
      }
    }
    return End();
  }

  // Leaves the context element open for the caller to fill and close with End. The model is
  // recorded here, before the criteria are walked, so it precedes objects first named inside its
  // context.
  HRESULT StartContext(PLMCfgEeModelDico& in_model) {
    Attrs a;
    a.Add(kHolderType, VAL_MODEL).Add(kHolderName, in_model.getName().str());
    HRESULT rc = AddFacts(a, in_model);
    if (FAILED(rc)) return rc;
    Named(&in_model);
    return Start(kContext, a);
  }

  HRESULT WriteFilter(const PLMCfgEeFilterExpression& in_filter) {
    Attrs root;
    RootAttrs(root, FILTEREXPR_SCHEMA_LOCATION);
    // View 3 is expressed by leaving the attribute out; a view of 1 gives View="1".
    if (in_filter.m_view != 3) root.Keep(kView, std::to_string(in_filter.m_view));
    HRESULT rc = Start(kFilterRoot, root);
    if (FAILED(rc)) return rc;
    Attrs selection;
    selection.Add(kSelectionMode, VAL_STRICT);
    if (FAILED(rc = Start(kFilterSelection, selection))) return rc;
    // The model may be null. Then no context is opened and the values go straight into the
    // selection element, and the closing code below has to make the same test.
    PLMCfgEeModelDico* model = in_filter.getModel();
    if (model && FAILED(rc = StartContext(*model))) return rc;
    // Series values first, then the options, then milestones and dates.
    for (const auto& v : in_filter.getEvolutionValues()) {
      // The evolution values are walked twice, and each pass picks two kinds. That puts series
      // ahead of the options and milestones and dates behind them, whatever order the filter holds
      // them in; within a pass the filter's order stays.
      int k = v->getKind();
      if ((k == PLMCfgEeNode::NODE_SERIAL_RANGE || k == PLMCfgEeNode::NODE_TREE_RANGE) &&
          FAILED(rc = WriteNode(*v, model)))
        return rc;
    }
    for (const auto& s : in_filter.getSelections()) {
      if (FAILED(rc = WriteOption(*s.option, PLMCfgEeOptionNode::FeatureOf(*s.option),
                                  PLMCfgEeFilterExpression::ModeName(s.mode))))
        return rc;
    }
    for (const auto& v : in_filter.getEvolutionValues()) {
      int k = v->getKind();
      if ((k == PLMCfgEeNode::NODE_MILESTONE_RANGE || k == PLMCfgEeNode::NODE_DATE_RANGE) &&
          FAILED(rc = WriteNode(*v, model)))
        return rc;
    }
    // Closes from the inside out: the context if one was opened, then the selection, then the
    // root.
    if (model && FAILED(rc = End())) return rc;
    if (FAILED(rc = End())) return rc;
    return End();
  }

  // The feature element around one option of in_feature; in_selectedBy is null
  // outside filters.
  HRESULT WriteOption(PLMCfgEeDicoObject& in_option, const PLMCfgEeDicoObject* in_feature,
                      const char* in_selectedBy) {
    // Tested before anything is written, since the option's element needs its feature's element
    // around it.
    if (!in_feature) return E_INVALIDARG;
    HRESULT rc = S_OK;
    {
      Attrs fa;
      fa.Add(kType, VAL_CONFIG_FEATURE).Add(kNameAttr, in_feature->getName().str());
      if (FAILED(rc = AddFacts(fa, *in_feature)) || FAILED(rc = Start(kFeature, fa))) return rc;
    }
    Attrs oa;
    // Feature and option share one element name and one Type value; nesting alone tells them
    // apart, the inner one being the option.
    oa.Add(kType, VAL_CONFIG_FEATURE).Add(kNameAttr, in_option.getName().str());
    if (in_selectedBy) oa.Add(kSelectedBy, in_selectedBy);
    if (FAILED(rc = AddFacts(oa, in_option)) || FAILED(rc = Empty(kFeature, oa))) return rc;
    // Only the option goes into the entity list; the enclosing feature is written but not listed.
    Named(&in_option);
    return End();
  }

  // Single when the range holds one position, else Range.
  HRESULT WriteBounds(const std::string& in_from, const std::string* in_fromRev, const PLMCfgInObject* in_fromObj,
                      bool in_bounded, const std::string& in_to, const std::string* in_toRev,
                      const PLMCfgInObject* in_toObj, bool in_same) {
    HRESULT rc;
    Attrs a;
    // in_same counts only for a bounded range. From 5 to 5 gives a Single named 5, 5 to 9 gives a
    // Range with From 5 and To 9, and 5 without an upper bound gives a Range with From alone,
    // whatever in_to and in_same hold.
    if (in_bounded && in_same) {
      a.Add(kNameAttr, in_from);
      if (in_fromRev) a.Add(kRevision, *in_fromRev);
      if (in_fromObj && FAILED(rc = AddFacts(a, *in_fromObj))) return rc;
      return Empty(kSingle, a);
    }
    // The attributes view the caller's strings, which is enough: even temporaries passed as
    // arguments live until this call returns, and the element is written before that.
    a.Add(kFrom, in_from);
    if (in_fromRev) a.Add(kFromRevision, *in_fromRev);
    if (in_bounded) {
      a.Add(kTo, in_to);
      if (in_toRev) a.Add(kToRevision, *in_toRev);
    }
    // Each end has its own PLMID attribute. Descriptions are switched off for ranges, as two
    // Description attributes on one element would not be well-formed XML.
    if (in_fromObj && FAILED(rc = AddFacts(a, *in_fromObj, kFromPLMID, false))) return rc;
    if (in_bounded && in_toObj && FAILED(rc = AddFacts(a, *in_toObj, kToPLMID, false))) return rc;
    return Empty(kRange, a);
  }

  static const char* SerialType(PLMCfgEeSerialVar::SerialExternalType t) {
    return t == PLMCfgEeSerialVar::SERIAL_UNIT ? VAL_UNIT
           : t == PLMCfgEeSerialVar::SERIAL_MANUF_PLAN ? VAL_MANUF_PLAN : VAL_PRODUCT_STATE;
  }

  // A series element: its type and its model's name.
  HRESULT StartSeries(const Name& in_element, const char* in_type, const PLMCfgEeModelDico& in_model) {
    Attrs a;
    // The model is named here but not added to the entity list; only the series values at the
    // range's ends are.
    a.Add(kType, in_type).Add(kNameAttr, in_model.getName().str());
    return Start(in_element, a);
  }

  // Recurses over the tree, writing one element or one nested group per node. Recursion into
  // children passes through Start, so a tree nested beyond kMaxDepth ends in E_INVALIDARG.
  // in_contextModel is the model of the enclosing context, or null, and matters only to milestone
  // tracks.
  HRESULT WriteNode(const PLMCfgEeNode& in_node, const PLMCfgEeModelDico* in_contextModel) {
    HRESULT rc = S_OK;
    switch (in_node.getKind()) {
      case PLMCfgEeNode::NODE_TRUE:
        return Empty(kTrue);
      case PLMCfgEeNode::NODE_FALSE:
        return Empty(kFalse);
      case PLMCfgEeNode::NODE_AND:
      case PLMCfgEeNode::NODE_OR:
      case PLMCfgEeNode::NODE_NOT: {
        const Name& name = in_node.getKind() == PLMCfgEeNode::NODE_AND  ? kAnd
                           : in_node.getKind() == PLMCfgEeNode::NODE_OR ? kOr
                                                                        : kNot;
        // An operator without children becomes a single empty element rather than a start and end
        // pair.
        if (in_node.getChildCount() == 0) return Empty(name);
        if (FAILED(rc = Start(name))) return rc;
        for (int i = 0; i < in_node.getChildCount(); ++i)
          if (FAILED(rc = WriteNode(*in_node.getChild(i), in_contextModel))) return rc;
        return End();
      }
      case PLMCfgEeNode::NODE_OPTION: {
        const auto& o = static_cast<const PLMCfgEeOptionNode&>(in_node);
        return WriteOption(*o.getOption(), o.getFeature(), nullptr);
      }
      case PLMCfgEeNode::NODE_SERIAL_RANGE: {
        const auto& s = static_cast<const PLMCfgEeSerialRangeNode&>(in_node);
        PLMCfgEeSerialVar* series = s.getSeries();
        if (FAILED(rc = StartSeries(kSerialSeries, SerialType(series->getType()), series->getModel()))) return rc;
        // Unit series have plain numbers as bounds, compared by value, with no revisions or
        // objects to list. The other types have value objects as bounds, each with a name and a
        // revision, and count as one position when both ends are the same object.
        if (series->getType() == PLMCfgEeSerialVar::SERIAL_UNIT) {
          rc = WriteBounds(std::to_string(s.getFrom()), nullptr, nullptr, s.hasUpperBound(), std::to_string(s.getTo()),
                           nullptr, nullptr, s.getFrom() == s.getTo());
        } else {
          PLMCfgEeSerialVarValue* lo = s.getFromRevision();
          PLMCfgEeSerialVarValue* hi = s.getToRevision();
          // Refused here because lo is dereferenced just below, and a bounded range without its
          // upper object would have no To to write.
          if (!lo || (s.hasUpperBound() && !hi)) return E_INVALIDARG;
          std::string loRev = lo->getRevision().str(), hiRev = hi ? hi->getRevision().str() : std::string();
          // With no upper object, an empty name and revision are passed only to fill the
          // parameters; WriteBounds does not read them for an unbounded range.
          rc = WriteBounds(lo->getName().str(), &loRev, lo, s.hasUpperBound(), hi ? hi->getName().str() : "", &hiRev,
                           hi, lo == hi);
          // Lower end before upper, which fixes their order in the list; when both are the same
          // object, the second call finds it there and adds nothing.
          Named(lo);
          if (hi) Named(hi);
        }
        if (FAILED(rc)) return rc;
        return End();
      }
      case PLMCfgEeNode::NODE_TREE_RANGE: {
        const auto& t = static_cast<const PLMCfgEeTreeRangeNode&>(in_node);
        PLMCfgEeTreeSeriesVar& series = t.getSeries();
        // Series number 19 is written as VAL_MANUF_PLAN and every other number as
        // VAL_PRODUCT_STATE.
        if (FAILED(rc = StartSeries(kTreeSeries, series.getSeriesNumber() == 19 ? VAL_MANUF_PLAN : VAL_PRODUCT_STATE,
                                    series.getModel())))
          return rc;
        PLMCfgEeTreeSeriesElement* lo = t.getFrom();
        PLMCfgEeTreeSeriesElement* hi = t.getTo();
        std::string loRev = lo->getRevision().str(), hiRev = hi ? hi->getRevision().str() : std::string();
        // A tree range has no separate flag here: a null upper element is what makes it unbounded.
        // Milestone ranges below work the same way.
        rc = WriteBounds(lo->getName().str(), &loRev, lo, hi != nullptr, hi ? hi->getName().str() : "", &hiRev, hi,
                         lo == hi);
        Named(lo);
        if (hi) Named(hi);
        if (FAILED(rc)) return rc;
        return End();
      }
      case PLMCfgEeNode::NODE_DATE_RANGE: {
        const auto& d = static_cast<const PLMCfgEeDateRangeNode&>(in_node);
        {
          Attrs a;
          // The Model attribute appears only if the date range is tied to a model.
          if (d.getModel()) a.Add(kModel, d.getModel()->getName().str());
          if (FAILED(rc = Start(kDates, a))) return rc;
        }
        // Both dates are turned into text even when the range is open; the upper text is then
        // passed along but not written.
        std::string lo = d.getFrom().toString().str(), hi = d.getTo().toString().str();
        if (FAILED(rc = WriteBounds(lo, nullptr, nullptr, d.hasUpperBound(), hi, nullptr, nullptr,
                                    d.getFrom() == d.getTo())))
          return rc;
        return End();
      }
      case PLMCfgEeNode::NODE_MILESTONE_RANGE: {
        const auto& m = static_cast<const PLMCfgEeMilestoneRangeNode&>(in_node);
        PLMCfgEeMilestonesVar& track = m.getTrack();
        {
          Attrs a;
          a.Add(kDiscipline, track.getDiscipline().str());
          // The model is spelled out only when it differs from the enclosing context's. In a
          // context for model A, a track of A has no Model attribute and a track of B gets one.
          // The comparison is by object address, not by name.
          if (&track.getModel() != in_contextModel) a.Add(kModel, track.getModel().getName().str());
          if (FAILED(rc = AddFacts(a, track))) return rc;
          if (FAILED(rc = Start(kMilestonesTrack, a))) return rc;
        }
        // Recorded before its milestones, so that a track seen for the first time precedes them in
        // the entity list.
        Named(&track);
        PLMCfgEeMilestone* lo = m.getFrom();
        PLMCfgEeMilestone* hi = m.getTo();
        if (FAILED(rc = WriteBounds(lo->getName().str(), nullptr, lo, hi != nullptr, hi ? hi->getName().str() : "",
                                    nullptr, hi, lo == hi)))
          return rc;
        Named(lo);
        if (hi) Named(hi);
        return End();
      }
      case PLMCfgEeNode::NODE_NAMED_EFF: {
        PLMCfgEeEffectivity* eff = static_cast<const PLMCfgEeNamedEffNode&>(in_node).getEffectivity();
        const Name* name = nullptr;
        // This cast is tried first, so an effectivity that both casts accept is written as a
        // Change.
        if (PLMCfgEePredefEff::cast(eff)) {
          name = &kChange;
        } else if (PLMCfgEeBasicEff::cast(eff)) {
          name = &kInherited;
          // Inherited effectivities go to the filterables list, apart from the dictionary objects;
          // a Change goes to neither list.
          if (Add(m_filterables, m_filterableList, eff)) m_filterableList.push_back(eff);
        } else {
          return E_INVALIDARG;
        }
        Attrs a;
        a.Add(kNameAttr, eff->getName().str());
        if (FAILED(rc = AddFacts(a, *eff))) return rc;
        return Empty(*name, a);
      }
    }
    // Reached for node kinds without a case above, which fails the write instead of silently
    // dropping part of the expression.
    return E_INVALIDARG;
  }

  ORXCfgXMLWriter m_w;
  // Held by reference, so the context must outlive the writer.
  const PLMCfgXMLV2IModelerContext& m_modeler;
  bool m_descriptions;
  bool m_plmid;
  // Number of elements now open, the root included; it is back to 0 once the root is closed.
  int m_depth = 0;
  // Lookup aids for the two lists below; each stays empty until its list has kScannedObjects
  // entries.
  std::unordered_set<const PLMCfgInObject*> m_entities, m_filterables;
  std::vector<PLMCfgInObject*> m_entityList, m_filterableList;
};

}  // namespace

// The caller's text and lists change only on success: the text is built in a local string and the
// objects in the writer's own lists, and both are handed over at the end. The unnamed flags have
// no effect here.
HRESULT ORXCfgXMLExprParser::Write(const PLMCfgEeExpression& in_expression,
                                   const PLMCfgXMLV2IModelerContext* in_pModelerContext, ORXUnicodeString& out_text,
                                   PLMCfgXMLV2ExpressionData& out_data, unsigned char, unsigned char in_fillDescription,
                                   unsigned char in_withPLMID, unsigned char, unsigned char) {
  if (!in_pModelerContext) return E_INVALIDARG;
  ExprWriter writer(*in_pModelerContext, in_fillDescription != 0, in_withPLMID != 0);
  ORXUnicodeString text;
  HRESULT rc = writer.WriteExpression(in_expression, text);
  if (FAILED(rc)) return rc;
  // The lists get the named objects only when the whole text is written.
  auto append = [](const std::vector<PLMCfgInObject*>& in_from, PLMCfgInList& io_to) {
    // Makes room for the case where nothing is shared; with duplicates, some of it stays unused.
    io_to.Reserve(static_cast<size_t>(io_to.GetLength()) + in_from.size());
    if (io_to.IsEmpty()) {  // the writer's lists hold each object once already
      for (PLMCfgInObject* o : in_from) io_to.PutBack(o);
      return;
    }
    // The caller's list may already hold objects from earlier work. Seeding the set with them
    // keeps them from being added again: a list of A, B joined with B, C becomes A, B, C, with the
    // old entries still in front.
    std::unordered_set<const PLMCfgInObject*> held(io_to.begin(), io_to.end());
    for (PLMCfgInObject* o : in_from)
      if (held.insert(o).second) io_to.PutBack(o);
  };
  append(writer.Entities(), out_data.GetPLMEntities());
  append(writer.Filterables(), out_data.GetFilterables());
  out_text = std::move(text);
  return S_OK;
}
