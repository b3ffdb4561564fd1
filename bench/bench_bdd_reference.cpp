// Our BDD package against the reference package (BuDDy, Debian's
// libbdd-dev, linked by this benchmark only) on the same calls in the same
// order, so that the ratio is measured in one run:
//   - Table/N: the table-shaped configuration functions of
//     bench_decision_core (N literals): the atoms' BDDs copied node by node,
//     then the formula's Not, And and Or in the order of FormulaToBdd
//     (balanced, pairs first), every kept value protected, every
//     intermediate dropped as soon as it is used;
//   - Project/N: the same, then the projection onto the features (the
//     ordered criteria quantified away);
//   - Chain/N: a chain of N conjunctions of random local 3-literal clauses
//     over 200 variables, each step's previous result dropped (garbage);
//   - Cut/N: N exponential functions (x_i y_(i+k) summed, every x above
//     every y), each cut down by a cube of the x's and summed; the large
//     operands are garbage at once.
// Each iteration makes a new manager (ours collects garbage at operation
// boundaries; the reference collects when its node table is full).
#include <benchmark/benchmark.h>
#include <bdd.h>
// The header's C++ wrappers rename these to their class-returning forms;
// the benchmark calls the plain functions on node numbers.
#undef bdd_init
#undef bdd_ithvar
#undef bdd_makeset

#include <algorithm>
#include <chrono>
#include <random>

#include "DecisionTable.h"
#include "PLMCfgCoreBdd.h"

using namespace PLMCfgCore;

namespace {

struct Ours {
  typedef BddRef Ref;
  explicit Ours(uint32_t vars) : mgr(vars, SIZE_MAX) { mgr.SetAutoCollect(true); }
  Ref False() { return mgr.False(); }
  Ref True() { return mgr.True(); }
  Ref Var(uint32_t v) { return mgr.Var(v); }
  Ref Not(Ref a) { return mgr.Not(a); }
  Ref And(Ref a, Ref b) { return mgr.And(a, b); }
  Ref Or(Ref a, Ref b) { return mgr.Or(a, b); }
  Ref Ite(Ref a, Ref b, Ref c) { return mgr.Ite(a, b, c); }
  Ref Exists(Ref a, const std::vector<uint32_t>& vars) { return mgr.Exists(a, mgr.VarSet(vars)); }
  Ref Keep(Ref a) {
    mgr.Protect(a);
    return a;
  }
  void Drop(Ref a) { mgr.Unprotect(a); }
  size_t Nodes(Ref a) { return mgr.NodeCount(a); }
  BddManager mgr;
};

struct Reference {
  typedef BDD Ref;
  explicit Reference(uint32_t vars) {
    bdd_init(1 << 16, 1 << 14);
    bdd_setcacheratio(4);
    bdd_gbc_hook(nullptr);
    bdd_setvarnum(static_cast<int>(vars));
  }
  ~Reference() { bdd_done(); }
  Ref False() { return 0; }  // the package's terminal node numbers
  Ref True() { return 1; }
  Ref Var(uint32_t v) { return bdd_ithvar(static_cast<int>(v)); }
  Ref Not(Ref a) { return bdd_not(a); }
  Ref And(Ref a, Ref b) { return bdd_apply(a, b, bddop_and); }
  Ref Or(Ref a, Ref b) { return bdd_apply(a, b, bddop_or); }
  Ref Ite(Ref a, Ref b, Ref c) { return bdd_ite(a, b, c); }
  Ref Exists(Ref a, const std::vector<uint32_t>& vars) {
    std::vector<int> v(vars.begin(), vars.end());
    Ref set = bdd_addref(bdd_makeset(v.data(), static_cast<int>(v.size())));
    Ref r = bdd_exist(a, set);
    bdd_delref(set);
    return r;
  }
  Ref Keep(Ref a) { return bdd_addref(a); }
  void Drop(Ref a) { bdd_delref(a); }
  size_t Nodes(Ref a) { return static_cast<size_t>(bdd_nodecount(a)); }
};

// One atom's BDD as a list of nodes, children first: a child index below
// 0 is a terminal (-1 false, -2 true).
struct AtomNode {
  uint32_t var;
  int low, high;
};

struct TableWork {
  OrxBench::Table table;
  std::vector<std::vector<AtomNode>> atoms;  // by formula node; empty elsewhere
  std::vector<uint32_t> evolutionVars;
};

TableWork MakeTableWork(size_t literals) {
  TableWork w{OrxBench::MakeTable(literals), {}, {}};
  const Encoding& enc = w.table.enc;
  const Formula& f = w.table.f;
  w.atoms.resize(f.Size());
  BddManager scratch(enc.VarCount());
  for (FormulaRef n : f.Reachable({w.table.table})) {
    if (f.Op(n) != FormulaOp::kAtom) continue;
    BddRef b;
    enc.AtomToBdd(scratch, f.AtomOf(n), b);
    std::vector<AtomNode>& out = w.atoms[n];
    std::vector<std::pair<uint32_t, int>> index;  // scratch id -> position
    auto find = [&](BddRef r) {
      if (r == scratch.False()) return -1;
      if (r == scratch.True()) return -2;
      for (auto& e : index)
        if (e.first == r.Id()) return e.second;
      return -3;
    };
    std::vector<BddRef> todo{b};
    while (!todo.empty()) {
      BddRef r = todo.back();
      if (find(r) != -3) {
        todo.pop_back();
        continue;
      }
      int lo = find(scratch.Low(r)), hi = find(scratch.High(r));
      if (lo == -3) todo.push_back(scratch.Low(r));
      if (hi == -3) todo.push_back(scratch.High(r));
      if (lo == -3 || hi == -3) continue;
      todo.pop_back();
      out.push_back(AtomNode{scratch.Top(r), lo, hi});
      index.push_back({r.Id(), static_cast<int>(out.size() - 1)});
    }
  }
  for (uint32_t d = 0; d < enc.DomainCount(); ++d)
    if (enc.IsEvolution(d))
      for (BddVar v : enc.DomainVars(d)) w.evolutionVars.push_back(v);
  return w;
}

template <typename P>
typename P::Ref BuildAtom(P& p, const std::vector<AtomNode>& nodes) {
  std::vector<typename P::Ref> made;
  auto ref = [&](int i) { return i == -1 ? p.False() : i == -2 ? p.True() : made[i]; };
  for (const AtomNode& n : nodes) {
    typename P::Ref v = p.Keep(p.Var(n.var));
    made.push_back(p.Keep(p.Ite(v, ref(n.high), ref(n.low))));
    p.Drop(v);
  }
  typename P::Ref root = made.back();
  for (size_t i = 0; i + 1 < made.size(); ++i) p.Drop(made[i]);
  return root;  // still kept
}

// The formula in index order as FormulaToBdd builds it; returns the kept root.
template <typename P>
typename P::Ref BuildTable(P& p, const TableWork& w) {
  const Formula& f = w.table.f;
  std::vector<FormulaRef> order = f.Reachable({w.table.table});
  std::vector<typename P::Ref> value(f.Size());
  std::vector<uint32_t> uses(f.Size(), 0);
  for (FormulaRef n : order)
    for (FormulaRef c : f.Children(n)) ++uses[c];
  auto used = [&](FormulaRef c) {
    if (--uses[c] == 0) p.Drop(value[c]);
  };
  for (FormulaRef n : order) {
    const std::vector<FormulaRef>& kids = f.Children(n);
    switch (f.Op(n)) {
      case FormulaOp::kAtom:
        value[n] = BuildAtom(p, w.atoms[n]);
        break;
      case FormulaOp::kNot:
        value[n] = p.Keep(p.Not(value[kids[0]]));
        break;
      case FormulaOp::kAnd:
      case FormulaOp::kOr: {
        bool conj = f.Op(n) == FormulaOp::kAnd;
        std::vector<typename P::Ref> level;
        for (FormulaRef c : kids) level.push_back(p.Keep(value[c]));
        while (level.size() > 1) {
          size_t half = 0;
          for (size_t i = 0; i + 1 < level.size(); i += 2) {
            typename P::Ref r = p.Keep(conj ? p.And(level[i], level[i + 1]) : p.Or(level[i], level[i + 1]));
            p.Drop(level[i]);
            p.Drop(level[i + 1]);
            level[half++] = r;
          }
          if (level.size() % 2) level[half++] = level.back();
          level.resize(half);
        }
        value[n] = level[0];
        break;
      }
      default:
        value[n] = p.Keep(f.Op(n) == FormulaOp::kTrue ? p.True() : p.False());
        break;
    }
    for (FormulaRef c : kids) used(c);
  }
  return value[w.table.table];
}

template <typename P>
size_t RunTable(const TableWork& w) {
  P p(w.table.enc.VarCount());
  return p.Nodes(BuildTable(p, w));
}

template <typename P>
size_t RunProject(const TableWork& w) {
  P p(w.table.enc.VarCount());
  return p.Nodes(p.Exists(BuildTable(p, w), w.evolutionVars));
}

// Clauses of three literals within a window of 10 neighbouring variables
// (local constraints, as configuration rules are), all true under one
// planted assignment: the conjunction stays satisfiable and of moderate
// size while each step's previous result becomes garbage.
struct ChainWork {
  uint32_t vars = 200;
  std::vector<std::pair<uint32_t, bool>> lits;  // three per clause
};

ChainWork MakeChainWork(size_t steps) {
  ChainWork w;
  std::mt19937 rng(5);
  w.lits.resize(3 * steps);
  std::vector<bool> planted(w.vars);  // satisfies every clause
  for (uint32_t v = 0; v < w.vars; ++v) planted[v] = rng() & 1;
  for (size_t i = 0; i < w.lits.size(); i += 3) {
    uint32_t base = rng() % (w.vars - 10);
    for (size_t j = i; j < i + 3; ++j) w.lits[j] = {base + rng() % 10, (rng() & 1) != 0};
    w.lits[i].second = planted[w.lits[i].first];
  }
  return w;
}

template <typename P>
size_t RunChain(const ChainWork& w) {
  P p(w.vars);
  typename P::Ref r = p.Keep(p.True());
  for (size_t i = 0; i < w.lits.size(); i += 3) {
    typename P::Ref c = p.Keep(p.False());
    for (size_t j = i; j < i + 3; ++j) {
      typename P::Ref x = p.Keep(w.lits[j].second ? p.Var(w.lits[j].first) : p.Not(p.Var(w.lits[j].first)));
      typename P::Ref next = p.Keep(p.Or(c, x));
      p.Drop(c);
      p.Drop(x);
      c = next;
    }
    typename P::Ref next = p.Keep(p.And(r, c));
    p.Drop(r);
    p.Drop(c);
    r = next;
  }
  return p.Nodes(r);
}

struct CutWork {
  uint32_t n = 14;
  size_t rounds = 0;
};

template <typename P>
size_t RunCut(const CutWork& w) {
  const uint32_t n = w.n;
  P p(2 * n);
  typename P::Ref acc = p.Keep(p.False());
  for (size_t k = 0; k < w.rounds; ++k) {
    typename P::Ref big = p.Keep(p.False());
    for (uint32_t i = 0; i < n; ++i) {
      typename P::Ref xy = p.Keep(p.And(p.Var(i), p.Var(n + (i + k) % n)));
      typename P::Ref next = p.Keep(p.Or(big, xy));
      p.Drop(big);
      p.Drop(xy);
      big = next;
    }
    typename P::Ref cube = p.Keep(p.True());
    for (uint32_t i = 0; i < n; ++i) {
      typename P::Ref lit = p.Keep(i == k % n ? p.Var(i) : p.Not(p.Var(i)));
      typename P::Ref next = p.Keep(p.And(cube, lit));
      p.Drop(cube);
      p.Drop(lit);
      cube = next;
    }
    typename P::Ref piece = p.Keep(p.And(big, cube));
    p.Drop(big);
    p.Drop(cube);
    typename P::Ref next = p.Keep(p.Or(acc, piece));
    p.Drop(acc);
    p.Drop(piece);
    acc = next;
  }
  return p.Nodes(acc);
}

// Runs the work on both packages in turn within each iteration, so that
// the machine's load weighs on both alike; reports each one's fastest run
// and their ratio (ours over the reference): the fastest run is the least
// disturbed by other processes.
template <typename W>
void Compare(benchmark::State& state, const W& w, size_t (*ours)(const W&), size_t (*reference)(const W&)) {
  typedef std::chrono::steady_clock Clock;
  double oursBest = 1e30, referenceBest = 1e30;
  size_t nodes = 0;
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    nodes = ours(w);
    Clock::time_point t1 = Clock::now();
    size_t other = reference(w);
    Clock::time_point t2 = Clock::now();
    if (other != nodes) {
      state.SkipWithError("the packages disagree");
      return;
    }
    oursBest = std::min(oursBest, std::chrono::duration<double>(t1 - t0).count());
    referenceBest = std::min(referenceBest, std::chrono::duration<double>(t2 - t1).count());
  }
  state.counters["ours_ms"] = 1000 * oursBest;
  state.counters["reference_ms"] = 1000 * referenceBest;
  state.counters["ratio"] = oursBest / referenceBest;
  state.counters["nodes"] = double(nodes);
}

void BM_Table(benchmark::State& state) {
  TableWork w = MakeTableWork(static_cast<size_t>(state.range(0)));
  Compare(state, w, RunTable<Ours>, RunTable<Reference>);
}

void BM_Project(benchmark::State& state) {
  TableWork w = MakeTableWork(static_cast<size_t>(state.range(0)));
  Compare(state, w, RunProject<Ours>, RunProject<Reference>);
}

void BM_Chain(benchmark::State& state) {
  ChainWork w = MakeChainWork(static_cast<size_t>(state.range(0)));
  Compare(state, w, RunChain<Ours>, RunChain<Reference>);
}

void BM_Cut(benchmark::State& state) {
  CutWork w;
  w.rounds = static_cast<size_t>(state.range(0));
  Compare(state, w, RunCut<Ours>, RunCut<Reference>);
}

}  // namespace

BENCHMARK(BM_Table)->Arg(1000)->Arg(10000)->MinTime(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Project)->Arg(1000)->Arg(10000)->MinTime(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chain)->Arg(500)->Arg(2000)->MinTime(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cut)->Arg(28)->MinTime(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
