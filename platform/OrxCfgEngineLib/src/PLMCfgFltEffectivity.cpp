/*
 * Holds a compiled effectivity: a criteria table plus entries sorted by domain and view, each
 * giving one function per model. A function is an OR of cubes, a cube is an AND of literals, and a
 * literal names its criterion by index, so the criteria table and the entries must stay in step.
 * Validate checks the ordering and index rules that GetDomains and visitDnf depend on. Visitors
 * receive the cubes through visitDnf, while toString prints the same structure as text and
 * tolerates bad criterion indexes.
 */
#include "PLMCfgFltEffectivity.h"

#include <string>

#include "PLMCfgEeConfig.h"
#include "PLMCfgEeVisitor_GetCriteriaTypes.h"
#include "PLMCfgInString.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgFltEffectivity, PLMCfgInObject)

namespace {

// The kind of the criterion decides which one of option, options, ranges or items carries the
// data, and the other lists must be empty. An index past the criteria table gives false, so
// Validate can pass literals in unchecked.
bool ValidLiteral(const PLMCfgFltLiteral& l, const std::vector<PLMCfgFltCriterion>& in_criteria) {
  if (l.criterion >= in_criteria.size()) return false;
  const PLMCfgFltCriterion& c = in_criteria[l.criterion];
  const size_t n = c.values.size();
  switch (c.kind) {
    case PLMCfgFltCriterion::kExclusiveFeature:
      if (l.options.empty()) return false;
      // Options must be strictly ascending, which also rules out duplicates: {0,2} passes, {2,0}
      // and {1,1} fail.
      for (size_t i = 0; i < l.options.size(); ++i)
        if (l.options[i] >= n || (i > 0 && l.options[i] <= l.options[i - 1])) return false;
      return l.ranges.empty() && l.items.empty();
    case PLMCfgFltCriterion::kFeature:
      return l.option < n && l.options.empty() && l.ranges.empty() && l.items.empty();
    case PLMCfgFltCriterion::kNamedEff:
      return l.option == 0 && l.options.empty() && l.ranges.empty() && l.items.empty();
    case PLMCfgFltCriterion::kTree:
      if (l.items.empty()) return false;
      // Items compare as pairs, first then second, so the same element may occur twice if its
      // second differs.
      for (size_t i = 0; i < l.items.size(); ++i)
        if (l.items[i].first >= n || (i > 0 && !(l.items[i - 1] < l.items[i]))) return false;
      return l.options.empty() && l.ranges.empty();
    default:
      if (l.ranges.empty() || !l.options.empty() || !l.items.empty()) return false;
      for (size_t i = 0; i < l.ranges.size(); ++i) {
        const PLMCfgFltRange& r = l.ranges[i];
        // An endless range is written with hasTo unset, so INT64_MAX is refused as an explicit
        // end.
        if (r.hasTo && (r.to < r.from || r.to == INT64_MAX)) return false;
        if (i > 0) {
          const PLMCfgFltRange& p = l.ranges[i - 1];
          // Ranges are ascending and disjoint, and only the last one may be endless. [1..3],[4..6]
          // passes because touching ranges are allowed; [1..3],[3..5] fails because 3 is in both.
          if (!p.hasTo || r.from <= p.to) return false;
        }
      }
      return true;
  }
}

bool ValidCriterion(const PLMCfgFltCriterion& c) {
  const size_t n = c.values.size();
  switch (c.kind) {
    case PLMCfgFltCriterion::kExclusiveFeature:
    case PLMCfgFltCriterion::kFeature:
      return c.series == 0 && n >= 1 && c.keys.empty();
    case PLMCfgFltCriterion::kUnit: return c.series == 13 && n == 0 && c.keys.empty();
    // The keys run parallel to the values, so both lists must have the same length.
    case PLMCfgFltCriterion::kSerial: return (c.series == 12 || c.series == 14) && c.keys.size() == n;
    case PLMCfgFltCriterion::kDate: return c.series == 0 && n == 0 && c.keys.empty();
    case PLMCfgFltCriterion::kMilestone: return c.series == 0 && c.keys.empty();
    case PLMCfgFltCriterion::kNamedEff: return c.series == 0 && n == 0 && c.keys.empty() && c.flag <= 1;
    case PLMCfgFltCriterion::kTree: {
      if ((c.series != 18 && c.series != 19) || n < 1 || c.keys.size() != n) return false;
      for (size_t e = 0; e < n; ++e) {  // parents in range, no cycle
        // keys[e] is the index of the parent of e, and -1 marks a root. The step count ends a walk
        // that would go round for ever: with keys {1,0} the walk alternates between 1 and 0 until
        // steps reaches 3, which exceeds n = 2, and the criterion is refused. Any negative parent
        // other than -1 is refused after the loop.
        int64_t p = c.keys[e];
        for (size_t steps = 0; p >= 0; ++steps) {
          if (static_cast<size_t>(p) >= n || steps > n) return false;
          p = c.keys[static_cast<size_t>(p)];
        }
        if (p != -1) return false;
      }
      return true;
    }
    default: return false;
  }
}

// INT64_MIN as the start stands for no lower bound, so from = INT64_MIN with to = 5 prints
// [-inf..5].
std::string RangeText(const PLMCfgFltRange& r) {
  std::string s = "[" + (r.from == INT64_MIN ? std::string("-inf") : std::to_string(r.from)) + "..";
  s += r.hasTo ? std::to_string(r.to) : std::string("+inf");
  return s + "]";
}

std::string LiteralText(const PLMCfgFltLiteral& l, const std::vector<PLMCfgFltCriterion>& in_criteria) {
  std::string s = "#" + std::to_string(l.criterion);
  // Text can be asked for before Validate has run, so an unknown index prints as, for example, #7?
  // instead of reading past the table.
  if (l.criterion >= in_criteria.size()) return s + "?";
  switch (in_criteria[l.criterion].kind) {
    case PLMCfgFltCriterion::kExclusiveFeature: {
      s += " in {";
      for (size_t i = 0; i < l.options.size(); ++i) s += (i ? "," : "") + std::to_string(l.options[i]);
      return s + "}";
    }
    case PLMCfgFltCriterion::kFeature: return (l.positive ? "" : "!") + s + "." + std::to_string(l.option);
    case PLMCfgFltCriterion::kNamedEff: return (l.positive ? "" : "!") + s;
    case PLMCfgFltCriterion::kTree: {
      s += " in {";
      for (size_t i = 0; i < l.items.size(); ++i)
        s += (i ? "," : "") + std::to_string(l.items[i].first) + (l.items[i].second ? "+" : "");
      return s + "}";
    }
    default: {
      s += " in ";
      for (size_t i = 0; i < l.ranges.size(); ++i) s += (i ? "," : "") + RangeText(l.ranges[i]);
      return s;
    }
  }
}

std::string SopText(const PLMCfgFltSop& in_sop, const std::vector<PLMCfgFltCriterion>& in_criteria) {
  // An OR of no cubes is false, while a cube with no literals is an empty AND and therefore true.
  // The two must not be confused: {} prints FALSE and {{}} prints TRUE.
  if (in_sop.empty()) return "FALSE";
  std::string s;
  for (size_t i = 0; i < in_sop.size(); ++i) {
    if (i) s += " | ";
    if (in_sop[i].empty()) s += "TRUE";
    for (size_t j = 0; j < in_sop[i].size(); ++j) s += (j ? " & " : "") + LiteralText(in_sop[i][j], in_criteria);
  }
  return s;
}

}  // namespace

// Slot 0 is the function for models not listed by name, so the search starts at 1 and falls back
// to it. The static empty function lets an entry without models answer FALSE through a reference
// that stays valid.
const PLMCfgFltSop& PLMCfgFltEntry::FunctionOf(const PLMCfgInGuid& in_model) const {
  static const PLMCfgFltSop s_false;
  for (size_t i = 1; i < models.size(); ++i)
    if (models[i].model == in_model) return models[i].sop;
  return models.empty() ? s_false : models[0].sop;
}

PLMCfgFltEffectivity::PLMCfgFltEffectivity() = default;
PLMCfgFltEffectivity::~PLMCfgFltEffectivity() = default;

// The pointer refers into m_entries and is valid only while that vector is left unchanged. Null
// means there is no entry for this exact pair; view 3 is not treated as a wildcard here, unlike in
// EntriesForView.
const PLMCfgFltEntry* PLMCfgFltEffectivity::FindEntry(int in_domain, int in_view) const {
  for (const PLMCfgFltEntry& e : m_entries)
    if (e.domain == in_domain && e.view == in_view) return &e;
  return nullptr;
}

HRESULT PLMCfgFltEffectivity::EntriesForView(int in_domain, int in_view,
                                             std::vector<const PLMCfgFltEntry*>& out_entries) const {
  out_entries.clear();
  if (in_view < 0 || in_view > 3) return E_INVALIDARG;
  // View 3 means every view. An effectivity compiled for view 1 refuses a request for view 2, but
  // a request for view 3 returns its view 1 entries.
  if (m_compiledView != 3 && in_view != 3 && in_view != m_compiledView) return E_INVALIDARG;
  for (const PLMCfgFltEntry& e : m_entries)
    if (e.domain == in_domain && (in_view == 3 || e.view == in_view)) out_entries.push_back(&e);
  // S_FALSE is a success code, so callers testing FAILED carry on with an empty list.
  return out_entries.empty() ? S_FALSE : S_OK;
}

std::vector<int> PLMCfgFltEffectivity::GetDomains() const {
  std::vector<int> d;
  // Comparing with the last domain alone is enough because entries are sorted by domain; unsorted
  // entries would yield repeats.
  for (const PLMCfgFltEntry& e : m_entries)
    if (d.empty() || d.back() != e.domain) d.push_back(e.domain);
  return d;
}

HRESULT PLMCfgFltEffectivity::Validate() const {
  if (m_compiledView < 0 || m_compiledView > 3) return E_FAIL;
  for (const PLMCfgFltCriterion& c : m_criteria)
    if (!ValidCriterion(c)) return E_FAIL;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const PLMCfgFltEntry& e = m_entries[i];
    if (e.view < 0 || e.view > 2 || (m_compiledView != 3 && e.view != m_compiledView)) return E_FAIL;
    if (!PLMCfgEe_IsDiversityDomain(e.domain)) return E_FAIL;
    if (i > 0) {
      const PLMCfgFltEntry& p = m_entries[i - 1];
      // Strictly ascending (domain, view) pairs also guarantee that FindEntry has at most one
      // match.
      if (e.domain < p.domain || (e.domain == p.domain && e.view <= p.view)) return E_FAIL;
    }
    // Slot 0 must exist and carry an unset model, since it is the fallback; the named models
    // follow, strictly ascending.
    if (e.models.empty() || e.models[0].model.IsValuated()) return E_FAIL;
    for (size_t m = 1; m < e.models.size(); ++m) {
      if (!e.models[m].model.IsValuated()) return E_FAIL;
      if (m > 1 && !(e.models[m - 1].model < e.models[m].model)) return E_FAIL;
    }
    for (size_t c = 1; c < e.changes.size(); ++c)
      if (!(e.changes[c - 1] < e.changes[c])) return E_FAIL;
    for (const PLMCfgFltModelFunction& mf : e.models)
      for (const PLMCfgFltCube& cube : mf.sop)
        for (size_t l = 0; l < cube.size(); ++l) {
          if (!ValidLiteral(cube[l], m_criteria)) return E_FAIL;
          // Equal neighbours are allowed, because a kFeature literal holds a single option and a
          // cube may need several on one criterion: indexes 0,2,2 pass, 2,0 fails.
          if (l > 0 && cube[l].criterion < cube[l - 1].criterion) return E_FAIL;
        }
  }
  return S_OK;
}

// For each matching entry the changes come first, then the cubes, each framed by BeginCube and
// EndCube. The first failing callback ends the walk and its code is returned. A FALSE function
// produces no cube calls, and a TRUE cube produces a BeginCube and EndCube pair with no literal
// between. No matching entry still returns S_OK.
HRESULT PLMCfgFltEffectivity::visitDnf(PLMCfgDnfVisitor& inout_visitor, const PLMCfgInGuid& in_model, int in_domain,
                                       int in_view, unsigned char in_visitChanges, unsigned char in_visitLiterals,
                                       unsigned char in_allModelsWhenUnset) const {
  std::vector<const PLMCfgFltEntry*> entries;
  HRESULT hr = EntriesForView(in_domain, in_view, entries);
  if (FAILED(hr)) return hr;
  for (const PLMCfgFltEntry* e : entries) {
    if (in_visitChanges)
      for (const PLMCfgInGuid& g : e->changes)
        if (FAILED(hr = inout_visitor.VisitChange(g))) return hr;
    if (!in_visitLiterals) continue;
    std::vector<const PLMCfgFltModelFunction*> fns;
    if (in_model.IsValuated()) {
      // Needs at least one model slot in the entry, as Validate requires. An unlisted model gets
      // slot 0, so BeginCube then receives the unset model and not in_model.
      const PLMCfgFltModelFunction* f = &e->models[0];
      for (size_t m = 1; m < e->models.size(); ++m)
        if (e->models[m].model == in_model) f = &e->models[m];
      fns.push_back(f);
    } else {
      // Without a model, only the fallback function is visited unless in_allModelsWhenUnset asks
      // for the named ones too.
      for (size_t m = 0; m < e->models.size() && (m == 0 || in_allModelsWhenUnset); ++m) fns.push_back(&e->models[m]);
    }
    for (const PLMCfgFltModelFunction* f : fns)
      for (const PLMCfgFltCube& cube : f->sop) {
        if (FAILED(hr = inout_visitor.BeginCube(*this, *e, f->model))) return hr;
        for (const PLMCfgFltLiteral& l : cube)
          if (FAILED(hr = inout_visitor.VisitLiteral(*this, l))) return hr;
        if (FAILED(hr = inout_visitor.EndCube())) return hr;
      }
  }
  return S_OK;
}

HRESULT PLMCfgFltEffectivity::accept(PLMCfgEeVisitor_GetCriteriaTypes& inout_visitor, int in_domain, int in_view,
                                     const PLMCfgInGuid& in_model, unsigned char in_flag) const {
  return inout_visitor.VisitCompiled(*this, in_domain, in_view, in_model, in_flag);
}

PLMCfgInString PLMCfgFltEffectivity::toString() const {
  std::string s = "PLMCfgFltEffectivity view=" + std::to_string(m_compiledView) +
                  " criteria=" + std::to_string(m_criteria.size());
  for (const PLMCfgFltEntry& e : m_entries) {
    s += " {domain " + std::to_string(e.domain) + " view " + std::to_string(e.view) + ":";
    for (const PLMCfgFltModelFunction& mf : e.models) {
      s += " ";
      s += mf.model.IsValuated() ? std::string(mf.model.toString().ConvertToChar()) : std::string("others");
      s += "=" + SopText(mf.sop, m_criteria) + ";";
    }
    s += "}";
  }
  return PLMCfgInString(s);
}

PLMCfgDnfVisitor::~PLMCfgDnfVisitor() = default;
// The default callbacks do nothing and succeed, so a derived visitor overrides just those it needs
// and the walk continues past the rest.
HRESULT PLMCfgDnfVisitor::VisitChange(const PLMCfgInGuid&) { return S_OK; }
HRESULT PLMCfgDnfVisitor::BeginCube(const PLMCfgFltEffectivity&, const PLMCfgFltEntry&, const PLMCfgInGuid&) {
  return S_OK;
}
HRESULT PLMCfgDnfVisitor::VisitLiteral(const PLMCfgFltEffectivity&, const PLMCfgFltLiteral&) { return S_OK; }
HRESULT PLMCfgDnfVisitor::EndCube() { return S_OK; }
