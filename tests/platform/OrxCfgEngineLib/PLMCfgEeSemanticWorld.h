/*
 * Builds a small fixed product world and reads effectivities over it in two separate ways, from
 * the expression and from its compiled form. The constructor fills the context and lists 31104
 * configurations; the random builders then draw expressions from a generator the caller passes in.
 * Expr and Compiled turn their input into closures, Table runs a closure over the shared
 * configuration list, and Exists and Diff work on the resulting bit vectors by position.
 * SetNamedExpressions has to run before references or operations are evaluated, because the
 * constructor gives C1 to C3 and Inh no expression.
 */
#pragma once
// A small world for the semantic tests: a context, random expressions over
// it, every configuration of it, and an evaluator of the engine's meaning
// written straight from docs/engine.md (node trees, multi-model rule,
// references, operation stacks and views) and one of compiled effectivities
// (by the criteria's GUIDs), so that every semantic answer can be checked
// against enumeration.
//
//   Bike: Color (exclusive Red, Green, Blue), Extras (non-exclusive Radio, Rack),
//         units (13), product states (12: A#0, B#1, C#2)
//   Car:  Color (shared), tree manufacturing plans (19: P1 > P2 > P4, P1 > P3),
//         milestone track Dev (D1, D2, D3)
//   Van:  no criteria anywhere (an "other" model)
//   dates (global); changes C1 OFFICIALIZED, C2 UNPUBLISHED, C3 REJECTED (each
//   with an expression), C4 UNPUBLISHED without expression (opaque);
//   inherited effectivity Inh (an expression on Bike).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <random>
#include <vector>

#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgInList.h"
#include "PLMCfgInSet.h"

namespace semantic_test {

// The GUIDs of this world differ in the last byte alone, so n is the whole identity. The
// constructor gives each kind of object its own stretch of numbers (1 to 3 models, 10 to 13 Color,
// 20 to 22 Extras, 30 to 32 states, and so on); a reused number would make the GUID lookups in
// Literal ambiguous.
inline PLMCfgInGuid Guid(unsigned char n) {
  unsigned char bytes[16] = {0x5E, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  bytes[15] = n;
  return PLMCfgInGuid(bytes);
}
inline PLMCfgInString S(const char* t) { return PLMCfgInString(t); }

// One configuration: the model and one value per criterion.
struct Config {
  int model;     // 0 Bike, 1 Car, 2 Van
  int color;     // 0..2
  int extras;    // bit 0 Radio, bit 1 Rack
  int unit;      // one value per class of the unit boundaries
  int state;     // sequence number 0..2
  int plan;      // tree element 0..3 (P1, P2, P3, P4)
  long long date;
  int milestone; // 0..2
  bool c4;       // the opaque change
};

// Unit values fall into four classes, up to 1, 2 to 3, 4 to 5 and from 6, with one sample each. A
// range such as 2 to 3 then holds at the sample 3 alone. A new bound in Leaf that splits a class
// needs another sample here, or a wrong answer inside that class would go unseen.
constexpr int kUnits[] = {1, 3, 5, 7};             // ranges use from 2, 4, 6 and to 3, 5
// The same scheme with three classes: before 100, 100 to 199, and from 200. EvolutionKey also
// relies on each date being below 300.
constexpr long long kDates[] = {50, 150, 250};     // ranges use from 100, 200 and to 199

struct World {
  PLMCfgEeExpressionContext ctx;
  // World never frees the objects behind these raw pointers. They are kept so that the evaluators
  // can compare by identity and look up GUIDs.
  PLMCfgEeModelDico* models[3] = {nullptr, nullptr, nullptr};
  PLMCfgEeSelectionVar* color = nullptr;
  PLMCfgEeCategory* extras = nullptr;
  PLMCfgEeSerialVar* units = nullptr;
  PLMCfgEeSerialVar* states = nullptr;
  PLMCfgEeTreeSeriesElement* plans[4] = {nullptr, nullptr, nullptr, nullptr};
  PLMCfgEeMilestonesVar* track = nullptr;
  PLMCfgEeMilestone* milestones[3] = {nullptr, nullptr, nullptr};
  PLMCfgEePredefEff* changes[4] = {nullptr, nullptr, nullptr, nullptr};
  PLMCfgEeBasicEff* inh = nullptr;
  // The full product of all values, in a fixed order. Every table of booleans in this struct is
  // indexed by position in this vector, so it must not change once a table has been made.
  std::vector<Config> configs;

  // The checks here are EXPECT and not ASSERT, because the ASSERT macros return from the function
  // and cannot be used in a constructor. After a failed step the constructor goes on, so the first
  // failure reported is the one to look at.
  World() {
    const char* names[3] = {"Bike", "Car", "Van"};
    for (int m = 0; m < 3; ++m) {
      models[m] = new PLMCfgEeModelDico(S(names[m]), Guid(static_cast<unsigned char>(1 + m)));
      if (m == 0) {
        models[m]->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_UNIT);
        models[m]->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE);
      }
      if (m == 1) models[m]->enableEvolutionTreeSeries(19, 0);
      EXPECT_EQ(ctx.AddModelDico(models[m], 1), S_OK);
    }
    PLMCfgEeDicoObject* f = new PLMCfgEeSelectionVar(S("Color"), Guid(10));
    EXPECT_EQ(ctx.AddConfigFeature(f, *models[0]), S_OK);
    // The same feature object goes to Bike and Car, so one color pointer serves both models and
    // the evaluator needs no case by model.
    EXPECT_EQ(ctx.AddConfigFeature(f, *models[1]), S_OK);
    color = PLMCfgEeSelectionVar::cast(f);
    const char* colors[3] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ctx.AddConfigFeatureOption(S(colors[i]), Guid(static_cast<unsigned char>(11 + i)), *color), S_OK);
    f = new PLMCfgEeCategory(S("Extras"), Guid(20));
    EXPECT_EQ(ctx.AddConfigFeature(f, *models[0]), S_OK);
    extras = PLMCfgEeCategory::cast(f);
    EXPECT_EQ(ctx.AddConfigFeatureOption(S("Radio"), Guid(21), *extras), S_OK);
    EXPECT_EQ(ctx.AddConfigFeatureOption(S("Rack"), Guid(22), *extras), S_OK);
    units = models[0]->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_UNIT);
    states = models[0]->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE);
    const char* st[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ctx.AddRevision(*models[0], PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE,
                                Guid(static_cast<unsigned char>(30 + i)), S(st[i]), S("1"), i),
                S_OK);
    PLMCfgEeTreeSeriesVar* tree = models[1]->getTreeSeriesVariable(19);
    const std::vector<std::vector<unsigned>> idx = {{1}, {1, 1}, {1, 2}, {1, 1, 1}};
    // Each entry is the position of the parent in plans: P2 and P3 hang under P1, and P4 under P2.
    // Parents must come before their children, because plans[parent[i]] is read while the child is
    // added.
    const int parent[4] = {-1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
      std::string name = "P" + std::to_string(i + 1);
      EXPECT_EQ(ctx.AddRevision(*models[1], 19, parent[i] < 0 ? nullptr : plans[parent[i]],
                                Guid(static_cast<unsigned char>(40 + i)), S(name.c_str()), S("1"),
                                PLMCfgInTreeEvalIndex(idx[i]), 0),
                S_OK);
      // Fills the slot that a later pass may use as a parent, so it has to happen inside the loop.
      tree->getElement(PLMCfgInTreeEvalIndex(idx[i]), plans[i]);
    }
    EXPECT_EQ(ctx.AddMilestonesTrack(*models[1], Guid(50), S("Dev"), S("Design"), 0), S_OK);
    models[1]->getMilestonesTrack(Guid(50), track);
    for (int i = 0; i < 3; ++i) {
      std::string name = "D" + std::to_string(i + 1);
      EXPECT_EQ(ctx.AddMilestone(*track, Guid(static_cast<unsigned char>(51 + i)), S(name.c_str()),
                                 PLMCfgInTreeEvalIndex({static_cast<unsigned>(i + 1)}), nullptr,
                                 i ? milestones[i - 1] : nullptr),
                S_OK);
      // Fetched at once, since the next pass hands milestones[i - 1] over as its predecessor.
      ctx.RetrieveMilestone(*track, S(name.c_str()), milestones[i]);
    }
    EXPECT_EQ(ctx.ActivateDate(), S_OK);
    const PLMCfgEePredefEff::PublicationStatus status[4] = {
        PLMCfgEePredefEff::OFFICIALIZED, PLMCfgEePredefEff::UNPUBLISHED, PLMCfgEePredefEff::REJECTED,
        PLMCfgEePredefEff::UNPUBLISHED};
    for (int i = 0; i < 4; ++i) {
      std::string name = "C" + std::to_string(i + 1);
      changes[i] = new PLMCfgEePredefEff(S(name.c_str()), Guid(static_cast<unsigned char>(60 + i)), status[i],
                                         PLMCfgEePredefEff::TYPE_GLOBAL);
      EXPECT_EQ(ctx.AddChangeRef(changes[i]), S_OK);
    }
    inh = new PLMCfgEeBasicEff(S("Inh"), Guid(70));
    PLMCfgInList on(PLMCfgEeModelDico::sType());
    on.PutBack(models[0]);
    EXPECT_EQ(ctx.AddInheritedEff(inh, on), S_OK);

    // Each configuration carries a value for every criterion, even one its model does not have: a
    // Bike configuration still has a plan and a milestone. Random criteria are drawn without
    // regard to the model they are set on, so the evaluator must be able to read any of them on
    // any configuration.
    for (int m = 0; m < 3; ++m)
      for (int c = 0; c < 3; ++c)
        for (int x = 0; x < 4; ++x)
          for (int u : kUnits)
            for (int s = 0; s < 3; ++s)
              for (int p = 0; p < 4; ++p)
                for (long long d : kDates)
                  for (int ms = 0; ms < 3; ++ms)
                    for (int o = 0; o < 2; ++o) configs.push_back(Config{m, c, x, u, s, p, d, ms, o == 1});
  }

  // --- Random criteria ----------------------------------------------------------
  PLMCfgEeNodeRef Leaf(std::mt19937& rng, bool in_refs) {
    PLMCfgEeNodeRef n;
    auto pick = [&rng](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
    // Without references the draw stops at 7 and the default case cannot be reached. Color has two
    // of the cases, which makes it twice as likely as the other kinds.
    switch (pick(in_refs ? 9 : 8)) {
      case 0:
      case 1: PLMCfgEeOptionNode::Make(*color->getValues()[pick(3)], n); break;
      case 2: PLMCfgEeOptionNode::Make(*extras->getOptionVars()[pick(2)], n); break;
      case 3: {
        const int froms[3] = {2, 4, 6};
        int from = froms[pick(3)];
        int to = from <= 3 && pick(2) ? 3 : 5;
        // The upper bound is dropped when it lies below the lower one. With from 6 the only
        // candidate is 5, so that range is always open; with from 2 or 4 about two in three are
        // bounded.
        bool bounded = to >= from && pick(3) > 0;
        PLMCfgEeSerialRangeNode::MakeUnitRange(*units, from, bounded ? to : 0, bounded, n);
        break;
      }
      case 4: {
        // The second draw is limited to what is left above from, so to stays between from and 2.
        // With from 2 it can only be 2, a range of one revision.
        int from = pick(3), to = from + pick(3 - from);
        PLMCfgEeSerialRangeNode::MakeRevisionRange(*states->getRevision(from), pick(3) ? states->getRevision(to) : nullptr,
                                                   n);
        break;
      }
      case 5: {
        static const int below[4][3] = {{0, 1, 3}, {1, 3, -1}, {2, -1, -1}, {3, -1, -1}};  // descendants-or-self
        int from = pick(4);
        int options = 0;
        while (options < 3 && below[from][options] >= 0) ++options;
        // An end is chosen among the entries before the -1 padding, so it always lies on a branch
        // below from or is from itself. For P2 the row {1, 3, -1} gives two options, P2 and P4.
        // Half of the ranges stay open.
        int to = pick(2) ? below[from][pick(options)] : -1;
        PLMCfgEeTreeRangeNode::Make(*plans[from], to < 0 ? nullptr : plans[to], n);
        break;
      }
      case 6: {
        long long from = pick(2) ? 100 : 200;
        PLMCfgInDate f(from), t(199);
        // An end date is given only with the start 100, since 199 would come before the start 200.
        PLMCfgEeDateRangeNode::Make(f, from == 100 && pick(2) ? &t : nullptr, nullptr, n);
        break;
      }
      case 7: {
        int from = pick(3), to = from + pick(3 - from);
        PLMCfgEeMilestoneRangeNode::Make(*milestones[from], pick(2) ? milestones[to] : nullptr, n);
        break;
      }
      default:
        n = PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(pick(2) ? static_cast<PLMCfgEeEffectivity&>(*changes[3])
                                                             : static_cast<PLMCfgEeEffectivity&>(*inh)));
        break;
    }
    // The results of the Make calls are not looked at; a refused leaf shows up here as an empty
    // handle. The empty handle is still returned, so the caller may fail further on.
    EXPECT_TRUE(n) << "a random leaf could not be made";
    return n;
  }

  // Draws a tree at most in_depth operators deep: 4 in 10 nodes are leaves, 1 a negation, 3
  // conjunctions and 2 disjunctions. At depth 0 the draw is still made but a leaf always comes
  // out, which ends the recursion.
  PLMCfgEeNodeRef Tree(std::mt19937& rng, int in_depth, bool in_refs) {
    unsigned k = rng() % 10;
    if (in_depth <= 0 || k < 4) return Leaf(rng, in_refs);
    if (k == 4) return PLMCfgEeNodeRef(new PLMCfgEeNot(Tree(rng, in_depth - 1, in_refs)));
    if (k < 8) {
      auto* a = new PLMCfgEeAnd;
      PLMCfgEeNodeRef h(a);
      // The bound is drawn again on each pass. Passes 0 and 1 always run, pass 2 runs half the
      // time and pass 3 never does, so the node gets two or three children.
      for (unsigned i = 0; i < 2 + rng() % 2; ++i) a->addChild(Tree(rng, in_depth - 1, in_refs));
      return h;
    }
    auto* o = new PLMCfgEeOr;
    PLMCfgEeNodeRef h(o);
    for (unsigned i = 0; i < 2 + rng() % 2; ++i) o->addChild(Tree(rng, in_depth - 1, in_refs));
    return h;
  }

  // Global criteria and criteria of Bike and Car, each present or not.
  void FillCriteria(PLMCfgEeMultiModelExpression& io_e, std::mt19937& rng, bool in_refs, int in_depth = 2) {
    // Van never gets criteria here. As soon as Bike or Car has some, Expr reads Van as false; when
    // neither has, all three models are left to the global criteria alone.
    if (rng() % 10 < 6) io_e.setGlobalCriteria(Tree(rng, in_depth, in_refs));
    for (int m = 0; m < 2; ++m)
      if (rng() % 2) io_e.setModelCriteria(*models[m], Tree(rng, in_depth, in_refs));
  }

  // Gives the changes C1..C3 and Inh random expressions (without references).
  void SetNamedExpressions(std::mt19937& rng) {
    // Stops before C4, which must stay without an expression: the evaluator reads it as the free
    // boolean c4. The expressions are drawn without references because Node follows a reference
    // into its expression, and one that led back to itself would recurse without end.
    for (int i = 0; i < 3; ++i) {
      PLMCfgEeExpression* x = new PLMCfgEeChangeExpression;
      FillCriteria(*PLMCfgEeMultiModelExpression::cast(x), rng, false, 1);
      changes[i]->setExpr(x);
    }
    auto* e = new PLMCfgEeEffectivityExpression;
    e->setModelCriteria(*models[0], Tree(rng, 1, false));
    PLMCfgEeExpression* x = e;
    inh->setExpr(x);
  }

  // Draws criteria that may hold references, then stacks in_ops operations on changes picked among
  // all four, C3 and C4 included. About one operation in eight carries the rejected flag, so that
  // Counts has something to leave out.
  std::unique_ptr<PLMCfgEeEffectivityExpression> RandomEffectivity(std::mt19937& rng, int in_ops) {
    std::unique_ptr<PLMCfgEeEffectivityExpression> e(new PLMCfgEeEffectivityExpression);
    e->m_domain = 2;
    FillCriteria(*e, rng, true);
    const PLMCfgEeExpressionOperation::OperationKind kinds[3] = {
        PLMCfgEeExpressionOperation::CUT, PLMCfgEeExpressionOperation::CONSTRAIN, PLMCfgEeExpressionOperation::EXTEND};
    for (int i = 0; i < in_ops; ++i) {
      PLMCfgEePredefEff* c = changes[rng() % 4];
      EXPECT_EQ(e->addOperation(kinds[rng() % 3], c, rng() % 8 == 0 ? 1 : 0), S_OK);
    }
    return e;
  }

  // The dictionaries of every model.
  void AllModels(PLMCfgInSet& out) const {
    for (PLMCfgEeModelDico* m : models) out.Put(m);
  }

  // --- The meaning, from docs/engine.md ---------------------------------------------
  // Each expression is first turned into a predicate on configurations, so
  // that enumerating them stays cheap.
  typedef std::function<bool(const Config&)> Fn;

  // Walks the tree once and returns a closure that has copied what it needs, so the result does
  // not depend on the node afterwards. The view matters only below a reference, where it selects
  // the operations that count.
  Fn Node(const PLMCfgEeNode& n, int view) const {
    std::vector<Fn> kids;
    for (int i = 0; i < n.getChildCount(); ++i) kids.push_back(Node(*n.getChild(i), view));
    switch (n.getKind()) {
      case PLMCfgEeNode::NODE_TRUE: return [](const Config&) { return true; };
      case PLMCfgEeNode::NODE_FALSE: return [](const Config&) { return false; };
      case PLMCfgEeNode::NODE_AND:
        return [kids](const Config& c) {
          for (const Fn& k : kids)
            if (!k(c)) return false;
          return true;
        };
      case PLMCfgEeNode::NODE_OR:
        return [kids](const Config& c) {
          for (const Fn& k : kids)
            if (k(c)) return true;
          return false;
        };
      case PLMCfgEeNode::NODE_NOT: return [k = kids[0]](const Config& c) { return !k(c); };
      case PLMCfgEeNode::NODE_OPTION: {
        const auto& o = static_cast<const PLMCfgEeOptionNode&>(n);
        // Options are matched by address, so the node must refer to option objects of this world.
        // The position found is the value stored in Config::color, or the bit number in
        // Config::extras.
        for (int i = 0; i < 3; ++i)
          if (color->getValues()[i] == o.getOption()) return [i](const Config& c) { return c.color == i; };
        for (int i = 0; i < 2; ++i)
          if (extras->getOptionVars()[i] == o.getOption()) return [i](const Config& c) { return ((c.extras >> i) & 1) != 0; };
        ADD_FAILURE() << "unknown option";
        return [](const Config&) { return false; };
      }
      case PLMCfgEeNode::NODE_SERIAL_RANGE: {
        const auto& r = static_cast<const PLMCfgEeSerialRangeNode&>(n);
        bool unit = r.getSeries() == units;
        // Both bounds are inclusive, and 1 << 30 stands in for an open end, far above any unit or
        // sequence number in configs.
        int from = r.getFrom(), to = r.hasUpperBound() ? r.getTo() : 1 << 30;
        return [unit, from, to](const Config& c) {
          int v = unit ? c.unit : c.state;
          return v >= from && v <= to;
        };
      }
      case PLMCfgEeNode::NODE_TREE_RANGE: {
        const auto& r = static_cast<const PLMCfgEeTreeRangeNode&>(n);
        std::vector<bool> in(4);
        for (int p = 0; p < 4; ++p) {
          bool underFrom = plans[p]->getDepthBelow(*r.getFrom()) >= 0;
          // For a range from P1 to P4, P2 is in because it lies below P1 and P4 lies below it,
          // while P3 is out because P4 is not below it. Without an end the whole subtree of from
          // is in.
          in[p] = underFrom && (!r.getTo() || r.getTo()->getDepthBelow(*plans[p]) >= 0);  // on the path to `to`
        }
        return [in](const Config& c) { return in[c.plan]; };
      }
      case PLMCfgEeNode::NODE_DATE_RANGE: {
        const auto& r = static_cast<const PLMCfgEeDateRangeNode&>(n);
        long long from = r.getFrom().getSeconds(), to = r.hasUpperBound() ? r.getTo().getSeconds() : 1LL << 60;
        return [from, to](const Config& c) { return c.date >= from && c.date <= to; };
      }
      case PLMCfgEeNode::NODE_MILESTONE_RANGE: {
        const auto& r = static_cast<const PLMCfgEeMilestoneRangeNode&>(n);
        int from = track->getPosition(*r.getFrom());
        int to = r.getTo() ? track->getPosition(*r.getTo()) : 1000;
        return [from, to](const Config& c) { return c.milestone >= from && c.milestone <= to; };
      }
      case PLMCfgEeNode::NODE_NAMED_EFF: {
        const PLMCfgEeEffectivity* e = static_cast<const PLMCfgEeNamedEffNode&>(n).getEffectivity();
        // The expression is read under the same view as the outer one. Among effectivities without
        // an expression only C4 has a meaning here; another one fails the test and reads as false.
        if (e->getExpr()) return Expr(*e->getExpr(), view);
        if (e == changes[3]) return [](const Config& c) { return c.c4; };
        ADD_FAILURE() << "unknown opaque reference";
        return [](const Config&) { return false; };
      }
    }
    return [](const Config&) { return false; };
  }

  // View 1 takes only operations whose change is officialized, which here means C1. View 2 takes
  // those whose change is defined, and any other view takes none. The rejection test comes first,
  // so an operation flagged as rejected, or one on C3, counts in no view.
  static bool Counts(const PLMCfgEeExpressionOperation& op, int view) {
    const PLMCfgEePredefEff* ch = op.getChange();
    if (op.getRejectedFlag() || ch->getPublicationStatus() == PLMCfgEePredefEff::REJECTED) return false;
    if (view == 1) return ch->getPublicationStatus() == PLMCfgEePredefEff::OFFICIALIZED;
    if (view == 2) return ch->isDefined() != 0;
    return false;
  }

  // The base is the global criteria and the criteria of the configuration's model. A missing
  // global part reads as true. When no model has criteria all models are true, but criteria on
  // Bike alone make Car and Van false.
  Fn Expr(const PLMCfgEeExpression& x, int view) const {
    const auto* mm = PLMCfgEeMultiModelExpression::cast(&x);
    if (!mm) {
      ADD_FAILURE() << "not a multi-model expression";
      return [](const Config&) { return false; };
    }
    PLMCfgEeNodeRef g;
    Fn global = mm->getGlobalCriteria(g) == S_OK ? Node(*g, view) : Fn([](const Config&) { return true; });
    std::vector<Fn> perModel;
    for (PLMCfgEeModelDico* m : models) {
      const auto* mc = mm->getModelCriteria(*m);
      if (!mm->hasModelCriteria()) perModel.push_back([](const Config&) { return true; });
      else if (!mc) perModel.push_back([](const Config&) { return false; });
      else perModel.push_back(Node(*mc->getCriteria(), view));
    }
    Fn r = [global, perModel](const Config& c) { return global(c) && perModel[c.model](c); };
    const auto* eff = PLMCfgEeEffectivityExpression::cast(&x);
    std::vector<std::vector<PLMCfgEeExpressionOperation*>> stacks;
    if (eff) eff->getOperationStack(stacks);
    if (!stacks.empty())
      for (const PLMCfgEeExpressionOperation* op : stacks[0]) {
        // Operations are applied in stack order, each on the result so far. Where both changes
        // hold, a CUT followed by an EXTEND gives true, while the EXTEND followed by the CUT gives
        // false.
        if (!Counts(*op, view)) continue;
        const PLMCfgEePredefEff* ch = op->getChange();
        // Any change without an expression is read as c4 here, with no check that it is C4. If
        // SetNamedExpressions was not called, C1 to C3 would silently be taken for the opaque
        // change.
        Fn xv = ch->getExpr() ? Expr(*ch->getExpr(), view) : Fn([](const Config& c) { return c.c4; });
        int kind = op->getKind();
        r = [r, xv, kind](const Config& c) {
          return kind == PLMCfgEeExpressionOperation::CUT         ? r(c) && !xv(c)
                 : kind == PLMCfgEeExpressionOperation::CONSTRAIN ? r(c) && xv(c)
                                                                  : r(c) || xv(c);
        };
      }
    return r;
  }

  // --- Compiled effectivities, read by GUID ----------------------------------------
  Fn Literal(const PLMCfgFltEffectivity& eff, const PLMCfgFltLiteral& l) const {
    const PLMCfgFltCriterion& k = eff.Criteria()[l.criterion];
    // Holds a reference to the criterion, so it is used only while the closure is being built. The
    // ranges below are copied instead, because inRanges goes into the returned closures.
    auto indexOf = [&k](const PLMCfgInGuid& g) {
      for (size_t i = 0; i < k.values.size(); ++i)
        if (k.values[i] == g) return static_cast<int>(i);
      return -1;
    };
    std::vector<PLMCfgFltRange> ranges = l.ranges;
    auto inRanges = [ranges](long long v) {
      for (const PLMCfgFltRange& r : ranges)
        if (v >= r.from && (!r.hasTo || v <= r.to)) return true;
      return false;
    };
    switch (k.kind) {
      case PLMCfgFltCriterion::kExclusiveFeature: {
        EXPECT_EQ(k.id, color->getGuid());
        std::vector<bool> in(3);
        for (int i = 0; i < 3; ++i)
          for (uint32_t o : l.options) in[i] = in[i] || static_cast<int>(o) == indexOf(color->getValues()[i]->getGuid());
        return [in](const Config& c) { return static_cast<bool>(in[c.color]); };
      }
      case PLMCfgFltCriterion::kFeature: {
        EXPECT_EQ(k.id, extras->getGuid());
        int bit = -1;
        for (int i = 0; i < 2; ++i)
          if (extras->getOptionVars()[i]->getGuid() == k.values[l.option]) bit = i;
        bool positive = l.positive;
        return [bit, positive](const Config& c) { return (((c.extras >> bit) & 1) != 0) == positive; };
      }
      case PLMCfgFltCriterion::kUnit: return [inRanges](const Config& c) { return inRanges(c.unit); };
      case PLMCfgFltCriterion::kSerial: return [inRanges](const Config& c) { return inRanges(c.state); };
      case PLMCfgFltCriterion::kDate: return [inRanges](const Config& c) { return inRanges(c.date); };
      case PLMCfgFltCriterion::kMilestone: {
        std::vector<bool> in(3);
        // Milestone ranges count positions in the compiled criterion's own value list, which need
        // not be the positions in milestones. The GUID lookup translates between the two.
        for (int i = 0; i < 3; ++i) in[i] = inRanges(indexOf(milestones[i]->getGuid()));
        return [in](const Config& c) { return static_cast<bool>(in[c.milestone]); };
      }
      case PLMCfgFltCriterion::kTree: {
        std::vector<bool> in(4);
        for (int p = 0; p < 4; ++p) {
          int e = indexOf(plans[p]->getGuid());
          for (const auto& it : l.items)
            for (int x = e; x >= 0; x = static_cast<int>(k.keys[x])) {
              if (x == static_cast<int>(it.first)) in[p] = true;
              if (!it.second) break;
            }
        }
        return [in](const Config& c) { return static_cast<bool>(in[c.plan]); };
      }
      case PLMCfgFltCriterion::kNamedEff: {
        EXPECT_EQ(k.id, changes[3]->getGuid());
        bool positive = l.positive;
        return [positive](const Config& c) { return c.c4 == positive; };
      }
    }
    ADD_FAILURE() << "unknown criterion kind";
    return [](const Config&) { return false; };
  }

  // The sum holds when one of its cubes does, and a cube when all its literals do. So a cube
  // without literals is true and a sum without cubes is false.
  Fn Sop(const PLMCfgFltEffectivity& eff, const PLMCfgFltSop& sop) const {
    std::vector<std::vector<Fn>> cubes;
    for (const PLMCfgFltCube& cube : sop) {
      cubes.emplace_back();
      for (const PLMCfgFltLiteral& l : cube) cubes.back().push_back(Literal(eff, l));
    }
    return [cubes](const Config& c) {
      for (const auto& cube : cubes) {
        bool all = true;
        for (const Fn& l : cube) all = all && l(c);
        if (all) return true;
      }
      return false;
    };
  }

  // The compiled function of (domain, view), on each configuration's model.
  Fn Compiled(const PLMCfgFltEffectivity& eff, int domain, int view) const {
    const PLMCfgFltEntry* e = eff.FindEntry(domain, view);
    // No entry for the domain and view is read as a function that is false everywhere, not as an
    // error.
    if (!e) return [](const Config&) { return false; };
    std::vector<Fn> perModel;
    for (PLMCfgEeModelDico* m : models) perModel.push_back(Sop(eff, e->FunctionOf(m->getGuid())));
    return [perModel](const Config& c) { return perModel[c.model](c); };
  }

  // Keys of the evolution and variant parts of a configuration (model kept in both).
  static long long EvolutionKey(const Config& c) {
    // A mixed-radix number: each factor exceeds the largest value of the field added after it
    // (unit 7 under 8, date 250 under 300), so two configurations share a key only if they differ
    // in nothing but color and extras. The largest sum without c4 is 455802, well below the offset
    // added for c4.
    return ((((c.model * 8LL + c.unit) * 4 + c.state) * 4 + c.plan) * 300 + c.date) * 4 + c.milestone + (c.c4 ? 100000000LL : 0);
  }
  // The same for model, color and extras, at most 43 before the 1000 for c4. Since c4 is in both
  // keys, neither projection removes it.
  static long long VariantKey(const Config& c) { return (c.model * 4LL + c.color) * 4 + c.extras + (c.c4 ? 1000 : 0); }

  // (exists variant . f) for every configuration.
  std::vector<bool> ExistsVariant(const std::vector<bool>& f) const { return Exists(f, &World::EvolutionKey); }
  // The key names what is kept, not what is projected away: removing the evolution part groups by
  // VariantKey, and removing the variant part by EvolutionKey.
  std::vector<bool> ExistsEvolution(const std::vector<bool>& f) const { return Exists(f, &World::VariantKey); }
  std::vector<bool> Exists(const std::vector<bool>& f, long long (*key)(const Config&)) const {
    std::unordered_map<long long, bool> any;
    // The first pass collects, for each key, whether f holds at one of its configurations; the
    // second hands that answer to the whole group. If f holds for Red only, ExistsVariant makes it
    // true for Green and Blue with the same remaining values.
    for (size_t i = 0; i < configs.size(); ++i) any[key(configs[i])] = any[key(configs[i])] || f[i];
    std::vector<bool> r(configs.size());
    for (size_t i = 0; i < configs.size(); ++i) r[i] = any[key(configs[i])];
    return r;
  }

  std::vector<bool> Table(const Fn& in_f) const {
    std::vector<bool> r(configs.size());
    for (size_t i = 0; i < configs.size(); ++i) r[i] = in_f(configs[i]);
    return r;
  }

  // The first configuration on which two tables differ, as text ("" when none).
  std::string Diff(const std::vector<bool>& a, const std::vector<bool>& b) const {
    // Both tables must have one entry per configuration. The text reports the value of a, so the
    // expected table goes first.
    for (size_t i = 0; i < configs.size(); ++i)
      if (a[i] != b[i]) {
        const Config& c = configs[i];
        return "model " + std::to_string(c.model) + " color " + std::to_string(c.color) + " extras " +
               std::to_string(c.extras) + " unit " + std::to_string(c.unit) + " state " + std::to_string(c.state) +
               " plan " + std::to_string(c.plan) + " date " + std::to_string(c.date) + " milestone " +
               std::to_string(c.milestone) + " c4 " + std::to_string(c.c4) + ": expected " + std::to_string(a[i]);
      }
    return "";
  }
};

}  // namespace semantic_test
