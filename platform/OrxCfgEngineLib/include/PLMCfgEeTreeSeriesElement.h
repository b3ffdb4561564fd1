#pragma once
// PLMCfgEeTreeSeriesElement: one element of a tree series (a product state
// or manufacturing plan when branching is on). Owned by its series; its
// parent, children and associated elements are references.
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgInTreeEvalIndex.h"

class PLMCfgEeTreeSeriesVar;

class PLMCfgEeTreeSeriesElement : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeTreeSeriesElement)
public:
  PLMCfgEeTreeSeriesElement(PLMCfgEeTreeSeriesVar& in_series, PLMCfgEeTreeSeriesElement* in_parent,
                            const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                            const PLMCfgInString& in_revision, const PLMCfgInTreeEvalIndex& in_index,
                            unsigned char in_notLoaded);
  ~PLMCfgEeTreeSeriesElement() override;

  PLMCfgEeTreeSeriesVar& getSeries() const { return m_series; }
  PLMCfgEeTreeSeriesElement* getParent() const { return m_parent; }  // null for a root
  const std::vector<PLMCfgEeTreeSeriesElement*>& getChildren() const { return m_children; }
  const PLMCfgInString& getRevision() const { return m_revision; }
  const PLMCfgInTreeEvalIndex& getIndex() const { return m_index; }
  unsigned char isNotLoaded() const { return m_notLoaded; }

  // Number of parent steps from in_ancestor down to this element (0 for the
  // element itself), or -1 when in_ancestor is not this element nor above it.
  int getDepthBelow(const PLMCfgEeTreeSeriesElement& in_ancestor) const;

  // Associates another tree element (S_OK; S_FALSE when already associated).
  // E_INVALIDARG for an object that is no tree element.
  HRESULT addAssociatedElement(PLMCfgEeDicoObject& in_element);
  const std::vector<PLMCfgEeDicoObject*>& getAssociatedElements() const { return m_associated; }

  PLMCfgInString toString() const override;

private:
  friend class PLMCfgEeTreeSeriesVar;
  PLMCfgEeTreeSeriesVar& m_series;
  PLMCfgEeTreeSeriesElement* m_parent;
  std::vector<PLMCfgEeTreeSeriesElement*> m_children;
  PLMCfgInString m_revision;
  PLMCfgInTreeEvalIndex m_index;
  unsigned char m_notLoaded;
  std::vector<PLMCfgEeDicoObject*> m_associated;
};
