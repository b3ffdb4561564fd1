/*
 * Walks the expressions of a map and records what they depend on in the lists of a
 * PLMCfgBinaryExprData. Expression picks the walk for the kind of expression, Node descends the
 * criteria tree, and what they find reaches the lists through Criterion, Model and Add. Following
 * a referenced effectivity raises m_depth, which sends criteria to another list and stops models
 * from being added. One collector serves the whole map, so its tables and the set of followed
 * effectivities carry over from entry to entry. The first failure ends the walk and leaves in the
 * lists what was added before it.
 */
#include "PLMCfgPLMModelExprDataMgr.h"

#include <new>
#include <unordered_set>

#include "PLMCfgBinaryExprData.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInPointerTable.h"
#include "PLMCfgReturnIfFailed.h"

namespace {

// Walks expressions and fills the lists, each object once per list.
class DependencyCollector {
public:
  // Both arguments are kept as references, so they must outlive the collector.
  DependencyCollector(const PLMCfgEeExpressionContext& in_context, PLMCfgBinaryExprData& io_data)
      : m_context(in_context), m_data(io_data) {}

  HRESULT Expression(const PLMCfgInObject& in_expression) {
    // Tested before the multi-model case because an effectivity expression is walked as one too;
    // in the other order its operation stack would be skipped.
    if (const auto* eff = PLMCfgEeEffectivityExpression::cast(&in_expression)) {
      RETURN_IF_FAILED(MultiModel(*eff));
      if (const PLMCfgInList* stack = eff->getOperationStack()) {
        for (PLMCfgInObject* object : *stack) {
          if (const auto* op = PLMCfgEeExpressionOperation::cast(object))
            RETURN_IF_FAILED(NamedEffectivity(op->getChange()));
        }
      }
      return S_OK;
    }
    if (const auto* multi = PLMCfgEeMultiModelExpression::cast(&in_expression)) return MultiModel(*multi);
    if (const auto* filter = PLMCfgEeFilterExpression::cast(&in_expression)) return Filter(*filter);
    return E_INVALIDARG;
  }

private:
  // Each list's objects are also kept in a table (filled from the list on
  // first use), so that adding stays linear in what is walked.
  HRESULT Add(PLMCfgInList& io_list, PLMCfgInObject* in_object) {
    // A null counts as success, which lets callers pass optional ends of a range or a missing
    // option without a test of their own.
    if (!in_object) return S_OK;
    try {
      if (&io_list != m_lastList) {
        size_t at = 0;
        while (at < m_listCount && m_lists[at] != &io_list) ++at;
        if (at == m_listCount) {
          // A list beyond the ninth has no table left and is refused rather than written past the
          // arrays.
          if (m_listCount == kLists) return E_INVALIDARG;
          m_lists[m_listCount++] = &io_list;
          for (PLMCfgInObject* held : io_list) m_inList[at].Insert(held);
        }
        m_lastList = &io_list;
        m_lastSet = &m_inList[at];
      }
      if (m_lastSet->Contains(in_object)) return S_OK;
      // The list is extended before the table, so an object whose append failed is not remembered
      // as present.
      RETURN_IF_FAILED(io_list.PutBack(in_object));
      m_lastSet->Insert(in_object);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  // Criteria go to list 1, or to list 6 while inside a referenced effectivity.
  HRESULT Criterion(PLMCfgInObject* in_object) {
    return Add(m_depth > 0 ? m_data.getListExprImpactingCriteria() : m_data.getListExprCriteria(), in_object);
  }
  HRESULT Model(PLMCfgEeModelDico* in_model) {
    // The models of referenced effectivities are theirs, not the expression's.
    if (m_depth > 0 || in_model == m_lastModel) return S_OK;
    RETURN_IF_FAILED(Add(m_data.getListCriteriaEeModel(), in_model));
    m_lastModel = in_model;  // in the list from now on
    return S_OK;
  }

  HRESULT MultiModel(const PLMCfgEeMultiModelExpression& in_expr) {
    PLMCfgEeNodeRef global;
    in_expr.getGlobalCriteria(global);
    if (global) RETURN_IF_FAILED(Node(*global));
    for (const auto* criteria : in_expr.getAllModelCriteria()) {
      RETURN_IF_FAILED(Model(criteria->getModel()));
      if (criteria->getCriteria()) RETURN_IF_FAILED(Node(*criteria->getCriteria()));
    }
    return S_OK;
  }

  HRESULT Filter(const PLMCfgEeFilterExpression& in_filter) {
    RETURN_IF_FAILED(Model(in_filter.getModel()));
    for (const auto& selection : in_filter.getSelections()) {
      // The user's choices go through Criterion and so depend on m_depth; the other modes go to
      // their own list at any depth.
      switch (selection.mode) {
        case PLMCfgEeFilterExpression::SELECTED_BY_USER:
          RETURN_IF_FAILED(Criterion(selection.option));
          break;
        case PLMCfgEeFilterExpression::SELECTED_BY_RULE:
          RETURN_IF_FAILED(Add(m_data.getListExprCriteriaRule(), selection.option));
          break;
        case PLMCfgEeFilterExpression::SELECTED_BY_DEFAULT:
          RETURN_IF_FAILED(Add(m_data.getListExprCriteriaDefault(), selection.option));
          break;
        case PLMCfgEeFilterExpression::DISMISSED:
          RETURN_IF_FAILED(Add(m_data.getListExprCriteriaDismissed(), selection.option));
          break;
        case PLMCfgEeFilterExpression::INCOMPATIBLE:
          RETURN_IF_FAILED(Add(m_data.getListExprCriteriaIncompatible(), selection.option));
          break;
      }
    }
    for (const auto& value : in_filter.getEvolutionValues()) {
      if (value) RETURN_IF_FAILED(Node(*value));
    }
    return S_OK;
  }

  // Example: expression X names basic effectivity E, whose own expression names F. E is met at
  // depth 0 and goes to the inherited list with its models; F is met at depth 1 and goes to the
  // impacting criteria. If F names E again, E is also added to the impacting criteria but not
  // followed a second time. Following once is enough, because depth 1 and anything deeper are
  // recorded alike.
  HRESULT NamedEffectivity(PLMCfgEeEffectivity* in_eff) {
    if (!in_eff) return S_OK;
    if (auto* basic = PLMCfgEeBasicEff::cast(in_eff)) {
      if (m_depth == 0) {
        RETURN_IF_FAILED(Add(m_data.getListInheritedEffectivity(), basic));
        for (PLMCfgEeModelDico* model : basic->getModels())
          RETURN_IF_FAILED(Add(m_data.getListInheritedEffectivityModel(), model));
      } else {
        RETURN_IF_FAILED(Criterion(basic));
      }
    } else {
      RETURN_IF_FAILED(Criterion(in_eff));
    }
    // What the effectivity's own expression uses impacts this expression;
    // each effectivity is followed once (references may form cycles).
    if (!in_eff->getExpr() || !m_followed.insert(in_eff).second) return S_OK;
    ++m_depth;
    // The result is held until m_depth is lowered again; returning early here would leave later
    // criteria in the wrong list.
    HRESULT hr = Expression(*in_eff->getExpr());
    --m_depth;
    return hr;
  }

  // The kind decides which class a node is cast to with static_cast, so a new kind needs a case
  // whose cast matches its class.
  HRESULT Node(const PLMCfgEeNode& in_node) {
    switch (in_node.getKind()) {
      case PLMCfgEeNode::NODE_TRUE:
      case PLMCfgEeNode::NODE_FALSE:
        return S_OK;
      case PLMCfgEeNode::NODE_AND:
      case PLMCfgEeNode::NODE_OR:
      case PLMCfgEeNode::NODE_NOT:
        for (int i = 0; i < in_node.getChildCount(); ++i) {
          if (const PLMCfgEeNode* child = in_node.getChild(i)) RETURN_IF_FAILED(Node(*child));
        }
        return S_OK;
      case PLMCfgEeNode::NODE_OPTION: {
        const auto& leaf = static_cast<const PLMCfgEeOptionNode&>(in_node);
        RETURN_IF_FAILED(Criterion(leaf.getOption()));
        // The models of a feature are added once; inside a referenced
        // effectivity Model adds none.
        if (leaf.getFeature() && m_depth == 0 && !m_featuresDone.Contains(leaf.getFeature())) {
          // The leaf gives a feature but no model, so every model of the context that has the
          // feature counts as a dependency.
          for (PLMCfgEeModelDico* model : m_context.GetModelDicos()) {
            if (model->hasFeature(*leaf.getFeature())) RETURN_IF_FAILED(Model(model));
          }
          try {
            // Marked after its models are in the list, so a feature whose models could not be
            // added is not taken as done. The table may throw, and the exception is turned into a
            // result code here.
            m_featuresDone.Insert(leaf.getFeature());
          } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
          }
        }
        return S_OK;
      }
      case PLMCfgEeNode::NODE_SERIAL_RANGE: {
        const auto& leaf = static_cast<const PLMCfgEeSerialRangeNode&>(in_node);
        RETURN_IF_FAILED(Criterion(leaf.getFromRevision()));
        RETURN_IF_FAILED(Criterion(leaf.getToRevision()));
        if (leaf.getSeries()) RETURN_IF_FAILED(Model(&leaf.getSeries()->getModel()));
        return S_OK;
      }
      case PLMCfgEeNode::NODE_TREE_RANGE: {
        const auto& leaf = static_cast<const PLMCfgEeTreeRangeNode&>(in_node);
        RETURN_IF_FAILED(Criterion(leaf.getFrom()));
        RETURN_IF_FAILED(Criterion(leaf.getTo()));
        if (leaf.getFrom()) RETURN_IF_FAILED(Model(&leaf.getFrom()->getSeries().getModel()));
        return S_OK;
      }
      case PLMCfgEeNode::NODE_DATE_RANGE:
        // Dates are not objects, so a date range contributes its model and no criterion.
        return Model(static_cast<const PLMCfgEeDateRangeNode&>(in_node).getModel());
      case PLMCfgEeNode::NODE_MILESTONE_RANGE: {
        const auto& leaf = static_cast<const PLMCfgEeMilestoneRangeNode&>(in_node);
        RETURN_IF_FAILED(Criterion(leaf.getFrom()));
        RETURN_IF_FAILED(Criterion(leaf.getTo()));
        if (leaf.getFrom()) RETURN_IF_FAILED(Model(&leaf.getFrom()->getTrack().getModel()));
        return S_OK;
      }
      case PLMCfgEeNode::NODE_NAMED_EFF:
        return NamedEffectivity(static_cast<const PLMCfgEeNamedEffNode&>(in_node).getEffectivity());
    }
    return S_OK;
  }

  const PLMCfgEeExpressionContext& m_context;
  PLMCfgBinaryExprData& m_data;
  std::unordered_set<const PLMCfgEeEffectivity*> m_followed;
  // The lists added to (the data has nine) and the objects of each.
  static constexpr size_t kLists = 9;
  // Slot i here belongs to table i of m_inList, and the first m_listCount slots are in use.
  const PLMCfgInList* m_lists[kLists] = {};
  PLMCfgInPointerTable<char> m_inList[kLists];
  size_t m_listCount = 0;
  // The list added to last and its table, and the model added last: most
  // additions go to the list of the one before.
  const PLMCfgInList* m_lastList = nullptr;
  // Points into m_inList, a fixed array whose elements do not move, so it stays valid while the
  // collector lives.
  PLMCfgInPointerTable<char>* m_lastSet = nullptr;
  // Starts as null, so a null model matches it at once and is skipped.
  const PLMCfgEeModelDico* m_lastModel = nullptr;
  PLMCfgInPointerTable<char> m_featuresDone;  // features whose models are in the list
  int m_depth = 0;  // > 0 inside the expression of a referenced effectivity
};

}  // namespace

HRESULT PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(const PLMCfgInMap& in_map,
                                                         const PLMCfgEeExpressionContext& in_context,
                                                         PLMCfgBinaryExprData& io_data, unsigned char in_flag1,
                                                         unsigned char in_flag2) {
  (void)in_flag1;
  (void)in_flag2;
  DependencyCollector collector(in_context, io_data);
  for (const PLMCfgInMap::Entry& entry : in_map) {
    // One value that is not an expression fails the whole call, though entries before it have
    // already been collected. The depth check comes ahead of the recursive walk.
    const PLMCfgEeExpression* expr = PLMCfgEeExpression::cast(entry.value);
    if (!expr || FAILED(PLMCfgEeNode::CheckDepth(*expr))) return E_INVALIDARG;
    HRESULT hr = collector.Expression(*expr);
    if (FAILED(hr)) return hr;
  }
  // Called after the loop, when the dependencies of the whole map are in the lists.
  return io_data.createVolatileCriteriaList(in_context);
}
