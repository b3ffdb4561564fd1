#pragma once
// PLMCfgFltDecisionSpace: the engine's decision procedures offered to the
// libraries above it, over the semantic criteria of compiled effectivities
// (PLMCfgFltCriterion, PLMCfgFltLiteral, PLMCfgFltSop of PLMCfgFltEffectivity.h).
// No decision-core type crosses this interface: a function is a handle into
// the space, and every BDD manager, encoding and SAT solver is made and
// dropped inside the engine.
//
// Lifecycle:
//   filling --Build--> built
//   filling: Merge criteria tables; make functions (True, False, Literal,
//            Sop, Not, And, Or, Xor) over the table as it stands.
//   built:   the encoding is fixed for the table and every range the
//            functions use; questions (Equivalent, Implies, Intersects),
//            Evaluate, Dependencies, Project and NodeCount.
// A call made in the other state fails: Merge and Build give E_FAIL and
// leave the space as it was, a function call gives kInvalidFunction, a
// question E_FAIL. A function of another space or kInvalidFunction given to
// any call gives kInvalidFunction (functions) or E_INVALIDARG (questions).
//
// Ownership: a value owned by its maker; it owns its criteria, functions and
// encoding, and hands out only copies (criteria, sums of products) and
// handles. Not copyable; one space is not for concurrent use.
//
//   PLMCfgFltDecisionSpace space;
//   PLMCfgFltRemap ra, rb;
//   space.Merge(a.Criteria(), ra); space.Merge(b.Criteria(), rb);
//   PLMCfgFltSop sa, sb;
//   PLMCfgFltDecisionSpace::RemapSop(sopA, ra, sa); PLMCfgFltDecisionSpace::RemapSop(sopB, rb, sb);
//   PLMCfgFltFunction fa = space.Sop(sa), fb = space.Sop(sb);
//   bool equal = false;
//   if (SUCCEEDED(space.Build()) && SUCCEEDED(space.Equivalent(fa, fb, opt, equal))) ...
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeSemanticOptions.h"
#include "PLMCfgFltEffectivity.h"

// How the criteria and values of a merged table map onto the space's table.
struct PLMCfgFltRemap {
  std::vector<uint32_t> criterion;            // merged index -> index in the space
  std::vector<std::vector<uint32_t>> values;  // per merged criterion: value index -> index in the space
};

// The value of one criterion in a configuration (PLMCfgFltPoint). By the criterion's kind:
//   exclusive feature: `index`, the option taken (Validity::kValid), or
//                      `chosen`, one flag per option switched on (kFree);
//   feature:           `chosen`, one flag per option; named effectivity: `chosen`, one flag;
//   unit, serial, date, milestone: `value`;  tree: `index`, the element.
struct PLMCfgFltValue {
  uint32_t index = 0;
  std::vector<bool> chosen;
  int64_t value = 0;
};
typedef std::vector<PLMCfgFltValue> PLMCfgFltPoint;  // one value per criterion of a space

typedef uint32_t PLMCfgFltFunction;  // a function of one PLMCfgFltDecisionSpace
constexpr PLMCfgFltFunction kInvalidFunction = 0xFFFFFFFFu;

class PLMCfgFltDecisionSpace {
public:
  // How exclusive features are read when the space is built.
  enum class Validity {
    kValid,  // valid configurations: an exclusive feature takes exactly one option
    kFree,   // the encoding alone: the options of an exclusive feature are independent switches
  };

  PLMCfgFltDecisionSpace();
  ~PLMCfgFltDecisionSpace();
  PLMCfgFltDecisionSpace(const PLMCfgFltDecisionSpace&) = delete;
  PLMCfgFltDecisionSpace& operator=(const PLMCfgFltDecisionSpace&) = delete;

  // The criteria table: criterion i is the `criterion` of the literals.
  const std::vector<PLMCfgFltCriterion>& Criteria() const;

  // Filling. Adds the criteria of in_table (same identity: the value tables
  // are united by GUID). E_FAIL, space unchanged, for a tree element with
  // two parents or milestone tracks in two orders.
  HRESULT Merge(const std::vector<PLMCfgFltCriterion>& in_table, PLMCfgFltRemap& out_remap);
  // A sum of products of a merged table rewritten onto the space's table.
  static void RemapSop(const PLMCfgFltSop& in_sop, const PLMCfgFltRemap& in_remap, PLMCfgFltSop& out_sop);

  // Filling. Functions over the table; kInvalidFunction for a literal that
  // does not fit it (criterion, option or element out of range).
  PLMCfgFltFunction True();
  PLMCfgFltFunction False();
  PLMCfgFltFunction Literal(const PLMCfgFltLiteral& in_literal);
  PLMCfgFltFunction Sop(const PLMCfgFltSop& in_sop);
  // A sum of products of a merged table (the same function as RemapSop then Sop).
  PLMCfgFltFunction Sop(const PLMCfgFltSop& in_sop, const PLMCfgFltRemap& in_remap);
  PLMCfgFltFunction Not(PLMCfgFltFunction in_f);
  PLMCfgFltFunction And(const std::vector<PLMCfgFltFunction>& in_fs);  // empty: True
  PLMCfgFltFunction Or(const std::vector<PLMCfgFltFunction>& in_fs);   // empty: False
  PLMCfgFltFunction Xor(PLMCfgFltFunction in_a, PLMCfgFltFunction in_b);

  // Filling -> built: fixes the encoding. E_INVALIDARG (still filling) when
  // a criterion cannot be encoded.
  HRESULT Build(Validity in_validity = Validity::kValid);
  bool IsBuilt() const { return m_built; }

  // Built. Yes/no questions, by BDD within in_opt.nodeBudget, else by a
  // fresh SAT solver under in_opt.conflictLimit (E_FAIL there: undecided).
  // out_bySat (optional) tells which path answered. out_answer is
  // unchanged on failure.
  HRESULT Equivalent(PLMCfgFltFunction in_a, PLMCfgFltFunction in_b, const PLMCfgEeSemanticOptions& in_opt,
                     bool& out_answer, bool* out_bySat = nullptr) const;
  // in_a implies in_b: every configuration of a is one of b.
  HRESULT Implies(PLMCfgFltFunction in_a, PLMCfgFltFunction in_b, const PLMCfgEeSemanticOptions& in_opt,
                  bool& out_answer, bool* out_bySat = nullptr) const;
  HRESULT Intersects(PLMCfgFltFunction in_a, PLMCfgFltFunction in_b, const PLMCfgEeSemanticOptions& in_opt,
                     bool& out_answer, bool* out_bySat = nullptr) const;

  // Built. Whether in_f holds at in_point, read as the questions read it
  // (ranges as the encoding holds them, exclusive features by the validity
  // built), without a BDD. E_INVALIDARG for a point that does not fit the
  // table (one value per criterion, options and elements in range).
  HRESULT Evaluate(PLMCfgFltFunction in_f, const PLMCfgFltPoint& in_point, bool& out_holds) const;

  // Built. The criteria in_f really depends on (its BDD's support), one flag
  // per criterion, and whether it is TRUE or FALSE. Needs a BDD:
  // E_OUTOFMEMORY beyond in_opt.nodeBudget (0 included). Outputs unchanged on failure.
  HRESULT Dependencies(PLMCfgFltFunction in_f, const PLMCfgEeSemanticOptions& in_opt, std::vector<bool>& out_depends,
                       bool& out_isTrue, bool& out_isFalse) const;

  // Built. (exists every criterion c with !in_keep[c] . in_f) as a sum of
  // products of the space's table. in_keep has one flag per criterion
  // (E_INVALIDARG otherwise). Needs a BDD: E_OUTOFMEMORY beyond
  // in_opt.nodeBudget or with more than in_opt.maxCubes cubes. out_sop is
  // unchanged on failure.
  HRESULT Project(PLMCfgFltFunction in_f, const std::vector<bool>& in_keep, const PLMCfgEeSemanticOptions& in_opt,
                  PLMCfgFltSop& out_sop) const;

  // Built. The BDD nodes made to build the functions together in one
  // manager under in_opt.nodeBudget (a measurement). E_OUTOFMEMORY beyond it.
  HRESULT NodeCount(const std::vector<PLMCfgFltFunction>& in_fs, const PLMCfgEeSemanticOptions& in_opt,
                    size_t& out_nodes) const;

private:
  struct Impl;
  enum class Question { kEquivalent, kImplies, kIntersects };
  HRESULT Ask(Question in_q, PLMCfgFltFunction in_a, PLMCfgFltFunction in_b, const PLMCfgEeSemanticOptions& in_opt,
              bool& out_answer, bool* out_bySat) const;
  bool Holds(PLMCfgFltFunction in_f) const;

  std::unique_ptr<Impl> m_impl;  // never null
  bool m_built = false;
};
