#include "PLMCfgEeNode.h"

#include <string>

#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeEffectivity.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeNode, PLMCfgInObject)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeTrue, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeFalse, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeAnd, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeOr, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeNot, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeOptionNode, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeSerialRangeNode, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeTreeRangeNode, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeDateRangeNode, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeMilestoneRangeNode, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeNamedEffNode, PLMCfgEeNode)

namespace {

PLMCfgInString Joined(const std::vector<PLMCfgEeNodeRef>& in_children, const char* in_op) {
  PLMCfgInString text("(");
  for (size_t i = 0; i < in_children.size(); ++i) {
    if (i) text += in_op;
    text += in_children[i]->toString();
  }
  text += ")";
  return text;
}

bool SameChildren(const PLMCfgEeNode& a, const PLMCfgEeNode& b) {
  if (a.getChildCount() != b.getChildCount()) return false;
  for (int i = 0; i < a.getChildCount(); ++i)
    if (!a.getChild(i)->isSameAs(*b.getChild(i))) return false;
  return true;
}

const char* SeriesLabel(PLMCfgEeSerialVar::SerialExternalType in_type) {
  switch (in_type) {
    case PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE: return "ProductState";
    case PLMCfgEeSerialVar::SERIAL_UNIT: return "Unit";
    case PLMCfgEeSerialVar::SERIAL_MANUF_PLAN: return "ManufPlan";
  }
  return "Series";
}

}  // namespace

PLMCfgEeNode::~PLMCfgEeNode() = default;

bool PLMCfgEeNode::isSameAs(const PLMCfgEeNode& in_other) const {
  return getKind() == in_other.getKind() && SameChildren(*this, in_other);
}

// --- Constants and connectives ----------------------------------------------------

PLMCfgEeTrue::~PLMCfgEeTrue() = default;
PLMCfgEeNodeRef PLMCfgEeTrue::clone() const { return PLMCfgEeNodeRef(new PLMCfgEeTrue); }
PLMCfgInString PLMCfgEeTrue::toString() const { return PLMCfgInString("TRUE"); }

PLMCfgEeFalse::~PLMCfgEeFalse() = default;
PLMCfgEeNodeRef PLMCfgEeFalse::clone() const { return PLMCfgEeNodeRef(new PLMCfgEeFalse); }
PLMCfgInString PLMCfgEeFalse::toString() const { return PLMCfgInString("FALSE"); }

PLMCfgEeAnd::PLMCfgEeAnd(const PLMCfgEeNodeRef& in_a, const PLMCfgEeNodeRef& in_b) {
  addChild(in_a);
  addChild(in_b);
}
PLMCfgEeAnd::~PLMCfgEeAnd() = default;
PLMCfgEeNodeRef PLMCfgEeAnd::clone() const {
  auto* copy = new PLMCfgEeAnd;
  PLMCfgEeNodeRef ref(copy);
  for (const PLMCfgEeNodeRef& c : m_children) copy->m_children.push_back(c->clone());
  return ref;
}
PLMCfgEeNode* PLMCfgEeAnd::getChild(int in_index) const {
  return in_index >= 0 && in_index < getChildCount() ? m_children[static_cast<size_t>(in_index)].getNode() : nullptr;
}
HRESULT PLMCfgEeAnd::addChild(const PLMCfgEeNodeRef& in_child) {
  if (!in_child) return E_INVALIDARG;
  m_children.push_back(in_child);
  return S_OK;
}
PLMCfgInString PLMCfgEeAnd::toString() const {
  return m_children.empty() ? PLMCfgInString("TRUE") : Joined(m_children, " AND ");
}

PLMCfgEeOr::PLMCfgEeOr(const PLMCfgEeNodeRef& in_a, const PLMCfgEeNodeRef& in_b) {
  addChild(in_a);
  addChild(in_b);
}
PLMCfgEeOr::~PLMCfgEeOr() = default;
PLMCfgEeNodeRef PLMCfgEeOr::clone() const {
  auto* copy = new PLMCfgEeOr;
  PLMCfgEeNodeRef ref(copy);
  for (const PLMCfgEeNodeRef& c : m_children) copy->m_children.push_back(c->clone());
  return ref;
}
PLMCfgEeNode* PLMCfgEeOr::getChild(int in_index) const {
  return in_index >= 0 && in_index < getChildCount() ? m_children[static_cast<size_t>(in_index)].getNode() : nullptr;
}
HRESULT PLMCfgEeOr::addChild(const PLMCfgEeNodeRef& in_child) {
  if (!in_child) return E_INVALIDARG;
  m_children.push_back(in_child);
  return S_OK;
}
PLMCfgInString PLMCfgEeOr::toString() const {
  return m_children.empty() ? PLMCfgInString("FALSE") : Joined(m_children, " OR ");
}

PLMCfgEeNot::PLMCfgEeNot(const PLMCfgEeNodeRef& in_child)
    : m_child(in_child ? in_child : PLMCfgEeNodeRef(new PLMCfgEeTrue)) {}
PLMCfgEeNot::~PLMCfgEeNot() = default;
PLMCfgEeNodeRef PLMCfgEeNot::clone() const { return PLMCfgEeNodeRef(new PLMCfgEeNot(m_child->clone())); }
PLMCfgInString PLMCfgEeNot::toString() const { return PLMCfgInString("NOT ") + m_child->toString(); }

// --- Option ---------------------------------------------------------------------

PLMCfgEeOptionNode::PLMCfgEeOptionNode(PLMCfgEeDicoObject& in_option, PLMCfgEeDicoObject& in_feature,
                                       bool in_exclusive)
    : m_option(&in_option), m_feature(&in_feature), m_exclusive(in_exclusive) {}

HRESULT PLMCfgEeOptionNode::Make(PLMCfgEeDicoObject& in_option, PLMCfgEeNodeRef& out_node) {
  out_node.Reset();
  if (auto* value = PLMCfgEeSelectionValue::cast(in_option))
    out_node = PLMCfgEeNodeRef(new PLMCfgEeOptionNode(in_option, value->getVariable(), true));
  else if (auto* option = PLMCfgEeCatOptionVar::cast(in_option))
    out_node = PLMCfgEeNodeRef(new PLMCfgEeOptionNode(in_option, option->getVariable(), false));
  return out_node ? S_OK : E_INVALIDARG;
}
PLMCfgEeOptionNode::~PLMCfgEeOptionNode() = default;
PLMCfgEeNodeRef PLMCfgEeOptionNode::clone() const {
  return PLMCfgEeNodeRef(new PLMCfgEeOptionNode(*m_option, *m_feature, m_exclusive));
}
bool PLMCfgEeOptionNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* other = PLMCfgEeOptionNode::cast(in_other);
  return other && other->m_option == m_option;
}
PLMCfgInString PLMCfgEeOptionNode::toString() const {
  return m_feature->getName() + ":" + m_option->getName();
}

// --- Serial range ------------------------------------------------------------------

PLMCfgEeSerialRangeNode::PLMCfgEeSerialRangeNode(PLMCfgEeSerialVar& in_series, int in_from, int in_to,
                                                 bool in_hasUpperBound, PLMCfgEeSerialVarValue* in_fromRevision,
                                                 PLMCfgEeSerialVarValue* in_toRevision)
    : m_series(&in_series), m_from(in_from), m_to(in_hasUpperBound ? in_to : in_from),
      m_hasUpperBound(in_hasUpperBound), m_fromRevision(in_fromRevision), m_toRevision(in_toRevision) {}

HRESULT PLMCfgEeSerialRangeNode::MakeUnitRange(PLMCfgEeSerialVar& in_series, int in_from, int in_to,
                                               bool in_hasUpperBound, PLMCfgEeNodeRef& out_node) {
  out_node.Reset();
  if (in_series.getType() != PLMCfgEeSerialVar::SERIAL_UNIT) return E_INVALIDARG;
  if (in_hasUpperBound && in_to < in_from) return E_INVALIDARG;
  out_node = PLMCfgEeNodeRef(new PLMCfgEeSerialRangeNode(in_series, in_from, in_to, in_hasUpperBound, nullptr, nullptr));
  return S_OK;
}

HRESULT PLMCfgEeSerialRangeNode::MakeRevisionRange(PLMCfgEeSerialVarValue& in_from, PLMCfgEeSerialVarValue* in_to,
                                                   PLMCfgEeNodeRef& out_node) {
  out_node.Reset();
  if (in_to && (&in_to->getSeries() != &in_from.getSeries() || in_to->getSequenceNumber() < in_from.getSequenceNumber()))
    return E_INVALIDARG;
  out_node = PLMCfgEeNodeRef(new PLMCfgEeSerialRangeNode(in_from.getSeries(), in_from.getSequenceNumber(),
                                                         in_to ? in_to->getSequenceNumber() : 0, in_to != nullptr,
                                                         &in_from, in_to));
  return S_OK;
}
PLMCfgEeSerialRangeNode::~PLMCfgEeSerialRangeNode() = default;
PLMCfgEeNodeRef PLMCfgEeSerialRangeNode::clone() const {
  return PLMCfgEeNodeRef(
      new PLMCfgEeSerialRangeNode(*m_series, m_from, m_to, m_hasUpperBound, m_fromRevision, m_toRevision));
}
bool PLMCfgEeSerialRangeNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* o = PLMCfgEeSerialRangeNode::cast(in_other);
  return o && o->m_series == m_series && o->m_from == m_from && o->m_hasUpperBound == m_hasUpperBound &&
         (!m_hasUpperBound || o->m_to == m_to);
}
PLMCfgInString PLMCfgEeSerialRangeNode::toString() const {
  PLMCfgInString text = m_series->getModel().getName() + "." + SeriesLabel(m_series->getType()) + "[";
  if (m_fromRevision) {
    text += m_fromRevision->getName();
    text += "..";
    if (m_toRevision) text += m_toRevision->getName();
  } else {
    text += std::to_string(m_from).c_str();
    text += "..";
    if (m_hasUpperBound) text += std::to_string(m_to).c_str();
  }
  text += "]";
  return text;
}

// --- Tree range ----------------------------------------------------------------------

PLMCfgEeTreeRangeNode::PLMCfgEeTreeRangeNode(PLMCfgEeTreeSeriesElement& in_from, PLMCfgEeTreeSeriesElement* in_to)
    : m_from(&in_from), m_to(in_to) {}

HRESULT PLMCfgEeTreeRangeNode::Make(PLMCfgEeTreeSeriesElement& in_from, PLMCfgEeTreeSeriesElement* in_to,
                                    PLMCfgEeNodeRef& out_node) {
  out_node.Reset();
  if (in_to && in_to->getDepthBelow(in_from) < 0) return E_INVALIDARG;
  out_node = PLMCfgEeNodeRef(new PLMCfgEeTreeRangeNode(in_from, in_to));
  return S_OK;
}
PLMCfgEeTreeRangeNode::~PLMCfgEeTreeRangeNode() = default;
PLMCfgEeTreeSeriesVar& PLMCfgEeTreeRangeNode::getSeries() const { return m_from->getSeries(); }
PLMCfgEeNodeRef PLMCfgEeTreeRangeNode::clone() const { return PLMCfgEeNodeRef(new PLMCfgEeTreeRangeNode(*m_from, m_to)); }
bool PLMCfgEeTreeRangeNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* o = PLMCfgEeTreeRangeNode::cast(in_other);
  return o && o->m_from == m_from && o->m_to == m_to;
}
PLMCfgInString PLMCfgEeTreeRangeNode::toString() const {
  PLMCfgEeTreeSeriesVar& series = getSeries();
  PLMCfgInString text = series.getModel().getName() + ".Tree" + std::to_string(series.getSeriesNumber()).c_str() + "[";
  text += m_from->getName();
  text += "..";
  if (m_to) text += m_to->getName();
  text += "]";
  return text;
}

// --- Date range -------------------------------------------------------------------------

PLMCfgEeDateRangeNode::PLMCfgEeDateRangeNode(const PLMCfgInDate& in_from, const PLMCfgInDate* in_to,
                                             PLMCfgEeModelDico* in_model)
    : m_from(in_from), m_to(in_to ? *in_to : in_from), m_hasUpperBound(in_to != nullptr), m_model(in_model) {}

HRESULT PLMCfgEeDateRangeNode::Make(const PLMCfgInDate& in_from, const PLMCfgInDate* in_to, PLMCfgEeModelDico* in_model,
                                    PLMCfgEeNodeRef& out_node) {
  out_node.Reset();
  if (in_to && *in_to < in_from) return E_INVALIDARG;
  out_node = PLMCfgEeNodeRef(new PLMCfgEeDateRangeNode(in_from, in_to, in_model));
  return S_OK;
}
PLMCfgEeDateRangeNode::~PLMCfgEeDateRangeNode() = default;
PLMCfgEeNodeRef PLMCfgEeDateRangeNode::clone() const {
  return PLMCfgEeNodeRef(new PLMCfgEeDateRangeNode(m_from, m_hasUpperBound ? &m_to : nullptr, m_model));
}
bool PLMCfgEeDateRangeNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* o = PLMCfgEeDateRangeNode::cast(in_other);
  return o && o->m_from == m_from && o->m_hasUpperBound == m_hasUpperBound && (!m_hasUpperBound || o->m_to == m_to) &&
         o->m_model == m_model;
}
PLMCfgInString PLMCfgEeDateRangeNode::toString() const {
  PLMCfgInString text = m_model ? m_model->getName() + ".Date[" : PLMCfgInString("Date[");
  text += m_from.toString();
  text += "..";
  if (m_hasUpperBound) text += m_to.toString();
  text += "]";
  return text;
}

// --- Milestone range ------------------------------------------------------------------------

PLMCfgEeMilestoneRangeNode::PLMCfgEeMilestoneRangeNode(PLMCfgEeMilestone& in_from, PLMCfgEeMilestone* in_to)
    : m_from(&in_from), m_to(in_to) {}

HRESULT PLMCfgEeMilestoneRangeNode::Make(PLMCfgEeMilestone& in_from, PLMCfgEeMilestone* in_to,
                                         PLMCfgEeNodeRef& out_node) {
  out_node.Reset();
  if (in_to) {
    PLMCfgEeMilestonesVar& track = in_from.getTrack();
    if (&in_to->getTrack() != &track || track.getPosition(*in_to) < track.getPosition(in_from)) return E_INVALIDARG;
  }
  out_node = PLMCfgEeNodeRef(new PLMCfgEeMilestoneRangeNode(in_from, in_to));
  return S_OK;
}
PLMCfgEeMilestoneRangeNode::~PLMCfgEeMilestoneRangeNode() = default;
PLMCfgEeMilestonesVar& PLMCfgEeMilestoneRangeNode::getTrack() const { return m_from->getTrack(); }
PLMCfgEeNodeRef PLMCfgEeMilestoneRangeNode::clone() const {
  return PLMCfgEeNodeRef(new PLMCfgEeMilestoneRangeNode(*m_from, m_to));
}
bool PLMCfgEeMilestoneRangeNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* o = PLMCfgEeMilestoneRangeNode::cast(in_other);
  return o && o->m_from == m_from && o->m_to == m_to;
}
PLMCfgInString PLMCfgEeMilestoneRangeNode::toString() const {
  PLMCfgInString text = getTrack().getName() + "[" + m_from->getName() + "..";
  if (m_to) text += m_to->getName();
  text += "]";
  return text;
}

// --- Named effectivity --------------------------------------------------------------------------

PLMCfgEeNamedEffNode::PLMCfgEeNamedEffNode(PLMCfgEeEffectivity& in_effectivity) : m_effectivity(&in_effectivity) {}
PLMCfgEeNamedEffNode::~PLMCfgEeNamedEffNode() = default;
PLMCfgEeNodeRef PLMCfgEeNamedEffNode::clone() const { return PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*m_effectivity)); }
bool PLMCfgEeNamedEffNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* o = PLMCfgEeNamedEffNode::cast(in_other);
  return o && o->m_effectivity == m_effectivity;
}
PLMCfgInString PLMCfgEeNamedEffNode::toString() const { return PLMCfgInString("@") + m_effectivity->getName(); }
