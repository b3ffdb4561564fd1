// ORXCfgXMLExprParser::Write: an engine expression as a document of the
// dialect, through ORXCfgXMLWriter, with the objects it names listed in the
// data record.
#include <string>
#include <unordered_set>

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

typedef ORXCfgXMLWriter::Attributes Attrs;

class ExprWriter {
public:
  ExprWriter(const PLMCfgXMLV2IModelerContext& in_modeler, PLMCfgXMLV2ExpressionData& io_data, bool in_descriptions,
             bool in_plmid)
      : m_modeler(in_modeler), m_data(io_data), m_descriptions(in_descriptions), m_plmid(in_plmid) {}

  HRESULT WriteExpression(const PLMCfgEeExpression& in_expr, ORXUnicodeString& out_text) {
    HRESULT rc = m_w.WriteStartDocument();
    if (SUCCEEDED(rc)) {
      if (const auto* f = PLMCfgEeFilterExpression::cast(&in_expr)) rc = WriteFilter(*f);
      else if (const auto* e = PLMCfgEeEffectivityExpression::cast(&in_expr)) rc = WriteMulti(*e, e);
      else if (const auto* c = PLMCfgEeChangeExpression::cast(&in_expr)) rc = WriteMulti(*c, nullptr);
      else rc = E_INVALIDARG;
    }
    if (SUCCEEDED(rc)) rc = m_w.WriteEndDocument();
    if (SUCCEEDED(rc)) rc = m_w.GetGeneratedXML(out_text);
    if (SUCCEEDED(rc)) rc = S_OK;
    return rc;
  }

private:
  HRESULT Start(const char* in_name, const Attrs& in_attrs) {
    if (++m_depth > ORXCfgXMLSaxReader::kMaxDepth) return E_INVALIDARG;  // could not be read back
    return m_w.WriteStartElement(in_name, in_attrs);
  }
  HRESULT End() {
    --m_depth;
    return m_w.WriteEndElement();
  }
  HRESULT Empty(const char* in_name, const Attrs& in_attrs) {
    if (m_depth + 1 > ORXCfgXMLSaxReader::kMaxDepth) return E_INVALIDARG;
    return m_w.WriteEmptyElement(in_name, in_attrs);
  }

  Attrs RootAttrs(const char* in_schema) {
    return {{ATTRIBUTE_NAMESPACE, CFG_NAMESPACE}, {ATTRIBUTE_XML_NAMESPACE, VAL_XML_NAMESPACE},
            {ATTRIBUTE_SCHEMA_LOCATION, in_schema}};
  }

  // PLMID and Description of a named object, as the flags ask.
  HRESULT AddFacts(Attrs& io_attrs, const PLMCfgInObject& in_object, const char* in_plmidAttr = ATTR_PLMID,
                   bool in_description = true) {
    if (m_plmid) {
      PLMCfgInString plmid;
      HRESULT rc = m_modeler.GetPLMID(in_object, plmid);
      if (FAILED(rc)) return rc;
      io_attrs.emplace_back(in_plmidAttr, plmid.str());
    }
    if (m_descriptions && in_description) {
      PLMCfgInString text;
      if (SUCCEEDED(m_modeler.GetDescription(in_object, text)) && !text.IsEmpty())
        io_attrs.emplace_back(ATTR_DESCRIPTION, text.str());
    }
    return S_OK;
  }

  void Named(PLMCfgInObject* in_entity) {
    if (in_entity && m_entities.insert(in_entity).second) m_data.GetPLMEntities().PutBack(in_entity);
  }

  HRESULT WriteMulti(const PLMCfgEeMultiModelExpression& in_expr, const PLMCfgEeEffectivityExpression* in_eff) {
    Attrs root = RootAttrs(in_eff ? EFFEXPR_SCHEMA_LOCATION : CHGEXPR_SCHEMA_LOCATION);
    if (in_eff && in_eff->m_domain != 0) root.emplace_back("Domain", std::to_string(in_eff->m_domain));
    HRESULT rc = Start(in_eff ? EFFEXPR_ELEMENT_ROOT : CHGEXPR_ELEMENT_ROOT, root);
    if (FAILED(rc)) return rc;
    PLMCfgEeNodeRef global;
    in_expr.getGlobalCriteria(global);
    if (global) {
      if (FAILED(rc = Start(ELEMENT_GLOBAL, {}))) return rc;
      if (FAILED(rc = WriteNode(*global, nullptr))) return rc;
      if (FAILED(rc = End())) return rc;
    }
    const PLMCfgEeTrue cleared;  // criteria cleared by a caller mean TRUE
    for (const auto* mc : in_expr.getAllModelCriteria()) {
      if (!mc->getModel()) return E_INVALIDARG;
      if (FAILED(rc = StartContext(*mc->getModel()))) return rc;
      const PLMCfgEeNode& criteria = mc->getCriteria() ? *mc->getCriteria() : static_cast<const PLMCfgEeNode&>(cleared);
      if (FAILED(rc = WriteNode(criteria, mc->getModel()))) return rc;
      if (FAILED(rc = End())) return rc;
    }
    if (in_eff) {
      if (const PLMCfgInList* ops = in_eff->getOperationStack()) {
        for (PLMCfgInObject* o : *ops) {
          const auto* op = PLMCfgEeExpressionOperation::cast(o);
          const char* kind = op->getKind() == PLMCfgEeExpressionOperation::CUT ? VAL_OP_CUT
                             : op->getKind() == PLMCfgEeExpressionOperation::CONSTRAIN ? VAL_OP_CONSTRAIN
                                                                                       : VAL_OP_EXTEND;
          Attrs a = {{ATTR_TYPE, kind}, {ATTR_CHANGE, op->getChange()->getName().str()}};
          if (op->getRejectedFlag()) a.emplace_back("Rejected", "true");
          if (FAILED(rc = Empty(ELEMENT_OPERATION, a))) return rc;
        }
      }
    }
    return End();
  }

  HRESULT StartContext(PLMCfgEeModelDico& in_model) {
    Attrs a = {{ATTR_HOLDER_TYPE, VAL_MODEL}, {ATTR_HOLDER_NAME, in_model.getName().str()}};
    HRESULT rc = AddFacts(a, in_model);
    if (FAILED(rc)) return rc;
    Named(&in_model);
    return Start(ELEMENT_CONTEXT, a);
  }

  HRESULT WriteFilter(const PLMCfgEeFilterExpression& in_filter) {
    Attrs root = RootAttrs(FILTEREXPR_SCHEMA_LOCATION);
    if (in_filter.m_view != 3) root.emplace_back("View", std::to_string(in_filter.m_view));
    HRESULT rc = Start(FILTEREXPR_ELEMENT_ROOT, root);
    if (FAILED(rc)) return rc;
    if (FAILED(rc = Start(ELEMENT_FILTERSELECTION, {{ATTR_SELECTIONMODE, VAL_STRICT}}))) return rc;
    PLMCfgEeModelDico* model = in_filter.getModel();
    if (model && FAILED(rc = StartContext(*model))) return rc;
    // Series values first, then the options, then milestones and dates.
    for (const auto& v : in_filter.getEvolutionValues()) {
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
    if (model && FAILED(rc = End())) return rc;
    if (FAILED(rc = End())) return rc;
    return End();
  }

  // The feature element around one option of in_feature; in_selectedBy is null
  // outside filters. The attribute lists are kept between calls for their room.
  HRESULT WriteOption(PLMCfgEeDicoObject& in_option, const PLMCfgEeDicoObject* in_feature,
                      const char* in_selectedBy) {
    if (!in_feature) return E_INVALIDARG;
    Attrs& fa = m_featureAttrs;
    fa.clear();
    fa.emplace_back(ATTR_TYPE, VAL_CONFIG_FEATURE);
    fa.emplace_back(ATTR_NAME, in_feature->getName().str());
    HRESULT rc = AddFacts(fa, *in_feature);
    if (FAILED(rc) || FAILED(rc = Start(ELEMENT_FEATURE, fa))) return rc;
    Attrs& oa = m_optionAttrs;
    oa.clear();
    oa.emplace_back(ATTR_TYPE, VAL_CONFIG_FEATURE);
    oa.emplace_back(ATTR_NAME, in_option.getName().str());
    if (in_selectedBy) oa.emplace_back(ATTR_SELECTEDBY, in_selectedBy);
    if (FAILED(rc = AddFacts(oa, in_option)) || FAILED(rc = Empty(ELEMENT_FEATURE, oa))) return rc;
    Named(&in_option);
    return End();
  }

  // Single when the range holds one position, else Range.
  HRESULT WriteBounds(const std::string& in_from, const std::string* in_fromRev, const PLMCfgInObject* in_fromObj,
                      bool in_bounded, const std::string& in_to, const std::string* in_toRev,
                      const PLMCfgInObject* in_toObj, bool in_same) {
    HRESULT rc;
    if (in_bounded && in_same) {
      Attrs a = {{ATTR_NAME, in_from}};
      if (in_fromRev) a.emplace_back(ATTR_REVISION, *in_fromRev);
      if (in_fromObj && FAILED(rc = AddFacts(a, *in_fromObj))) return rc;
      return Empty(ELEMENT_SINGLE, a);
    }
    Attrs a = {{ATTR_FROM, in_from}};
    if (in_fromRev) a.emplace_back(ATTR_FROM_REVISION, *in_fromRev);
    if (in_bounded) {
      a.emplace_back(ATTR_TO, in_to);
      if (in_toRev) a.emplace_back(ATTR_TO_REVISION, *in_toRev);
    }
    if (in_fromObj && FAILED(rc = AddFacts(a, *in_fromObj, "FromPLMID", false))) return rc;
    if (in_bounded && in_toObj && FAILED(rc = AddFacts(a, *in_toObj, "ToPLMID", false))) return rc;
    return Empty(ELEMENT_RANGE, a);
  }

  static const char* SerialType(PLMCfgEeSerialVar::SerialExternalType t) {
    return t == PLMCfgEeSerialVar::SERIAL_UNIT ? VAL_UNIT
           : t == PLMCfgEeSerialVar::SERIAL_MANUF_PLAN ? VAL_MANUF_PLAN : VAL_PRODUCT_STATE;
  }

  HRESULT WriteNode(const PLMCfgEeNode& in_node, const PLMCfgEeModelDico* in_contextModel) {
    HRESULT rc = S_OK;
    switch (in_node.getKind()) {
      case PLMCfgEeNode::NODE_TRUE:
        return Empty(ELEMENT_TRUE, {});
      case PLMCfgEeNode::NODE_FALSE:
        return Empty(ELEMENT_FALSE, {});
      case PLMCfgEeNode::NODE_AND:
      case PLMCfgEeNode::NODE_OR:
      case PLMCfgEeNode::NODE_NOT: {
        const char* name = in_node.getKind() == PLMCfgEeNode::NODE_AND  ? ELEMENT_AND
                           : in_node.getKind() == PLMCfgEeNode::NODE_OR ? ELEMENT_OR
                                                                        : ELEMENT_NOT;
        if (in_node.getChildCount() == 0) return Empty(name, {});
        if (FAILED(rc = Start(name, {}))) return rc;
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
        if (FAILED(rc = Start(ELEMENT_SERIAL_SERIES,
                              {{ATTR_TYPE, SerialType(series->getType())},
                               {ATTR_NAME, series->getModel().getName().str()}})))
          return rc;
        if (series->getType() == PLMCfgEeSerialVar::SERIAL_UNIT) {
          rc = WriteBounds(std::to_string(s.getFrom()), nullptr, nullptr, s.hasUpperBound(), std::to_string(s.getTo()),
                           nullptr, nullptr, s.getFrom() == s.getTo());
        } else {
          PLMCfgEeSerialVarValue* lo = s.getFromRevision();
          PLMCfgEeSerialVarValue* hi = s.getToRevision();
          if (!lo || (s.hasUpperBound() && !hi)) return E_INVALIDARG;
          std::string loRev = lo->getRevision().str(), hiRev = hi ? hi->getRevision().str() : std::string();
          rc = WriteBounds(lo->getName().str(), &loRev, lo, s.hasUpperBound(), hi ? hi->getName().str() : "", &hiRev,
                           hi, lo == hi);
          Named(lo);
          if (hi) Named(hi);
        }
        if (FAILED(rc)) return rc;
        return End();
      }
      case PLMCfgEeNode::NODE_TREE_RANGE: {
        const auto& t = static_cast<const PLMCfgEeTreeRangeNode&>(in_node);
        PLMCfgEeTreeSeriesVar& series = t.getSeries();
        if (FAILED(rc = Start(ELEMENT_TREE_SERIES,
                              {{ATTR_TYPE, series.getSeriesNumber() == 19 ? VAL_MANUF_PLAN : VAL_PRODUCT_STATE},
                               {ATTR_NAME, series.getModel().getName().str()}})))
          return rc;
        PLMCfgEeTreeSeriesElement* lo = t.getFrom();
        PLMCfgEeTreeSeriesElement* hi = t.getTo();
        std::string loRev = lo->getRevision().str(), hiRev = hi ? hi->getRevision().str() : std::string();
        rc = WriteBounds(lo->getName().str(), &loRev, lo, hi != nullptr, hi ? hi->getName().str() : "", &hiRev, hi,
                         lo == hi);
        Named(lo);
        if (hi) Named(hi);
        if (FAILED(rc)) return rc;
        return End();
      }
      case PLMCfgEeNode::NODE_DATE_RANGE: {
        const auto& d = static_cast<const PLMCfgEeDateRangeNode&>(in_node);
        Attrs a;
        if (d.getModel()) a.emplace_back("Model", d.getModel()->getName().str());
        if (FAILED(rc = Start(ELEMENT_DATES, a))) return rc;
        std::string lo = d.getFrom().toString().str(), hi = d.getTo().toString().str();
        if (FAILED(rc = WriteBounds(lo, nullptr, nullptr, d.hasUpperBound(), hi, nullptr, nullptr,
                                    d.getFrom() == d.getTo())))
          return rc;
        return End();
      }
      case PLMCfgEeNode::NODE_MILESTONE_RANGE: {
        const auto& m = static_cast<const PLMCfgEeMilestoneRangeNode&>(in_node);
        PLMCfgEeMilestonesVar& track = m.getTrack();
        Attrs a = {{ATTR_DISCIPLINE, track.getDiscipline().str()}};
        if (&track.getModel() != in_contextModel) a.emplace_back("Model", track.getModel().getName().str());
        if (FAILED(rc = AddFacts(a, track))) return rc;
        if (FAILED(rc = Start(ELEMENT_MILESTONES_TRACK, a))) return rc;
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
        const char* name = nullptr;
        if (PLMCfgEePredefEff::cast(eff)) {
          name = ELEMENT_CHANGE;
        } else if (PLMCfgEeBasicEff::cast(eff)) {
          name = ELEMENT_INHERITED;
          if (m_filterables.insert(eff).second) m_data.GetFilterables().PutBack(eff);
        } else {
          return E_INVALIDARG;
        }
        Attrs a = {{ATTR_NAME, eff->getName().str()}};
        if (FAILED(rc = AddFacts(a, *eff))) return rc;
        return Empty(name, a);
      }
    }
    return E_INVALIDARG;
  }

  ORXCfgXMLWriter m_w;
  const PLMCfgXMLV2IModelerContext& m_modeler;
  PLMCfgXMLV2ExpressionData& m_data;
  bool m_descriptions;
  bool m_plmid;
  int m_depth = 0;
  std::unordered_set<const PLMCfgInObject*> m_entities;
  Attrs m_featureAttrs, m_optionAttrs;  // WriteOption's, kept for their room
  std::unordered_set<const PLMCfgInObject*> m_filterables;
};

}  // namespace

HRESULT ORXCfgXMLExprParser::Write(const PLMCfgEeExpression& in_expression,
                                   const PLMCfgXMLV2IModelerContext* in_pModelerContext, ORXUnicodeString& out_text,
                                   PLMCfgXMLV2ExpressionData& out_data, unsigned char, unsigned char in_fillDescription,
                                   unsigned char in_withPLMID, unsigned char, unsigned char) {
  if (!in_pModelerContext) return E_INVALIDARG;
  // The lists get the named objects only when the whole text is written.
  PLMCfgXMLV2ExpressionData named;
  ExprWriter writer(*in_pModelerContext, named, in_fillDescription != 0, in_withPLMID != 0);
  ORXUnicodeString text;
  HRESULT rc = writer.WriteExpression(in_expression, text);
  if (FAILED(rc)) return rc;
  auto append = [](const PLMCfgInList& in_from, PLMCfgInList& io_to) {
    std::unordered_set<const PLMCfgInObject*> held(io_to.begin(), io_to.end());
    for (PLMCfgInObject* o : in_from)
      if (held.insert(o).second) io_to.PutBack(o);
  };
  append(named.GetPLMEntities(), out_data.GetPLMEntities());
  append(named.GetFilterables(), out_data.GetFilterables());
  out_text = text;
  return S_OK;
}
