/*
 * Holds what a filter asks of a model: options with a selection mode, and evolution ranges as
 * expression nodes. selectOption and addEvolutionValue check the kind of what they receive before
 * storing it. Options and model are referred to by address and must outlive the filter, while a
 * clone gets its own range nodes.
 */
#include "PLMCfgEeFilterExpression.h"

#include <string>

#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeFilterExpression, PLMCfgEeExpression)

PLMCfgEeFilterExpression::PLMCfgEeFilterExpression(PLMCfgEeModelDico* in_model) : m_model(in_model) {}

PLMCfgEeFilterExpression::~PLMCfgEeFilterExpression() = default;

// Tests only the two ends, so the modes must stay contiguous, with SELECTED_BY_USER first and
// INCOMPATIBLE last.
int PLMCfgEeFilterExpression::IsValidMode(int in_mode) { return in_mode >= SELECTED_BY_USER && in_mode <= INCOMPATIBLE; }

const char* PLMCfgEeFilterExpression::ModeName(SELECTION_MODE in_mode) {
  switch (in_mode) {
    case SELECTED_BY_USER: return "User";
    case SELECTED_BY_DEFAULT: return "Default";
    case SELECTED_BY_RULE: return "Rule";
    case DISMISSED: return "Dismissed";
    case INCOMPATIBLE: return "Incompatible";
  }
  return "?";
}

HRESULT PLMCfgEeFilterExpression::selectOption(PLMCfgEeDicoObject& in_option, SELECTION_MODE in_mode) {
  if (!IsValidMode(in_mode)) return E_INVALIDARG;
  if (!PLMCfgEeSelectionValue::cast(in_option) && !PLMCfgEeCatOptionVar::cast(in_option)) return E_INVALIDARG;
  // An option appears at most once. Selecting it by rule and then dismissing it leaves one entry
  // in its original place with the mode DISMISSED, and the second call returns S_FALSE.
  for (Selection& s : m_selections)
    if (s.option == &in_option) {
      s.mode = in_mode;
      return S_FALSE;
    }
  m_selections.push_back(Selection{&in_option, in_mode});
  return S_OK;
}

HRESULT PLMCfgEeFilterExpression::addEvolutionValue(const PLMCfgEeNodeRef& in_value) {
  if (!in_value) return E_INVALIDARG;
  // Only ranges over a serial, tree, date or milestone variable are accepted; other node kinds,
  // logical combinations included, are refused.
  switch (in_value->getKind()) {
    case PLMCfgEeNode::NODE_SERIAL_RANGE:
    case PLMCfgEeNode::NODE_TREE_RANGE:
    case PLMCfgEeNode::NODE_DATE_RANGE:
    case PLMCfgEeNode::NODE_MILESTONE_RANGE:
      m_evolution.push_back(in_value);
      return S_OK;
    default:
      return E_INVALIDARG;
  }
}

PLMCfgEeExpression* PLMCfgEeFilterExpression::clone() const {
  auto* copy = new PLMCfgEeFilterExpression(m_model);
  copy->m_view = m_view;
  copy->m_selections = m_selections;
  // The nodes are cloned so that the two filters do not share them, whereas the selections copied
  // above still point to the same dictionary options.
  for (const PLMCfgEeNodeRef& v : m_evolution) copy->m_evolution.push_back(v->clone());
  return copy;
}

PLMCfgInString PLMCfgEeFilterExpression::toString() const {
  PLMCfgInString text("Filter ");
  text += m_model ? m_model->getName() : PLMCfgInString("(no model)");
  text += " view=";
  text += std::to_string(m_view).c_str();
  text += ":";
  bool first = true;
  for (const Selection& s : m_selections) {
    text += first ? " " : ", ";
    first = false;
    const PLMCfgEeDicoObject* feature = nullptr;
    // At most one of the two casts applies, since an option is either a selection value or a
    // category option. A user's choice of Red for the feature Color is printed as
    // "Color:Red(User)".
    if (auto* v = PLMCfgEeSelectionValue::cast(s.option)) feature = &v->getVariable();
    if (auto* o = PLMCfgEeCatOptionVar::cast(s.option)) feature = &o->getVariable();
    if (feature) text += feature->getName() + ":";
    text += s.option->getName() + "(" + ModeName(s.mode) + ")";
  }
  for (const PLMCfgEeNodeRef& v : m_evolution) {
    text += "; ";
    text += v->toString();
  }
  return text;
}
