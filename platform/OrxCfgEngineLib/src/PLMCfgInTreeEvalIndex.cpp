/*
 * Holds a position in a tree as a path of numbers, converts it from and to dotted text such as
 * "1.4.2", and compares paths for equality and ancestry. A text that is refused leaves the output
 * index as it was, since the path is swapped in after the whole text has been read.
 */
#include "PLMCfgInTreeEvalIndex.h"

#include <new>
#include <string>

PLMCFGIN_DEFINE_TYPE(PLMCfgInTreeEvalIndex, PLMCfgInObjectVal)
PLMCFGIN_DEFINE_CLONE(PLMCfgInTreeEvalIndex)

PLMCfgInTreeEvalIndex::~PLMCfgInTreeEvalIndex() = default;

HRESULT PLMCfgInTreeEvalIndex::BuildFromString(const PLMCfgInString& in_text, PLMCfgInTreeEvalIndex& out_index) {
  const std::string& text = in_text.str();
  if (text.empty()) return E_INVALIDARG;
  std::vector<unsigned int> path;
  unsigned long long part = 0;
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      part = part * 10 + static_cast<unsigned>(c - '0');
      // Testing after each digit keeps part within 32 bits, so the next multiplication by ten
      // cannot overflow 64 bits; 4294967295 passes and 4294967296 is refused.
      if (part > 0xFFFFFFFFull) return E_INVALIDARG;
      digits = true;
    } else if (c == '.') {
      if (!digits) return E_INVALIDARG;
      path.push_back(static_cast<unsigned int>(part));
      part = 0;
      digits = false;
    } else {
      return E_INVALIDARG;
    }
  }
  if (!digits) return E_INVALIDARG;
  path.push_back(static_cast<unsigned int>(part));
  out_index.m_path.swap(path);
  return S_OK;
}

// Compares whole numbers, not text: 1.4 is an ancestor of 1.4.2 but not of 1.40. An empty path is
// an ancestor of any path.
int PLMCfgInTreeEvalIndex::IsAncestorOrSelf(const PLMCfgInTreeEvalIndex& in_other) const {
  if (m_path.size() > in_other.m_path.size()) return 0;
  for (size_t i = 0; i < m_path.size(); ++i)
    if (m_path[i] != in_other.m_path[i]) return 0;
  return 1;
}

PLMCfgInString PLMCfgInTreeEvalIndex::toString() const {
  std::string text;
  for (size_t i = 0; i < m_path.size(); ++i) {
    if (i) text += '.';
    text += std::to_string(m_path[i]);
  }
  return PLMCfgInString(text);
}

unsigned int PLMCfgInTreeEvalIndex::hash() const {
  return BinHashFunc(reinterpret_cast<const char*>(m_path.data()),
                     static_cast<unsigned int>(m_path.size() * sizeof(unsigned int)));
}

unsigned char PLMCfgInTreeEvalIndex::equals(const PLMCfgInObjectVal& in_other) const {
  if (in_other.dType() != dType()) return 0;
  return static_cast<const PLMCfgInTreeEvalIndex&>(in_other).m_path == m_path ? 1 : 0;
}
