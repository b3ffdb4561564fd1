/*
 * Turns configuration expressions into boolean formulas over a numbered table of criteria, and
 * turns sums of products over that table back into expression nodes. Collect walks the expressions
 * and registers each criterion it meets; Freeze then sorts the table, renumbers it and copies it
 * into m_space; after that Function and Criteria build formulas in m_f, and NodeOf with Literal
 * goes the opposite way. m_pending, m_index and m_space share one numbering, so an index obtained
 * before Freeze must not be kept across it. ModelsOf and ChangesOf stand apart from that sequence:
 * they only gather models and change identifiers from an expression.
 */
#include "PLMCfgEeSemanticUniverse.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeMultiModelExpression.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgInList.h"

using namespace PLMCfgCore;
typedef PLMCfgFltCriterion C;

namespace {

// Sort key for Freeze. No model gives -1 and so sorts ahead of position 0; a model its context
// does not list gives LLONG_MAX / 2, which sorts after any real position.
long long ModelIndex(const PLMCfgEeModelDico* in_model) {
  if (!in_model) return -1;
  const PLMCfgEeExpressionContext* ctx = in_model->GetContext();
  if (ctx) {
    const auto& models = ctx->GetModelDicos();
    for (size_t i = 0; i < models.size(); ++i)
      if (models[i] == in_model) return static_cast<long long>(i);
  }
  return LLONG_MAX / 2;
}

// The result points into tmp, so the caller must keep tmp alive while it reads the stack. Null
// stands for three cases alike: not an effectivity expression, a failed read, and no stack at all.
// Only the first stack is used.
const std::vector<PLMCfgEeExpressionOperation*>* StackOf(const PLMCfgEeExpression& in_expr,
                                                          std::vector<std::vector<PLMCfgEeExpressionOperation*>>& tmp) {
  const PLMCfgEeEffectivityExpression* eff = PLMCfgEeEffectivityExpression::cast(&in_expr);
  if (!eff || FAILED(eff->getOperationStack(tmp)) || tmp.empty()) return nullptr;
  return &tmp[0];
}

// Walks connectives down to named effectivities. Only predefined ones are recorded, but the
// expression of any named one is followed, so a change reached through an ordinary named
// effectivity is found too. io_seen makes a second reference to the same effectivity in one walk
// cost nothing.
void CollectChangesOfNode(const PLMCfgEeNode& in_node, std::set<PLMCfgInGuid>& io_changes,
                          std::set<const PLMCfgEeEffectivity*>& io_seen) {
  if (in_node.getKind() == PLMCfgEeNode::NODE_NAMED_EFF) {
    const PLMCfgEeEffectivity* eff = static_cast<const PLMCfgEeNamedEffNode&>(in_node).getEffectivity();
    if (!eff || !io_seen.insert(eff).second) return;
    if (PLMCfgEePredefEff::cast(eff)) io_changes.insert(eff->getGuid());
    if (eff->getExpr()) PLMCfgEeSemanticUniverse::ChangesOf(*eff->getExpr(), io_changes);
    return;
  }
  for (int i = 0; i < in_node.getChildCount(); ++i)
    if (in_node.getChild(i)) CollectChangesOfNode(*in_node.getChild(i), io_changes, io_seen);
}

}  // namespace

// Decides whether an operation counts in a view. View 1 takes officialized changes only; view 2
// takes any defined change that is not rejected, so a defined change that is not yet officialized
// counts in 2 but not in 1. Any other view applies no operation at all. FunctionRec dereferences
// the change after a true result, so true must keep implying that the change is not null.
bool PLMCfgEeSemanticUniverse::Applies(const PLMCfgEeExpressionOperation& in_op, int in_view) {
  const PLMCfgEePredefEff* c = in_op.getChange();
  if (!c || in_op.isRejected()) return false;
  if (in_view == 1) return c->getPublicationStatus() == PLMCfgEePredefEff::OFFICIALIZED;
  if (in_view == 2) return c->isDefined() != 0 && c->getPublicationStatus() != PLMCfgEePredefEff::REJECTED;
  return false;
}

// Finds or adds the criterion for a kind and an object. Identity is the kind together with the
// object's address, not its GUID. Until Freeze the index is the order of first sight; afterwards
// the call is a pure lookup, because a new entry would have no counterpart in m_space. A null
// object is accepted for kDate only, where it means dates tied to no model.
HRESULT PLMCfgEeSemanticUniverse::Register(int in_kind, const PLMCfgInObject* in_object, uint32_t& out_index) {
  auto key = std::make_pair(in_kind, in_object);
  auto it = m_index.find(key);
  if (it != m_index.end()) {
    out_index = it->second;
    return S_OK;
  }
  if (m_frozen) return E_INVALIDARG;  // a criterion Collect did not see
  Pending p;
  p.crit.kind = static_cast<uint8_t>(in_kind);
  p.object = in_object;
  // Arrival order, the last tie-breaker in Freeze.
  p.seen = m_pending.size();
  switch (in_kind) {
    case C::kExclusiveFeature: {
      const PLMCfgEeSelectionVar* f = static_cast<const PLMCfgEeSelectionVar*>(in_object);
      p.crit.id = f->getGuid();
      p.crit.values.reserve(f->getValues().size());
      p.values.reserve(f->getValues().size());
      // The position of a value in p.values is the option number that atoms and literals carry, so
      // crit.values and p.values must be filled in step, here and in the other cases.
      for (PLMCfgEeSelectionValue* v : f->getValues()) {
        p.crit.values.push_back(v->getGuid());
        p.values.push_back(v);
      }
      break;
    }
    case C::kFeature: {
      const PLMCfgEeCategory* f = static_cast<const PLMCfgEeCategory*>(in_object);
      p.crit.id = f->getGuid();
      p.crit.values.reserve(f->getOptionVars().size());
      p.values.reserve(f->getOptionVars().size());
      for (PLMCfgEeCatOptionVar* v : f->getOptionVars()) {
        p.crit.values.push_back(v->getGuid());
        p.values.push_back(v);
      }
      break;
    }
    case C::kUnit:
    case C::kSerial: {
      const PLMCfgEeSerialVar* s = static_cast<const PLMCfgEeSerialVar*>(in_object);
      // The identifier is that of the model, not of the series, so crit.series is what tells two
      // series of one model apart. The keys run parallel to the values, and Literal compares them
      // with range bounds to find the revisions a range covers.
      p.crit.id = s->getModel().getGuid();
      p.crit.series = static_cast<uint8_t>(s->getType());
      for (const auto& r : s->getRevisions()) {
        p.crit.values.push_back(r.second->getGuid());
        p.crit.keys.push_back(r.first);
        p.values.push_back(r.second);
      }
      p.a = ModelIndex(&s->getModel());
      // Rank within one model: product states 0, units 1, other serials 2, trees 3 or 4, dates 5,
      // milestone tracks from 10 up. Together with p.a this keeps all the non-feature criteria of
      // a model next to each other after sorting.
      p.b = s->getType() == PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE ? 0 : s->getType() == PLMCfgEeSerialVar::SERIAL_UNIT ? 1 : 2;
      break;
    }
    case C::kTree: {
      const PLMCfgEeTreeSeriesVar* t = static_cast<const PLMCfgEeTreeSeriesVar*>(in_object);
      p.crit.id = t->getModel().getGuid();
      p.crit.series = static_cast<uint8_t>(t->getSeriesNumber());
      // Needs two passes, since an element's parent may be listed after it: the first fixes every
      // position, the second writes each element's key as its parent's position, or -1 for a root.
      // With A a root, B under A and C under B, listed in that order, the keys are -1, 0, 1.
      std::map<const PLMCfgInObject*, int64_t> pos;
      for (const auto& e : t->getElements()) {
        pos[e.second] = static_cast<int64_t>(p.values.size());
        p.values.push_back(e.second);
        p.crit.values.push_back(e.second->getGuid());
      }
      for (const auto& e : t->getElements())
        p.crit.keys.push_back(e.second->getParent() ? pos[e.second->getParent()] : -1);
      p.a = ModelIndex(&t->getModel());
      p.b = t->getSeriesNumber() == 18 ? 3 : 4;
      break;
    }
    case C::kDate: {
      const PLMCfgEeModelDico* m = static_cast<const PLMCfgEeModelDico*>(in_object);
      // Without a model the identifier keeps its initial value and ModelIndex gives -1, which puts
      // this criterion before those of the models in its group.
      if (m) p.crit.id = m->getGuid();
      p.a = ModelIndex(m);
      p.b = 5;
      break;
    }
    case C::kMilestone: {
      const PLMCfgEeMilestonesVar* t = static_cast<const PLMCfgEeMilestonesVar*>(in_object);
      p.crit.id = t->getGuid();
      for (PLMCfgEeMilestone* m : t->getMilestones()) {
        p.crit.values.push_back(m->getGuid());
        p.values.push_back(m);
      }
      p.a = ModelIndex(&t->getModel());
      const auto& tracks = t->getModel().getMilestonesTracks();
      // The offset of 10 keeps tracks behind the date rank of 5; the third track of a model gets
      // 12. A track the model does not list gets the rank just past the last one.
      p.b = 10 + (std::find(tracks.begin(), tracks.end(), t) - tracks.begin());
      break;
    }
    case C::kNamedEff: {
      const PLMCfgEeEffectivity* e = static_cast<const PLMCfgEeEffectivity*>(in_object);
      p.crit.id = e->getGuid();
      p.crit.flag = PLMCfgEePredefEff::cast(e) ? 1 : 0;
      // Stays in place when there is no context or the context does not list the effectivity, so
      // such criteria follow the listed ones.
      p.a = LLONG_MAX / 2;
      if (const PLMCfgEeExpressionContext* ctx = e->GetContext()) {
        const auto& all = ctx->GetNamedEffectivities();
        auto f = std::find(all.begin(), all.end(), e);
        if (f != all.end()) p.a = f - all.begin();
      }
      break;
    }
    default: return E_INVALIDARG;
  }
  if (in_kind == C::kExclusiveFeature || in_kind == C::kFeature) {
    p.group = 0;
    // Features are ranked by the first model that lists them and by their place in its list. A
    // feature no model lists keeps these large values and sorts last among the features.
    p.a = p.b = LLONG_MAX / 2;
    const PLMCfgEeDicoObject* f = static_cast<const PLMCfgEeDicoObject*>(in_object);
    if (const PLMCfgEeExpressionContext* ctx = f->GetContext()) {
      const auto& models = ctx->GetModelDicos();
      for (size_t i = 0; i < models.size(); ++i) {
        const auto& feats = models[i]->getFeatures();
        auto it2 = std::find(feats.begin(), feats.end(), f);
        if (it2 != feats.end()) {
          p.a = static_cast<long long>(i);
          p.b = it2 - feats.begin();
          break;
        }
      }
    }
    // A feature without values offers no option an atom could name, so it is refused here rather
    // than left to fail at each use. The same holds for a tree without elements below. Serials and
    // milestone tracks may be empty.
    if ((in_kind == C::kExclusiveFeature || in_kind == C::kFeature) && p.crit.values.empty()) return E_INVALIDARG;
  } else if (in_kind == C::kNamedEff) {
    p.group = 1;
  } else {
    p.group = 2;
  }
  if (in_kind == C::kTree && p.crit.values.empty()) return E_INVALIDARG;
  // Both containers are touched only after every check has passed, so a refused object leaves no
  // trace and the index always equals the entry's position in m_pending.
  out_index = static_cast<uint32_t>(m_pending.size());
  m_index[key] = out_index;
  m_pending.push_back(std::move(p));
  return S_OK;
}

// An effectivity becomes one opaque criterion when references are not resolved or it has no
// expression; otherwise the criteria of its expression are collected in its place. m_walking holds
// just the effectivities on the current path and is cleared on the way back, so two branches may
// share one effectivity and only a true cycle gives E_FAIL.
HRESULT PLMCfgEeSemanticUniverse::CollectEff(const PLMCfgEeEffectivity& in_eff) {
  uint32_t idx = 0;
  if (!m_resolve || !in_eff.getExpr()) return Register(C::kNamedEff, &in_eff, idx);
  if (!m_walking.insert(&in_eff).second) return E_FAIL;  // a reference cycle
  HRESULT hr = Collect(*in_eff.getExpr());
  m_walking.erase(&in_eff);
  return hr;
}

// Must register the same kind and object for a leaf as LeafCriteria later asks for. Should the two
// drift apart, the lookup after Freeze finds nothing and the formula cannot be built.
HRESULT PLMCfgEeSemanticUniverse::CollectNode(const PLMCfgEeNode& in_node) {
  uint32_t idx = 0;
  switch (in_node.getKind()) {
    case PLMCfgEeNode::NODE_TRUE:
    case PLMCfgEeNode::NODE_FALSE: return S_OK;
    case PLMCfgEeNode::NODE_AND:
    case PLMCfgEeNode::NODE_OR:
    case PLMCfgEeNode::NODE_NOT:
      for (int i = 0; i < in_node.getChildCount(); ++i) {
        if (!in_node.getChild(i)) return E_INVALIDARG;
        HRESULT hr = CollectNode(*in_node.getChild(i));
        if (FAILED(hr)) return hr;
      }
      return S_OK;
    case PLMCfgEeNode::NODE_OPTION: {
      const auto& n = static_cast<const PLMCfgEeOptionNode&>(in_node);
      if (!n.getFeature()) return E_INVALIDARG;
      return Register(n.isExclusive() ? C::kExclusiveFeature : C::kFeature, n.getFeature(), idx);
    }
    case PLMCfgEeNode::NODE_SERIAL_RANGE: {
      const auto& n = static_cast<const PLMCfgEeSerialRangeNode&>(in_node);
      if (!n.getSeries()) return E_INVALIDARG;
      return Register(n.getSeries()->getType() == PLMCfgEeSerialVar::SERIAL_UNIT ? C::kUnit : C::kSerial,
                      n.getSeries(), idx);
    }
    case PLMCfgEeNode::NODE_TREE_RANGE:
      return Register(C::kTree, &static_cast<const PLMCfgEeTreeRangeNode&>(in_node).getSeries(), idx);
    case PLMCfgEeNode::NODE_DATE_RANGE:
      return Register(C::kDate, static_cast<const PLMCfgEeDateRangeNode&>(in_node).getModel(), idx);
    case PLMCfgEeNode::NODE_MILESTONE_RANGE:
      return Register(C::kMilestone, &static_cast<const PLMCfgEeMilestoneRangeNode&>(in_node).getTrack(), idx);
    case PLMCfgEeNode::NODE_NAMED_EFF: {
      // Set for every named reference, including one that stays an opaque criterion.
      m_references = true;
      const PLMCfgEeEffectivity* e = static_cast<const PLMCfgEeNamedEffNode&>(in_node).getEffectivity();
      return e ? CollectEff(*e) : E_INVALIDARG;
    }
  }
  return E_INVALIDARG;
}

// Takes no view and leaves out no operation, not even a rejected one, so a single frozen table
// serves Function for every view. An expression that is neither multi-model nor a filter gives
// E_INVALIDARG.
HRESULT PLMCfgEeSemanticUniverse::Collect(const PLMCfgEeExpression& in_expr) {
  HRESULT hr = S_OK;
  if (const PLMCfgEeMultiModelExpression* mm = PLMCfgEeMultiModelExpression::cast(&in_expr)) {
    PLMCfgEeNodeRef g;
    // Only S_OK with a node counts as having global criteria; any other result is passed over and
    // is not an error.
    if (mm->getGlobalCriteria(g) == S_OK && g && FAILED(hr = CollectNode(*g))) return hr;
    for (const auto* mc : mm->getAllModelCriteria())
      if (mc->getCriteria() && FAILED(hr = CollectNode(*mc->getCriteria()))) return hr;
    std::vector<std::vector<PLMCfgEeExpressionOperation*>> tmp;
    if (const auto* stack = StackOf(in_expr, tmp))
      for (const PLMCfgEeExpressionOperation* op : *stack) {
        m_references = true;
        if (!op->getChange()) return E_INVALIDARG;
        const PLMCfgEeEffectivity* c = op->getChange();
        // A change's expression is entered whatever m_resolve says, just as Operand does when the
        // formula is built; m_resolve governs only the references found inside nodes.
        if (c->getExpr()) {
          if (!m_walking.insert(c).second) return E_FAIL;
          hr = Collect(*c->getExpr());
          m_walking.erase(c);
          if (FAILED(hr)) return hr;
        } else {
          uint32_t idx = 0;
          if (FAILED(hr = Register(C::kNamedEff, c, idx))) return hr;
        }
      }
    return S_OK;
  }
  if (const PLMCfgEeFilterExpression* flt = PLMCfgEeFilterExpression::cast(&in_expr)) {
    for (const auto& s : flt->getSelections()) {
      // A selection holds an option, not a node, so a temporary leaf is made to send it through
      // the same path as any other option.
      PLMCfgEeNodeRef n;
      if (!s.option || FAILED(PLMCfgEeOptionNode::Make(*s.option, n))) return E_INVALIDARG;
      if (FAILED(hr = CollectNode(*n))) return hr;
    }
    for (const PLMCfgEeNodeRef& v : flt->getEvolutionValues())
      if (v && FAILED(hr = CollectNode(*v))) return hr;
    return S_OK;
  }
  return E_INVALIDARG;
}

// Fixes the final numbering: features first, then named effectivities, then the model-bound
// criteria, each ordered by p.a, p.b and arrival. Call it after the last Collect and before any
// formula is built.
HRESULT PLMCfgEeSemanticUniverse::Freeze() {
  std::vector<size_t> order(m_pending.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](size_t x, size_t y) {
    const Pending& p = m_pending[x];
    const Pending& q = m_pending[y];
    if (p.group != q.group) return p.group < q.group;
    if (p.a != q.a) return p.a < q.a;
    if (p.b != q.b) return p.b < q.b;
    return p.seen < q.seen;
  });
  std::vector<Pending> sorted;
  sorted.reserve(m_pending.size());
  // The inverse of order: order says which old entry goes to a place, newIndex says where an old
  // entry went. If a date was seen first and a feature second, order is {1, 0}, and the feature's
  // m_index entry changes from 1 to 0.
  std::vector<uint32_t> newIndex(m_pending.size());
  for (size_t i = 0; i < order.size(); ++i) {
    newIndex[order[i]] = static_cast<uint32_t>(i);
    sorted.push_back(std::move(m_pending[order[i]]));
  }
  for (auto& kv : m_index) kv.second = newIndex[kv.second];
  m_pending = std::move(sorted);
  m_space.Criteria().clear();
  m_space.Criteria().reserve(m_pending.size());
  // Copied, not moved, since Literal still reads kind and keys from m_pending.
  for (const Pending& p : m_pending) m_space.Criteria().push_back(p.crit);
  m_frozen = true;
  return S_OK;
}

// Formula of the change an operation refers to. Without an expression it is option 0 of its own
// criterion, an atom that stands for the change as a whole. With one, it is built for the same
// model and view, so the operations nested in it are filtered alike. Meeting a change that is
// already being expanded gives E_FAIL.
HRESULT PLMCfgEeSemanticUniverse::Operand(const PLMCfgEeEffectivity& in_change, const PLMCfgEeModelDico* in_model,
                                          int in_view, FormulaRef& out_ref) {
  if (!in_change.getExpr()) {
    uint32_t d = 0;
    HRESULT hr = Register(C::kNamedEff, &in_change, d);
    if (FAILED(hr)) return hr;
    out_ref = m_f.AddAtom(Atom::Option(d, 0));
    return S_OK;
  }
  if (!m_walking.insert(&in_change).second) return E_FAIL;
  HRESULT hr = FunctionRec(*in_change.getExpr(), in_model, in_view, out_ref);
  m_walking.erase(&in_change);
  return hr;
}

// Requires Freeze: range leaves consult m_space, which is filled only there.
HRESULT PLMCfgEeSemanticUniverse::Function(const PLMCfgEeExpression& in_expr, const PLMCfgEeModelDico* in_model,
                                           int in_view, FormulaRef& out_ref) {
  return FunctionRec(in_expr, in_model, in_view, out_ref);
}

HRESULT PLMCfgEeSemanticUniverse::Criteria(const PLMCfgEeNode& in_node, const PLMCfgEeModelDico* in_model,
                                           int in_view, FormulaRef& out_ref) {
  return CriteriaRec(in_node, in_model, in_view, out_ref);
}

// For a multi-model expression the result is the global criteria and the model's own criteria,
// then changed by each applicable operation in turn. For a filter it is the conjunction of its
// selections and evolution values. out_ref is written only on success.
HRESULT PLMCfgEeSemanticUniverse::FunctionRec(const PLMCfgEeExpression& in_expr, const PLMCfgEeModelDico* in_model,
                                              int in_view, FormulaRef& out_ref) {
  HRESULT hr = S_OK;
  if (const PLMCfgEeMultiModelExpression* mm = PLMCfgEeMultiModelExpression::cast(&in_expr)) {
    FormulaRef g = m_f.True();
    PLMCfgEeNodeRef gn;
    if (mm->getGlobalCriteria(gn) == S_OK && gn && FAILED(hr = CriteriaRec(*gn, in_model, in_view, g))) return hr;
    // Stays TRUE when the expression has no model criteria at all, so the global criteria decide
    // alone. Once there are some, a model without a record, or no model, makes the whole base
    // FALSE.
    FormulaRef part = m_f.True();
    if (mm->hasModelCriteria()) {
      const PLMCfgEeMultiModelExpression::ModelCriteria* mc = in_model ? mm->getModelCriteria(*in_model) : nullptr;
      if (!mc) part = m_f.False();
      else if (mc->getCriteria() && FAILED(hr = CriteriaRec(*mc->getCriteria(), in_model, in_view, part)))
        return hr;  // a record whose criteria were cleared keeps TRUE
    }
    FormulaRef r = m_f.And(g, part);
    std::vector<std::vector<PLMCfgEeExpressionOperation*>> tmp;
    if (const auto* stack = StackOf(in_expr, tmp))
      for (const PLMCfgEeExpressionOperation* op : *stack) {
        // Skipped operations leave r as it was. The order of the others matters: CONSTRAIN x and
        // then EXTEND y gives (r and x) or y, while the reverse gives (r or y) and x.
        if (!Applies(*op, in_view)) continue;
        FormulaRef x = kInvalidFormula;
        if (FAILED(hr = Operand(*op->getChange(), in_model, in_view, x))) return hr;
        switch (op->getKind()) {
          case PLMCfgEeExpressionOperation::CUT: r = m_f.And(r, m_f.Not(x)); break;
          case PLMCfgEeExpressionOperation::CONSTRAIN: r = m_f.And(r, x); break;
          case PLMCfgEeExpressionOperation::EXTEND: r = m_f.Or(r, x); break;
          default: return E_INVALIDARG;
        }
      }
    out_ref = r;
    return S_OK;
  }
  if (const PLMCfgEeFilterExpression* flt = PLMCfgEeFilterExpression::cast(&in_expr)) {
    // A filter speaks for one model. Asked about another, or about none, it holds for nothing,
    // which is a valid answer and not an error.
    if (!in_model || in_model != flt->getModel()) {
      out_ref = m_f.False();
      return S_OK;
    }
    std::vector<FormulaRef> parts;
    for (const auto& s : flt->getSelections()) {
      PLMCfgEeNodeRef n;
      if (!s.option || FAILED(PLMCfgEeOptionNode::Make(*s.option, n))) return E_INVALIDARG;
      FormulaRef a = kInvalidFormula;
      if (FAILED(hr = CriteriaRec(*n, in_model, in_view, a))) return hr;
      // Dismissed and incompatible options are excluded by negating their atom; every other mode
      // counts as a requirement.
      bool negative = s.mode == PLMCfgEeFilterExpression::DISMISSED || s.mode == PLMCfgEeFilterExpression::INCOMPATIBLE;
      parts.push_back(negative ? m_f.Not(a) : a);
    }
    for (const PLMCfgEeNodeRef& v : flt->getEvolutionValues()) {
      FormulaRef a = kInvalidFormula;
      // For a null value hr still holds success, hence the separate E_INVALIDARG.
      if (!v || FAILED(hr = CriteriaRec(*v, in_model, in_view, a))) return FAILED(hr) ? hr : E_INVALIDARG;
      parts.push_back(a);
    }
    out_ref = m_f.And(parts);
    return S_OK;
  }
  return E_INVALIDARG;
}

// Builds the formula of a node tree. A lone leaf goes straight to LeafCriteria; only connectives
// get a frame, so nesting depth costs heap and not call stack.
HRESULT PLMCfgEeSemanticUniverse::CriteriaRec(const PLMCfgEeNode& in_node, const PLMCfgEeModelDico* in_model,
                                              int in_view, FormulaRef& out_ref) {
  if (!in_node.isConnective()) return LeafCriteria(in_node, in_model, in_view, out_ref);
  // Connectives with a stack of their own: a formula is made once its
  // children's are. The children's formulas of every open connective lie
  // in one vector, each connective's from its frame's first.
  struct Frame {
    const PLMCfgEeNode* node;
    int next;
    size_t first;
  };
  std::vector<Frame> stack;
  stack.reserve(16);
  std::vector<FormulaRef> kids, args;
  kids.reserve(32);
  stack.push_back({&in_node, 0, 0});
  HRESULT hr = S_OK;
  while (!stack.empty()) {
    // The push_back below may move the frames, so f must not be used after it. The child counter
    // is advanced before that, and the continue leads back to a fresh reference.
    Frame& f = stack.back();
    if (f.next < f.node->getChildCount()) {
      const PLMCfgEeNode* child = f.node->getChild(f.next++);
      if (!child) return E_INVALIDARG;
      if (child->isConnective()) {
        stack.push_back({child, 0, kids.size()});
        continue;
      }
      FormulaRef k = kInvalidFormula;
      if (FAILED(hr = LeafCriteria(*child, in_model, in_view, k))) return hr;
      kids.push_back(k);
      continue;
    }
    // All children are done, and theirs are the formulas from f.first to the end. For And(a, Or(b,
    // c)) kids grows to {a, b, c} with the Or's first at 1; the Or takes b and c, kids shrinks to
    // {a}, and the result is pushed, so the And then takes two formulas from 0.
    args.assign(kids.begin() + static_cast<std::ptrdiff_t>(f.first), kids.end());
    kids.resize(f.first);
    FormulaRef made = kInvalidFormula;
    if (f.node->getKind() == PLMCfgEeNode::NODE_AND) made = m_f.And(args);
    else if (f.node->getKind() == PLMCfgEeNode::NODE_OR) made = m_f.Or(args);
    else if (args.size() == 1) made = m_f.Not(args[0]);
    if (made == kInvalidFormula) return E_INVALIDARG;
    stack.pop_back();
    if (stack.empty()) out_ref = made;
    else kids.push_back(made);
  }
  return S_OK;
}

// Turns one leaf into an atom or a constant. Register serves as a lookup here, so d is the
// criterion's place in the frozen table.
HRESULT PLMCfgEeSemanticUniverse::LeafCriteria(const PLMCfgEeNode& in_node, const PLMCfgEeModelDico* in_model,
                                               int in_view, FormulaRef& out_ref) {
  HRESULT hr = S_OK;
  uint32_t d = 0;
  switch (in_node.getKind()) {
    case PLMCfgEeNode::NODE_AND:
    case PLMCfgEeNode::NODE_OR:
    case PLMCfgEeNode::NODE_NOT: return E_INVALIDARG;  // CriteriaRec's
    case PLMCfgEeNode::NODE_TRUE: out_ref = m_f.True(); return S_OK;
    case PLMCfgEeNode::NODE_FALSE: out_ref = m_f.False(); return S_OK;
    case PLMCfgEeNode::NODE_OPTION: {
      const auto& n = static_cast<const PLMCfgEeOptionNode&>(in_node);
      if (FAILED(hr = Register(n.isExclusive() ? C::kExclusiveFeature : C::kFeature, n.getFeature(), d))) return hr;
      Pending& p = m_pending[d];
      auto it = std::find(p.values.begin(), p.values.end(), n.getOption());
      if (it == p.values.end()) return E_INVALIDARG;
      const size_t v = static_cast<size_t>(it - p.values.begin());
      // Remembers the node for OptionLeaf, so that the way back to nodes hands out this leaf again
      // instead of making a new one. The first leaf met for a value is kept.
      if (in_node.getRefCount() > 0) {  // held by handles, as every option leaf is
        if (p.leaves.empty()) p.leaves.resize(p.values.size());
        if (!p.leaves[v]) p.leaves[v] = const_cast<PLMCfgEeNode&>(in_node).getNodeRef();
      }
      out_ref = m_f.AddAtom(Atom::Option(d, static_cast<uint32_t>(v)));
      return S_OK;
    }
    case PLMCfgEeNode::NODE_SERIAL_RANGE: {
      const auto& n = static_cast<const PLMCfgEeSerialRangeNode&>(in_node);
      bool unit = n.getSeries()->getType() == PLMCfgEeSerialVar::SERIAL_UNIT;
      if (FAILED(hr = Register(unit ? C::kUnit : C::kSerial, n.getSeries(), d))) return hr;
      // An absent upper bound leaves r.to unset, which means open-ended. When NormalizeRange turns
      // the range down the leaf becomes FALSE, not an error.
      ValueRange r;
      r.from = n.getFrom();
      if (n.hasUpperBound()) r.to = n.getTo();
      out_ref = m_space.NormalizeRange(d, r) ? m_f.AddAtom(Atom::Range(d, r)) : m_f.False();
      return S_OK;
    }
    case PLMCfgEeNode::NODE_TREE_RANGE: {
      const auto& n = static_cast<const PLMCfgEeTreeRangeNode&>(in_node);
      if (FAILED(hr = Register(C::kTree, &n.getSeries(), d))) return hr;
      const auto& vals = m_pending[d].values;
      auto indexOf = [&vals](const PLMCfgInObject* o) {
        auto it = std::find(vals.begin(), vals.end(), o);
        return it == vals.end() ? -1 : static_cast<int>(it - vals.begin());
      };
      if (!n.getFrom() || indexOf(n.getFrom()) < 0) return E_INVALIDARG;
      // Without an end the atom covers the element and all that lies under it, which is what the
      // true flag means; with an end, only the elements on the path count.
      if (!n.getTo()) {
        out_ref = m_f.AddAtom(Atom::Tree(d, static_cast<uint32_t>(indexOf(n.getFrom())), true));
        return S_OK;
      }
      std::vector<FormulaRef> path;  // from `to` up to `from`
      // Climbs by parents from the end to the start, one atom per element. With B under A, and C
      // and D both under B, the range A to C gives A or B or C and leaves D out.
      const PLMCfgEeTreeSeriesElement* e = n.getTo();
      for (; e; e = e->getParent()) {
        int i = indexOf(e);
        if (i < 0) return E_INVALIDARG;
        path.push_back(m_f.AddAtom(Atom::Tree(d, static_cast<uint32_t>(i), false)));
        if (e == n.getFrom()) break;
      }
      if (!e) return E_INVALIDARG;  // `to` does not lie under `from`
      out_ref = m_f.Or(path);
      return S_OK;
    }
    case PLMCfgEeNode::NODE_DATE_RANGE: {
      const auto& n = static_cast<const PLMCfgEeDateRangeNode&>(in_node);
      if (FAILED(hr = Register(C::kDate, n.getModel(), d))) return hr;
      ValueRange r;
      r.from = n.getFrom().getSeconds();
      if (n.hasUpperBound()) r.to = n.getTo().getSeconds();
      // An end at the largest value bounds nothing, so it is dropped and both spellings of an open
      // range yield the same atom.
      if (r.to && *r.to == INT64_MAX) r.to.reset();
      out_ref = m_f.AddAtom(Atom::Range(d, r));
      return S_OK;
    }
    case PLMCfgEeNode::NODE_MILESTONE_RANGE: {
      const auto& n = static_cast<const PLMCfgEeMilestoneRangeNode&>(in_node);
      const PLMCfgEeMilestonesVar& t = n.getTrack();
      if (FAILED(hr = Register(C::kMilestone, &t, d))) return hr;
      // Bounds become positions in the track. A missing start gives -1 and is refused; a missing
      // end gives 0 merely to pass the check, and r.to then stays unset.
      int from = n.getFrom() ? t.getPosition(*n.getFrom()) : -1;
      int to = n.getTo() ? t.getPosition(*n.getTo()) : 0;
      if (from < 0 || to < 0) return E_INVALIDARG;
      ValueRange r;
      r.from = from;
      if (n.getTo()) r.to = to;
      out_ref = m_space.NormalizeRange(d, r) ? m_f.AddAtom(Atom::Range(d, r)) : m_f.False();
      return S_OK;
    }
    case PLMCfgEeNode::NODE_NAMED_EFF: {
      const PLMCfgEeEffectivity* e = static_cast<const PLMCfgEeNamedEffNode&>(in_node).getEffectivity();
      if (!e) return E_INVALIDARG;
      // The same choice as in CollectEff: expand when resolving and there is an expression,
      // otherwise use the opaque criterion registered there.
      if (m_resolve && e->getExpr()) return Operand(*e, in_model, in_view, out_ref);
      if (FAILED(hr = Register(C::kNamedEff, e, d))) return hr;
      out_ref = m_f.AddAtom(Atom::Option(d, 0));
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

// Appends models in order of first sight, without duplicates, and keeps what io_models already
// holds. Operations lead on into the expressions of their changes; named effectivities inside
// nodes are not followed.
void PLMCfgEeSemanticUniverse::ModelsOf(const PLMCfgEeExpression& in_expr, int in_view,
                                        std::vector<const PLMCfgEeModelDico*>& io_models) {
  auto add = [&io_models](const PLMCfgEeModelDico* m) {
    if (m && std::find(io_models.begin(), io_models.end(), m) == io_models.end()) io_models.push_back(m);
  };
  if (const PLMCfgEeFilterExpression* flt = PLMCfgEeFilterExpression::cast(&in_expr)) {
    add(flt->getModel());
    return;
  }
  const PLMCfgEeMultiModelExpression* mm = PLMCfgEeMultiModelExpression::cast(&in_expr);
  if (!mm) return;
  for (const auto* mc : mm->getAllModelCriteria()) add(mc->getModel());
  std::vector<std::vector<PLMCfgEeExpressionOperation*>> tmp;
  if (const auto* stack = StackOf(in_expr, tmp))
    for (const PLMCfgEeExpressionOperation* op : *stack)
      if ((in_view == 3 || Applies(*op, in_view)) && op->getChange() && op->getChange()->getExpr() &&
          op->getChange()->getExpr() != &in_expr)
        ModelsOf(*op->getChange()->getExpr(), in_view, io_models);
}

// Adds the GUIDs of changes to io_changes without clearing it. Every change on the stack counts,
// whatever its status, but its own expression is not entered; references inside criteria are
// followed further. A filter adds nothing.
void PLMCfgEeSemanticUniverse::ChangesOf(const PLMCfgEeExpression& in_expr, std::set<PLMCfgInGuid>& io_changes) {
  std::set<const PLMCfgEeEffectivity*> seen;
  const PLMCfgEeMultiModelExpression* mm = PLMCfgEeMultiModelExpression::cast(&in_expr);
  if (!mm) return;
  PLMCfgEeNodeRef g;
  if (mm->getGlobalCriteria(g) == S_OK && g) CollectChangesOfNode(*g, io_changes, seen);
  for (const auto* mc : mm->getAllModelCriteria())
    if (mc->getCriteria()) CollectChangesOfNode(*mc->getCriteria(), io_changes, seen);
  std::vector<std::vector<PLMCfgEeExpressionOperation*>> tmp;
  if (const auto* stack = StackOf(in_expr, tmp))
    for (const PLMCfgEeExpressionOperation* op : *stack)
      if (op->getChange()) io_changes.insert(op->getChange()->getGuid());
}

// Hands out the one shared leaf of a value, made on first demand. The cache is sized on first use
// and runs parallel to the values, so the same node may end up in several trees.
HRESULT PLMCfgEeSemanticUniverse::OptionLeaf(const Pending& in_feature, uint32_t in_value, PLMCfgEeNodeRef& out_node) {
  if (in_value >= in_feature.values.size()) return E_INVALIDARG;
  if (in_feature.leaves.empty()) in_feature.leaves.resize(in_feature.values.size());
  PLMCfgEeNodeRef& leaf = in_feature.leaves[in_value];
  if (!leaf) {
    HRESULT hr = PLMCfgEeOptionNode::Make(
        *const_cast<PLMCfgEeDicoObject*>(static_cast<const PLMCfgEeDicoObject*>(in_feature.values[in_value])), leaf);
    if (FAILED(hr)) return hr;
  }
  out_node = leaf;
  return S_OK;
}

// Yields the alternatives whose disjunction is the literal. An empty list with S_OK is a real
// answer: the literal holds for nothing, and NodeOf then drops its cube. Only plain features and
// named effectivities use the positive flag; the other kinds list what they admit.
HRESULT PLMCfgEeSemanticUniverse::Literal(const PLMCfgFltLiteral& in_lit,
                                          std::vector<PLMCfgEeNodeRef>& out_alt) const {
  out_alt.clear();
  if (in_lit.criterion >= m_pending.size()) return E_INVALIDARG;
  const Pending& p = m_pending[in_lit.criterion];
  HRESULT hr = S_OK;
  PLMCfgEeNodeRef n;
  auto negate = [](PLMCfgEeNodeRef x, bool positive) -> PLMCfgEeNodeRef {
    if (positive) return x;
    return PLMCfgEeNodeRef(new PLMCfgEeNot(x));
  };
  switch (p.crit.kind) {
    case C::kExclusiveFeature:
      out_alt.reserve(in_lit.options.size());
      for (uint32_t o : in_lit.options) {
        if (FAILED(hr = OptionLeaf(p, o, n))) return hr;
        out_alt.push_back(std::move(n));
      }
      return S_OK;
    case C::kFeature:
      if (FAILED(hr = OptionLeaf(p, in_lit.option, n))) return hr;
      out_alt.push_back(negate(std::move(n), in_lit.positive));
      return S_OK;
    case C::kNamedEff:
      out_alt.push_back(negate(
          PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*const_cast<PLMCfgEeEffectivity*>(
              static_cast<const PLMCfgEeEffectivity*>(p.object)))),
          in_lit.positive));
      return S_OK;
    case C::kTree:
      for (const auto& it : in_lit.items) {
        if (it.first >= p.values.size()) return E_INVALIDARG;
        // An item is an element's position and a flag. The flag set means the element and
        // everything under it, expressed by a null end; otherwise the range runs from the element
        // to itself.
        auto* e = const_cast<PLMCfgEeTreeSeriesElement*>(static_cast<const PLMCfgEeTreeSeriesElement*>(p.values[it.first]));
        if (FAILED(hr = PLMCfgEeTreeRangeNode::Make(*e, it.second ? nullptr : e, n))) return hr;
        out_alt.push_back(n);
      }
      return S_OK;
    case C::kUnit: {
      auto* s = const_cast<PLMCfgEeSerialVar*>(static_cast<const PLMCfgEeSerialVar*>(p.object));
      for (const PLMCfgFltRange& r : in_lit.ranges) {
        int from = static_cast<int>(std::max<int64_t>(r.from, INT_MIN));
        // Bounds are 64-bit here but int in the node, so an end of 5,000,000,000 becomes INT_MAX.
        // The 0 for an open range is no bound, as r.hasTo goes along with it.
        int to = r.hasTo ? static_cast<int>(std::min<int64_t>(std::max<int64_t>(r.to, INT_MIN), INT_MAX)) : 0;
        if (FAILED(hr = PLMCfgEeSerialRangeNode::MakeUnitRange(*s, from, to, r.hasTo, n))) return hr;
        out_alt.push_back(n);
      }
      return S_OK;
    }
    case C::kSerial:
      for (const PLMCfgFltRange& r : in_lit.ranges) {
        // The revisions inside the range; a range with none holds for no revision.
        PLMCfgEeSerialVarValue* first = nullptr;
        PLMCfgEeSerialVarValue* last = nullptr;
        // Takes the outermost revisions whose keys lie in the range, which relies on the values
        // standing in key order. With keys 10, 20 and 30, the range 15 to 30 gives 20 and 30, and
        // 11 to 19 gives no node. An open range passes no last revision, so it stays open.
        for (size_t i = 0; i < p.values.size(); ++i) {
          int64_t seq = p.crit.keys[i];
          if (seq < r.from || (r.hasTo && seq > r.to)) continue;
          auto* v = const_cast<PLMCfgEeSerialVarValue*>(static_cast<const PLMCfgEeSerialVarValue*>(p.values[i]));
          if (!first) first = v;
          last = v;
        }
        if (!first) continue;
        if (FAILED(hr = PLMCfgEeSerialRangeNode::MakeRevisionRange(*first, r.hasTo ? last : nullptr, n))) return hr;
        out_alt.push_back(n);
      }
      return S_OK;
    case C::kDate:
      for (const PLMCfgFltRange& r : in_lit.ranges) {
        // Built even for an open range, but its address is passed only when there is an end. The
        // model may be null, for the date criterion without one.
        PLMCfgInDate to(r.to);
        auto* m = const_cast<PLMCfgEeModelDico*>(static_cast<const PLMCfgEeModelDico*>(p.object));
        if (FAILED(hr = PLMCfgEeDateRangeNode::Make(PLMCfgInDate(r.from), r.hasTo ? &to : nullptr, m, n))) return hr;
        out_alt.push_back(n);
      }
      return S_OK;
    case C::kMilestone:
      for (const PLMCfgFltRange& r : in_lit.ranges) {
        // Clips the range to the track before indexing. With 4 milestones, 2 to 9 becomes 2 to 3,
        // while a range from 5 gives lo 5 and hi 3 and is skipped. An empty track gives hi -1, so
        // it is never indexed.
        const int64_t count = static_cast<int64_t>(p.values.size());
        int64_t lo = std::max<int64_t>(r.from, 0);
        int64_t hi = r.hasTo ? std::min<int64_t>(r.to, count - 1) : count - 1;
        if (lo > hi) continue;  // no milestone of the track in the range
        auto* from = const_cast<PLMCfgEeMilestone*>(static_cast<const PLMCfgEeMilestone*>(p.values[lo]));
        auto* to = const_cast<PLMCfgEeMilestone*>(static_cast<const PLMCfgEeMilestone*>(p.values[hi]));
        if (FAILED(hr = PLMCfgEeMilestoneRangeNode::Make(*from, r.hasTo ? to : nullptr, n))) return hr;
        out_alt.push_back(n);
      }
      return S_OK;
    default: return E_INVALIDARG;
  }
}

namespace {

// The conjunction (in_and) or disjunction of io_parts, which it takes (the
// parts are never null); one part is itself, none the neutral constant.
PLMCfgEeNodeRef Join(bool in_and, std::vector<PLMCfgEeNodeRef>& io_parts) {
  if (io_parts.size() == 1) return std::move(io_parts[0]);
  if (io_parts.empty()) return PLMCfgEeNodeRef(in_and ? static_cast<PLMCfgEeNode*>(new PLMCfgEeTrue)
                                                      : static_cast<PLMCfgEeNode*>(new PLMCfgEeFalse));
  if (in_and) {
    PLMCfgEeAnd* a = new PLMCfgEeAnd;
    // The handle takes the node before the children are added, so the node has an owner if
    // addChildren throws.
    PLMCfgEeNodeRef h(a);
    a->addChildren(std::move(io_parts));
    return h;
  }
  PLMCfgEeOr* o = new PLMCfgEeOr;
  PLMCfgEeNodeRef h(o);
  o->addChildren(std::move(io_parts));
  return h;
}

}  // namespace

// Writes a sum of products as a disjunction of conjunctions. Unsplit, a literal with several
// values stays an Or inside its cube, and in_maxCubes plays no part. Split, the values are
// multiplied out so that each cube holds single alternatives, and E_OUTOFMEMORY tells that the
// limit was passed. An empty sum gives FALSE, and a cube without literals gives TRUE. out_node is
// set only on success.
HRESULT PLMCfgEeSemanticUniverse::NodeOf(const PLMCfgFltSop& in_sop, bool in_split, size_t in_maxCubes,
                                         PLMCfgEeNodeRef& out_node) const {
  std::vector<PLMCfgEeNodeRef> cubes;
  cubes.reserve(in_sop.size());
  std::vector<std::vector<PLMCfgEeNodeRef>> lits;
  std::vector<PLMCfgEeNodeRef> alt, parts;
  for (const PLMCfgFltCube& cube : in_sop) {
    bool empty = false;
    if (!in_split) {  // each literal read as it comes: an Or of its values
      parts.clear();
      parts.reserve(cube.size());  // the cube's And takes the parts' storage
      for (const PLMCfgFltLiteral& l : cube) {
        HRESULT hr = Literal(l, alt);
        if (FAILED(hr)) return hr;
        // One impossible literal makes the whole conjunction impossible. The loop still goes on,
        // so a bad literal later in the cube is reported as an error.
        if (alt.empty()) empty = true;  // the literal holds for no value of the context
        parts.push_back(Join(false, alt));
      }
      if (!empty) cubes.push_back(Join(true, parts));
      continue;
    }
    lits.clear();
    for (const PLMCfgFltLiteral& l : cube) {
      HRESULT hr = Literal(l, alt);
      if (FAILED(hr)) return hr;
      if (alt.empty()) empty = true;
      // Copied, because the next Literal call clears alt.
      lits.push_back(alt);
    }
    if (empty) continue;
    // Starts from one empty product, the neutral element: starting from none, the multiplication
    // would never yield anything. A cube (a or b) and (c or d or e) grows from 1 to 2 and then to
    // 6 products.
    std::vector<std::vector<PLMCfgEeNodeRef>> products(1);
    for (const auto& alts : lits) {
      if (alts.size() == 1) {  // one value: every product grows in place
        for (auto& prod : products) prod.push_back(alts[0]);
        continue;
      }
      std::vector<std::vector<PLMCfgEeNodeRef>> next;
      for (const auto& prod : products)
        for (const auto& a : alts) {
          next.push_back(prod);
          next.back().push_back(a);
          // Tested at each product, so an explosion stops early instead of after the full list is
          // built. With a limit of 4 and no cubes yet, the 2 by 3 case above stops at its fifth
          // product.
          if (next.size() + cubes.size() > in_maxCubes) return E_OUTOFMEMORY;
        }
      products.swap(next);
    }
    for (auto& prod : products) cubes.push_back(Join(true, prod));
    // Catches cubes whose literals all have one value, since those never reach the test in the
    // inner loop.
    if (cubes.size() > in_maxCubes) return E_OUTOFMEMORY;
  }
  out_node = Join(false, cubes);
  return S_OK;
}
