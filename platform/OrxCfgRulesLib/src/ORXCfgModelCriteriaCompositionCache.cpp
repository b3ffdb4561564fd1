/*
 * Parses composition rule texts into small trees, joins them with the compiled child functions
 * into one Boolean function over a shared table of criteria, and projects that function onto each
 * target model to get its criteria. The first two calls only store rules, builds, targets and
 * inputs; getParentCompositionCriterias builds a fresh decision space each time, so nothing
 * computed is carried from one call to the next. Within that space the order matters: criteria are
 * merged, functions are made from them, Build runs, and the projections come last.
 */
#include "ORXCfgModelCriteriaCompositionCache.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeEffectivity.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgFltDecisionSpace.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInList.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSetVal.h"
#include "PLMCfgInString.h"

// The parser fixes the number of children by op: one for kNot, two for kImplies and kEquiv, two or
// more for kAnd and kOr, none for the others. RuleFunction indexes children without checking, so
// any new way of making a node must keep to this. feature and option point at dictionary objects
// that the rule does not own.
struct ORXCfgModelCriteriaCompositionCache::Rule {
  enum Op { kTrue, kFalse, kOption, kNot, kAnd, kOr, kImplies, kEquiv } op = kTrue;
  const PLMCfgEeDicoObject* feature = nullptr;  // kOption
  const PLMCfgEeDicoObject* option = nullptr;   // kOption
  std::vector<std::shared_ptr<Rule>> children;
};
typedef ORXCfgModelCriteriaCompositionCache::Rule Rule;
typedef std::shared_ptr<Rule> RulePtr;

namespace {

// Recursive-descent reader of one rule text (grammar in the header).
class RuleParser {
public:
  RuleParser(const std::string& in_text, const std::vector<PLMCfgEeModelDico*>& in_models)
      : m_text(in_text), m_models(in_models) {}

  HRESULT Parse(RulePtr& out_rule) {
    RulePtr r = ParseRule();
    SkipBlanks();
    // Text left over counts as a failure: "A:x => B:y => C:z" stops before the second arrow,
    // because a rule takes one arrow at most, and needs parentheses to be accepted.
    if (!r || m_pos != m_text.size()) return E_INVALIDARG;
    out_rule = r;
    return S_OK;
  }

private:
  void SkipBlanks() {
    while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
  }
  bool Eat(const char* in_token) {
    SkipBlanks();
    const std::string t(in_token);
    if (m_text.compare(m_pos, t.size(), t) != 0) return false;
    const size_t end = m_pos + t.size();
    // Keywords end at a non-name character; "=>", "<=>", "(", ")" and ":" stand alone.
    if (std::isalpha(static_cast<unsigned char>(t[0])) && end < m_text.size() && IsNameChar(m_text[end])) return false;
    m_pos = end;
    return true;
  }
  static bool IsNameChar(char c) {
    // '=', '<' and '>' count as name characters, so an arrow needs a blank between it and the name
    // before it: "Engine:Electric=>Trim:Eco" would read the option as "Electric=>Trim".
    return !std::isspace(static_cast<unsigned char>(c)) && c != '(' && c != ')' && c != ':';
  }
  std::string Name() {
    SkipBlanks();
    size_t start = m_pos;
    while (m_pos < m_text.size() && IsNameChar(m_text[m_pos])) ++m_pos;
    return m_text.substr(start, m_pos - start);
  }
  static RulePtr Node(Rule::Op in_op, std::vector<RulePtr> in_children) {
    auto r = std::make_shared<Rule>();
    r->op = in_op;
    r->children = std::move(in_children);
    return r;
  }
  RulePtr ParseRule() {
    // ParseRule and ParseFactor share this counter, so a pair of parentheses costs two levels: 99
    // nested pairs reach 200 and pass, 100 do not. The early return can skip the decrement because
    // a null result ends the whole parse.
    if (++m_depth > 200) return nullptr;  // bounded nesting
    RulePtr left = ParseExpr();
    if (left) {
      if (Eat("<=>")) {
        RulePtr right = ParseExpr();
        left = right ? Node(Rule::kEquiv, {left, right}) : nullptr;
      } else if (Eat("=>")) {
        RulePtr right = ParseExpr();
        left = right ? Node(Rule::kImplies, {left, right}) : nullptr;
      }
    }
    --m_depth;
    return left;
  }
  RulePtr ParseExpr() {
    // A null term stops the loop, so only the last entry can be null and testing back() covers
    // them all. A single term is returned without an Or around it.
    std::vector<RulePtr> terms{ParseTerm()};
    while (terms.back() && Eat("OR")) terms.push_back(ParseTerm());
    if (!terms.back()) return nullptr;
    return terms.size() == 1 ? terms[0] : Node(Rule::kOr, terms);
  }
  // Reads one operand of ParseExpr, so AND binds tighter than OR: "A:x OR B:y AND C:z" gives
  // Or(A:x, And(B:y, C:z)).
  RulePtr ParseTerm() {
    std::vector<RulePtr> factors{ParseFactor()};
    while (factors.back() && Eat("AND")) factors.push_back(ParseFactor());
    if (!factors.back()) return nullptr;
    return factors.size() == 1 ? factors[0] : Node(Rule::kAnd, factors);
  }
  RulePtr ParseFactor() {
    if (++m_depth > 200) return nullptr;
    RulePtr r;
    if (Eat("NOT")) {
      RulePtr c = ParseFactor();
      if (c) r = Node(Rule::kNot, {c});
    } else if (Eat("(")) {
      r = ParseRule();
      if (r && !Eat(")")) r = nullptr;
    } else if (Eat("TRUE")) {
      r = Node(Rule::kTrue, {});
    } else if (Eat("FALSE")) {
      r = Node(Rule::kFalse, {});
    } else {
      r = Option();
    }
    --m_depth;
    return r;
  }
  RulePtr Option() {
    const std::string feature = Name();
    if (feature.empty() || !Eat(":")) return nullptr;
    const std::string option = Name();
    if (option.empty()) return nullptr;
    // The first model that has the feature decides, and the caller lists the targets first. If
    // that feature lacks the option, the rule fails and no later model is tried.
    for (PLMCfgEeModelDico* m : m_models) {
      PLMCfgEeDicoObject* f = m->getFeature(PLMCfgInString(feature));
      if (!f) continue;
      auto r = std::make_shared<Rule>();
      r->op = Rule::kOption;
      r->feature = f;
      if (const PLMCfgEeSelectionVar* sv = PLMCfgEeSelectionVar::cast(f)) {
        for (PLMCfgEeSelectionValue* v : sv->getValues())
          if (v->getName() == PLMCfgInString(option)) r->option = v;
      } else if (const PLMCfgEeCategory* cat = PLMCfgEeCategory::cast(f)) {
        for (PLMCfgEeCatOptionVar* v : cat->getOptionVars())
          if (v->getName() == PLMCfgInString(option)) r->option = v;
      }
      return r->option ? r : nullptr;
    }
    return nullptr;
  }

  // Held by reference: the text and the model list must outlive the parser, as they do when it is
  // made and used within one expression.
  const std::string& m_text;
  const std::vector<PLMCfgEeModelDico*>& m_models;
  size_t m_pos = 0;
  int m_depth = 0;
};

// The criterion of a feature, as the compiled forms name it.
PLMCfgFltCriterion CriterionOf(const PLMCfgEeDicoObject& in_feature) {
  PLMCfgFltCriterion c;
  c.id = in_feature.getGuid();
  if (const PLMCfgEeSelectionVar* sv = PLMCfgEeSelectionVar::cast(&in_feature)) {
    c.kind = PLMCfgFltCriterion::kExclusiveFeature;
    for (PLMCfgEeSelectionValue* v : sv->getValues()) c.values.push_back(v->getGuid());
  } else if (const PLMCfgEeCategory* cat = PLMCfgEeCategory::cast(&in_feature)) {
    c.kind = PLMCfgFltCriterion::kFeature;
    for (PLMCfgEeCatOptionVar* v : cat->getOptionVars()) c.values.push_back(v->getGuid());
  }
  return c;
}

// Gives the table's size when no criterion matches; callers test for that before they index.
uint32_t FindCriterion(const PLMCfgFltDecisionSpace& in_space, const PLMCfgFltCriterion& in_c) {
  const std::vector<PLMCfgFltCriterion>& t = in_space.Criteria();
  for (uint32_t i = 0; i < t.size(); ++i)
    if (t[i].SameIdentity(in_c)) return i;
  return static_cast<uint32_t>(t.size());
}

uint32_t FindValue(const PLMCfgFltCriterion& in_c, const PLMCfgInGuid& in_guid) {
  for (uint32_t i = 0; i < in_c.values.size(); ++i)
    if (in_c.values[i] == in_guid) return i;
  return static_cast<uint32_t>(in_c.values.size());
}

// Children become functions first, and one invalid child makes the whole rule invalid.
// "Engine:Electric => Trim:Eco" turns into NOT Electric OR Eco, and an equivalence into the
// negation of an exclusive or. The features must already be in io_space, since an option whose
// criterion is not found there gives kInvalidFunction.
PLMCfgFltFunction RuleFunction(const Rule& in_r, PLMCfgFltDecisionSpace& io_space) {
  std::vector<PLMCfgFltFunction> kids;
  for (const RulePtr& c : in_r.children) {
    PLMCfgFltFunction k = RuleFunction(*c, io_space);
    if (k == kInvalidFunction) return kInvalidFunction;
    kids.push_back(k);
  }
  switch (in_r.op) {
    case Rule::kTrue: return io_space.True();
    case Rule::kFalse: return io_space.False();
    case Rule::kNot: return io_space.Not(kids[0]);
    case Rule::kAnd: return io_space.And(kids);
    case Rule::kOr: return io_space.Or(kids);
    case Rule::kImplies: return io_space.Or({io_space.Not(kids[0]), kids[1]});
    case Rule::kEquiv: return io_space.Not(io_space.Xor(kids[0], kids[1]));
    case Rule::kOption: {
      const PLMCfgFltCriterion crit = CriterionOf(*in_r.feature);
      const uint32_t d = FindCriterion(io_space, crit);
      if (d == io_space.Criteria().size()) return kInvalidFunction;
      PLMCfgFltLiteral l;
      l.criterion = d;
      // The position is looked up in the table's entry and not in crit, because literals count
      // options in the order of the table's own value list.
      const uint32_t o = FindValue(io_space.Criteria()[d], in_r.option->getGuid());
      if (crit.kind == PLMCfgFltCriterion::kExclusiveFeature) l.options = {o};
      else l.option = o;
      return io_space.Literal(l);
    }
  }
  return kInvalidFunction;
}

void CollectFeatures(const Rule& in_r, std::set<const PLMCfgEeDicoObject*>& io_features) {
  if (in_r.op == Rule::kOption) io_features.insert(in_r.feature);
  for (const RulePtr& c : in_r.children) CollectFeatures(*c, io_features);
}

// A literal of a kept criterion as criteria nodes.
HRESULT LiteralNode(const PLMCfgEeExpressionContext& in_ctx, const PLMCfgFltCriterion& in_c, const PLMCfgFltLiteral& in_l,
                    PLMCfgEeNodeRef& out_node) {
  auto optionLeaf = [&](uint32_t in_index, PLMCfgEeNodeRef& out_leaf) -> HRESULT {
    if (in_index >= in_c.values.size()) return E_FAIL;
    PLMCfgEeDicoObject* opt = nullptr;
    if (in_ctx.GetConfigFeatureOption(in_c.values[in_index], opt) != S_OK || !opt) return E_FAIL;
    return PLMCfgEeOptionNode::Make(*opt, out_leaf);
  };
  switch (in_c.kind) {
    case PLMCfgFltCriterion::kExclusiveFeature: {
      auto* alts = new PLMCfgEeOr;
      PLMCfgEeNodeRef holder(alts);
      for (uint32_t o : in_l.options) {
        PLMCfgEeNodeRef leaf;
        HRESULT hr = optionLeaf(o, leaf);
        if (FAILED(hr)) return hr;
        alts->addChild(leaf);
      }
      // The literal of an exclusive feature is a set of allowed options: positions {0, 2} give an
      // Or of two leaves, a single position gives the bare leaf.
      out_node = in_l.options.size() == 1 ? alts->getChildren()[0] : holder;
      return S_OK;
    }
    case PLMCfgFltCriterion::kFeature: {
      PLMCfgEeNodeRef leaf;
      HRESULT hr = optionLeaf(in_l.option, leaf);
      if (FAILED(hr)) return hr;
      out_node = in_l.positive ? leaf : PLMCfgEeNodeRef(new PLMCfgEeNot(leaf));
      return S_OK;
    }
    case PLMCfgFltCriterion::kNamedEff: {
      PLMCfgInObject* obj = nullptr;
      in_ctx.GetEEObject(in_c.id, obj);
      PLMCfgEeEffectivity* eff = PLMCfgEeEffectivity::cast(obj);
      if (!eff) return E_FAIL;
      PLMCfgEeNodeRef leaf(new PLMCfgEeNamedEffNode(*eff));
      out_node = in_l.positive ? leaf : PLMCfgEeNodeRef(new PLMCfgEeNot(leaf));
      return S_OK;
    }
    // Units and other evolution criteria end here; getParentCompositionCriterias marks only the
    // three kinds above to be kept when it projects.
    default: return E_FAIL;
  }
}

// The models of a list, each one the context holds; E_INVALIDARG for any other object.
HRESULT HeldModels(const PLMCfgEeExpressionContext& in_ctx, const PLMCfgInList& in_list,
                   std::vector<PLMCfgEeModelDico*>& out_models) {
  std::vector<PLMCfgEeModelDico*> models;
  for (PLMCfgInObject* o : in_list) {
    PLMCfgEeModelDico* m = PLMCfgEeModelDico::cast(o);
    PLMCfgEeModelDico* held = nullptr;
    // Comparing the pointers refuses a model that merely shares its GUID with one the context
    // holds.
    if (!m || in_ctx.GetModelDico(m->getGuid(), held) != S_OK || held != m) return E_INVALIDARG;
    models.push_back(m);
  }
  out_models = std::move(models);
  return S_OK;
}

}  // namespace

ORXCfgModelCriteriaCompositionCache::ORXCfgModelCriteriaCompositionCache(const PLMCfgEeExpressionContext& in_context,
                                                                         const PLMCfgEeSemanticOptions& in_opt)
    : m_context(in_context), m_opt(in_opt) {}

ORXCfgModelCriteriaCompositionCache::~ORXCfgModelCriteriaCompositionCache() = default;

HRESULT ORXCfgModelCriteriaCompositionCache::addCompositionRulesForModels(const PLMCfgInMap& in_rules,
                                                                          const PLMCfgInMap& in_builds,
                                                                          const PLMCfgInList& in_targets) {
  // Everything is checked and parsed first; nothing is kept from a call that fails.
  std::vector<PLMCfgEeModelDico*> targets;
  if (FAILED(HeldModels(m_context, in_targets, targets))) return E_INVALIDARG;
  // Names resolve against the targets and then the models with rules in this call; models of
  // earlier calls do not count. All models are gathered before any text is parsed, so a rule may
  // name a feature of a model that comes later in in_rules.
  std::vector<PLMCfgEeModelDico*> models(targets);
  std::vector<std::pair<PLMCfgInGuid, const PLMCfgInListVal*>> texts;
  for (const PLMCfgInMap::Entry& e : in_rules) {
    const PLMCfgInGuid* g = PLMCfgInGuid::cast(e.key);
    const PLMCfgInListVal* list = PLMCfgInListVal::cast(e.value);
    PLMCfgEeModelDico* m = nullptr;
    if (!g || !list || m_context.GetModelDico(*g, m) != S_OK || !m) return E_INVALIDARG;
    models.push_back(m);
    texts.emplace_back(*g, list);
  }
  std::map<PLMCfgInGuid, std::vector<RulePtr>> parsed;
  for (const auto& t : texts) {
    // The entry is made even for an empty list, so a model without rule texts also becomes known.
    std::vector<RulePtr>& rules = parsed[t.first];
    for (const PLMCfgInObjectVal* v : *t.second) {
      const PLMCfgInString* s = PLMCfgInString::cast(v);
      if (!s) return E_INVALIDARG;
      RulePtr r;
      if (FAILED(RuleParser(s->ConvertToChar(), models).Parse(r))) return E_INVALIDARG;
      rules.push_back(r);
    }
  }
  std::map<PLMCfgInGuid, std::vector<int>> builds;
  for (const PLMCfgInMap::Entry& e : in_builds) {
    const PLMCfgInGuid* g = PLMCfgInGuid::cast(e.key);
    const PLMCfgInSetVal* set = PLMCfgInSetVal::cast(e.value);
    if (!g || !set) return E_INVALIDARG;
    std::vector<int>& b = builds[*g];
    for (const PLMCfgInObjectVal* v : *set) {
      const PLMCfgInIntHolder* i = PLMCfgInIntHolder::cast(v);
      if (!i) return E_INVALIDARG;
      b.push_back(i->getValue());
    }
  }

  bool added = false;
  // emplace keeps what is stored: rules given again for a known model are dropped, and so are
  // builds given again. Builds do not count as an addition, so new builds alone answer S_FALSE.
  for (auto& p : parsed)
    if (m_rules.emplace(p.first, std::move(p.second)).second) added = true;
  for (auto& b : builds) m_builds.emplace(b.first, std::move(b.second));
  for (PLMCfgEeModelDico* t : targets)
    if (std::find(m_targets.begin(), m_targets.end(), t) == m_targets.end()) {
      m_targets.push_back(t);
      added = true;
    }
  return added ? S_OK : S_FALSE;
}

HRESULT ORXCfgModelCriteriaCompositionCache::computeCompositionDependenciesForModels(const PLMCfgInList& in_models) {
  std::vector<PLMCfgEeModelDico*> inputs;
  if (FAILED(HeldModels(m_context, in_models, inputs))) return E_INVALIDARG;
  // Replaces the earlier inputs. An empty list is accepted here, but getParentCompositionCriterias
  // then answers E_FAIL.
  m_inputs = inputs;
  return S_OK;
}

HRESULT ORXCfgModelCriteriaCompositionCache::getParentCompositionCriterias(const PLMCfgFltEffectivity& in_eff,
                                                                          PLMCfgEeEffectivityExpression*& out_expr) {
  out_expr = nullptr;
  if (m_targets.empty() || m_inputs.empty()) return E_FAIL;
  // An effectivity compiled for view 3 is read in view 0; any other view is used as it is.
  const int view = in_eff.GetCompiledView() == 3 ? 0 : in_eff.GetCompiledView();
  const PLMCfgFltEntry* entry = in_eff.FindEntry(2, view);

  // The space: E's criteria, then the features the rules name.
  PLMCfgFltDecisionSpace space;
  // Translates E's criterion positions into those of the space, for RemapSop below. It dates from
  // this first merge but is used after the later ones, so it relies on merges leaving earlier
  // positions alone. The rule features need no such map, because RuleFunction finds them by
  // identity.
  PLMCfgFltRemap remap;
  if (FAILED(space.Merge(in_eff.Criteria(), remap))) return E_INVALIDARG;
  std::set<const PLMCfgEeDicoObject*> features;
  for (const auto& mr : m_rules)
    for (const RulePtr& r : mr.second) CollectFeatures(*r, features);
  for (const PLMCfgEeDicoObject* f : features) {
    PLMCfgFltRemap ignored;
    if (FAILED(space.Merge({CriterionOf(*f)}, ignored))) return E_INVALIDARG;
  }

  std::vector<PLMCfgFltFunction> constraints;
  for (const auto& mr : m_rules)
    for (const RulePtr& r : mr.second) {
      PLMCfgFltFunction x = RuleFunction(*r, space);
      if (x == kInvalidFunction) return E_INVALIDARG;
      constraints.push_back(x);
    }
  for (const auto& b : m_builds) {  // a model's units take one of its builds
    PLMCfgFltCriterion unit;
    unit.kind = PLMCfgFltCriterion::kUnit;
    unit.series = 13;
    unit.id = b.first;
    const uint32_t d = FindCriterion(space, unit);
    // Only E and the rules' features fill the table, so a unit criterion missing from it is one
    // that E does not use, and the builds have nothing to limit. An empty build set is treated as
    // no limit as well.
    if (d == space.Criteria().size() || b.second.empty()) continue;
    PLMCfgFltLiteral l;
    l.criterion = d;
    // Sorted and without duplicates: builds 5, 3, 5 give two ranges, 3 to 3 and 5 to 5.
    std::set<int> values(b.second.begin(), b.second.end());
    for (int v : values) l.ranges.push_back(PLMCfgFltRange{v, true, v});
    constraints.push_back(space.Literal(l));
  }
  std::vector<PLMCfgFltFunction> children;
  for (PLMCfgEeModelDico* m : m_inputs) {
    if (!entry) break;
    PLMCfgFltSop sop;
    PLMCfgFltDecisionSpace::RemapSop(entry->FunctionOf(m->getGuid()), remap, sop);
    PLMCfgFltFunction x = space.Sop(sop);
    if (x == kInvalidFunction) return E_INVALIDARG;
    children.push_back(x);
  }
  constraints.push_back(space.Or(children));
  // With E asking for Engine:Electric and the rule "Engine:Electric => Trim:Eco", the root is
  // Electric AND (NOT Electric OR Eco), that is Electric AND Eco; projecting Engine away for the
  // model that holds Trim leaves Trim:Eco.
  const PLMCfgFltFunction root = space.And(constraints);
  if (root == kInvalidFunction) return E_INVALIDARG;
  HRESULT hr = space.Build();
  if (FAILED(hr)) return hr;

  const std::vector<PLMCfgFltCriterion>& table = space.Criteria();
  // Owned here until the release at the end, so an error on a later target frees the partial
  // result and out_expr stays null.
  std::unique_ptr<PLMCfgEeEffectivityExpression> result(new PLMCfgEeEffectivityExpression);
  result->m_domain = 2;
  for (PLMCfgEeModelDico* t : m_targets) {
    // T's criteria: the features attached to T and the opaque named effectivities.
    std::vector<bool> keep(table.size(), false);
    for (size_t c = 0; c < table.size(); ++c) {
      // Named effectivities are kept for every target, a feature only for the targets it is
      // attached to. Units and all other kinds stay false and are projected away.
      if (table[c].kind == PLMCfgFltCriterion::kNamedEff) keep[c] = true;
      if (table[c].kind != PLMCfgFltCriterion::kExclusiveFeature && table[c].kind != PLMCfgFltCriterion::kFeature)
        continue;
      PLMCfgInObject* obj = nullptr;
      m_context.GetEEObject(table[c].id, obj);
      const PLMCfgEeDicoObject* feature = PLMCfgEeDicoObject::cast(obj);
      keep[c] = feature && t->hasFeature(*feature);
    }
    PLMCfgFltSop sop;
    if (FAILED(hr = space.Project(root, keep, m_opt, sop))) return hr;

    auto* orNode = new PLMCfgEeOr;
    PLMCfgEeNodeRef criteria(orNode);
    // Each cube becomes an And, and a cube of one literal stands without it: {Eco} and {Sport,
    // Sunroof} give Or(Eco, And(Sport, Sunroof)).
    for (const PLMCfgFltCube& cube : sop) {
      auto* andNode = new PLMCfgEeAnd;
      PLMCfgEeNodeRef andRef(andNode);
      for (const PLMCfgFltLiteral& l : cube) {
        PLMCfgEeNodeRef lit;
        if (FAILED(hr = LiteralNode(m_context, table[l.criterion], l, lit))) return hr;
        andNode->addChild(lit);
      }
      orNode->addChild(andNode->getChildCount() == 1 ? andNode->getChildren()[0] : andRef);
    }
    // No cube means that nothing composes for this target, which is written as an explicit FALSE
    // instead of an Or without children.
    if (sop.empty()) criteria = PLMCfgEeNodeRef(new PLMCfgEeFalse);
    else if (sop.size() == 1) criteria = orNode->getChildren()[0];
    if (FAILED(hr = result->setModelCriteria(*t, criteria))) return hr;
  }
  out_expr = result.release();
  return S_OK;
}
