#pragma once
// PLMCfgFltEffectivity: the compiled effectivity, the evaluation form of an
// expression. It is self-contained: every criterion it uses is named
// semantically (GUIDs, kinds, boundary values, orders) in its criteria
// table, never by a decision-core variable, so it can be read, queried,
// intersected and compared with no expression context.
//
// Content:
//   - criteria: the table of criteria the functions use (see PLMCfgFltCriterion);
//   - entries: one per (diversity domain, engine view) held, ascending; each
//     gives, per model, the function as a sum of products, and the function
//     for every model it does not list (the "other models" function);
//   - changes: per entry, the GUIDs of the changes its expression used
//     (operations and references), for PLMCfgDnfVisitorGetChanges.
// A function is FALSE exactly when its sum of products has no cube (every
// literal admits at least one value), TRUE when it has one empty cube.
//
// Ownership: a value owned by its maker (PLMCfgCompiledBinaryParser::Read
// hands a new one to its caller, who deletes it).
//
//   PLMCfgInObject* pObj = nullptr;
//   if (SUCCEEDED(PLMCfgCompiledBinaryParser::Read(buf, pObj))) { auto* eff = PLMCfgFltEffectivity::cast(pObj); ... delete pObj; }
#include <cstdint>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInObject.h"

class PLMCfgDnfVisitor;
class PLMCfgEeVisitor_GetCriteriaTypes;

// One criterion of the table. By kind:
//   kExclusiveFeature: id = feature GUID; values = its options (GUIDs), a
//                      configuration takes exactly one;
//   kFeature:          id = feature GUID; values = its options, any subset;
//   kUnit:             id = model GUID, series 13; values are unit numbers;
//   kSerial:           id = model GUID, series 12 or 14; values are sequence
//                      numbers; values/keys list the revisions known
//                      (GUID, sequence number), for reading back;
//   kDate:             id unset for the global date, a model GUID for that
//                      model's contextual date; values are seconds since 1970 (UTC);
//   kMilestone:        id = track GUID; values = its milestones in track
//                      order; a value is a position in that list;
//   kTree:             id = model GUID, series 18 or 19; values = its
//                      elements, keys = the parent index of each (-1 root);
//   kNamedEff:         id = the named effectivity's GUID, an opaque atom
//                      (true or false); flag 1 for a change, 0 otherwise.
struct PLMCfgFltCriterion {
  enum Kind : uint8_t {
    kExclusiveFeature = 1, kFeature = 2, kUnit = 3, kSerial = 4, kDate = 5, kMilestone = 6, kTree = 7, kNamedEff = 8
  };
  uint8_t kind = kExclusiveFeature;
  uint8_t series = 0;  // 12, 13, 14, 18, 19 for series; else 0
  uint8_t flag = 0;    // kNamedEff: 1 for a change
  PLMCfgInGuid id;
  std::vector<PLMCfgInGuid> values;
  std::vector<int64_t> keys;  // kSerial: sequence numbers; kTree: parent indexes; else empty

  bool IsEvolution() const { return kind >= kUnit && kind <= kTree; }
  // Same criterion (kind, id, series); the value tables may differ.
  bool SameIdentity(const PLMCfgFltCriterion& o) const { return kind == o.kind && series == o.series && id == o.id; }
};

// A closed range of values; INT64_MIN as `from` is an open lower end and
// hasTo false an open upper end.
struct PLMCfgFltRange {
  int64_t from = INT64_MIN;
  bool hasTo = false;
  int64_t to = 0;
  bool operator==(const PLMCfgFltRange& o) const {
    return from == o.from && hasTo == o.hasTo && (!hasTo || to == o.to);
  }
};

// One condition on one criterion. By the criterion's kind:
//   kExclusiveFeature:    the feature takes one of `options` (indexes into values, ascending);
//   kFeature, kNamedEff:  option `option` (0 for kNamedEff) is chosen (`positive`) or not;
//   kUnit, kSerial, kDate, kMilestone: the value lies in one of `ranges` (ascending, disjoint);
//   kTree:                the element is one of `items` (element index, with its descendants or not).
struct PLMCfgFltLiteral {
  uint32_t criterion = 0;
  std::vector<uint32_t> options;
  uint32_t option = 0;
  bool positive = true;
  std::vector<PLMCfgFltRange> ranges;
  std::vector<std::pair<uint32_t, bool>> items;
  bool operator==(const PLMCfgFltLiteral& o) const {
    return criterion == o.criterion && options == o.options && option == o.option && positive == o.positive &&
           ranges == o.ranges && items == o.items;
  }
};
typedef std::vector<PLMCfgFltLiteral> PLMCfgFltCube;  // a conjunction; literals by ascending criterion
typedef std::vector<PLMCfgFltCube> PLMCfgFltSop;      // a disjunction; empty: FALSE

// The function of one model (model unset: every model the entry does not list).
struct PLMCfgFltModelFunction {
  PLMCfgInGuid model;
  PLMCfgFltSop sop;
};

struct PLMCfgFltEntry {
  int domain = 0;  // ORXCfgDiversityDomain number
  int view = 0;    // engine view 0, 1 or 2
  // models[0] is the "other models" function (model unset); then the listed
  // models by ascending GUID, each at most once.
  std::vector<PLMCfgFltModelFunction> models;
  std::vector<PLMCfgInGuid> changes;  // ascending, each once

  // The function of a model: its own, or the "other models" one.
  const PLMCfgFltSop& FunctionOf(const PLMCfgInGuid& in_model) const;
};

class PLMCfgFltEffectivity : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgFltEffectivity)
public:
  PLMCfgFltEffectivity();
  ~PLMCfgFltEffectivity() override;
  PLMCfgFltEffectivity(const PLMCfgFltEffectivity&) = default;
  PLMCfgFltEffectivity& operator=(const PLMCfgFltEffectivity&) = default;
  PLMCfgFltEffectivity(PLMCfgFltEffectivity&&) = default;
  PLMCfgFltEffectivity& operator=(PLMCfgFltEffectivity&&) = default;

  // The view the effectivity was compiled for: 0, 1, 2, or 3 when it holds
  // the entries of views 0, 1 and 2.
  int GetCompiledView() const { return m_compiledView; }
  void SetCompiledView(int in_view) { m_compiledView = in_view; }

  std::vector<PLMCfgFltCriterion>& Criteria() { return m_criteria; }
  const std::vector<PLMCfgFltCriterion>& Criteria() const { return m_criteria; }
  std::vector<PLMCfgFltEntry>& Entries() { return m_entries; }
  const std::vector<PLMCfgFltEntry>& Entries() const { return m_entries; }

  // The entry of (domain, view), or null.
  const PLMCfgFltEntry* FindEntry(int in_domain, int in_view) const;
  // The entries that answer a question asked for in_view: for a view 0..2,
  // that view's entry; for view 3, every view held. Entries of other domains
  // are not given. E_INVALIDARG for a view outside 0..3 or one the
  // effectivity was not compiled for; S_FALSE with nothing when the domain is not held.
  HRESULT EntriesForView(int in_domain, int in_view, std::vector<const PLMCfgFltEntry*>& out_entries) const;
  // Ascending, each once.
  std::vector<int> GetDomains() const;

  // Checks the invariants stated above (indexes in range, literal shapes,
  // order): S_OK or E_FAIL. Read refuses what fails it.
  HRESULT Validate() const;

  // Runs a visitor over the sum of products of the entries of one domain and
  // view (view 3: every view held), for one model (unset GUID: every model
  // function of the entries when in_allModelsWhenUnset is 1, else only the
  // "other models" one). in_visitChanges 1 reports the entries' changes
  // first; in_visitLiterals 1 reports every cube and literal. The visitor's
  // first failure stops the visit and is returned.
  HRESULT visitDnf(PLMCfgDnfVisitor& inout_visitor, const PLMCfgInGuid& in_model, int in_domain, int in_view,
                   unsigned char in_visitChanges, unsigned char in_visitLiterals,
                   unsigned char in_allModelsWhenUnset) const;

  // Lets the criteria-types visitor classify the function of one domain,
  // view and model (unset GUID: every model function); in_flag is passed on.
  HRESULT accept(PLMCfgEeVisitor_GetCriteriaTypes& inout_visitor, int in_domain, int in_view,
                 const PLMCfgInGuid& in_model, unsigned char in_flag) const;

  // A readable text: criteria count, then per entry and model its cubes.
  PLMCfgInString toString() const override;

private:
  int m_compiledView = 1;
  std::vector<PLMCfgFltCriterion> m_criteria;
  std::vector<PLMCfgFltEntry> m_entries;  // ascending (domain, view)
};

// A visitor of a compiled effectivity's sums of products. Each operation
// answers S_OK to go on or a failure to stop the visit.
class PLMCfgDnfVisitor {
public:
  virtual ~PLMCfgDnfVisitor();
  virtual HRESULT VisitChange(const PLMCfgInGuid& in_change);
  virtual HRESULT BeginCube(const PLMCfgFltEffectivity& in_eff, const PLMCfgFltEntry& in_entry,
                            const PLMCfgInGuid& in_model);
  virtual HRESULT VisitLiteral(const PLMCfgFltEffectivity& in_eff, const PLMCfgFltLiteral& in_literal);
  virtual HRESULT EndCube();
};
