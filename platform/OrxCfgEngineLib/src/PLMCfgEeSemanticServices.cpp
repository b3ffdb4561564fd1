#include "PLMCfgEeSemanticServices.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeEffectivity.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeMultiModelExpression.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEeSemanticUniverse.h"
#include "PLMCfgFltEffectivityOps.h"
#include "PLMCfgInSet.h"

using namespace PLMCfgCore;
typedef PLMCfgEeMultiModelExpression::ModelCriteria ModelCriteria;

namespace {

// Leaves of a node tree (walked on an explicit stack).
size_t Leaves(const PLMCfgEeNode* in_node) {
  size_t n = 0;
  std::vector<const PLMCfgEeNode*> stack;
  stack.reserve(64);
  if (in_node) stack.push_back(in_node);
  while (!stack.empty()) {
    const PLMCfgEeNode* x = stack.back();
    stack.pop_back();
    const int count = x->getChildCount();
    if (count == 0) ++n;
    for (int i = 0; i < count; ++i)
      if (const PLMCfgEeNode* child = x->getChild(i)) stack.push_back(child);
  }
  return n;
}

// The models of in_dicos, after those already in io_models.
HRESULT AddDicos(const PLMCfgInSet& in_dicos, std::vector<const PLMCfgEeModelDico*>& io_models) {
  for (PLMCfgInObject* o : in_dicos) {
    const PLMCfgEeModelDico* m = PLMCfgEeModelDico::cast(o);
    if (!m) return E_INVALIDARG;
    if (std::find(io_models.begin(), io_models.end(), m) == io_models.end()) io_models.push_back(m);
  }
  return S_OK;
}

// Functions of an expression on models U and on the others, as BDDs.
struct Functions {
  std::vector<const PLMCfgEeModelDico*> models;
  std::vector<FormulaRef> roots;  // per model, then the others last
  std::vector<BddRef> bdds;       // of the roots, or (roots empty) made otherwise

  FormulaRef Root(size_t i) const { return i < roots.size() ? roots[i] : kInvalidFormula; }
};

HRESULT ToBdds(PLMCfgEeSemanticUniverse& io_u, BddManager& io_mgr, Functions& io_fn) {
  return FormulaToBdd(io_u.Space().GetEncoding(), io_mgr, io_u.F(), io_fn.roots, io_fn.bdds);
}

// in_root: the formula in_f was built from, when there is one.
HRESULT NodeOfBdd(PLMCfgEeSemanticUniverse& io_u, BddManager& io_mgr, BddRef in_f, FormulaRef in_root, bool in_split,
                  const PLMCfgEeSemanticOptions& in_opt, PLMCfgEeNodeRef& out_node) {
  PLMCfgFltSop sop;
  HRESULT hr = io_u.Space().SopOf(io_mgr, in_f, in_opt.maxCubes, sop, &io_u.F(), in_root);
  if (FAILED(hr)) return hr;
  return io_u.NodeOf(sop, in_split, in_opt.maxCubes, out_node);
}

// New criteria of a multi-model expression from its functions: one global
// criteria when every model has the same function as the others, else the
// criteria of each model of U (keeping in_global as the global criteria when
// every model's function and the others' function imply it: the models that
// get the others' function read the global criteria too).
struct NewCriteria {
  bool hasGlobal = false;
  PLMCfgEeNodeRef global;
  std::vector<std::pair<const PLMCfgEeModelDico*, PLMCfgEeNodeRef>> models;
};

HRESULT Reconstruct(PLMCfgEeSemanticUniverse& io_u, BddManager& io_mgr, const Functions& in_fn,
                    const PLMCfgEeNodeRef& in_global, BddRef in_globalBdd, const PLMCfgEeSemanticOptions& in_opt,
                    NewCriteria& out) {
  const BddRef other = in_fn.bdds.back();
  bool uniform = true;
  for (size_t m = 0; m < in_fn.models.size(); ++m) uniform = uniform && in_fn.bdds[m] == other;
  HRESULT hr = S_OK;
  if (uniform) {
    if (other != io_mgr.True()) {
      out.hasGlobal = true;
      if (FAILED(hr = NodeOfBdd(io_u, io_mgr, other, in_fn.Root(in_fn.models.size()), false, in_opt, out.global)))
        return hr;
    }
    return S_OK;
  }
  if (in_global && in_globalBdd.IsValid()) {
    bool implied = true;
    for (size_t m = 0; m < in_fn.bdds.size() && implied; ++m) {
      BddRef outside = io_mgr.And(in_fn.bdds[m], io_mgr.Not(in_globalBdd));
      if (FAILED(hr = PLMCfgFltSemantics::CheckRef(io_mgr, outside))) return hr;
      implied = outside == io_mgr.False();
    }
    if (implied) {
      out.hasGlobal = true;
      out.global = in_global;
    }
  }
  for (size_t m = 0; m < in_fn.models.size(); ++m) {
    PLMCfgEeNodeRef n;
    if (FAILED(hr = NodeOfBdd(io_u, io_mgr, in_fn.bdds[m], in_fn.Root(m), false, in_opt, n))) return hr;
    out.models.emplace_back(in_fn.models[m], n);
  }
  // A model that none of the inputs lists has the others' function; when it
  // is not FALSE, every other model of the context gets it, so that listing
  // models does not make it FALSE there.
  const PLMCfgEeExpressionContext* ctx = in_fn.models.empty() ? nullptr : in_fn.models[0]->GetContext();
  if (other != io_mgr.False() && ctx) {
    PLMCfgEeNodeRef n;
    for (const PLMCfgEeModelDico* m : ctx->GetModelDicos()) {
      if (std::find(in_fn.models.begin(), in_fn.models.end(), m) != in_fn.models.end()) continue;
      if (!n && FAILED(hr = NodeOfBdd(io_u, io_mgr, other, in_fn.Root(in_fn.models.size()), false, in_opt, n)))
        return hr;
      out.models.emplace_back(m, n);
    }
  }
  return S_OK;
}

HRESULT Assign(PLMCfgEeMultiModelExpression& io_expr, const NewCriteria& in_new) {
  std::vector<const PLMCfgEeModelDico*> old;
  for (const ModelCriteria* mc : io_expr.getAllModelCriteria()) old.push_back(mc->getModel());
  for (const PLMCfgEeModelDico* m : old) io_expr.deleteModelCriteria(*m);
  if (in_new.hasGlobal) io_expr.setGlobalCriteria(in_new.global);
  else io_expr.deleteGlobalCriteria();
  for (const auto& mc : in_new.models) {
    HRESULT hr = io_expr.setModelCriteria(*const_cast<PLMCfgEeModelDico*>(mc.first), mc.second);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// How far a developed slot may grow: this many times the leaves it had.
constexpr size_t kDevelopGrowth = 8;

enum class Rewrite { kDevelop, kSimplify, kDevelopAndSimplify };

// One slot rewritten from its function (one cover for every form asked):
//   develop:  the split form when it has at most kDevelopGrowth times the
//             slot's leaves, else the factored form within that bound, else
//             the slot as given;
//   simplify: the factored form when it has no more leaves than the slot,
//             else the slot as given;
//   both:     simplify applied to what develop gives, which is the
//             factored form within the develop bound, else the slot as
//             given: the split form never has fewer leaves than the
//             factored one (a cube whose literals have k1..kn values has
//             n * k1 * ... * kn leaves split, k1 + ... + kn factored), so
//             simplify always prefers the factored form to it.
// A cover with more cubes than the bound allows leaves is not finished: the
// slot is kept. Only the node budget is a failure.
HRESULT RewriteSlot(PLMCfgEeSemanticUniverse& io_u, BddManagerOnDemand& io_mgr, FormulaRef in_root,
                    const PLMCfgEeNodeRef& in_slot, Rewrite in_how, const PLMCfgEeSemanticOptions& in_opt,
                    PLMCfgEeNodeRef& out_node) {
  out_node = in_slot;
  const size_t leaves = std::max<size_t>(Leaves(in_slot.getNode()), 1);
  const size_t bound = in_how == Rewrite::kSimplify ? leaves : kDevelopGrowth * leaves;
  const size_t cap = std::min(in_opt.maxCubes, bound);  // every cube has a leaf
  PLMCfgFltSop sop;
  HRESULT hr = io_u.Space().SopOf(io_mgr, BddRef(), cap, sop, &io_u.F(), in_root);
  if (hr == E_OUTOFMEMORY && (!io_mgr.IfMade() || SUCCEEDED(io_mgr.IfMade()->LastStatus())))
    return S_OK;  // over the cap, not the budget
  if (FAILED(hr)) return hr;
  PLMCfgEeNodeRef factored;
  if (FAILED(hr = io_u.NodeOf(sop, false, cap, factored))) return hr;
  const size_t factoredLeaves = Leaves(factored.getNode());
  if (in_how != Rewrite::kDevelop) {
    if (factoredLeaves <= bound) out_node = factored;
    return S_OK;
  }
  PLMCfgEeNodeRef developed;
  hr = io_u.NodeOf(sop, true, cap, developed);
  if (FAILED(hr) && hr != E_OUTOFMEMORY) return hr;
  if (SUCCEEDED(hr) && Leaves(developed.getNode()) <= bound) out_node = developed;
  else if (factoredLeaves <= bound) out_node = factored;
  return S_OK;
}

// Develop and Simplify: every slot rewritten on its own.
HRESULT RewriteSlots(PLMCfgEeMultiModelExpression& io_expr, Rewrite in_how, const PLMCfgEeSemanticOptions& in_opt) {
  if (!in_opt.depthChecked && FAILED(PLMCfgEeNode::CheckDepth(io_expr))) return E_INVALIDARG;
  PLMCfgEeSemanticUniverse u(false);
  HRESULT hr = u.Collect(io_expr);
  if (FAILED(hr)) return hr;
  u.Freeze();
  std::vector<const PLMCfgEeModelDico*> slots;  // null: the global criteria
  std::vector<PLMCfgEeNodeRef> nodes;
  PLMCfgEeNodeRef g;
  if (io_expr.getGlobalCriteria(g) == S_OK && g) {
    slots.push_back(nullptr);
    nodes.push_back(g);
  }
  for (const ModelCriteria* mc : io_expr.getAllModelCriteria()) {
    slots.push_back(mc->getModel());
    nodes.push_back(mc->getCriteria() ? mc->getCriteria() : PLMCfgEeNodeRef(new PLMCfgEeTrue));  // cleared: TRUE
  }
  Functions fn;
  for (size_t i = 0; i < slots.size(); ++i) {
    FormulaRef r = kInvalidFormula;
    if (FAILED(hr = u.Criteria(*nodes[i], slots[i], 0, r))) return hr;
    fn.roots.push_back(r);
  }
  if (FAILED(hr = u.Build())) return hr;
  // A slot's BDD is built only when its cover needs it (not rows of
  // products, or rows that overlap): the manager only then.
  BddManagerOnDemand mgr(u.Space().GetEncoding().VarCount(), in_opt.nodeBudget);
  std::vector<PLMCfgEeNodeRef> rewritten(slots.size());
  for (size_t i = 0; i < slots.size(); ++i)
    if (FAILED(hr = RewriteSlot(u, mgr, fn.roots[i], nodes[i], in_how, in_opt, rewritten[i]))) return hr;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i]) hr = io_expr.setGlobalCriteria(rewritten[i]);
    else hr = io_expr.setModelCriteria(*const_cast<PLMCfgEeModelDico*>(slots[i]), rewritten[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// --- Substitution of references -----------------------------------------------

// Whether a reference below in_node means something that differs per model.
bool NeedsModel(const PLMCfgEeNode& in_node, std::set<const PLMCfgEeEffectivity*>& io_seen) {
  if (in_node.getKind() == PLMCfgEeNode::NODE_NAMED_EFF) {
    const PLMCfgEeEffectivity* e = static_cast<const PLMCfgEeNamedEffNode&>(in_node).getEffectivity();
    const PLMCfgEeMultiModelExpression* x = e ? PLMCfgEeMultiModelExpression::cast(e->getExpr()) : nullptr;
    if (!x || !io_seen.insert(e).second) return false;
    if (x->hasModelCriteria()) return true;
    PLMCfgEeNodeRef g;
    return x->getGlobalCriteria(g) == S_OK && g && NeedsModel(*g, io_seen);
  }
  for (int i = 0; i < in_node.getChildCount(); ++i)
    if (in_node.getChild(i) && NeedsModel(*in_node.getChild(i), io_seen)) return true;
  return false;
}

void ReferencedModels(const PLMCfgEeNode& in_node, std::vector<const PLMCfgEeModelDico*>& io_models,
                      std::set<const PLMCfgEeEffectivity*>& io_seen) {
  if (in_node.getKind() == PLMCfgEeNode::NODE_NAMED_EFF) {
    const PLMCfgEeEffectivity* e = static_cast<const PLMCfgEeNamedEffNode&>(in_node).getEffectivity();
    const PLMCfgEeMultiModelExpression* x = e ? PLMCfgEeMultiModelExpression::cast(e->getExpr()) : nullptr;
    if (!x || !io_seen.insert(e).second) return;
    for (const ModelCriteria* mc : x->getAllModelCriteria()) {
      if (std::find(io_models.begin(), io_models.end(), mc->getModel()) == io_models.end())
        io_models.push_back(mc->getModel());
      if (mc->getCriteria()) ReferencedModels(*mc->getCriteria(), io_models, io_seen);
    }
    PLMCfgEeNodeRef g;
    if (x->getGlobalCriteria(g) == S_OK && g) ReferencedModels(*g, io_models, io_seen);
    return;
  }
  for (int i = 0; i < in_node.getChildCount(); ++i)
    if (in_node.getChild(i)) ReferencedModels(*in_node.getChild(i), io_models, io_seen);
}

class Substituter {
public:
  bool changed = false;

  // The criteria of in_node for model in_model (null: a slot for every
  // model, only reached when no reference needs a model), references replaced.
  HRESULT Sub(const PLMCfgEeNodeRef& in_node, const PLMCfgEeModelDico* in_model, PLMCfgEeNodeRef& out) {
    if (!in_node) {  // a record's criteria cleared by a caller: TRUE
      out = PLMCfgEeNodeRef(new PLMCfgEeTrue);
      return S_OK;
    }
    const PLMCfgEeNode& n = *in_node;
    HRESULT hr = S_OK;
    switch (n.getKind()) {
      case PLMCfgEeNode::NODE_NAMED_EFF: {
        const PLMCfgEeEffectivity* e = static_cast<const PLMCfgEeNamedEffNode&>(n).getEffectivity();
        const PLMCfgEeMultiModelExpression* x = e ? PLMCfgEeMultiModelExpression::cast(e->getExpr()) : nullptr;
        if (!x) {
          out = in_node;
          return S_OK;
        }
        if (!m_walking.insert(e).second) return E_FAIL;
        changed = true;
        std::vector<PLMCfgEeNodeRef> parts;
        PLMCfgEeNodeRef g;
        if (x->getGlobalCriteria(g) == S_OK && g) {
          PLMCfgEeNodeRef s;
          if (FAILED(hr = Sub(g, in_model, s))) return hr;
          parts.push_back(s);
        }
        if (x->hasModelCriteria()) {
          const ModelCriteria* mc = in_model ? x->getModelCriteria(*in_model) : nullptr;
          PLMCfgEeNodeRef s(new PLMCfgEeFalse);
          if (mc && FAILED(hr = Sub(mc->getCriteria(), in_model, s))) return hr;
          parts.push_back(s);
        }
        m_walking.erase(e);
        if (parts.empty()) out = PLMCfgEeNodeRef(new PLMCfgEeTrue);
        else if (parts.size() == 1) out = parts[0];
        else out = PLMCfgEeNodeRef(new PLMCfgEeAnd(parts[0], parts[1]));
        return S_OK;
      }
      case PLMCfgEeNode::NODE_AND:
      case PLMCfgEeNode::NODE_OR:
      case PLMCfgEeNode::NODE_NOT: {
        std::vector<PLMCfgEeNodeRef> kids;
        bool same = true;
        for (int i = 0; i < n.getChildCount(); ++i) {
          PLMCfgEeNodeRef k;
          PLMCfgEeNodeRef child(n.getChild(i));
          if (FAILED(hr = Sub(child, in_model, k))) return hr;
          same = same && k.getNode() == child.getNode();
          kids.push_back(k);
        }
        if (same) {
          out = in_node;
          return S_OK;
        }
        if (n.getKind() == PLMCfgEeNode::NODE_NOT) {
          out = PLMCfgEeNodeRef(new PLMCfgEeNot(kids[0]));
          return S_OK;
        }
        if (n.getKind() == PLMCfgEeNode::NODE_AND) {
          auto* a = new PLMCfgEeAnd;
          out = PLMCfgEeNodeRef(a);
          for (const auto& k : kids) a->addChild(k);
        } else {
          auto* o = new PLMCfgEeOr;
          out = PLMCfgEeNodeRef(o);
          for (const auto& k : kids) o->addChild(k);
        }
        return S_OK;
      }
      default: out = in_node; return S_OK;
    }
  }

private:
  std::set<const PLMCfgEeEffectivity*> m_walking;
};

}  // namespace

HRESULT PLMCfgEeSemanticServices::Develop(PLMCfgEeMultiModelExpression& io_expr, const PLMCfgEeSemanticOptions& in_opt) {
  return RewriteSlots(io_expr, Rewrite::kDevelop, in_opt);
}

HRESULT PLMCfgEeSemanticServices::Simplify(PLMCfgEeMultiModelExpression& io_expr, const PLMCfgEeSemanticOptions& in_opt) {
  return RewriteSlots(io_expr, Rewrite::kSimplify, in_opt);
}

HRESULT PLMCfgEeSemanticServices::DevelopAndSimplify(PLMCfgEeMultiModelExpression& io_expr,
                                                     const PLMCfgEeSemanticOptions& in_opt) {
  return RewriteSlots(io_expr, Rewrite::kDevelopAndSimplify, in_opt);
}

HRESULT PLMCfgEeSemanticServices::TransformToView(PLMCfgEeEffectivityExpression& io_expr, int in_view,
                                                  const PLMCfgInSet& in_dicos, PLMCfgInSetVal* /*in_values*/,
                                                  const PLMCfgEeSemanticOptions& in_opt) {
  if (in_view < 0 || in_view > 3) return E_INVALIDARG;
  if (in_view == 3) return S_FALSE;
  if (FAILED(PLMCfgEeNode::CheckDepth(io_expr))) return E_INVALIDARG;
  std::vector<std::vector<PLMCfgEeExpressionOperation*>> stacks;
  io_expr.getOperationStack(stacks);
  bool any = false;
  if (!stacks.empty())
    for (const PLMCfgEeExpressionOperation* op : stacks[0]) any = any || PLMCfgEeSemanticUniverse::Applies(*op, in_view);
  std::vector<const PLMCfgEeModelDico*> models;
  HRESULT hr = AddDicos(in_dicos, models);
  if (FAILED(hr) || !any) return FAILED(hr) ? hr : S_OK;
  PLMCfgEeSemanticUniverse::ModelsOf(io_expr, in_view, models);
  PLMCfgEeSemanticUniverse u(false);
  if (FAILED(hr = u.Collect(io_expr))) return hr;
  u.Freeze();
  Functions fn;
  fn.models = models;
  for (const PLMCfgEeModelDico* m : models) {
    FormulaRef r = kInvalidFormula;
    if (FAILED(hr = u.Function(io_expr, m, in_view, r))) return hr;
    fn.roots.push_back(r);
  }
  FormulaRef other = kInvalidFormula;
  if (FAILED(hr = u.Function(io_expr, nullptr, in_view, other))) return hr;
  fn.roots.push_back(other);
  PLMCfgEeNodeRef g;
  FormulaRef gRoot = kInvalidFormula;
  if (io_expr.getGlobalCriteria(g) == S_OK && g && FAILED(hr = u.Criteria(*g, nullptr, in_view, gRoot))) return hr;
  if (FAILED(hr = u.Build())) return hr;
  BddManager mgr(u.Space().GetEncoding().VarCount(), in_opt.nodeBudget);
  if (FAILED(hr = ToBdds(u, mgr, fn))) return hr;
  BddRef gBdd;
  if (g && FAILED(hr = FormulaToBdd(u.Space().GetEncoding(), mgr, u.F(), gRoot, gBdd))) return hr;
  NewCriteria nc;
  if (FAILED(hr = Reconstruct(u, mgr, fn, g, gBdd, in_opt, nc))) return hr;
  if (FAILED(hr = Assign(io_expr, nc))) return hr;
  return S_OK;
}

HRESULT PLMCfgEeSemanticServices::ApplyOperation(PLMCfgEeMultiModelExpression& io_expr, int in_kind,
                                                 const PLMCfgEeMultiModelExpression& in_operand,
                                                 const PLMCfgInSet& in_dicos, const PLMCfgEeSemanticOptions& in_opt) {
  if (!PLMCfgEeExpressionOperation::IsValidKind(in_kind)) return E_INVALIDARG;
  if (FAILED(PLMCfgEeNode::CheckDepth(io_expr)) || FAILED(PLMCfgEeNode::CheckDepth(in_operand))) return E_INVALIDARG;
  std::vector<const PLMCfgEeModelDico*> models;
  PLMCfgEeSemanticUniverse::ModelsOf(io_expr, 0, models);
  PLMCfgEeSemanticUniverse::ModelsOf(in_operand, 0, models);
  HRESULT hr = AddDicos(in_dicos, models);
  if (FAILED(hr)) return hr;
  PLMCfgEeSemanticUniverse u(false);
  if (FAILED(hr = u.Collect(io_expr)) || FAILED(hr = u.Collect(in_operand))) return hr;
  u.Freeze();
  Functions fn;
  fn.models = models;
  std::vector<const PLMCfgEeModelDico*> all = models;
  all.push_back(nullptr);
  for (const PLMCfgEeModelDico* m : all) {
    FormulaRef e = kInvalidFormula, x = kInvalidFormula;
    if (FAILED(hr = u.Function(io_expr, m, 0, e)) || FAILED(hr = u.Function(in_operand, m, 0, x))) return hr;
    FormulaRef r = in_kind == PLMCfgEeExpressionOperation::CUT         ? u.F().And(e, u.F().Not(x))
                   : in_kind == PLMCfgEeExpressionOperation::CONSTRAIN ? u.F().And(e, x)
                                                                       : u.F().Or(e, x);
    fn.roots.push_back(r);
  }
  PLMCfgEeNodeRef g;
  FormulaRef gRoot = kInvalidFormula;
  if (io_expr.getGlobalCriteria(g) == S_OK && g && FAILED(hr = u.Criteria(*g, nullptr, 0, gRoot))) return hr;
  if (FAILED(hr = u.Build())) return hr;
  BddManager mgr(u.Space().GetEncoding().VarCount(), in_opt.nodeBudget);
  if (FAILED(hr = ToBdds(u, mgr, fn))) return hr;
  BddRef gBdd;
  if (g && FAILED(hr = FormulaToBdd(u.Space().GetEncoding(), mgr, u.F(), gRoot, gBdd))) return hr;
  NewCriteria nc;
  if (FAILED(hr = Reconstruct(u, mgr, fn, g, gBdd, in_opt, nc))) return hr;
  return Assign(io_expr, nc);
}

namespace {

// An effectivity part records the domain it is made for; a change has no such field.
void MarkDomain(PLMCfgEeEffectivityExpression& io_part, int in_domain) { io_part.m_domain = in_domain; }
void MarkDomain(PLMCfgEeChangeExpression&, int) {}

// The split of ClassifyAndDecouple, its parts new expressions of in_expr's
// own kind (Part): S_OK with the parts, S_FALSE when in_expr does not split.
template <typename Part>
HRESULT Split(const Part& in_expr, Part*& out_evolution, Part*& out_variant, const PLMCfgEeSemanticOptions& in_opt) {
  PLMCfgEeSemanticUniverse u(true);
  HRESULT hr = u.Collect(in_expr);
  if (FAILED(hr)) return hr;
  u.Freeze();
  Functions fn;
  PLMCfgEeSemanticUniverse::ModelsOf(in_expr, 0, fn.models);
  std::vector<const PLMCfgEeModelDico*> all = fn.models;
  all.push_back(nullptr);
  for (const PLMCfgEeModelDico* m : all) {
    FormulaRef r = kInvalidFormula;
    if (FAILED(hr = u.Function(in_expr, m, 0, r))) return hr;
    fn.roots.push_back(r);
  }
  if (FAILED(hr = u.Build())) return hr;
  for (FormulaRef r : fn.roots) {
    bool d = false;
    if (FAILED(hr = PLMCfgFltEffectivityOps::Decouplable(u.Space(), u.F(), r, in_opt, d))) return hr;
    if (!d) return S_FALSE;
  }
  BddManager mgr(u.Space().GetEncoding().VarCount(), in_opt.nodeBudget);
  if (FAILED(hr = ToBdds(u, mgr, fn))) return hr;
  BddRef variantVars = u.Space().VarSet(mgr, PLMCfgFltEffectivityOps::IsVariant);
  BddRef evolutionVars = u.Space().VarSet(mgr, PLMCfgFltEffectivityOps::IsEvolution);
  Functions evo = fn, var = fn;
  evo.roots.clear();  // the parts are quantified: no formula of their own
  var.roots.clear();
  bool dependsEvo = false, dependsVar = false;
  for (size_t i = 0; i < fn.bdds.size(); ++i) {
    evo.bdds[i] = mgr.Exists(fn.bdds[i], variantVars);
    var.bdds[i] = mgr.Exists(fn.bdds[i], evolutionVars);
    if (FAILED(hr = PLMCfgFltSemantics::CheckRef(mgr, evo.bdds[i])) ||
        FAILED(hr = PLMCfgFltSemantics::CheckRef(mgr, var.bdds[i])))
      return hr;
    dependsEvo = dependsEvo || var.bdds[i] != fn.bdds[i] || fn.bdds[i] == mgr.False();
    dependsVar = dependsVar || evo.bdds[i] != fn.bdds[i];
  }
  if (!dependsEvo && !dependsVar) dependsEvo = true;
  NewCriteria evoCrit, varCrit;
  if (dependsEvo && FAILED(hr = Reconstruct(u, mgr, evo, PLMCfgEeNodeRef(), BddRef(), in_opt, evoCrit))) return hr;
  if (dependsVar && FAILED(hr = Reconstruct(u, mgr, var, PLMCfgEeNodeRef(), BddRef(), in_opt, varCrit))) return hr;
  std::unique_ptr<Part> e, v;
  if (dependsEvo) {
    e.reset(new Part);
    MarkDomain(*e, 4);
    if (FAILED(hr = Assign(*e, evoCrit))) return hr;
  }
  if (dependsVar) {
    v.reset(new Part);
    MarkDomain(*v, 5);
    if (FAILED(hr = Assign(*v, varCrit))) return hr;
  }
  out_evolution = e.release();
  out_variant = v.release();
  return S_OK;
}

}  // namespace

HRESULT PLMCfgEeSemanticServices::ClassifyAndDecouple(const PLMCfgEeEffectivityExpression& in_expr,
                                                      PLMCfgEeEffectivityExpression*& out_evolution,
                                                      PLMCfgEeEffectivityExpression*& out_variant,
                                                      const PLMCfgEeSemanticOptions& in_opt) {
  out_evolution = out_variant = nullptr;
  if (FAILED(PLMCfgEeNode::CheckDepth(in_expr))) return E_INVALIDARG;
  std::vector<std::vector<PLMCfgEeExpressionOperation*>> stacks;
  in_expr.getOperationStack(stacks);
  if (!stacks.empty() && !stacks[0].empty()) return S_FALSE;
  return Split(in_expr, out_evolution, out_variant, in_opt);
}

HRESULT PLMCfgEeSemanticServices::ClassifyAndDecouple(const PLMCfgEeChangeExpression& in_expr,
                                                      PLMCfgEeChangeExpression*& out_evolution,
                                                      PLMCfgEeChangeExpression*& out_variant,
                                                      const PLMCfgEeSemanticOptions& in_opt) {
  out_evolution = out_variant = nullptr;
  if (FAILED(PLMCfgEeNode::CheckDepth(in_expr))) return E_INVALIDARG;
  return Split(in_expr, out_evolution, out_variant, in_opt);
}

HRESULT PLMCfgEeSemanticServices::SubstituteReferencedEffsByCriteria(PLMCfgEeMultiModelExpression& io_expr) {
  if (FAILED(PLMCfgEeNode::CheckDepth(io_expr))) return E_INVALIDARG;
  Substituter s;
  HRESULT hr = S_OK;
  PLMCfgEeNodeRef g;
  const bool hasGlobal = io_expr.getGlobalCriteria(g) == S_OK && g;
  std::set<const PLMCfgEeEffectivity*> seen;
  const bool globalPerModel = hasGlobal && NeedsModel(*g, seen);
  NewCriteria nc;
  if (!globalPerModel) {
    if (hasGlobal) {
      nc.hasGlobal = true;
      if (FAILED(hr = s.Sub(g, nullptr, nc.global))) return hr;
    }
    for (const ModelCriteria* mc : io_expr.getAllModelCriteria()) {
      PLMCfgEeNodeRef n;
      if (FAILED(hr = s.Sub(mc->getCriteria(), mc->getModel(), n))) return hr;
      nc.models.emplace_back(mc->getModel(), n);
    }
  } else {
    // The global criteria differ per model: each model concerned gets them.
    std::vector<const PLMCfgEeModelDico*> models;
    for (const ModelCriteria* mc : io_expr.getAllModelCriteria()) models.push_back(mc->getModel());
    if (models.empty()) {
      // Every model means the global criteria: each model of the context
      // gets them (the referenced ones when there is no context).
      std::set<const PLMCfgEeEffectivity*> seen2;
      ReferencedModels(*g, models, seen2);
      const PLMCfgEeExpressionContext* ctx = models.empty() ? nullptr : models[0]->GetContext();
      if (ctx) models.assign(ctx->GetModelDicos().begin(), ctx->GetModelDicos().end());
    }
    for (const PLMCfgEeModelDico* m : models) {
      PLMCfgEeNodeRef gm, own;
      if (FAILED(hr = s.Sub(g, m, gm))) return hr;
      const ModelCriteria* mc = io_expr.getModelCriteria(*m);
      if (mc && FAILED(hr = s.Sub(mc->getCriteria(), m, own))) return hr;
      nc.models.emplace_back(m, own ? PLMCfgEeNodeRef(new PLMCfgEeAnd(gm, own)) : gm);
    }
  }
  if (!s.changed) return S_FALSE;
  if (FAILED(hr = Assign(io_expr, nc))) return hr;
  return S_OK;
}
