// Brute-force cross-check of the records road, through the public kernel
// services only: on small random models (two dictionaries read from XML,
// two changes of random status), records made from random expression XML
// are operated on (by a change or an XML operand, of each kind), written in
// each view with and without listed models, read again and compiled; their
// compiled binaries are compared with the original's, asked where they are
// false and which changes they use. Every answer is what enumerating every
// configuration of the context's models answers. Seeded; runs in seconds.
// The enumeration dominates: it is compiled optimised even in debug builds.
#pragma GCC optimize("O2")

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <list>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ORXCfgExpressionComparisonServices.h"
#include "ORXCfgExpressionKernelServices.h"
#include "ORXCfgExpressionKernelServicesTestSupport.h"
#include "PLMCfgInGuid.h"

namespace {

using KS = ORXCfgExpressionKernelServices;

// --- The universe ----------------------------------------------------------------
// Models 0 Alpha and 1 Beta. Criteria, each free on every model, as the
// engine reads them: F, Alpha's exclusive feature (2 or 3 options), which
// Beta shares in some rounds; G, Alpha's non-exclusive feature (g0, g1); H,
// Beta's exclusive feature (h0, h1) when it does not share F; the units of
// each model; Alpha's product states A, B, C; the global date.
enum Crit { kF, kG, kH, kUnitsA, kUnitsB, kState, kDate, kCritCount };

// Unit bounds are 0..2; the values enumerated include both ends of the 32-bit range.
const std::vector<int64_t> kUnitValues{INT32_MIN, 0, 1, 2, INT32_MAX};
const int64_t kDay = 86400;
const int64_t kJan22 = 1769040000;  // 2026-01-22T00:00:00Z
const int kDateCount = 7;           // 22nd .. 28th; bounds on the 23rd, 25th, 27th

struct Universe {
  int optionsF = 2;
  bool betaSharesF = false;
};

struct Config {
  int model = 0;
  int v[kCritCount] = {};  // F, H: option; G: bit mask; units, date: index of the value; state: revision
};

std::vector<Config> AllConfigs(const Universe& in_u) {
  std::vector<Config> out;
  const int nH = in_u.betaSharesF ? 1 : 2;
  for (int m = 0; m < 2; ++m)
    for (int f = 0; f < in_u.optionsF; ++f)
      for (int g = 0; g < 4; ++g)
        for (int h = 0; h < nH; ++h)
          for (int ua = 0; ua < static_cast<int>(kUnitValues.size()); ++ua)
            for (int ub = 0; ub < static_cast<int>(kUnitValues.size()); ++ub)
              for (int s = 0; s < 3; ++s)
                for (int d = 0; d < kDateCount; ++d) {
                  Config c;
                  c.model = m;
                  c.v[kF] = f; c.v[kG] = g; c.v[kH] = h; c.v[kUnitsA] = ua; c.v[kUnitsB] = ub;
                  c.v[kState] = s; c.v[kDate] = d;
                  out.push_back(c);
                }
  return out;
}

int64_t ValueOf(const Config& in_c, int in_crit) {
  switch (in_crit) {
    case kUnitsA:
    case kUnitsB: return kUnitValues[static_cast<size_t>(in_c.v[in_crit])];
    case kDate: return kJan22 + in_c.v[kDate] * kDay;
    default: return in_c.v[in_crit];
  }
}

// --- Expressions, as the oracle reads them and as XML --------------------------------

struct Node {
  enum Kind { kTrue, kFalse, kAnd, kOr, kNot, kOption, kRange } kind = kTrue;
  std::vector<Node> kids;
  int crit = 0;    // kOption: kF, kG, kH; kRange: kUnitsA, kUnitsB, kState, kDate
  int option = 0;  // kOption
  int64_t from = 0, to = 0;  // kRange: unit numbers, revision positions or seconds
  bool hasTo = false;
};

enum { kCut = 0, kConstrain = 1, kExtend = 3 };

struct Op {
  int kind = kCut;
  int change = 0;  // 0 or 1
  bool rejected = false;
};

struct Expr {
  bool hasGlobal = false;
  Node global;
  std::map<int, Node> models;  // model -> its criteria
  std::vector<Op> ops;         // oldest first
};

bool Eval(const Node& in_n, const Config& in_c) {
  switch (in_n.kind) {
    case Node::kTrue: return true;
    case Node::kFalse: return false;
    case Node::kAnd:
      for (const Node& k : in_n.kids)
        if (!Eval(k, in_c)) return false;
      return true;
    case Node::kOr:
      for (const Node& k : in_n.kids)
        if (Eval(k, in_c)) return true;
      return false;
    case Node::kNot: return !Eval(in_n.kids[0], in_c);
    case Node::kOption:
      return in_n.crit == kG ? ((in_c.v[kG] >> in_n.option) & 1) != 0 : in_c.v[in_n.crit] == in_n.option;
    case Node::kRange: {
      const int64_t x = ValueOf(in_c, in_n.crit);
      return in_n.from <= x && (!in_n.hasTo || x <= in_n.to);
    }
  }
  return false;
}

// The multi-model rule: global criteria (TRUE when absent) and the model's
// criteria (TRUE when none is given for any model, FALSE when given for others only).
bool Base(const Expr& in_e, const Config& in_c) {
  if (in_e.hasGlobal && !Eval(in_e.global, in_c)) return false;
  if (in_e.models.empty()) return true;
  const auto it = in_e.models.find(in_c.model);
  return it != in_e.models.end() && Eval(it->second, in_c);
}

bool Operate(int in_kind, bool in_e, bool in_x) {
  return in_kind == kCut ? in_e && !in_x : in_kind == kConstrain ? in_e && in_x : in_e || in_x;
}

struct Change {
  ORXICfgChangeApplicability::PublicationStatus status = ORXICfgChangeApplicability::UNPUBLISHED;
  Expr expr;  // no operations
};

// Whether an operation counts in an engine view: 1 current (officialized
// changes), 2 projected (every change that is not rejected), 0 none.
bool Counts(const Op& in_op, const Change& in_change, int in_view) {
  if (in_op.rejected) return false;
  if (in_view == 1) return in_change.status == ORXICfgChangeApplicability::OFFICIALIZED;
  if (in_view == 2) return in_change.status != ORXICfgChangeApplicability::REJECTED;
  return false;
}

// A record after the operation: its criteria (combined with an XML operand
// when there was one), then its operation stack in the view.
struct Record {
  Expr expr;
  bool byExpression = false;
  int operandKind = kCut;
  Expr operand;

  bool Means(const Config& in_c, int in_view, const Change (&in_changes)[2]) const {
    bool v = Base(expr, in_c);
    if (byExpression) v = Operate(operandKind, v, Base(operand, in_c));
    for (const Op& op : expr.ops)
      if (Counts(op, in_changes[op.change], in_view)) v = Operate(op.kind, v, Base(in_changes[op.change].expr, in_c));
    return v;
  }
};

Node Constant(bool in_value) {
  Node n;
  n.kind = in_value ? Node::kTrue : Node::kFalse;
  return n;
}

Node Compose(Node::Kind in_kind, std::vector<Node> in_kids) {
  Node n;
  n.kind = in_kind;
  n.kids = std::move(in_kids);
  return n;
}

// Base() on one model, as criteria.
Node BaseOn(const Expr& in_e, int in_model) {
  const auto it = in_e.models.find(in_model);
  return Compose(Node::kAnd, {in_e.hasGlobal ? in_e.global : Constant(true),
                              in_e.models.empty() ? Constant(true)
                                                  : it == in_e.models.end() ? Constant(false) : it->second});
}

Node Operated(int in_kind, const Node& in_e, const Node& in_x) {
  if (in_kind == kCut) return Compose(Node::kAnd, {in_e, Compose(Node::kNot, {in_x})});
  return Compose(in_kind == kConstrain ? Node::kAnd : Node::kOr, {in_e, in_x});
}

// What a record means on one model in a view, as criteria without operations.
Node MeaningOn(const Record& in_r, int in_model, int in_view, const Change (&in_changes)[2]) {
  Node v = BaseOn(in_r.expr, in_model);
  if (in_r.byExpression) v = Operated(in_r.operandKind, v, BaseOn(in_r.operand, in_model));
  for (const Op& op : in_r.expr.ops)
    if (Counts(op, in_changes[op.change], in_view))
      v = Operated(op.kind, v, BaseOn(in_changes[op.change].expr, in_model));
  return v;
}

const char* const kModelName[2] = {"Alpha", "Beta"};
const char* const kModelUuid[2] = {"00000000-0000-0000-0000-00000000a001", "00000000-0000-0000-0000-00000000b001"};
const char* const kChangeUuid[2] = {"00000000-0000-0000-0000-0000000ec001", "00000000-0000-0000-0000-0000000ec002"};

std::string Date(int64_t in_seconds) {
  const int day = static_cast<int>((in_seconds - kJan22) / kDay) + 22;
  return "2026-01-" + std::to_string(day) + "T00:00:00Z";
}

std::string Xml(const Node& in_n) {
  switch (in_n.kind) {
    case Node::kTrue: return "<True/>";
    case Node::kFalse: return "<False/>";
    case Node::kAnd:
    case Node::kOr: {
      const std::string tag = in_n.kind == Node::kAnd ? "And" : "Or";
      std::string s = "<" + tag + ">";
      for (const Node& k : in_n.kids) s += Xml(k);
      return s + "</" + tag + ">";
    }
    case Node::kNot: return "<Not>" + Xml(in_n.kids[0]) + "</Not>";
    case Node::kOption: {
      const char* feature = in_n.crit == kF ? "F" : in_n.crit == kG ? "G" : "H";
      const std::string option = std::string(1, static_cast<char>('a' + (feature[0] - 'A'))) + std::to_string(in_n.option);
      return std::string("<Feature Type=\"ConfigFeature\" Name=\"") + feature +
             "\"><Feature Type=\"ConfigFeature\" Name=\"" + option + "\"/></Feature>";
    }
    case Node::kRange:
      if (in_n.crit == kDate)
        return "<Dates><Range From=\"" + Date(in_n.from) + "\"" + (in_n.hasTo ? " To=\"" + Date(in_n.to) + "\"" : "") +
               "/></Dates>";
      if (in_n.crit == kState) {
        const std::string from(1, static_cast<char>('A' + in_n.from)), to(1, static_cast<char>('A' + in_n.to));
        return "<SerialSeries Type=\"ProductState\" Name=\"Alpha\"><Range From=\"Alpha\" FromRevision=\"" + from + "\"" +
               (in_n.hasTo ? " To=\"Alpha\" ToRevision=\"" + to + "\"" : "") + "/></SerialSeries>";
      }
      return std::string("<SerialSeries Type=\"Unit\" Name=\"") + kModelName[in_n.crit == kUnitsA ? 0 : 1] +
             "\"><Range From=\"" + std::to_string(in_n.from) + "\"" +
             (in_n.hasTo ? " To=\"" + std::to_string(in_n.to) + "\"" : "") + "/></SerialSeries>";
  }
  return "";
}

std::string Body(const Expr& in_e) {
  std::string s;
  if (in_e.hasGlobal) s += "<Global>" + Xml(in_e.global) + "</Global>";
  for (const auto& m : in_e.models)
    s += std::string("<Context HolderType=\"Model\" HolderName=\"") + kModelName[m.first] + "\">" + Xml(m.second) +
         "</Context>";
  for (const Op& op : in_e.ops)
    s += std::string("<Operation Type=\"") + (op.kind == kCut ? "Cut" : op.kind == kConstrain ? "Constrain" : "Extend") +
         "\" Change=\"ECO-" + std::to_string(op.change + 1) + "\"" + (op.rejected ? " Rejected=\"true\"" : "") + "/>";
  return s;
}

std::string Dictionary(int in_model, const Universe& in_u) {
  auto id = [](const char* in_last) { return std::string("00000000-0000-0000-0000-") + in_last; };
  std::string f = "<Feature Name=\"F\" Id=\"" + id("000000000f00") + "\" Exclusive=\"true\">";
  for (int o = 0; o < in_u.optionsF; ++o)
    f += "<Option Name=\"f" + std::to_string(o) + "\" Id=\"" + id(("000000000f0" + std::to_string(o + 1)).c_str()) + "\"/>";
  f += "</Feature>";
  std::string s = std::string("<ModelDictionary Name=\"") + kModelName[in_model] + "\" Id=\"" + kModelUuid[in_model] + "\">";
  if (in_model == 0) {
    s += f + "<Feature Name=\"G\" Id=\"" + id("000000000a10") + "\" Exclusive=\"false\"><Option Name=\"g0\" Id=\"" +
         id("000000000a11") + "\"/><Option Name=\"g1\" Id=\"" + id("000000000a12") + "\"/></Feature>" +
         "<SerialSeries Type=\"ProductState\"><Revision Name=\"Alpha\" Revision=\"A\" Id=\"" + id("000000000a21") +
         "\"/><Revision Name=\"Alpha\" Revision=\"B\" Id=\"" + id("000000000a22") +
         "\"/><Revision Name=\"Alpha\" Revision=\"C\" Id=\"" + id("000000000a23") + "\"/></SerialSeries>";
  } else if (in_u.betaSharesF) {
    s += f;
  } else {
    s += "<Feature Name=\"H\" Id=\"" + id("000000000b10") + "\" Exclusive=\"true\"><Option Name=\"h0\" Id=\"" +
         id("000000000b11") + "\"/><Option Name=\"h1\" Id=\"" + id("000000000b12") + "\"/></Feature>";
  }
  return s + "<SerialSeries Type=\"Unit\"/></ModelDictionary>";
}

// --- Random expressions ------------------------------------------------------------

struct Generator {
  std::mt19937& rng;
  const Universe& u;
  bool datesOnly = false;  // an expression on the global date alone names no model

  int Pick(int in_n) { return static_cast<int>(rng() % static_cast<unsigned>(in_n)); }

  Node Leaf() {
    Node n;
    const int which = datesOnly ? 5 : Pick(u.betaSharesF ? 6 : 7);
    static const int kLeaves[7] = {kF, kG, kUnitsA, kUnitsB, kState, kDate, kH};
    n.crit = kLeaves[which];
    if (n.crit == kF || n.crit == kG || n.crit == kH) {
      n.kind = Node::kOption;
      n.option = Pick(n.crit == kF ? u.optionsF : 2);
      return n;
    }
    n.kind = Node::kRange;
    n.hasTo = Pick(2) == 0;
    const int from = Pick(3), to = from + Pick(3 - from);  // 0..2, from <= to
    if (n.crit == kDate) {
      n.from = kJan22 + (1 + 2 * from) * kDay;  // the 23rd, 25th or 27th
      n.to = kJan22 + (1 + 2 * to) * kDay;
    } else {
      n.from = from;
      n.to = to;
    }
    return n;
  }

  Node Criteria(int in_depth) {
    const int r = Pick(12);
    if (in_depth == 0 || r < 5) return Leaf();
    Node n;
    if (r < 9) {
      n.kind = r < 7 ? Node::kAnd : Node::kOr;
      n.kids = {Criteria(in_depth - 1), Criteria(in_depth - 1)};
    } else if (r < 11) {
      n.kind = Node::kNot;
      n.kids = {Criteria(in_depth - 1)};
    } else {
      n.kind = Pick(2) ? Node::kTrue : Node::kFalse;
    }
    return n;
  }

  // Criteria of a slot: now and then TRUE or FALSE itself, which the
  // rewritings treat apart.
  Node Slot() {
    const int r = Pick(8);
    if (r > 1) return Criteria(2);
    Node n;
    n.kind = r ? Node::kTrue : Node::kFalse;
    return n;
  }

  Expr Expression(int in_maxOps) {
    Expr e;
    datesOnly = Pick(3) == 0;
    e.hasGlobal = Pick(2) == 0;
    if (e.hasGlobal) e.global = Slot();
    for (int m = 0; m < 2; ++m)
      if (Pick(2) == 0) e.models[m] = Slot();
    for (int i = Pick(in_maxOps + 1); i > 0; --i) {
      static const int kKinds[3] = {kCut, kConstrain, kExtend};
      e.ops.push_back(Op{kKinds[Pick(3)], Pick(2), Pick(4) == 0});
    }
    return e;
  }
};

// --- Through the kernel services -----------------------------------------------------

ORXCfgExpressionData RecordFromXml(const ORXCfgExpressionContext& in_records, const std::string& in_xml) {
  std::vector<ORXCfgExpressionData> out;
  EXPECT_EQ(KS::setEffectivitiesExpressionData(in_records, std::vector<ORXUnicodeString>{ORXUnicodeString(in_xml)},
                                               CfgDomain_ConfigChange, out),
            S_OK)
      << in_xml;
  return out.empty() ? ORXCfgExpressionData() : out[0];
}

ORXBinary CompiledOf(const ORXCfgExpressionData& in_record) { return kernel_test::Bytes(in_record.compiledBin); }
using kernel_test::GuidOf;

typedef std::vector<char> Members;  // per configuration of AllConfigs

std::list<PLMCfgInGuid> FalseOn(const Members& in_m, const std::vector<Config>& in_configs) {
  bool some[2] = {false, false};
  for (size_t i = 0; i < in_configs.size(); ++i) some[in_configs[i].model] = some[in_configs[i].model] || in_m[i];
  std::list<PLMCfgInGuid> out;
  for (int m = 0; m < 2; ++m)
    if (!some[m]) out.push_back(GuidOf(kModelUuid[m]));
  return out;
}

TEST(ORXCfgExpressionKernelServicesCrossCheck, RecordsRoadEqualsEnumeration) {
  std::mt19937 rng(20261227);
  int answers[3][2] = {};  // equal, including, intersecting: how often each answer came
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Universe u;
    u.optionsF = 2 + static_cast<int>(rng() % 2);
    u.betaSharesF = rng() % 2 == 0;
    Generator gen{rng, u};
    const std::vector<Config> configs = AllConfigs(u);

    ORXCfgExpressionContext dicos;
    for (int m = 0; m < 2; ++m) dicos.listXMLDicos.push_back(ORXUnicodeString(Dictionary(m, u)));
    ORXCfgExpressionContext records = dicos;
    Change changes[2];
    for (int c = 0; c < 2; ++c) {
      static const ORXICfgChangeApplicability::PublicationStatus kStatus[3] = {
          ORXICfgChangeApplicability::UNPUBLISHED, ORXICfgChangeApplicability::OFFICIALIZED,
          ORXICfgChangeApplicability::REJECTED};
      changes[c].status = kStatus[rng() % 3];
      changes[c].expr = gen.Expression(0);
      const ORXCfgExpressionData data =
          RecordFromXml(dicos, "<ChangeExpression>" + Body(changes[c].expr) + "</ChangeExpression>");
      records.listChangeRefs.push_back(ORXCfgChangeRefData("ECO-" + std::to_string(c + 1), "", kChangeUuid[c], data,
                                                           changes[c].status, 0));
    }

    // The record, then the operation.
    Record expected;
    expected.expr = gen.Expression(2);
    const std::string text = "<EffectivityExpression>" + Body(expected.expr) + "</EffectivityExpression>";
    SCOPED_TRACE(text);
    std::vector<ORXCfgExpressionData> operated{RecordFromXml(records, text)};
    static const int kKinds[3] = {kCut, kConstrain, kExtend};
    const int kind = kKinds[rng() % 3];
    const auto engineKind = static_cast<PLMCfgEeExpressionOperation::OperationKind>(kind);
    if (rng() % 2) {
      const int change = static_cast<int>(rng() % 2);
      expected.expr.ops.push_back(Op{kind, change, false});
      ASSERT_EQ(KS::performOperation(records, records.listChangeRefs[static_cast<size_t>(change)], engineKind,
                                     operated, 0),
                S_OK);
    } else {
      expected.byExpression = true;
      expected.operandKind = kind;
      expected.operand = gen.Expression(0);
      const std::string operand = "<EffectivityExpression>" + Body(expected.operand) + "</EffectivityExpression>";
      SCOPED_TRACE("operand " + operand);
      ASSERT_EQ(KS::performOperation(records, ORXUnicodeString(operand), engineKind, operated, 0), S_OK);
    }
    const ORXCfgExpressionData& record = operated[0];
    const ORXBinary original = CompiledOf(record);
    Members current(configs.size());
    for (size_t i = 0; i < configs.size(); ++i) current[i] = expected.Means(configs[i], 1, changes);

    // The original's binary: where it is false, the changes it uses.
    std::list<PLMCfgInGuid> models;
    ASSERT_EQ(KS::isEffectivityFalseOnModels(original, CfgDomain_ConfigChange, CfgEffectivityView_Current, models), S_OK);
    EXPECT_EQ(models, FalseOn(current, configs));
    KS::ChangeIdSet used, expectedUsed;
    for (const Op& op : expected.expr.ops) expectedUsed.insert(GuidOf(kChangeUuid[op.change]));
    ASSERT_EQ(KS::GetChangesFromCPBin(record.compiledBin, used), S_OK);
    EXPECT_EQ(used, expectedUsed);

    // Written in each view, with and without listed models, and read again.
    ORXListValORXBinary written;
    std::vector<Members> meant;
    for (int view = 0; view < 3; ++view) {
      Members inView(configs.size());
      for (size_t i = 0; i < configs.size(); ++i) inView[i] = expected.Means(configs[i], view, changes);
      for (int listed = 0; listed < 4; ++listed) {  // bit 0: Alpha, bit 1: Beta
        SCOPED_TRACE("view " + std::to_string(view) + ", listed " + std::to_string(listed));
        std::vector<PLMCfgInGuid> guids;
        for (int m = 0; m < 2; ++m)
          if ((listed >> m) & 1) guids.push_back(GuidOf(kModelUuid[m]));
        ORXUnicodeString xml;
        const ORXCfgEffectivityView effView = ORXCfgEffectivityView(view + 1);
        ASSERT_EQ(listed ? KS::GetXMLExpressionFromData(records, record, CfgDomain_ConfigChange, effView, guids, xml)
                         : KS::GetXMLExpressionFromData(records, record, CfgDomain_ConfigChange, effView, xml),
                  S_OK);
        const ORXCfgExpressionData read = RecordFromXml(records, xml.str());
        // The text means the view's function on the listed models (on every
        // model when none is listed, or when it gives global criteria only);
        // it gives no criteria to the other models, so it is FALSE there.
        const bool everyModel = listed == 0 || xml.str().find("<Context") == std::string::npos;
        Members m(configs.size());
        for (size_t i = 0; i < configs.size(); ++i)
          m[i] = inView[i] && (everyModel || ((listed >> configs[i].model) & 1));
        const ORXBinary compiled = CompiledOf(read);
        // The same meaning written by the oracle: equal.
        std::string meaning = "<EffectivityExpression>";
        for (int model = 0; model < 2; ++model)
          meaning += std::string("<Context HolderType=\"Model\" HolderName=\"") + kModelName[model] + "\">" +
                     Xml(everyModel || ((listed >> model) & 1) ? MeaningOn(expected, model, view, changes)
                                                                : Constant(false)) +
                     "</Context>";
        unsigned char same = 7;
        ASSERT_EQ(ORXCfgExpressionComparisonServices::IsEqual(
                      compiled, CompiledOf(RecordFromXml(records, meaning + "</EffectivityExpression>")),
                      PLMCfgComparisonMode_ValidConfigurations, same),
                  S_OK);
        EXPECT_EQ(same, 1) << xml.str();
        std::list<PLMCfgInGuid> falseOn;
        ASSERT_EQ(KS::isEffectivityFalseOnModels(compiled, CfgDomain_ConfigChange, CfgEffectivityView_Current, falseOn),
                  S_OK);
        EXPECT_EQ(falseOn, FalseOn(m, configs)) << xml.str();
        KS::ChangeIdSet none{GuidOf(kChangeUuid[0])};
        ASSERT_EQ(KS::GetChangesFromCPBin(read.compiledBin, none), S_OK);
        EXPECT_TRUE(none.empty()) << xml.str();  // a view's text holds no operation
        written.Append(compiled);
        meant.push_back(m);
      }
    }

    // The original (current view) against each written text: both binaries
    // record the two models, so every configuration of both counts.
    ORXListValORXBoolean equal, including, intersecting;
    const PLMCfgComparisonMode valid = PLMCfgComparisonMode_ValidConfigurations;
    const PLMCfgExpressionView cur = PLMCfgExpressionView_Current;
    ASSERT_EQ(ORXCfgExpressionComparisonServices::IsEqual(original, written, cur, cur, equal, valid, valid), S_OK);
    ASSERT_EQ(ORXCfgExpressionComparisonServices::IsIncluding(original, written, cur, cur, including, valid, valid),
              S_OK);
    ASSERT_EQ(ORXCfgExpressionComparisonServices::IsIntersect(original, written, cur, cur, intersecting, valid, valid),
              S_OK);
    ASSERT_EQ(equal.Size(), static_cast<int>(meant.size()));
    for (size_t w = 0; w < meant.size(); ++w) {
      SCOPED_TRACE("written " + std::to_string(w));
      bool eq = true, inc = true, meet = false;
      for (size_t i = 0; i < configs.size(); ++i) {
        eq = eq && current[i] == meant[w][i];
        inc = inc && (!meant[w][i] || current[i]);
        meet = meet || (current[i] && meant[w][i]);
      }
      const int pos = static_cast<int>(w) + 1;
      EXPECT_EQ(equal[pos], eq ? 1 : 0);
      EXPECT_EQ(including[pos], inc ? 1 : 0);
      EXPECT_EQ(intersecting[pos], meet ? 1 : 0);
      ++answers[0][eq];
      ++answers[1][inc];
      ++answers[2][meet];
    }
  }
  // The random records exercise both answers of every question.
  for (const auto& a : answers) {
    EXPECT_GT(a[0], 0);
    EXPECT_GT(a[1], 0);
  }
}

}  // namespace
