/*
 * Implements one element of a tree series: its place in the tree, given by an index and a parent
 * link, and the elements associated with it. The constructor sets only the link up to the parent;
 * the link down is made by the series when it adds the element.
 */
#include "PLMCfgEeTreeSeriesElement.h"

#include <algorithm>

PLMCFGIN_DEFINE_TYPE(PLMCfgEeTreeSeriesElement, PLMCfgEeDicoObject)

PLMCfgEeTreeSeriesElement::PLMCfgEeTreeSeriesElement(PLMCfgEeTreeSeriesVar& in_series,
                                                     PLMCfgEeTreeSeriesElement* in_parent, const PLMCfgInGuid& in_guid,
                                                     const PLMCfgInString& in_name, const PLMCfgInString& in_revision,
                                                     const PLMCfgInTreeEvalIndex& in_index, unsigned char in_notLoaded)
    : PLMCfgEeDicoObject(in_name, in_guid), m_series(in_series), m_parent(in_parent), m_revision(in_revision),
      m_index(in_index), m_notLoaded(in_notLoaded) {}

PLMCfgEeTreeSeriesElement::~PLMCfgEeTreeSeriesElement() = default;

// Climbs the parent links and counts the steps: 0 for the element itself, 1 for its parent, 2 for
// the parent above that.
int PLMCfgEeTreeSeriesElement::getDepthBelow(const PLMCfgEeTreeSeriesElement& in_ancestor) const {
  int depth = 0;
  for (const PLMCfgEeTreeSeriesElement* e = this; e; e = e->m_parent, ++depth)
    if (e == &in_ancestor) return depth;
  // The root was passed without meeting in_ancestor, so this element is not below it.
  return -1;
}

HRESULT PLMCfgEeTreeSeriesElement::addAssociatedElement(PLMCfgEeDicoObject& in_element) {
  // Only tree elements can be associated with one another.
  if (!PLMCfgEeTreeSeriesElement::cast(in_element)) return E_INVALIDARG;
  if (std::find(m_associated.begin(), m_associated.end(), &in_element) != m_associated.end()) return S_FALSE;
  m_associated.push_back(&in_element);
  return S_OK;
}

PLMCfgInString PLMCfgEeTreeSeriesElement::toString() const {
  PLMCfgInString text = PLMCfgEeDicoObject::toString();
  text += " rev '";
  text += m_revision;
  text += "' @";
  text += m_index.toString();
  return text;
}
