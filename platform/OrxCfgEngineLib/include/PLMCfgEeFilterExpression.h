#pragma once
// PLMCfgEeFilterExpression: a filter on one model: a selection of options,
// each with how it was selected, and evolution values (criteria leaves that
// name one position each: a unit, a revision, a tree element, a date, a
// milestone).
//
// Meaning, for a configuration of the filter's model: it takes every option
// selected by the user, by default or by a rule, takes none of the options
// marked dismissed or incompatible, and lies on every evolution value; a
// filter selects nothing on another model (FALSE there).
//
// m_view is the engine view the filter is read for (0 source, 1 current,
// 2 projected, 3 no view); callers read and write it directly.
// Ownership: options and the model are references into a context; evolution
// values are node handles.
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeNodeRef.h"

class PLMCfgEeDicoObject;
class PLMCfgEeModelDico;

class PLMCfgEeFilterExpression : public PLMCfgEeExpression {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeFilterExpression)
public:
  enum SELECTION_MODE {
    SELECTED_BY_USER = 1,
    SELECTED_BY_DEFAULT = 2,
    SELECTED_BY_RULE = 3,
    DISMISSED = 4,
    INCOMPATIBLE = 5
  };
  struct Selection {
    PLMCfgEeDicoObject* option;  // PLMCfgEeSelectionValue or PLMCfgEeCatOptionVar
    SELECTION_MODE mode;
  };

  explicit PLMCfgEeFilterExpression(PLMCfgEeModelDico* in_model = nullptr);
  ~PLMCfgEeFilterExpression() override;

  int m_view = 3;

  PLMCfgEeModelDico* getModel() const { return m_model; }
  void setModel(PLMCfgEeModelDico* in_model) { m_model = in_model; }

  // Selects an option (S_OK) or changes how it is selected (S_FALSE).
  // E_INVALIDARG for an object that is no option or a mode out of 1..5.
  HRESULT selectOption(PLMCfgEeDicoObject& in_option, SELECTION_MODE in_mode);
  const std::vector<Selection>& getSelections() const { return m_selections; }
  // Adds an evolution value: a serial, tree, date or milestone range leaf. E_INVALIDARG otherwise.
  HRESULT addEvolutionValue(const PLMCfgEeNodeRef& in_value);
  const std::vector<PLMCfgEeNodeRef>& getEvolutionValues() const { return m_evolution; }

  static int IsValidMode(int in_mode);
  static const char* ModeName(SELECTION_MODE in_mode);  // "User", "Default", "Rule", "Dismissed", "Incompatible"

  PLMCfgEeExpression* clone() const override;
  PLMCfgInString toString() const override;  // "Filter <model> view=<v>: Color:Red(User), ...; <values>"

private:
  PLMCfgEeModelDico* m_model;
  std::vector<Selection> m_selections;
  std::vector<PLMCfgEeNodeRef> m_evolution;
};
