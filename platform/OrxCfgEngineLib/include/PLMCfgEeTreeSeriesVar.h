#pragma once
// PLMCfgEeTreeSeriesVar: a tree evolution series of one model, 18 product
// states or 19 manufacturing plans, used when branching is on. Its elements
// form a forest given by the parent each one was added under (null: a
// root); each has a PLMCfgInTreeEvalIndex that keys it in the series and
// orders the series in preorder. Owned by its model dictionary; owns its
// elements. No GUID of its own.
#include <map>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgInTreeEvalIndex.h"

class PLMCfgEeModelDico;
class PLMCfgEeTreeSeriesElement;

class PLMCfgEeTreeSeriesVar : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeTreeSeriesVar)
public:
  PLMCfgEeTreeSeriesVar(PLMCfgEeModelDico& in_model, unsigned int in_series, unsigned char in_flag);
  ~PLMCfgEeTreeSeriesVar() override;

  unsigned int getSeriesNumber() const { return m_series; }
  unsigned char getFlag() const { return m_flag; }  // as given to enableEvolutionTreeSeries
  PLMCfgEeModelDico& getModel() const { return m_model; }

  // Adds an element under in_parent (null: a root). S_OK with the new element
  // in out_element; S_FALSE when this GUID is already the element at in_index
  // (out: that element; nothing else changes). E_INVALIDARG (out null) for an
  // unset index, an index that holds another element, a parent of another
  // series, or an unvaluated GUID or one held by another object of the context.
  HRESULT addElement(PLMCfgEeTreeSeriesElement* in_parent, const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                     const PLMCfgInString& in_revision, const PLMCfgInTreeEvalIndex& in_index,
                     unsigned char in_notLoaded, PLMCfgEeTreeSeriesElement*& out_element);
  // S_OK and the element at in_index, or S_FALSE and null.
  HRESULT getElement(const PLMCfgInTreeEvalIndex& in_index, PLMCfgEeTreeSeriesElement*& out_element) const;
  // Every element in the order of its index (preorder of the index paths).
  const std::map<PLMCfgInTreeEvalIndex, PLMCfgEeTreeSeriesElement*>& getElements() const { return m_elements; }
  // The elements added without parent, in the order of addition.
  const std::vector<PLMCfgEeTreeSeriesElement*>& getRoots() const { return m_roots; }

protected:
  void GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const override;

private:
  PLMCfgEeModelDico& m_model;
  unsigned int m_series;
  unsigned char m_flag;
  std::map<PLMCfgInTreeEvalIndex, PLMCfgEeTreeSeriesElement*> m_elements;  // owned
  std::vector<PLMCfgEeTreeSeriesElement*> m_roots;
};
